#include "designobjects/base/PointSetting.h"

#include <climits>
#include <optional>

#include "designobjects/base/ColumnSides.h"
#include "maths/KyvBezierCurve.h"
#include "maths/Rounding.h"

namespace ShapeListObjects {

using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::Maths::CKyvBezierCurve;
using KyvSoftware::Maths::EPointTripleIndex;
using KyvSoftware::Maths::EPointTripleType;
using KyvSoftware::Maths::PointTriple;
using KyvSoftware::Maths::RoundHalfAwayFromZero;

namespace {

bool IsCurveFamily(ECurvePointType kind) { return kind == eCurvePoint || kind == eCornerPoint; }
bool IsAnchorKind(ECurvePointType kind) { return kind >= eBezierCorner && kind <= eBezierSymmetric; }
bool IsBezierKind(ECurvePointType kind) { return kind >= eBezierControl && kind <= eBezierSymmetric; }

PointF ToF(const PointI& p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }
PointI ToI(const PointF& p) { return {RoundHalfAwayFromZero(p.x), RoundHalfAwayFromZero(p.y)}; }

// Leading dots, then decimal digits up to the first non-digit; no digit names the last
// point. Empty for a number beyond int or an index outside the points.
std::optional<std::size_t> ParseIndex(const char* text, std::size_t count) {
  const char* p = text != nullptr ? text : "";
  while (*p == '.') ++p;
  std::size_t index = 0;
  if (*p >= '0' && *p <= '9') {
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
      value = value * 10 + (*p - '0');
      if (value > INT_MAX) return std::nullopt;
    }
    index = static_cast<std::size_t>(value);
  } else {
    if (count == 0) return std::nullopt;
    index = count - 1;
  }
  if (index >= count) return std::nullopt;
  return index;
}

// A kind changes only within its own family.
void ApplyKind(ECurvePointType& stored, ECurvePointType kind) {
  if ((IsAnchorKind(kind) && IsAnchorKind(stored)) || (IsCurveFamily(kind) && IsCurveFamily(stored))) {
    stored = kind;
  }
}

template <class PointAt, class KindAt>
CKyvBezierCurve CurveOf(std::size_t count, PointAt pointAt, KindAt kindAt) {
  CKyvBezierCurve curve;
  curve.Assign(count, pointAt, [&](std::size_t i) { return static_cast<EPointTripleType>(kindAt(i)); });
  return curve;
}

void WriteTriple(const PointTriple& triple, PointI* to) {
  to[0] = ToI(triple.controlIn);
  to[1] = ToI(triple.point);
  to[2] = ToI(triple.controlOut);
}

enum class LineForm { Outline, Column };

bool SetPointFn(MyObjPtsWithCorners* line, const char* indexText, const PointI* point,
                ECurvePointType kind, LineForm form) {
  if (line == nullptr) return false;
  line->CheckKinds();
  std::vector<PointI>& points = line->points;
  std::vector<ECurvePointType>& kinds = line->kinds;
  const std::size_t n = points.size();
  const std::optional<std::size_t> found = ParseIndex(indexText, n);
  if (!found) return false;
  const std::size_t index = *found;
  const std::size_t tripleStart = 3 * (index / 3);
  const bool bezierMove = point != nullptr && IsBezierKind(kinds[index]);
  // A Bezier point moves with its triple; one outside any complete triple, or in a column
  // that is not laid out in triples, has no curve to move on.
  if (bezierMove && (tripleStart + 2 >= n ||
                     (form == LineForm::Column && CurveTypeOf(kinds[0]) != eBezierCurve))) {
    return false;
  }

  ApplyKind(kinds[index], kind);
  if (point == nullptr) {
    if (form == LineForm::Column) return true;
    return IsCurveFamily(kind) || IsAnchorKind(kind);
  }
  if (IsCurveFamily(kinds[index])) {
    points[index] = *point;
  } else if (bezierMove) {
    const auto which = static_cast<EPointTripleIndex>(index % 3);
    if (form == LineForm::Outline) {
      CKyvBezierCurve curve = CurveOf(
          n, [&](std::size_t i) { return points[i]; }, [&](std::size_t i) { return kinds[i]; });
      curve.MovePoint(index / 3, which, ToF(*point));
      WriteTriple(curve.pointTriples[index / 3], &points[tripleStart]);
    } else {
      const ColumnSides sides = ExtractColumnSides(*line, false);
      const ColumnSide& side = (index / 3) % 2 == 0 ? std::get<0>(sides) : std::get<1>(sides);
      CKyvBezierCurve curve = CurveOf(
          side.size(), [&](std::size_t i) { return side[i].first; },
          [&](std::size_t i) { return side[i].second; });
      curve.MovePoint(index / 6, which, ToF(*point));
      WriteTriple(curve.pointTriples[index / 6], &points[tripleStart]);
    }
  }
  return true;
}

}  // namespace

bool RIR_ConvertPointsTo(PointI* points, ECurvePointType* kinds, std::size_t count, bool closed,
                         std::size_t index, ECurvePointType kind) {
  if (points == nullptr || kinds == nullptr) return false;
  const std::size_t a = 3 * (index / 3) + 1;
  if (a + 1 >= count) return false;
  if (kind == eBezierCorner) {
    points[a - 1] = points[a];
    points[a + 1] = points[a];
    kinds[a] = eBezierCorner;
    return true;
  }
  if (kind != eBezierSmooth && kind != eBezierSymmetric) return false;

  auto tripleAt = [&](std::size_t start) {
    return PointTriple{static_cast<EPointTripleType>(kinds[start + 1]), ToF(points[start]),
                       ToF(points[start + 1]), ToF(points[start + 2])};
  };
  std::optional<PointTriple> previous;
  std::optional<PointTriple> next;
  if (a >= 4) previous = tripleAt(a - 4);
  if (a + 4 < count) next = tripleAt(a + 2);
  if (!previous && !next) return false;

  if (!previous || !next) {
    std::optional<PointTriple> acrossEnds;
    if (closed) {
      // The first triple's predecessor is the last complete triple, the last one's
      // successor the first triple.
      const std::size_t other = !previous ? 3 * ((count - 3) / 3) : 0;
      if (other != a - 1) acrossEnds = tripleAt(other);
    }
    if (!acrossEnds) {
      const PointTriple& existing = previous ? *previous : *next;
      const PointF anchor = ToF(points[a]);
      const PointF mirrored{2 * anchor.x - existing.point.x, 2 * anchor.y - existing.point.y};
      acrossEnds = PointTriple{existing.type, mirrored, mirrored, mirrored};
    }
    (previous ? next : previous) = acrossEnds;
  }

  const auto [controlIn, controlOut] = KyvSoftware::Maths::DetermineKyvBezierCurveInsertPositions(
      ToF(points[a]), *previous, *next, static_cast<EPointTripleType>(kind));
  points[a - 1] = ToI(controlIn);
  points[a + 1] = ToI(controlOut);
  kinds[a] = kind;
  return true;
}

bool SetPointFn_Outline(MyObjPtsWithCorners* line, const char* indexText, const PointI* point,
                        ECurvePointType kind) {
  return SetPointFn(line, indexText, point, kind, LineForm::Outline);
}

bool SetPointFn_Column(MyObjPtsWithCorners* column, const char* indexText, const PointI* point,
                       ECurvePointType kind) {
  return SetPointFn(column, indexText, point, kind, LineForm::Column);
}

}  // namespace ShapeListObjects
