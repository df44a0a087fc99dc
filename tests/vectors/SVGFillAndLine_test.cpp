// How SVG's fills and lines of paths come into the drawing: every sub-path of a filled
// path fills together, open ones closed by a straight side, under the path's fill rule,
// and the drawing shows it, and sews it, as the SVG does.
#include "vectors/SVGFillAndLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "draw/Group.h"
#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"
#include "draw/NodeAlgorithms.h"
#include "export/expressembroidery/ExpressEmbroidery.h"
#include "vectors/SVGFillPictures.h"
#include "vectors/SVGGroupStore.h"
#include "vectors/SVGStyle.h"

namespace svg_fill_and_line_test {

using namespace KyvSoftware::RorodIdev;
using namespace svg_fill_pictures;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::RectF;

namespace {

// The stitches of the node's express embroidery (needle positions) in units of scale
// drawing units.
std::vector<PointF> Stitches(const CNode& node, float scale) {
  ExpressEmbroideryParams params;
  params.area = KyvSoftware::CommonTypes::RectI{0, 0, 500, 500};
  params.threadMapper = ExpressEmbroideryParams::MakeRGBThreadMapper();
  params.method = 1;
  const ExpressEmbroideryResult result = MakeExpressEmbroideryFromDrawing(node, params);
  EXPECT_NE(result.embroidery, nullptr);
  std::vector<PointF> points;
  if (!result.embroidery) return points;
  const auto& design = result.embroidery->GetEmbroidery();
  for (unsigned i = 0; i < design.GetStitchCount(); ++i) {
    const auto stitch = design.GetStitchAt(i);
    points.push_back({static_cast<float>(stitch.position.x) / scale, static_cast<float>(stitch.position.y) / scale});
  }
  return points;
}

std::size_t Within(const std::vector<PointF>& points, float left, float top, float right, float bottom) {
  std::size_t n = 0;
  for (const PointF& p : points) n += p.x > left && p.x < right && p.y > top && p.y < bottom ? 1 : 0;
  return n;
}

}  // namespace

TEST(SVGFillAndLine, OpenSubPathsCutHolesAsClosedOnesDo) {
  for (const CurveType type : {CurveType_Bezier, CurveType_CornerCurve}) {
    SCOPED_TRACE(type);
    const auto open = ReadSvg("<path d=\"M1 1h14v14H1zM4 4v8h8V4\"/>", type);
    const auto closed = ReadSvg("<path d=\"M1 1h14v14H1zM4 4v8h8V4z\"/>", type);
    // One frame from a path that ends exactly on its start after a step too short to see.
    const auto returning = ReadSvg("<path d=\"M1 1h.02H15v14H1V1M4 4v8h8V4z\"/>", type);
    for (const Read* read : {open.get(), closed.get(), returning.get()}) {
      ASSERT_NE(read->node, nullptr);
      const auto paths = Paths(*read->node);
      ASSERT_EQ(paths.size(), 1u);
      EXPECT_EQ(paths[0]->GetCurveCount(), 2u);
      EXPECT_EQ(paths[0]->GetFill().m_type, FillSolid);
      const Picture picture(*read->node);
      EXPECT_TRUE(picture.Painted(2, 8));
      EXPECT_TRUE(picture.Painted(13.5f, 13.5f));
      EXPECT_FALSE(picture.Painted(8, 8)) << "the hole";
      EXPECT_FALSE(picture.Painted(4.5f, 11.5f));
    }
    EXPECT_EQ(Paths(*open->node)[0]->BreakupCurveAtIndex(1), Paths(*closed->node)[0]->BreakupCurveAtIndex(1));
  }
}

TEST(SVGFillAndLine, ALineApartFromTheFillIsAPathOfItsOwn) {
  const auto read = ReadSvg("<path d=\"M1 1h14v14H1zM4 4v8h8V4\" fill=\"#00f\" stroke=\"red\"/>");
  ASSERT_NE(read->node, nullptr);
  const auto paths = Paths(*read->node);
  ASSERT_EQ(paths.size(), 2u);
  // The fill of both sub-paths, the inner one closed, without line.
  EXPECT_EQ(paths[0]->GetCurveCount(), 2u);
  EXPECT_EQ(paths[0]->GetFill().m_type, FillSolid);
  EXPECT_EQ(paths[0]->GetFill().m_colour, 0xFF0000FFu);
  EXPECT_FALSE(paths[0]->GetLine().m_visible);
  // The line of both, the inner one open as written.
  EXPECT_EQ(paths[1]->GetCurveCount(), 2u);
  EXPECT_EQ(paths[1]->GetFill().m_type, FillNone);
  EXPECT_EQ(paths[1]->GetLine().m_colour, 0xFFFF0000u);
  EXPECT_EQ(paths[1]->BreakupCurveAtIndex(1).size(), 3u);

  // A line of no width shows nowhere: the fill is all there is.
  const auto noWidth = ReadSvg("<path d=\"M1 1h14v14H1zM4 4v8h8V4\" stroke=\"red\" stroke-width=\"0\"/>");
  ASSERT_NE(noWidth->node, nullptr);
  ASSERT_EQ(Paths(*noWidth->node).size(), 1u);
  EXPECT_EQ(Paths(*noWidth->node)[0]->GetCurveCount(), 2u);
  EXPECT_FALSE(Paths(*noWidth->node)[0]->GetLine().m_visible);

  // In a group of other shapes, a compound path is a child of its own.
  const auto grouped =
      ReadSvg("<g><rect fill=\"red\" width=\"2\" height=\"2\"/><path fill=\"blue\" d=\"M5 5h2v2h-2zM9 9h2v2h-2z\"/></g>");
  ASSERT_NE(grouped->node, nullptr);
  const auto children = Paths(*grouped->node);
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[0]->GetFill().m_colour, 0xFFFF0000u);
  EXPECT_EQ(children[0]->GetCurveCount(), 1u);
  EXPECT_EQ(children[1]->GetFill().m_colour, 0xFF0000FFu);
  EXPECT_EQ(children[1]->GetCurveCount(), 2u);

