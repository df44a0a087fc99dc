/*
 * Holds the column shared by the satins, edits it by point name and converts it to other object
 * types. Points lie rung by rung, two per rung or six with Bezier handles, and the first kind
 * tells which layout applies. The edits add or remove whole rungs so that both sides keep the same
 * number of points, and they set the dirty flag on success. Conversion to an area joins the two
 * sides into one closed outline, while conversion to a related column type passes on points and
 * emboss lines.
 */
#include "designobjects/lineobjects/ContinuousSatinBase.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "designobjects/base/ColumnSides.h"
#include "designobjects/base/PointNameProtocol.h"
#include "designobjects/base/PointSetting.h"
#include "designobjects/base/StrPointIx.h"
#include "designobjects/engines/StitchManager.h"
#include "designobjects/lineobjects/ContinuousSatin.h"
#include "designobjects/lineobjects/ContinuousSatinLike.h"
#include "designobjects/lineobjects/LineObjects.h"
#include "designobjects/lineobjects/RichelieuBarsObject.h"
#include "designobjects/lineobjects/TaperedMotifsObject.h"
#include "designobjects/satinarea/SatinArea.h"
#include "maths/FastPixelLookup.h"
#include "maths/KyvCurveFlattening.h"
#include "maths/PolyBezierFlattening.h"

