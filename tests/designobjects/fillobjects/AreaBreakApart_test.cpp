/*
 * Tests how an area with an applique, a fill and a line part is broken into the ordered list of
 * pieces that gets stitched. Pieces builds that list with a role for each entry, while BreakApart
 * returns the finished objects, as composites if asked. The first tests use a fixed square, mostly
 * with a square hole, and pin down order, stop texts, threads, margins, jumps and ties. The later
 * ones build random shapes and compare two ways of making the same pieces. Those count the
 * interesting cases they met, so that they cannot pass without having seen one.
 */
#include "designobjects/fillobjects/AreaBreakApart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/KeyValueRecorder.h"
#include "designobjects/driver/CreateStitchesDriver.h"
#include "designobjects/fillobjects/AppliqueDrawing.h"
#include "designobjects/fillobjects/Area.h"
#include "designobjects/fillobjects/FillStitch.h"
#include "designobjects/lineobjects/ColourStitch.h"
#include "designobjects/lineobjects/LineObjects.h"
#include "designobjects/lineobjects/MotifLine.h"
#include "designobjects/lineobjects/SatinLine.h"
#include "designobjects/lineobjects/StitchObjects.h"
#include "maths/PlanarGeometry.h"
#include "zr4/emb/EmbSubDesign.h"

