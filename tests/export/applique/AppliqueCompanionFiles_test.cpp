/*
 * Checks the extra files that accompany an applique embroidery, from the fabric pieces held in
 * stitch designs down to named file bytes. The helpers build upwards: points become curves, curves
 * a piece, and pieces the payloads of applique stitches in a design. The first tests follow the
 * pieces into one drawing, saved as a single cutting machine file. The next ones follow each piece
 * into a shape list, a centred cutting design and a numbered file of its own. The last test covers
 * the options that choose between the two routes, comparing their results with direct calls.
 */
#include "export/applique/AppliqueCompanionFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "designobjects/base/PointContainers.h"
#include "designobjects/fillobjects/Area.h"
#include "designobjects/fillobjects/FillStitch.h"
#include "designobjects/lineobjects/ColourStitch.h"
#include "designobjects/lineobjects/LineObjects.h"
#include "draw/CardinalPath.h"
#include "export/ExportTestDrawings.h"
#include "export/embroidery/EmbroideryFileBytes.h"
#include "stitchformats/ClassicDesignConversion.h"
#include "stitchformats/zr3/ZR3ReadWrite.h"
#include "zr4/emb/EmbIO.h"
#include "zr4/emb/EmbSubDesign.h"
#include "zr4/emb/EmbThread.h"
#include "zr4/emb/SubDesignAlgorithms.h"

