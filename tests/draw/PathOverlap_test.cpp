#include "draw/PathOverlap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "draw/CardinalPath.h"
#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"
#include "maths/BezierBounds.h"

namespace path_overlap_test {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::RectF;

namespace {

constexpr auto H = StatesBezierPoint::Handle;
constexpr auto K = StatesBezierPoint::Corner;

// Two anchors (0, 0) and (100, 0) with retracted handles.
std::unique_ptr<CKyvBezierPath> Segment() {
  auto p = MakeKyvBezierPath();
  const PointF pts[6] = {{0, 0}, {0, 0}, {0, 0}, {100, 0}, {100, 0}, {100, 0}};
  const StatesBezierPoint states[6] = {H, K, H, H, K, H};
  p->AddCurveWithPointTriples(pts, states, 6);
  return p;
}

}  // namespace

TEST(PathOverlap, SegmentWithAndWithoutLine) {
  struct Case {
    bool lineVisible;
    RectF rect;
    bool overlaps;
  };
  const Case cases[] = {
      {false, {50, 0, 10, 10}, true},  {false, {100, 0, 10, 10}, true},  {false, {101, 0, 10, 10}, false},
      {true, {101, 0, 10, 10}, true},  {true, {104, 0, 10, 10}, true},   {true, {106, 0, 10, 10}, false},
      {true, {-16, -16, 10, 10}, false}, {true, {-15, -15, 10, 10}, true},
  };
  for (const Case& c : cases) {
    auto p = Segment();
    p->AddCurveWithPointTriples(static_cast<const PointF*>(nullptr), nullptr, 0);  // changes nothing
    p->GetLine().m_visible = c.lineVisible;
    EXPECT_EQ(p->PathOverlapsRect(c.rect), c.overlaps)
        << c.lineVisible << " " << c.rect.x << "," << c.rect.y;
    // A sub-path near the rectangle keeps its exact bounds; one whose points are far off
    // need not have them.
    if (c.overlaps) {
      ASSERT_TRUE(p->GetCurves()[0].m_bounds.has_value());
      EXPECT_EQ(*p->GetCurves()[0].m_bounds, (RectF{0, 0, 100, 0}));
    }
    EXPECT_FALSE(p->GetCurves()[1].m_bounds.has_value());
    EXPECT_EQ(p->PathOverlapsRect(c.rect), c.overlaps) << "cached";
  }
}

TEST(PathOverlap, CacheIsUsedUntilTheSubPathChanges) {
  auto p = Segment();
  p->GetLine().m_visible = false;
  EXPECT_FALSE(p->PathOverlapsRect({500, 0, 10, 10}));
  // A planted cache answers for the unchanged sub-path ...
  p->GetCurves()[0].m_bounds = RectF{0, 0, 600, 0};
  EXPECT_TRUE(p->PathOverlapsRect({500, 0, 10, 10}));
  // ... and any change of its points drops it.
  p->GetCurves()[0].m_points[4] = {100, 0};
  EXPECT_FALSE(p->PathOverlapsRect({500, 0, 10, 10}));
}

TEST(PathOverlap, EmptySubPathsNeverOverlap) {
  auto p = MakeKyvCurvePath();
  p->AddCurve(static_cast<const PointF*>(nullptr), nullptr, 0);
  const PointF one{5, 5};
  const int kind = 1;
  p->AddCurve(&one, &kind, 1);
  EXPECT_FALSE(p->PathOverlapsRect({-1e6f, -1e6f, 2e6f, 2e6f}));
  EXPECT_FALSE(MakeKyvCurvePath()->PathOverlapsRect({-1e6f, -1e6f, 2e6f, 2e6f}));
}

TEST(PathOverlap, TransformsOfNodeAndParentApply) {
  auto parent = MakeCardinalPath();  // any node will do as a parent
  parent->SetMatrix(CMatrix3x3::MakeTranslation(1000, 0));
  auto p = MakeKyvCurvePath();
  const PointF pts[2] = {{0, 0}, {100, 0}};
  const int kinds[2] = {1, 1};
  p->AddCurve(pts, kinds, 2);
  p->GetLine().m_visible = false;
  p->SetMatrix(CMatrix3x3::MakeScale(2, 2, 0, 0));
  p->SetParent(parent.get());
  EXPECT_FALSE(p->PathOverlapsRect({50, -5, 10, 10}));
  EXPECT_TRUE(p->PathOverlapsRect({1150, -5, 10, 10}));
  EXPECT_TRUE(p->PathOverlapsRect({1200, 0, 10, 10}));
  EXPECT_FALSE(p->PathOverlapsRect({1201, 0, 10, 10}));
}

TEST(PathOverlap, CubicExtremaCount) {
  // The arch (0,0) (0,100) (100,100) (100,0) reaches y = 75, not 100.
  auto p = MakeKyvBezierPath();
  const PointF pts[6] = {{0, 0}, {0, 0}, {0, 100}, {100, 100}, {100, 0}, {100, 0}};
  const StatesBezierPoint states[6] = {H, K, H, H, K, H};
  p->AddCurveWithPointTriples(pts, states, 6);
  p->GetLine().m_visible = false;
  EXPECT_TRUE(p->PathOverlapsRect({40, 75, 10, 10}));
  EXPECT_FALSE(p->PathOverlapsRect({40, 75.5f, 10, 10}));
}

// The edges of a box, kept as the test compares them.
struct Edges {
  float minX, minY, maxX, maxY;
};

// The exact bounds of every sub-path, widened by the visible line and mapped through the
// path's transform, as the test compares them with a rectangle.
template <class Path>
std::vector<Edges> ExactBoxes(const Path& path) {
  std::vector<Edges> boxes;
  const CMatrix3x3 t = path.GetCTM();
  const float line = path.GetLine().m_visible ? path.GetLine().m_width : 0.0f;
  for (const auto& curve : path.GetCurves()) {
    const auto exact = SubPathBounds(path, curve);
    if (!exact) continue;
    // Widened as the test widens it, to the last bit.
    RectF box = *exact;
    box.x -= line;
    box.y -= line;
    box.width += 2 * line;
    box.height += 2 * line;
    const PointF corners[4] = {t.Transform({box.x, box.y}), t.Transform({box.x + box.width, box.y}),
                               t.Transform({box.x, box.y + box.height}),
                               t.Transform({box.x + box.width, box.y + box.height})};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const PointF& c : corners) {
      minX = std::min(minX, c.x);
      maxX = std::max(maxX, c.x);
      minY = std::min(minY, c.y);
      maxY = std::max(maxY, c.y);
    }
    boxes.push_back({minX, minY, maxX, maxY});
  }
  return boxes;
}