namespace area_break_apart_test {

using namespace DesignObjectTests;
using KyvSoftware::CommonTypes::RectI;
using KyvSoftware::Maths::ReduceControlPointsPrecision;
using Role = SArea_TmpObjs::Objs::T;

namespace {

// The square and its hole share a centre, and both start along positive x. The expected start
// directions (300, 0) and (100, 0) come from these first edges.
const std::vector<PointI> kSquare = {{0, 0}, {300, 0}, {300, 300}, {0, 300}};
const std::vector<PointI> kHole = {{100, 100}, {200, 100}, {200, 200}, {100, 200}};
constexpr ReduceControlPointsPrecision kFine = ReduceControlPointsPrecision::Fine;

std::vector<int> Corners(std::size_t n) { return std::vector<int>(n, eCornerPoint); }

// The kinds vectors are local and PointTypeView refers to them by pointer, so they have to stay
// alive until the constructor or AddHole has returned.
std::unique_ptr<SFillStitch> PatternFill(const std::vector<std::vector<PointI>>& holes = {kHole}) {
  const std::vector<int> kinds = Corners(kSquare.size());
  auto fill = std::make_unique<SFillStitch>(kSquare.data(), PointTypeView{kinds.data(), nullptr},
                                            static_cast<int>(kSquare.size()));
  for (const auto& hole : holes) {
    const std::vector<int> holeKinds = Corners(hole.size());
    fill->AddHole(hole.data(), PointTypeView{holeKinds.data(), nullptr}, static_cast<int>(hole.size()),
                  MyObjectWithHoles::eNoCheck);
  }
  return fill;
}

std::unique_ptr<SArea> Area(SArea::AppliqueMethod method, std::vector<std::vector<PointI>> holes = {kHole}) {
  auto line = std::make_unique<SRunningStitch>();
  // Differs from the stitch length 20 of the applique steps, so a test can tell whether a line
  // took its settings from the line part.
  line->stitchLength = 33;
  auto area = std::make_unique<SArea>(PatternFill(holes), true, std::move(line), true);
  area->appliqueMethod = method;
  return area;
}

CEmbThread Thread(unsigned rgb) {
  CEmbThread thread;
  thread.colours[0].colour = rgb;
  return thread;
}

struct Entry {
  ObjectTypes type;
  Role role;
};

std::vector<Entry> EntriesOf(const SArea_TmpObjs& list) {
  std::vector<Entry> entries;
  for (const auto& entry : list.objs) entries.push_back({entry.obj->ObjectName(), entry.t});
  return entries;
}

std::vector<ObjectTypes> TypesOf(const std::vector<std::unique_ptr<MyObject>>& pieces) {
  std::vector<ObjectTypes> types;
  for (const auto& piece : pieces) types.push_back(piece->ObjectName());
  return types;
}

// The list must be told about jumps and ties before it is filled, as InitializeTmpObjs decides on
// them while building. A null thread means that no colour is known yet, and then no thread changes
// are made.
SArea_TmpObjs Pieces(const SArea& area, const CEmbThread* thread, bool jumpsAndTies = false) {
  SArea_TmpObjs list;
  list.addJumpsAndTies = jumpsAndTies;
  SArea_TmpObjs::InitializeTmpObjs(area, list, area.GetAppliqueEdoData(), thread, kFine);
  return list;
}

// Bounds of the stored points. A curve drawn through them is not followed, so on shapes with curve
// points this is not the extent of the drawn line.
RectI Bounds(const MyObjPtsWithCorners& line) {
  return KyvSoftware::Maths::GetBoundingRectangle(line.points.data(), static_cast<int>(line.points.size()));
}

// This cast and those in the helpers below go to references, so a piece of the wrong type throws
// std::bad_cast and fails the test instead of giving a null pointer.
RectI LineBounds(const MyObject& object) {
  const auto& line = dynamic_cast<const SLineObject&>(object);
  return Bounds(*line.points);
}

const SAppliqueDrawing& Drawing(const MyObject& object) { return dynamic_cast<const SAppliqueDrawing&>(object); }

std::string StopText(const MyObject& object) { return dynamic_cast<const SStopStitch&>(object).stopText; }

// Comparison and printing have to be in the namespace of Entry: the vector comparison and
// GoogleTest find them there through argument-dependent lookup.
bool operator==(const Entry& a, const Entry& b) { return a.type == b.type && a.role == b.role; }

void PrintTo(const Entry& e, std::ostream* os) { *os << "{" << e.type << ", " << e.role << "}"; }

}  // namespace

TEST(AreaBreakApart, QuadrantTestAndTieTypes) {
  struct Case {
    SizeI direction;
    int octant;
    unsigned tie;
  };
  // The octants listed rise from 0 at (-1, -1) through 1 at (0, -1), 3 at (1, 0), 4 at (1, 1) and
  // 5 at (0, 1) to 7 at (-1, 0). The tie type has a numbering of its own, so (1, 0) is octant 3
  // but tie 2.
  const Case cases[] = {{{1, 0}, 3, 2}, {{0, 1}, 5, 4}, {{-1, 0}, 7, 1},
                        {{0, -1}, 1, 3}, {{-1, -1}, 0, 5}, {{1, 1}, 4, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.direction.width << ", " << c.direction.height);
    EXPECT_EQ(SArea_TmpObjs::QuadrantTest(c.direction), c.octant);
    SArea_TmpObjs list;
    auto piece = std::make_unique<SRunningStitch>();
    // Taken before the move: the list owns the piece afterwards, and GetTieForDirection finds its
    // entry by the object's address.
    const MyObject* raw = piece.get();
    list.push_back(std::move(piece), c.direction, Role::eLinePiece);
    EXPECT_EQ(list.GetTieForDirection(raw), c.tie);
  }
  SArea_TmpObjs list;
  // A piece without a direction and an object that is not in the list both give tie type 0.
  list.push_back(std::make_unique<SRunningStitch>(), {0, 0}, Role::eLinePiece);
  EXPECT_EQ(list.GetTieForDirection(list.objs[0].obj.get()), 0u);
  SRunningStitch stranger;
  EXPECT_EQ(list.GetTieForDirection(&stranger), 0u);
}

TEST(AreaBreakApart, StandardAppliqueThenFillThenLinesWithTheirThread) {
  auto area = Area(SArea::StandardApplique);
  area->hasColourForLine = true;
  area->colourForLine = Thread(0x112233);
  const CEmbThread before = Thread(0x445566);
  const SArea_TmpObjs list = Pieces(*area, &before);
  // Placement lines for outline and hole, the stop to lay the fabric, the piece, tack-down for
  // outline and hole, then the stop to cut. The fill follows, and last the lines between two
  // thread changes.
  const std::vector<Entry> expected = {
      {eRunningStitch, Role::eAppliqueStep}, {eRunningStitch, Role::eAppliqueStep},
      {eStopStitch, Role::eAppliqueStep},    {eAppliqueDrawing, Role::eFabricPiece},
      {eDoubleStitch, Role::eAppliqueStep},  {eDoubleStitch, Role::eAppliqueStep},
      {eStopStitch, Role::eAppliqueStep},    {eFillStitch, Role::eFillPiece},
      {eColourStitch, Role::eLinePiece},     {eRunningStitch, Role::eLinePiece},
      {eRunningStitch, Role::eLinePiece},    {eColourStitch, Role::eLinePiece}};
  // Asserted, since the checks below pick entries by their position in this list.
  ASSERT_EQ(EntriesOf(list), expected);
  EXPECT_EQ(StopText(*list.objs[2].obj), "Place the appliqu\xC3\xA9 fabric now");
  EXPECT_EQ(StopText(*list.objs[6].obj), "Cut around the appliqu\xC3\xA9");

  // Placement and tack-down lines run along the shape with stitch length 20.
  EXPECT_EQ(LineBounds(*list.objs[0].obj), (RectI{0, 0, 300, 300}));
  EXPECT_EQ(LineBounds(*list.objs[1].obj), (RectI{100, 100, 200, 200}));
  EXPECT_EQ(dynamic_cast<const SLineObject&>(*list.objs[4].obj).stitchLength, 20u);

  // The fabric piece is the shape grown by the margin: outline out, hole in.
  const SAppliqueDrawing& piece = Drawing(*list.objs[3].obj);
  // The area keeps its default margin of 10. Growing the fabric makes the square run from -10 to
  // 310, while the hole narrows from 100..200 to 110..190.
  ASSERT_NE(piece.GetShape()->outline, nullptr);
  ASSERT_EQ(piece.GetShape()->holes.size(), 1u);
  const RectI outer = Bounds(*piece.GetShape()->outline);
  const RectI inner = Bounds(piece.GetShape()->holes[0]);
  for (const auto& [got, want] : {std::pair{outer.left, -10}, {outer.top, -10}, {outer.right, 310},
                                  {outer.bottom, 310}, {inner.left, 110}, {inner.top, 110},
                                  {inner.right, 190}, {inner.bottom, 190}}) {
    EXPECT_NEAR(got, want, 2);
  }
  // The growth is already part of the contours, so the piece carries no margin of its own.
  EXPECT_FALSE(piece.appliquePieceMargin.has_value());

  // The line's own thread, then back to the thread before the area.
  CEmbThread thread;
  // Entry 8 sets the line's colour and entry 11 returns to the thread passed in, so stitching
  // after the area goes on in the former colour.
  dynamic_cast<const SColourStitch&>(*list.objs[8].obj).GetEmbThread(thread);
  EXPECT_EQ(thread.colours[0].colour, 0x112233u);
  dynamic_cast<const SColourStitch&>(*list.objs[11].obj).GetEmbThread(thread);
  EXPECT_EQ(thread.colours[0].colour, 0x445566u);
  // Line pieces take the line part's settings and start where their contour starts.
  EXPECT_EQ(dynamic_cast<const SLineObject&>(*list.objs[9].obj).stitchLength, 33u);
  EXPECT_EQ(list.objs[9].direction, (SizeI{300, 0}));
  EXPECT_EQ(list.objs[10].direction, (SizeI{100, 0}));
  EXPECT_EQ(list.objs[7].direction, (SizeI{300, 0}));
}

TEST(AreaBreakApart, MethodsTwoToFour) {
  struct Case {
    SArea::AppliqueMethod method;
    std::vector<ObjectTypes> types;
    std::string stop;
  };
  // Without holes a stage has one line instead of two. A pre-cut piece needs no cutting stop, and
  // for a pre-placed piece or a cut-out there is no placement line. A method outside the enum
  // counts as no applique.
  const Case cases[] = {
      {SArea::PreCutPiece,
       {eRunningStitch, eStopStitch, eAppliqueDrawing, eDoubleStitch, eFillStitch, eRunningStitch},
       "Place the appliqu\xC3\xA9 shape onto the placement line"},
      {SArea::PrePlacedPiece,
       {eDoubleStitch, eStopStitch, eAppliqueDrawing, eFillStitch, eRunningStitch},
       "Cut around the appliqu\xC3\xA9"},
      {SArea::CutOut,
       {eDoubleStitch, eStopStitch, eAppliqueDrawing, eFillStitch, eRunningStitch},
       "Cut the hole in your fabric"},
      {SArea::NoApplique, {eFillStitch, eRunningStitch}, ""},
      {static_cast<SArea::AppliqueMethod>(9), {eFillStitch, eRunningStitch}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.method));
    const auto area = Area(c.method, {});
    const auto pieces = area->BreakApart(CEmbThread(), false, false, kFine);
    EXPECT_EQ(TypesOf(pieces), c.types);
    // Without an applique the second piece is the line, and asking it for a stop text would throw.
    if (!c.stop.empty()) {
      EXPECT_EQ(StopText(*pieces[1]), c.stop);
    }
  }
}

