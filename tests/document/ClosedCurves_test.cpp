/*
 * Checks the two functions that tell whether a curve closes on itself, each with a table of cases
 * filled straight into m_points and m_states. The point curve is judged by its first and last
 * points, the Bezier curve by the anchors in its end triples and their states.
 */
#include "document/ClosedCurves.h"

#include <gtest/gtest.h>

#include <vector>

namespace closed_curves_test {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointF;

namespace {

TEST(ClosedCurves, PointCurveEndsWhereItStarts) {
  struct Case {
    const char* what;
    std::vector<PointF> points;
    bool closed;
  };
  // The comparison is exact: an end only 1e-6 away from the start is open. A single point does not
  // count as closed; it takes two.
  const Case cases[] = {
      {"empty", {}, false},
      {"one point", {{0, 0}}, false},
      {"two equal points", {{3, 4}, {3, 4}}, true},
      {"back to the start", {{0, 0}, {5, 0}, {0, 0}}, true},
      {"open", {{0, 0}, {5, 0}, {0, 1e-6f}}, false},
  };
  for (const Case& c : cases) {
    CCurve<StatesCornerNonCorner> curve;
    curve.m_points = c.points;
    curve.m_states = std::vector<StatesCornerNonCorner>(c.points.size(), StatesCornerNonCorner::Corner);
    EXPECT_EQ(isPointCurveClosed(curve), c.closed) << c.what;
  }
}

TEST(ClosedCurves, KyvBezierCurveEndsOnItsFirstAnchorInTheSameState) {
  using S = StatesBezierPoint;
  const PointF h{9, 9};  // handles do not matter
  struct Case {
    const char* what;
    std::vector<PointF> points;
    std::vector<S> states;
    bool closed;
  };
  // The anchor is the middle of each triple, so with six points indices 1 and 4 are compared: {1,
  // 1} against {1, 2} is open. One triple is closed, since its first anchor is also its last.
  // Points that do not make whole triples, or states that do not match the points in number,
  // answer false.
  const Case cases[] = {
      {"empty", {}, {}, false},
      {"one triple", {h, {1, 1}, h}, {S::Handle, S::Corner, S::Handle}, true},
      {"two triples, same anchor", {h, {1, 1}, h, h, {1, 1}, h}, {S::Handle, S::Corner, S::Handle, S::Handle, S::Corner, S::Handle}, true},
      {"two triples, other state", {h, {1, 1}, h, h, {1, 1}, h}, {S::Handle, S::Corner, S::Handle, S::Handle, S::Smooth, S::Handle}, false},
      {"two triples, other anchor", {h, {1, 1}, h, h, {1, 2}, h}, {S::Handle, S::Corner, S::Handle, S::Handle, S::Corner, S::Handle}, false},
      {"five points", {h, {1, 1}, h, {1, 1}, h}, {S::Handle, S::Corner, S::Handle, S::Corner, S::Handle}, false},
      {"states missing", {h, {1, 1}, h, h, {1, 1}, h}, {S::Handle, S::Corner}, false},
  };
  for (const Case& c : cases) {
    CCurve<StatesBezierPoint> curve;
    curve.m_points = c.points;
    curve.m_states = c.states;
    EXPECT_EQ(isKyvBezierCurveClosed(curve), c.closed) << c.what;
  }
}

}  // namespace

}  // namespace closed_curves_test
