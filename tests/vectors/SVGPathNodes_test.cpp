/*
 * Checks how path records become scene nodes and how circles and ellipses become point lists. Two
 * small builders produce triangle and Bezier records whose colours, width and closedness the tests
 * vary; the resulting nodes are then inspected for line, fill, curves and children. The arc tests
 * instead look at point counts and positions, including the lower and upper limits on sections.
 */
#include "vectors/SVGPathNodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <numbers>

#include "draw/Group.h"

namespace svg_path_nodes_test {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointF;

namespace {

constexpr auto H = StatesBezierPoint::Handle;

// Closing means repeating the first point, so the closed triangle holds four points and the open
// one three. The second vector must match the points in length, hence it is built after the push.
CCardinalPathData Triangle(Color line, Color fill, float width, bool closed = true) {
  std::vector<PointF> points{{0, 0}, {10, 0}, {10, 10}};
  if (closed) points.push_back({0, 0});
  return CCardinalPathData(points, std::vector<int>(points.size(), 1), line, fill, width);
}

// Points come in triples, and closing repeats the whole first triple: six points become nine.
// Every point gets the same state.
CKyvBezierPathData Bezier(Color line, Color fill, float width, bool closed) {
  std::vector<PointF> points{{-1, 0}, {0, 0}, {1, 0}, {9, 0}, {10, 0}, {11, 0}};
  if (closed) points.insert(points.end(), {{-1, 0}, {0, 0}, {1, 0}});
  return CKyvBezierPathData(points, std::vector<StatesBezierPoint>(points.size() / 3 * 3, H), line, fill, width);
}

// The fill is drawn only if the curve is closed and the fill colour's top byte, its alpha, is
// non-zero: 0x00445566 gives FillNone even on a closed triangle. A line colour of 0 hides the line
// but leaves the fill alone.
TEST(SVGPathNodes, OnePathTakesTheRecordsLineAndFill) {
  const struct {
    CCardinalPathData record;
    bool visible;
    FillType fill;
  } cases[] = {
      {Triangle(0xFF112233, 0xFF445566, 7), true, FillSolid},
      {Triangle(0xFF112233, 0x00445566, 7), true, FillNone},          // transparent fill
      {Triangle(0xFF112233, 0xFF445566, 7, false), true, FillNone},   // open
      {Triangle(0x00000000, 0xFF445566, 7), false, FillSolid},        // no line
  };
  for (const auto& c : cases) {
    const auto path = MakeKyvCurvePath(c.record);
    const LineProperties& line = path->GetLine();
    EXPECT_EQ(line.m_colour, c.record.lineColour);
    EXPECT_EQ(line.m_visible, c.visible);
    EXPECT_FLOAT_EQ(line.m_width, 7);
    // Join, cap and miter limit are not among the values given to the record, so they must come
    // out the same for all four cases.
    EXPECT_EQ(line.m_join, 1);
    EXPECT_EQ(line.m_cap, 0);
    EXPECT_FLOAT_EQ(line.m_miterLimit, 4);
    EXPECT_EQ(path->GetFill().m_type, c.fill);
    // The colour is kept even when the type is FillNone, so the type alone tells whether the fill
    // is off.
    EXPECT_EQ(path->GetFill().m_colour, c.record.fillColour);
    ASSERT_EQ(path->GetCurves().size(), 1u);
    EXPECT_EQ(path->GetCurves()[0].m_points.size(), c.record.points.size());
  }
  const auto closed = MakeKyvBezierPath(Bezier(0xFF000000, 0xFF00FF00, 3, true));
  EXPECT_EQ(closed->GetFill().m_type, FillSolid);
  EXPECT_EQ(closed->GetCurves()[0].m_points.size(), 9u);
  EXPECT_EQ(MakeKyvBezierPath(Bezier(0xFF000000, 0xFF00FF00, 3, false))->GetFill().m_type, FillNone);
}

TEST(SVGPathNodes, SeveralRecordsMakeAGroupOrOneCompoundPath) {
  // The middle record has no points. Its width of 9 and white colours differ from its neighbours',
  // so they would show up if it were used.
  std::vector<CCardinalPathData> records{Triangle(0xFF0000FF, 0xFF00FF00, 2),
                                         CCardinalPathData({}, {}, 0xFFFFFFFF, 0xFFFFFFFF, 9),
                                         Triangle(0xFFFF0000, 0x00000000, 4)};
  const auto group = MakeKyvCurvePathNodeOrSubGroup(records, false);
  ASSERT_NE(dynamic_cast<CGroup*>(group.get()), nullptr);
  ASSERT_EQ(group->GetKids().size(), 2u);
  const float widths[] = {2, 4};
  for (std::size_t i = 0; i < 2; ++i) {
    const auto* path = dynamic_cast<const CKyvCurvePath*>(std::next(group->GetKids().begin(), static_cast<long>(i))->get());
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->GetCurves().size(), 1u);
    EXPECT_FLOAT_EQ(path->GetLine().m_width, widths[i]);  // each record's own width
  }

