#include "draw/PathHitTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "draw/BezierPath.h"
#include "draw/CardinalPath.h"
#include "draw/Group.h"
#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"
#include "draw/Root.h"

namespace path_hit_test_test {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointF;

namespace {

constexpr auto H = StatesBezierPoint::Handle;
constexpr auto K = StatesBezierPoint::Corner;

// Straight sides through the given corners; a repeated first point closes the outline.
std::shared_ptr<CKyvCurvePath> Polyline(const std::vector<std::vector<PointF>>& curves, FillType fill,
                                        bool lineVisible, float lineWidth = 4) {
  auto path = std::make_shared<CKyvCurvePath>();
  for (const auto& points : curves) {
    const std::vector<int> corners(points.size(), 1);
    path->AddCurve(points.data(), corners.data(), points.size());
  }
  path->GetFill().m_type = fill;
  path->GetLine().m_visible = lineVisible;
  path->GetLine().m_width = lineWidth;
  return path;
}

std::vector<PointF> Square(float x0, float y0, float x1, float y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

}  // namespace

TEST(PathHitTest, LineWidthAndTolerance) {
  // A horizontal line from (0, 0) to (100, 0) of width 4: the threshold is 2 + tolerance.
  const auto path = Polyline({{{0, 0}, {100, 0}}}, FillNone, true);
  struct Case {
    PointF point;
    float tolerance;
    bool hit;
  };
  const Case cases[] = {
      {{50, 3}, 1, true},       {{50, -3}, 1, true},    {{50, 3}, 0.9f, false}, {{50, 3.6f}, 1, false},
      {{50, 3.4f}, 1, true},    {{103, 0}, 1, true},    {{104, 0}, 1, false},   {{50, 0}, 0, true},
      {{50, 12}, 10, true},     {{-2, -2}, 1, true},    {{50, 40}, 1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsPathNodeUnderPoint(*path, c.point, c.tolerance), c.hit)
        << "(" << c.point.x << ", " << c.point.y << ") tolerance " << c.tolerance;
}

TEST(PathHitTest, EveryPathKindUnderItsTransform) {
  // Each path draws the segment (0, 0) - (100, 0) in its own space; the group moves it.
  auto cardinal = std::make_shared<CCardinalPath>();
  const PointF ends[2] = {{0, 0}, {100, 0}};
  const int corners[2] = {1, 1};
  cardinal->AddCurve(ends, corners, 2);
  auto bezier = std::make_shared<CBezierPath>();
  bezier->AddSplitUpCurve(std::vector<PointF>{{0, 0}, {100, 0}},
                          {StatesCornerNonCorner::Corner, StatesCornerNonCorner::Corner});
  auto kyvBezier = std::make_shared<CKyvBezierPath>();
  const PointF triples[6] = {{0, 0}, {0, 0}, {0, 0}, {100, 0}, {100, 0}, {100, 0}};
  const StatesBezierPoint states[6] = {H, K, H, H, K, H};
  kyvBezier->AddCurveWithPointTriples(triples, states, 6);
  auto kyvCurve = Polyline({{{0, 0}, {100, 0}}}, FillSolid, true);

  for (const std::shared_ptr<CPathBase>& path : std::vector<std::shared_ptr<CPathBase>>{cardinal, bezier, kyvBezier,
                                                                                          kyvCurve}) {
    CRoot root;
    auto group = std::make_shared<CGroup>();
    group->SetMatrix(CMatrix3x3::MakeTranslation(1000, 500));
    root.ChildAdd(group);
    group->ChildAdd(path);
    path->GetLine().m_width = 4;
    EXPECT_TRUE(IsPathNodeUnderPoint(*path, {1050, 503}, 1)) << path->GetTypeName();
    EXPECT_FALSE(IsPathNodeUnderPoint(*path, {50, 3}, 1)) << path->GetTypeName();
    EXPECT_FALSE(IsPathNodeUnderPoint(*path, {1050, 504}, 1)) << path->GetTypeName();
    const std::vector<PointF> around = Square(990, 490, 1110, 510);
    EXPECT_TRUE(IsPathNodeInPolygon(*path, around.data(), around.size())) << path->GetTypeName();
    const std::vector<PointF> untransformed = Square(-10, -10, 110, 10);
    EXPECT_FALSE(IsPathNodeInPolygon(*path, untransformed.data(), untransformed.size())) << path->GetTypeName();
  }
}

TEST(PathHitTest, FilledAreas) {
  // A filled band between two nested squares, line hidden.
  const auto ring = Polyline({Square(0, 0, 100, 100), Square(30, 30, 70, 70)}, FillSolid, false);
  EXPECT_TRUE(IsPathNodeUnderPoint(*ring, {10, 50}, 0));
  EXPECT_FALSE(IsPathNodeUnderPoint(*ring, {50, 50}, 0));  // the hole
  EXPECT_FALSE(IsPathNodeUnderPoint(*ring, {150, 50}, 0));

  const auto filled = Polyline({Square(0, 0, 100, 100)}, FillSolid, false);
  EXPECT_TRUE(IsPathNodeUnderPoint(*filled, {50, 50}, 0));

  // No line and no fill: nothing anywhere, not even on the outline.
  const auto invisible = Polyline({Square(0, 0, 100, 100)}, FillNone, false);
  for (PointF p : {PointF{50, 50}, PointF{0, 0}, PointF{100, 50}})
    EXPECT_FALSE(IsPathNodeUnderPoint(*invisible, p, 5)) << p.x << ", " << p.y;
  // A visible line without fill hits on the outline only.
  const auto outline = Polyline({Square(0, 0, 100, 100)}, FillNone, true);
  EXPECT_TRUE(IsPathNodeUnderPoint(*outline, {100, 50}, 0));
  EXPECT_FALSE(IsPathNodeUnderPoint(*outline, {50, 50}, 0));
}

TEST(PathHitTest, NodesThatAreNotPathsOrCannotBeDrawn) {
  CGroup group;
  group.ChildAdd(std::static_pointer_cast<CNode>(Polyline({Square(0, 0, 100, 100)}, FillSolid, true)));
  const std::vector<PointF> everything = Square(-1000, -1000, 1000, 1000);
  EXPECT_FALSE(IsPathNodeUnderPoint(group, {50, 50}, 10));
  EXPECT_FALSE(IsPathNodeInPolygon(group, everything.data(), everything.size()));
  CRoot root;
  EXPECT_FALSE(IsPathNodeUnderPoint(root, {0, 0}, 10));

  CKyvCurvePath empty;
  EXPECT_FALSE(IsPathNodeUnderPoint(empty, {0, 0}, 10));
  EXPECT_FALSE(IsPathNodeInPolygon(empty, everything.data(), everything.size()));

  // Points and paths off the integer lattice answer false instead of converting.
  const auto path = Polyline({Square(0, 0, 100, 100)}, FillSolid, true);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (PointF p : {PointF{nan, 0}, PointF{0, inf}, PointF{3e9f, 0}})
    EXPECT_FALSE(IsPathNodeUnderPoint(*path, p, 10)) << p.x << ", " << p.y;
  const std::vector<PointF> farPolygon{{-1e10f, -1e10f}, {1e10f, -1e10f}, {1e10f, 1e10f}, {-1e10f, 1e10f}};
  EXPECT_FALSE(IsPathNodeInPolygon(*path, farPolygon.data(), farPolygon.size()));
  const auto far = Polyline({Square(0, 0, 100, 100)}, FillSolid, true);
  far->SetMatrix(CMatrix3x3::MakeScale(1e6f, 1e6f, 0, 0));
  EXPECT_FALSE(IsPathNodeUnderPoint(*far, {50, 50}, 10));
  EXPECT_FALSE(IsPathNodeInPolygon(*far, everything.data(), everything.size()));
}

TEST(PathHitTest, InsidePolygon) {
  // A U-shaped polygon with a notch from (30, 0) down to (70, 70).
  const std::vector<PointF> u{{0, 0}, {30, 0}, {30, 70}, {70, 70}, {70, 0}, {100, 0}, {100, 100}, {0, 100}};
  const std::vector<PointF> square{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  struct Case {
    const char* name;
    std::shared_ptr<CKyvCurvePath> path;
    const std::vector<PointF>& polygon;
    bool inside;
  };
  const auto arch = Polyline({{{15, 10}, {15, 85}, {85, 85}, {85, 10}}}, FillNone, true);
  const Case cases[] = {
      {"open path inside", arch, square, true},
      {"open path whose closing segment crosses the notch", arch, u, false},
      {"closed path inside", Polyline({Square(10, 10, 90, 90)}, FillNone, true), square, true},
      {"closed path inside the U's base", Polyline({Square(10, 75, 90, 95)}, FillNone, true), u, true},
      {"closed path across the border", Polyline({Square(50, 50, 150, 90)}, FillNone, true), square, false},
      {"closed path around the notch", Polyline({Square(10, 10, 90, 90)}, FillNone, true), u, false},
      {"first point outside", Polyline({{{150, 50}, {50, 50}, {60, 60}}}, FillNone, true), square, false},
      {"first curve inside, second outside",
       Polyline({Square(10, 10, 20, 20), Square(500, 500, 600, 600)}, FillNone, true), square, true},
      {"first curve outside, second inside",
       Polyline({Square(500, 500, 600, 600), Square(10, 10, 20, 20)}, FillNone, true), square, false},
      {"empty first curve, second inside", Polyline({{}, Square(10, 10, 20, 20)}, FillNone, true), square, true},
      {"empty first curve, second outside", Polyline({{}, Square(500, 500, 600, 600)}, FillNone, true), square,
       false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsPathNodeInPolygon(*c.path, c.polygon.data(), c.polygon.size()), c.inside) << c.name;
    std::vector<PointF> closed = c.polygon;
    closed.push_back(closed.front());
    EXPECT_EQ(IsPathNodeInPolygon(*c.path, closed.data(), closed.size()), c.inside) << c.name << ", closed polygon";
  }
  EXPECT_FALSE(IsPathNodeInPolygon(*arch, square.data(), 0));
  EXPECT_FALSE(IsPathNodeInPolygon(*arch, nullptr, 0));
}

// Outlines far beyond ordinary size: the box answers points away from them at once, and
// the rest is drawn at a coarser step, never with billions of pixels.
TEST(PathHitTest, HugeOutlinesStayCheap) {
  const auto start = std::chrono::steady_clock::now();
  for (const float half : {1e6f, 8e6f}) {
    SCOPED_TRACE(half);
    const auto square = Polyline({Square(-half, -half, half, half)}, FillSolid, true, 10);
    // Beyond the box and the stroke: no pixel is drawn for these.
    EXPECT_FALSE(IsPathNodeUnderPoint(*square, {half + 100, 0}, 1));
    EXPECT_FALSE(IsPathNodeUnderPoint(*square, {0, -half - 8}, 1));
    EXPECT_TRUE(IsPathNodeUnderPoint(*square, {0, 0}, 0));
    const auto outline = Polyline({Square(-half, -half, half, half)}, FillNone, true, 10);
    EXPECT_FALSE(IsPathNodeUnderPoint(*outline, {0, half - 1000}, 0));
    EXPECT_TRUE(IsPathNodeUnderPoint(*outline, {half, 0}, 0));
  }
  // At full size these took over a minute and gigabytes; now a second or two, more only on
  // a machine that is very busy.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 45.0);
}

TEST(PathHitTest, AClickBudgetIsSharedByItsPaths) {
  HitTestBudget budget;
  EXPECT_EQ(budget.Spend(1000), 1);
  EXPECT_EQ(budget.Left(), HitTestBudget::kClickPixels - 1000);
  // What is left is the most the next outline draws.
  EXPECT_EQ(budget.Spend(HitTestBudget::kClickPixels), 2);
  EXPECT_EQ(budget.Left(), HitTestBudget::kClickPixels / 2 - 1000);
  EXPECT_EQ(budget.Spend(HitTestBudget::kClickPixels / 2 - 1000), 1);
  EXPECT_EQ(budget.Left(), 0);
  // Once it is spent, each further outline is drawn in at most kLeastPixels.
  EXPECT_EQ(budget.Spend(HitTestBudget::kLeastPixels * 8), 8);
  EXPECT_EQ(budget.Spend(100), 1);
  EXPECT_EQ(budget.Left(), 0);
  EXPECT_EQ(budget.Spend(HUGE_VAL), 0);

  // The same budget handed to every test of one click: a huge outline after the budget is
  // spent is still answered, at its coarser step.
  const auto square = Polyline({Square(-1e6f, -1e6f, 1e6f, 1e6f)}, FillSolid, true, 10);
  HitTestBudget click;
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(IsPathNodeUnderPoint(*square, {0, 0}, 1, click)) << i;
    EXPECT_FALSE(IsPathNodeUnderPoint(*square, {2e6f, 0}, 1, click)) << i;
  }
  EXPECT_EQ(click.Left(), 0);
}

// The box test changes no answer near an ordinary outline: just within and just beyond
// the stroke, on each side.
TEST(PathHitTest, BoxTestKeepsAnswersAtTheStroke) {
  const auto square = Polyline({Square(0, 0, 100000, 100000)}, FillNone, true, 4);
  struct Case {
    PointF point;
    bool hit;
  };
  const Case cases[] = {{{-3, 500}, true},      {{-3.6f, 500}, false}, {{100003, 500}, true},
                        {{100003.6f, 500}, false}, {{500, -3}, true},     {{500, 100004}, false}};
  for (const Case& c : cases)
    EXPECT_EQ(IsPathNodeUnderPoint(*square, c.point, 1), c.hit) << c.point.x << ", " << c.point.y;
}

}  // namespace path_hit_test_test
