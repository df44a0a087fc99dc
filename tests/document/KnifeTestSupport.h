#pragma once
// Curves for the knife tests: polylines of anchor triples whose handles lie a third of the
// way to the neighbouring anchors, so each section is straight and evenly parametrised
// (the point at t is start + t * (end - start)).
#include <memory>
#include <vector>

#include "draw/Curve.h"
#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"
#include "fundamentals/CommonTypes.h"

namespace KnifeTest {

namespace RI = KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointF;

// Corner anchors; the outer handles of the two ends lie on their anchors.
inline RI::CCurve<RI::StatesBezierPoint> StraightTriples(const std::vector<PointF>& anchors) {
  RI::CCurve<RI::StatesBezierPoint> curve;
  std::vector<PointF> points;
  std::vector<RI::StatesBezierPoint> states;
  const auto third = [](PointF from, PointF to) {
    return PointF{from.x + (to.x - from.x) / 3, from.y + (to.y - from.y) / 3};
  };
  for (std::size_t i = 0; i < anchors.size(); ++i) {
    const PointF a = anchors[i];
    points.push_back(i == 0 ? a : third(a, anchors[i - 1]));
    points.push_back(a);
    points.push_back(i + 1 == anchors.size() ? a : third(a, anchors[i + 1]));
    states.insert(states.end(),
                  {RI::StatesBezierPoint::Handle, RI::StatesBezierPoint::Corner, RI::StatesBezierPoint::Handle});
  }
  curve.m_points = points;
  curve.m_states = states;
  return curve;
}

inline std::shared_ptr<RI::CKyvBezierPath> StraightKyvBezierPath(const std::vector<PointF>& anchors,
                                                                 const wchar_t* name = L"bezier") {
  auto path = std::make_shared<RI::CKyvBezierPath>();
  const RI::CCurve<RI::StatesBezierPoint> curve = StraightTriples(anchors);
  path->AddCurveWithPointTriples(curve.m_points.data(), curve.m_states.data(), curve.m_points.size());
  path->SetName(name);
  return path;
}

// Corner points only.
inline std::shared_ptr<RI::CKyvCurvePath> CornerKyvCurvePath(const std::vector<PointF>& points,
                                                             const wchar_t* name = L"curve") {
  auto path = std::make_shared<RI::CKyvCurvePath>();
  const std::vector<int> corners(points.size(), 1);
  path->AddCurve(points.data(), corners.data(), points.size());
  path->SetName(name);
  return path;
}

}  // namespace KnifeTest
