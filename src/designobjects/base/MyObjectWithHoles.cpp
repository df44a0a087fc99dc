#include "designobjects/base/MyObjectWithHoles.h"

#include <climits>
#include <cstring>
#include <optional>
#include <vector>

#include "designobjects/base/PointNameProtocol.h"
#include "designobjects/base/PointSetting.h"
#include "designobjects/base/ShapePointGroups.h"
#include "maths/FastPixelLookup.h"
#include "maths/KyvCurveFlattening.h"
#include "maths/PlanarGeometry.h"
#include "maths/PolygonIntersect.h"

namespace ShapeListObjects {

using KyvSoftware::CommonTypes::RectI;

namespace {

constexpr char kOutlinePrefix[] = "outline.";
constexpr char kHolePrefix[] = "hole.";
constexpr char kStartEndPrefix[] = "startEndIndex.";

RectI BoundsOf(const MyObjPtsWithCorners& line) {
  return KyvSoftware::Maths::GetBoundingRectangle(line.points.data(),
                                                  static_cast<int>(line.points.size()));
}

std::vector<PointI> PolygonOf(const MyObjPtsWithCorners& line) {
  line.CheckKinds();
  const std::vector<int> kinds(line.kinds.begin(), line.kinds.begin() + line.points.size());
  const int count = static_cast<int>(line.points.size());
  std::vector<PointI> polygon;
  KyvSoftware::Maths::ConvertShapeToPolygon(polygon, line.points.data(), kinds.data(), count, 15);
  return polygon;
}

bool Inside(const std::vector<PointI>& polygon, const PointI& p) {
  return KyvSoftware::Maths::CheckPointInPolygon(polygon.data(), static_cast<int>(polygon.size()),
                                                 p);
}

bool Cross(const std::vector<PointI>& a, const std::vector<PointI>& b) {
  KyvSoftware::Maths::CPolygonIntersect intersect;
  const int countA = static_cast<int>(a.size());
  const int countB = static_cast<int>(b.size());
  intersect.SetPolygonData1(a.data(), countA);
  intersect.SetPolygonData2(b.data(), countB);
  return intersect.CheckIntersectionOnly();
}

// Point + sign * offset, wrapping like 32-bit machine arithmetic.
PointI Offset(const PointI& p, const PointI& offset, int sign) {
  return {static_cast<std::int32_t>(static_cast<std::int64_t>(p.x) + sign * static_cast<std::int64_t>(offset.x)),
          static_cast<std::int32_t>(static_cast<std::int64_t>(p.y) + sign * static_cast<std::int64_t>(offset.y))};
}

}  // namespace

MyObjectWithHoles::MyObjectWithHoles(std::unique_ptr<MyObjShapeWithHoles> shape)
    : m_shape(std::move(shape)) {}

MyObjectWithHoles::~MyObjectWithHoles() = default;

bool MyObjectWithHoles::InsertPoint(const char* point, PointI p, CurvePointType kind,
                                    EInsertPointMode mode) {
  return InsertPoint(point, p, kind, mode, true);
}

const PointI* MyObjectWithHoles::PointAtIndex(std::int32_t index, std::string* name) const {
  if (!m_shape || !m_shape->outline) return nullptr;
  const std::vector<PointI>& points = m_shape->outline->points;
  if (index < 0 || static_cast<std::size_t>(index) >= points.size()) return nullptr;
  if (name != nullptr) *name = kOutlinePrefix + std::to_string(index);
  return &points[static_cast<std::size_t>(index)];
}

const PointI* MyObjectWithHoles::GetFirstPoint(std::string* name) const {
  return m_shape ? PointAtIndex(m_shape->startIndex, name) : nullptr;
}

const PointI* MyObjectWithHoles::GetLastPoint(std::string* name) const {
  return m_shape ? PointAtIndex(m_shape->endIndex, name) : nullptr;
}

bool MyObjectWithHoles::AddHole(const PointI* points, PointTypeView kinds, int count,
                                VerifyLevel level) {
  if (!m_shape || count < 0 || (count > 0 && points == nullptr)) return false;
  const std::size_t before = m_shape->holes.size();
  m_shape->AddHole(MyObjPtsWithCorners(points, kinds, static_cast<std::size_t>(count)));
  if (m_shape->holes.size() != before + 1) return false;
  if (level == eNoCheck || VerifyShape(level)) {
    SetDirty(true);
    return true;
  }
  RemoveHole(static_cast<unsigned>(before));
  return false;
}

bool MyObjectWithHoles::RemoveHole(unsigned index) {
  if (!m_shape || !m_shape->RemoveHole(index)) return false;
  SetDirty(true);
  return true;
}

void MyObjectWithHoles::RemoveHoles() {
  if (!m_shape) return;
  for (std::size_t i = m_shape->holes.size(); i > 0; --i) RemoveHole(static_cast<unsigned>(i - 1));
}

void MyObjectWithHoles::EnumPointDataAsLine(EnumPointCallback callback, const char* name,
                                            const EnumPointParameters& parameters,
                                            CurveClosing closing) {
  EnumPointDataAreaTypeCommon(std::move(callback), name, parameters, closing, eKeepLastPoints, true);
}

void MyObjectWithHoles::CopyHoleData(const MyObjShapeWithHoles* source) {
  if (!m_shape) return;
  m_shape->CopyHoleData(source);
  SetDirty(true);
}

void MyObjectWithHoles::SetFillPoints(const PointI* points, PointTypeView kinds, int count) {
  if (!m_shape || count < 0 || (count > 0 && points == nullptr)) return;
  m_shape->SetOutline(MyObjPtsWithCorners(points, kinds, static_cast<std::size_t>(count)));
}

bool MyObjectWithHoles::VerifyShape(VerifyLevel level) const {
  if (!m_shape) return false;
  const MyObjShapeWithHoles& shape = *m_shape;
  if (level == eCheckBoundingBoxes) {
    if (!shape.outline) return false;
    const RectI box = BoundsOf(*shape.outline);
    for (const MyObjPtsWithCorners& hole : shape.holes) {
      const RectI h = BoundsOf(hole);
      if (h.left < box.left || h.right > box.right || h.top < box.top || h.bottom > box.bottom) {
        return false;
      }
    }
    return true;
  }
  if (level == eCheckPolygons) {
    if (!shape.outline) return false;
    const std::vector<PointI> outline = PolygonOf(*shape.outline);
    std::vector<std::vector<PointI>> holes;
    for (const MyObjPtsWithCorners& hole : shape.holes) {
      holes.push_back(PolygonOf(hole));
      // A hole without points has nothing that could leave the outline.
      if (holes.back().empty()) holes.pop_back();
    }
    for (const std::vector<PointI>& hole : holes) {
      if (!Inside(outline, hole.front()) || Cross(outline, hole)) return false;
    }
    for (std::size_t j = 0; j < holes.size(); ++j) {
      for (std::size_t k = 0; k < holes.size(); ++k) {
        if (j == k) continue;
        if (Inside(holes[j], holes[k].front())) return false;
        if (j < k && Cross(holes[j], holes[k])) return false;
      }
    }
    return true;
  }
  return true;
}

void MyObjectWithHoles::SetIndex(std::int32_t MyObjShapeWithHoles::*field, int index,
                                 ESetIndexFailure failure) {
  if (!m_shape) return;
  std::int32_t& current = m_shape.get()->*field;
  const MyObjPtsWithCorners* outline = m_shape->outline.get();
  if (!outline) {
    // Only the one index that is always valid is taken, and it changes no stitch.
    if (index == 0) current = 0;
    return;
  }
  const std::size_t n = outline->points.size();
  if (index < 0 || (static_cast<std::size_t>(index) >= n && index != 0)) return;
  if (outline->kinds.empty()) {
    if (index != current) {
      current = index;
      SetDirty(true);
    }
    return;
  }
  if (index == current) return;
  if (failure == eRefuseControlPoints) {
    outline->CheckKinds();
    const ECurvePointType kind = outline->kinds[static_cast<std::size_t>(index)];
    if (kind == eBezierControl || kind == eNoPointKind) return;
  }
  current = index;
  SetDirty(true);
}

void MyObjectWithHoles::SetIndex(std::int32_t MyObjShapeWithHoles::*field, EFirstOrLastPoint which) {
  if (!m_shape || !m_shape->outline || m_shape->outline->kinds.empty()) return;
  if (which != eFirstPoint && which != eLastPoint) return;
  const MyObjPtsWithCorners& outline = *m_shape->outline;
  const int n = static_cast<int>(outline.points.size());
  const ECurvePointType firstKind = outline.kinds[0];
  int first = 0;
  int last = n - 1;
  if (!(CurveTypeOf(firstKind) == eKyvCurve && n >= 1)) {
    // A Bezier outline starts and ends on its first and last anchor.
    if (n < 2) return;
    first = 1;
    last = n - 2;
  }
  const int target = which == eFirstPoint ? first : last;
  std::int32_t& current = m_shape.get()->*field;
  if (target != current) {
    current = target;
    SetDirty(true);
  }
}

void MyObjectWithHoles::SetStartIndex(int index, ESetIndexFailure failure) {
  SetIndex(&MyObjShapeWithHoles::startIndex, index, failure);
}

void MyObjectWithHoles::SetEndIndex(int index, ESetIndexFailure failure) {
  SetIndex(&MyObjShapeWithHoles::endIndex, index, failure);
}

void MyObjectWithHoles::SetStartIndex(EFirstOrLastPoint which) {
  SetIndex(&MyObjShapeWithHoles::startIndex, which);
}

void MyObjectWithHoles::SetEndIndex(EFirstOrLastPoint which) {
  SetIndex(&MyObjShapeWithHoles::endIndex, which);
}

int MyObjectWithHoles::GetStartIndex() const { return m_shape ? m_shape->startIndex : 0; }

int MyObjectWithHoles::GetEndIndex() const { return m_shape ? m_shape->endIndex : 0; }

int MyObjectWithHoles::GetCount() const {
  if (!m_shape || !m_shape->outline) return 0;
  return static_cast<int>(m_shape->outline->points.size());
}

int MyObjectWithHoles::FindNearestPointOnOutline(const PointI& p) const {
  if (!m_shape || !m_shape->outline || m_shape->outline->points.empty()) return 0;
  const std::vector<PointI>& points = m_shape->outline->points;
  KyvSoftware::Maths::CFastPixelLookup lookup;
  lookup.SetPoints(points.data(), static_cast<int>(points.size()));
  return lookup.GetNearestPoint(p);
}

void MyObjectWithHoles::EnumPointDataAreaTypeCommon(EnumPointCallback callback, const char* name,
                                                    const EnumPointParameters& parameters,
                                                    CurveClosing closing,
                                                    ECornerizeLastPoints cornerize, bool startEnd) {
  const char* filter = name != nullptr ? name : "";
  const bool all = *filter == '\0';
  const bool outline = all || std::strcmp(filter, "outline") == 0;
  const bool allHoles = all || std::strcmp(filter, "hole") == 0;
  const bool markers = startEnd && (all || std::strcmp(filter, "startEndIndex") == 0);
  std::optional<int> oneHole;
  if (PointNameStartsWith(filter, "hole.")) {
    const char* p = filter + 4;
    oneHole = ReadPointIndex(p);
  }

  MyObjShapeWithHoles* shape = m_shape.get();
  const EnumData::Type type = closing == eCurveClosed ? EnumData::eClosedOutline : EnumData::eOpenLine;
  if (outline && EnumDataOutline(callback, shape, "outline", type, this, cornerize)) SetDirty(true);
  if (allHoles && EnumDataHoles(callback, shape, "hole", type, this, cornerize)) SetDirty(true);
  if (oneHole && EnumDataHole(callback, shape, *oneHole, "hole", type, this, cornerize)) {
    SetDirty(true);
  }

  if (!markers || shape == nullptr || !shape->outline || shape->outline->points.empty()) return;
  const MyObjPtsWithCorners& line = *shape->outline;
  const double distance = parameters.lengths[0];
  auto inside = [&](std::int32_t index) {
    // A stored index may come from a file; one outside the outline marks point 0.
    return index >= 0 && static_cast<std::size_t>(index) < line.points.size()
               ? static_cast<unsigned>(index)
               : 0u;
  };
  const unsigned start = inside(shape->startIndex);
  const unsigned end = inside(shape->endIndex);
  PointI ends[2] = {Offset(line.points[start], line.PerpendicularAt(start, distance), 1),
                    Offset(line.points[end], line.PerpendicularAt(end, distance), -1)};
  EnumData data;
  data.points = ends;
  data.count = 2;
  data.type = EnumData::eSeparatePoints;
  data.flags = EnumData::kStartEndIndex;
  callback("startEndIndex", data, this);
}

bool MyObjectWithHoles::SetPointAreaTypeCommon(const char* name, const PointI* point,
                                               CurvePointType kind, bool startEnd,
                                               ECornerizeLastPoints) {
  if (name == nullptr) return false;
  const ECurvePointType effective = kind.Effective();
  MyObjShapeWithHoles* shape = m_shape.get();
  if (PointNameStartsWith(name, kOutlinePrefix)) {
    if (shape == nullptr || !shape->outline) return false;
    if (!SetPointFn_Outline(shape->outline.get(), name + std::strlen(kOutlinePrefix), point, effective)) {
      return false;
    }
    SetDirty(true);
    return true;
  }
  if (PointNameStartsWith(name, kHolePrefix)) {
    const char* rest = name + std::strlen(kHolePrefix);
    const std::optional<int> hole = ReadPointIndex(rest);
    if (!hole || shape == nullptr || static_cast<std::size_t>(*hole) >= shape->holes.size()) {
      return false;
    }
    if (!SetPointFn_Outline(&shape->holes[static_cast<std::size_t>(*hole)], rest, point, effective)) {
      return false;
    }
    SetDirty(true);
    return true;
  }
  if (startEnd && PointNameStartsWith(name, kStartEndPrefix)) {
    return SetPointAreaTypeCommon_StartEndIndex(name, point, kStartEndPrefix, shape, *this);
  }
  return false;
}

bool MyObjectWithHoles::SetPointAreaTypeCommon_StartEndIndex(const char* name, const PointI* point,
                                                             const std::string& prefix,
                                                             MyObjShapeWithHoles* shape,
                                                             MyObjectWithHoles& object) {
  if (name == nullptr || point == nullptr || shape == nullptr || !shape->outline) return false;
  if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0 || std::strlen(name) <= prefix.size()) {
    return false;
  }
  const char which = name[prefix.size()];
  if (which != '0' && which != '1') return false;
  const MyObjPtsWithCorners& outline = *shape->outline;
  outline.CheckKinds();
  const int current = which == '0' ? shape->startIndex : shape->endIndex;
  int nearest = current;
  double best = 1e100;
  for (std::size_t i = 0; i < outline.points.size(); ++i) {
    const ECurvePointType kind = outline.kinds[i];
    if (kind == eBezierControl || kind < eCurvePoint || kind > eBezierSymmetric) continue;
    const double dx = static_cast<double>(outline.points[i].x) - point->x;
    const double dy = static_cast<double>(outline.points[i].y) - point->y;
    const double d = dx * dx + dy * dy;
    if (d < best) {
      best = d;
      nearest = static_cast<int>(i);
    }
  }
  if (nearest == current) return false;
  object.SetDirty(true);
  if (which == '0') {
    object.SetStartIndex(nearest, eRefuseControlPoints);
  } else {
    object.SetEndIndex(nearest, eRefuseControlPoints);
  }
  object.SetDirty(true);
  return true;
}

}  // namespace ShapeListObjects
