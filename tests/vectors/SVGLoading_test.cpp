// SVG files into drawing nodes: the group store, the element reading and the loader, on
// small files in the forms drawing programs and graphics libraries write.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "document/IDocument.h"
#include "document/SVGImportHook.h"
#include "draw/Group.h"
#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"
#include "draw/NodeAlgorithms.h"
#include "draw/Root.h"
#include "export/ExportAnswers.h"
#include "export/ExportTestDrawings.h"
#include "export/run/ExportRun.h"
#include "export/vectorwriting/SVGGraphicsSaving.h"
#include "fundamentals/TextEncoding.h"
#include "vectors/SVGGraphics.h"
#include "vectors/SVGGroupStore.h"
#include "vectors/SVGTestDocuments.h"

namespace svg_loading_test {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::Utf8ToUtf16;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::RectF;

namespace {

constexpr float kPx = 254.0f / 96.0f;  // drawing units per user unit

// Gives each test a scratch folder for the files it loads. Svg wraps a body in a root element and
// passes it to Write, Write returns the path, and Load turns that path into a result code and a
// node. Tests that only read documents in memory through ReadSvg take the fixture too, but leave
// the folder empty.
class SVGFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's files.
    // Tests within one process run one after another and get the same folder name, so each has to
    // leave it removed for the next.
    m_folder = std::filesystem::temp_directory_path() / ("fyx-svg-" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_folder);
  }
  // Runs also after an ASSERT has ended the test body early, since that only returns from the
  // body. It takes along what the tests wrote themselves, such as saved drawings and embroidery
  // files.
  void TearDown() override { std::filesystem::remove_all(m_folder); }

  // The stream is a temporary, so it is flushed and closed at the end of its statement and the
  // file is complete before the path is handed out. Writing a name again replaces the file, which
  // the loops over cases rely on when they reuse one name.
  std::wstring Write(const std::string& name, const std::string& body) {
    const std::filesystem::path path = m_folder / name;
    std::ofstream(path) << body;
    return Utf8ToUtf16(path.string());
  }
  // An svg element around the body, user units as pixels.
  std::wstring Svg(const std::string& name, const std::string& body, const std::string& attributes = "") {
    // The XML declaration has to be the very first thing in the file. The xlink prefix is declared
    // here because bodies use xlink:href, and a prefix without a declaration is an error in XML
    // with namespaces. The attributes go into the root's start tag as they are, so they bring
    // their own quotes.
    return Write(name, "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                       "xmlns:xlink=\"http://www.w3.org/1999/xlink\" " +
                           attributes + ">" + body + "</svg>");
  }
  // Wraps the overload that returns a code and fills a node passed in. The other overload, which
  // returns an SVGLoadResult, is called directly where a test looks at its fields. Many tests
  // reuse one node for several loads, so check the code before reading the node.
  std::int32_t Load(const std::wstring& path, std::unique_ptr<CNode>& node, CurveType type = CurveType_Bezier) {
    return LoadSVGGraphics(path.c_str(), node, type, true);
  }

  std::filesystem::path m_folder;
};

// The box is in drawing units and covers the outline without the width of its line: the layer test
// expects exactly 300 by 150 for a path whose line is 5 wide.
RectF Box(const CNode& node) { return GetBBoxRecurse(node, false, CMatrix3x3()); }

// The tolerance is absolute and in drawing units, so the default of 0.05 is 0.005 mm whatever the
// size of the box. EXPECT instead of ASSERT lets a failure show all four values, but it is
// reported at these lines, not at the caller's.
void ExpectBox(const RectF& box, const RectF& expected, float tolerance = 0.05f) {
  EXPECT_NEAR(box.x, expected.x, tolerance);
  EXPECT_NEAR(box.y, expected.y, tolerance);
  EXPECT_NEAR(box.width, expected.width, tolerance);
  EXPECT_NEAR(box.height, expected.height, tolerance);
}

// Steps through the kids with an iterator and returns the node's own shared pointer by reference,
// so the result lives no longer than the node. The index must be below the number of kids:
// EXPECT_LT records a failure but does not stop the walk, so assert the count first.
const std::shared_ptr<CNode>& Kid(const CNode& node, std::size_t i) {
  EXPECT_LT(i, node.GetKids().size());
  return *std::next(node.GetKids().begin(), static_cast<std::ptrdiff_t>(i));
}

// The cast to a reference throws std::bad_cast when the kid is a group or another node, so a wrong
// structure fails the test instead of being read as a path.
const CPathBase& PathAt(const CNode& node, std::size_t i) { return dynamic_cast<const CPathBase&>(*Kid(node, i)); }

}  // namespace

// Checks three ways into the loader against each other: the code returned by Load, the result of
// SVGReader's ProcessSVG, and the result struct of LoadSVGGraphics.
TEST_F(SVGFiles, ResultCodesAndTheNodeNamedAfterTheFile) {
  std::unique_ptr<CNode> node;
  // The root carries an id of its own, so the name check below shows that the file's name without
  // its extension is what names the node, not the id.
  EXPECT_EQ(Load(Svg("drawing.svg", "<rect width=\"10\" height=\"10\"/>", "id=\"inner\""), node), kSVGLoaded);
  ASSERT_NE(node, nullptr);
  EXPECT_NE(dynamic_cast<CGroup*>(node.get()), nullptr);
  EXPECT_EQ(node->GetName(), L"drawing");
  ASSERT_EQ(node->GetKids().size(), 1u);
  EXPECT_NE(dynamic_cast<CKyvBezierPath*>(Kid(*node, 0).get()), nullptr);

  // "failed" is true for a file with nothing to import as well as for one that cannot be read;
  // nothingToImport tells the two apart, being 1 only for a file that was read and gave no shape.
  // A drawing that merely holds something unsupported beside its shapes has not failed.
  const struct {
    std::string body;
    std::int32_t code;
    bool failed;
    std::int32_t nothing;
  } cases[] = {
      {"<text>hi</text>", kSVGNothingToImportWithUnsupported, true, 1},
      {"<rect width=\"1\" height=\"1\"/><text>hi</text>", kSVGLoadedWithUnsupported, false, 0},
      {"<image href=\"x.png\"/>", kSVGNothingToImportWithUnsupported, true, 1},
      {"<g/>", kSVGNothingToImport, true, 1},
      {"<rect width=\"1\" height=\"1\" style/>", kSVGLoadFailed, true, 0},  // not well-formed
      // A transform that does not read is none: the rect comes in, and what was passed over is told.
      {"<rect width=\"1\" height=\"1\" transform=\"scale(\"/>", kSVGLoadedWithUnsupported, false, 0},
  };
  // Every body goes through both entry points, which must agree on failure and on whether there is
  // a node. The node is declared inside the loop so that one left from the case before cannot
  // satisfy the check.
  for (const auto& c : cases) {
    const std::wstring path = Svg("case.svg", c.body);
    std::unique_ptr<CNode> loaded;
    EXPECT_EQ(Load(path, loaded), c.code) << c.body;
    EXPECT_EQ(loaded != nullptr, !c.failed) << c.body;
    const SVGLoadResult result = SVGReader().ProcessSVG(path, CurveType_Bezier);
    EXPECT_EQ(result.failed, c.failed) << c.body;
    EXPECT_EQ(result.nothingToImport, c.nothing) << c.body;
    EXPECT_EQ(result.node != nullptr, !c.failed) << c.body;
  }
  // A file that is not there is a failed load like a malformed one, with nothingToImport at 0, so
  // a caller does not take it for an empty drawing.
  std::unique_ptr<CNode> missing;
  EXPECT_EQ(Load((m_folder / "missing.svg").wstring(), missing), kSVGLoadFailed);
  const SVGLoadResult none = LoadSVGGraphics((m_folder / "missing.svg").wstring().c_str(), CurveType_Bezier);
  EXPECT_TRUE(none.failed);
  EXPECT_EQ(none.nothingToImport, 0);
  // A root that is no "svg" and holds none: nothing to import.
  EXPECT_EQ(Load(Write("other.svg", "<html><rect width=\"1\" height=\"1\"/></html>"), missing), kSVGNothingToImport);
}