TEST(AreaBreakApart, FillAndLinesWithAndWithoutThreadChanges) {
  auto area = Area(SArea::NoApplique);
  area->hasColourForLine = true;
  const CEmbThread before = Thread(7);
  EXPECT_EQ(EntriesOf(Pieces(*area, &before)),
            (std::vector<Entry>{{eFillStitch, Role::eFillPiece},
                                {eColourStitch, Role::eLinePiece},
                                {eRunningStitch, Role::eLinePiece},
                                {eRunningStitch, Role::eLinePiece},
                                {eColourStitch, Role::eLinePiece}}));
  // No thread (the area's own stitching with no colour yet): no thread changes.
  EXPECT_EQ(EntriesOf(Pieces(*area, nullptr)),
            (std::vector<Entry>{{eFillStitch, Role::eFillPiece},
                                {eRunningStitch, Role::eLinePiece},
                                {eRunningStitch, Role::eLinePiece}}));

  // A fill only: one piece, the fill part's clone with its settings.
  area->hasLine = false;
  dynamic_cast<SFillStitch&>(*area->fill).angle = 45;
  // Switching the line off removes its thread changes too, although hasColourForLine is still set.
  // The fill is a clone with the area's angle, so changes to the piece do not reach the area.
  const SArea_TmpObjs fillOnly = Pieces(*area, &before);
  ASSERT_EQ(fillOnly.objs.size(), 1u);
  EXPECT_NE(fillOnly.objs[0].obj.get(), area->fill.get());
  EXPECT_EQ(dynamic_cast<const SFillStitch&>(*fillOnly.objs[0].obj).angle, 45);

  // A line part of a kind without pieces gives none; its thread changes remain.
  area->hasLine = true;
  area->hasFill = false;
  area->line = std::make_unique<SStopStitch>();
  EXPECT_EQ(TypesOf(area->BreakApart(before, false, false, kFine)),
            (std::vector<ObjectTypes>{eColourStitch, eColourStitch}));

  // No shape: no pieces, and a list handed in stays as it was.
  SArea empty;
  SArea_TmpObjs kept;
  kept.push_back(std::make_unique<SRunningStitch>(), {0, 0}, Role::eLinePiece);
  SArea_TmpObjs::InitializeTmpObjs(empty, kept, empty.GetAppliqueEdoData(), &before, kFine);
  EXPECT_EQ(kept.objs.size(), 1u);
  EXPECT_TRUE(empty.BreakApart(before, true, false, kFine).empty());
}

TEST(AreaBreakApart, MarginZeroTakesTheShapeAsItIs) {
  auto area = Area(SArea::PrePlacedPiece);
  area->appliquePieceMargin = 0;
  const auto pieces = area->BreakApart(CEmbThread(), false, false, kFine);
  // Tack-down along the outline and the hole, the stop, then the piece.
  ASSERT_EQ(pieces[3]->ObjectName(), eAppliqueDrawing);
  const MyObjShapeWithHoles& shape = *Drawing(*pieces[3]).GetShape();
  // Contour -1 is the outline and 0 the first hole. The call replaces the buffers and the count,
  // so the same variables serve both contours.
  std::unique_ptr<PointI[]> points;
  std::unique_ptr<ECurvePointType[]> kinds;
  int count = 0;
  ASSERT_TRUE(area->GetFillPoints(-1, points, kinds, count, true, true));
  EXPECT_EQ(shape.outline->points, std::vector<PointI>(points.get(), points.get() + count));
  EXPECT_EQ(shape.outline->kinds, std::vector<ECurvePointType>(kinds.get(), kinds.get() + count));
  ASSERT_TRUE(area->GetFillPoints(0, points, kinds, count, true, true));
  ASSERT_EQ(shape.holes.size(), 1u);
  EXPECT_EQ(shape.holes[0].points, std::vector<PointI>(points.get(), points.get() + count));
}

TEST(AreaBreakApart, GrowingDropsAHoleThatVanishesAndMatchingFollowsThePiece) {
  // A 16 wide hole grown over by a margin of 10 is gone.
  auto area = Area(SArea::StandardApplique, {{{140, 140}, {156, 140}, {156, 156}, {140, 156}}});
  // Growing takes 10 from both sides of the hole, 20 in all against a width of 16. With the
  // placement line following the piece, the lost hole has no line either: one running stitch comes
  // before the stop, and the piece is entry 2.
  area->appliqueMatchPlacementLine = true;
  const SArea_TmpObjs list = Pieces(*area, nullptr);
  ASSERT_EQ(list.objs[0].obj->ObjectName(), eRunningStitch);
  ASSERT_EQ(list.objs[1].obj->ObjectName(), eStopStitch);
  ASSERT_EQ(list.objs[2].obj->ObjectName(), eAppliqueDrawing);
  const SAppliqueDrawing& piece = Drawing(*list.objs[2].obj);
  EXPECT_TRUE(piece.GetShape()->holes.empty());
  // The placement line is the grown piece's outline, not the shape.
  EXPECT_EQ(LineBounds(*list.objs[0].obj), Bounds(*piece.GetShape()->outline));
  EXPECT_EQ(list.objs[0].t, Role::eAppliqueStep);

  // A negative margin shrinks the piece.
  area->appliqueMatchPlacementLine = false;
  // The placement line follows the shape again, hole included, so the piece moves back to entry 3.
  // A margin of -20 takes the outline from 0..300 to 20..280.
  area->appliquePieceMargin = -20;
  const SArea_TmpObjs shrunk = Pieces(*area, nullptr);
  const RectI outer = Bounds(*Drawing(*shrunk.objs[3].obj).GetShape()->outline);
  EXPECT_NEAR(outer.left, 20, 2);
  EXPECT_NEAR(outer.right, 280, 2);
}