bool Meets(const std::vector<Edges>& boxes, const RectF& rect) {
  for (const Edges& b : boxes) {
    if (b.minX <= rect.x + rect.width && rect.x <= b.maxX && rect.y <= b.maxY && b.minY <= rect.y + rect.height)
      return true;
  }
  return false;
}

TEST(PathOverlap, AFarSubPathIsNotBrokenUpAndEveryAnswerIsTheExactBoundsOne) {
  // Splines through random points, loops among them, corners among curve points, some
  // flat or scaled, and the same points as Bezier triples; each asked about rectangles
  // that touch its exact bounds on each side and ones just off them, each asked of a
  // fresh copy, so that nothing cached answers.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> coordinate(-400.0f, 400.0f);
  int far = 0, touching = 0, bounded = 0;
  for (int shape = 0; shape < 3000; ++shape) {
    const int count = 2 + shape % 9;
    std::vector<PointF> points;
    std::vector<int> kinds;
    for (int i = 0; i < count; ++i) {
      points.push_back({coordinate(random), coordinate(random) * (shape % 7 == 0 ? 0.01f : 1.0f)});
      kinds.push_back(random() % 4 == 0 ? 0 : 1);
    }
    if (shape % 2 == 0 && count >= 3) points.back() = points.front();  // the ends meet: a loop
    auto curve = MakeKyvCurvePath();
    curve->AddCurve(points.data(), kinds.data(), points.size());
    std::vector<StatesBezierPoint> states;
    for (int i = 0; i < count; ++i) states.push_back(i % 3 == 1 ? K : H);
    auto bezier = MakeKyvBezierPath();
    bezier->AddCurveWithPointTriples(points.data(), states.data(), points.size());
    for (CPathBase* path : {static_cast<CPathBase*>(curve.get()), static_cast<CPathBase*>(bezier.get())}) {
      path->GetLine().m_visible = shape % 4 == 1;
      path->GetLine().m_width = 3;
      if (shape % 5 == 0) path->SetMatrix(CMatrix3x3::MakeScale(0.5f, 3, 10, 10));
    }

    for (CPathBase* path : {static_cast<CPathBase*>(curve.get()), static_cast<CPathBase*>(bezier.get())}) {
      const std::vector<Edges> boxes = path == curve.get() ? ExactBoxes(*curve) : ExactBoxes(*bezier);
      if (boxes.empty()) continue;
      ++bounded;
      Edges all = boxes.front();
      for (const Edges& b : boxes) {
        all = {std::min(all.minX, b.minX), std::min(all.minY, b.minY), std::max(all.maxX, b.maxX),
               std::max(all.maxY, b.maxY)};
      }
      const float off = 0.01f + 1e-4f * std::max({std::fabs(all.minX), std::fabs(all.minY), std::fabs(all.maxX),
                                                   std::fabs(all.maxY)});
      const float width = all.maxX - all.minX, height = all.maxY - all.minY;
      // Flat rectangles on each edge, where touching counts, and just off it.
      const RectF probes[] = {
          {all.maxX, all.minY, 0, height},       {all.maxX + off, all.minY, 0, height},
          {all.minX, all.minY, 0, height},       {all.minX - off, all.minY, 0, height},
          {all.minX, all.maxY, width, 0},        {all.minX, all.maxY + off, width, 0},
          {all.minX, all.minY, width, 0},        {all.minX, all.minY - off, width, 0},
          {all.minX - 2000, all.minY - 2000, 10, 10}, {all.minX + width * 0.5f, all.minY + height * 0.5f, 0, 0},
      };
      for (const RectF& rect : probes) {
        const std::unique_ptr<CNode> fresh = path->Clone();
        const bool expected = Meets(boxes, rect);
        EXPECT_EQ(static_cast<CPathBase&>(*fresh).PathOverlapsRect(rect), expected)
            << shape << " at " << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
        if (expected && (&rect - probes) % 2 == 0 && &rect < probes + 8) ++touching;
      }
    }
    // Far off, nothing is broken up.
    const std::unique_ptr<CNode> fresh = curve->Clone();
    auto& kept = static_cast<CKyvCurvePath&>(*fresh);
    EXPECT_FALSE(kept.PathOverlapsRect({1e5f, 1e5f, 10, 10}));
    if (!kept.GetCurves()[0].m_bounds) ++far;
  }
  EXPECT_EQ(far, 3000);
  // Every rectangle on an edge meets the bounds there.
  EXPECT_EQ(touching, 4 * bounded);
  EXPECT_GT(bounded, 4000);
}