namespace applique_companion_files_test {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::Zr4::AppliqueData;
using KyvSoftware::Zr4::CEmbStitch;
using KyvSoftware::Zr4::CEmbSubDesign;
using KyvSoftware::Zr4::EmbStitchType;
using KyvSoftware::Zr4::IEmbSubDesign;

namespace {

using ExportTesting::Contains;
using Curve = std::vector<AppliqueData::Point_Corner>;

// Marks each point as a corner and does not close the curve: a caller that wants a closed outline
// repeats the first point itself.
Curve Corners(const std::vector<PointF>& points) {
  Curve curve;
  for (const PointF& p : points) curve.push_back({p, true});
  return curve;
}

// Five points, the last equal to the first. For example (20, 20) with side 10 runs through (30,
// 20), (30, 30) and (20, 30) back to (20, 20).
Curve SquareCurve(float x0, float y0, float side) {
  return Corners({{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}, {x0, y0}});
}

AppliqueData Piece(std::vector<Curve> curves) {
  AppliqueData piece;
  piece.shapes = std::move(curves);
  return piece;
}

Zr4::CEmbThread Thread(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return Zr4::MakeEmbThread(r, g, b, 40, Zr4::MaterialType{8}, "maker", "code", "name");
}

// The stitch owns its payload through a unique pointer, so the piece is copied here and the caller
// can use its own again.
CEmbStitch AppliqueStitch(const AppliqueData& piece) {
  return CEmbStitch(PointI{0, 0}, EmbStitchType::Applique, true, true, std::make_unique<AppliqueData>(piece));
}

// A thread change, then each piece as an applique stitch followed by a normal stitch.
std::shared_ptr<IEmbSubDesign> DesignWith(const std::vector<AppliqueData>& pieces,
                                          const Zr4::CEmbThread& thread = Thread(0x11, 0x22, 0x33)) {
  auto design = std::make_shared<CEmbSubDesign>();
  // The thread change has to come before the pieces, because a piece takes its colour from the
  // block it lies in. With an empty list of pieces this is the design's only entry, which is how
  // the tests get a design without applique.
  design->AddColourStitch(thread, PointI{0, 0});
  for (const AppliqueData& piece : pieces) {
    design->AddStitch(AppliqueStitch(piece));
    design->AddStitch(CEmbStitch(PointI{5, 5}, EmbStitchType::Normal));
  }
  return design;
}

// The casts let the tables below use plain numbers, including ones such as -1 or 5 that are
// expected to take a fallback.
EExportAppliqueCutworkNeedlesType Needles(std::int64_t v) { return static_cast<EExportAppliqueCutworkNeedlesType>(v); }
EExportAppliqueCutworkNeedlesSecurePoints Secure(std::int64_t v) {
  return static_cast<EExportAppliqueCutworkNeedlesSecurePoints>(v);
}

// A file without a name shows up as "(none)", so it fails a comparison visibly and the list stays
// as long as the files.
std::vector<std::string> Names(const std::vector<IExport::FileBytesAndName>& files) {
  std::vector<std::string> names;
  for (const auto& file : files) names.push_back(file.name.value_or("(none)"));
  return names;
}

// One piece in each design, so the cutting machine route gives one file and the needle route two.
// Several tests share these designs through the same pointers, so no test may change them.
const EmbSubDesignList kTwoDesigns = {DesignWith({Piece({SquareCurve(0, 0, 100)})}),
                                      DesignWith({Piece({SquareCurve(300, 300, 50)})})};

}  // namespace

TEST(AppliquePieceShapes, OneFilledPathPerPieceWithoutLine) {
  // The third curve has no points. It is expected to stay in the path as an empty curve, so that
  // curve positions match those of the piece.
  const AppliqueData withHole = Piece({SquareCurve(0, 0, 100), SquareCurve(20, 20, 10), {}});
  Curve smooth = Corners({{0, 0}, {50, 20}, {100, 0}});
  // One smooth point between two corners shows that the corner flag is carried over point by
  // point.
  smooth[1].isCorner = false;
  // Before any thread change, a piece has no colour block: it takes the default black.
  auto early = std::make_shared<CEmbSubDesign>();
  early->AddStitch(AppliqueStitch(Piece({smooth})));
  early->AddStitch(CEmbStitch(PointI{0, 0}, EmbStitchType::Applique));  // no payload
  early->AddStitch(AppliqueStitch(Piece({})));                         // no curves
  early->AddColourStitch(Thread(0xAA, 0xBB, 0xCC), PointI{0, 0});
  early->AddStitch(AppliqueStitch(Piece({smooth})));

  // The null design, the stitch without payload and the piece without curves add nothing. That
  // leaves one path from the first design and two from the last, in the order of the designs and
  // their stitches.
  const auto root = SetupRootWithAppliqueShapesInDesigns({DesignWith({withHole}), nullptr, early});
  ASSERT_EQ(root->GetKids().size(), 3u);
  std::vector<const CCardinalPath*> paths;
  for (const auto& kid : root->GetKids()) {
    paths.push_back(dynamic_cast<const CCardinalPath*>(kid.get()));
    ASSERT_NE(paths.back(), nullptr);
    EXPECT_EQ(kid->GetName(), L"");
    EXPECT_EQ(paths.back()->GetFill().m_type, FillSolid);
    EXPECT_FALSE(paths.back()->GetLine().m_visible);
  }
  // The thread's red, green and blue become the fill with full opacity: 0x11, 0x22, 0x33 gives
  // 0xFF112233.
  EXPECT_EQ(paths[0]->GetFill().m_colour, 0xFF112233u);
  EXPECT_EQ(paths[1]->GetFill().m_colour, 0xFF000000u);
  EXPECT_EQ(paths[2]->GetFill().m_colour, 0xFFAABBCCu);

  const auto& curves = paths[0]->GetCurves();
  ASSERT_EQ(curves.size(), 3u);
  EXPECT_EQ(curves[1].m_points.items(), (std::vector<PointF>{{20, 20}, {30, 20}, {30, 30}, {20, 30}, {20, 20}}));
  EXPECT_TRUE(curves[2].m_points.empty());
  EXPECT_EQ(paths[1]->GetCurves()[0].m_states.items(),
            (std::vector<StatesCornerNonCorner>{StatesCornerNonCorner::Corner, StatesCornerNonCorner::NonCorner,
                                                StatesCornerNonCorner::Corner}));

  EXPECT_TRUE(SetupRootWithAppliqueShapesInDesigns({})->GetKids().empty());
}

TEST(AppliquePiecesCuttingMachine, OneFileNamedByFormat) {
  struct Case {
    EExportFormat format;
    const char* name;
    const char* inside;
  };
  // The last row asks for PNG, which this route does not write: the file falls back to SVG in both
  // name and content.
  const Case cases[] = {{kExportFormatSVGCut, "Rose.svg", "fill:#112233"},
                        {kExportFormatDXF, "Rose.dxf", "POLYLINE"},
                        {kExportFormatFCM, "Rose.fcm", "#FCM0100"},
                        {kExportFormatPNG, "Rose.svg", "<svg"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto files = CreatePreCutAppliquePiecesCuttingMachine(kTwoDesigns, "Rose", c.format, kExportUnitsMillimetres);
    ASSERT_TRUE(files.has_value());
    EXPECT_EQ(Names(*files), (std::vector<std::string>{c.name}));
    EXPECT_TRUE(Contains(files->at(0).bytes, c.inside));
  }
  // Takes the unit as a bare number so that values outside the enumeration can be tried as well.
  const auto dxfIn = [](std::int64_t units) {
    return CreatePreCutAppliquePiecesCuttingMachine(kTwoDesigns, "Rose", kExportFormatDXF,
                                                    static_cast<EExportUnitsOfMeasurement>(units))
        ->at(0)
        .bytes;
  };
  // An unknown unit such as 7 gives the same bytes as unit 0, not a failure.
  EXPECT_EQ(dxfIn(7), dxfIn(0));
  EXPECT_TRUE(Contains(dxfIn(1), "(inches)"));
  EXPECT_TRUE(Contains(dxfIn(2), "(pt)"));

  // Without pieces, or with pieces too big for the mat, no FCM file; SVG still has one.
  const EmbSubDesignList none = {DesignWith({})};
  EXPECT_FALSE(CreatePreCutAppliquePiecesCuttingMachine(none, "Rose", kExportFormatFCM, kExportUnitsMillimetres));
  EXPECT_EQ(CreatePreCutAppliquePiecesCuttingMachine(none, "Rose", kExportFormatSVGCut, kExportUnitsMillimetres)->size(),
            1u);
  const EmbSubDesignList huge = {DesignWith({Piece({SquareCurve(0, 0, 5000)})})};
  EXPECT_FALSE(CreatePreCutAppliquePiecesCuttingMachine(huge, "Rose", kExportFormatFCM, kExportUnitsMillimetres));
}

TEST(CutworkNeedlePieces, LineSettingsByNeedlesTypeAndSecurePoints) {
  struct Case {
    std::int64_t needles, secure;
    std::int32_t type;
    bool tabs;
    std::int32_t distance;
  };
  // Secure points 1 to 4 leave tabs at 100, 300, 500 and 700, which is 200 times the value less
  // 100; 0, 5 and -1 leave none. Needles type 0 stays 0, while the other values tried, -1
  // included, give type 1.
  const Case cases[] = {{0, 0, 0, false, 0},   {2, 3, 1, true, 500},  {1, 1, 1, true, 100},
                        {0, 2, 0, true, 300},  {0, 4, 0, true, 700},  {0, 5, 0, false, 0},
                        {-1, -1, 1, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "needles " << c.needles << ", secure points " << c.secure);
    const CutworkLineSettings s = GetCutworkLineSettings(Needles(c.needles), Secure(c.secure));
    EXPECT_EQ(s.cutworkType, c.type);
    EXPECT_EQ(s.leaveTabs, c.tabs);
    EXPECT_EQ(s.tabDistance, c.distance);
  }
}

TEST(CutworkNeedlePieces, ShapeListOfOnePiece) {
  using namespace ShapeListObjects;
  // The first curve is the outline and the second a hole. The coordinates ending in .5 test
  // rounding of halves away from zero: 10.5 becomes 11 and -20.5 becomes -21, while 100.4 becomes
  // 100.
  const AppliqueData piece =
      Piece({Corners({{10.5f, -20.5f}, {100.4f, -20.5f}, {100, 50}, {10.5f, -20.5f}}), SquareCurve(40, -10, 10)});
  const auto list = MakeCutworkNeedleShapeList(piece, {1, true, 500});
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);

  // The thread change leads the list and sits on the outline's first point after rounding, so it
  // agrees with the area that follows.
  const auto* change = dynamic_cast<const SColourStitch*>((*list->begin())->object.get());
  ASSERT_NE(change, nullptr);
  EXPECT_EQ(*change->GetFirstPoint(nullptr), (PointI{11, -21}));
  Zr4::CEmbThread thread;
  change->GetEmbThread(thread);
  const Zr4::CEmbThread blue = Zr4::MakeSoldierBlue();
  EXPECT_EQ(thread.colours, blue.colours);
  EXPECT_EQ(thread.serialNumber, "2527");
  EXPECT_EQ(thread.nickName, blue.nickName);
  EXPECT_EQ(thread.manufacturerName, blue.manufacturerName);

  const auto* area = dynamic_cast<const SArea*>((*(list->begin() + 1))->object.get());
  ASSERT_NE(area, nullptr);
  // Only the line of the area is stitched. The fill object is still needed, because it carries the
  // shape with the outline and holes.
  EXPECT_FALSE(area->hasFill);
  EXPECT_TRUE(area->hasLine);
  EXPECT_TRUE(area->closeStitchingLines);
  const auto* shape = dynamic_cast<const SFillStitch*>(area->fill.get());
  ASSERT_NE(shape, nullptr);
  ASSERT_TRUE(shape->GetShape()->outline);
  EXPECT_EQ(shape->GetShape()->outline->points, (std::vector<PointI>{{11, -21}, {100, -21}, {100, 50}, {11, -21}}));
  ASSERT_EQ(shape->GetShape()->holes.size(), 1u);
  const auto* line = dynamic_cast<const SRunningStitch*>(area->line.get());
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->isCutworkNeedle);
  EXPECT_EQ(line->cutworkType, 1);
  EXPECT_TRUE(line->cutworkLeaveTabs);
  EXPECT_EQ(line->cutworkTabDistance, 500);
  EXPECT_EQ(line->stitchLength, 3u);
  // The running stitch holds no points of its own; the geometry stays in the fill's shape.
  EXPECT_EQ(line->GetCount(), 0);

