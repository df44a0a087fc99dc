#include "designobjects/base/PolyCubicBezierViews.h"

#include <cmath>
#include <utility>

#include "designobjects/base/ColumnSides.h"
#include "maths/KyvCurveToPolyCubicBezier.h"

namespace ShapeListObjects {

using KyvSoftware::Maths::CKyvBezierCurve;
using KyvSoftware::Maths::EPointTripleType;
using KyvSoftware::Maths::PointTriple;

namespace {

constexpr float kTension = 0.6f;

PointF ToF(const PointI& p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }

int RoundFloat(float v) {
  return v > 0 ? static_cast<int>(std::trunc(v + 0.5f)) : -static_cast<int>(std::trunc(0.5f - v));
}

std::vector<PointF> FromKyvCurve(const std::vector<PointF>& points, const std::vector<bool>& corners) {
  return KyvSoftware::Maths::KyvCurveToPolyCubicBezier([&points](unsigned i) { return points[i]; },
                                                       [&corners](unsigned i) { return corners[i]; },
                                                       static_cast<unsigned>(points.size()), kTension);
}

KyvSoftware::optional<std::vector<PointF>> Line(const EnumData& data, ECurveType form) {
  const bool closed = data.type == EnumData::eClosedOutline;
  if (form == eBezierCurve) {
    CKyvBezierCurve curve;
    SetPoints(curve, data.points, data.count, data);
    return curve.GetPolyCubicBezierPointsF(closed, nullptr);
  }
  std::vector<PointF> points(data.count);
  std::vector<bool> corners(data.count);
  for (std::uint32_t i = 0; i < data.count; ++i) {
    points[i] = ToF(data.points[i]);
    corners[i] = data.KindAt(i) == eCornerPoint;
  }
  return FromKyvCurve(points, corners);
}

KyvSoftware::optional<std::vector<PointF>> Column(const EnumData& data, ECurveType form) {
  auto [one, two, sidesForm] = ExtractColumnSides(data, true);
  (void)sidesForm;
  if (form == eBezierCurve) {
    if (one.size() < 4 || two.size() != one.size()) return {};
    // The end anchors get zero-length controls.
    for (ColumnSide* side : {&one, &two}) {
      side->insert(side->begin(), side->front());
      side->push_back(side->back());
    }
    std::vector<PointF> path;
    path.reserve(2 * one.size() + 1);
    for (const auto& entry : one) path.push_back(ToF(entry.first));
    for (auto it = two.rbegin(); it != two.rend(); ++it) path.push_back(ToF(it->first));
    path.push_back(ToF(one.front().first));
    path.push_back(path.front());
    path.erase(path.begin());
    return path;
  }
  std::vector<PointF> points;
  std::vector<bool> corners;
  for (std::size_t i = 0; i < one.size(); ++i) {
    points.push_back(ToF(one[i].first));
    corners.push_back(i == 0 || i + 1 == one.size() || one[i].second == eCornerPoint);
  }
  for (std::size_t i = two.size(); i-- > 0;) {
    points.push_back(ToF(two[i].first));
    corners.push_back(i == 0 || i + 1 == two.size() || two[i].second == eCornerPoint);
  }
  return FromKyvCurve(points, corners);
}

}  // namespace

void SetPoints(CKyvBezierCurve& curve, const PointI* points, std::size_t count, const EnumData& data) {
  if (count % 3 != 0) return;
  for (std::size_t t = 0; t < count / 3; ++t) {
    const ECurvePointType kind = data.KindAt(static_cast<std::uint32_t>(3 * t + 1));
    const bool anchor = kind == eBezierCorner || kind == eBezierSmooth || kind == eBezierSymmetric;
    curve.pointTriples.push_back(PointTriple{
        anchor ? static_cast<EPointTripleType>(kind) : EPointTripleType::Corner, ToF(points[3 * t]),
        ToF(points[3 * t + 1]), ToF(points[3 * t + 2])});
  }
}

template <>
KyvSoftware::optional<std::vector<PointF>> AsPolyCubicBezierT<PointF>(const EnumData& data) {
  if (data.points == nullptr || !data.HasKinds() || data.count == 0) return {};
  const ECurveType form = CurveTypeOf(data.KindAt(0));
  if (form == eNoCurve) return {};
  switch (data.type) {
    case EnumData::eClosedOutline:
    case EnumData::eOpenLine:
      return Line(data, form);
    case EnumData::eStraightColumn:
      return Column(data, form);
    default:
      return {};
  }
}

template <>
KyvSoftware::optional<std::vector<PointI>> AsPolyCubicBezierT<PointI>(const EnumData& data) {
  const auto floats = AsPolyCubicBezierT<PointF>(data);
  if (!floats) return {};
  std::vector<PointI> out;
  out.reserve(floats->size());
  for (const PointF& p : *floats) out.push_back({RoundFloat(p.x), RoundFloat(p.y)});
  return out;
}

KyvSoftware::optional<std::vector<PointF>> AsPolyCubicBezierF(const EnumData& data) {
  return AsPolyCubicBezierT<PointF>(data);
}

KyvSoftware::optional<std::vector<PointI>> AsPolyCubicBezier(const EnumData& data) {
  return AsPolyCubicBezierT<PointI>(data);
}

}  // namespace ShapeListObjects
