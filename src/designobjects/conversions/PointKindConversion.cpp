#include "designobjects/conversions/PointKindConversion.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "designobjects/base/MyObject.h"
#include "designobjects/fillobjects/Area.h"
#include "designobjects/satinarea/SatinArea.h"
#include "maths/KyvBezierCurve.h"
#include "maths/PlanarGeometry.h"

namespace ShapeListObjects {

using KyvSoftware::Maths::CKyvBezierCurve;
using KyvSoftware::Maths::PointTriple;

namespace {

struct CollectedLine {
  std::string name;
  bool closed;
  std::vector<PointI> points;
  std::vector<ECurvePointType> kinds;
};

// The object as a satin area (none for other types) and its direction lines, two points
// a line, in enumeration order.
struct SatinAreaDirectionLineHelper {
  explicit SatinAreaDirectionLineHelper(MyObject& object) {
    object.EnumPointDataRO(
        [&](const char*, const EnumData& data, MyObject*) {
          if (object.ObjectName() != eSatinArea || data.points == nullptr) return;
          points.insert(points.end(), data.points, data.points + data.count);
        },
        "directionLine", EnumPointParameters());
    if (object.ObjectName() == eSatinArea) satinArea = dynamic_cast<SSatinArea*>(&object);
  }

  // Puts the remembered lines back; when not all of them (or only one) are taken, has
  // the area generate them anew, and when that falls short gives it one line across.
  // The single line replaces all others, so it is only the fallback.
  void Restore() const {
    if (satinArea == nullptr) return;
    satinArea->ClearDirectionLines();
    std::size_t accepted = 0;
    const std::size_t lines = points.size() / 2;
    for (std::size_t i = 0; i < lines; ++i) {
      if (satinArea->AddDirectionLine(points[2 * i], points[2 * i + 1])) ++accepted;
    }
    if (accepted > 1 && accepted == lines) return;
    if (!satinArea->GenerateDirectionLines()) satinArea->GenerateArbitraryDirectionLine();
  }

  SSatinArea* satinArea = nullptr;
  std::vector<PointI> points;
};

int Round(float v) {
  return v > 0 ? static_cast<int>(std::trunc(v + 0.5f)) : -static_cast<int>(std::trunc(0.5f - v));
}

bool IsSatinAreaLike(const MyObject& object) {
  if (object.ObjectName() == eSatinArea) return true;
  if (object.ObjectName() != eArea) return false;
  const auto* area = dynamic_cast<const SArea*>(&object);
  return area != nullptr && area->fill != nullptr && area->fill->ObjectName() == eSatinArea;
}

KyvSoftware::optional<PointI> MarkerPosition(const MyObject& object, int which) {
  const std::string name = "startEndIndex." + std::to_string(which);
  const auto found = object.GetPoint(name.c_str(), EnumPointParameters());
  if (!found || found->empty()) return {};
  return found->front().point;
}

// Moves the marker back onto the outline point nearest to where it was, unless that
// point is a Bezier control.
void RestoreMarker(MyObject& object, int which, const PointI& position) {
  KyvSoftware::optional<PointI> best;
  ECurvePointType bestKind = eNoPointKind;
  double bestDistance = 0;
  object.EnumPointDataRO(
      [&](const char*, const EnumData& data, MyObject*) {
        if (data.points == nullptr) return;
        for (std::uint32_t i = 0; i < data.count; ++i) {
          const double d = KyvSoftware::Maths::DistanceBetween2Points(data.points[i], position);
          const ECurvePointType kind = data.KindAt(i);
          const bool better = !best || d < bestDistance ||
                              (d == bestDistance && bestKind == eBezierControl && kind != eBezierControl);
          if (better) {
            best = data.points[i];
            bestKind = kind;
            bestDistance = d;
          }
        }
      },
      "outline", EnumPointParameters());
  if (!best || bestKind == eBezierControl) return;
  const std::string name = "startEndIndex." + std::to_string(which);
  object.SetPoint(name.c_str(), &*best, CurvePointType(), EnumPointParameters());
}

bool ConvertLines(MyObject& object, ECurveType source, const std::vector<EConvertLinesFlags>& flags) {
  const SatinAreaDirectionLineHelper directionLines(object);

  std::vector<CollectedLine> lines;
  object.EnumPointDataRO(
      [&](const char* name, const EnumData& data, MyObject*) {
        if (data.type != EnumData::eClosedOutline && data.type != EnumData::eOpenLine) return;
        if (data.points == nullptr || !data.HasKinds() || data.count == 0) return;
        if (CurveTypeOf(data.KindAt(0)) != source) return;
        CollectedLine line{name != nullptr ? name : "", data.type == EnumData::eClosedOutline, {}, {}};
        line.points.assign(data.points, data.points + data.count);
        for (std::uint32_t i = 0; i < data.count; ++i) line.kinds.push_back(data.KindAt(i));
        lines.push_back(std::move(line));
      },
      "", EnumPointParameters());

  const bool keepSatinAreas = std::find(flags.begin(), flags.end(), eKeepSatinAreasAsKyvCurves) != flags.end();
  bool replaced = false;
  for (const CollectedLine& line : lines) {
    const bool outline = line.name == "outline";
    KyvSoftware::optional<PointI> markers[2];
    if (outline) {
      markers[0] = MarkerPosition(object, 0);
      markers[1] = MarkerPosition(object, 1);
    }

    std::vector<PointI> points;
    std::vector<ECurvePointType> kinds;
    if (source == eBezierCurve) {
      CKyvBezierCurve curve;
      curve.Assign(
          line.points.size(), [&line](std::size_t i) { return line.points[i]; },
          [&line](std::size_t i) { return static_cast<int>(line.kinds[i]); });
      auto [kyvPoints, kyvKinds] = curve.ConvertToKyvCurve(line.closed);
      points = std::move(kyvPoints);
      for (int kind : kyvKinds) kinds.push_back(static_cast<ECurvePointType>(kind));
    } else {
      if (keepSatinAreas && IsSatinAreaLike(object)) continue;
      std::vector<int> corners;
      for (ECurvePointType kind : line.kinds) corners.push_back(kind == eCornerPoint ? 1 : 0);
      const CKyvBezierCurve curve = CKyvBezierCurve::MakeFromKyvCurve(line.points.data(), corners.data(),
                                                                      line.points.size());
      for (const PointTriple& triple : curve.pointTriples) {
        for (const auto& p : {triple.controlIn, triple.point, triple.controlOut})
          points.push_back({Round(p.x), Round(p.y)});
        kinds.push_back(eBezierControl);
        kinds.push_back(static_cast<ECurvePointType>(triple.type));
        kinds.push_back(eBezierControl);
      }
    }

    PointTypeView view;
    view.curveKinds = kinds.data();
    if (!object.ModifyPointGroup(line.name.c_str(), points.data(), view, static_cast<int>(points.size()),
                                 eReplacePointGroup)) {
      continue;
    }
    for (int which = 0; which < 2; ++which) {
      if (markers[which]) RestoreMarker(object, which, *markers[which]);
    }
    replaced = true;
    if (outline) directionLines.Restore();
  }
  return replaced;
}

}  // namespace

bool RIR_ConvertLinesToKyvBezierCurve(MyObject& object, const std::vector<EConvertLinesFlags>& flags) {
  return ConvertLines(object, eKyvCurve, flags);
}

bool RIR_ConvertLinesToKyvCurve(MyObject& object) {
  return ConvertLines(object, eBezierCurve, {eConvertLinesDefault});
}

}  // namespace ShapeListObjects