  // Both non-empty records become curves of one path, which can carry only one style: that of the
  // last record, with width 4 and a transparent fill. The first record's green fill is dropped.
  const auto combined = MakeKyvCurvePathNodeOrSubGroup(records, true);
  const auto* path = dynamic_cast<const CKyvCurvePath*>(combined.get());
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->GetCurves().size(), 2u);
  EXPECT_EQ(path->GetLine().m_colour, 0xFFFF0000u);
  EXPECT_FLOAT_EQ(path->GetLine().m_width, 4);
  EXPECT_EQ(path->GetFill().m_type, FillNone);

  EXPECT_EQ(MakeKyvCurvePathNodeOrSubGroup({}, true), nullptr);
  EXPECT_EQ(MakeKyvCurvePathNodeOrSubGroup({CCardinalPathData()}, false), nullptr);
  // Unlike the two null results above, combining a single empty Bezier record yields a path with
  // no curves.
  const auto empty = MakeKyvBezierPathNodeOrSubGroup({CKyvBezierPathData()}, true);
  ASSERT_NE(dynamic_cast<CKyvBezierPath*>(empty.get()), nullptr);
  EXPECT_EQ(static_cast<CKyvBezierPath&>(*empty).GetCurves().size(), 0u);

  const auto beziers = MakeKyvBezierPathNodeOrSubGroup(
      {Bezier(0xFF000000, 0xFF00FF00, 1, true), Bezier(0xFF000000, 0xFF00FF00, 6, false)}, false);
  ASSERT_EQ(beziers->GetKids().size(), 2u);
  const auto& first = static_cast<const CKyvBezierPath&>(*beziers->GetKids().front());
  const auto& second = static_cast<const CKyvBezierPath&>(*beziers->GetKids().back());
  EXPECT_EQ(first.GetFill().m_type, FillSolid);
  EXPECT_EQ(second.GetFill().m_type, FillNone);
  EXPECT_FLOAT_EQ(second.GetLine().m_width, 6);
}

// The same group is changed step by step, so each expectation depends on the edits before it.
TEST(SVGPathNodes, GroupRecordsChooseTheirNode) {
  CSubGroupData group;
  EXPECT_EQ(group.MakeKyvCurveNodeChild(), nullptr);
  group.cardinalPaths.push_back(CCardinalPathData());
  EXPECT_EQ(group.MakeKyvCurveNodeChild(), nullptr);
  group.cardinalPaths[0] = Triangle(0xFF000000, 0xFF000000, 1);
  EXPECT_NE(dynamic_cast<CKyvCurvePath*>(group.MakeKyvCurveNodeChild().get()), nullptr);
  // The second record is empty, yet the result is now a group: the number of records decides, not
  // how many have points.
  group.cardinalPaths.push_back(CCardinalPathData());
  EXPECT_NE(dynamic_cast<CGroup*>(group.MakeKyvCurveNodeChild().get()), nullptr);
  group.combineIntoOnePath = true;
  EXPECT_NE(dynamic_cast<CKyvCurvePath*>(group.MakeKyvCurveNodeChild().get()), nullptr);

  group.bezierPaths = {Bezier(0xFF000000, 0, 1, false)};
  EXPECT_NE(dynamic_cast<CKyvBezierPath*>(group.MakeKyvBezierNodeChild().get()), nullptr);
  // combineIntoOnePath is still true from above, so two Bezier records give one path rather than a
  // group.
  group.bezierPaths.push_back(CKyvBezierPathData());
  EXPECT_NE(dynamic_cast<CKyvBezierPath*>(group.MakeKyvBezierNodeChild().get()), nullptr);
}