TEST_F(SVGFiles, AFailedLoadSaysWhyWhereTheReaderKnows) {
  // Wraps one rect in depth elements of the given name, inside the root that Svg writes. A depth
  // of 255 thus makes 1 + 255 + 1 = 257 elements, one more than the reader takes.
  const auto nested = [](const std::string& element, int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<" + element + ">";
    text += "<rect width=\"3\" height=\"3\"/>";
    for (int i = 0; i < depth; ++i) text += "</" + element + ">";
    return text;
  };
  // Failure texts are compared whole, so a change of wording in the reader, or of the limit it
  // names, has to be made here too.
  const std::string tooDeep = "The file's elements are nested more than 256 deep, deeper than an import reads.";
  // The nested "svg" case shows that the limit counts inner svg elements as it counts groups. The
  // transform case fails although its XML is well-formed: 3 times 1e30 is a finite float but far
  // outside what a drawing can hold.
  const struct {
    std::string body;
    std::int32_t code;
    std::string failure;
  } cases[] = {
      // The root, 254 more and the rect are 256 elements deep, as deep as the reader goes.
      {nested("g", 254), kSVGLoaded, ""},
      {nested("g", 255), kSVGLoadFailed, tooDeep},
      {nested("svg", 255), kSVGLoadFailed, tooDeep},
      {"<g transform=\"scale(1e30)\"><rect width=\"3\" height=\"3\"/></g>", kSVGLoadFailed,
       "A point lies beyond the drawing's range after its transforms."},
      // Not well-formed: no words beyond the failure.
      {"<rect width=\"1\" height=\"1\" style/>", kSVGLoadFailed, ""},
  };
  for (const auto& c : cases) {
    const std::wstring path = Svg("case.svg", c.body);
    std::unique_ptr<CNode> loaded;
    std::string failure;
    // The text comes back through an optional last argument. The messages print only the first 40
    // characters of the body, as the nested ones run to thousands.
    EXPECT_EQ(LoadSVGGraphics(path.c_str(), loaded, CurveType_Bezier, true, &failure), c.code) << c.body.substr(0, 40);
    EXPECT_EQ(failure, c.failure) << c.body.substr(0, 40);
    const SVGLoadResult result = LoadSVGGraphics(path.c_str(), CurveType_Bezier);
    EXPECT_EQ(result.failed, c.code == kSVGLoadFailed);
    EXPECT_EQ(result.failure, c.failure) << c.body.substr(0, 40);
  }
  // A missing file fails without words, so a caller that shows the text needs one of its own for
  // that case.
  const SVGLoadResult missing = LoadSVGGraphics((m_folder / "missing.svg").wstring().c_str(), CurveType_Bezier);
  EXPECT_TRUE(missing.failed);
  EXPECT_EQ(missing.failure, "");
}

TEST_F(SVGFiles, GroupsBecomeChildren) {
  std::unique_ptr<CNode> node;
  ASSERT_EQ(Load(Svg("groups.svg", "<rect width=\"1\" height=\"1\"/><rect x=\"5\" width=\"1\" height=\"1\"/>"
                                   "<g><circle r=\"3\"/><circle cx=\"9\" r=\"3\"/></g>"),
                 node),
            kSVGLoaded);
  // Shapes outside any group stand directly under the document's node: two rects and one group
  // make three kids.
  ASSERT_EQ(node->GetKids().size(), 3u);
  EXPECT_EQ(Kid(*node, 2)->GetKids().size(), 2u);

  ASSERT_EQ(Load(Svg("leaf.svg", "<g id=\"leaf\"><path d=\"M 0 0 L 10 0 L 10 10 Z\"/></g><g/>"), node), kSVGLoaded);
  // The empty group after the path leaves no node behind, and the one kid there is carries the id
  // of the group it came from.
  ASSERT_EQ(node->GetKids().size(), 1u);
  EXPECT_EQ(Kid(*node, 0)->GetName(), L"leaf");

  // The outer group's later shapes join the inner group, the last one started.
  ASSERT_EQ(Load(Svg("nested.svg", "<g><g><rect width=\"1\" height=\"1\"/></g><rect width=\"2\" height=\"2\"/></g>"), node),
            kSVGLoaded);
  // The outer group gets no node of its own here: the one kid holds both the rect of the inner
  // group and the one written after it.
  ASSERT_EQ(node->GetKids().size(), 1u);
  EXPECT_EQ(Kid(*node, 0)->GetKids().size(), 2u);

  CSVGReader reader;
  std::unique_ptr<KyvSoftware::Xml::IXmlReader> xml;
  // The root has no namespace and is still read. Three text elements and one font must give two
  // entries below, as a type is listed once, in the order of first appearance.
  const std::string text = "<svg><text>a</text><text>b</text><font/><text>c</text></svg>";
  ASSERT_EQ(KyvSoftware::Xml::CreateXmlReaderOnBytes(xml, text.data(), text.size()), KyvSoftware::Xml::kXmlOk);
  reader.ReadDocument(*xml, CurveType_Bezier, true);
  EXPECT_EQ(reader.unsupportedTypes, (std::vector<std::string>{"text", "font"}));
}

TEST_F(SVGFiles, ViewBoxesPlaceTheUserSpace) {
  std::unique_ptr<CNode> node;
  // 200 units of the view box span 100 mm, so a unit is half a millimetre and the line of 200
  // units is 100 mm or 1000 drawing units long. Being level, its box has no height.
  ASSERT_EQ(Load(Svg("mm.svg", "<line x1=\"0\" y1=\"0\" x2=\"200\" y2=\"0\"/>",
                     "width=\"100mm\" height=\"50mm\" viewBox=\"0 0 200 100\""),
                 node),
            kSVGLoaded);
  ExpectBox(Box(*node), {0, 0, 1000, 0}, 0.05f);

  // The size equals the view box, so the scale is 1 and a valid box only shifts: the rect at 20
  // lands at 20 - 10 = 10 user units. Spaces and commas separate alike. A box with too few numbers
  // or a negative width is ignored, leaving the rect at 20, and the code tells of it.
  const struct {
    std::string viewBox;
    float shift;
    std::int32_t code;
  } cases[] = {
      {"viewBox=\"10 10 100 100\"", -10 * kPx, kSVGLoaded},
      {"viewBox=\"10,10,100,100\"", -10 * kPx, kSVGLoaded},
      {"viewBox=\"10 10 100\"", 0, kSVGLoadedWithUnsupported},  // three numbers: no view scale, and told
      {"viewBox=\"10 10 -100 100\"", 0, kSVGLoadedWithUnsupported},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Load(Svg("box.svg", "<rect x=\"20\" y=\"20\" width=\"10\" height=\"10\"/>",
                       "width=\"100\" height=\"100\" " + c.viewBox),
                   node),
              c.code)
        << c.viewBox;
    ExpectBox(Box(*node), {20 * kPx + c.shift, 20 * kPx + c.shift, 10 * kPx, 10 * kPx});
  }
  // An empty view box shows nothing.
  EXPECT_EQ(Load(Svg("empty.svg", "<rect width=\"10\" height=\"10\"/>", "viewBox=\"0 0 0 100\""), node),
            kSVGNothingToImport);
}

TEST_F(SVGFiles, WhatSVGDoesNotDrawIsNotImported) {
  std::unique_ptr<CNode> node;
  // Glyph outlines inside text are passed over, a rect there is not.
  ASSERT_EQ(Load(Svg("text.svg", "<text><path d=\"M 0 0 L 5 5 L 0 5 Z\"/><rect width=\"3\" height=\"3\"/></text>"), node),
            kSVGLoadedWithUnsupported);
  // The rect inside the text is the one shape left. Had the glyph outline come in, there would be
  // two kids and a box 5 units wide instead of 3.
  ASSERT_EQ(node->GetKids().size(), 1u);
  ExpectBox(Box(*node), {0, 0, 3 * kPx, 3 * kPx});

  // A clip path in the definitions is no shape; a definition used is drawn where used.
  ASSERT_EQ(Load(Svg("defs.svg",
                     "<defs><clipPath id=\"clip\"><rect width=\"500\" height=\"500\"/></clipPath>"
                     "<g id=\"a\"><rect width=\"4\" height=\"4\"/></g></defs>"
                     "<g clip-path=\"url(#clip)\"><rect x=\"50\" width=\"2\" height=\"2\"/></g>"
                     "<use xlink:href=\"#a\" x=\"10\"/>"),
                 node),
            kSVGLoadedWithUnsupported);  // the clip path dropped is told
  // One kid is the rect of the clipped group, the other the copy that the use makes. The rect of
  // 500 in the clip path and the group in the definitions give no kid themselves.
  ASSERT_EQ(node->GetKids().size(), 2u);
  ExpectBox(Box(*Kid(*node, 0)), {50 * kPx, 0, 2 * kPx, 2 * kPx});
  ExpectBox(Box(*Kid(*node, 1)), {10 * kPx, 0, 4 * kPx, 4 * kPx});

  // A "use" of a drawn group copies it, moved; of no such group, nothing.
  ASSERT_EQ(Load(Svg("use.svg", "<g id=\"a\"><rect width=\"4\" height=\"4\"/></g><use xlink:href=\"#a\" x=\"10\"/>"
                                "<use xlink:href=\"#none\"/>"),
                 node, CurveType_CornerCurve),
            kSVGLoadedWithUnsupported);  // the use of no element is told
  ASSERT_EQ(node->GetKids().size(), 2u);
  ExpectBox(Box(*Kid(*node, 1)), {10 * kPx, 0, 4 * kPx, 4 * kPx});
  // The curve type asked for reaches copies too. The cast also shows that the copy of a group with
  // a single shape comes in as that shape, not as a group around it.
  EXPECT_NE(dynamic_cast<CKyvCurvePath*>(Kid(*node, 1).get()), nullptr);

  // A path without sub-paths is skipped, not a failed file.
  ASSERT_EQ(Load(Svg("emptyd.svg", "<path d=\"\"/><rect width=\"1\" height=\"1\"/>"), node), kSVGLoaded);
  // The code above is the plain kSVGLoaded, so an empty path is not even counted among the things
  // passed over.
  EXPECT_EQ(node->GetKids().size(), 1u);

  // A shape beyond the drawing's range after its transforms fails the file.
  EXPECT_EQ(Load(Svg("huge.svg", "<rect width=\"1e30\" height=\"1\" transform=\"scale(1e30)\"/>"), node),
            kSVGLoadFailed);
  // So does one beyond +-2^24 tenths of a millimetre, which a drawing file could not hold.
  EXPECT_EQ(Load(Svg("far.svg", "<rect x=\"1e7\" width=\"10\" height=\"1\"/>"), node), kSVGLoadFailed);
  // At about 2.6458 drawing units a user unit, 1e5 becomes some 265 thousand, well within 2^24 =
  // 16,777,216, while the 1e7 of the case before becomes some 26.5 million.
  EXPECT_EQ(Load(Svg("near.svg", "<rect x=\"1e5\" width=\"10\" height=\"1\"/>"), node), kSVGLoaded);
}