namespace ShapeListObjects {

namespace {

constexpr char kColumn[] = "column";
// With the dot the text has seven characters, and sizeof minus 1 drops the terminator. Skipping
// that many in "column.12" leaves "12".
constexpr char kColumnPrefix[] = "column.";

// Pairs have two points per rung, one on each side. Bezier has six: handle, anchor, handle for the
// first side, then the same for the second.
enum class Layout { kNone, kPairs, kBezier };

// Only the first kind is examined, so a column must not mix the two layouts. An empty column or an
// unknown first kind gives kNone, which the editing methods refuse.
Layout LayoutOf(const MyObjPtsWithCorners& column) {
  if (column.kinds.empty() || column.points.empty()) return Layout::kNone;
  const ECurvePointType first = column.kinds.front();
  if (first == eCurvePoint || first == eCornerPoint) return Layout::kPairs;
  if (first >= eBezierControl && first <= eBezierSymmetric) return Layout::kBezier;
  return Layout::kNone;
}

// Dots skipped, then decimal digits; -1 without digits or for a number beyond int.
long IndexAfter(const char* text) { return ReadPointIndex(text).value_or(-1); }

int RoundAway(double v) {
  return v > 0 ? static_cast<int>(std::trunc(v + 0.5)) : -static_cast<int>(std::trunc(0.5 - v));
}

int RoundAwayF(float v) {
  return v > 0 ? static_cast<int>(std::trunc(v + 0.5f)) : -static_cast<int>(std::trunc(0.5f - v));
}

// Every interpolated point is rounded back to integers, halves away from zero: between 0 and 5 at
// u = 0.5 the result is 3. Further steps then work on the rounded values.
PointI LerpRounded(const PointI& a, const PointI& b, float u) {
  const float w = 1.0f - u;
  return PointI{RoundAwayF(static_cast<float>(a.x) * w + static_cast<float>(b.x) * u),
                RoundAwayF(static_cast<float>(a.y) * w + static_cast<float>(b.y) * u)};
}

// Directions lines between opposite outline points, the outer ones pulled inside their
// spans as the satin stitcher needs.
void AddOppositeLines(SSatinArea& area, int count) {
  const int pairs = count / 2;
  // The outline runs out along one side and back along the other, so point i faces point count - 1
  // - i. For 8 points the lines are 0.001 to 6.999, 1 to 6, 2 to 5, and 2.999 to 4.001. With a
  // single pair the two shifts cancel out.
  for (int i = 0; i < pairs; ++i) {
    double first = i;
    double second = count - 1 - i;
    if (i == 0) {
      first += 0.001;
      second -= 0.001;
    }
    if (i == pairs - 1) {
      first -= 0.001;
      second += 0.001;
    }
    area.AddDirectionLine(first, second);
  }
}

}  // namespace

namespace SContinuousSatinBaseImpl {

// Maps pixel m of the span a to b onto the span from to to of the other side. For a = 10, b = 30,
// m = 15 and a span of 100 to 140 it picks pixel 110. An empty span or an index outside the other
// side gives false and leaves out untouched.
bool GetOppositeSidePoint(PointI& out, int m, int a, int b, const std::vector<PointI>& otherSide, int from,
                          int to) {
  if (a == b) return false;
  // The product is formed in 64 bits because two pixel distances multiplied together could exceed
  // an int.
  const long long j = from + static_cast<long long>(to - from) * (m - a) / (b - a);
  if (j < 0 || j >= static_cast<long long>(otherSide.size())) return false;
  out = otherSide[static_cast<std::size_t>(j)];
  return true;
}

// Returns target in every case, null included, so it can be called directly on the result of a
// conversion. Types that offer no emboss lines here are left as they are.
MyObject* CopyEmbossTo(const Private::MyObjMultiLines* emboss, MyObject* target) {
  if (emboss == nullptr || target == nullptr) return target;
  Private::MyObjMultiLines* destination = nullptr;
  if (target->ObjectName() == eArea || target->GetAsContinuousSatinBase() != nullptr) {
    // A column satin answers its own emboss lines.
    destination = target->GetSelfEmboss();
  } else if (SContinuousSatinLike* like = target->GetAsContinuousSatinLike()) {
    destination = like->GetSelfEmboss();
  }
  if (destination != nullptr) emboss->CopyTo(*destination);
  return target;
}

}  // namespace SContinuousSatinBaseImpl

// Removes the whole rung that contains the named point. It returns 0 if the name does not belong
// to this column, 1 after a deletion and 2 if the deletion is refused, in which case the column is
// unchanged.
int DeletePoint_Column(const char* name, const std::string& prefix, MyObjPtsWithCorners* points,
                       PtsRequiredOnLine required, bool keepEnds) {
  if (!PointNameStartsWith(name, prefix.c_str())) return 0;
  if (points == nullptr) return 2;
  const long n = IndexAfter(name + prefix.size());
  const long count = static_cast<long>(points->points.size());
  // Kinds fewer than points would be read past their end.
  if (static_cast<long>(points->kinds.size()) < count) return 2;
  switch (LayoutOf(*points)) {
    case Layout::kPairs: {
      // The limit applies to what would remain. With a minimum of 4, a column of 6 points may lose
      // a rung and one of 4 may not.
      if (n < 0 || n >= count || count - 2 < required.cornerAndCurve) return 2;
      // Rounds down to the start of the rung, so naming point 4 or point 5 removes both.
      const long first = 2 * (n / 2);
      if (keepEnds && (n < 2 || first + 2 == count)) return 2;
      // An odd last point has no partner to be removed with.
      if (first + 1 >= count) return 2;
      points->points.erase(points->points.begin() + first, points->points.begin() + first + 2);
      points->kinds.erase(points->kinds.begin() + first, points->kinds.begin() + first + 2);
      return 1;
    }
    case Layout::kBezier: {
      if (n < 0 || count - 6 < required.bezier) return 2;
      if (keepEnds && (n <= 5 || count - 1 - n <= 5)) return 2;
      // Saved because an index beyond the column is found only while erasing, when some points may
      // already be gone.
      const MyObjPtsWithCorners copy = *points;
      const long t = n / 3;
      // The partner is the triple of the same rung on the other side. Point 10 is in triple 3,
      // whose partner is 2, so points 6 to 11 go.
      const long partner = t % 2 == 0 ? t + 1 : t - 1;
      std::vector<long> indices;
      for (const long triple : {t, partner})
        for (long k = 0; k < 3; ++k) indices.push_back(3 * triple + k);
      // Erasing from the highest index down keeps the remaining indexes valid.
      std::sort(indices.rbegin(), indices.rend());
      for (const long index : indices) {
        if (index < 0 || index >= static_cast<long>(points->points.size())) {
          *points = copy;
          return 2;
        }
        points->points.erase(points->points.begin() + index);
        points->kinds.erase(points->kinds.begin() + index);
      }
      return 1;
    }
    case Layout::kNone:
      break;
  }
  return 2;
}

// Both parts exist from construction on, and the methods below dereference them without a null
// test.
SContinuousSatinBase::SContinuousSatinBase()
    : columnPoints(std::make_unique<MyObjPtsWithCorners>()),
      embossLines(std::make_unique<Private::MyObjMultiLines>()) {}

SContinuousSatinBase::~SContinuousSatinBase() = default;

// Replaces the whole column. A negative count, or points that are null with a positive count,
// results in an empty column instead of an error.
void SContinuousSatinBase::SetSatinPoints(const PointI* points, PointTypeView kinds, int count) {
  if (count < 0 || (count > 0 && points == nullptr)) count = 0;
  *columnPoints = MyObjPtsWithCorners(points, kinds, static_cast<std::size_t>(count));
  EnforceCornerPolicy();
}

// Makes the first and last rung of a pair column corners, because the curve of a side has to end
// there. Bezier kinds are left alone. It has to run again after an edit that can change which rung
// is at an end.
void SContinuousSatinBase::EnforceCornerPolicy() {
  std::vector<ECurvePointType>& kinds = columnPoints->kinds;
  const std::size_t n = std::min(columnPoints->points.size(), kinds.size());
  if (n < 2) return;
  // With two or three points some of these indexes coincide, which merely repeats the same
  // assignment.
  for (const std::size_t i : {std::size_t{0}, std::size_t{1}, n - 2, n - 1})
    if (kinds[i] == eCurvePoint) kinds[i] = eCornerPoint;
}

// Returns null for an empty column. The pointer refers to the column's own storage and becomes
// invalid when points are inserted or replaced.
const PointI* SContinuousSatinBase::GetPoints() const {
  return columnPoints->points.empty() ? nullptr : columnPoints->points.data();
}

const ECurvePointType* SContinuousSatinBase::GetCorners() const {
  return columnPoints->kinds.empty() ? nullptr : columnPoints->kinds.data();
}

const ECurvePointType* SContinuousSatinBase::GetTypes() const { return columnPoints->kinds.data(); }

int SContinuousSatinBase::GetCount() const { return static_cast<int>(columnPoints->points.size()); }

// Copies what all column types share. The settings of the derived class are left to its Clone.
void SContinuousSatinBase::CopyColumnInto(SContinuousSatinBase& copy) const {
  copy.SetSatinPoints(GetPoints(), PointTypeView{nullptr, GetCorners()}, GetCount());
  embossLines->CopyTo(*copy.embossLines);
}

// The default transfers nothing, so a type without an override leaves the satin area's settings as
// they were constructed.
void SContinuousSatinBase::CopySettingsToSatinArea(SSatinArea&) const {}

// ---- Point protocol

bool SContinuousSatinBase::ModifyPointGroup(const char* group, const PointI* points, PointTypeView kinds,
                                            int count, EModifyPointGroupOperation operation) {
  if (group == nullptr || std::strcmp(group, kColumn) != 0) return false;
  // Operations 0 and 1 are accepted, and both replace the whole column with the given points.
  if (static_cast<std::int32_t>(operation) < 0 || static_cast<std::int32_t>(operation) >= 2) return false;
  // Unlike SetSatinPoints, bad input is refused here and the existing column survives.
  if (count < 0 || (count > 0 && points == nullptr)) return false;
  *columnPoints = MyObjPtsWithCorners(points, kinds, static_cast<std::size_t>(count));
  SetDirty(true);
  return true;
}

bool SContinuousSatinBase::DeletePoint(const char* point) {
  // At least two rungs must remain: 4 points, or 12 in a Bezier column. End rungs may be deleted
  // too, which is why the corner rule is applied again to whichever rungs are now at the ends.
  if (DeletePoint_Column(point, kColumnPrefix, columnPoints.get(), {4, 12}, false) != 1) return false;
  EnforceCornerPolicy();
  SetDirty(true);
  return true;
}

// Adds a whole rung. The given point goes on the named side, and its partner is found at the
// matching position on the other side. The column is changed only after all checks have passed.
bool SContinuousSatinBase::InsertPoint(const char* point, PointI p, CurvePointType kind, EInsertPointMode) {
  if (!PointNameStartsWith(point, kColumnPrefix)) return false;
  MyObjPtsWithCorners& column = *columnPoints;
  if (column.points.empty() || column.kinds.size() < column.points.size()) return false;
  const Layout layout = LayoutOf(column);
  if (layout == Layout::kNone) return false;
  const long n = IndexAfter(point + sizeof kColumnPrefix - 1);
  if (layout == Layout::kBezier) return InsertPoint_SContinuousSatinBase_KyvBezierCurve(static_cast<int>(n), p);

  const int count = static_cast<int>(column.points.size());
  if (n < 0) return false;
  const int g = static_cast<int>(n % 2);
  // The new rung goes into the span before the rung named by n. For n = 6 the span is 2 and the
  // rung goes in at index 6. The first two rungs both lead to span 0, since nothing can be
  // inserted before the first.
  const int h = std::max(0, static_cast<int>(n / 2) - 1);
  if (h + 1 >= count / 2) return false;

  std::vector<PointI> pixels[2];
  std::vector<int> rungIndex[2];
  for (int s = 0; s < 2; ++s) {
    std::vector<PointI> sidePoints;
    std::vector<int> sideKinds;
    for (int i = s; i < count; i += 2) {
      sidePoints.push_back(column.points[static_cast<std::size_t>(i)]);
      sideKinds.push_back(column.kinds[static_cast<std::size_t>(i)]);
    }
    // Distances are measured on the flattened curve, not on straight lines between the points, so
    // a click on a bulging side finds the right place.
    KyvSoftware::Maths::KyvCurveToPixels2(pixels[s], sidePoints.data(), sideKinds.data(),
                                          static_cast<int>(sidePoints.size()), nullptr);
    rungIndex[s].assign(sidePoints.size(), 0);
    CStitchManager::GenerateIndices(pixels[s].data(), static_cast<int>(pixels[s].size()), sidePoints.data(),
                                    static_cast<int>(sidePoints.size()), rungIndex[s].data());
  }
  const int a = rungIndex[g][static_cast<std::size_t>(h)];
  const int b = rungIndex[g][static_cast<std::size_t>(h + 1)];
  int m = 0;
  if (b >= a) {
    int best = -1;
    const int last = std::min(b, static_cast<int>(pixels[g].size()) - 1);
    for (int i = std::max(a, 0); i <= last; ++i) {
      const int dx = std::abs(pixels[g][static_cast<std::size_t>(i)].x - p.x);
      const int dy = std::abs(pixels[g][static_cast<std::size_t>(i)].y - p.y);
      // A distance estimate without a square root: the longer part plus half the shorter. Offsets
      // of 4 and 3 give 4 + 1 = 5. It is used just for comparing pixels with each other.
      const int measure = std::max(dx, dy) + std::min(dx, dy) / 2;
      if (best < 0 || measure < best) {
        best = measure;
        m = i;
      }
    }
  }
  const int o = 1 - g;
  PointI opposite{};
  // Fails when both ends of the span fall on the same pixel, as there is no proportion to carry
  // over.
  if (!SContinuousSatinBaseImpl::GetOppositeSidePoint(opposite, m, a, b, pixels[o],
                                                      rungIndex[o][static_cast<std::size_t>(h)],
                                                      rungIndex[o][static_cast<std::size_t>(h + 1)]))
    return false;
  const ECurvePointType newKind = kind.Effective();
  // Even positions must hold the first side, so the order depends on which side was named.
  const PointI side0 = g == 0 ? p : opposite;
  const PointI side1 = g == 0 ? opposite : p;
  const auto at = static_cast<std::ptrdiff_t>(2 * h + 2);
  column.points.insert(column.points.begin() + at, {side0, side1});
  column.kinds.insert(column.kinds.begin() + at, {newKind, newKind});
  SetDirty(true);
  return true;
}

bool SContinuousSatinBase::InsertPoint_SContinuousSatinBase_KyvBezierCurve(int index, PointI p) {
  const int t = index < 0 ? 0 : index / 3;
  // Triples 0 and 1 form the first rung, and there is no curve before it to split.
  if (t < 2) return false;
  MyObjPtsWithCorners& column = *columnPoints;
  const MyObjPtsWithCorners copy = column;
  // Index 13 is in triple 4, which gives rung 2, the first side, and insertion at point 12.
  const int q = t / 2;
  const auto at = static_cast<std::ptrdiff_t>(6 * q);
  if (at > static_cast<std::ptrdiff_t>(column.points.size())) return false;
  // Six copies of p make room for the rung, and the loop over both sides below replaces them with
  // the computed points.
  column.points.insert(column.points.begin() + at, 6, p);
  column.kinds.insert(column.kinds.begin() + at, {eBezierControl, eBezierSmooth, eBezierControl, eBezierControl,
                                                  eBezierSmooth, eBezierControl});
  const int sideS = t % 2;
  const int sideO = 1 - sideS;
  const int size = static_cast<int>(column.points.size());
  // Point k (0 in-handle, 1 anchor, 2 out-handle) of a side's triple in a rung.
  auto at3 = [&](int rung, int side, int k) { return 6 * rung + 3 * side + k; };
  // The split needs a rung on each side of the new one. This is checked after the insertion, so
  // the saved column is put back if a neighbour is absent, for instance when the rung would go at
  // the very end.
  for (const int rung : {q - 1, q, q + 1})
    for (const int side : {0, 1})
      if (rung < 0 || at3(rung, side, 2) >= size) {
        column = copy;
        return false;
      }
  auto pt = [&](int rung, int side, int k) -> PointI& {
    return column.points[static_cast<std::size_t>(at3(rung, side, k))];
  };

  // The curve as it ran before the insertion, from the previous anchor to the next one on the
  // named side.
  const std::vector<PointI> segment{pt(q - 1, sideS, 1), pt(q - 1, sideS, 2), pt(q + 1, sideS, 0),
                                    pt(q + 1, sideS, 1)};
  const std::vector<PointI> polyline = KyvSoftware::Maths::PolyBezierToPolyline(segment, true, false);
  float u = 0.5f;
  if (polyline.size() == 1) {
    u = 0.0f;
  } else if (polyline.size() > 1) {
    KyvSoftware::Maths::CFastPixelLookup lookup;
    lookup.SetPoints(polyline.data(), static_cast<int>(polyline.size()));
    // The share of the polyline passed at the nearest point serves as the curve parameter: point
    // 25 of 101 gives 25 / 100 = 0.25. The same value is used on both sides, so the new rung sits
    // at a matching position on each.
    u = static_cast<float>(lookup.GetNearestPoint(p)) / static_cast<float>(polyline.size() - 1);
  }
  const PointI& prevO = pt(q - 1, sideO, 1);
  const PointI& nextO = pt(q + 1, sideO, 1);
  // Halfway between the neighbouring anchors on the other side. It is used when the parameter
  // falls on an end and the curve cannot be split.
  const PointI targetO{RoundAway((static_cast<double>(prevO.x) + nextO.x) * 0.5),
                       RoundAway((static_cast<double>(prevO.y) + nextO.y) * 0.5)};
  for (const int side : {sideS, sideO}) {
    const PointI target = side == sideS ? p : targetO;
    // Taken as copies, because the assignments below overwrite two of these handles.
    const PointI p0 = pt(q - 1, side, 1), p1 = pt(q - 1, side, 2), p2 = pt(q + 1, side, 0), p3 = pt(q + 1, side, 1);
    if (u > 0.0f && u < 1.0f) {
      // Repeated interpolation splits one cubic into two that together follow the old curve, apart
      // from rounding. For values 0, 30, 60 and 90 at u = 0.5 the first step gives 15, 45 and 75,
      // the second 30 and 60, and the new anchor is 45.
      const PointI p01 = LerpRounded(p0, p1, u), p12 = LerpRounded(p1, p2, u), p23 = LerpRounded(p2, p3, u);
      const PointI p012 = LerpRounded(p01, p12, u), p123 = LerpRounded(p12, p23, u);
      const PointI p0123 = LerpRounded(p012, p123, u);
      // The neighbours' facing handles must shorten as well, or the two halves would bulge more
      // than the old curve did.
      pt(q - 1, side, 2) = p01;
      pt(q, side, 0) = p012;
      pt(q, side, 1) = p0123;
      pt(q, side, 2) = p123;
      pt(q + 1, side, 0) = p23;
    } else {
      // Without a split the handles point along the line between the neighbours, each a tenth of
      // its length. A distance of (100, -20) gives (10, -2).
      const PointI d{RoundAway((static_cast<double>(p3.x) - p0.x) / 10.0),
                     RoundAway((static_cast<double>(p3.y) - p0.y) / 10.0)};
      pt(q, side, 1) = target;
      pt(q, side, 0) = PointI{target.x - d.x, target.y - d.y};
      pt(q, side, 2) = PointI{target.x + d.x, target.y + d.y};
    }
  }
  // The split point lies on the old curve, possibly away from p. Moving the anchor and both
  // handles together puts the anchor exactly on p and keeps its tangent.
  const PointI shift{p.x - pt(q, sideS, 1).x, p.y - pt(q, sideS, 1).y};
  for (int k = 0; k < 3; ++k) {
    pt(q, sideS, k).x += shift.x;
    pt(q, sideS, k).y += shift.y;
  }
  SetDirty(true);
  return true;
}

void SContinuousSatinBase::SetPoint(const char* point, const PointI* p, CurvePointType kind,
                                    const EnumPointParameters&) {
  if (!PointNameStartsWith(point, kColumnPrefix)) return;
  if (!SetPointFn_Column(columnPoints.get(), point + sizeof kColumnPrefix - 1, p, kind.Effective())) return;
  // The edit may have turned an end point back into a curve point, so the corner rule is applied
  // again.
  EnforceCornerPolicy();
  SetDirty(true);
}

void SContinuousSatinBase::EnumPointData(EnumPointCallback callback, const char* group,
                                         const EnumPointParameters&) {
  // A null or empty group stands for all groups, and this column is the single one offered.
  if (group != nullptr && *group != '\0' && std::strcmp(group, kColumn) != 0) return;
  MyObjPtsWithCorners& column = *columnPoints;
  EnumData data;
  data.points = column.points.empty() ? nullptr : column.points.data();
  data.curveKinds = column.kinds.empty() ? nullptr : column.kinds.data();
  data.count = static_cast<std::uint32_t>(std::min(column.points.size(), column.kinds.empty() ? column.points.size()
                                                                                                 : column.kinds.size()));
  data.type = EnumData::eStraightColumn;
  data.flags = EnumData::kShapePoints;
  // The callback receives pointers to the column itself and can change points in place. Returning
  // true reports a change, which triggers the corner rule and the dirty flag.
  if (callback(kColumn, data, this)) {
    EnforceCornerPolicy();
    SetDirty(true);
  }
}

std::vector<std::pair<int, std::string>> SContinuousSatinBase::ExposedPoints() const { return {{7, kColumn}}; }

// Only the column is handled here. Derived classes call this before their own fields, so the
// column comes first in their data.
void SContinuousSatinBase::Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple) {
  columnPoints->Serialize(archiver);
}