  // An outline without points starts at the origin.
  const auto empty = MakeCutworkNeedleShapeList(Piece({{}}), {});
  ASSERT_TRUE(empty);
  EXPECT_EQ(*dynamic_cast<const SColourStitch&>(*(*empty->begin())->object).GetFirstPoint(nullptr), (PointI{0, 0}));

  // No curves, or points no machine could reach: no piece.
  EXPECT_FALSE(MakeCutworkNeedleShapeList(Piece({}), {}));
  // 1e9 is finite and still fits a 32-bit integer, so checks for overflow and for non-finite
  // values alone would let it through.
  const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e9f};
  for (const float v : bad) EXPECT_FALSE(MakeCutworkNeedleShapeList(Piece({Corners({{0, 0}, {v, 0}, {0, 0}})}), {}));
}

TEST(CutworkNeedlePieces, CentringMovesOnlyWhenTheMidpointIsOffByMoreThanOne) {
  struct Case {
    int left, right;
    int dx;
  };
  // The shift is the midpoint cut towards zero and negated: -3..10 has midpoint 3.5 and moves by
  // -3, and -10..-7 has -8.5 and moves by 8. For -4..5 the midpoint is 0.5, so nothing moves.
  for (const Case& c : {Case{-3, 10, -3}, Case{-4, 5, 0}, Case{-5, 5, 0}, Case{0, 3, -1}, Case{-10, -7, 8}}) {
    SCOPED_TRACE(testing::Message() << c.left << ".." << c.right);
    CEmbSubDesign design;
    // The position of the thread change counts towards the bounds, so it serves as the left and
    // top edge here.
    design.AddColourStitch(Thread(1, 2, 3), PointI{c.left, 2});
    design.AddStitch(CEmbStitch(PointI{c.right, 6}, EmbStitchType::Normal));
    CentreStitchBoundsOnOrigin(design);
    // Each axis is judged by itself: 2..6 has midpoint 4 and moves by -4 in every case, even where
    // the horizontal shift is 0.
    EXPECT_EQ(design.GetStitchAt(0).position, (PointI{c.left + c.dx, -2}));
    EXPECT_EQ(design.GetStitchAt(1).position, (PointI{c.right + c.dx, 2}));
  }
  CEmbSubDesign empty;
  CentreStitchBoundsOnOrigin(empty);
  EXPECT_EQ(empty.GetStitchCount(), 0u);
}

