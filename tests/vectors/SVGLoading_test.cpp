// SVG files into drawing nodes: the group store, the element reading and the loader, on
// small files in the forms drawing programs and graphics libraries write.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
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
#include "fundamentals/TextEncoding.h"
#include "vectors/SVGGraphics.h"
#include "vectors/SVGGroupStore.h"

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::Utf8ToUtf16;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::RectF;

namespace {

constexpr float kPx = 254.0f / 96.0f;  // drawing units per user unit

class SVGFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = std::filesystem::temp_directory_path() / ("fyx-svg-" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_folder);
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }

  std::wstring Write(const std::string& name, const std::string& body) {
    const std::filesystem::path path = m_folder / name;
    std::ofstream(path) << body;
    return Utf8ToUtf16(path.string());
  }
  // An svg element around the body, user units as pixels.
  std::wstring Svg(const std::string& name, const std::string& body, const std::string& attributes = "") {
    return Write(name, "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                       "xmlns:xlink=\"http://www.w3.org/1999/xlink\" " +
                           attributes + ">" + body + "</svg>");
  }
  std::int32_t Load(const std::wstring& path, std::unique_ptr<CNode>& node, CurveType type = CurveType_Bezier) {
    return LoadSVGGraphics(path.c_str(), node, type, true);
  }

  std::filesystem::path m_folder;
};

RectF Box(const CNode& node) { return GetBBoxRecurse(node, false, CMatrix3x3()); }

void ExpectBox(const RectF& box, const RectF& expected, float tolerance = 0.05f) {
  EXPECT_NEAR(box.x, expected.x, tolerance);
  EXPECT_NEAR(box.y, expected.y, tolerance);
  EXPECT_NEAR(box.width, expected.width, tolerance);
  EXPECT_NEAR(box.height, expected.height, tolerance);
}

const std::shared_ptr<CNode>& Kid(const CNode& node, std::size_t i) {
  EXPECT_LT(i, node.GetKids().size());
  return *std::next(node.GetKids().begin(), static_cast<std::ptrdiff_t>(i));
}

const CPathBase& PathAt(const CNode& node, std::size_t i) { return dynamic_cast<const CPathBase&>(*Kid(node, i)); }

}  // namespace

TEST_F(SVGFiles, ResultCodesAndTheNodeNamedAfterTheFile) {
  std::unique_ptr<CNode> node;
  EXPECT_EQ(Load(Svg("drawing.svg", "<rect width=\"10\" height=\"10\"/>", "id=\"inner\""), node), kSVGLoaded);
  ASSERT_NE(node, nullptr);
  EXPECT_NE(dynamic_cast<CGroup*>(node.get()), nullptr);
  EXPECT_EQ(node->GetName(), L"drawing");
  ASSERT_EQ(node->GetKids().size(), 1u);
  EXPECT_NE(dynamic_cast<CKyvBezierPath*>(Kid(*node, 0).get()), nullptr);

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
      {"<rect width=\"1\" height=\"1\" transform=\"scale(\"/>", kSVGLoadFailed, true, 0},
  };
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
  std::unique_ptr<CNode> missing;
  EXPECT_EQ(Load((m_folder / "missing.svg").wstring(), missing), kSVGLoadFailed);
  const SVGLoadResult none = LoadSVGGraphics((m_folder / "missing.svg").wstring().c_str(), CurveType_Bezier);
  EXPECT_TRUE(none.failed);
  EXPECT_EQ(none.nothingToImport, 0);
  // A root that is no "svg" and holds none: nothing to import.
  EXPECT_EQ(Load(Write("other.svg", "<html><rect width=\"1\" height=\"1\"/></html>"), missing), kSVGNothingToImport);
}

TEST_F(SVGFiles, GroupsBecomeChildren) {
  std::unique_ptr<CNode> node;
  ASSERT_EQ(Load(Svg("groups.svg", "<rect width=\"1\" height=\"1\"/><rect x=\"5\" width=\"1\" height=\"1\"/>"
                                   "<g><circle r=\"3\"/><circle cx=\"9\" r=\"3\"/></g>"),
                 node),
            kSVGLoaded);
  ASSERT_EQ(node->GetKids().size(), 3u);
  EXPECT_EQ(Kid(*node, 2)->GetKids().size(), 2u);

  ASSERT_EQ(Load(Svg("leaf.svg", "<g id=\"leaf\"><path d=\"M 0 0 L 10 0 L 10 10 Z\"/></g><g/>"), node), kSVGLoaded);
  ASSERT_EQ(node->GetKids().size(), 1u);
  EXPECT_EQ(Kid(*node, 0)->GetName(), L"leaf");

  // The outer group's later shapes join the inner group, the last one started.
  ASSERT_EQ(Load(Svg("nested.svg", "<g><g><rect width=\"1\" height=\"1\"/></g><rect width=\"2\" height=\"2\"/></g>"), node),
            kSVGLoaded);
  ASSERT_EQ(node->GetKids().size(), 1u);
  EXPECT_EQ(Kid(*node, 0)->GetKids().size(), 2u);

  CSVGReader reader;
  std::unique_ptr<KyvSoftware::Xml::IXmlReader> xml;
  const std::string text = "<svg><text>a</text><text>b</text><font/><text>c</text></svg>";
  ASSERT_EQ(KyvSoftware::Xml::CreateXmlReaderOnBytes(xml, text.data(), text.size()), KyvSoftware::Xml::kXmlOk);
  reader.ReadDocument(*xml, CurveType_Bezier, true);
  EXPECT_EQ(reader.unsupportedTypes, (std::vector<std::string>{"text", "font"}));
}