TEST(PathOverlap, TheCubicKindsVisitTheSectionsTheyBreakUpInto) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> coordinate(-50.0f, 50.0f);
  for (int shape = 0; shape < 200; ++shape) {
    const int count = shape % 12;
    std::vector<PointF> points;
    std::vector<int> kinds;
    std::vector<StatesBezierPoint> states;
    for (int i = 0; i < count; ++i) {
      points.push_back({coordinate(random), coordinate(random)});
      kinds.push_back(random() % 3 == 0 ? 0 : 1);
      states.push_back(i % 3 == 1 ? K : H);
    }
    if (shape % 2 == 0 && count >= 3) points.back() = points.front();
    auto curve = MakeKyvCurvePath();
    curve->AddCurve(points.data(), kinds.data(), points.size());
    auto cardinal = MakeCardinalPath();
    cardinal->AddCurve(points.data(), kinds.data(), points.size());
    auto bezier = MakeKyvBezierPath();
    bezier->AddCurveWithPointTriples(points.data(), states.data(), points.size());
    const auto check = [&](const auto& path) {
      const auto& sub = path.GetCurves().front();
      std::vector<PointF> visited;
      EXPECT_TRUE(path.VisitCubicSections(sub, [&](const PointF* p) { visited.insert(visited.end(), p, p + 4); }));
      std::vector<PointF> broken;
      float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
      for (const auto& section : path.BreakupCurve(sub)) {
        ASSERT_EQ(section.second, PathCurveType::Cubic);
        broken.insert(broken.end(), section.first.begin(), section.first.end());
        const float xs[4] = {section.first[0].x, section.first[1].x, section.first[2].x, section.first[3].x};
        const float ys[4] = {section.first[0].y, section.first[1].y, section.first[2].y, section.first[3].y};
        KyvSoftware::Maths::UpdateBoundsWithCubicBezier(xs, ys, minX, minY, maxX, maxY);
      }
      EXPECT_EQ(visited, broken) << path.GetTypeName() << " " << shape;
      const auto box = SubPathBounds(path, sub);
      ASSERT_EQ(box.has_value(), !broken.empty()) << path.GetTypeName() << " " << shape;
      if (box) {
        EXPECT_EQ(*box, (RectF{minX, minY, maxX - minX, maxY - minY})) << path.GetTypeName() << " " << shape;
      }
    };
    check(*curve);
    check(*cardinal);
    check(*bezier);
  }
}

TEST(PathOverlap, OtherPathKindsAlwaysOverlap) {
  EXPECT_TRUE(MakeCardinalPath()->PathOverlapsRect({1e6f, 1e6f, 1, 1}));
}

}  // namespace path_overlap_test