TEST(AreaBreakApart, OpenStitchingLinesEndTheFillInCorners) {
  auto area = std::make_unique<SArea>(nullptr, true, std::make_unique<SRunningStitch>(), true);
  {
    const std::vector<PointI> points = {{0, 0}, {300, 0}, {300, 300}, {0, 300}};
    // Both contours end in a curve point, so a corner at the end of the resulting fill can only
    // come from breaking the area apart.
    const std::vector<int> kinds = {eCornerPoint, eCurvePoint, eCurvePoint, eCurvePoint};
    auto fill = std::make_unique<SFillStitch>(points.data(), PointTypeView{kinds.data(), nullptr}, 4);
    const std::vector<int> holeKinds = {eCornerPoint, eCurvePoint, eCurvePoint, eCurvePoint};
    fill->AddHole(kHole.data(), PointTypeView{holeKinds.data(), nullptr}, 4, MyObjectWithHoles::eNoCheck);
    area->fill = std::move(fill);
  }
  area->closeStitchingLines = false;
  const SArea_TmpObjs list = Pieces(*area, nullptr);
  ASSERT_EQ(list.objs.size(), 3u);
  const auto& fill = dynamic_cast<const SFillStitch&>(*list.objs[0].obj);
  EXPECT_EQ(fill.GetShape()->outline->kinds.back(), eCornerPoint);
  EXPECT_EQ(fill.GetShape()->holes[0].kinds.back(), eCornerPoint);
  EXPECT_EQ(area->fill->GetShape()->outline->kinds.back(), eCurvePoint);  // the area keeps its own
  // Open lines: no closing point.
  EXPECT_EQ(dynamic_cast<const SLineObject&>(*list.objs[1].obj).GetCount(), 4);
}

TEST(AreaBreakApart, JumpsAndTies) {
  auto area = Area(SArea::NoApplique);
  area->hasFill = false;
  const SArea_TmpObjs list = Pieces(*area, nullptr, true);
  // Between two lines stand a tie, the jump and another tie. The first line has no tie before it,
  // and the last one gets a tie and the final jump.
  const std::vector<Entry> expected = {
      {eRunningStitch, Role::eLinePiece}, {eTieStitch, Role::eTie},           {eJumpStitch, Role::eLinePiece},
      {eTieStitch, Role::eTie},           {eRunningStitch, Role::eLinePiece}, {eTieStitch, Role::eTie},
      {eJumpStitch, Role::eLinePiece}};
  ASSERT_EQ(EntriesOf(list), expected);
  // Ties in front of a jump have type 9. The one after a jump takes its type from the direction of
  // the next piece: the hole starts with (100, 0), which is the tie 2 of the direction table.
  const auto tieType = [&](std::size_t i) { return dynamic_cast<const STieStitch&>(*list.objs[i].obj).tieType; };
  EXPECT_EQ(tieType(1), 9u);
  EXPECT_EQ(tieType(3), 2u);  // the hole line starts towards +x
  EXPECT_EQ(tieType(5), 9u);
  // The final jump ends at the area's last point.
  EXPECT_EQ(*list.objs[6].obj->GetLastPoint(nullptr), (PointI{0, 0}));

  // A piece that is the last entry gets no direction tie.
  SArea_TmpObjs tail;
  // The temporary from Corners(4) lives to the end of the full expression, which covers the
  // constructor call that reads it.
  tail.push_back(std::make_unique<SRunningStitch>(kSquare.data(), PointTypeView{Corners(4).data(), nullptr}, 4),
                 {1, 0}, Role::eLinePiece);
  tail.push_back(std::make_unique<SJumpStitch>(PointI{0, 0}, PointI{5, 5}), {0, 0}, Role::eLinePiece);
  tail.push_back(std::make_unique<SRunningStitch>(kHole.data(), PointTypeView{Corners(4).data(), nullptr}, 4),
                 {1, 0}, Role::eLinePiece);
  // AddPostTies deals with the place after a jump and AddPreTies with the one before it. The only
  // piece after this jump is the last entry, so the first call adds nothing and the second puts a
  // tie between the first line and the jump.
  SArea_TmpObjs::AddPostTies(tail);
  EXPECT_EQ(tail.objs.size(), 3u);
  SArea_TmpObjs::AddPreTies(tail);
  // Moves the objects out of the list, so tail must not be used after this.
  EXPECT_EQ(TypesOf([&] {
              std::vector<std::unique_ptr<MyObject>> out;
              for (auto& e : tail.objs) out.push_back(std::move(e.obj));
              return out;
            }()),
            (std::vector<ObjectTypes>{eRunningStitch, eTieStitch, eJumpStitch, eRunningStitch}));
}

TEST(AreaBreakApart, CompositesCarryTheEmbossLines) {
  auto area = Area(SArea::PrePlacedPiece, {});
  // An open line through the middle of the square. It has to reach the fill and the line, but not
  // the tack-down, which is an applique step.
  MyObjPtsWithCorners emboss;
  emboss.points = {{0, 150}, {300, 150}};
  emboss.kinds = {eCornerPoint, eCornerPoint};
  area->GetSelfEmboss()->lines.push_back(emboss);
  const auto pieces = area->BreakApart(CEmbThread(), true, false, kFine);
  // Lines and fills turn into areas here. The stop and the fabric piece have no composite form and
  // stay as they are.
  ASSERT_EQ(TypesOf(pieces), (std::vector<ObjectTypes>{eArea, eStopStitch, eAppliqueDrawing, eArea, eArea}));
  EXPECT_TRUE(pieces[0]->GetSelfEmboss()->lines.empty());  // an applique step
  EXPECT_EQ(dynamic_cast<const SArea&>(*pieces[0]).line->ObjectName(), eDoubleStitch);
  for (std::size_t i : {3u, 4u}) {
    ASSERT_EQ(pieces[i]->GetSelfEmboss()->lines.size(), 1u);
    EXPECT_EQ(pieces[i]->GetSelfEmboss()->lines[0].points, emboss.points);
  }
  EXPECT_EQ(dynamic_cast<const SArea&>(*pieces[3]).fill->ObjectName(), eFillStitch);
}

