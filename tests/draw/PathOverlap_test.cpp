/*
 * Checks that a path's answer about overlapping a rectangle agrees with the exact bounds of its
 * cubic sections, widened by a visible line and carried through the transforms of the node and its
 * parent. Small hand-built paths fix the edge cases; random shapes are then compared with clones
 * whose m_bounds were filled beforehand by SubPathBounds. That field is the state the queries
 * share: a query may fill it, later ones answer from it, and writing a point empties it. So a test
 * asks one path twice when it wants the cached answer, and takes a new clone when it wants the
 * first.
 */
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
  // Each triple is handle, anchor, handle, so the single cubic section runs over points 1 to 4;
  // the outermost two handles shape nothing.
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
  // Edges that only touch count as overlap: without a line, a rectangle starting at x = 100 meets
  // the segment and one at 101 does not. With the line visible at its default width the reach
  // grows by at least 5 and less than 6 on each side: a rectangle ending at -5 overlaps, one
  // ending at -6 does not.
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
    // The sub-path added with no points has no section to bound, so it stays without bounds even
    // when the whole path overlaps.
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
  // The value written equals the one already there, so the segment still ends at x = 100. The
  // answer can only change because the write itself discards the planted bounds, whatever the
  // value.
  EXPECT_FALSE(p->PathOverlapsRect({500, 0, 10, 10}));
}

TEST(PathOverlap, EmptySubPathsNeverOverlap) {
  auto p = MakeKyvCurvePath();
  p->AddCurve(static_cast<const PointF*>(nullptr), nullptr, 0);
  const PointF one{5, 5};
  const int kind = 1;
  p->AddCurve(&one, &kind, 1);
  // The rectangle covers the point (5, 5), yet neither sub-path counts: one has no points, and a
  // single point makes no section. The next line asks the same of a path with no sub-paths at all.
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
  // The node's own scale applies first and the parent's shift second: x from 0 to 100 becomes 0 to
  // 200, then 1000 to 1200. In the opposite order the segment would begin at 2000 and the probe at
  // 1150 would miss.
  p->SetMatrix(CMatrix3x3::MakeScale(2, 2, 0, 0));
  // The parent is handed over as a raw pointer and stays owned by this test; being declared before
  // p, it is destroyed after it.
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
  // At t = 0.5 the two inner points weigh 0.375 each, so y = 0.375 * 100 + 0.375 * 100 = 75. A
  // rectangle starting at 75 touches the top of the arch, while one at 75.5 misses it although it
  // lies well below the control points at 100.
  EXPECT_TRUE(p->PathOverlapsRect({40, 75, 10, 10}));
  EXPECT_FALSE(p->PathOverlapsRect({40, 75.5f, 10, 10}));
}

// A copy of the path holding the exact bounds of each sub-path: its test answers from them
// alone.
std::unique_ptr<CNode> WithExactBounds(const CPathBase& path) {
  std::unique_ptr<CNode> copy = path.Clone();
  // Generic because the two kinds keep different curve types. A sub-path without sections gets an
  // empty optional, and a path of any other kind comes back as a plain clone.
  const auto plant = [](auto& kind) {
    for (auto& curve : kind.GetCurves()) curve.m_bounds = SubPathBounds(kind, curve);
  };
  if (auto* curve = dynamic_cast<CKyvCurvePath*>(copy.get())) plant(*curve);
  if (auto* bezier = dynamic_cast<CKyvBezierPath*>(copy.get())) plant(*bezier);
  return copy;
}

