/*
 * Tests SRichelieuBars, a column object that is sewn as separate bars, at two levels. The first
 * tests call its single stitch makers through Written, which lends them a throwaway current object
 * and returns the positions; later ones build a straight column with Column, run the whole
 * CreateStitches through Generated and read the cached stitches. Others take the object through
 * records, key-value text, copying and conversion to other line types. The last test feeds the bar
 * engine the same points and settings as the object, so that what is sewn can be compared with
 * what the engine finds.
 */
#include "designobjects/lineobjects/RichelieuBarsObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/PointPrinter.h"
#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/base/ObjectFactory.h"
#include "designobjects/engines/RichelieuBars.h"
#include "designobjects/lineobjects/ContinuousSatin.h"
#include "designobjects/lineobjects/ContinuousSatinLike.h"
#include "designobjects/lineobjects/ObjectRecordTestSupport.h"
#include "designobjects/lineobjects/TaperedMotifsObject.h"
#include "designobjects/satinarea/SatinArea.h"

namespace richelieu_bars_object_test {

using namespace DesignObjectTests;
using namespace ShapeListObjects;
using KyvSoftware::Zr4::CEmbStitch;

namespace {

using Points = std::vector<PointI>;

// What op writes into a fresh context at scale 1.
Points Written(const std::function<void(ICreateStitchesContext&)>& op) {
  // The result is read from the cache of object, so op has to run between the push and the pop
  // that make it the current object. Positions alone are returned, so a hidden stitch would look
  // like a visible one here.
  TestObject object;
  const auto context = ICreateStitchesContext::MakeDefault(1.0, 1.0, {});
  context->PushCurrentObject(&object);
  op(*context);
  context->PopCurrentObject();
  Points out;
  for (const CEmbStitch& s : CachedStitches(object)) out.push_back(s.position);
  return out;
}

// Pushes no object itself, unlike Written: the stitches are read from the cache of the object that
// CreateStitches runs on. Whole stitches come back, so callers can also check visibility.
std::vector<CEmbStitch> Generated(const MyObject& object) {
  const auto context = ICreateStitchesContext::MakeDefault(1.0, 1.0, {});
  object.CreateStitches(*context);
  return CachedStitches(object);
}

// Bars with only the underlays asked for.
std::unique_ptr<SRichelieuBars> BarsWith(bool edgeWalk, bool parallelRuns, bool linking) {
  // Sets all three flags, because each is on by default (see the key-value test) and one left
  // alone would add its own stitches to the expected lists.
  auto bars = std::make_unique<SRichelieuBars>();
  bars->edgeWalkUnderlay = edgeWalk;
  bars->additionalDZRUnderlay = parallelRuns;
  bars->withLinkStitchUnderlay = linking;
  return bars;
}

// The double zigzag from (0, y) to (50, y), width 6: out on the line, back in a zigzag.
Points ZigzagAt(int y) { return {{16, y}, {33, y}, {50, y}, {33, y + 3}, {16, y - 3}, {0, y}}; }

// Keeps the order of the parts and drops no repeats, so a point shared by two neighbouring parts
// must be listed as often as it is sewn.
Points Join(std::initializer_list<Points> parts) {
  Points out;
  for (const Points& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::vector<ECurvePointType> Corners(std::size_t n) { return std::vector<ECurvePointType>(n, eCornerPoint); }

// A straight column along x, 100 wide, a rung every 100.
std::unique_ptr<SRichelieuBars> Column(int rungs) {
  // Points alternate between the rails: even indices lie on y = 0, odd ones on y = 100, and each
  // pair is a rung. Column(3) therefore ends on its sixth point, (200, 100).
  Points points;
  for (int k = 0; k < rungs; ++k) {
    points.push_back({100 * k, 0});
    points.push_back({100 * k, 100});
  }
  auto bars = std::make_unique<SRichelieuBars>();
  const auto kinds = Corners(points.size());
  bars->SetSatinPoints(points.data(), PointTypeView{nullptr, kinds.data()}, static_cast<int>(points.size()));
  return bars;
}

}  // namespace

// The 50 units are split in three and cut to whole units: 16, 33, 50. The way back swings half the
// width, 3, to either side of the line and ends on the start. The start is not written as a first
// stitch, so a caller must already be there.
TEST(SRichelieuBars, DoubleZigzagGoesOutOnTheLineAndBackAcrossIt) {
  const SRichelieuBars bars;
  EXPECT_EQ(Written([&](ICreateStitchesContext& c) { bars.MakeDoulbeZZRForColumnBar(c, {0, 0}, {50, 0}, 6); }),
            ZigzagAt(0));
  // 20 units or less: one stitch there and one back.
  EXPECT_EQ(Written([&](ICreateStitchesContext& c) { bars.MakeDoulbeZZRForColumnBar(c, {0, 0}, {20, 0}, 6); }),
            (Points{{20, 0}, {0, 0}}));
  // The linking variant follows the same short rule at length 20, here along y instead of x.
  EXPECT_EQ(Written([&](ICreateStitchesContext& c) { bars.MakeDZRwithLinkingStitch(c, {0, 0}, {0, 20}, 30, 6); }),
            (Points{{0, 20}, {0, 0}}));
  // A bar of no length has no direction to sew along and must write nothing.
  EXPECT_TRUE(Written([&](ICreateStitchesContext& c) { bars.MakeDoulbeZZRForColumnBar(c, {5, 5}, {5, 5}, 6); }).empty());
}

TEST(SRichelieuBars, ParallelRunsUnderABarFollowItsWidth) {
  // The satin of the bar alone, which every case ends with.
  auto satinOnly = [](int width) {
    // The satin is produced by the object under test with its underlays off, so this test pins
    // down what is laid before the satin and leaves the satin's own points open.
    const auto plain = BarsWith(false, false, false);
    return Written([&](ICreateStitchesContext& c) { plain->MakeSatinColumnBar(c, {0, 0}, {50, 0}, width, 4); });
  };
  const auto runs = BarsWith(false, true, false);
  struct Case {
    int width;
    Points underlay;
  };
  // The widths sit on both sides of the first step: 14 gets no run, 15 gets one on the centre
  // line. At 20 the runs move to y = 3 and y = -3, and at 25 there are three, at 5, 0 and -5. A
  // single point such as {0, 3} is the stitch that carries the thread to the next line, needed
  // because ZigzagAt leaves out its start.
  const std::vector<Case> cases{
      {14, {}},
      {15, ZigzagAt(0)},
      // One run on each edge line 3 from the centre, then back to the start.
      {20, Join({{{0, 3}}, ZigzagAt(3), {{0, -3}}, ZigzagAt(-3), {{0, 0}}})},
      // Edge line, centre line, other edge line; no way back.
      {25, Join({{{0, 5}}, ZigzagAt(5), ZigzagAt(0), {{0, -5}}, ZigzagAt(-5)})},
  };
  for (const Case& c : cases) {
    const Points out = Written([&](ICreateStitchesContext& ctx) { runs->MakeSatinColumnBar(ctx, {0, 0}, {50, 0}, c.width, 4); });
    // The underlay has to come first and the satin last, since the whole sequence is compared and
    // not just the set of points.
    EXPECT_EQ(out, Join({c.underlay, satinOnly(c.width)})) << "width " << c.width;
  }
  // Guards the loop above: if the plain satin were empty, the cases would compare underlay alone.
  EXPECT_FALSE(satinOnly(20).empty());
  EXPECT_TRUE(Written([&](ICreateStitchesContext& c) { runs->MakeSatinColumnBar(c, {7, 7}, {7, 7}, 20, 4); }).empty());
}

TEST(SRichelieuBars, EdgeWalkKeepsFourUnitsInsideTheBar) {
  const SRichelieuBars bars;
  // Width 10 puts the sides at y = 5 and y = -5, so 4 units inside them is y = 1 and y = -1; along
  // the bar the walk runs from x = 4 to x = 46.
  const Points walk =
      Written([&](ICreateStitchesContext& c) { bars.MakeEdgeWalkUnderlayForColumnBar(c, {0, 0}, {50, 0}, 10); });
  // Corners 4 in from the ends and the sides, then back to the start, none longer than 15.
  const Points corners{{4, 1}, {46, 1}, {46, -1}, {4, -1}, {0, 0}};
  // The search goes on from the last hit instead of from the beginning, so the corners must turn
  // up in the listed order. Stitches between them are skipped, as the walk splits its long sides.
  auto at = walk.begin();
  for (const PointI& corner : corners) {
    at = std::find(at, walk.end(), corner);
    ASSERT_NE(at, walk.end()) << testing::PrintToString(corner);
  }
  // An empty walk has already ended the test at the first ASSERT, so back() has an element here.
  EXPECT_EQ(walk.back(), (PointI{0, 0}));
  // Measuring starts at the bar's start, so the step to the first corner counts towards the limit
  // of 15 too. The small addition absorbs rounding in the square root.
  PointI previous{0, 0};
  for (const PointI& p : walk) {
    EXPECT_LE(std::hypot(p.x - previous.x, p.y - previous.y), 15.0 + 1e-9) << testing::PrintToString(p);
    previous = p;
  }
  // Width 9 and length 8 leave no room for a walk 4 units in from both sides: 8 - 2 * 4 = 0. Each
  // case spoils one dimension and keeps the other large enough.
  for (const auto& tooSmall : std::vector<std::pair<PointI, int>>{{{50, 0}, 9}, {{8, 0}, 20}}) {
    EXPECT_TRUE(Written([&](ICreateStitchesContext& c) {
                  bars.MakeEdgeWalkUnderlayForColumnBar(c, {0, 0}, tooSmall.first, tooSmall.second);
                }).empty())
        << testing::PrintToString(tooSmall.first) << " width " << tooSmall.second;
  }
}

TEST(SRichelieuBars, ColumnsWithoutBarsMarkTheirEnd) {
  auto column = Column(3);
  // With this type the column gets no bars, yet it still sews one visible stitch on its last
  // anchor, (200, 100), so that whatever follows starts from the column's end.
  column->type = 2;
  const auto stitches = Generated(*column);
  ASSERT_EQ(stitches.size(), 1u);
  EXPECT_EQ(stitches[0].position, (PointI{200, 100}));
  EXPECT_TRUE(stitches[0].visible);
  EXPECT_FALSE(column->IsDirty());

  // A Bezier column of one point has no anchor to end on.
  SRichelieuBars single;
  const PointI point{5, 5};
  const ECurvePointType handle = eBezierControl;
  single.SetSatinPoints(&point, PointTypeView{nullptr, &handle}, 1);
  EXPECT_TRUE(Generated(single).empty());
  // An object that was never given points must get through generation without a stitch.
  EXPECT_TRUE(Generated(SRichelieuBars()).empty());
}

TEST(SRichelieuBars, BarsAreSewnAcrossTheColumnAndEndOnTheLastAnchor) {
  for (const bool ends : {false, true}) {
    auto column = Column(4);
    column->type = SRichelieuBars::eBarsByCount;
    column->barCount = 3;
    // Runs with and without bars at the two ends, as neither choice may change where the column
    // starts and ends.
    column->includeFirstLastBar = ends;
    const auto stitches = Generated(*column);
    ASSERT_GT(stitches.size(), 20u) << ends;
    // The first stitch is a hidden one, whereas the column without bars above opens with its
    // visible end mark.
    EXPECT_FALSE(stitches.front().visible) << ends;
    EXPECT_EQ(stitches.back().position, (PointI{300, 100})) << ends;
    // Bars lie across the column: the satin reaches both rails between them.
    const auto onRail = [&](int y) {
      // Leaves out 10 units at either end of the 300 long column, so stitches at its start, at its
      // end or in end bars centred there cannot alone satisfy the check. The tolerance of 12
      // allows for satin lying a little off the rail.
      return std::count_if(stitches.begin(), stitches.end(), [&](const CEmbStitch& s) {
        return s.position.x > 10 && s.position.x < 290 && std::abs(s.position.y - y) <= 12;
      });
    };
    EXPECT_GT(onRail(0), 0) << ends;
    EXPECT_GT(onRail(100), 0) << ends;
  }
}

TEST(SRichelieuBars, RecordKeepsEveryFieldAndReadsFlagBytesAsTruth) {
  // The values set here differ from the defaults listed in the key-value test, so a field dropped
  // on the way would come back changed.
  auto column = Column(2);
  column->satinWidth = 31;
  column->satinDensity = 7;
  column->type = 1;
  column->minGapSize = 90;
  column->barCount = 11;
  column->includeFirstLastBar = true;
  column->edgeWalkUnderlay = false;
  const Bytes record = RecordOf(*column);
  EXPECT_EQ(SchemaOf(record), 1u);
  const auto back = ReadAs<SRichelieuBars>(record);
  ASSERT_NE(back, nullptr);
  // Writing the copy again and comparing bytes covers the fields that have no check of their own
  // below.
  EXPECT_EQ(RecordOf(*back), record);
  EXPECT_EQ(back->barCount, 11u);
  EXPECT_EQ(back->columnPoints->points, column->columnPoints->points);

  // The older write version changes the schema number alone; the body bytes stay the same, so one
  // reader serves both.
  const Bytes old = RecordOf(*column, eWriteVersion2);
  EXPECT_EQ(SchemaOf(old), 0u);
  EXPECT_EQ(BodyOf(old), BodyOf(record));

  Bytes body = BodyOf(record);
  // The four flags close the body, one byte each, in the order they are checked below. The values
  // 2 and 255 make sure that truth means non-zero and not equal to 1.
  const std::size_t flags = body.size() - 4;
  body[flags] = 2;
  body[flags + 1] = 0;
  body[flags + 2] = 1;
  body[flags + 3] = 255;
  const auto flagged = ReadAs<SRichelieuBars>(MakeRecord(eRichelieuBars, 0, body));
  ASSERT_NE(flagged, nullptr);
  EXPECT_TRUE(flagged->includeFirstLastBar);
  EXPECT_FALSE(flagged->edgeWalkUnderlay);
  EXPECT_TRUE(flagged->additionalDZRUnderlay);
  EXPECT_TRUE(flagged->withLinkStitchUnderlay);

  std::uint32_t state = 0;
  // Schema 2 is unknown to the reader: no object comes back and the lowest bit of the state is
  // set.
  EXPECT_EQ(ReadRecord(MakeRecord(eRichelieuBars, 2, body), &state), nullptr);
  EXPECT_NE(state & 1u, 0u);
}

TEST(SRichelieuBars, KeyValueFormAndSettingsCopies) {
  SRichelieuBars bars;
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(KeyValueText(bars).rfind("SRichelieuBars:", 0), 0u);
  const std::string text = KeyValueText(bars);
  for (const char* key : {"satinWidth: 20", "satinDensity: 4", "type: 0", "minGapSize: 60", "barCount: 6",
                          "includeFirstLastBar: 0", "edgeWalkUnderlay: 1", "additionalDZRUnderlay: 1",
                          "withLinkStitchUnderlay: 1", "pointData:"}) {
    EXPECT_NE(text.find(key), std::string::npos) << key;
  }
  EXPECT_LT(text.find("satinWidth"), text.find("withLinkStitchUnderlay"));

  auto source = Column(2);
  source->satinWidth = 44;
  source->includeFirstLastBar = true;
  bars.CopyProperties(source.get());
  EXPECT_EQ(bars.satinWidth, 44u);
  EXPECT_TRUE(bars.includeFirstLastBar);
  // Copying properties takes the settings and leaves the points: source has four, bars still has
  // none.
  EXPECT_EQ(bars.GetCount(), 0);
  const STaperedMotifs other;
  // A source of another class is ignored and the width copied before stays.
  bars.CopyProperties(&other);
  EXPECT_EQ(bars.satinWidth, 44u);

  // Unlike CopyProperties, a clone takes the points along with the settings.
  const auto clone = source->Clone();
  const auto* copy = dynamic_cast<const SRichelieuBars*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->satinWidth, 44u);
  EXPECT_EQ(copy->columnPoints->points, source->columnPoints->points);
}

TEST(SRichelieuBars, ConvertsLikeEveryColumnAndGivesTheSatinAreaItsDensity) {
  auto column = Column(3);
  column->satinDensity = 9;
  // An emboss line and a density other than the default are set up, to tell apart what each
  // conversion carries over and what it resets.
  column->embossLines->lines.push_back(MyObjPtsWithCorners());
  column->embossLines->lines.back().points = {{1, 1}, {2, 2}};
  column->embossLines->lines.back().kinds = {eCornerPoint, eCornerPoint};
  // Converting to the type the object already has yields null, so callers must not expect a copy.
  EXPECT_EQ(column->ConvertObject(eRichelieuBars, 0), nullptr);

  const auto satin = column->ConvertObject(eContinuousSatin, 0);
  ASSERT_NE(dynamic_cast<SContinuousSatin*>(satin.get()), nullptr);
  const auto motifs = column->ConvertObject(eTaperedMotifs, 0);
  ASSERT_NE(dynamic_cast<STaperedMotifs*>(motifs.get()), nullptr);
  EXPECT_EQ(motifs->GetSelfEmboss()->lines.size(), 1u);
  const auto back = motifs->ConvertObject(eRichelieuBars, 0);
  const auto* bars = dynamic_cast<SRichelieuBars*>(back.get());
  ASSERT_NE(bars, nullptr);
  EXPECT_EQ(bars->satinDensity, 4u);  // settings are not carried over
  EXPECT_EQ(bars->columnPoints->points, column->columnPoints->points);

  const auto composite = column->ConvertObject(eContinuousSatinLike, 0);
  const auto* like = dynamic_cast<SContinuousSatinLike*>(composite.get());
  ASSERT_NE(like, nullptr);
  // The composite wraps a bars object with its settings intact, density 9 included, while the
  // conversion by way of motifs above falls back to 4. The emboss line can be reached from the
  // wrapper.
  const auto* inner = dynamic_cast<const SRichelieuBars*>(like->inner.get());
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->satinDensity, 9u);
  EXPECT_EQ(like->GetSelfEmboss()->lines.size(), 1u);