const PointI* SContinuousSatinBase::GetFirstPoint(std::string* name) const {
  return GetFirstLastPointIndexPath(columnPoints.get(), name, eFirstIndex, StrPointIx(kColumn));
}

const PointI* SContinuousSatinBase::GetLastPoint(std::string* name) const {
  return GetFirstLastPointIndexPath(columnPoints.get(), name, eLastIndex, StrPointIx(kColumn));
}

// ---- Conversions

namespace {

// Builds a closed outline from the two sides, wraps it in a temporary satin area with one
// direction line per facing pair, and lets that object do the conversion. Null is returned for
// fewer than two rungs, an odd count or too few kinds.
std::unique_ptr<MyObject> ConvertToArea(unsigned subType, const SContinuousSatinBase& source) {
  const MyObjPtsWithCorners& column = *source.columnPoints;
  const int count = source.GetCount();
  if (count < 4 || count % 2 != 0 || column.kinds.size() < column.points.size()) return nullptr;
  std::vector<PointI> outline;
  std::vector<ECurvePointType> kinds;
  int startIndex = 0;
  int endIndex = 0;
  switch (LayoutOf(column)) {
    case Layout::kPairs: {
      auto take = [&](int i) {
        outline.push_back(column.points[static_cast<std::size_t>(i)]);
        // The points of the first and last rung become corners, so the short closing edges meet
        // the sides at sharp angles.
        kinds.push_back(i < 2 || i > count - 3 ? eCornerPoint : column.kinds[static_cast<std::size_t>(i)]);
      };
      // Out along the even points and back along the odd ones: 8 points give the order 0, 2, 4, 6,
      // 7, 5, 3, 1. Position 4, the end index, is then the far end of the second side.
      for (int i = 0; i < count; i += 2) take(i);
      for (int i = count - 1; i >= 1; i -= 2) take(i);
      endIndex = count / 2;
      break;
    }
    case Layout::kBezier: {
      ColumnSides sides = ExtractColumnSides(column, false);
      // Places the outer handles on their end anchors and makes those anchors corners. The closing
      // edges between the sides are then straight.
      for (ColumnSide* side : {&std::get<0>(sides), &std::get<1>(sides)}) {
        if (side->size() < 4) continue;
        (*side)[0].first = (*side)[1].first;
        (*side)[1].second = eBezierCorner;
        (*side)[side->size() - 1].first = (*side)[side->size() - 2].first;
        (*side)[side->size() - 2].second = eBezierCorner;
      }
      for (const auto& [p, kind] : std::get<0>(sides)) {
        outline.push_back(p);
        kinds.push_back(kind);
      }
      const ColumnSide& back = std::get<1>(sides);
      for (auto it = back.rbegin(); it != back.rend(); ++it) {
        outline.push_back(it->first);
        kinds.push_back(it->second);
      }
      // Position 0 of each half is a handle, so the anchors are one further on. An outline of 24
      // points gives start 1 and end 13.
      startIndex = 1;
      endIndex = static_cast<int>(outline.size()) / 2 + 1;
      break;
    }
    case Layout::kNone:
      return nullptr;
  }
  if (outline.empty()) return nullptr;
  const int m = static_cast<int>(outline.size());
  SSatinArea area(outline.data(), PointTypeView{nullptr, kinds.data()}, m, 4, 0, 0);
  area.SetStartIndex(startIndex, eAcceptAnyKind);
  area.SetEndIndex(endIndex, eAcceptAnyKind);
  // Settings and direction lines must be in place before ConvertObject is called, since the area
  // is the sole source for the conversion.
  source.CopySettingsToSatinArea(area);
  area.ClearDirectionLines();
  AddOppositeLines(area, m);
  std::unique_ptr<MyObject> converted = area.ConvertObject(eArea, subType);
  // The conversion may yield null, which CopyEmbossTo accepts.
  SContinuousSatinBaseImpl::CopyEmbossTo(source.GetSelfEmboss(), converted.get());
  return converted;
}

}  // namespace

