/*
 * Drives CExportEmbroideryType through its three steps: parameters are set by key, Process hands
 * the drawing and the resulting options to an express embroidery maker, and GetAllFileBytes
 * encodes the design that Process kept. The maker is passed in by the test, so each test decides
 * which stitches, errors or colour merges the exporter receives. The kept design is the state the
 * steps share: saves and previews need a successful Process first, a failed one leaves the earlier
 * design in place, and the format may change between saves without processing again. Some file
 * tests go through ExportRun instead, to see the same warnings arrive after a save to disk.
 */
#include "export/embroidery/ExportEmbroideryType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "designobjects/driver/CreateStitchesDriver.h"
#include "designobjects/fillobjects/FillStitch.h"
#include "draw/KyvCurvePath.h"
#include "draw/Root.h"
#include "document/IDocument.h"
#include "export/ExportTestDrawings.h"
#include "export/run/ExportRun.h"
#include "export/run/RunTestSupport.h"
#include "fundamentals/ArchiverStreams.h"
#include "graphics/ImageIO.h"
#include "stitchformats/SimpleDesign.h"
#include "stitchformats/StitchFormats.h"
#include "zr4/emb/EmbIO.h"
#include "zr4/emb/EmbSubDesign.h"
#include "zr4/emb/EmbThread.h"

namespace export_embroidery_type_test {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::CommonTypes::RectF;
using KyvSoftware::CommonTypes::RectI;
using KyvSoftware::Zr4::CEmbStitch;
using KyvSoftware::Zr4::CEmbSubDesign;
using KyvSoftware::Zr4::EmbStitchType;

namespace {

using ExportTesting::Bool;
using ExportTesting::Int;

// An open polyline or a closed outline of corner points, with a visible line of the width.
std::shared_ptr<CKyvCurvePath> Path(const std::vector<PointF>& points, float lineWidth, bool filled) {
  auto path = ExportTesting::CornerPath({points});
  // The fill type is set in both cases, so an unfilled path does not depend on what CornerPath
  // left there.
  path->GetFill().m_type = filled ? FillSolid : FillType{0};
  // The line is visible even on filled paths. Its width also gives a flat path its only height,
  // which the tests of too small drawings rely on.
  path->GetLine().m_visible = true;
  path->GetLine().m_width = lineWidth;
  return path;
}

std::unique_ptr<CRoot> RootWith(std::shared_ptr<CNode> node) {
  auto root = std::make_unique<CRoot>();
  root->ChildAdd(std::move(node));
  return root;
}

// A closed triangle, its last point being the first again, 100 wide and 60 high. Stitched covers
// the same box, though the fake maker never looks at the drawing.
std::unique_ptr<CRoot> SmallDrawing() { return RootWith(Path({{0, 0}, {100, 0}, {100, 60}, {0, 0}}, 5, true)); }

// Red then blue stitches in document coordinates.
std::unique_ptr<CEmbSubDesign> Stitched(int dx = 0) {
  // Red zigzags from x = dx to dx + 100 with y alternating between 30 and 0, and blue starts where
  // red ends, then runs back along y = 60. With dx = 0 the stitches span 0 to 100 by 0 to 60, the
  // figures the preview test checks against.
  auto design = std::make_unique<CEmbSubDesign>();
  design->AddColourStitch(Zr4::MakeEmbThread(255, 0, 0, 40, Zr4::kMaterialRayon, "m", "r", "Red"), PointI{dx, 0});
  for (int i = 1; i <= 10; ++i) design->AddStitch(CEmbStitch(PointI{dx + 10 * i, (i % 2) * 30}, EmbStitchType::Normal));
  design->AddColourStitch(Zr4::MakeEmbThread(0, 0, 255, 40, Zr4::kMaterialRayon, "m", "b", "Blue"), PointI{dx + 100, 0});
  for (int i = 1; i <= 6; ++i) design->AddStitch(CEmbStitch(PointI{dx + 100 - 15 * i, 60}, EmbStitchType::Normal));
  return design;
}

// 22 threads, each block far from the others.
std::unique_ptr<CEmbSubDesign> TwentyTwoThreads() {
  // The count is two above the 20 colours an XXX file holds, so an XXX save has to merge some. Red
  // rises and green falls by 11 with each k, from (0, 255, 0) to (231, 24, 0), which keeps the 22
  // colours distinct.
  auto design = std::make_unique<CEmbSubDesign>();
  for (int k = 0; k < 22; ++k) {
    const std::string code = std::to_string(k);
    design->AddColourStitch(Zr4::MakeEmbThread(11 * k, 255 - 11 * k, 0, 40, Zr4::kMaterialRayon, "m", code, code),
                            PointI{300 * k, 0});
    // A block ends 200 units from its start and the next begins at 300, leaving a gap of 100.
    for (int i = 1; i <= 10; ++i) design->AddStitch(CEmbStitch(PointI{300 * k + 20 * i, (i % 2) * 30}, EmbStitchType::Normal));
  }
  return design;
}

ExpressEmbroideryResult ResultOf(std::unique_ptr<Zr4::IEmbSubDesign> design) {
  ExpressEmbroideryResult result;
  // A null design leaves the embroidery member empty, which is how a test imitates a maker that
  // produced nothing.
  if (design) result.embroidery = std::make_unique<Embroidery>(std::move(design));
  return result;
}

// Stands in for express embroidery: records the options and answers the next design.
struct FakeMaker {
  // Held through shared pointers because Maker is also called on a temporary FakeMaker: the
  // function it returns keeps both values alive after the fake itself is gone.
  std::shared_ptr<std::vector<ExpressEmbroideryParams>> seen = std::make_shared<std::vector<ExpressEmbroideryParams>>();
  std::shared_ptr<int> dx = std::make_shared<int>(0);

