#include "draw/PathBounds.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <utility>
#include <vector>

#include "draw/BezierPath.h"
#include "draw/CardinalPath.h"
#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"
#include "draw/NodeAlgorithms.h"

namespace path_bounds_test {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::optional;
using KyvSoftware::CommonTypes::RectF;

namespace {

constexpr auto C = StatesCornerNonCorner::Corner;
constexpr auto N = StatesCornerNonCorner::NonCorner;
constexpr auto H = StatesBezierPoint::Handle;
constexpr auto K = StatesBezierPoint::Corner;

const CMatrix3x3 kIdentity;

class MarginFill : public GenericZoltFill {
 public:
  MarginFill(std::uint8_t type, float margin) : GenericZoltFill(type, {}), m_margin(margin) {}
  float GetAdditionalFillMargin() const override { return m_margin; }
  float m_margin;
};

class WideLine : public GenericZoltLine {
 public:
  float GetEffectiveLineWidth() const override { return 8; }
};

std::unique_ptr<CKyvCurvePath> Square(float lineWidth) {
  auto p = MakeKyvCurvePath();
  const PointF pts[4] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  const int kinds[4] = {1, 1, 1, 1};
  p->AddCurve(pts, kinds, 4);
  p->GetLine().m_width = lineWidth;
  return p;
}

void ExpectRect(const optional<RectF>& r, RectF expected, const char* what) {
  ASSERT_TRUE(r.has_value()) << what;
  EXPECT_FLOAT_EQ(r->x, expected.x) << what;
  EXPECT_FLOAT_EQ(r->y, expected.y) << what;
  EXPECT_FLOAT_EQ(r->width, expected.width) << what;
  EXPECT_FLOAT_EQ(r->height, expected.height) << what;
}

}  // namespace

TEST(PathBounds, NoCurvesNoBox) {
  EXPECT_FALSE(GetBoundBoxT(*MakeCardinalPath(), true, kIdentity).has_value());
  EXPECT_FALSE(GetBoundBoxT(*MakeKyvCurvePath(), true, kIdentity).has_value());
  EXPECT_FALSE(GetBoundBoxT(*MakeBezierPath(), true, kIdentity).has_value());
  EXPECT_FALSE(GetBoundBoxT(*MakeKyvBezierPath(), true, kIdentity).has_value());
}

TEST(PathBounds, SquareWithLine) {
  const auto p = Square(10);
  ExpectRect(GetBoundBoxT(*p, true, kIdentity), {-5, -5, 110, 110}, "with line");
  ExpectRect(GetBoundBoxT(*p, false, kIdentity), {0, 0, 100, 100}, "without line");
  p->GetLine().m_visible = false;
  ExpectRect(GetBoundBoxT(*p, true, kIdentity), {0, 0, 100, 100}, "invisible line");
  p->GetLine().m_visible = true;
  // The matrix scales the curves, not the line widening.
  ExpectRect(GetBoundBoxT(*p, true, CMatrix3x3::MakeScale(2, 2, 0, 0)), {-5, -5, 210, 210}, "scaled");
  // The node's own transform comes after the matrix.
  p->SetMatrix(CMatrix3x3::MakeTranslation(1000, 0));
  ExpectRect(GetBoundBoxT(*p, false, CMatrix3x3::MakeScale(2, 2, 0, 0)), {1000, 0, 200, 200}, "translated");
}

TEST(PathBounds, EmptyCornerCurveIsTheZeroRectangle) {
  auto p = MakeCardinalPath();
  p->AddCurve(static_cast<const PointF*>(nullptr), nullptr, 0);
  ExpectRect(GetBoundBoxT(*p, false, kIdentity), {0, 0, 0, 0}, "without line");
  ExpectRect(GetBoundBoxT(*p, true, kIdentity), {-2.5f, -2.5f, 5, 5}, "with the default line");
}

TEST(PathBounds, CubicExtremaNotControlPoints) {
  auto bezier = MakeBezierPath();
  bezier->AddSplitUpCurve(std::vector<PointF>{{0, 0}, {0, 100}, {100, 100}, {100, 0}}, {C, N, N, C});
  ExpectRect(GetBoundBoxT(*bezier, false, kIdentity), {0, 0, 100, 75}, "bezier");

  auto kyv = MakeKyvBezierPath();
  const PointF pts[6] = {{0, 0}, {0, 0}, {0, 100}, {100, 100}, {100, 0}, {100, 0}};
  const StatesBezierPoint states[6] = {H, K, H, H, K, H};
  kyv->AddCurveWithPointTriples(pts, states, 6);
  ExpectRect(GetBoundBoxT(*kyv, false, kIdentity), {0, 0, 100, 75}, "kyv bezier");
  ExpectRect(GetBoundBoxT(*kyv, true, kIdentity), {-2.5f, -2.5f, 105, 80}, "kyv bezier with line");

  // A straight cubic whose control points lie between its ends, in order.
  auto straight = MakeBezierPath();
  straight->AddSplitUpCurve(std::vector<PointF>{{0, 0}, {10, 5}, {20, 10}, {30, 15}}, {C, N, N, C});
  ExpectRect(GetBoundBoxT(*straight, false, kIdentity), {0, 0, 30, 15}, "straight");
}

TEST(PathBounds, LineSectionsTakeTheirPoints) {
  auto p = MakeBezierPath();
  p->AddSplitUpCurve(std::vector<PointF>{{0, 0}, {-20, 30}, {40, 10}}, {C, C, C});
  ExpectRect(GetBoundBoxT(*p, false, kIdentity), {-20, 0, 60, 30}, "lines");
}

TEST(PathBounds, NoSectionsLeaveTheStartValue) {
  auto p = MakeKyvBezierPath();
  const PointF pts[3] = {{5, 5}, {5, 5}, {5, 5}};
  const StatesBezierPoint states[3] = {H, K, H};
  p->AddCurveWithPointTriples(pts, states, 3);
  const auto r = GetBoundBoxT(*p, true, kIdentity);
  ASSERT_TRUE(r.has_value());
  EXPECT_LT(r->width, -1.7e38f);
  EXPECT_EQ(r->x, std::bit_cast<float>(0x7E7FFFFFu));  // and no line width added
}

// A segment's extremes are the floats nearest the curve's, its end points its own: the
// power form in single precision gave 21.4999924 for an end at 21.5.
TEST(PathBounds, BezierSegmentsAreBoundedToTheNearestFloat) {
  auto p = MakeBezierPath();
  p->AddSplitUpCurve(std::vector<PointF>{{0.1f, 0.7f}, {33.3f, -12.9f}, {-7.77f, 48.2f}, {21.5f, 3.3f}}, {C, N, N, C});
  const auto r = GetBoundBoxT(*p, false, kIdentity);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->x, 0.1f);
  EXPECT_EQ(r->y, -1.32260108f);
  EXPECT_EQ(r->width, 21.5f - 0.1f);
  EXPECT_EQ(r->height, 20.0526867f - -1.32260108f);
}