TEST(AreaBreakApart, SubPointCount) {
  // The second hole is a triangle in the corner of the square. Counting goes by the name of the
  // point group, and an empty name counts more than the outline and both holes, so further groups
  // are included.
  const auto fill = PatternFill({kHole, {{10, 10}, {20, 10}, {20, 20}}});
  EXPECT_EQ(GetSubPointCount(*fill, "hole"), 2u);
  EXPECT_EQ(GetSubPointCount(*fill, "outline"), 1u);
  EXPECT_GT(GetSubPointCount(*fill, ""), 3u);
  EXPECT_EQ(GetSubPointCount(*fill, "nothing"), 0u);
}

TEST(AreaBreakApart, AnAppliqueAreaStitchesThroughTheDriver) {
  auto area = Area(SArea::StandardApplique, {});
  std::vector<const MyObject*> objects = {area.get()};
  KyvSoftware::Zr4::CEmbSubDesign design;
  // Runs the whole way from area to stitches. The two stops are those for placing and for cutting
  // the fabric, and the single applique stitch stands for the fabric piece.
  CreateStitchesFinal(objects, CreateStitchesParams(), design);
  std::vector<EmbStitchType> types;
  design.VisitStitches([&](const KyvSoftware::Zr4::CEmbStitch& s, unsigned, unsigned) {
    types.push_back(s.type);
    return KyvSoftware::Zr4::IEmbSubDesign::VisitContinuation::Continue;
  });
  ASSERT_FALSE(types.empty());
  const auto count = [&](EmbStitchType t) { return std::count(types.begin(), types.end(), t); };
  EXPECT_EQ(count(EmbStitchType::Stop), 2);
  EXPECT_EQ(count(EmbStitchType::Applique), 1);
  EXPECT_GT(count(EmbStitchType::Normal), 100);
  // Placement line, then the first stop, then the piece and the tack-down, then the cut.
  const auto first = [&](EmbStitchType t) { return std::find(types.begin(), types.end(), t) - types.begin(); };
  EXPECT_EQ(types.front(), EmbStitchType::Normal);
  EXPECT_LT(first(EmbStitchType::Stop), first(EmbStitchType::Applique));
}

namespace {

// A closed outline around the centre: a ring of count points at radii within [low, high],
// or with pinch set a dumbbell whose neck a shrink cuts into two pieces.
std::vector<PointI> RandomRing(std::mt19937& rng, PointI centre, int low, int high, int count, bool pinch) {
  std::uniform_int_distribution<int> radius(low, high);
  std::vector<PointI> ring;
  for (int k = 0; k < count; ++k) {
    const double t = 2 * 3.141592653589793 * k / count;
    double r = radius(rng);
    // The factor is 1 along the x axis and falls to 0.05 across it. A radius of 800 shrinks to 40
    // at the neck, so a margin of -60 eats through it from both sides and leaves two lobes.
    if (pinch) r *= 0.05 + 0.95 * std::fabs(std::cos(t));
    ring.push_back({centre.x + static_cast<int>(std::lround(r * std::cos(t))),
                    centre.y + static_cast<int>(std::lround(r * std::sin(t)))});
  }
  return ring;
}

std::vector<int> RandomKinds(std::mt19937& rng, std::size_t n) {
  std::vector<int> kinds(n);
  // About one point in three becomes a curve point.
  for (int& kind : kinds) kind = rng() % 3 == 0 ? eCurvePoint : eCornerPoint;
  return kinds;
}

// The point groups of a piece as the placement line reads them: outline, then holes.
std::vector<std::vector<PointI>> GroupsOf(const MyObject& piece) {
  // Gathered in two lists and joined at the end, so the outline comes first in whatever order the
  // groups arrive. Hole groups are recognised by the first four characters of their name, the
  // outline by its full name.
  std::vector<std::vector<PointI>> outline, holes;
  piece.EnumPointDataRO(
      [&](const char* group, const EnumData& data, MyObject*) {
        if (group == nullptr || data.count == 0 || data.points == nullptr) return;
        std::vector<PointI> points(data.points, data.points + data.count);
        if (std::strcmp(group, "outline") == 0) {
          outline.push_back(std::move(points));
        } else if (std::strncmp(group, "hole", 4) == 0) {
          holes.push_back(std::move(points));
        }
      },
      nullptr, EnumPointParameters());
  outline.insert(outline.end(), holes.begin(), holes.end());
  return outline;
}

// Holds what has to agree for two fabric pieces to count as the same: points, kinds and tile
// point, with the outline before the holes. The defaulted comparison makes a difference in order
// count too.
struct PieceShape {
  std::vector<std::vector<PointI>> points;
  std::vector<std::vector<ECurvePointType>> kinds;
  PointI tile;
  bool operator==(const PieceShape&) const = default;
};

PieceShape ShapeOf(const SAppliqueDrawing& drawing) {
  PieceShape shape;
  for (const MyObjPtsWithCorners* contour : drawing.GetShape()->OutlineAndHoles()) {
    shape.points.push_back(contour->points);
    shape.kinds.push_back(contour->kinds);
  }
  shape.tile = drawing.GetTileBitmapPoint();
  return shape;
}

}  // namespace