  ExpressEmbroideryMaker Maker() const {
    // The pointers are copied but dx is read at each call, so a test can move the next design
    // after the exporter has been built.
    return [seen = seen, dx = dx](const CNode&, const ExpressEmbroideryParams& params) {
      seen->push_back(params);
      return ResultOf(Stitched(*dx));
    };
  }
};

// The options the export hands to express embroidery after the given parameters.
ExpressEmbroideryParams OptionsAfter(EExportEmbroideryKind kind,
                                     const std::vector<std::pair<std::string, ExportParam>>& parameters,
                                     std::string rangeId = "ra-rayon-40") {
  // Process is not called here, so the maker is only there to satisfy the constructor.
  CExportEmbroideryType exporter(SmallDrawing(), rangeId, kind, FakeMaker().Maker());
  for (const auto& [key, value] : parameters) exporter.SetParameter(key, value);
  // The options are returned by value and outlive this exporter, so nothing in them, the thread
  // mapper included, may refer back to it.
  return exporter.MakeExpressEmbroideryParams(RectF{10, 20, 100, 50});
}

}  // namespace

// A fixed value is widened by a factor that depends on the fabric, then cut down to a whole
// number: 45 becomes 54 on fabric 0 (1.2 times), while 58 on fabric 1 fits 1.3 times, 58.5 with
// the fraction dropped. The widening follows the line type that was sent, not the one used: 7 is
// turned into type 2 yet keeps 45, and only a sent 2 is widened.
TEST(ExportEmbroideryOptions, FixedSatinWidthsAreScaledForTheFabric) {
  struct Case {
    // Empty means the fabric key is not sent at all, which is different from sending some value
    // for it.
    optional<std::int64_t> fabric;
    std::int64_t lineType;
    std::int32_t expectedType;
    std::int32_t expectedValue;
  };
  const std::vector<Case> cases{
      {std::int64_t{0}, 2, 2, 54}, {std::int64_t{1}, 2, 2, 58}, {std::int64_t{2}, 2, 2, 67},
      {std::int64_t{3}, 2, 2, 72}, {std::int64_t{4}, 2, 2, 63}, {std::int64_t{5}, 2, 2, 45},
      {{}, 2, 2, 58},  // never set: woven
      {std::int64_t{3}, 0, 0, 45}, {std::int64_t{3}, 1, 1, 45}, {std::int64_t{3}, 7, 2, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fabric " << c.fabric.value_or(-1) << " type " << c.lineType);
    std::vector<std::pair<std::string, ExportParam>> parameters{
        {"ExportOutlineCreationMethod", Int(1)},
        {"ExportOutlineFixedLineType", Int(c.lineType)},
        {"ExportOutlineFixedLineValue", Int(45)},
        {"ExportOutlineFixedLineColourRGB", Int(0x123456)}};
    // Leaving the key out, rather than sending an empty value, is what exercises the exporter's
    // own default.
    if (c.fabric) parameters.emplace_back("EmbroideryFabricMaterial", Int(*c.fabric));
    const ExpressEmbroideryParams p = OptionsAfter(kExportEmbroideryFilled, parameters);
    EXPECT_EQ(p.outlineCreationMethod, 1);
    EXPECT_EQ(p.outlineLineType, c.expectedType);
    EXPECT_EQ(p.outlineLineValue, c.expectedValue);
    // The colour is sent as 0x123456 without alpha and comes out fully opaque, with 0xFF in the
    // top byte.
    EXPECT_EQ(p.outlineLineColour, 0xFF123456u);
    // Fabric numbers pass through unchanged; without one the options carry 1, the same fabric that
    // gives 58 above.
    EXPECT_EQ(p.fabricType, c.fabric.value_or(1));
  }
}

// Only method 1 makes the fixed line values count. Methods 0 and 2 both arrive as 0, and the type,
// value and colour that were sent with them are dropped.
TEST(ExportEmbroideryOptions, OutlineMembersKeepTheirDefaultsUnlessFixedLinesAreAskedFor) {
  // A fresh record serves as the baseline, so this part of the test keeps holding if the defaults
  // are changed.
  const ExpressEmbroideryParams defaults;
  const std::vector<std::pair<std::string, ExportParam>> fixed{
      {"ExportOutlineFixedLineType", Int(0)}, {"ExportOutlineFixedLineValue", Int(45)},
      {"ExportOutlineFixedLineColourRGB", Int(0x123456)}};
  for (std::int64_t method : {0, 2}) {
    auto parameters = fixed;
    parameters.emplace_back("ExportOutlineCreationMethod", Int(method));
    const ExpressEmbroideryParams p = OptionsAfter(kExportEmbroideryFilled, parameters);
    EXPECT_EQ(p.outlineCreationMethod, 0);
    EXPECT_EQ(p.outlineLineType, defaults.outlineLineType);
    EXPECT_EQ(p.outlineLineValue, defaults.outlineLineValue);
    EXPECT_EQ(p.outlineLineColour, defaults.outlineLineColour);
  }
  // Fixed lines whose type, value and colour were never sent keep the record's values.
  const ExpressEmbroideryParams p = OptionsAfter(kExportEmbroideryFilled, {{"ExportOutlineCreationMethod", Int(1)}});
  EXPECT_EQ(p.outlineCreationMethod, 1);
  EXPECT_EQ(p.outlineLineType, 2);
  // The 40 is the record's own value and is not widened, even though the type is 2 and the missing
  // fabric counts as 1.
  EXPECT_EQ(p.outlineLineValue, 40);
  EXPECT_EQ(p.outlineLineColour, 0xFF0000FFu);
}

// The kind chooses the method: filled and applique both use 1 and differ in the applique flag,
// while outlines use 2.
TEST(ExportEmbroideryOptions, KindAreaBackgroundAndLayerLists) {
  struct Case {
    EExportEmbroideryKind kind;
    std::int32_t method;
    bool applique;
  };
  for (const Case& c : {Case{kExportEmbroideryFilled, 1, false}, Case{kExportEmbroideryOutlines, 2, false},
                        Case{kExportEmbroideryApplique, 1, true}}) {
    const ExpressEmbroideryParams p = OptionsAfter(c.kind, {});
    EXPECT_EQ(p.method, c.method);
    EXPECT_EQ(p.applique, c.applique);
    EXPECT_EQ(p.designUnderlay, (std::vector<std::uint8_t>{0, 0}));
    EXPECT_EQ(p.fillSatinBias, (std::vector<std::uint8_t>{0, 8}));
    // Asserted rather than expected, because the next check dereferences the optional; the area
    // below is guarded in the same way.
    ASSERT_TRUE(p.backgroundColour.has_value());
    EXPECT_EQ(*p.backgroundColour, 0xFFFFFFFFu);
    ASSERT_TRUE(p.area.has_value());
    // The result holds edges, not a size. The input starts at (10, 20) and measures 100 by 50, so
    // its right edge is 110 and its bottom edge 70; 20 more on each side gives -10, 0, 130 and 90.
    EXPECT_EQ(*p.area, (RectI{-10, 0, 130, 90}));  // grown by 20 on every side
  }
  // Truncated toward zero, in single precision.
  CExportEmbroideryType exporter(SmallDrawing(), "", kExportEmbroideryFilled, FakeMaker().Maker());
  // The left edge is -5.5 - 20 = -25.5, which becomes -25 and not -26 as rounding down would give.
  // The right edge is -5.5 + 10.25 + 20 = 24.75, which becomes 24. The top, -19.25, and the
  // bottom, 21.25, become -19 and 21.
  EXPECT_EQ(*exporter.MakeExpressEmbroideryParams(RectF{-5.5f, 0.75f, 10.25f, 0.5f}).area,
            (RectI{-25, -19, 24, 21}));
}

// The placement line is matched only when the margin is not 0. With a margin and no explicit
// choice it is matched, as the last case shows: 0x10007 is cut to 16 bits, leaving 7, and the flag
// is true although it was never sent.
TEST(ExportEmbroideryOptions, AppliqueMethodMarginAndPlacementLine) {
  struct Case {
    std::vector<std::pair<std::string, ExportParam>> parameters;
    bool option2;
    std::uint16_t margin;
    bool placement;
  };
  const std::vector<Case> cases{
      {{}, true, 0, false},  // margin 0 never matches the placement line
      {{{"AppliquePieceMargin", Int(0)}, {"AppliqueMatchPlacementLine", Bool(true)}}, true, 0, false},
      {{{"AppliquePieceMargin", Int(30)}, {"AppliqueMatchPlacementLine", Bool(true)}}, true, 30, true},
      {{{"AppliquePieceMargin", Int(30)}, {"AppliqueMatchPlacementLine", Bool(false)}}, true, 30, false},
      {{{"AppliqueMethod", Int(1)}}, false, 0, false},
      {{{"AppliqueMethod", Int(2)}}, true, 0, false},
      {{{"AppliquePieceMargin", Int(0x10007)}}, true, 7, true},  // its low 16 bits
  };
  for (const Case& c : cases) {
    const ExpressEmbroideryParams p = OptionsAfter(kExportEmbroideryApplique, c.parameters);
    // Method 1 is the one that turns option 2 off; method 2 and a method that was never sent both
    // leave it on.
    EXPECT_EQ(p.appliqueUseOption2, c.option2);
    EXPECT_EQ(p.appliquePieceMargin, c.margin);
    EXPECT_EQ(p.appliqueMatchPlacementLine, c.placement);
  }
  // The filled kind leaves the applique members alone.
  const ExpressEmbroideryParams filled =
      OptionsAfter(kExportEmbroideryFilled, {{"AppliqueMethod", Int(1)}, {"AppliquePieceMargin", Int(30)}});
  // These are the record's defaults. The flag is true here with margin 0, whereas the applique
  // kind turns it off for that margin, so it is the exporter that clears it and not the record.
  EXPECT_TRUE(filled.appliqueUseOption2);
  EXPECT_EQ(filled.appliquePieceMargin, 0);
  EXPECT_TRUE(filled.appliqueMatchPlacementLine);
}

// The range id has to match a chart exactly, including case. An unknown, empty or differently
// cased id falls back to one chart instead of failing.
TEST(ExportEmbroideryOptions, TheChartOfTheRangeIdOrRobisonAntonRayon) {
  struct Case {
    const char* id;
    const char* manufacturer;
  };
  for (const Case& c : {Case{"madeira-rayon-40", "Madeira Rayon 40"}, Case{"sulky-rayon-40", "Sulky Rayon 40"},
                        Case{"no-such-chart", "Robison-Anton Rayon 40"}, Case{"", "Robison-Anton Rayon 40"},
                        Case{"Madeira-Rayon-40", "Robison-Anton Rayon 40"}}) {
    const ExpressEmbroideryParams p = OptionsAfter(kExportEmbroideryFilled, {}, c.id);
    // The next line calls the mapper, so the test must stop here if there is none.
    ASSERT_TRUE(static_cast<bool>(p.threadMapper)) << c.id;
    // The colour is only a probe. What is checked is the chart the match comes from, not which
    // thread was found.
    EXPECT_EQ(p.threadMapper(200, 30, 30).manufacturerName, c.manufacturer) << c.id;
  }
}

TEST(ExportEmbroiderySetParameter, StoredValuesAndIgnoredKeys) {
  CExportEmbroideryType exporter(SmallDrawing(), "", kExportEmbroideryApplique, FakeMaker().Maker());
  EXPECT_EQ(exporter.Format(), kExportFormatZr4);
  exporter.SetParameter("ExportFormat", Int(42));  // any value is kept
  // The format is not validated when it is set. A format that cannot be written is reported by the
  // save, as the file tests show.
  EXPECT_EQ(exporter.Format(), 42);
  // An ExportParam carries a value in a member of its own kind, so a Bool sent to a key that reads
  // an integer changes nothing.
  exporter.SetParameter("ExportFormat", Bool(true));  // without its member: unchanged
  exporter.SetParameter("exportformat", Int(3));      // keys are case-sensitive
  exporter.SetParameter("NoSuchKey", Int(3));
  EXPECT_EQ(exporter.Format(), 42);

  // Taken once by reference: the checks further down see the later SetParameter calls through it,
  // so AppliqueSave must not return a copy.
  const auto& save = exporter.AppliqueSave();
  EXPECT_FALSE(save.vectorFileFormat.has_value());
  exporter.SetParameter("AppliqueVectorFileFormat", Int(11));
  exporter.SetParameter("AppliqueVectorFileFormat", Int(9));
  exporter.SetParameter("AppliqueVectorFileFormat", Int(13));
  ASSERT_TRUE(save.vectorFileFormat.has_value());
  EXPECT_EQ(*save.vectorFileFormat, kExportFormatDXF);

  exporter.SetParameter("AppliqueCreatePrecutPiecesType", Int(2));
  exporter.SetParameter("ExportUnitsOfMeasurement", Int(7));  // stored as given
  exporter.SetParameter("AppliqueCutworkNeedlesType", Int(1));
  exporter.SetParameter("AppliqueCutworkNeedlesSecurePoints", Int(3));
  // A parameter holding no value leaves the 3 set just before in place; it does not reset the
  // member.
  exporter.SetParameter("AppliqueCutworkNeedlesSecurePoints", ExportParam{});
  EXPECT_EQ(save.precutPiecesType, std::int64_t{2});
  // 7 is cast to the enumeration as it stands, so code that reads this member has to cope with
  // values outside the named ones.
  EXPECT_EQ(save.unitsOfMeasurement, static_cast<EExportUnitsOfMeasurement>(7));
  EXPECT_EQ(save.cutworkNeedlesType, std::int64_t{1});
  EXPECT_EQ(save.cutworkNeedlesSecurePoints, std::int64_t{3});
}

// Process checks the drawing's box before it calls the maker. The last case is 9990 on a side, so
// the path alone would fit within 10,000; its line width of 5 and the 20 added on each side take
// it to 10,035, which does not.
TEST(ExportEmbroideryProcess, DrawingsWithNothingToStitchFailWithAReason) {
  FakeMaker fake;
  struct Case {
    std::unique_ptr<CRoot> root;
    const char* failure;
  };
  std::vector<Case> cases;
  cases.push_back({nullptr, "There is no drawing to export."});
  cases.push_back({std::make_unique<CRoot>(), "The drawing has nothing to stitch: it is empty or too small."});
  // A flat line is as high as its width, so this box is 0.0099 high, just under the 0.01 that
  // passes at the end of this test.
  cases.push_back({RootWith(Path({{0, 0}, {100, 0}}, 0.0099f, false)),
                   "The drawing has nothing to stitch: it is empty or too small."});
  // 3e9 lies beyond 2,147,483,647, the largest 32-bit int, so this case also covers coordinates
  // that could not be converted to whole numbers.
  cases.push_back({RootWith(Path({{0, 0}, {3e9f, 0}}, 5, false)), "The drawing is too large to stitch."});
  // About one metre square is beyond the pixels of a layer (10 000 x 10 000 with the margin).
  cases.push_back({RootWith(Path({{0, 0}, {9990, 9990}}, 5, false)), "The drawing is too large to stitch."});
  // The cases are taken by non-const reference because each root is moved into its exporter.
  for (Case& c : cases) {
    CExportEmbroideryType exporter(std::move(c.root), "", kExportEmbroideryFilled, fake.Maker());
    EXPECT_FALSE(exporter.Process());
    EXPECT_EQ(exporter.LastFailure(), c.failure);
    EXPECT_FALSE(exporter.GetPreviewImage(false).has_value());
    // A save after the failed processing writes nothing and says why.
    EXPECT_FALSE(exporter.GetAllFileBytes("rose").has_value());
    // The save keeps the reason Process gave instead of replacing it with the general message for
    // a drawing that was not processed yet.
    EXPECT_EQ(exporter.LastFailure(), c.failure);
  }
  // None of the refused drawings reached the maker, which is why the single entry expected below
  // can only come from the thin line.
  EXPECT_TRUE(fake.seen->empty());

  // A line whose box with its width is 0.01 high passes.
  CExportEmbroideryType thin(RootWith(Path({{0, 0}, {100, 0}}, 0.01f, false)), "", kExportEmbroideryFilled,
                             fake.Maker());
  EXPECT_TRUE(thin.Process()) << thin.LastFailure();
  EXPECT_EQ(thin.LastFailure(), "");
  ASSERT_EQ(fake.seen->size(), 1u);
}

// The maker answers by call number: a good design first, then five different ways to fail. After
// each failure the preview and the design must be those of the first call.
TEST(ExportEmbroideryProcess, FailedOrEmptyEmbroideryFailsAndKeepsThePreviousDesign) {
  int call = 0;
  const ExpressEmbroideryMaker maker = [&call](const CNode&, const ExpressEmbroideryParams&) {
    ++call;
    if (call == 1) return ResultOf(Stitched());
    if (call == 2) {
      // The failed result still carries a usable design, so the test shows that the failed flag
      // decides and not the presence of stitches.
      ExpressEmbroideryResult failed = ResultOf(Stitched());
      failed.failed = true;
      failed.errorCode = 7;
      return failed;
    }
    if (call == 3) return ResultOf(nullptr);
    // A design without stitches is treated like a missing one; both give the same message.
    if (call == 4) return ResultOf(std::make_unique<CEmbSubDesign>());
    if (call == 5) throw std::runtime_error("out of thread");
    // An int is not caught by a handler for std::exception, so the exporter needs a catch-all as
    // well, and its message has no text to quote.
    throw 42;  // not even a standard exception
  };
  CExportEmbroideryType exporter(SmallDrawing(), "", kExportEmbroideryFilled, maker);
  ASSERT_TRUE(exporter.Process());
  const auto first = exporter.GetPreviewImage(false);
  ASSERT_TRUE(first.has_value());
  const std::uint64_t stitches = exporter.Design()->GetStitchCount();

  for (const char* failure : {"The embroidery could not be made (error 7).",
                              "The drawing gave no stitches: it has no visible fill or line that can be stitched.",
                              "The drawing gave no stitches: it has no visible fill or line that can be stitched.",
                              "The embroidery could not be made: out of thread",
                              "The embroidery could not be made: an unexpected error occurred."}) {
    EXPECT_FALSE(exporter.Process());
    EXPECT_EQ(exporter.LastFailure(), failure);
    // The images are compared by pointer: the earlier preview itself must be kept, not drawn
    // again.
    EXPECT_EQ(exporter.GetPreviewImage(false)->image, first->image);
    EXPECT_EQ(exporter.Design()->GetStitchCount(), stitches);
  }
  // The design of the earlier success is still saved; success clears the failure.
  const auto files = exporter.GetAllFileBytes("rose");
  ASSERT_TRUE(files.has_value());
  // The last Process failed, so it is the successful save that clears the message here.
  EXPECT_EQ(exporter.LastFailure(), "");
}

// The swapped preview is made from the plain one and kept until the next successful Process. Both
// share the same document rectangle, and only the colour order of the pixels differs.
TEST(ExportEmbroideryProcess, PreviewAndItsSwappedCopy) {
  FakeMaker fake;
  CExportEmbroideryType exporter(SmallDrawing(), "", kExportEmbroideryFilled, fake.Maker());
  EXPECT_FALSE(exporter.GetPreviewImage(true).has_value());
  ASSERT_TRUE(exporter.Process());

  const auto plain = exporter.GetPreviewImage(false);
  ASSERT_TRUE(plain.has_value());
  EXPECT_FALSE(plain->isRedBlueSwapped);
  ASSERT_TRUE(plain->image);
  EXPECT_TRUE(plain->image->IsPremultiplied());
  // Half resolution: (100 + 8) x 0.5 pixels across 100 units of stitches.
  const CommonTypes::SizeI size = plain->image->GetSize();
  EXPECT_EQ(size.width, 54);
  // The rectangle covers the stitches, centred on them, at one scale both ways.
  const RectF r = plain->documentRect;
  // The rectangle may be larger than the stitches because of the margin, so the edges are checked
  // as bounds and the centre, (50, 30), to within one unit.
  EXPECT_LE(r.x, 0);
  EXPECT_LE(r.y, 0);
  EXPECT_GE(r.x + r.width, 100);
  EXPECT_GE(r.y + r.height, 60);
  EXPECT_NEAR(r.x + r.width / 2, 50, 1);
  EXPECT_NEAR(r.y + r.height / 2, 30, 1);
  // Document units per pixel must agree across and down, otherwise the preview would be drawn
  // stretched.
  EXPECT_NEAR(r.width / size.width, r.height / size.height, 1e-4);

  const auto swapped = exporter.GetPreviewImage(true);
  ASSERT_TRUE(swapped.has_value());
  EXPECT_TRUE(swapped->isRedBlueSwapped);
  // Asking twice returns the same image, so the swap is done once per preview.
  EXPECT_EQ(swapped->image, exporter.GetPreviewImage(true)->image);  // kept
  EXPECT_NE(swapped->image, plain->image);
  EXPECT_EQ(swapped->documentRect.x, r.x);
  const std::uint32_t* p = plain->image->GetData();
  const std::uint32_t* s = swapped->image->GetData();
  // Alpha and green stay put while the lowest byte and the third byte change places: 0xFF112233
  // becomes 0xFF332211. The assertion ends the test at the first wrong pixel instead of reporting
  // thousands.
  for (int i = 0; i < plain->image->GetSize().width * plain->image->GetSize().height; ++i)
    ASSERT_EQ(s[i], (p[i] & 0xFF00FF00u) | ((p[i] >> 16) & 0xFFu) | ((p[i] & 0xFFu) << 16)) << i;

  *fake.dx = 200;
  ASSERT_TRUE(exporter.Process());
  const auto next = exporter.GetPreviewImage(true);
  // The kept swapped copy belongs to the old stitches. If Process did not drop it, this call would
  // return the picture from before the move.
  EXPECT_NE(next->image, swapped->image);  // a new copy for the new preview
  EXPECT_NE(exporter.GetPreviewImage(false)->image, plain->image);
  EXPECT_NEAR(next->documentRect.x, r.x + 200, 1e-3);
}

// Stitches 4 m apart (as the pieces of an applique with the widest margin reach): at half
// a pixel a unit their picture would be 20,004 pixels a side, 1.6 GB. It is made coarser,
// within the pixel limit of the pictures the system reads, and still covers them.
TEST(ExportEmbroideryProcess, APreviewOfAHugeDesignKeepsToThePixelLimit) {
  const ExpressEmbroideryMaker far = [](const CNode&, const ExpressEmbroideryParams&) {
    auto design = std::make_unique<CEmbSubDesign>();
    design->AddColourStitch(Zr4::MakeEmbThread(255, 0, 0, 40, Zr4::kMaterialRayon, "m", "r", "Red"), PointI{0, 0});
    // The stitches go round a square of 40,000 units and end at its start, which puts the extremes
    // of both axes in the design.
    for (const PointI p : {PointI{40000, 0}, PointI{40000, 40000}, PointI{0, 40000}, PointI{0, 0}})
      design->AddStitch(CEmbStitch(p, EmbStitchType::Normal));
    return ResultOf(std::move(design));
  };
  CExportEmbroideryType exporter(SmallDrawing(), "", kExportEmbroideryApplique, far);
  ASSERT_TRUE(exporter.Process()) << exporter.LastFailure();
  const auto preview = exporter.GetPreviewImage(false);
  ASSERT_TRUE(preview.has_value());
  const CommonTypes::SizeI size = preview->image->GetSize();
  // Both sides are widened to 64 bits before multiplying, so the product cannot overflow an int
  // however large the picture is.
  EXPECT_LE(std::uint64_t(size.width) * std::uint64_t(size.height), Graphics::kMaxDecodedPixels);
  // A lower bound as well, so that the preview is not made far coarser than needed: 9,900 pixels
  // across 40,000 units is about four units a pixel, against two at the normal scale.
  EXPECT_GT(size.width, 9900);
  EXPECT_LE(preview->documentRect.x, 0);
  EXPECT_GE(preview->documentRect.x + preview->documentRect.width, 40000);
  EXPECT_NEAR(preview->documentRect.width / size.width, preview->documentRect.height / size.height, 1e-3);
}

// One exporter is processed once and saved in several formats. A refused format gives a reason but
// does not harm the design, so the DST save after it works without another Process.
TEST(ExportEmbroideryFiles, NamesFormatsAndReasons) {
  CExportEmbroideryType exporter(SmallDrawing(), "", kExportEmbroideryFilled, FakeMaker().Maker());
  EXPECT_FALSE(exporter.GetAllFileBytes("rose").has_value());
  EXPECT_EQ(exporter.LastFailure(), "The drawing has not been turned into embroidery yet.");
  ASSERT_TRUE(exporter.Process());

  const auto zr4 = exporter.GetAllFileBytes("rose");  // Zr4 unless told otherwise
  ASSERT_TRUE(zr4.has_value());
  ASSERT_EQ(zr4->size(), 1u);
  EXPECT_EQ((*zr4)[0].name, std::string("rose.zr4"));
  Zr4::Zr4DesignData loaded;
  // Loading the bytes again shows that the file is readable and not merely named correctly.
  EXPECT_EQ(Zr4::EmbIO::Load((*zr4)[0].bytes, loaded), 1);

  exporter.SetParameter("ExportFormat", Int(kExportFormatPNG));
  EXPECT_FALSE(exporter.GetAllFileBytes("rose").has_value());
  EXPECT_EQ(exporter.LastFailure(), "This export does not write PNG files.");

  exporter.SetParameter("ExportFormat", Int(kExportFormatDST));
  const auto dst = exporter.GetAllFileBytes("rose");
  ASSERT_TRUE(dst.has_value());
  EXPECT_EQ((*dst)[0].name, std::string("rose.dst"));
  EXPECT_EQ(exporter.LastFailure(), "");
  // The design itself is only read: a second save gives the same bytes.
  EXPECT_EQ(exporter.GetAllFileBytes("rose")->at(0).bytes, (*dst)[0].bytes);

  // The applique kind writes its main file first, the same as the others.
  CExportEmbroideryType applique(SmallDrawing(), "", kExportEmbroideryApplique, FakeMaker().Maker());
  ASSERT_TRUE(applique.Process());
  applique.SetParameter("ExportFormat", Int(kExportFormatDST));
  const auto appliqueFiles = applique.GetAllFileBytes("rose");
  ASSERT_TRUE(appliqueFiles.has_value());
  // Only the first file is compared, as the applique kind may add others after it. Callers can
  // rely on the main embroidery file being at index 0.
  EXPECT_EQ((*appliqueFiles)[0].bytes, (*dst)[0].bytes);
}

// Starts the run of a filled export of the small drawing whose embroidery the maker makes.
ExportRunResult StartFilledRun(ExportRun& run, IDocument& document, const ExpressEmbroideryMaker& maker) {
  // The factory ignores the document and the name it is given: the run under test works on
  // SmallDrawing, and the document only satisfies Start.
  const auto make = [&maker](IDocument&, const std::string&) -> std::unique_ptr<IExport> {
    return std::make_unique<CExportEmbroideryType>(SmallDrawing(), "", kExportEmbroideryFilled, maker);
  };
  return run.Start(make, document, "", {});
}

// Start makes the embroidery once and the two saves reuse it. The merge warning belongs to the XXX
// save alone and must not carry over to the DST save that follows.
TEST(ExportEmbroideryFiles, TheColoursAnXxxFileMergesAreWarnedOfAfterTheSave) {
  const ExpressEmbroideryMaker maker = [](const CNode&, const ExpressEmbroideryParams&) {
    return ResultOf(TwentyTwoThreads());
  };
  const std::unique_ptr<IDocument> document = MakeDocument();
  ExportRun run;
  ASSERT_TRUE(StartFilledRun(run, *document, maker).Succeeded());
  RunTesting::ScratchFolder folder;
  ExportSaveValues values;
  values.format = kExportFormatXXX;
  const ExportRunResult xxx = run.Save(folder / "rose.xxx", values, {});
  ASSERT_TRUE(xxx.Succeeded()) << xxx.message;
  ASSERT_EQ(xxx.warnings.size(), 1u);
  // rfind with position 0 can only match at the very start, so a result of 0 means the warning
  // begins with this text. The colours listed after the # are left unchecked.
  EXPECT_EQ(xxx.warnings[0].rfind("XXX holds at most 20 thread colours and the design has 22, so each further colour "
                                  "is sewn in the nearest of the first 20: #",
                                  0),
            0u)
      << xxx.warnings[0];
  values.format = kExportFormatDST;
  const ExportRunResult dst = run.Save(folder / "rose.dst", values, {});
  ASSERT_TRUE(dst.Succeeded()) << dst.message;
  EXPECT_EQ(dst.warnings, std::vector<std::string>{});
}

TEST(ExportEmbroideryFiles, TheColoursTheDesignJoinsAreWarnedOfWithEverySaveOfIt) {
  // The first design joined the colours of both layers and has 22 threads; the second run
  // fails; the third design joined none.
  const auto calls = std::make_shared<int>(0);
  const ExpressEmbroideryMaker maker = [calls](const CNode&, const ExpressEmbroideryParams&) {
    ++*calls;
    if (*calls == 2) return ResultOf(nullptr);
    ExpressEmbroideryResult result = ResultOf(TwentyTwoThreads());
    // Each entry holds the layer, the number of colours in the drawing and the number the
    // embroidery uses: 1,200 and 254 become the figures of the first warning.
    if (*calls == 1) result.colourMerges = {{kExpressAreaLayer, 1200, 254}, {kExpressLineLayer, 255, 180}};
    return result;
  };
  CExportEmbroideryType exporter(SmallDrawing(), "", kExportEmbroideryFilled, maker);
  const std::vector<std::string> joined{"The drawing has 1,200 fill colours; the embroidery sews them in 254.",
                                        "The drawing has 255 line colours; the embroidery sews them in 180."};
  ASSERT_TRUE(exporter.Process());
  for (const std::int64_t format : {kExportFormatXXX, kExportFormatDST, kExportFormatZr4}) {
    SCOPED_TRACE(format);
    exporter.SetParameter("ExportFormat", Int(format));
    ASSERT_TRUE(exporter.GetAllFileBytes("rose").has_value()) << exporter.LastFailure();
    const std::vector<std::string> warnings = exporter.LastWarnings();
    // Asserted first, since the next line takes two elements from the front. The XXX save has a
    // third because its own limit of 20 is passed by the 22 threads.
    ASSERT_EQ(warnings.size(), format == kExportFormatXXX ? 3u : 2u);
    // Warnings about the design come before those about the file format, and their order is that
    // of the merges.
    EXPECT_EQ(std::vector<std::string>(warnings.begin(), warnings.begin() + 2), joined);
    if (format == kExportFormatXXX) {
      EXPECT_EQ(warnings[2].rfind("XXX holds at most 20 thread colours", 0), 0u);
    }
  }
  // A failed run keeps the design before it, and what was said of it.
  EXPECT_FALSE(exporter.Process());
  ASSERT_TRUE(exporter.GetAllFileBytes("rose").has_value());
  // The format is still Zr4, the last one of the loop, so no warning of the format is added to the
  // two of the kept design.
  EXPECT_EQ(exporter.LastWarnings(), joined);
  ASSERT_TRUE(exporter.Process());
  ASSERT_TRUE(exporter.GetAllFileBytes("rose").has_value());
  // The new design has the same threads but no merges, so the warnings of the one it replaced must
  // have gone with it.
  EXPECT_EQ(exporter.LastWarnings(), std::vector<std::string>{});
}

namespace {

// 250 threads far apart in blocks of 10 stitches on a grid 16 wide, then four threads
// each one step from one of them, in blocks of 5: 254 colours, within PES's hoop.
std::unique_ptr<CEmbSubDesign> TwoHundredFiftyFourThreads() {
  auto design = std::make_unique<CEmbSubDesign>();
  const auto block = [&design](int cell, std::uint32_t rgb, const std::string& code, int stitches) {
    // The cell number is split into a column and a row: cell 253 is column 13 of row 15, so its
    // block starts at (2600, 3000).
    const int x = 200 * (cell % 16), y = 200 * (cell / 16);
    // The lowest byte of rgb is red, the next green and the third blue.
    design->AddColourStitch(Zr4::MakeEmbThread(static_cast<std::uint8_t>(rgb), static_cast<std::uint8_t>(rgb >> 8),
                                               static_cast<std::uint8_t>(rgb >> 16), 40, Zr4::kMaterialRayon, "m",
                                               code, code),
                            PointI{x, y});
    for (int i = 1; i <= stitches; ++i)
      design->AddStitch(CEmbStitch(PointI{x + 10 * i, y + (i % 2) * 30}, EmbStitchType::Normal));
  };
  // The three base-7 digits of k become the channels in steps of 40, so two different k differ by
  // at least 40 in some channel. For k = 60 the digits are 4, 1 and 1, giving (160, 40, 40). A
  // digit is at most 6, so a channel is at most 240 and never spills into the next byte.
  const auto spread = [](int k) {
    const auto u = static_cast<std::uint32_t>(k);
    return (u % 7) * 40u | ((u / 7) % 7) * 40u << 8 | (u / 49) * 40u << 16;
  };
  for (int k = 0; k < 250; ++k) block(k, spread(k), std::to_string(k), 10);
  // Adding 1 raises red by one step: the twin of k = 60 is (161, 40, 40). The four twins are by
  // far the closest pairs and have the fewest stitches, and joining just them brings 254 colours
  // down to the 250 that PES holds.
  for (int j = 0; j < 4; ++j) block(250 + j, spread(60 * j) + 1, "twin" + std::to_string(j), 5);
  return design;
}

}  // namespace

// PES holds 250 colours: a design of more is joined further by the rule of the layer fit,
// where it was refused, and the warning gives both figures.
TEST(ExportEmbroideryFiles, APesSaveJoinsTheColoursBeyondWhatItHoldsAndSaysBothFigures) {
  // How the PES limit is worded depends on the merges. With a single merged layer it is added to
  // that layer's sentence, as its 254 is the design's whole count; with two layers or none it gets
  // a sentence of its own.
  struct Case {
    const char* what;
    std::vector<ExpressColourMerge> merges;
    std::int64_t format;
    std::vector<std::string> warnings;
  };
  const std::vector<ExpressColourMerge> oneLayer{{kExpressAreaLayer, 2000, 254}};
  // The two layers add up to the 254 threads the maker returns, so the warnings agree with the
  // design.
  const std::vector<ExpressColourMerge> twoLayers{{kExpressAreaLayer, 1200, 200}, {kExpressLineLayer, 300, 54}};
  const Case cases[] = {
      {"one layer's colours", oneLayer, kExportFormatPES,
       {"The drawing has 2,000 fill colours; the embroidery sews them in 254; PES holds 250, so they are sewn in "
        "250."}},
      {"one layer's, as DST", oneLayer, kExportFormatDST,
       {"The drawing has 2,000 fill colours; the embroidery sews them in 254."}},
      {"two layers' colours", twoLayers, kExportFormatPES,
       {"The drawing has 1,200 fill colours; the embroidery sews them in 200.",
        "The drawing has 300 line colours; the embroidery sews them in 54.",
        "The design has 254 colours; PES holds 250, so they are sewn in 250."}},
      {"colours of the drawing's own", {}, kExportFormatPES,
       {"The design has 254 colours; PES holds 250, so they are sewn in 250."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ExpressEmbroideryMaker maker = [&c](const CNode&, const ExpressEmbroideryParams&) {
      ExpressEmbroideryResult result = ResultOf(TwoHundredFiftyFourThreads());
      result.colourMerges = c.merges;
      return result;
    };
    CExportEmbroideryType exporter(SmallDrawing(), "", kExportEmbroideryFilled, maker);
    ASSERT_TRUE(exporter.Process()) << exporter.LastFailure();
    // Confirms that the clean-up in Process left the near twins apart; otherwise the PES save
    // would have nothing to join.
    ASSERT_EQ(exporter.Design()->GetColourCount(), 254u);
    exporter.SetParameter("ExportFormat", Int(kExportFormatZr4));
    // A Zr4 save taken beforehand is the reference for showing that the PES save worked on
    // something other than the kept design.
    const auto before = exporter.GetAllFileBytes("rose");
    ASSERT_TRUE(before.has_value());

    exporter.SetParameter("ExportFormat", Int(c.format));
    const auto files = exporter.GetAllFileBytes("rose");
    ASSERT_TRUE(files.has_value()) << exporter.LastFailure();
    EXPECT_EQ(exporter.LastWarnings(), c.warnings);
    if (c.format == kExportFormatPES) {
      Archivers::MemStreamReadFromBuf<> stream(files->front().bytes.data(), files->front().bytes.size());
      CSimpleDesign back;
      StitchFormats::DesignInfo info;
      ASSERT_EQ(StitchFormats::Load(back, stream, 1, StitchFormats::kFormatPES, {}, info), StitchFormats::kStatusOk);
      // Counts the colours in the file itself, so the figure in the warning is checked against
      // what was really written.
      EXPECT_EQ(back.GetColourCount(), 250u);
    }
    // The design stays whole for every other save.
    EXPECT_EQ(exporter.Design()->GetColourCount(), 254u);
    exporter.SetParameter("ExportFormat", Int(kExportFormatZr4));
    const auto after = exporter.GetAllFileBytes("rose");
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->front().bytes, before->front().bytes);
    // The Zr4 save repeats the sentences about the merged layers and nothing about PES: one, two
    // or none, according to the case.
    EXPECT_EQ(exporter.LastWarnings().size(), c.merges.size());
  }
}

// A JEF design larger than every JEF hoop is written naming the 110 x 110 mm hoop; the
// save says so in figures, as the XXX save names its merged colours.
TEST(ExportEmbroideryFiles, AJefDesignBeyondEveryHoopIsWarnedOfAfterTheSave) {
  const ExpressEmbroideryMaker maker = [](const CNode&, const ExpressEmbroideryParams&) {
    auto design = std::make_unique<CEmbSubDesign>();
    design->AddColourStitch(Zr4::MakeEmbThread(255, 0, 0, 40, Zr4::kMaterialRayon, "m", "r", "Red"), PointI{0, 0});
    // The last stitch would reach 2400 and is held at 2390, while y alternates between 410 and 0.
    // With ten units to the millimetre this is the 239 x 41 mm of the warning.
    for (int i = 1; i <= 24; ++i)
      design->AddStitch(CEmbStitch(PointI{std::min(100 * i, 2390), (i % 2) * 410}, EmbStitchType::Normal));
    return ResultOf(std::move(design));
  };
  const std::unique_ptr<IDocument> document = MakeDocument();
  ExportRun run;
  ASSERT_TRUE(StartFilledRun(run, *document, maker).Succeeded());
  RunTesting::ScratchFolder folder;
  ExportSaveValues values;
  values.format = kExportFormatJEF;
  const ExportRunResult jef = run.Save(folder / "rose.jef", values, {});
  ASSERT_TRUE(jef.Succeeded()) << jef.message;
  EXPECT_EQ(jef.warnings, std::vector<std::string>{"The design is 239 x 41 mm; no JEF hoop holds it (the largest is "
                                                   "200 x 200 mm)."});
  // The same design saved as DST gives no warning, so the hoop check belongs to the JEF format and
  // not to the design.
  values.format = kExportFormatDST;
  const ExportRunResult dst = run.Save(folder / "rose.dst", values, {});
  ASSERT_TRUE(dst.Succeeded()) << dst.message;
  EXPECT_EQ(dst.warnings, std::vector<std::string>{});
}

// Checks two effects of the clean-up in Process, sorting blocks by colour and dropping short
// stitches, and that the design kept by the test is left as it was.
TEST(ExportEmbroideryProcess, TheDesignIsCleanedUpAfterExpressEmbroidery) {
  // Red, blue far away, red again: the two red blocks can be sewn together. The last block
  // is a straight run of stitches 2 units long.
  const auto red = [] { return Zr4::MakeEmbThread(255, 0, 0, 40, Zr4::kMaterialRayon, "m", "r", "Red"); };
  auto design = std::make_unique<CEmbSubDesign>();
  design->AddColourStitch(red(), PointI{0, 0});
  for (int i = 1; i <= 10; ++i) design->AddStitch(CEmbStitch(PointI{10 * i, (i % 2) * 30}, EmbStitchType::Normal));
  design->AddColourStitch(Zr4::MakeEmbThread(0, 0, 255, 40, Zr4::kMaterialRayon, "m", "b", "Blue"), PointI{600, 600});
  for (int i = 1; i <= 10; ++i) design->AddStitch(CEmbStitch(PointI{600 + 10 * i, 600 + (i % 2) * 30}, EmbStitchType::Normal));
  design->AddColourStitch(red(), PointI{0, 100});
  for (int i = 1; i <= 50; ++i) design->AddStitch(CEmbStitch(PointI{2 * i, 100}, EmbStitchType::Normal));
  const std::uint64_t given = design->GetStitchCount();
  // The raw pointer stays valid when ownership moves to held on the next line, as the design
  // itself does not move.
  const Zr4::IEmbSubDesign* shared = design.get();
  std::unique_ptr<Zr4::IEmbSubDesign> held = std::move(design);

  const ExpressEmbroideryMaker maker = [&held](const CNode&, const ExpressEmbroideryParams&) {
    // A clone is handed out so that held keeps the uncleaned design for the comparison of stitch
    // counts.
    return ResultOf(held->Clone());
  };
  CExportEmbroideryType exporter(SmallDrawing(), "", kExportEmbroideryFilled, maker);
  ASSERT_TRUE(exporter.Process()) << exporter.LastFailure();
  const Zr4::IEmbSubDesign* cleaned = exporter.Design();
  ASSERT_NE(cleaned, nullptr);
  EXPECT_NE(cleaned, shared);  // a clone of the result
  EXPECT_EQ(held->GetStitchCount(), given);
  EXPECT_EQ(cleaned->GetColourCount(), 2u);  // colour sorted
  // The bound is loose on purpose of the check: of the 50 stitches in the straight run more than
  // 20 must go, without fixing the exact number that remain.
  EXPECT_LT(cleaned->GetStitchCount(), given - 20);  // short stitches removed
}

TEST(ExportEmbroideryProcess, AnObjectTooLargeToFillIsReportedNotWrittenAsOneStitch) {
  // Stands in for express embroidery with the engine's own stitching of one pattern fill.
  const auto maker = [](int side) {
    // The side is captured by value because the inner function is used after the outer call has
    // returned.
    return [side](const CNode&, const ExpressEmbroideryParams&) {
      const std::vector<PointI> square{{0, 0}, {side, 0}, {side, side}, {0, side}};
      const std::vector<int> kinds(4, ShapeListObjects::eCornerPoint);
      // The view and the fill are given plain pointers into square and kinds, so both vectors have
      // to stay alive until CreateStitchesFinal is done. The 4 passed to the fill is the length of
      // both.
      ShapeListObjects::PointTypeView view;
      view.intKinds = kinds.data();
      ShapeListObjects::SFillStitch fill(square.data(), view, 4);
      auto design = std::make_unique<CEmbSubDesign>();
      ShapeListObjects::CreateStitchesFinal({&fill}, ShapeListObjects::CreateStitchesParams{}, *design);
      return ResultOf(std::move(design));
    };
  };
  CExportEmbroideryType fits(SmallDrawing(), "", kExportEmbroideryFilled, maker(300));
  EXPECT_TRUE(fits.Process()) << fits.LastFailure();
  // Only the side differs from the case that passes. The drawing is the small one in both, so the
  // refusal comes from the stitched fill and not from the size check on the drawing.
  CExportEmbroideryType large(SmallDrawing(), "", kExportEmbroideryFilled, maker(6000));
  EXPECT_FALSE(large.Process());
  EXPECT_EQ(large.LastFailure(),
            "An object of the drawing is too large to fill: make it smaller or split it into smaller parts.");
  // There was no earlier success, so no design is kept, and the oversized object does not leave a
  // partial one behind.
  EXPECT_EQ(large.Design(), nullptr);
}

}  // namespace export_embroidery_type_test