TEST_F(SVGFiles, StylesFromGroupsRulesAndAttributes) {
  std::unique_ptr<CNode> node;
  ASSERT_EQ(Load(Svg("styles.svg",
                     "<defs><style>rect{stroke:blue} .thick{stroke-width:2mm}</style></defs>"
                     "<g style=\"fill:red\"><rect width=\"10\" height=\"10\"/></g>"
                     "<rect class=\"thick\" fill=\"rgb(0%, 50%, 100%)\" width=\"10\" height=\"10\"/>"
                     "<circle r=\"5\" style=\"fill:none;stroke:#00ff00;stroke-width:1pt\"/>"),
                 node),
            kSVGLoaded);
  ASSERT_EQ(node->GetKids().size(), 3u);
  const CPathBase& grouped = PathAt(*node, 0);
  EXPECT_EQ(grouped.GetFill().m_colour, 0xFFFF0000u);  // the group's fill and the rule's stroke, both
  EXPECT_EQ(grouped.GetLine().m_colour, 0xFF0000FFu);
  const CPathBase& classed = PathAt(*node, 1);
  // Half of 255 is 127.5, and a colour percentage is cut down to 127 = 0x7F. Alpha from an opacity
  // of 0.5 is rounded up to 0x80 instead, as the tests of opacity expect, so the two conversions
  // cannot share one expected value.
  EXPECT_EQ(classed.GetFill().m_colour, 0xFF007FFFu);
  // Widths with a unit of their own skip the user unit: 2 mm are 20 drawing units, and the 1 pt of
  // the circle is a 72nd of an inch, 254 / 72 = 3.53.
  EXPECT_FLOAT_EQ(classed.GetLine().m_width, 20);
  const CPathBase& circle = PathAt(*node, 2);
  EXPECT_EQ(circle.GetFill().m_type, FillNone);
  EXPECT_EQ(circle.GetLine().m_colour, 0xFF00FF00u);
  EXPECT_NEAR(circle.GetLine().m_width, 254.0f / 72.0f, 1e-3);
}

TEST_F(SVGFiles, ALayerWithATransformInAMillimetreViewBox) {
  std::unique_ptr<CNode> node;
  ASSERT_EQ(Load(Svg("layer.svg",
                     "<g id=\"layer1\" transform=\"translate(10,20)\">"
                     "<path style=\"fill:none;stroke:#000000;stroke-width:0.5\" d=\"m 0,0 h 30 v 15\"/>"
                     "</g>",
                     "width=\"210mm\" height=\"297mm\" viewBox=\"0 0 210 297\""),
                 node),
            kSVGLoaded);
  // A group with one path comes in as that path, which takes the group's id as its name: the same
  // kid answers to "layer1" here and is cast to a path below.
  ASSERT_EQ(node->GetKids().size(), 1u);
  EXPECT_EQ(Kid(*node, 0)->GetName(), L"layer1");
  // One user unit is a millimetre: the path runs from (10, 20) mm to (40, 35) mm.
  ExpectBox(Box(*node), {100, 200, 300, 150}, 0.1f);
  EXPECT_NEAR(PathAt(*node, 0).GetLine().m_width, 5, 1e-3);
}

TEST_F(SVGFiles, SavedDrawingsLoadBackAndInsertIntoDocuments) {
  CRoot root;
  auto square = MakeKyvBezierPath();
  // Points come in triples of handle, corner, handle. Five triples describe four corners because
  // the first is repeated to close the outline, and handles that lie on their corner make the
  // sides straight.
  const PointF points[15] = {{0, 0},   {0, 0},   {0, 0},   {100, 0}, {100, 0}, {100, 0}, {100, 100}, {100, 100},
                             {100, 100}, {0, 100}, {0, 100}, {0, 100}, {0, 0},   {0, 0},   {0, 0}};
  StatesBezierPoint states[15];
  // The middle of each triple is the corner: indices 1, 4, 7, 10 and 13. The states have to follow
  // the same pattern as the points.
  for (int i = 0; i < 15; ++i) states[i] = i % 3 == 1 ? StatesBezierPoint::Corner : StatesBezierPoint::Handle;
  square->AddCurveWithPointTriples(points, states, 15);
  square->GetLine().m_width = 8;
  // The root takes over the path, and square is empty after the move, so the width of its line has
  // to be set before this.
  root.ChildAdd(std::shared_ptr<CNode>(std::move(square)));
  const std::wstring path = (m_folder / "saved.svg").wstring();
  ASSERT_EQ(SaveSVGGraphics(path.c_str(), &root), 0);
  // The folder "no" does not exist, so the file cannot be opened. Here 1 means failure and 0
  // success; the codes of loading are a separate set.
  EXPECT_EQ(SaveSVGGraphics((m_folder / "no" / "such.svg").wstring().c_str(), &root), 1);

  const SVGLoadResult loaded = LoadSVGGraphics(path.c_str(), CurveType_Bezier);
  ASSERT_FALSE(loaded.failed);
  const RectF box = Box(*loaded.node);
  EXPECT_NEAR(box.width, 100, 0.5);
  EXPECT_NEAR(box.height, 100, 0.5);
  EXPECT_NEAR(box.x, 10, 0.5);  // the writer's margin
  EXPECT_NEAR(box.y, 10, 0.5);
  EXPECT_NEAR(PathAt(*loaded.node, 0).GetLine().m_width, 8, 0.5);

  // Inserted through the document with the loader installed.
  g_loadSVGGraphics = [](const wchar_t* p, CurveType type) { return LoadSVGGraphics(p, type); };
  auto document = MakeDocument();
  // InsertFromVectorFiles returns a stage that does its work only when called, hence the second
  // pair of parentheses. The loader's hook has to be set by the time it runs.
  const InsertFromVectorFilesStageResult step = document->RootNode()->InsertFromVectorFiles({path}, {})();
  // The hook is a global shared by all tests of the process, so it goes back to null as soon as
  // the insertion is done, before anything is checked.
  g_loadSVGGraphics = nullptr;
  EXPECT_FALSE(step.error.has_value());
  CNode* documentRoot = document->RootNode()->GetAsNode();
  // The inserted drawing is appended, so it is the last kid of the document's root, and it is
  // named after the file like a drawing loaded directly.
  ASSERT_FALSE(documentRoot->GetKids().empty());
  EXPECT_EQ(documentRoot->GetKids().back()->GetName(), L"saved");
}