// The fabric pieces do not depend on whether the placement line follows them and are
// those made alone, and a placement line that follows them runs along exactly the pieces
// the list then holds.
TEST(AreaBreakApart, PlacementAlongThePiecesRunsAlongThePiecesOfTheList) {
  // The fixed seed repeats the same run with one standard library. Another may draw different
  // radii, as the algorithm of uniform_int_distribution is left open, so the checks below compare
  // results with each other and not with fixed coordinates.
  std::mt19937 rng(20241);
  const SArea::AppliqueMethod methods[] = {SArea::StandardApplique, SArea::PreCutPiece, SArea::PrePlacedPiece,
                                           SArea::CutOut, SArea::NoApplique};
  const int margins[] = {-60, -25, -3, 4, 18, 45};
  int splitPieces = 0;
  for (int trial = 0; trial < 96; ++trial) {
    const PointI centre{1000, 1000};
    // Four trials in twelve use the dumbbell, the first being 8 to 11. They have no holes and take
    // the margin -60 that parts the neck.
    const bool pinch = (trial / 4) % 3 == 2;
    const std::vector<PointI> outline = RandomRing(rng, centre, 500, 800, 8 + trial % 29, pinch);
    const std::vector<int> outlineKinds = RandomKinds(rng, outline.size());
    auto fill = std::make_unique<SFillStitch>(outline.data(), PointTypeView{outlineKinds.data(), nullptr},
                                              static_cast<int>(outline.size()));
    for (int h = 0; h < (pinch ? 0 : trial % 3); ++h) {
      // The holes sit 200 to the left and right of the centre with a radius of at most 120, so
      // they stay within about 320 of it, while the outline's points are 500 or more away.
      const std::vector<PointI> hole = RandomRing(rng, {centre.x - 200 + 400 * h, centre.y}, 40, 120, 5 + h, false);
      const std::vector<int> holeKinds = RandomKinds(rng, hole.size());
      fill->AddHole(hole.data(), PointTypeView{holeKinds.data(), nullptr}, static_cast<int>(hole.size()),
                    MyObjectWithHoles::eNoCheck);
    }
    const bool withLine = trial % 3 != 0;
    // The remainders by 2, 3, 5 and 7 mix the options. In trial 15 both fill and line are switched
    // off with StandardApplique set, and the fabric steps still have to come from the shape of the
    // fill object.
    auto area = std::make_unique<SArea>(std::move(fill), trial % 2 == 0,
                                        withLine ? std::make_unique<SRunningStitch>() : nullptr, withLine);
    area->appliqueMethod = methods[trial % 5];
    area->appliquePieceMargin = static_cast<std::int16_t>(pinch ? -60 : margins[(trial / 4) % 6]);
    const bool jumps = trial % 7 == 0;
    const CEmbThread thread = Thread(0x123456);

    // The same area is broken apart twice with just this flag changed, so a difference between the
    // lists comes from the flag.
    area->appliqueMatchPlacementLine = false;
    const SArea_TmpObjs plain = Pieces(*area, &thread, jumps);
    area->appliqueMatchPlacementLine = true;
    const SArea_TmpObjs matched = Pieces(*area, &thread, jumps);

    std::vector<PieceShape> plainPieces, matchedPieces;
    std::vector<std::vector<PointI>> pieceGroups;
    for (const auto& entry : plain.objs)
      if (entry.obj->ObjectName() == eAppliqueDrawing) plainPieces.push_back(ShapeOf(Drawing(*entry.obj)));
    for (const auto& entry : matched.objs) {
      if (entry.obj->ObjectName() != eAppliqueDrawing) continue;
      matchedPieces.push_back(ShapeOf(Drawing(*entry.obj)));
      for (auto& group : GroupsOf(*entry.obj)) pieceGroups.push_back(std::move(group));
    }
    // With NoApplique no list holds a fabric piece, and the comparisons then ask that none appears
    // by itself either.
    EXPECT_EQ(matchedPieces, plainPieces) << "trial " << trial;
    std::vector<PieceShape> alone;
    for (const auto& piece : SArea_TmpObjs::FabricPieces(*area, area->GetAppliqueEdoData(), kFine))
      alone.push_back(ShapeOf(*piece));
    EXPECT_EQ(alone, plainPieces) << "trial " << trial;
    // The other methods make no placement line, so for them the trial ends after comparing the
    // pieces.
    const bool follows = area->appliqueMethod == SArea::StandardApplique || area->appliqueMethod == SArea::PreCutPiece;
    if (follows && plainPieces.size() > 1) ++splitPieces;

    if (!follows) continue;
    // The placement lines come before the first stop, jumps and ties aside.
    std::vector<std::vector<PointI>> placement;
    for (const auto& entry : matched.objs) {
      const ObjectTypes type = entry.obj->ObjectName();
      // The search has to end here: the area's own line is a running stitch too and would be taken
      // for a placement line further down the list.
      if (type == eStopStitch) break;
      if (type != eRunningStitch) continue;
      placement.push_back(dynamic_cast<const SLineObject&>(*entry.obj).points->points);
    }
    // Compares the points exactly and in order: piece by piece, outline before holes, which is the
    // order GroupsOf returns.
    EXPECT_EQ(placement, pieceGroups) << "trial " << trial;
    EXPECT_FALSE(placement.empty()) << "trial " << trial;
  }
  // Some shrunk dumbbells came apart into two pieces with the placement line along them.
  EXPECT_GT(splitPieces, 0);
}

namespace {

std::vector<std::string> KeysOf(const MyObject& object) {
  KeyValueRecorder writer;
  object.WriteKeyValue(writer);
  return writer.calls;
}

// Where the needle goes and what kind of stitch it makes there; other properties of a stitch are
// not compared.
struct Sewn {
  std::vector<std::pair<PointI, int>> stitches;
  bool operator==(const Sewn&) const = default;
};

// Sews the whole list in one call, so the comparison covers the run of pieces as a sequence and
// not just each piece by itself. The visitor has to return Continue, or the list of stitches would
// end early.
Sewn SewnOf(const std::vector<const MyObject*>& objects) {
  KyvSoftware::Zr4::CEmbSubDesign design;
  CreateStitchesFinal(objects, CreateStitchesParams(), design);
  Sewn sewn;
  design.VisitStitches([&](const KyvSoftware::Zr4::CEmbStitch& s, unsigned, unsigned) {
    sewn.stitches.push_back({s.position, static_cast<int>(s.type)});
    return KyvSoftware::Zr4::IEmbSubDesign::VisitContinuation::Continue;
  });
  return sewn;
}

std::unique_ptr<MyObject> RandomLinePart(std::mt19937& rng, int which) {
  std::unique_ptr<SLineObject> line;
  switch (which) {
    case 0: line = std::make_unique<SRunningStitch>(); break;
    case 1: line = std::make_unique<SDoubleStitch>(); break;
    case 2: line = std::make_unique<STripleStitch>(); break;
    case 3: line = std::make_unique<SDoubleStitchZZR>(); break;
    case 4: line = std::make_unique<SMotifLine>(); break;
    case 5: line = std::make_unique<SSatinLine>(); break;
    // Stands for an area without a line part. It returns before the stitch length is drawn, so
    // this case takes nothing from the generator.
    default: return nullptr;
  }
  // Gives lengths from 8 to 67.
  line->stitchLength = 8 + rng() % 60;
  return line;
}

}  // namespace