TEST(CutworkNeedlePieces, OneCentredCuttingDesignPerPiece) {
  // The middle piece has no curves and is skipped, so three pieces give two designs. The other two
  // lie far from the origin and on different sides of it, so each must be centred by its own
  // bounds.
  const auto designs = MakeCutworkNeedleSubDesigns(
      {DesignWith({Piece({SquareCurve(1000, 500, 200), SquareCurve(1050, 550, 20)}), Piece({}),
                   Piece({SquareCurve(-300, 0, 60)})})},
      Needles(2), Secure(0));
  ASSERT_EQ(designs.size(), 2u);
  for (const auto& design : designs) {
    ASSERT_GT(design->GetStitchCount(), 10u);
    const CommonTypes::RectI b = Zr4::GetBounds(*design, Zr4::EGetBounds::Stitches);
    // The sum of two opposite edges is twice the midpoint, so a sum of at most 1 means at most
    // half a unit off centre.
    EXPECT_LE(std::abs(b.left + b.right), 1);
    EXPECT_LE(std::abs(b.top + b.bottom), 1);
  }
  const CommonTypes::RectI first = Zr4::GetBounds(*designs[0], Zr4::EGetBounds::Stitches);
  EXPECT_NEAR(first.right - first.left, 200, 4);

  // The Zr3 file starts at the centre and jumps to the first cutting stitch.
  const auto classic = MakeCentredClassicDesign(*designs[1]);
  CSimpleDesign asStitched;
  // A plain conversion of the same design is the yardstick: the centred one must have exactly one
  // more stitch, put in front.
  Zr4::Convert_EmbSubDesignToIDesign(*designs[1], asStitched);
  ASSERT_GE(asStitched.GetStitchCount(), 1u);
  ASSERT_EQ(classic->GetStitchCount(), asStitched.GetStitchCount() + 1);
  EXPECT_EQ(classic->Stitches()[0].position, (PointI{0, 0}));
  // Were the first cutting stitch at the origin too, the checks below could not tell a real jump
  // from one of length zero.
  EXPECT_NE(classic->Stitches()[1].position, (PointI{0, 0}));
  // Already centred within a unit, so the former first stitch keeps its place.
  EXPECT_EQ(classic->Stitches()[1].position, asStitched.Stitches()[0].position);
  EXPECT_EQ(classic->Stitches()[1].type, kAbsStitchJump);
}

