/*
 * Builds small drawings in memory, sets export parameters on a cutter and compares its answers,
 * file contents and failure texts with fixed values. With hidden lines included the files hold the
 * drawing's own paths; without them the shapes come from replaceable engines, which some tests
 * swap for ones that count calls or throw. Parameters and computed shapes stay in a cutter between
 * calls, so the order of calls inside a test matters. Ten drawing units make one millimetre, which
 * is how the expected SVG numbers follow from the coordinates of the squares.
 */
#include "export/cutter/ExportCutter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <stdexcept>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "document/IDocument.h"
#include "draw/Group.h"
#include "draw/NodeIterator.h"
#include "draw/PathBase.h"
#include "export/cutter/CutterTestSupport.h"
#include "fundamentals/WorkPool.h"

namespace export_cutter_test {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using namespace KyvSoftware::RorodIdev::CutterTesting;
using Graphics::VectorShape;

namespace {

// A cutter whose trace and express embroidery are counted and answer fixed shapes.
struct Watched {
  // Counts calls of the trace engine, so a test can tell a reused result from a new trace.
  int traces = 0;
  // The answer to every trace, whatever picture comes in. Left empty, it stands for a trace that
  // finds nothing.
  std::vector<VectorShape> traced;
};

// Starts from the default engines and replaces two of them. The trace lambda holds a reference, so
// the Watched object must be declared before the cutter that uses these engines and outlive it.
ExportCutterEngines WatchedEngines(Watched& watched) {
  ExportCutterEngines engines = DefaultExportCutterEngines();
  engines.traceLines = [&watched](const Graphics::CColourMap32bit&, optional<CMatrix3x3>) {
    ++watched.traces;
    return watched.traced;
  };
  engines.expressEmbroidery = {};
  return engines;
}

// Makes a shape of a single outline and leaves its curve data and style unset, so a writer has to
// fall back to its default cut line.
VectorShape TracedLine(Points points) {
  VectorShape shape;
  shape.outlines.push_back(std::move(points));
  return shape;
}

// The viewBox of an SVG document, in its units.
void ExpectViewBox(const std::string& svg, const std::vector<float>& expected) {
  // A search for the attribute instead of a full parse; the 9 added below is the length of
  // viewBox=" including the quote, so the scan starts at the first number. A failed ASSERT leaves
  // only this helper, and the calling test runs on.
  const auto at = svg.find("viewBox=\"");
  ASSERT_NE(at, std::string::npos) << svg;
  std::vector<float> values(4);
  ASSERT_EQ(std::sscanf(svg.c_str() + at + 9, "%f %f %f %f", &values[0], &values[1], &values[2], &values[3]), 4);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(values[i], expected[i], 1e-4) << svg;
}

std::unique_ptr<ExportCutter> Cutter(std::unique_ptr<CNode> root) {
  return std::make_unique<ExportCutter>(std::move(root));
}

// Collects the path nodes in iteration order, including those inside groups. The pointers belong
// to the tree, so the root must outlive the returned vector.
std::vector<const CPathBase*> Paths(const CNode& root) {
  std::vector<const CPathBase*> paths;
  for (const CNode& node : NodeRangeC(root))
    if (const auto* path = node.IsPathNode() ? dynamic_cast<const CPathBase*>(&node) : nullptr) paths.push_back(path);
  return paths;
}

}  // namespace

TEST(ExportCutter, ProcessAnswersWhetherAnExportCanBeMade) {
  struct Case {
    const char* name;
    std::vector<std::shared_ptr<CNode>> children;
    optional<std::int64_t> objectType;
    optional<bool> hiddenLines;
    bool expected;
  };
  // Covers size, object type and the hidden-lines choice in turn. A fill exactly 1 x 1 is accepted
  // while one 0.5 wide is not, so the limit itself counts as large enough. Type 7 is none of the
  // named types and still passes, since a type only has to be given.
  const std::vector<Case> cases = {
      {"empty drawing", {}, LinesAndFills, true, false},
      {"1 x 1 passes", {Path({Square(10, 10, 11, 11)}, FillOnly())}, FillsOnly, false, true},
      {"0.5 wide fails", {Path({Square(10, 10, 10.5f, 11)}, FillOnly())}, FillsOnly, false, false},
      {"no object type", {Path({Square(0, 0, 50, 50)}, FillOnly())}, {}, true, false},
      {"no hidden-lines choice", {Path({Square(0, 0, 50, 50)}, FillOnly())}, FillsOnly, {}, false},
      {"object type 7 with a choice", {Path({Square(0, 0, 50, 50)}, FillOnly())}, 7, true, true},
      {"lines of fills without lines", {Path({Square(0, 0, 50, 50)}, FillOnly())}, LinesOnly, true, false},
      {"lines with a visible line", {Path({Square(0, 0, 50, 50)}, LineOnly())}, LinesOnly, false, true},
      {"lines without a choice", {Path({Square(0, 0, 50, 50)}, LineOnly())}, LinesOnly, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto cutter = Cutter(Drawing(c.children));
    // An empty optional leaves that parameter unset on the new cutter, which is how the cases
    // without a type or without a choice arise.
    Choose(*cutter, c.objectType, c.hiddenLines);
    EXPECT_EQ(cutter->Process(), c.expected);
    // The failure text must be empty exactly when Process succeeds, so callers can rely on either
    // one.
    EXPECT_EQ(cutter->LastFailure().empty(), c.expected) << cutter->LastFailure();
  }

  // Both parameters are set here, so the refusal can only come from the null root.
  ExportCutter noRoot(nullptr);
  Choose(noRoot, LinesAndFills, true);
  EXPECT_FALSE(noRoot.Process());
  EXPECT_EQ(noRoot.LastFailure(), "There is no drawing to cut.");
  EXPECT_FALSE(noRoot.GetAllFileBytes("x").has_value());
}

TEST(ExportCutter, ProcessReasonsNameWhatIsMissing) {
  auto cutter = Cutter(Drawing({Path({Square(0, 0, 50, 50)}, FillOnly())}));
  // The reasons come in a fixed order: object type first, then the hidden-lines choice, then the
  // content of the drawing. Each step below supplies one missing thing and expects the next
  // reason.
  EXPECT_FALSE(cutter->Process());
  EXPECT_EQ(cutter->LastFailure(), "No object type was chosen for the cutting machine.");
  Choose(*cutter, LinesOnly, {});
  EXPECT_FALSE(cutter->Process());
  EXPECT_EQ(cutter->LastFailure(), "Whether hidden lines are cut was not chosen.");
  // The empty type leaves LinesOnly from the previous step in force, so the fill-only drawing now
  // fails for want of a visible line. In the same way the choice of true still holds when
  // FillsOnly is set next.
  Choose(*cutter, {}, true);
  EXPECT_FALSE(cutter->Process());
  EXPECT_EQ(cutter->LastFailure(), "The drawing has no visible line to cut.");
  Choose(*cutter, FillsOnly, {});
  EXPECT_TRUE(cutter->Process());
  EXPECT_EQ(cutter->LastFailure(), "");
  EXPECT_FALSE(Cutter(Drawing({}))->Process());
}

// A finite but huge shear sends a path beyond the floats: the cutting SVG held "-inf"
// points and the export answered success. Processing and every format refuse in words.
TEST(ExportCutter, ADrawingBeyondTheFloatsIsRefusedInWords) {
  const std::string reason =
      "The drawing cannot be written: a path reaches beyond the largest coordinates a file can hold.";
  std::shared_ptr<CKyvCurvePath> sheared = Path({Square(0, 0, 50, 50)}, FillAndLine());
  // Every matrix entry is a valid float, but a corner at 50 is sent to 50 x 1e37 = 5e38, above the
  // largest float of about 3.4e38. The overflow therefore shows only once the matrix is applied to
  // the points.
  sheared->SetMatrix(CMatrix3x3({1, 1e37f, 0, 0, 1, 0, 0, 0, 1}));
  // An ordinary path comes first, so one path out of range is enough to refuse the whole drawing.
  auto cutter = Cutter(Drawing({Path({Square(0, 0, 50, 50)}, FillAndLine()), sheared}));
  Choose(*cutter, LinesAndFills, true);
  EXPECT_FALSE(cutter->Process());
  EXPECT_EQ(cutter->LastFailure(), reason);
  for (const std::int64_t format : {kExportFormatSVGCut, kExportFormatDXF, kExportFormatFCM}) {
    EXPECT_FALSE(FileOf(*cutter, format).has_value()) << format;
    EXPECT_EQ(cutter->LastFailure(), reason) << format;
  }
}

TEST(ExportCutter, FilterKeepsWhatTheObjectTypeCuts) {
  // A line only, a fill only, both, and neither; the last in a group.
  auto group = std::make_shared<CGroup>();
  group->ChildAdd(Path({Square(0, 0, 10, 10)}, PathStyle{false, kGreen, false, kRed, 5}));
  // The order matters: the expected lists below follow it, and later checks use index 0 for the
  // line-only path and index 2 for the one with fill and line.
  const auto drawing = Drawing({Path({Square(0, 0, 10, 10)}, LineOnly()), Path({Square(0, 0, 10, 10)}, FillOnly(kBlue)),
                                Path({Square(0, 0, 10, 10)}, FillAndLine()), group});
  struct Case {
    std::int64_t type;
    // Per kept path: filled, visible, line colour, width.
    std::vector<std::tuple<bool, bool, Color, float>> kept;
  };
  // Visible lines turn black and 2 wide for the three named types, while invisible ones keep red
  // and 5. LinesOnly drops the fill-only path and strips the fill from the path that has both;
  // FillsOnly drops the line-only path. Type 7 keeps all four paths with their styles unchanged.
  // The path with neither fill nor line survives each type.
  const std::vector<Case> cases = {
      {LinesOnly, {{false, true, 0xFF000000, 2}, {false, true, 0xFF000000, 2}, {false, false, kRed, 5}}},
      {FillsOnly, {{true, false, kRed, 5}, {true, true, 0xFF000000, 2}, {false, false, kRed, 5}}},
      {LinesAndFills,
       {{false, true, 0xFF000000, 2}, {true, false, kRed, 5}, {true, true, 0xFF000000, 2}, {false, false, kRed, 5}}},
      {7, {{false, true, kRed, 5}, {true, false, kRed, 5}, {true, true, kRed, 5}, {false, false, kRed, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Must stay alive for the whole loop body, because the collected paths point into it.
    const std::unique_ptr<CNode> filtered = MakeFilteredRootNode(*drawing, c.type);
    const auto paths = Paths(*filtered);
    ASSERT_EQ(paths.size(), c.kept.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
      const auto [filled, visible, colour, width] = c.kept[i];
      EXPECT_EQ(paths[i]->GetFill().m_type != FillNone, filled) << i;
      EXPECT_EQ(paths[i]->GetLine().m_visible, visible) << i;
      EXPECT_EQ(paths[i]->GetLine().m_colour, colour) << i;
      EXPECT_EQ(paths[i]->GetLine().m_width, width) << i;
    }
    // The group stays, also when emptied; the drawing itself is untouched.
    EXPECT_EQ(filtered->GetKids().back()->GetTypeName(), "Group");
  }
  // Filtering restyles a copy: the source still has its red, 5 wide lines after four runs.
  EXPECT_EQ(Paths(*drawing)[0]->GetLine().m_colour, kRed);
  EXPECT_EQ(Paths(*drawing)[2]->GetLine().m_width, 5);
  // The fill colour of a blackened path stays its own.
  EXPECT_EQ(Paths(*MakeFilteredRootNode(*drawing, LinesAndFills))[2]->GetFill().m_colour, kGreen);
}

TEST(ExportCutter, FormatAndObjectTypeDecideWhetherThereIsAFile) {
  auto cutter = Cutter(Drawing({Path({Square(0, 0, 100, 100)}, FillAndLine())}));
  cutter->SetParameter(ExportKeys::kCutterMachineIncludeHiddenLines, Bool(true));
  // Calls GetAllFileBytes directly, since FileOf takes a format and this step needs none chosen.
  // The object type is missing as well, so this also fixes that the format is checked first.
  EXPECT_FALSE(cutter->GetAllFileBytes("cut").has_value());
  EXPECT_EQ(cutter->LastFailure(), "No file format was chosen.");

  cutter->SetParameter(ExportKeys::kExportFormat, Int(kExportFormatSVGCut));
  ExportParam onlyText;
  // Only the text member is filled. An object type given as text does not count as chosen, even
  // when the text is a number.
  onlyText.stringValue = std::string("2");
  cutter->SetParameter(ExportKeys::kCutterMachineObjectType, onlyText);
  EXPECT_FALSE(cutter->GetAllFileBytes("cut").has_value());
  EXPECT_EQ(cutter->LastFailure(), "No object type was chosen for the cutting machine.");

  cutter->SetParameter(ExportKeys::kCutterMachineObjectType, Int(LinesAndFills));
  cutter->SetParameter("ExportRasterDpi", Int(3));  // another export's key: ignored
  EXPECT_FALSE(FileOf(*cutter, kExportFormatPNG).has_value());
  EXPECT_EQ(cutter->LastFailure(), "The cutting-machine export does not write PNG files; it writes SVG, DXF and FCM.");
  // A known format is refused by its name, an unknown one by its number.
  EXPECT_FALSE(FileOf(*cutter, 99).has_value());
  EXPECT_EQ(cutter->LastFailure(),
            "The cutting-machine export does not write format 99 files; it writes SVG, DXF and FCM.");

  // Runs on the cutter that has just refused four times, so a success must also clear the old
  // failure text.
  for (const std::int64_t format : {kExportFormatFCM, kExportFormatSVGCut, kExportFormatDXF}) {
    SCOPED_TRACE(format);
    const auto bytes = FileOf(*cutter, format);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_FALSE(bytes->empty());
    EXPECT_EQ(cutter->LastFailure(), "");
  }
  // The FCM file carries the base name.
  const std::string fcm = Text(*FileOf(*cutter, kExportFormatFCM, "Rosebud"));
  EXPECT_NE(fcm.find("Rosebud"), std::string::npos);
}

TEST(ExportCutter, UnitsSelectTheWriterUnits) {
  auto cutter = Cutter(Drawing({Path({Square(100, 100, 300, 200)}, FillOnly())}));
  Choose(*cutter, LinesAndFills, true);
  struct Case {
    optional<std::int64_t> units;
    // The leading digits of the width attribute: 22 mm is 22 / 25.4 = 0.86614 inches, and 0.866142
    // x 72 = 62.3622 points. Unit 7 is unknown and falls back to millimetres.
    const char* svgWidth;
    const char* dxfName;
  };
  // The SVG area is the bounds plus 1 mm on each side: 22 mm wide.
  const std::vector<Case> cases = {{{}, "width=\"22.0000", "(mm)"},
                                   {0, "width=\"22.0000", "(mm)"},
                                   {1, "width=\"0.86614", "(inches)"},
                                   {2, "width=\"62.3622", "(pt)"},
                                   {7, "width=\"22.0000", "(mm)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.svgWidth);
    // A parameter once set stays on the cutter, so the case without units must remain first in the
    // list; further down it would be tested with the units of the case before it.
    if (c.units) cutter->SetParameter(ExportKeys::kExportUnitsOfMeasurement, Int(*c.units));
    const std::string svg = Text(*FileOf(*cutter, kExportFormatSVGCut));
    EXPECT_NE(svg.find(c.svgWidth), std::string::npos) << svg;
    EXPECT_NE(Text(*FileOf(*cutter, kExportFormatDXF)).find(c.dxfName), std::string::npos);
  }
  // FCM has no units.
  cutter->SetParameter(ExportKeys::kExportUnitsOfMeasurement, Int(1));
  // Saved with inches and then with millimetres, the FCM bytes must be identical.
  const auto inches = FileOf(*cutter, kExportFormatFCM);
  cutter->SetParameter(ExportKeys::kExportUnitsOfMeasurement, Int(0));
  EXPECT_EQ(inches, FileOf(*cutter, kExportFormatFCM));
}

TEST(ExportCutter, WithHiddenLinesTheSvgShowsBlackLinesAndOwnFillsOverTheGrownBounds) {
  // The expected box follows from this square: it starts at (100 - 1 - 10) / 10 = 8.9 and is (200
  // + 2 + 20) / 10 = 22.2 wide and (100 + 2 + 20) / 10 = 12.2 high.
  auto cutter = Cutter(Drawing({Path({Square(100, 100, 300, 200)}, FillAndLine(kGreen))}));
  Choose(*cutter, LinesAndFills, true);
  const std::string svg = Text(*FileOf(*cutter, kExportFormatSVGCut));
  // The fill keeps its green while the stroke is black, and the line width of 2 units is written
  // as 0.2 mm.
  EXPECT_NE(svg.find("fill:#00FF00; fill-opacity:1.000000; stroke:#000000; stroke-opacity:1; "
                     "stroke-width:0.200000; "),
            std::string::npos)
      << svg;
  // The blackened line (2 wide) widens the bounds by 1 each side, then 10 more.
  ExpectViewBox(svg, {8.9f, 8.9f, 22.2f, 12.2f});
}

// One object saved again and again, in other formats and after another object type, gives
// every time the file a new object makes of that type and format.
TEST(ExportCutter, SavesInTurnGiveWhatAFreshObjectGives) {
  const std::unique_ptr<IDocument> document = MakeDocument();
  document->RootNode()->Get()->ChildAdd(
      Path({Square(0, 0, 100, 100), Points{{200, 0}, {300, 50}, {250, 120}}}, FillOnly()));
  document->RootNode()->Get()->ChildAdd(Path({Square(50, 50, 250, 150)}, FillAndLine(kGreen)));
  // The reference result: a new cutter on the same document that has saved nothing before.
  const auto fresh = [&](std::int64_t type, std::int64_t format) {
    const std::unique_ptr<IExport> cutter = MakeExportCutter(*document);
    Choose(*cutter, type, true);
    return *FileOf(*cutter, format);
  };
  const std::unique_ptr<IExport> cutter = MakeExportCutter(*document);
  // Neighbouring saves change the format, the type or both, and the last repeats the first. A
  // result kept for one type and wrongly reused for another would show up as differing bytes.
  const std::tuple<std::int64_t, std::int64_t> saves[] = {
      {LinesAndFills, kExportFormatSVGCut}, {LinesAndFills, kExportFormatDXF}, {LinesAndFills, kExportFormatFCM},
      {FillsOnly, kExportFormatFCM},        {FillsOnly, kExportFormatSVGCut},  {LinesOnly, kExportFormatDXF},
      {LinesAndFills, kExportFormatSVGCut}};
  for (const auto& [type, format] : saves) {
    Choose(*cutter, type, true);
    EXPECT_EQ(*FileOf(*cutter, format), fresh(type, format)) << "type " << type << ", format " << format;
  }
}

TEST(ExportCutter, FillsOnlyCutsOpenSubPathsInSvgAndDxfButNotFcm) {
  const std::unique_ptr<IDocument> document = MakeDocument();
  // One closed and one open sub-path: the fill stays (fill-path rule).
  document->RootNode()->Get()->ChildAdd(
      Path({Square(0, 0, 100, 100), Points{{200, 0}, {300, 50}, {250, 120}}}, FillOnly()));
  const std::unique_ptr<IDocument> closedOnly = MakeDocument();
  closedOnly->RootNode()->Get()->ChildAdd(Path({Square(0, 0, 100, 100)}, FillOnly()));

  // Each call makes its own cutter, so no file can depend on an earlier save.
  const auto fileOf = [](IDocument& doc, std::int64_t format) {
    const std::unique_ptr<IExport> cutter = MakeExportCutter(doc);
    Choose(*cutter, FillsOnly, true);
    return *FileOf(*cutter, format);
  };
  const std::string svg = Text(fileOf(*document, kExportFormatSVGCut));
  // The open sub-path starts at (200, 0), written as 20,0 in millimetres; its last point (250,
  // 120) becomes 25,12.
  EXPECT_NE(svg.find("M20,0 L"), std::string::npos) << svg;
  EXPECT_NE(svg.find(" 25,12 "), std::string::npos) << svg;
  // One POLYLINE for each sub-path: two with the open one, one without it.
  EXPECT_EQ(Count(Text(fileOf(*document, kExportFormatDXF)), "POLYLINE"), 2u);
  EXPECT_EQ(Count(Text(fileOf(*closedOnly, kExportFormatDXF)), "POLYLINE"), 1u);
  // The open sub-path leaves no trace in the FCM file, so both documents give the same bytes.
  EXPECT_EQ(fileOf(*document, kExportFormatFCM), fileOf(*closedOnly, kExportFormatFCM));
}

TEST(ExportCutter, FcmFailsWithAReasonWhenTheShapesMissTheMat) {
  // 4000 units are 400 mm, wider than the 296.6 mm of the cutting area. The limit belongs to FCM
  // alone.
  auto tooLarge = Cutter(Drawing({Path({Square(0, 0, 4000, 100)}, FillOnly())}));
  Choose(*tooLarge, FillsOnly, true);
  EXPECT_FALSE(FileOf(*tooLarge, kExportFormatFCM).has_value());
  EXPECT_EQ(tooLarge->LastFailure(), "The shapes do not fit the cutting area of 296.6 x 298.8 mm.");
  // The same drawing still makes SVG and DXF files.
  EXPECT_TRUE(FileOf(*tooLarge, kExportFormatDXF).has_value());
  EXPECT_EQ(tooLarge->LastFailure(), "");

  // LinesOnly takes the fill-only path away: no point to cut.
  auto nothing = Cutter(Drawing({Path({Square(0, 0, 100, 100)}, FillOnly())}));
  Choose(*nothing, LinesOnly, true);
  EXPECT_FALSE(FileOf(*nothing, kExportFormatFCM).has_value());
  EXPECT_EQ(nothing->LastFailure(), "There is nothing to cut: the shapes hold no point.");
}

TEST(ExportCutter, WithoutHiddenLinesShapesAreComputedOnceAndTheSvgCoversThem) {
  Watched watched;
  // Much smaller than the 300 x 300 drawing, so the box shows which of the two the SVG covers.
  // From (10, 20) to (110, 70) it starts at 1, 2 and measures 10 x 5 mm, without the margin used
  // when hidden lines are included.
  watched.traced = {TracedLine({{10, 20}, {110, 70}})};
  ExportCutter cutter(Drawing({Path({Square(0, 0, 300, 300)}, LineOnly())}), WatchedEngines(watched));
  Choose(cutter, LinesOnly, false);
  const std::string svg = Text(*FileOf(cutter, kExportFormatSVGCut));
  // No area: exactly the traced outline's bounds.
  ExpectViewBox(svg, {1, 2, 10, 5});
  // A shape without its own style takes the default black cut line.
  EXPECT_NE(svg.find("fill:none; stroke:#000000; stroke-opacity:1; stroke-width:0.200000; "), std::string::npos);
  EXPECT_TRUE(FileOf(cutter, kExportFormatDXF).has_value());
  // The SVG and the DXF share one trace.
  EXPECT_EQ(watched.traces, 1);

  // The hidden-lines choice never given counts as false.
  Watched unset;
  ExportCutter noChoice(Drawing({Path({Square(0, 0, 300, 300)}, LineOnly())}), WatchedEngines(unset));
  // Process refuses a cutter without this choice, but saving a file does not.
  Choose(noChoice, LinesOnly, {});
  EXPECT_TRUE(FileOf(noChoice, kExportFormatSVGCut).has_value());
  EXPECT_EQ(unset.traces, 1);
}

// Whether every traced point is finite decides every save, found once whichever asks
// first, the preview (beside its bands on four cores, after it on one) or a save: shapes
// all finite, a point at infinity in an outline, a NaN in the curve data only, no shape.
TEST(ExportCutter, WithoutHiddenLinesEverySaveRefusesShapesBeyondTheFloatsWhateverAsksFirst) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  VectorShape curved = TracedLine({{5, 5}, {50, 60}, {70, 10}});
  // The outline of this shape is finite and the NaN sits only in its curve data, so a check of the
  // outlines alone would let it through.
  curved.curveData = std::vector<VectorShape::CurveEntry>{{{{5, 5}, {nan, 60}, {70, 10}}, {1, 0, 1}}};
  struct Case {
    const char* name;
    std::vector<VectorShape> traced;
    bool finite;
  };
  const Case cases[] = {
      {"finite", {TracedLine({{10, 20}, {110, 70}}), TracedLine({{5, 5}, {50, 60}, {70, 10}})}, true},
      // A picture of rows enough for bands on four cores.
      {"finite over a large picture", {TracedLine({{0, 0}, {5000, 4000}}), TracedLine({{5, 5}, {50, 60}})}, true},
      {"NaN beside a large picture", {TracedLine({{0, 0}, {5000, 4000}}), curved}, false},
      {"infinite outline", {TracedLine({{10, 20}, {110, 70}}), TracedLine({{5, 5}, {inf, 60}})}, false},
      {"NaN in the curve data", {TracedLine({{10, 20}, {110, 70}}), curved}, false},
      {"no shape", {}, true},
  };
  // Six cases, two thread counts and two orders make 24 runs, each with a new cutter, so the
  // verdict is worked out afresh every time.
  for (const Case& c : cases)
    for (const unsigned threads : {1u, 4u})
      for (const bool previewFirst : {false, true}) {
        SCOPED_TRACE(testing::Message() << c.name << ", " << threads << " threads, preview first " << previewFirst);
        // Declared before the cutter, so the chosen thread count holds until the cutter is gone.
        const SharedThreadsScope pool(threads);
        Watched watched;
        watched.traced = c.traced;
        ExportCutter cutter(Drawing({Path({Square(0, 0, 300, 300)}, LineOnly())}), WatchedEngines(watched));
        Choose(cutter, LinesOnly, false);
        if (previewFirst) {
          // The preview must exist even for shapes with infinite or NaN points; only the files are
          // refused.
          ASSERT_TRUE(cutter.GetPreviewImage(false).has_value());
        }
        // SVG comes first and again last, so the verdict must stay the same after the other
        // formats were asked.
        for (const std::int64_t format : {kExportFormatSVGCut, kExportFormatDXF, kExportFormatFCM, kExportFormatSVGCut}) {
          const auto file = FileOf(cutter, format);
          if (!c.finite) {
            EXPECT_FALSE(file.has_value()) << format;
            EXPECT_EQ(cutter.LastFailure(),
                      "The drawing cannot be written: a path reaches beyond the largest coordinates a file can hold.");
          } else if (format != kExportFormatFCM) {
            // FCM is left out for finite shapes because it can fail for other reasons: the large
            // picture measures 500 x 400 mm and misses the mat, and the case without shapes has no
            // point to cut.
            EXPECT_TRUE(file.has_value()) << format << ": " << cutter.LastFailure();
          }
        }
        if (!c.traced.empty()) {
          // One trace serves the preview and all four saves. The case without shapes is not
          // counted, because an empty result is traced again at each request.
          EXPECT_EQ(watched.traces, 1);
        }
      }
}

TEST(ExportCutter, WithoutHiddenLinesNothingTracedIsTriedAgain) {
  Watched watched;
  ExportCutter cutter(Drawing({Path({Square(0, 0, 300, 300)}, LineOnly())}), WatchedEngines(watched));
  Choose(cutter, LinesOnly, false);
  // SVG and DXF of no shape are still files; FCM has no point.
  EXPECT_TRUE(FileOf(cutter, kExportFormatSVGCut).has_value());
  EXPECT_FALSE(FileOf(cutter, kExportFormatFCM).has_value());
  // One trace for each of the two saves: an empty result is not kept, unlike a filled one.
  EXPECT_EQ(watched.traces, 2);
}

TEST(ExportCutter, PathWithoutFillOrLineIsCutByEveryObjectType) {
  for (const std::int64_t type : {LinesOnly, FillsOnly, LinesAndFills}) {
    SCOPED_TRACE(type);
    // With neither fill nor line the object type has nothing to select by, so the filter keeps the
    // path and it is cut once.
    auto cutter = Cutter(Drawing({Path({Square(0, 0, 100, 100)}, PathStyle{false, kGreen, false, kRed, 5})}));
    Choose(*cutter, type, true);
    EXPECT_EQ(Count(Text(*FileOf(*cutter, kExportFormatDXF)), "POLYLINE"), 1u);
  }
}

TEST(ExportCutter, AnEngineThatThrowsStaysInsideTheObject) {
  int traces = 0;
  ExportCutterEngines engines = DefaultExportCutterEngines();
  // The count goes up before the throw, so failed attempts are counted too.
  engines.traceLines = [&traces](const Graphics::CColourMap32bit&, optional<CMatrix3x3>) -> std::vector<VectorShape> {
    ++traces;
    throw std::runtime_error("trace broke");
  };
  engines.expressEmbroidery = [](const CNode&, const ExpressEmbroideryParams&) -> ExpressEmbroideryResult {
    throw std::out_of_range("no such thread");
  };

  ExportCutter lines(Drawing({Path({Square(0, 0, 300, 300)}, LineOnly())}), engines);
  Choose(lines, LinesOnly, false);
  // Process succeeds because it looks at the drawing and the parameters and does not run the
  // trace; the counts below leave no room for a call from here.
  EXPECT_TRUE(lines.Process());
  EXPECT_FALSE(FileOf(lines, kExportFormatSVGCut).has_value());
  // The text of the exception is added to a fixed opening, so the cause reaches the user.
  EXPECT_EQ(lines.LastFailure(), "The cutting-machine file could not be made: trace broke");
  // The preview falls back to the placeholder and keeps it; the files try again.
  for (const bool swapped : {false, true}) {
    const auto preview = lines.GetPreviewImage(swapped);
    ASSERT_TRUE(preview.has_value());
    EXPECT_EQ(preview->image->GetSize(), (CommonTypes::SizeI{1, 1}));
    EXPECT_EQ(preview->documentRect, (CommonTypes::RectF{-1, -1, 2, 2}));
  }
  // One trace for the failed SVG and one for the first preview. The second preview reuses the
  // placeholder, while the DXF below traces again and makes it three.
  EXPECT_EQ(traces, 2);
  EXPECT_FALSE(FileOf(lines, kExportFormatDXF).has_value());
  EXPECT_EQ(traces, 3);

  ExportCutter fills(Drawing({Path({Square(0, 0, 300, 300)}, FillOnly())}), engines);
  // FillsOnly without hidden lines goes to the embroidery engine instead of the trace, as the
  // different exception text shows.
  Choose(fills, FillsOnly, false);
  EXPECT_FALSE(FileOf(fills, kExportFormatFCM).has_value());
  EXPECT_EQ(fills.LastFailure(), "The cutting-machine file could not be made: no such thread");
  EXPECT_TRUE(fills.GetPreviewImage(false).has_value());
}

TEST(ExportCutter, MakerCutsACopyWithTheFillPathRule) {
  // A filled path without a closed sub-path: the rule takes its fill and shows its line.
  const std::unique_ptr<IDocument> document = MakeDocument();
  const auto open = Path({Points{{0, 0}, {200, 0}, {200, 100}}}, FillOnly());
  document->RootNode()->Get()->ChildAdd(open);
  const std::unique_ptr<IExport> cutter = MakeExportCutter(*document);
  Choose(*cutter, LinesOnly, true);
  // LinesOnly needs a visible line and the path has only a fill, so this succeeds only because the
  // maker applied the rule to its copy.
  EXPECT_TRUE(cutter->Process()) << cutter->LastFailure();
  EXPECT_EQ(Count(Text(*FileOf(*cutter, kExportFormatDXF)), "POLYLINE"), 1u);
  // The document keeps its own settings.
  EXPECT_EQ(open->GetFill().m_type, FillSolid);
  EXPECT_FALSE(open->GetLine().m_visible);

  // A cutter built directly from the same path does not apply the rule: the line stays hidden and
  // there is nothing for LinesOnly to cut. The rule belongs to MakeExportCutter, not to the class.
  ExportCutter unruled(Drawing({Path({Points{{0, 0}, {200, 0}, {200, 100}}}, FillOnly())}));
  Choose(unruled, LinesOnly, true);
  EXPECT_FALSE(unruled.Process());
}

}  // namespace export_cutter_test