// Bands 0.5 mm wide in colours of their own, inserted as the application inserts a file
// and exported as filled embroidery: past 254 colours the export used to find nothing to
// stitch.
TEST_F(SVGFiles, InsertedBandsOfManyColoursAreStitchedAndTheSaveSaysHowManyThreads) {
  g_loadSVGGraphics = [](const wchar_t* p, CurveType type) { return LoadSVGGraphics(p, type); };
  // The first two cases stand on both sides of the limit: 254 colours pass without a word, 255
  // bring the warning. The thread counts 146 and 198 hold for the colours DistinctColour gives for
  // these indices, so another sequence of colours would need other numbers here.
  const struct {
    int bands;
    const char* warning;
  } cases[] = {{254, ""},
               {255, "The drawing has 255 fill colours; the embroidery sews them in 146."},
               {600, "The drawing has 600 fill colours; the embroidery sews them in 198."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bands);
    std::string body;
    for (int i = 0; i < c.bands; ++i) {
      // Eight characters hold "#", six hex digits and the closing zero. The mask below drops the
      // alpha, without which the number could take eight digits and be cut short.
      char fill[8];
      std::snprintf(fill, sizeof fill, "#%06x", ExportTesting::DistinctColour(i) & 0xFFFFFFu);
      body += "<rect x=\"" + std::to_string(i * 0.5) + "\" y=\"0\" width=\"0.5\" height=\"20\" fill=\"" + fill + "\"/>";
    }
    // The same number is the width in millimetres and the width of the view box, which makes a
    // user unit one millimetre. For 600 bands that is a drawing 300 mm wide.
    const std::string width = std::to_string(c.bands * 0.5);
    const std::wstring path = Svg("bands.svg", body,
                                  "width=\"" + width + "mm\" height=\"20mm\" viewBox=\"0 0 " + width + " 20\"");
    auto document = MakeDocument();
    ASSERT_FALSE(document->RootNode()->InsertFromVectorFiles({path}, {true, true})().error.has_value());

    ExportRun run;
    const EExportMode mode = EExportMode::EmbroideryFilled;
    // Start prepares the run from the document for one mode and Save then writes the file from it,
    // so the order is fixed. A new run for each case keeps warnings from carrying over.
    const ExportRunResult started = run.Start(mode, *document, "", ExportTesting::TabModeKeys(mode));
    ASSERT_TRUE(started.Succeeded()) << started.message;
    ExportSaveValues values;
    values.format = kExportFormatDST;
    const ExportRunResult saved = run.Save(m_folder / "bands.dst", values, {});
    ASSERT_TRUE(saved.Succeeded()) << saved.message;
    // The whole list is compared, so a second warning fails the case as much as a missing or
    // reworded one.
    EXPECT_EQ(saved.warnings, *c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{});
  }
  g_loadSVGGraphics = nullptr;
}

TEST_F(SVGFiles, ColoursInCSSSyntax) {
  std::unique_ptr<CNode> node;
  ASSERT_EQ(Load(Svg("colours.svg", "<rect fill=\"Green\" width=\"1\" height=\"1\"/>"
                                    "<rect fill=\" green \" width=\"1\" height=\"1\"/>"
                                    "<rect fill=\"#008000\" width=\"1\" height=\"1\"/>"
                                    "<rect fill=\"rgba(0,128,0,0.5)\" width=\"1\" height=\"1\"/>"
                                    "<rect fill=\"transparent\" stroke=\"HSL(120, 100%, 25%)\" width=\"1\" height=\"1\"/>"),
                 node),
            kSVGLoaded);
  ASSERT_EQ(node->GetKids().size(), 5u);
  // Keywords are read without regard to case or to spaces around them, and CSS "green" is #008000,
  // not full green. All three spellings must come out alike.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(PathAt(*node, i).GetFill().m_type, FillSolid) << i;
    EXPECT_EQ(PathAt(*node, i).GetFill().m_colour, 0xFF008000u) << i;
  }
  // An alpha of 0.5 is 127.5 of 255 and rounds to 128 = 0x80.
  EXPECT_EQ(PathAt(*node, 3).GetFill().m_colour, 0x80008000u);
  // "transparent" becomes no fill at all, not a solid fill with an alpha of zero, so nothing
  // downstream has to look for invisible fills.
  EXPECT_EQ(PathAt(*node, 4).GetFill().m_type, FillNone);
  // Full saturation at 25% lightness puts the strongest channel at twice that, 0.5, which rounds
  // to 0x80: the same green as the fills above.
  EXPECT_EQ(PathAt(*node, 4).GetLine().m_colour, 0xFF008000u);
  EXPECT_TRUE(PathAt(*node, 4).GetLine().m_visible);
}

TEST_F(SVGFiles, OpacitiesBecomeAlpha) {
  std::unique_ptr<CNode> node;
  ASSERT_EQ(Load(Svg("opacity.svg", "<rect fill=\"#008000\" fill-opacity=\"0.5\" width=\"1\" height=\"1\"/>"
                                    "<rect fill=\"#008000\" opacity=\"0.5\" stroke=\"red\" stroke-opacity=\"50%\" "
                                    "width=\"1\" height=\"1\"/>"
                                    "<path style=\"fill:#008000;fill-opacity:0.5;opacity:0.5\" d=\"M0 0h1v1z\"/>"),
                 node),
            kSVGLoaded);
  ASSERT_EQ(node->GetKids().size(), 3u);
  EXPECT_EQ(PathAt(*node, 0).GetFill().m_colour, 0x80008000u);
  EXPECT_EQ(PathAt(*node, 1).GetFill().m_colour, 0x80008000u);
  // The element's opacity and the stroke's own multiply: 0.5 times 0.5 is 0.25, or 63.75 of 255,
  // which rounds to 64 = 0x40. The fill has only the element's opacity and stays at 0x80.
  EXPECT_EQ(PathAt(*node, 1).GetLine().m_colour, 0x40FF0000u);
  EXPECT_EQ(PathAt(*node, 2).GetFill().m_colour, 0x40008000u);
}

namespace {

// A document read in memory, with what the reader passed over.
using svg_test_documents::ReadSvg;

// Counts the paths at every depth, where GetKids().size() counts only the children right below the
// node and takes a group for one.
std::size_t Paths(const CNode& node) {
  std::size_t paths = 0;
  for (const CNode& n : NodeRangeC(node)) paths += n.IsPathNode() ? 1 : 0;
  return paths;
}

}  // namespace

TEST_F(SVGFiles, NearlyClosedPathsKeepTheirFill) {
  std::unique_ptr<CNode> node;
  // The four steps lead back to the start only on paper. Neither 10.1 nor 70.7 has an exact binary
  // value, so the sums can end a rounding error away from it, and there is no "z" to close the
  // path.
  ASSERT_EQ(Load(Svg("square.svg", "<path d=\"M10.1 10.1h70.7v70.7h-70.7v-70.7\"/>"), node), kSVGLoaded);
  ASSERT_EQ(node->GetKids().size(), 1u);
  const CPathBase& square = PathAt(*node, 0);
  EXPECT_EQ(square.GetCurveCount(), 1u);
  EXPECT_EQ(square.GetFill().m_type, FillSolid);
  EXPECT_EQ(square.GetFill().m_colour, 0xFF000000u);
  ExpectBox(Box(*node), {10.1f * kPx, 10.1f * kPx, 70.7f * kPx, 70.7f * kPx}, 0.01f);
  // 70.7 times 254 / 96 is 187.06. A gap treated as a further side, or a corner moved to close it,
  // must not change the size.
  EXPECT_NEAR(Box(*node).width, 187.06, 0.01);
}

TEST_F(SVGFiles, CompactArcFlagsAndTinyArcs) {
  const auto separated = ReadSvg("<path fill=\"none\" stroke=\"black\" d=\"M10 30 a20 20 0 10 40 0\"/>");
  // Arc flags are single digits that need no separator: "1040 0" reads as the flags 1 and 0, then
  // x = 40 and y = 0. Reading 1040 as one number would leave the arc short of values.
  const auto compact = ReadSvg("<path fill=\"none\" stroke=\"black\" d=\"M10 30 a20 20 0 1040 0\"/>");
  ASSERT_TRUE(separated->node && compact->node);
  ASSERT_EQ(separated->node->GetKids().size(), 1u);
  ASSERT_EQ(compact->node->GetKids().size(), 1u);
  // Compares the points exactly, without a tolerance, since both spellings should go through the
  // same arithmetic from the same numbers.
  const auto points = [](const CNode& node) { return dynamic_cast<const CKyvBezierPath&>(node).BreakupCurveAtIndex(0); };
  EXPECT_EQ(points(*Kid(*separated->node, 0)), points(*Kid(*compact->node, 0)));
  // Half a circle on the chord, turning below it.
  ExpectBox(Box(*compact->node), {10 * kPx, 30 * kPx, 40 * kPx, 20 * kPx}, 0.1f);
  // Here a minus sign also ends a number: after the flags 1 and 0 the end point is (-20, 20).
  const auto optimised = ReadSvg("<path d=\"M30 10a20 20 0 10-20 20\"/>");
  ASSERT_TRUE(optimised->node);
  EXPECT_EQ(optimised->node->GetKids().size(), 1u);
  EXPECT_TRUE(optimised->reader.skippedValues.empty());
  // An arc under a degree is a sliver, not a circle.
  const auto tiny = ReadSvg("<path fill=\"none\" stroke=\"black\" d=\"M12 2 a10 10 0 0 0 -.05 0\"/>");
  ASSERT_TRUE(tiny->node);
  // The chord is 0.05 user units, about 0.13 drawing units. Had the small angle been taken for a
  // full turn, the box would be the whole circle, 20 user units or 53 drawing units across.
  EXPECT_LT(Box(*tiny->node).height, 0.05f);
  EXPECT_LT(Box(*tiny->node).width, 0.3f);
}