// Paths moved far out by their matrices keep finite bounds that hold their curves: the
// power form's terms overflowed single precision from x = 5.7e37 on (bounds -inf .. inf),
// and an edge beyond 8.5e37 stayed at the start value.
TEST(PathBounds, FarOutByTheMatrixTheBoundsStayFiniteAndExact) {
  auto bezier = MakeBezierPath();
  bezier->AddSplitUpCurve(std::vector<PointF>{{0, 0}, {0, 100}, {100, 100}, {100, 0}}, {C, N, N, C});
  auto kyv = MakeKyvBezierPath();
  const PointF pts[6] = {{0, 0}, {0, 0}, {0, 100}, {100, 100}, {100, 0}, {100, 0}};
  const StatesBezierPoint states[6] = {H, K, H, H, K, H};
  kyv->AddCurveWithPointTriples(pts, states, 6);
  const auto square = Square(0);
  const struct {
    const CNode* path;
    float height;
  } paths[] = {{bezier.get(), 75}, {kyv.get(), 75}, {square.get(), 100}};
  for (const auto& p : paths) {
    for (const float x : {5.7e37f, 1e38f, 1.7e38f, -1.7e38f, 3.4e38f}) {
      // At these sizes the curve's 100 units are far below one step of the floats.
      const auto r = GetBoundBox(*p.path, false, CMatrix3x3::MakeTranslation(x, 0));
      ASSERT_TRUE(r.has_value());
      EXPECT_EQ(r->x, x) << x;
      EXPECT_EQ(r->width, 0) << x;
      EXPECT_EQ(r->y, 0) << x;
      EXPECT_EQ(r->height, p.height) << x;
    }
  }
}