TEST_F(SVGFiles, ViewBoxesPlaceTheUserSpace) {
  std::unique_ptr<CNode> node;
  ASSERT_EQ(Load(Svg("mm.svg", "<line x1=\"0\" y1=\"0\" x2=\"200\" y2=\"0\"/>",
                     "width=\"100mm\" height=\"50mm\" viewBox=\"0 0 200 100\""),
                 node),
            kSVGLoaded);
  ExpectBox(Box(*node), {0, 0, 1000, 0}, 0.05f);

  const struct {
    std::string viewBox;
    float shift;
  } cases[] = {
      {"viewBox=\"10 10 100 100\"", -10 * kPx},
      {"viewBox=\"10,10,100,100\"", -10 * kPx},
      {"viewBox=\"10 10 100\"", 0},  // three numbers: no view scale
      {"viewBox=\"10 10 -100 100\"", 0},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Load(Svg("box.svg", "<rect x=\"20\" y=\"20\" width=\"10\" height=\"10\"/>",
                       "width=\"100\" height=\"100\" " + c.viewBox),
                   node),
              kSVGLoaded)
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
  ASSERT_EQ(node->GetKids().size(), 1u);
  ExpectBox(Box(*node), {0, 0, 3 * kPx, 3 * kPx});

  // A clip path in the definitions is no shape; a definition used is drawn where used.
  ASSERT_EQ(Load(Svg("defs.svg",
                     "<defs><clipPath id=\"clip\"><rect width=\"500\" height=\"500\"/></clipPath>"
                     "<g id=\"a\"><rect width=\"4\" height=\"4\"/></g></defs>"
                     "<g clip-path=\"url(#clip)\"><rect x=\"50\" width=\"2\" height=\"2\"/></g>"
                     "<use xlink:href=\"#a\" x=\"10\"/>"),
                 node),
            kSVGLoaded);
  ASSERT_EQ(node->GetKids().size(), 2u);
  ExpectBox(Box(*Kid(*node, 0)), {50 * kPx, 0, 2 * kPx, 2 * kPx});
  ExpectBox(Box(*Kid(*node, 1)), {10 * kPx, 0, 4 * kPx, 4 * kPx});

  // A "use" of a drawn group copies it, moved; of no such group, nothing.
  ASSERT_EQ(Load(Svg("use.svg", "<g id=\"a\"><rect width=\"4\" height=\"4\"/></g><use xlink:href=\"#a\" x=\"10\"/>"
                                "<use xlink:href=\"#none\"/>"),
                 node, CurveType_CornerCurve),
            kSVGLoaded);
  ASSERT_EQ(node->GetKids().size(), 2u);
  ExpectBox(Box(*Kid(*node, 1)), {10 * kPx, 0, 4 * kPx, 4 * kPx});
  EXPECT_NE(dynamic_cast<CKyvCurvePath*>(Kid(*node, 1).get()), nullptr);

  // A path without sub-paths is skipped, not a failed file.
  ASSERT_EQ(Load(Svg("emptyd.svg", "<path d=\"\"/><rect width=\"1\" height=\"1\"/>"), node), kSVGLoaded);
  EXPECT_EQ(node->GetKids().size(), 1u);

  // A shape beyond the drawing's range after its transforms fails the file.
  EXPECT_EQ(Load(Svg("huge.svg", "<rect width=\"1e30\" height=\"1\" transform=\"scale(1e30)\"/>"), node),
            kSVGLoadFailed);
  // So does one beyond +-2^24 tenths of a millimetre, which a drawing file could not hold.
  EXPECT_EQ(Load(Svg("far.svg", "<rect x=\"1e7\" width=\"10\" height=\"1\"/>"), node), kSVGLoadFailed);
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
  EXPECT_EQ(classed.GetFill().m_colour, 0xFF007FFFu);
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
  ASSERT_EQ(node->GetKids().size(), 1u);
  EXPECT_EQ(Kid(*node, 0)->GetName(), L"layer1");
  // One user unit is a millimetre: the path runs from (10, 20) mm to (40, 35) mm.
  ExpectBox(Box(*node), {100, 200, 300, 150}, 0.1f);
  EXPECT_NEAR(PathAt(*node, 0).GetLine().m_width, 5, 1e-3);
}

TEST_F(SVGFiles, SavedDrawingsLoadBackAndInsertIntoDocuments) {
  CRoot root;
  auto square = MakeKyvBezierPath();
  const PointF points[15] = {{0, 0},   {0, 0},   {0, 0},   {100, 0}, {100, 0}, {100, 0}, {100, 100}, {100, 100},
                             {100, 100}, {0, 100}, {0, 100}, {0, 100}, {0, 0},   {0, 0},   {0, 0}};
  StatesBezierPoint states[15];
  for (int i = 0; i < 15; ++i) states[i] = i % 3 == 1 ? StatesBezierPoint::Corner : StatesBezierPoint::Handle;
  square->AddCurveWithPointTriples(points, states, 15);
  square->GetLine().m_width = 8;
  root.ChildAdd(std::shared_ptr<CNode>(std::move(square)));
  const std::wstring path = (m_folder / "saved.svg").wstring();
  ASSERT_EQ(SaveSVGGraphics(path.c_str(), &root), 0);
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
  const InsertFromVectorFilesStageResult step = document->RootNode()->InsertFromVectorFiles({path}, {})();
  g_loadSVGGraphics = nullptr;
  EXPECT_FALSE(step.error.has_value());
  CNode* documentRoot = document->RootNode()->GetAsNode();
  ASSERT_FALSE(documentRoot->GetKids().empty());
  EXPECT_EQ(documentRoot->GetKids().back()->GetName(), L"saved");
}