// Chooses the new object by target type. Null is returned for the source's own type and for types
// not listed.
std::unique_ptr<MyObject> SContinuousSatinBase::ConvertBetweenSatinlikeTypes(unsigned targetType, unsigned subType,
                                                                             const SContinuousSatinBase& source) {
  if (targetType == static_cast<unsigned>(source.ObjectName())) return nullptr;
  std::unique_ptr<SContinuousSatinBase> made;
  switch (targetType) {
    case eSatinArea:
      return source.ConvertToSatinArea();
    case eArea:
      return ConvertToArea(subType, source);
    case eContinuousSatin:
      made = std::make_unique<SContinuousSatin>();
      break;
    case eFeatheredSatin:
      made = std::make_unique<SFeatheredSatin>();
      break;
    case eTaperedMotifs:
      made = std::make_unique<STaperedMotifs>();
      break;
    case eRichelieuBars:
      made = std::make_unique<SRichelieuBars>();
      break;
    case eContinuousSatinLike: {
      // The composite takes a full clone, so the source's settings stay with it.
      std::unique_ptr<MyObject> clone = source.Clone();
      if (clone == nullptr) return nullptr;
      auto composite = std::make_unique<SContinuousSatinLike>(std::move(clone));
      SContinuousSatinBaseImpl::CopyEmbossTo(source.GetSelfEmboss(), composite.get());
      return composite;
    }
    default:
      return nullptr;
  }
  // The related column types receive points, kinds and emboss lines, while their other settings
  // keep their default values.
  made->SetSatinPoints(source.GetPoints(), PointTypeView{nullptr, source.GetCorners()}, source.GetCount());
  SContinuousSatinBaseImpl::CopyEmbossTo(source.GetSelfEmboss(), made.get());
  return made;
}

}  // namespace ShapeListObjects