// Handles beyond the floats under a finite matrix: their infinities were passed over and
// the box held the end points alone, so a guard on finite bounds let the curve through.
// A point beyond the floats makes the box infinite; a point whose float terms overflow but
// whose sum fits is mapped in double and bounded.
TEST(PathBounds, APointBeyondTheFloatsMakesTheBoxInfinite) {
  auto bezier = MakeBezierPath();
  bezier->AddSplitUpCurve(std::vector<PointF>{{0, 0}, {0, 1e38f}, {100, 1e38f}, {100, 0}}, {C, N, N, C});
  auto kyv = MakeKyvBezierPath();
  const PointF pts[6] = {{0, 0}, {0, 0}, {0, 1e38f}, {100, 1e38f}, {100, 0}, {100, 0}};
  const StatesBezierPoint states[6] = {H, K, H, H, K, H};
  kyv->AddCurveWithPointTriples(pts, states, 6);
  const auto square = Square(0);
  const CMatrix3x3 tenfold = CMatrix3x3::MakeScale(1, 10, 0, 0);
  const CMatrix3x3 shear({1, 1e37f, 0, 0, 1, 0, 0, 0, 1});
  for (const auto& [path, matrix] : {std::pair<const CNode*, CMatrix3x3>{bezier.get(), tenfold},
                                     {kyv.get(), tenfold}, {square.get(), shear}}) {
    const auto r = GetBoundBox(*path, true, matrix);
    ASSERT_TRUE(r.has_value());
    EXPECT_FALSE(std::isfinite(r->x + r->width) && std::isfinite(r->y + r->height))
        << path->GetTypeName() << ": " << r->x << ", " << r->y << ", " << r->width << ", " << r->height;
  }
  // 2x - 2y of x = y = 2^127 overflows in float, not in double: the line from there to
  // (2^127, 2^126) maps to x from 0 to 2^127.
  auto far = MakeKyvCurvePath();
  const float big = 0x1p127f;
  const PointF ends[2] = {{big, big}, {big, big / 2}};
  const int kinds[2] = {1, 1};
  far->AddCurve(ends, kinds, 2);
  const auto r = GetBoundBox(*far, false, CMatrix3x3({2, -2, 0, 0, 1, 0, 0, 0, 1}));
  ExpectRect(r, {0, big / 2, big, big / 2}, "terms overflowing in float");
}

// A square term left only by rounding (the denormal ends) sent both roots of the
// derivative out of 0 .. 1, and the section lost its arch to x = -98304.
TEST(PathBounds, ABezierSectionKeepsItsArchWhateverTheSquareTerm) {
  const std::vector<PointF> section{{0, 0}, {-131072, 9.2e-44f}, {-131072, -131073}, {9.2e-44f, -131072}};
  auto bezier = MakeBezierPath();
  bezier->AddSplitUpCurve(section, {C, N, N, C});
  auto kyv = MakeKyvBezierPath();
  const PointF pts[6] = {section[0], section[0], section[1], section[2], section[3], section[3]};
  const StatesBezierPoint states[6] = {H, K, H, H, K, H};
  kyv->AddCurveWithPointTriples(pts, states, 6);
  for (const CNode* p : {static_cast<const CNode*>(bezier.get()), static_cast<const CNode*>(kyv.get())}) {
    const auto r = GetBoundBox(*p, false, kIdentity);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->x, -98304) << p->GetTypeName();
    EXPECT_EQ(r->y, -131072) << p->GetTypeName();
    EXPECT_EQ(r->width, 98304) << p->GetTypeName();
    EXPECT_EQ(r->height, 131072) << p->GetTypeName();
  }
}