  // A filled polyline is filled as if closed.
  const auto polyline = ReadSvg("<polyline points=\"0,0 10,0 10,10\" fill=\"red\" stroke=\"none\"/>");
  ASSERT_NE(polyline->node, nullptr);
  const auto lines = Paths(*polyline->node);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]->GetFill().m_type, FillSolid);
}

TEST(SVGFillAndLine, ClosingSidesAreStraight) {
  for (const CurveType type : {CurveType_Bezier, CurveType_CornerCurve}) {
    for (const char* data : {"M1 8C1 3 7 3 7 8z", "M1 8C1 3 7 3 7 8"}) {
      SCOPED_TRACE(std::string(data) + (type == CurveType_Bezier ? " triples" : " corners"));
      const auto read = ReadSvg(std::string("<path d=\"") + data + "\"/>", type);
      ASSERT_NE(read->node, nullptr);
      const RectF box = GetBBoxRecurse(*read->node, false, CMatrix3x3());
      // A half disc: nothing below its chord at y = 8.
      EXPECT_NEAR(box.y + box.height, 8 * kPx, 1e-3);
      EXPECT_NEAR(box.y, 4.25 * kPx, 0.05);
      const Picture picture(*read->node);
      EXPECT_TRUE(picture.Painted(4, 7.5f));
      EXPECT_FALSE(picture.Painted(4, 8.5f));
    }
  }
}