// With composites asked for, every piece is what converting the plain piece of the same
// list gives: the same type, settings, points and stitches, emboss lines and all.
TEST(AreaBreakApart, CompositesAreThoseEachPlainPieceConvertsTo) {
  std::mt19937 rng(7311);
  // The method changes after seven trials and the line kind with each one, so in 84 trials each
  // method meets each line kind at least twice.
  const SArea::AppliqueMethod methods[] = {SArea::StandardApplique, SArea::PreCutPiece, SArea::PrePlacedPiece,
                                           SArea::CutOut, SArea::NoApplique};
  int lineComposites = 0;
  for (int trial = 0; trial < 84; ++trial) {
    const PointI centre{1000, 1000};
    const std::vector<PointI> outline = RandomRing(rng, centre, 300, 700, 6 + trial % 17, false);
    const std::vector<int> outlineKinds = RandomKinds(rng, outline.size());
    auto fill = std::make_unique<SFillStitch>(outline.data(), PointTypeView{outlineKinds.data(), nullptr},
                                              static_cast<int>(outline.size()));
    for (int h = 0; h < trial % 3; ++h) {
      const std::vector<PointI> hole = RandomRing(rng, {centre.x - 120 + 240 * h, centre.y}, 30, 80, 4 + h, false);
      const std::vector<int> holeKinds = RandomKinds(rng, hole.size());
      fill->AddHole(hole.data(), PointTypeView{holeKinds.data(), nullptr}, static_cast<int>(hole.size()),
                    MyObjectWithHoles::eNoCheck);
    }
    const int lineKind = trial % 7;  // 6: no line part
    // The flag for the line does not follow from the line itself. Trial 6 has it set with a null
    // line, and trial 2 has a line that is switched off; both must break apart without trouble.
    auto area = std::make_unique<SArea>(std::move(fill), trial % 4 != 1, RandomLinePart(rng, lineKind),
                                        trial % 5 != 2);
    area->appliqueMethod = methods[(trial / 7) % 5];
    area->appliquePieceMargin = static_cast<std::int16_t>(trial % 2 == 0 ? 0 : 12);
    area->appliqueMatchPlacementLine = trial % 3 == 0;
    area->closeStitchingLines = trial % 6 != 5;
    area->hasColourForLine = trial % 4 == 3;
    if (trial % 3 != 2) {
      MyObjPtsWithCorners emboss;
      // Runs from 900 left to 900 right of the centre, beyond an outline of radius 700 at most, so
      // the line crosses the whole shape.
      emboss.points = {{centre.x - 900, centre.y - 50 + trial}, {centre.x + 900, centre.y + 40}};
      emboss.kinds = {eCornerPoint, eCornerPoint};
      area->GetSelfEmboss()->lines.push_back(emboss);
    }
    const CEmbThread thread = Thread(0x102030u + static_cast<unsigned>(trial));

    // The expected pieces are made one at a time from the plain list, without asking BreakApart
    // for composites.
    SArea_TmpObjs list = Pieces(*area, &thread);
    std::vector<std::unique_ptr<MyObject>> expected;
    for (SArea_TmpObjs::Objs& entry : list.objs) {
      // Applique steps are converted without emboss lines, as these belong to the area's own
      // stitching.
      const Private::MyObjMultiLines* emboss = entry.t == Role::eAppliqueStep ? nullptr : area->GetSelfEmboss();
      std::unique_ptr<MyObject> converted = ConvertToCompositeType(entry.obj.get(), emboss);
      // A null result means that the piece has no composite form, and the plain piece is used. Its
      // entry in the list is empty after that, so the list serves no further purpose.
      expected.push_back(converted != nullptr ? std::move(converted) : std::move(entry.obj));
    }
    const std::vector<std::unique_ptr<MyObject>> pieces = area->BreakApart(thread, true, false, kFine);
    // Asserted, as the loop below uses the same index for both vectors and needs them equally
    // long.
    ASSERT_EQ(TypesOf(pieces), TypesOf(expected)) << "trial " << trial;
    std::vector<const MyObject*> got, want;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_EQ(KeysOf(*pieces[i]), KeysOf(*expected[i])) << "trial " << trial << " piece " << i;
      const auto* composite = dynamic_cast<const SArea*>(pieces[i].get());
      // Counts composites made of a line alone. The minimum at the end shows that enough line
      // pieces were converted for the comparison to mean something.
      if (composite != nullptr && composite->line != nullptr && !composite->hasFill) ++lineComposites;
      got.push_back(pieces[i].get());
      want.push_back(expected[i].get());
    }
    EXPECT_EQ(SewnOf(got), SewnOf(want)) << "trial " << trial;
  }
  EXPECT_GT(lineComposites, 100);
}

namespace {

// The fabric piece of an area without a margin as the pieces were made from copies of the
// area's contours: the outline and every hole with their kinds as integers, each hole
// checked against the outline's bounds.
std::unique_ptr<SAppliqueDrawing> PieceOfContoursCopied(const SArea& area) {
  // The contours are also closed when the area has no line, whatever closeStitchingLines says,
  // because open contours serve its stitching lines.
  const bool closing = area.closeStitchingLines || !area.hasLine;
  std::vector<std::pair<std::vector<PointI>, std::vector<int>>> shape;
  // Starts at -1 for the outline and goes on through the holes until GetFillPoints finds no
  // further contour. If there is not even an outline, shape stays empty and the result is null.
  for (int c = -1;; ++c) {
    std::unique_ptr<PointI[]> points;
    std::unique_ptr<ECurvePointType[]> kinds;
    int count = 0;
    if (!area.GetFillPoints(c, points, kinds, count, closing, true)) break;
    shape.emplace_back(std::vector<PointI>(points.get(), points.get() + count),
                       std::vector<int>(kinds.get(), kinds.get() + count));
  }
  if (shape.empty()) return nullptr;
  auto drawing = std::make_unique<SAppliqueDrawing>();
  drawing->SetAppliqueEdoDataFromStruct(area.GetAppliqueEdoData());
  drawing->SetOutlinePointsCorners(shape[0].first.data(), shape[0].second.data(),
                                   static_cast<unsigned>(shape[0].first.size()));
  // Holes are checked only now, since the outline set above supplies the bounds they are checked
  // against. One that lies outside is not added, so the drawing can have fewer holes than the
  // area.
  for (std::size_t h = 1; h < shape.size(); ++h)
    drawing->AddHole(shape[h].first.data(), PointTypeView{shape[h].second.data(), nullptr},
                     static_cast<int>(shape[h].first.size()), MyObjectWithHoles::eCheckBoundingBoxes);
  return drawing;
}

std::vector<int> AnyKinds(std::mt19937& rng, std::size_t n) {
  std::vector<int> kinds(n);
  for (int& kind : kinds) kind = static_cast<int>(rng() % 3 == 0 ? eCurvePoint : eCornerPoint);
  return kinds;
}

}  // namespace