TEST(SVGPathNodes, Circles) {
  std::vector<PointF> out{{7, 7}};
  // The arc length is 2π × 10 ≈ 62.8; divided by the step 2.5 that is 25.1, rounded up to 26
  // sections. These need 27 points, and the point already in the vector makes 28.
  MakeCircle(1, 2, 10, 0, 2 * std::numbers::pi, out, 2.5);
  ASSERT_EQ(out.size(), 28u);  // appended
  EXPECT_FLOAT_EQ(out[1].x, 11);
  EXPECT_FLOAT_EQ(out[1].y, 2);
  EXPECT_NEAR(out.back().x, 11, 1e-5);
  EXPECT_NEAR(out.back().y, 2, 1e-5);
  // Skips the first element, (7, 7), which was there beforehand and does not lie on the circle.
  for (const PointF& p : std::vector<PointF>(out.begin() + 1, out.end()))
    EXPECT_NEAR(std::hypot(p.x - 1, p.y - 2), 10, 1e-5);

  // The section count stays between 3 and kMaxArcSections, and the points number one more. A
  // negative radius with a negative sweep counts like the positive pair, a zero step reaches the
  // upper limit, and a NaN radius falls back to three sections.
  const struct {
    double r, sweep, step;
    std::size_t points;
  } cases[] = {
      {10, 2 * std::numbers::pi, 2.5, 27},
      {0.001, 1, 2.5, 4},                   // at least three sections
      {-10, -2 * std::numbers::pi, 2.5, 27},
      {1e30, 2 * std::numbers::pi, 2.5, static_cast<std::size_t>(kMaxArcSections) + 1},
      {10, 1, 0, static_cast<std::size_t>(kMaxArcSections) + 1},
      {std::nan(""), 1, 1, 4},
  };
  for (const auto& c : cases) {
    std::vector<PointF> points;
    MakeCircle(0, 0, c.r, 0, c.sweep, points, c.step);
    EXPECT_EQ(points.size(), c.points) << c.r << " " << c.step;
  }
}

TEST(SVGPathNodes, Ellipses) {
  std::vector<PointF> out;
  // The semi-axes are 10 and 0.5 × 10 = 5. Thirteen sections agree with the shorter one: 2π × 5 /
  // 2.5 ≈ 12.6, rounded up.
  MakeEllipse(0, 0, 10, 0, 0.5, 0, 2 * std::numbers::pi, out, 2.5);
  ASSERT_EQ(out.size(), 14u);  // 13 sections
  EXPECT_FLOAT_EQ(out[0].x, 10);
  EXPECT_FLOAT_EQ(out[0].y, 0);
  for (const PointF& p : out) EXPECT_NEAR(p.x * p.x / 100 + p.y * p.y / 25, 1, 1e-5);
  // A quarter turn reaches the end of the second semi-axis, ratio x (-uy, ux).
  std::vector<PointF> quarter;
  // The first semi-axis (0, 4) with ratio 0.5 gives a second of (-2, 0), so the quarter turn ends
  // at (1 - 2, 1). The step of 100 exceeds the arc, leaving the minimum of three sections.
  MakeEllipse(1, 1, 0, 4, 0.5, 0, std::numbers::pi / 2, quarter, 100);
  ASSERT_EQ(quarter.size(), 4u);
  EXPECT_NEAR(quarter.back().x, 1 - 2, 1e-6);
  EXPECT_NEAR(quarter.back().y, 1, 1e-6);
  std::vector<PointF> huge;
  MakeEllipse(0, 0, 1e30, 0, 1, 0, 1, huge, 1);
  EXPECT_EQ(huge.size(), static_cast<std::size_t>(kMaxArcSections) + 1);
}

}  // namespace

}  // namespace svg_path_nodes_test