TEST(CutworkNeedlePieces, FilesNumberedFromOne) {
  const auto zr3 = CreatePreCutAppliquePiecesCutworkNeedle(kTwoDesigns, Needles(0), Secure(3), "Rose", kExportFormatZr3);
  // The number runs on across designs: each design has a single piece, yet the second file is _2.
  EXPECT_EQ(Names(zr3), (std::vector<std::string>{"Rose_1.zr3", "Rose_2.zr3"}));
  for (const auto& file : zr3) {
    CSimpleDesign back;
    const PointI origin{0, 0};
    Zr3Lib::CZR3ReadWrite reader;
    EXPECT_EQ(reader.ReadFromMemory(Zr3Lib::CDesignHolder(back), file.bytes.data(), file.bytes.size(), &origin, true),
              0u);
    EXPECT_GT(back.GetStitchCount(), 10u);
  }

  const auto zr4 = CreatePreCutAppliquePiecesCutworkNeedle(kTwoDesigns, Needles(0), Secure(0), "Rose", kExportFormatZr4);
  EXPECT_EQ(Names(zr4), (std::vector<std::string>{"Rose_1.zr4", "Rose_2.zr4"}));
  ASSERT_FALSE(zr4.empty());
  EXPECT_TRUE(Contains(zr4[0].bytes, "%Zr4%"));

  // Without pieces this route returns an empty list, where the cutting machine route returns no
  // value.
  EXPECT_TRUE(CreatePreCutAppliquePiecesCutworkNeedle({DesignWith({})}, Needles(0), Secure(0), "Rose", kExportFormatZr3)
                  .empty());
}

TEST(AppliqueCompanionFiles, ChosenBySaveOptionsWithDefaultsForUnsentOnes) {
  struct Case {
    const char* name;
    AppliqueCompanionOptions options;
    std::vector<std::string> files;
  };
  // The first option picks the route. With 0, an unknown 3 or nothing sent, the remaining options
  // have no effect, even a valid format such as 12.
  const Case cases[] = {
      {"nothing sent", {}, {}},
      {"no pre-cut pieces", {0, 12, 1, 0, 0}, {}},
      {"unknown pre-cut type", {3, 12, 1, 0, 0}, {}},
      {"cutting machine, format unsent", {1, {}, {}, {}, {}}, {"Rose.svg"}},
      {"cutting machine, FCM", {1, 12, 0, 0, 0}, {"Rose.fcm"}},
      {"cutwork needles, rest unsent", {2, {}, {}, {}, {}}, {"Rose_1.zr3", "Rose_2.zr3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Names(MakeAppliqueCompanionFiles(kTwoDesigns, "Rose", c.options)), c.files);
  }
  // Unsent format and units are SVG in millimetres, byte for byte; unsent needle choices 0.
  EXPECT_EQ(MakeAppliqueCompanionFiles(kTwoDesigns, "Rose", {1, {}, {}, {}, {}}).at(0).bytes,
            CreatePreCutAppliquePiecesCuttingMachine(kTwoDesigns, "Rose", kExportFormatSVGCut, kExportUnitsMillimetres)
                ->at(0)
                .bytes);
  EXPECT_EQ(MakeAppliqueCompanionFiles(kTwoDesigns, "Rose", {2, {}, {}, {}, {}}).at(0).bytes,
            CreatePreCutAppliquePiecesCutworkNeedle(kTwoDesigns, Needles(0), Secure(0), "Rose", kExportFormatZr3)
                .at(0)
                .bytes);
  // A cutting machine file that cannot be made leaves nothing to append.
  const EmbSubDesignList none = {DesignWith({})};
  // The missing value from the cutting machine route turns into an empty list here, so callers
  // need no separate failure case.
  EXPECT_TRUE(MakeAppliqueCompanionFiles(none, "Rose", {1, 12, 0, 0, 0}).empty());
}

}  // namespace applique_companion_files_test