TEST(PathOverlap, AFarSubPathIsNotBrokenUpAndEveryAnswerIsTheExactBoundsOne) {
  // Splines through random points, loops among them, corners among curve points, some
  // flat or scaled, and the same points as Bezier triples; each asked, in a fresh copy,
  // about rectangles just inside and just off its exact bounds on each side, where a look
  // at the points that fell short of a section would answer otherwise.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> coordinate(-400.0f, 400.0f);
  int far = 0, inside = 0, bounded = 0;
  for (int shape = 0; shape < 3000; ++shape) {
    const int count = 2 + shape % 9;
    std::vector<PointF> points;
    std::vector<int> kinds;
    for (int i = 0; i < count; ++i) {
      // The braces evaluate the two draws from left to right, so x always takes the earlier
      // number; a function call's arguments would leave that order open.
      points.push_back({coordinate(random), coordinate(random) * (shape % 7 == 0 ? 0.01f : 1.0f)});
      kinds.push_back(random() % 4 == 0 ? 0 : 1);
    }
    if (shape % 2 == 0 && count >= 3) points.back() = points.front();  // the ends meet: a loop
    auto curve = MakeKyvCurvePath();
    curve->AddCurve(points.data(), kinds.data(), points.size());
    std::vector<StatesBezierPoint> states;
    // Corners stand at indices 1, 4, 7 and so on, the middle of each triple.
    for (int i = 0; i < count; ++i) states.push_back(i % 3 == 1 ? K : H);
    auto bezier = MakeKyvBezierPath();
    bezier->AddCurveWithPointTriples(points.data(), states.data(), points.size());
    for (CPathBase* path : {static_cast<CPathBase*>(curve.get()), static_cast<CPathBase*>(bezier.get())}) {
      path->GetLine().m_visible = shape % 4 == 1;
      path->GetLine().m_width = 3;
      // A scale that keeps the order of the edges.
      if (shape % 5 == 0) path->SetMatrix(CMatrix3x3::MakeScale(0.5f, 3, 10, 10));
    }

    for (CPathBase* path : {static_cast<CPathBase*>(curve.get()), static_cast<CPathBase*>(bezier.get())}) {
      const std::unique_ptr<CNode> exact = WithExactBounds(*path);
      float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
      const auto extend = [&](const auto& kind) {
        for (const auto& sub : kind.GetCurves()) {
          if (!sub.m_bounds) continue;
          minX = std::min(minX, sub.m_bounds->x);
          minY = std::min(minY, sub.m_bounds->y);
          maxX = std::max(maxX, sub.m_bounds->x + sub.m_bounds->width);
          maxY = std::max(maxY, sub.m_bounds->y + sub.m_bounds->height);
        }
      };
      if (auto* c = dynamic_cast<CKyvCurvePath*>(exact.get())) extend(*c);
      if (auto* b = dynamic_cast<CKyvBezierPath*>(exact.get())) extend(*b);
      // A path without any bounded sub-path leaves the limits inverted and has no edges to probe.
      // It is left out of bounded too, so that the total at the end still fits.
      if (maxX < minX) continue;
      ++bounded;
      const float line = path->GetLine().m_visible ? path->GetLine().m_width : 0.0f;
      // The line's full width is added before the transform, so it is scaled with the path: under
      // the scale above, 3 becomes 1.5 in x and 9 in y.
      const PointF low = path->GetCTM().Transform({minX - line, minY - line});
      const PointF high = path->GetCTM().Transform({maxX + line, maxY + line});
      // Keeps the probes far enough from the edge that float rounding cannot decide the answer,
      // growing with the coordinates: for a largest coordinate of 400 it is 0.01 + 0.04 = 0.05.
      const float off = 0.01f + 1e-4f * std::max({std::fabs(low.x), std::fabs(low.y), std::fabs(high.x), std::fabs(high.y)});
      const float width = high.x - low.x, height = high.y - low.y;
      // In pairs: just inside an edge, just off it; then far off, and the middle.
      const RectF probes[] = {
          {high.x - off, low.y, 0, height},      {high.x + off, low.y, 0, height},
          {low.x + off, low.y, 0, height},       {low.x - off, low.y, 0, height},
          {low.x, high.y - off, width, 0},       {low.x, high.y + off, width, 0},
          {low.x, low.y + off, width, 0},        {low.x, low.y - off, width, 0},
          {low.x - 2000, low.y - 2000, 10, 10},  {low.x + width * 0.5f, low.y + height * 0.5f, 0, 0},
      };
      // Must stay a reference into probes: the count below takes the index from its address, where
      // even indices under 8 are the four probes just inside an edge.
      for (const RectF& rect : probes) {
        // Both sides get a new copy for each rectangle, so bounds kept from one probe cannot help
        // the next. The temporary copy lives until the end of the full expression, long enough for
        // the call.
        const bool expected = static_cast<CPathBase&>(*WithExactBounds(*path)).PathOverlapsRect(rect);
        const std::unique_ptr<CNode> fresh = path->Clone();
        EXPECT_EQ(static_cast<CPathBase&>(*fresh).PathOverlapsRect(rect), expected)
            << shape << " at " << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
        // With at least 4 * off in both directions, a probe moved in by off still lies clearly
        // within the box. Flat shapes are credited with their four further down instead, so each
        // bounded path adds exactly 4 unless an expected hit is missing.
        const bool roomInside = width >= 4 * off && height >= 4 * off;
        if (roomInside && expected && (&rect - probes) % 2 == 0 && &rect < probes + 8) ++inside;
      }
      if (width < 4 * off || height < 4 * off) inside += 4;  // too flat to be inside by off
    }
    // Far off, nothing is broken up.
    const std::unique_ptr<CNode> fresh = curve->Clone();
    auto& kept = static_cast<CKyvCurvePath&>(*fresh);
    // The points lie within 400 of the origin before the transform, so this query can be refused
    // from them alone and should leave m_bounds empty.
    EXPECT_FALSE(kept.PathOverlapsRect({1e5f, 1e5f, 10, 10}));
    if (!kept.GetCurves()[0].m_bounds) ++far;
  }
  EXPECT_EQ(far, 3000);
  // Every rectangle just inside an edge meets the bounds there.
  EXPECT_EQ(inside, 4 * bounded);
  // Two paths for each of 3000 shapes give at most 6000; this makes sure that skipped paths have
  // not emptied the comparison of its meaning.
  EXPECT_GT(bounded, 4000);
}

TEST(PathOverlap, TheCubicKindsVisitTheSectionsTheyBreakUpInto) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> coordinate(-50.0f, 50.0f);
  for (int shape = 0; shape < 200; ++shape) {
    // Runs from 0 to 11 points, so sub-paths too short for a section are checked as well.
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
    // A failed ASSERT returns from this lambda only, so the remaining kinds and shapes are still
    // checked; it therefore has to return void.
    const auto check = [&](const auto& path) {
      // Adding a curve with no points still appends a sub-path, so front() is valid even for a
      // count of 0.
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
        // Compared exactly, without a tolerance: the bounds must come out as the same floats that
        // the broken-up sections give.
        EXPECT_EQ(*box, (RectF{minX, minY, maxX - minX, maxY - minY})) << path.GetTypeName() << " " << shape;
      }
    };
    check(*curve);
    check(*cardinal);
    check(*bezier);
  }
}

TEST(PathOverlap, OtherPathKindsAlwaysOverlap) {
  // The path holds no sub-path at all and still answers true, where an empty curve path answers
  // false.
  EXPECT_TRUE(MakeCardinalPath()->PathOverlapsRect({1e6f, 1e6f, 1, 1}));
}

}  // namespace path_overlap_test