// The naive root form took the difference of two nearly equal terms, the root left 0 .. 1
// and the arch of the middle segment was lost: 86 units of this path, 88,347 scaled by
// -1024. A power of two scales the bounds exactly.
TEST(PathBounds, ACornerCurveArchIsKeptAtEveryScale) {
  auto p = MakeKyvCurvePath();
  const PointF pts[4] = {{-11293, -11389}, {-11363, -12144}, {-11015, -12148}, {-11390, -11398}};
  const int kinds[4] = {1, 0, 0, 1};
  p->AddCurve(pts, kinds, 4);
  ExpectRect(GetBoundBoxT(*p, false, kIdentity), {-11390, -12258.8838f, 375.072266f, 869.883789f}, "plain");
  const auto scaled = GetBoundBoxT(*p, false, CMatrix3x3::MakeScale(-1024, -1024, 0, 0));
  ASSERT_TRUE(scaled.has_value());
  EXPECT_EQ(scaled->x, -1024 * -11014.9277f);
  EXPECT_EQ(scaled->y, -1024 * -11389.0f);
  EXPECT_EQ(scaled->y + scaled->height, -1024 * -12258.8838f);
}

TEST(PathBounds, RobotLineAndFill) {
  // Corner/curve kinds widen by half the robot line's effective width.
  const auto square = Square(10);
  square->GetLine().m_type = LineZolt;
  square->GetLine().m_zoltLine = std::make_shared<GenericZoltLine>();
  ExpectRect(GetBoundBoxT(*square, true, kIdentity), {0, 0, 100, 100}, "generic robot line");
  square->GetLine().m_zoltLine = std::make_shared<WideLine>();
  ExpectRect(GetBoundBoxT(*square, true, kIdentity), {-4, -4, 108, 108}, "robot line of width 8");
  square->GetLine().m_zoltLine.reset();
  ExpectRect(GetBoundBoxT(*square, true, kIdentity), {-5, -5, 110, 110}, "robot line without record");

  // A Bezier path of line type 5 widens by half its own width.
  auto bezier = MakeBezierPath();
  bezier->AddSplitUpCurve(std::vector<PointF>{{0, 0}, {100, 100}}, {C, C});
  bezier->GetLine().m_width = 10;
  bezier->GetLine().m_type = LineZolt;
  bezier->GetLine().m_zoltLine = std::make_shared<WideLine>();
  ExpectRect(GetBoundBoxT(*bezier, true, kIdentity), {-5, -5, 110, 110}, "bezier robot line");

  // The robot fill margin of robot type 4, with or without the line.
  const auto filled = Square(10);
  filled->GetFill().m_type = FillZolt;
  filled->GetFill().m_zoltFill = std::make_shared<MarginFill>(4, 3);
  ExpectRect(GetBoundBoxT(*filled, false, kIdentity), {-3, -3, 106, 106}, "margin");
  ExpectRect(GetBoundBoxT(*filled, true, kIdentity), {-8, -8, 116, 116}, "margin and line");
  filled->GetFill().m_zoltFill = std::make_shared<MarginFill>(5, 3);
  ExpectRect(GetBoundBoxT(*filled, false, kIdentity), {0, 0, 100, 100}, "other robot type");
}

TEST(PathBounds, CardinalIsOpenKyvCurveClosesItsLoop) {
  // All curve points, ends on one point: closed for the KyvCurve path, so the seam is
  // smooth and the bounds differ from the cardinal path's open curve.
  const PointF pts[5] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
  const int kinds[5] = {0, 0, 0, 0, 0};
  auto cardinal = MakeCardinalPath();
  auto kyv = MakeKyvCurvePath();
  cardinal->AddCurve(pts, kinds, 5);
  kyv->AddCurve(pts, kinds, 5);
  const auto a = GetBoundBoxT(*cardinal, false, kIdentity);
  const auto b = GetBoundBoxT(*kyv, false, kIdentity);
  ASSERT_TRUE(a && b);
  EXPECT_FALSE(*a == *b);
  EXPECT_LT(b->x, 0.0f);
}

}  // namespace path_bounds_test
