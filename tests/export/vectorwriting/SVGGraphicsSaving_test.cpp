/*
 * Builds small node trees, saves them as SVG and compares the text with what the tree should give.
 * Most tests go through Save, which writes to a memory stream, then look for exact fragments or
 * count path elements. Coordinates are tenths of a millimetre, so 100 reads as 10 in a millimetre
 * document. One test asks for a path's render parameters directly, and the last checks that saving
 * to a file gives the same bytes as saving to memory.
 */
#include "export/vectorwriting/SVGGraphicsSaving.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

#include "WrittenText.h"
#include "draw/BezierPath.h"
#include "draw/Group.h"
#include "draw/Root.h"

namespace svg_graphics_test {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::Archivers::MemoryStreamRW;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::Graphics::ARGB;
using VectorsTest::TextOf;

namespace {

std::string Save(const CNode* root, Units units) {
  MemoryStreamRW<> stream;
  // Zero means success; a file that cannot be created gives 1, as the last test shows.
  EXPECT_EQ(SaveSVGGraphics(stream, root, units), 0);
  return TextOf(stream);
}

std::size_t PathElements(const std::string& document) {
  std::size_t n = 0;
  for (std::size_t at = document.find("<path"); at != std::string::npos; at = document.find("<path", at + 1)) ++n;
  return n;
}

// A straight cubic from (x0, y) to (x1, y) whose handles sit on their anchors.
std::unique_ptr<CKyvBezierPath> StraightBezier(float x0, float x1, float y) {
  // Two triples of handle, corner, handle. The middle point of each is the anchor, so the cubic
  // runs from the second point to the fifth.
  auto path = MakeKyvBezierPath();
  const PointF points[6] = {{x0, y}, {x0, y}, {x0, y}, {x1, y}, {x1, y}, {x1, y}};
  const StatesBezierPoint states[6] = {StatesBezierPoint::Handle, StatesBezierPoint::Corner, StatesBezierPoint::Handle,
                                       StatesBezierPoint::Handle, StatesBezierPoint::Corner, StatesBezierPoint::Handle};
  path->AddCurveWithPointTriples(points, states, 6);
  return path;
}

}  // namespace

TEST(SVGGraphicsSaving, WritesTheKindsWithCurvesInDrawingCoordinates) {
  CRoot root;
  auto group = std::make_shared<CGroup>();
  // The path lies at x 0 to 100, y 0 in its group; the translation puts it at 100 to 200, 50,
  // written as 10 to 20, 5. A millimetre of margin on each side then gives the view box 9 4 12 2.
  group->SetMatrix(CMatrix3x3::MakeTranslation(100, 50));
  std::shared_ptr<CKyvBezierPath> path = StraightBezier(0, 100, 0);
  path->GetFill().m_type = FillNone;
  group->ChildAdd(path);
  root.ChildAdd(group);
  const std::string expected =
      "<?xml version=\"1.0\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"12.000000mm\" height=\"2.000000mm\" "
      "viewBox=\"9.000000 4.000000 12.000000 2.000000\">\n"
      "<g>\n"
      "<path d=\"M10,5 C10,5 20,5 20,5 \" style=\"fill:none; stroke:#0000FF; stroke-opacity:1; "
      "stroke-width:0.500000; stroke-linejoin:round; fill-rule:evenodd; \" />\n"
      "</g>\n"
      "</svg>\n";
  EXPECT_EQ(Save(&root, Units_Millimetres), expected);
}

// The tree mixes nodes that yield a path element with nodes that do not. At first only the curve
// path inside the group counts: the empty group, the plain bezier with its curve and the cardinal
// path without curves add nothing.
TEST(SVGGraphicsSaving, OnlyChildlessPathsOfTheWrittenKinds) {
  CRoot root;
  auto group = std::make_shared<CGroup>();
  std::shared_ptr<CKyvCurvePath> curve = MakeKyvCurvePath();
  const PointF points[3] = {{0, 0}, {50, 80}, {100, 0}};
  const int kinds[3] = {1, 0, 1};
  curve->AddCurve(points, kinds, 3);
  curve->GetLine().m_width = 12.5f;
  group->ChildAdd(curve);
  group->ChildAdd(std::make_shared<CGroup>());
  root.ChildAdd(group);
  std::shared_ptr<CBezierPath> bezier = MakeBezierPath();
  bezier->AddSplitUpCurve(std::vector<PointF>{{0, 0}, {10, 10}},
                          {StatesCornerNonCorner::Corner, StatesCornerNonCorner::Corner});
  root.ChildAdd(bezier);
  root.ChildAdd(std::shared_ptr<CNode>(MakeCardinalPath()));  // no curves
  const std::string document = Save(&root, Units_Millimetres);
  EXPECT_EQ(PathElements(document), 1u);
  EXPECT_NE(document.find("stroke-width:1.300000; "), std::string::npos);  // 12.5 rounds to 13

  std::shared_ptr<CCardinalPath> cardinal = MakeCardinalPath();
  const int corners[2] = {1, 1};
  cardinal->AddCurve(points, corners, 2);
  root.ChildAdd(cardinal);
  root.ChildAdd(std::shared_ptr<CNode>(StraightBezier(0, 10, 10)));
  // The curve path is now joined by the cardinal path that has a curve and by the bezier from
  // StraightBezier, which makes three.
  EXPECT_EQ(PathElements(Save(&root, Units_Millimetres)), 3u);

  // A null root is no error: Save still expects 0, and the document is complete with an empty
  // group.
  const std::string empty = Save(nullptr, Units_Millimetres);
  EXPECT_EQ(PathElements(empty), 0u);
  EXPECT_NE(empty.find("<g>\n</g>\n</svg>\n"), std::string::npos);
}

TEST(SVGGraphicsSaving, RenderParametersOfAPath) {
  using SvgGraphicsDetail::getPathNodeVectorRenderParameters;
  std::unique_ptr<CKyvBezierPath> path = StraightBezier(0, 1, 0);
  // The top byte is the alpha, so 0x80102030 splits into 0x80, 0x10, 0x20, 0x30. All three fill
  // types below report this one colour.
  path->GetFill().m_colour = 0x80102030;
  for (const FillType type : {FillSolid, FillGradient, FillZolt}) {
    path->GetFill().m_type = type;
    const auto p = getPathNodeVectorRenderParameters(*path);
    EXPECT_TRUE(p.hasFill) << type;
    EXPECT_EQ(p.fillColour, (ARGB{0x80, 0x10, 0x20, 0x30})) << type;
  }
  path->GetFill().m_type = FillNone;
  EXPECT_FALSE(getPathNodeVectorRenderParameters(*path).hasFill);
  // The path still holds its colour, but without a fill the result keeps the default one.
  EXPECT_EQ(getPathNodeVectorRenderParameters(*path).fillColour, ARGB{});

  path->GetLine().m_colour = 0xFFA0B0C0;
  struct Case {
    float width;
    std::uint16_t written;
  };
  // The width becomes a 16-bit whole number: halves round up, negative widths and NaN give 0, and
  // 70000 stops at 65535 instead of wrapping round.
  for (const Case c : {Case{12.5f, 13}, Case{12.49f, 12}, Case{0.5f, 1}, Case{-3, 0}, Case{70000, 65535},
                       Case{std::numeric_limits<float>::quiet_NaN(), 0}}) {
    path->GetLine().m_width = c.width;
    const auto p = getPathNodeVectorRenderParameters(*path);
    EXPECT_TRUE(p.hasStroke);
    EXPECT_EQ(p.strokeColour, (ARGB{0xFF, 0xA0, 0xB0, 0xC0}));
    EXPECT_EQ(p.strokeWidth, c.written) << c.width;
  }
  // Hiding the line clears the stroke colour as well as the flag, though the path still holds
  // 0xFFA0B0C0.
  path->GetLine().m_visible = false;
  const auto hidden = getPathNodeVectorRenderParameters(*path);
  EXPECT_FALSE(hidden.hasStroke);
  EXPECT_EQ(hidden.strokeColour, ARGB{});
  EXPECT_EQ(hidden.strokeWidth, 0);
}

TEST(SVGGraphicsSaving, Units) {
  CRoot root;
  root.ChildAdd(std::shared_ptr<CNode>(StraightBezier(0, 254, 0)));
  struct Case {
    int units;
    const char* width;
  };
  // The path spans 254 tenths plus 10 of margin on each side.
  for (const Case c : {Case{Units_Inches, "width=\"1.078740in\""}, Case{Units_Millimetres, "width=\"27.400000mm\""},
                       Case{Units_Points, "width=\"77.669289pt\""}, Case{7, "width=\"77.669289pt\""}}) {
    // The 274 tenths are 274 / 254 = 1.078740 inches, 27.4 millimetres or 274 * 72 / 254 =
    // 77.669289 points. The unknown unit 7 is treated as points.
    EXPECT_NE(Save(&root, static_cast<Units>(c.units)).find(c.width), std::string::npos) << c.units;
  }
}

TEST(SVGGraphicsSaving, ToAFileByPath) {
  CRoot root;
  root.ChildAdd(std::shared_ptr<CNode>(StraightBezier(0, 100, 20)));
  // The process id in the name keeps test runs going on at the same time from writing to one file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("fyx-vectors-" + std::to_string(getpid()) + ".svg");
  ASSERT_EQ(SaveSVGGraphics(file.wstring().c_str(), &root), 0);
  std::ifstream in(file, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::filesystem::remove(file);
  // The call above names no unit, so this also fixes points as the default.
  EXPECT_EQ(written, Save(&root, Units_Points));
  EXPECT_EQ(SaveSVGGraphics(L"/nonexistent-folder-of-fyx/drawing.svg", &root), 1);
}

}  // namespace svg_graphics_test