// Without a margin the fabric piece is made from the area's contours as they stand; it is
// the piece made from copies of them, holes outside the outline's bounds left out alike,
// whatever the method, the lines' closing and the applique settings.
TEST(AreaBreakApart, PieceWithoutMarginIsThatOfTheContoursCopied) {
  // Compares against the piece built by PieceOfContoursCopied, which serves as the reference for
  // both FabricPieces and the full list.
  std::mt19937 rng(5150);
  const SArea::AppliqueMethod methods[] = {SArea::StandardApplique, SArea::PreCutPiece, SArea::PrePlacedPiece,
                                           SArea::CutOut};
  int holesLeftOut = 0, holesKept = 0;
  for (int trial = 0; trial < 80; ++trial) {
    const PointI centre{700 + 13 * trial, -400 + 7 * trial};
    std::vector<PointI> outline = RandomRing(rng, centre, 300, 500, 3 + trial % 23, trial % 9 == 4);
    // Outlines given closed and open.
    if (trial % 2 == 0) outline.push_back(outline.front());
    // Made after the outline may have been closed, so that the repeated first point has a kind as
    // well.
    const std::vector<int> outlineKinds = AnyKinds(rng, outline.size());
    auto fill = std::make_unique<SFillStitch>(outline.data(), PointTypeView{outlineKinds.data(), nullptr},
                                              static_cast<int>(outline.size()));
    const int holes = trial % 4;
    for (int h = 0; h < holes; ++h) {
      // Every third hole lies beyond the outline's bounds.
      const bool outside = (trial + h) % 3 == 0;
      // The outline reaches at most 500 from its centre, so a hole 2000 to the right with a radius
      // of at most 60 is clear of the bounds. In trial 3 this is the first of the three holes.
      const PointI at = outside ? PointI{centre.x + 2000, centre.y - 1500 * h} : PointI{centre.x - 150 + 150 * h, centre.y};
      std::vector<PointI> hole = RandomRing(rng, at, 20, 60, 3 + (trial + h) % 6, false);
      if (h % 2 == 1) hole.push_back(hole.front());
      const std::vector<int> holeKinds = AnyKinds(rng, hole.size());
      // Added without a check, or the outlying holes might be missing from the area itself and
      // there would be nothing left to drop from the piece.
      fill->AddHole(hole.data(), PointTypeView{holeKinds.data(), nullptr}, static_cast<int>(hole.size()),
                    MyObjectWithHoles::eNoCheck);
    }
    const bool withLine = trial % 3 != 1;
    auto area = std::make_unique<SArea>(std::move(fill), trial % 2 == 1,
                                        withLine ? std::make_unique<SRunningStitch>() : nullptr, withLine);
    area->appliqueMethod = methods[trial % 4];
    area->appliquePieceMargin = 0;
    area->closeStitchingLines = trial % 5 < 3;
    area->appliqueMatchPlacementLine = trial % 6 < 3;
    // The remainder by 4 also chooses the method, so a method is tried with one applique type.
    // Colour and UUID vary separately, the UUID with every seventh trial.
    area->SetAplqType(static_cast<AppliqueType>(trial % 4));
    area->SetAplqRGBForQuickType(0x10203u * static_cast<unsigned>(trial));
    area->SetAplqFabricUUID(trial % 7 == 0 ? "a fabric of its own, named at some length" : "");

    const std::unique_ptr<SAppliqueDrawing> expected = PieceOfContoursCopied(*area);
    ASSERT_NE(expected, nullptr) << "trial " << trial;
    // This count includes the outline, hence the 1 taken off to get the number of holes.
    const std::size_t contours = expected->GetShape()->OutlineAndHoles().size();
    holesKept += static_cast<int>(contours) - 1;
    holesLeftOut += holes - (static_cast<int>(contours) - 1);
    // Besides the shape, the piece has to carry the applique settings of the area. The two texts
    // say which of the routes below gave the wrong piece.
    const auto check = [&](const SAppliqueDrawing& piece, const char* where) {
      EXPECT_EQ(ShapeOf(piece), ShapeOf(*expected)) << where << ", trial " << trial;
      EXPECT_EQ(piece.GetAplqType(), expected->GetAplqType()) << where << ", trial " << trial;
      EXPECT_EQ(piece.GetAplqRGBForQuickType(), expected->GetAplqRGBForQuickType()) << where << ", trial " << trial;
      EXPECT_EQ(piece.GetAplqFabricUUID(), expected->GetAplqFabricUUID()) << where << ", trial " << trial;
      EXPECT_EQ(piece.appliquePieceMargin, expected->appliquePieceMargin) << where << ", trial " << trial;
      EXPECT_EQ(piece.appliqueMatchPlacementLine, expected->appliqueMatchPlacementLine) << where << ", trial " << trial;
    };
    const auto alone = SArea_TmpObjs::FabricPieces(*area, area->GetAppliqueEdoData(), kFine);
    // Without a margin nothing is cut apart, so one piece is expected. Asserted because front()
    // needs an element.
    ASSERT_EQ(alone.size(), 1u) << "trial " << trial;
    check(*alone.front(), "alone");
    const CEmbThread thread = Thread(0x445566);
    // Jumps and ties are switched on in every seventh trial; they must not alter the fabric piece.
    const SArea_TmpObjs list = Pieces(*area, &thread, trial % 7 == 0);
    int inList = 0;
    for (const auto& entry : list.objs) {
      if (entry.obj->ObjectName() != eAppliqueDrawing) continue;
      ++inList;
      check(Drawing(*entry.obj), "in the list");
    }
    EXPECT_EQ(inList, 1) << "trial " << trial;
  }
  // Both counts have to be above zero, or the trials would not have shown that outlying holes are
  // dropped while others are kept.
  EXPECT_GT(holesLeftOut, 0);
  EXPECT_GT(holesKept, 0);
}

}  // namespace area_break_apart_test