TEST(SVGFillAndLine, TheFillRule) {
  const struct {
    const char* body;
    bool frame;
    std::size_t curves;
  } cases[] = {
      // Both squares the same way round.
      {"<path d=\"M1 1h14v14H1zM4 4h8v8H4z\"/>", false, 1},
      {"<path d=\"M1 1h14v14H1zM4 4h8v8H4z\" fill-rule=\"evenodd\"/>", true, 2},
      {"<path d=\"M1 1h14v14H1zM4 4h8v8H4z\" style=\"fill-rule: EvenOdd\"/>", true, 2},
      {"<g fill-rule=\"evenodd\"><path d=\"M1 1h14v14H1zM4 4h8v8H4z\"/></g>", true, 2},
      {"<g fill-rule=\"evenodd\"><path d=\"M1 1h14v14H1zM4 4h8v8H4z\" fill-rule=\"nonzero\"/></g>", false, 1},
      {"<path d=\"M1 1h14v14H1zM4 4h8v8H4z\" fill-rule=\"even-odd\"/>", false, 1},  // not a rule: non-zero
      // The other way round: a hole under either rule.
      {"<path d=\"M1 1h14v14H1zM4 4v8h8V4z\"/>", true, 2},
      {"<path d=\"M1 1h14v14H1zM4 4v8h8V4z\" fill-rule=\"evenodd\"/>", true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const auto read = ReadSvg(c.body);
    ASSERT_NE(read->node, nullptr);
    const auto paths = Paths(*read->node);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0]->GetCurveCount(), c.curves);
    EXPECT_EQ(paths[0]->GetFill().m_option, 0);  // the drawing's even-odd rule
    const Picture picture(*read->node);
    EXPECT_TRUE(picture.Painted(2, 2));
    EXPECT_EQ(picture.Painted(8, 8), !c.frame);
  }
  EXPECT_EQ(ReadSvg("<path d=\"M1 1h14v14H1zM4 4h8v8H4z\" fill-rule=\"even-odd\"/>")->reader.skippedValues,
            (std::vector<std::string>{"path fill-rule: even-odd"}));

  // Rings that cross: a star in one stroke winds twice round its middle, which non-zero fills.
  const auto star = ReadSvg("<polygon points=\"8,1 12,15 1,6 15,6 4,15\"/>");
  ASSERT_NE(star->node, nullptr);
  EXPECT_TRUE(Picture(*star->node).Painted(8, 8.5f));
  const auto starEvenOdd = ReadSvg("<polygon points=\"8,1 12,15 1,6 15,6 4,15\" fill-rule=\"evenodd\"/>");
  ASSERT_NE(starEvenOdd->node, nullptr);
  const Picture evenOdd(*starEvenOdd->node);
  EXPECT_FALSE(evenOdd.Painted(8, 8.5f));
  EXPECT_TRUE(evenOdd.Painted(8, 3));
  // Two bars of one path the same way round make a cross without a hole in its middle.
  const auto cross = ReadSvg("<path d=\"M1 6h14v4H1zM6 1h4v14H6z\" stroke=\"green\"/>");
  ASSERT_NE(cross->node, nullptr);
  ASSERT_EQ(Paths(*cross->node).size(), 2u);
  const Picture crossed(*cross->node);
  EXPECT_TRUE(crossed.Painted(8, 8));
  EXPECT_TRUE(crossed.Painted(2, 8));
  EXPECT_FALSE(crossed.Painted(3, 3));
}

TEST(SVGFillAndLine, TheEmbroideryFillKeepsOutOfHoles) {
  // 3 mm a user unit: a frame 42 mm across around a hole of 24 mm.
  const std::string size = "width=\"48mm\" height=\"48mm\" viewBox=\"0 0 16 16\"";
  const struct {
    const char* path;
    bool hole;
  } cases[] = {
      {"<path d=\"M1 1h14v14H1zM4 4v8h8V4\"/>", true},
      {"<path d=\"M1 1h14v14H1zM4 4v8h8V4z\"/>", true},
      {"<path d=\"M1 1h14v14H1zM4 4h8v8H4z\" fill-rule=\"evenodd\"/>", true},
      {"<path d=\"M1 1h14v14H1zM4 4h8v8H4z\"/>", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto read = ReadSvg(c.path, CurveType_Bezier, size);
    ASSERT_NE(read->node, nullptr);
    // In user units of the view box: the hole is 4 to 12.
    const std::vector<PointF> points = Stitches(*read->node, 30);
    EXPECT_GT(Within(points, 1, 1, 4, 15), 20u) << "the frame is sewn";
    EXPECT_EQ(Within(points, 5, 5, 11, 11) == 0, c.hole);
  }
}

TEST(SVGFillAndLine, FillRuleKeywords) {
  const struct {
    const wchar_t* text;
    bool evenOdd;
  } cases[] = {{L"evenodd", true}, {L" EvenOdd\t", true}, {L"nonzero", false}, {L"", false},
               {L"even-odd", false}, {L"evenodd x", false}};
  for (const auto& c : cases) EXPECT_EQ(IsEvenOddFillRule(c.text), c.evenOdd) << std::wstring(c.text).size();
  EXPECT_TRUE(Style::IsReadableValue(L"fill-rule", L" NonZero "));
  EXPECT_FALSE(Style::IsReadableValue(L"fill-rule", L"winding"));
}

}  // namespace svg_fill_and_line_test