TEST_F(SVGFiles, UseOfAnyElement) {
  // A rect in the definitions, used once: one rect, moved by the use.
  const auto rect = ReadSvg("<defs><rect id=\"r\" width=\"10\" height=\"5\"/></defs><use href=\"#r\" x=\"20\"/>");
  ASSERT_TRUE(rect->node);
  // One kid, not two: the rect in the definitions is no shape of its own and appears only where it
  // is used.
  ASSERT_EQ(rect->node->GetKids().size(), 1u);
  ExpectBox(Box(*rect->node), {20 * kPx, 0, 10 * kPx, 5 * kPx});

  // A symbol comes in through its uses only, each fitted into the use's size.
  const std::string symbol = "<symbol id=\"s\" viewBox=\"0 0 10 10\"><circle cx=\"5\" cy=\"5\" r=\"5\"/></symbol>";
  const auto unused = ReadSvg(symbol);
  ASSERT_TRUE(unused->node);
  EXPECT_EQ(unused->node->GetKids().size(), 0u);
  const auto twice = ReadSvg(symbol + "<use xlink:href=\"#s\" width=\"20\" height=\"20\"/>"
                                      "<use xlink:href=\"#s\" x=\"100\" width=\"40\" height=\"20\"/>");
  ASSERT_TRUE(twice->node);
  ASSERT_EQ(twice->node->GetKids().size(), 2u);
  ExpectBox(Box(*Kid(*twice->node, 0)), {0, 0, 20 * kPx, 20 * kPx});
  // The symbol's box of 10 by 10 goes into 40 by 20 at the smaller scale, 2, making a circle 20
  // wide. The 20 units left over are split in two, so it starts at 100 + 10 = 110.
  ExpectBox(Box(*Kid(*twice->node, 1)), {110 * kPx, 0, 20 * kPx, 20 * kPx});  // meet, centred

  // A path, a use of a use, and an element that comes after its use, each with the use's
  // transform; a use in a scaled group is scaled with it.
  const auto chain = ReadSvg(
      "<use href=\"#u\" transform=\"translate(100 0)\"/>"
      "<path id=\"p\" d=\"M0 0h10v10h-10z\"/><use id=\"u\" href=\"#p\" y=\"50\"/>"
      "<g transform=\"scale(2)\"><use href=\"#p\" x=\"10\"/></g>");
  ASSERT_TRUE(chain->node);
  ASSERT_EQ(chain->node->GetKids().size(), 4u);
  // The first use refers to a use further down, and its copy still takes the first place among the
  // kids. The offsets add up along the chain: 100 across from this use, 50 down from the one it
  // refers to.
  ExpectBox(Box(*Kid(*chain->node, 0)), {100 * kPx, 50 * kPx, 10 * kPx, 10 * kPx});
  ExpectBox(Box(*Kid(*chain->node, 1)), {0, 0, 10 * kPx, 10 * kPx});
  ExpectBox(Box(*Kid(*chain->node, 2)), {0, 50 * kPx, 10 * kPx, 10 * kPx});
  // The group's scale applies to the use's offset as well as to the path: x = 10 becomes 20 and
  // the side of 10 becomes 20.
  ExpectBox(Box(*Kid(*chain->node, 3)), {20 * kPx, 0, 20 * kPx, 20 * kPx});

  // A compound path stays one when copied; a use that holds itself adds nothing, once told.
  const auto donut = ReadSvg("<defs><path id=\"d\" fill-rule=\"evenodd\" d=\"M0 0h10v10h-10z M2 2h6v6h-6z\"/></defs>"
                             "<use href=\"#d\"/><g id=\"loop\"><use href=\"#loop\"/></g>");
  ASSERT_TRUE(donut->node);
  // The group that uses itself holds nothing else, so it leaves no kid, and the donut is the only
  // one.
  ASSERT_EQ(donut->node->GetKids().size(), 1u);
  EXPECT_EQ(PathAt(*donut->node, 0).GetCurveCount(), 2u);
  EXPECT_EQ(donut->reader.skippedValues, (std::vector<std::string>{"use of #loop: it holds itself"}));
  // Within a group, what follows a copy is drawn over it.
  const auto order = ReadSvg("<rect id=\"r\" width=\"1\" height=\"1\"/>"
                             "<g><rect x=\"5\" width=\"1\" height=\"1\"/><use href=\"#r\" x=\"10\"/>"
                             "<rect x=\"20\" width=\"1\" height=\"1\"/></g>");
  ASSERT_TRUE(order->node);
  // Four kids under the root: the first rect, then the group's rect, the copy and the group's last
  // rect. The group's content is not gathered in one node here, so the order of these kids is what
  // keeps the later rect above the copy.
  ASSERT_EQ(order->node->GetKids().size(), 4u);
  EXPECT_NEAR(Box(*Kid(*order->node, 2)).x, 10 * kPx, 0.01);
  EXPECT_NEAR(Box(*Kid(*order->node, 3)).x, 20 * kPx, 0.01);
  // Nothing outside the file is read.
  const auto outside = ReadSvg("<use href=\"other.svg#r\"/><rect width=\"1\" height=\"1\"/>");
  ASSERT_TRUE(outside->node);
  EXPECT_EQ(outside->node->GetKids().size(), 1u);
  // A reference with a file name before the "#" is refused even though nothing here has the id
  // "r". It is told as a skipped value, and the rest of the drawing still loads.
  EXPECT_EQ(outside->reader.skippedValues, (std::vector<std::string>{"use href: other.svg#r (not in this file)"}));
}

TEST_F(SVGFiles, StyleRulesWhereverTheyStand) {
  // The rules apply to the whole document, also to what stands before them.
  const auto read = ReadSvg(
      "<rect class=\"a\" width=\"1\" height=\"1\"/>"
      "<g id=\"layer\"><rect width=\"1\" height=\"1\"/><circle r=\"1\" data-kind=\"dot\"/></g>"
      "<rect class=\"b a\" style=\"fill:#0000ff\" width=\"1\" height=\"1\"/>"
      "<path d=\"M0 0h1v1z\"/>"
      "<style>.a{fill:#ff0000} #layer rect{fill:#00ff00} [data-kind=dot]{fill:#ffff00} *{stroke:#000000}"
      " g > circle{stroke-width:2mm} @import url(x.css); @media print{rect{fill:#ffffff}}</style>");
  ASSERT_TRUE(read->node);
  ASSERT_EQ(Paths(*read->node), 5u);
  // NodeRangeC gives the paths in document order, so the indices follow the markup: the rect of
  // class a, the layer's rect, its circle, the rect of both classes, and the plain path that only
  // the universal rule reaches.
  std::vector<const CPathBase*> paths;
  for (const CNode& n : NodeRangeC(*read->node))
    if (n.IsPathNode()) paths.push_back(&dynamic_cast<const CPathBase&>(n));
  EXPECT_EQ(paths[0]->GetFill().m_colour, 0xFFFF0000u);  // class
  EXPECT_EQ(paths[1]->GetFill().m_colour, 0xFF00FF00u);  // id and type, descendant
  EXPECT_EQ(paths[2]->GetFill().m_colour, 0xFFFFFF00u);  // attribute
  EXPECT_FLOAT_EQ(paths[2]->GetLine().m_width, 20);     // child
  EXPECT_EQ(paths[3]->GetFill().m_colour, 0xFF0000FFu);  // the style attribute wins
  for (const CPathBase* path : paths) {
    EXPECT_TRUE(path->GetLine().m_visible);  // universal
    EXPECT_EQ(path->GetLine().m_colour, 0xFF000000u);
  }
  // The import rule and the print block are passed over without an entry, and the rules before
  // them still count.
  EXPECT_TRUE(read->reader.skippedValues.empty());
}

