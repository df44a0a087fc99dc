#include "draw/PathOverlap.h"

#include <gtest/gtest.h>

#include "draw/CardinalPath.h"
#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"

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
    ASSERT_TRUE(p->GetCurves()[0].m_bounds.has_value());
    EXPECT_EQ(*p->GetCurves()[0].m_bounds, (RectF{0, 0, 100, 0}));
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

TEST(PathOverlap, OtherPathKindsAlwaysOverlap) {
  EXPECT_TRUE(MakeCardinalPath()->PathOverlapsRect({1e6f, 1e6f, 1, 1}));
}

}  // namespace path_overlap_test