  const auto area = column->ConvertToSatinArea();
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->density, 9);

  for (const unsigned id : {eRichelieuBars, eTaperedMotifs, eContinuousSatinLike})
    EXPECT_NE(Factory::FactorySingleton::Create(id), nullptr) << id;
}

TEST(SRichelieuBars, EveryBarTheEngineFindsIsSewn) {
  for (const bool ends : {false, true}) {
    auto column = Column(4);
    column->type = SRichelieuBars::eBarsBySpacing;
    column->minGapSize = 45;
    column->includeFirstLastBar = ends;
    KyvSoftware::CRichelieuBars engine;
    // The engine gets the same points, kinds, end-bar choice and gap of 45 as the column; a
    // difference in one of them would make the comparison below meaningless.
    engine.columnPoints = column->columnPoints->points;
    engine.columnKinds.assign(column->columnPoints->kinds.begin(), column->columnPoints->kinds.end());
    engine.includeFirstLastBar = ends;
    Points bars;
    Points travel;
    std::vector<int> counts;
    engine.GetRichelieuBars(45.0, bars, travel, counts);
    ASSERT_GE(bars.size(), 4u) << ends;

    Points positions;
    for (const CEmbStitch& s : Generated(*column)) positions.push_back(s.position);
    // The edge walk returns to each bar's start and the satin ends on its end.
    for (const PointI& p : bars) {
      EXPECT_NE(std::find(positions.begin(), positions.end(), p), positions.end())
          << testing::PrintToString(p) << (ends ? " with end bars" : "");
    }
    // Each travel run is sewn from its first point on.
    std::size_t at = 0;
    // The runs lie end to end in travel and counts holds their lengths, so at is the start of the
    // current run. With counts of 3 and 2, indices 1, 2 and 4 are looked up; 0 and 3, the first
    // points, are not required.
    for (const int count : counts) {
      for (std::size_t i = at + 1; i < at + static_cast<std::size_t>(count); ++i) {
        EXPECT_NE(std::find(positions.begin(), positions.end(), travel[i]), positions.end())
            << testing::PrintToString(travel[i]);
      }
      at += static_cast<std::size_t>(count);
    }
  }
}

}  // namespace richelieu_bars_object_test