TEST_F(SVGFiles, WhatDoesNotDisplayIsLeftOut) {
  const auto read = ReadSvg(
      "<rect display=\"none\" width=\"1\" height=\"1\"/>"
      "<rect style=\"visibility:hidden\" width=\"1\" height=\"1\"/>"
      "<g style=\"display:none\"><rect width=\"1\" height=\"1\"/><rect visibility=\"visible\" width=\"1\" height=\"1\"/></g>"
      "<g visibility=\"hidden\"><rect width=\"2\" height=\"2\"/><rect x=\"5\" visibility=\"visible\" width=\"3\" height=\"3\"/></g>"
      "<rect class=\"off\" width=\"1\" height=\"1\"/><style>.off{display:none}</style>"
      "<rect x=\"10\" width=\"1\" height=\"1\"/>"
      "<defs><rect id=\"hidden\" display=\"none\" width=\"9\" height=\"9\"/></defs><use href=\"#hidden\"/>");
  ASSERT_TRUE(read->node);
  // The two are the visible rect in the hidden group and the plain one at x = 10, which together
  // span 5 to 11. A child can undo an inherited visibility, but not a display of none on a group
  // around it, so the "visible" rect in the other group stays out.
  ASSERT_EQ(Paths(*read->node), 2u);
  ExpectBox(Box(*read->node), {5 * kPx, 0, 6 * kPx, 3 * kPx});
  // A copy leaves out what is hidden inside the element, and shows what only its place hides.
  const auto copies = ReadSvg(
      "<g id=\"a\"><rect width=\"1\" height=\"1\"/><rect display=\"none\" width=\"9\" height=\"9\"/>"
      "<rect visibility=\"hidden\" width=\"9\" height=\"9\"/></g>"
      "<g display=\"none\"><rect id=\"b\" x=\"3\" width=\"1\" height=\"1\"/></g>"
      "<use href=\"#a\" x=\"10\"/><use href=\"#b\" x=\"10\"/><use href=\"#a\" visibility=\"hidden\"/>");
  ASSERT_TRUE(copies->node);
  // The rect of group a, its copy at x = 10, and the copy of b at 3 + 10 = 13, which makes a span
  // of 0 to 14. The last use is hidden itself, so its copy inherits that and is left out.
  ASSERT_EQ(Paths(*copies->node), 3u);
  ExpectBox(Box(*copies->node), {0, 0, 14 * kPx, 1 * kPx});
}

TEST_F(SVGFiles, TheViewBoxKeepsItsProportions) {
  const std::string circle = "<circle cx=\"50\" cy=\"50\" r=\"40\"/>";
  // A box of 100 by 100 goes into 200 by 100, and the circle's own box starts at 10 and is 80
  // wide. Meet scales by 1 and leaves 100 units across to share out: 10, 60 or 110. Slice scales
  // by 2 and is 100 too tall, so centring gives 20 - 50 = -30. None scales by 2 across and 1 down.
  const struct {
    std::string aspect;
    RectF box;  // in user units
  } cases[] = {
      {"", {60, 10, 80, 80}},  // meet, centred horizontally
      {"preserveAspectRatio=\"xMidYMid meet\"", {60, 10, 80, 80}},
      {"preserveAspectRatio=\"xMinYMax\"", {10, 10, 80, 80}},
      {"preserveAspectRatio=\"xMaxYMin meet\"", {110, 10, 80, 80}},
      {"preserveAspectRatio=\"none\"", {20, 10, 160, 80}},
      {"preserveAspectRatio=\"xMidYMid slice\"", {20, -30, 160, 160}},
      {"preserveAspectRatio=\"defer xMinYMin slice\"", {20, 20, 160, 160}},
  };
  for (const auto& c : cases) {
    const auto read = ReadSvg(circle, "width=\"200\" height=\"100\" viewBox=\"0 0 100 100\" " + c.aspect);
    ASSERT_TRUE(read->node) << c.aspect;
    ExpectBox(Box(*read->node), {c.box.x * kPx, c.box.y * kPx, c.box.width * kPx, c.box.height * kPx}, 0.05f);
    EXPECT_TRUE(read->reader.skippedValues.empty()) << c.aspect;
  }
  // A size of one axis only keeps the box's proportions; a percentage takes the box's size.
  const auto wide = ReadSvg(circle, "width=\"200\" viewBox=\"0 0 100 100\"");
  // With a width of 200 alone the height becomes 200 as well, so the scale is 2 and the circle's
  // box of 10 and 80 becomes 20 and 160.
  ExpectBox(Box(*wide->node), {20 * kPx, 20 * kPx, 160 * kPx, 160 * kPx}, 0.05f);
  const auto percent = ReadSvg(circle, "width=\"100%\" height=\"100%\" viewBox=\"0 0 100 100\"");
  ExpectBox(Box(*percent->node), {10 * kPx, 10 * kPx, 80 * kPx, 80 * kPx}, 0.05f);
  const auto bad = ReadSvg(circle, "width=\"200\" height=\"100\" viewBox=\"0 0 100 100\" preserveAspectRatio=\"xMed\"");
  // An alignment that does not read falls back to the default, meet and centred, and is told
  // below. It does not spoil the view box itself.
  ExpectBox(Box(*bad->node), {60 * kPx, 10 * kPx, 80 * kPx, 80 * kPx}, 0.05f);
  EXPECT_EQ(bad->reader.skippedValues, (std::vector<std::string>{"svg preserveAspectRatio: xMed"}));
}

TEST_F(SVGFiles, GroupOpacityFadesWhatTheGroupHolds) {
  const auto read = ReadSvg("<g opacity=\"0.5\"><rect fill=\"#008000\" width=\"1\" height=\"1\"/>"
                            "<g style=\"opacity:50%\"><rect fill=\"#008000\" width=\"1\" height=\"1\"/></g></g>");
  ASSERT_TRUE(read->node);
  std::vector<Color> fills;
  for (const CNode& n : NodeRangeC(*read->node))
    if (n.IsPathNode()) fills.push_back(dynamic_cast<const CPathBase&>(n).GetFill().m_colour);
  // Group opacities multiply on the way down to each shape: 0.5 gives 0x80, and 0.5 times 50%
  // gives 63.75, rounded to 0x40. The fade ends up in the colours of the paths.
  EXPECT_EQ(fills, (std::vector<Color>{0x80008000u, 0x40008000u}));
}

TEST_F(SVGFiles, OneBadValueSpoilsOnlyItself) {
  const auto read = ReadSvg(
      "<path d=\"M0 0h10v10h-10z M20 0 L 30 x 40\"/>"
      "<rect x=\"inherit\" y=\"2\" width=\"5\" height=\"5\"/>"
      "<rect width=\"5\" height=\"5\" transform=\"translate(100,\r\n0)\"/>"
      "<g transform=\"rotate(\"><rect fill=\"blurple\" width=\"1\" height=\"1\"/></g>");
  ASSERT_TRUE(read->node);
  ASSERT_EQ(read->node->GetKids().size(), 4u);
  // The path up to its error: the square, and the move to (20, 0) draws nothing.
  ExpectBox(Box(*Kid(*read->node, 0)), {0, 0, 10 * kPx, 10 * kPx});
  // An x that does not read counts as 0, while the y beside it still applies.
  ExpectBox(Box(*Kid(*read->node, 1)), {0, 2 * kPx, 5 * kPx, 5 * kPx});
  // A line break between the numbers of a transform is mere white space, and the translation works
  // in full.
  ExpectBox(Box(*Kid(*read->node, 2)), {100 * kPx, 0, 5 * kPx, 5 * kPx});
  // An unknown colour leaves the fill at its initial black, and the group's unreadable transform
  // does not take its rect out of the drawing.
  EXPECT_EQ(PathAt(*read->node, 3).GetFill().m_colour, 0xFF000000u);
  // One entry for each value passed over, in document order, with the element, the attribute and
  // the text. For path data it is the rest from the point where reading stopped.
  EXPECT_EQ(read->reader.skippedValues,
            (std::vector<std::string>{"path d: from \"x 40\"", "rect x: inherit", "g transform: rotate(",
                                      "rect fill: blurple"}));
  // The file loads, and tells that something was passed over.
  std::unique_ptr<CNode> node;
  EXPECT_EQ(Load(Svg("bad.svg", "<rect x=\"inherit\" width=\"1\" height=\"1\"/>"), node), kSVGLoadedWithUnsupported);
  EXPECT_NE(node, nullptr);
}

TEST_F(SVGFiles, ElementsWithANamespacePrefix) {
  std::unique_ptr<CNode> node;
  // Uses Write instead of Svg because the root element itself has to carry the prefix here.
  ASSERT_EQ(Load(Write("prefixed.svg",
                       "<svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\" xmlns:x=\"urn:other\">"
                       "<svg:g><svg:path d=\"M0 0h10v10h-10z\"/></svg:g><x:rect width=\"50\" height=\"50\"/>"
                       "<svg:style>.a{fill:#ff0000}</svg:style><svg:rect class=\"a\" x=\"20\" width=\"1\" height=\"1\"/>"
                       "</svg:svg>"),
                 node),
            kSVGLoaded);
  // The rect of 50 belongs to the other namespace and gives no kid. The code is the plain
  // kSVGLoaded, so foreign elements are not counted as unsupported either.
  ASSERT_EQ(node->GetKids().size(), 2u);
  ExpectBox(Box(*Kid(*node, 0)), {0, 0, 10 * kPx, 10 * kPx});
  EXPECT_EQ(PathAt(*node, 1).GetFill().m_colour, 0xFFFF0000u);
  // An element of another vocabulary named like SVG's is none of SVG's, and SVG draws
  // nothing inside it.
  ASSERT_EQ(Load(Write("foreign.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:x=\"urn:other\">"
                                      "<x:svg><rect width=\"1\" height=\"1\"/></x:svg><rect x=\"5\" width=\"1\" height=\"1\"/>"
                                      "</svg>"),
                 node),
            kSVGLoaded);
  ASSERT_EQ(node->GetKids().size(), 1u);
  ExpectBox(Box(*node), {5 * kPx, 0, kPx, kPx});
}

namespace {

// Collects the paths at every depth in document order. The pointers go into the node's tree, so
// the document read has to outlive the list.
std::vector<const CPathBase*> PathsOf(const CNode& node) {
  std::vector<const CPathBase*> paths;
  for (const CNode& n : NodeRangeC(node))
    if (n.IsPathNode()) paths.push_back(&dynamic_cast<const CPathBase&>(n));
  return paths;
}

}  // namespace

TEST_F(SVGFiles, AnIconStyledOnItsRoot) {
  const auto icon = ReadSvg("<path d=\"M4 4h16v16H4z\"/><circle cx=\"12\" cy=\"12\" r=\"3\" stroke-width=\"1\"/>",
                            "width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" fill=\"none\" stroke=\"currentColor\" "
                            "stroke-width=\"2\" color=\"#0a0\"");
  ASSERT_TRUE(icon->node);
  const std::vector<const CPathBase*> paths = PathsOf(*icon->node);
  ASSERT_EQ(paths.size(), 2u);
  // Both shapes get their paint from the root alone, which takes part in inheritance like a group.
  // currentColor resolves to the root's color, where the short form #0a0 stands for #00aa00.
  for (const CPathBase* path : paths) {
    EXPECT_EQ(path->GetFill().m_type, FillNone);
    EXPECT_TRUE(path->GetLine().m_visible);
    EXPECT_EQ(path->GetLine().m_colour, 0xFF00AA00u);
  }
  EXPECT_FLOAT_EQ(paths[0]->GetLine().m_width, 2 * kPx);
  EXPECT_FLOAT_EQ(paths[1]->GetLine().m_width, kPx);  // its own
  EXPECT_TRUE(icon->reader.skippedValues.empty());
}

TEST_F(SVGFiles, WhatAnElementSetsWinsOverWhatItInherits) {
  const auto read = ReadSvg(
      "<g fill=\"#ff0000\" stroke=\"#0000ff\" fill-opacity=\"0.5\">"
      "<rect fill=\"#008000\" width=\"1\" height=\"1\"/><rect width=\"1\" height=\"1\"/>"
      "<g color=\"#ff00ff\"><rect fill=\"currentColor\" width=\"1\" height=\"1\"/>"
      "<rect fill=\"currentColor\" color=\"#00ffff\" stroke=\"inherit\" width=\"1\" height=\"1\"/></g>"
      "<svg><rect x=\"5\" width=\"1\" height=\"1\"/></svg></g>"
      "<rect fill=\"currentColor\" width=\"1\" height=\"1\"/>");
  ASSERT_TRUE(read->node);
  const std::vector<const CPathBase*> paths = PathsOf(*read->node);
  ASSERT_EQ(paths.size(), 6u);
  // In document order. The group's fill-opacity of 0.5 reaches the first five, also where a shape
  // sets its own fill and inside the nested svg. currentColor takes the inner group's color for
  // the third and the rect's own for the fourth. The last rect stands outside, with no color set,
  // and is opaque black.
  const Color fills[] = {0x80008000u, 0x80FF0000u, 0x80FF00FFu, 0x8000FFFFu, 0x80FF0000u, 0xFF000000u};
  for (std::size_t i = 0; i < paths.size(); ++i) {
    EXPECT_EQ(paths[i]->GetFill().m_colour, fills[i]) << i;
    EXPECT_EQ(paths[i]->GetLine().m_visible, i < 5) << i;  // the last rect has the initial stroke, none
    if (i < 5) {
      EXPECT_EQ(paths[i]->GetLine().m_colour, 0xFF0000FFu) << i;
    }
  }
}

TEST_F(SVGFiles, GroupStylesNestWithTheirContent) {
  const auto read = ReadSvg(
      "<style>.thin{stroke-width:1}</style>"
      "<g style=\"fill:#ff0000;stroke:#0000ff;stroke-width:3\">"
      "<rect style=\"stroke:#00ff00\" width=\"1\" height=\"1\"/>"
      "<g class=\"thin\" style=\"fill:#ffff00\"><rect width=\"1\" height=\"1\"/></g>"
      "<rect width=\"1\" height=\"1\"/></g>");
  ASSERT_TRUE(read->node);
  const std::vector<const CPathBase*> paths = PathsOf(*read->node);
  ASSERT_EQ(paths.size(), 3u);
  // The first rect overrides only the stroke. The second takes fill and width from the inner group
  // and its stroke from the outer. The third follows the inner group, so it shows that the outer
  // group's values are back once that group has ended.
  const struct {
    Color fill, line;
    float width;
  } expected[] = {{0xFFFF0000u, 0xFF00FF00u, 3}, {0xFFFFFF00u, 0xFF0000FFu, 1}, {0xFFFF0000u, 0xFF0000FFu, 3}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(paths[i]->GetFill().m_colour, expected[i].fill) << i;
    EXPECT_EQ(paths[i]->GetLine().m_colour, expected[i].line) << i;
    EXPECT_FLOAT_EQ(paths[i]->GetLine().m_width, expected[i].width * kPx) << i;
  }
}

TEST_F(SVGFiles, CopiesInheritFromTheirUse) {
  const auto read = ReadSvg(
      "<defs><path id=\"p\" d=\"M0 0h10v10h-10z\"/><path id=\"q\" fill=\"#0000ff\" d=\"M0 0h10v10h-10z\"/>"
      "<symbol id=\"s\" fill=\"none\" stroke=\"currentColor\"><circle cx=\"5\" cy=\"5\" r=\"5\"/></symbol></defs>"
      "<use href=\"#p\" fill=\"#ff0000\"/><use href=\"#q\" style=\"fill:#ff0000\"/>"
      "<g fill=\"#00ff00\"><use href=\"#p\" opacity=\"0.5\"/></g>"
      "<use href=\"#s\" color=\"#00aa00\" width=\"10\" height=\"10\"/>"
      // Not from where the element stands: the copy of r inherits from its own use only.
      "<g fill=\"#ffff00\" opacity=\"0.5\"><rect id=\"r\" width=\"1\" height=\"1\"/></g><use href=\"#r\"/>"
      "<g id=\"u\" fill=\"#ff00ff\"><use href=\"#p\"/></g><use href=\"#u\" fill=\"#00ffff\"/>");
  ASSERT_TRUE(read->node);
  const std::vector<const CPathBase*> paths = PathsOf(*read->node);
  // The first four are copies made by uses. Index 4 is the rect r where it stands and 5 its copy,
  // black because the yellow of the surrounding group does not reach it. Index 6 is the copy
  // inside group u and 7 the copy of that copy.
  ASSERT_EQ(paths.size(), 8u);
  EXPECT_EQ(paths[0]->GetFill().m_colour, 0xFFFF0000u);
  EXPECT_EQ(paths[1]->GetFill().m_colour, 0xFF0000FFu);  // its own fill
  EXPECT_EQ(paths[2]->GetFill().m_colour, 0x8000FF00u);
  EXPECT_EQ(paths[3]->GetFill().m_type, FillNone);
  // The symbol's currentColor is resolved where the symbol is used, from the color set on the use.
  EXPECT_EQ(paths[3]->GetLine().m_colour, 0xFF00AA00u);
  EXPECT_EQ(paths[4]->GetFill().m_colour, 0x80FFFF00u);
  EXPECT_EQ(paths[5]->GetFill().m_colour, 0xFF000000u);
  EXPECT_EQ(paths[6]->GetFill().m_colour, 0xFFFF00FFu);
  EXPECT_EQ(paths[7]->GetFill().m_colour, 0xFFFF00FFu);  // the group's own fill, over the use's
  ExpectBox(Box(*paths[3]), {0, 0, 10 * kPx, 10 * kPx});
  // Nor does the opacity of a group around the element fade its copies.
  const auto faded = ReadSvg("<g opacity=\"0.5\"><rect id=\"b\" fill=\"#0000ff\" width=\"1\" height=\"1\"/></g>"
                             "<use href=\"#b\" x=\"5\"/><use href=\"#b\" opacity=\"0.5\"/>");
  ASSERT_TRUE(faded->node);
  const std::vector<const CPathBase*> blue = PathsOf(*faded->node);
  ASSERT_EQ(blue.size(), 3u);
  EXPECT_EQ(blue[0]->GetFill().m_colour, 0x800000FFu);
  EXPECT_EQ(blue[1]->GetFill().m_colour, 0xFF0000FFu);
  EXPECT_EQ(blue[2]->GetFill().m_colour, 0x800000FFu);
  ExpectBox(Box(*blue[1]), {5 * kPx, 0, kPx, kPx});
}

TEST_F(SVGFiles, CopiesOfCopiesAreBounded) {
  // Ten uses of ten uses of ... a path of many moves and one line, each copy in another
  // colour, so made anew: far more to make than an import takes, so the reading fails,
  // and fails soon.
  std::string moves;
  for (int i = 0; i < 5000; ++i) moves += "M0 0";
  std::string body = "<path id=\"a0\" fill=\"none\" d=\"" + moves + "L1 1\"/>";
  // Each level multiplies by ten, so the sixth stands for a million copies of a path of some 5000
  // points, out of a small file.
  for (int level = 1; level <= 6; ++level) {
    body += "<g id=\"a" + std::to_string(level) + "\">";
    // Adding 10 keeps the number at two digits, so every stroke is a valid colour of six digits,
    // from #000010 to #000019.
    for (int i = 0; i < 10; ++i)
      body += "<use href=\"#a" + std::to_string(level - 1) + "\" stroke=\"#0000" + std::to_string(10 + i) + "\"/>";
    body += "</g>";
  }
  const auto read = ReadSvg(body);
  EXPECT_EQ(read->node, nullptr);
}

TEST_F(SVGFiles, CopiesAreCountedBeforeTheyAreMade) {
  const std::string tooMany = "The drawing's copies of its parts are more than an import makes.";
  // fan uses of the level below in each of levels groups in defs, over a square: fan^levels
  // squares, and the uses on the way.
  const auto levels = [](int levels, int fan) {
    std::string body = "<rect id=\"l0\" width=\"1\" height=\"1\"/><defs>";
    for (int level = 1; level <= levels; ++level) {
      body += "<g id=\"l" + std::to_string(level) + "\">";
      for (int i = 0; i < fan; ++i)
        body += "<use href=\"#l" + std::to_string(level - 1) + "\" x=\"" + std::to_string(i) + "\"/>";
      body += "</g>";
    }
    return body + "</defs><use href=\"#l" + std::to_string(levels) + "\"/>";
  };
  const auto thousand = ReadSvg(levels(3, 10));
  ASSERT_TRUE(thousand->node);
  // The square at the bottom stands outside the definitions and is drawn once itself; the three
  // levels of ten uses add 10 x 10 x 10 = 1000 copies.
  EXPECT_EQ(PathsOf(*thousand->node).size(), 1001u);
  // The offsets of the three levels add up to at most 9 + 9 + 9 = 27, and the square there is one
  // unit wide, which makes 28.
  ExpectBox(Box(*thousand->node), {0, 0, 28 * kPx, kPx});
  // A million squares; two uses a level over 31 levels; a cycle of 50 groups each using
  // the next two: refused in words, before any copy is made.
  std::string cycle;
  for (int i = 0; i < 50; ++i)
    cycle += "<g id=\"c" + std::to_string(i) + "\">" + (i == 0 ? "<rect width=\"1\" height=\"1\"/>" : "") +
             "<use href=\"#c" + std::to_string((i + 1) % 50) + "\"/><use href=\"#c" + std::to_string((i + 2) % 50) +
             "\"/></g>";
  // levels(31, 2) stands for 2^31 squares, more than a signed 32-bit integer holds, so the count
  // of copies has to cope with such numbers. In the cycle the ways from group to group multiply as
  // well, although there are only 50 groups.
  for (const std::string& body : {levels(6, 10), levels(31, 2), cycle}) {
    const auto read = ReadSvg(body);
    EXPECT_EQ(read->node, nullptr) << body.size();
    EXPECT_EQ(read->reader.failure, tooMany) << body.size();
  }
  // At the bound and one past it: uses of a group of 512 uses of an empty group, each use
  // a copied element; the square beside them is read.
  const std::size_t fan = 512, uses = kMaxSVGCopies / (fan + 1);
  std::string empty = "<rect width=\"1\" height=\"1\"/><defs><g id=\"e\"/><g id=\"f\">";
  for (std::size_t i = 0; i < fan; ++i) empty += "<use href=\"#e\"/>";
  empty += "</g><g id=\"h\">";
  // A use of f counts 513 times: itself and the 512 uses within. The integer division thus gives
  // the largest number of such uses that stays within the bound, and one more goes past it. As the
  // used group is empty, no limit on points can come first.
  for (std::size_t i = 0; i < uses; ++i) empty += "<use href=\"#f\"/>";
  const auto atTheBound = ReadSvg(empty + "</g></defs><use href=\"#h\"/>");
  ASSERT_TRUE(atTheBound->node);
  EXPECT_EQ(PathsOf(*atTheBound->node).size(), 1u);
  const auto past = ReadSvg(empty + "<use href=\"#f\"/></g></defs><use href=\"#h\"/>");
  EXPECT_EQ(past->node, nullptr);
  EXPECT_EQ(past->reader.failure, tooMany);
  // A definition reached on many ways is counted once: used by two groups, each used twice.
  const auto diamond = ReadSvg(
      "<defs><rect id=\"s\" width=\"1\" height=\"1\"/><g id=\"a\"><use href=\"#s\"/><use href=\"#s\" x=\"2\"/></g>"
      "<g id=\"b\"><use href=\"#a\"/><use href=\"#a\" y=\"2\"/></g><g id=\"c\"><use href=\"#a\" y=\"4\"/></g></defs>"
      "<use href=\"#b\"/><use href=\"#c\"/><use href=\"#b\" x=\"10\"/>");
  ASSERT_TRUE(diamond->node);
  // Group a holds 2 squares and b uses it twice, which is 4; c uses it once. Two uses of b and one
  // of c make 4 + 2 + 4 = 10. The furthest square ends at 10 + 2 + 1 = 13 across, and those of c
  // at 4 + 1 = 5 down.
  EXPECT_EQ(PathsOf(*diamond->node).size(), 10u);
  ExpectBox(Box(*diamond->node), {0, 0, 13 * kPx, 5 * kPx});
  // A small cycle is no copy where it closes, once told, as before.
  const auto loop = ReadSvg("<g id=\"p\"><rect width=\"1\" height=\"1\"/><use href=\"#q\" x=\"2\"/></g>"
                            "<g id=\"q\"><use href=\"#p\" y=\"2\"/></g>");
  ASSERT_TRUE(loop->node);
  // The rect itself, a copy at (2, 2) by way of q and back to p, and one at (0, 2) through q's own
  // use of p. Each chain stops where it would copy an element it is already inside, so there is
  // one entry for each of the two places.
  EXPECT_EQ(PathsOf(*loop->node).size(), 3u);
  ExpectBox(Box(*loop->node), {0, 0, 3 * kPx, 3 * kPx});
  EXPECT_EQ(loop->reader.skippedValues,
            (std::vector<std::string>{"use of #q: it holds itself", "use of #p: it holds itself"}));
  // Copies of more points than an import takes are refused before they are made.
  std::string steps = "M0 0";
  // Each copy has some 20,000 points, so the 300 uses below ask for about 6 million. The number of
  // copies is small; the text checked at the end shows that it is the limit on points that refuses
  // them.
  for (int i = 0; i < 20000; ++i) steps += i % 2 == 0 ? "l1 0" : "l0 1";
  std::string heavy = "<defs><path id=\"p\" fill=\"none\" stroke=\"#000000\" d=\"" + steps + "\"/></defs>";
  for (int i = 0; i < 300; ++i) heavy += "<use href=\"#p\"/>";
  const auto points = ReadSvg(heavy);
  EXPECT_EQ(points->node, nullptr);
  EXPECT_EQ(points->reader.failure, "The drawing holds more points than an import takes.");
}

TEST_F(SVGFiles, VisibilityIsInheritedThroughEveryContainer) {
  const auto read = ReadSvg(
      "<g visibility=\"hidden\"><svg><rect width=\"1\" height=\"1\"/></svg></g>"
      "<a visibility=\"hidden\"><rect width=\"1\" height=\"1\"/><rect x=\"5\" visibility=\"visible\" width=\"1\" height=\"1\"/></a>"
      "<svg visibility=\"hidden\"><rect width=\"1\" height=\"1\"/></svg>");
  ASSERT_TRUE(read->node);
  // Only the rect that sets itself visible is left. The hidden state passes through a nested svg
  // inside a group, through a link, and from an svg element's own attribute.
  ASSERT_EQ(Paths(*read->node), 1u);
  ExpectBox(Box(*read->node), {5 * kPx, 0, kPx, kPx});
}

}  // namespace svg_loading_test
