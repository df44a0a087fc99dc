/*
 * Turns an SVG shape object into curve records, and copies shape objects into a variant so that
 * their outline can be made again later. Both ShapeRecords overloads lead to one template, which
 * picks Bezier or Cardinal extraction at compile time. A path may give several records; the other
 * shapes start from a single one, which is tested for zero length before fill and line are
 * composed.
 */
#include "vectors/SVGKeptShape.h"

#include <memory>
#include <type_traits>
#include <utility>

#include "vectors/SVGFillAndLine.h"

namespace KyvSoftware::RorodIdev {

namespace {

template <class Record>
bool Records(const CObjSVG& object, std::vector<Record>& records, bool& compound, NonZeroFills& nonZero,
             bool& squareLeftOut, bool* zeroLength) {
  // Both outputs are reset before any return, so a list the caller reuses never keeps records of
  // an earlier object, even when the answer is false.
  records.clear();
  compound = false;
  if (const auto* path = dynamic_cast<const PathObjSVG*>(&object)) {
    bool keepSeparate = false;
    if constexpr (std::is_same_v<Record, CKyvBezierPathData>)
      records = path->ExtractBezierPathData(keepSeparate, nonZero, &squareLeftOut, zeroLength);
    else
      records = path->ExtractCardinalPathData(keepSeparate, nonZero, &squareLeftOut, zeroLength);
    for (Record& record : records) record.ApplyMatrixTransformOnPoints(path->matrix);
    // Three sub-paths with keepSeparate left false make one compound path; a single one never
    // does.
    compound = records.size() >= 2 && !keepSeparate;
    // True even when the path gave no records, so callers must still look at the list.
    return true;
  }
  std::unique_ptr<Record> record;
  if constexpr (std::is_same_v<Record, CKyvBezierPathData>)
    record = object.ExtractTransformedKyvBezierCurveData();
  else
    record = object.ExtractTransformedCardinalCurveData();
  if (!record) return false;
  // A line of no length, a circle of no radius: nothing is drawn, as of a path's sub-path,
  // but the dot of a line's round cap.
  const bool lineLike = dynamic_cast<const LineObjSVG*>(&object) != nullptr ||
                        dynamic_cast<const PolylineObjSVG*>(&object) != nullptr ||
                        dynamic_cast<const PolygonObjSVG*>(&object) != nullptr;
  // Length is judged through spaceToDrawing, so the same points can count as zero in one place and
  // not in another.
  const bool zero = IsOfZeroLength(record->points, object.spaceToDrawing);
  // The flag is only raised here, never lowered: the caller has to start it at false.
  if (zero && zeroLength != nullptr && !record->points.empty()) *zeroLength = true;
  if (!zero) {
    records.push_back(std::move(*record));
  } else if (lineLike && !record->points.empty()) {
    // A Bezier record of two or more points gives points[1] as the centre; a Cardinal one, or a
    // Bezier one of a single point, gives points[0].
    const CommonTypes::PointF centre = std::is_same_v<Record, CKyvBezierPathData> && record->points.size() >= 2
                                           ? record->points[1]
                                           : record->points[0];
    object.AddZeroLengthDot(centre, true, records, squareLeftOut);
    return true;
  }
  // The other shapes are closed by their nature, or are lines that nothing fills.
  if (dynamic_cast<const PolygonObjSVG*>(&object) != nullptr || dynamic_cast<const PolylineObjSVG*>(&object) != nullptr)
    compound = !ComposeFillAndLine(records, IsEvenOddFillRule(object.style.fillRule), nonZero) && records.size() >= 2;
  return true;
}

template <class Shape>
bool Keep(const CObjSVG& object, optional<SVGShapeObject>& kept) {
  const auto* shape = dynamic_cast<const Shape*>(&object);
  if (shape != nullptr) kept = SVGShapeObject(std::in_place_type<Shape>, *shape);
  return shape != nullptr;
}

}  // namespace

optional<SVGShapeObject> KeepShapeObject(const CObjSVG& object) {
  // The chain stops at the first type that matches; when none does, kept stays empty.
  optional<SVGShapeObject> kept;
  (void)(Keep<PathObjSVG>(object, kept) || Keep<RectObjSVG>(object, kept) || Keep<CircleObjSVG>(object, kept) ||
         Keep<EllipseObjSVG>(object, kept) || Keep<LineObjSVG>(object, kept) || Keep<PolylineObjSVG>(object, kept) ||
         Keep<PolygonObjSVG>(object, kept));
  return kept;
}

bool ShapeRecords(const CObjSVG& object, std::vector<CCardinalPathData>& records, bool& compound,
                  NonZeroFills& nonZero, bool& squareLeftOut, bool* zeroLength) {
  return Records(object, records, compound, nonZero, squareLeftOut, zeroLength);
}

bool ShapeRecords(const CObjSVG& object, std::vector<CKyvBezierPathData>& records, bool& compound,
                  NonZeroFills& nonZero, bool& squareLeftOut, bool* zeroLength) {
  return Records(object, records, compound, nonZero, squareLeftOut, zeroLength);
}

}  // namespace KyvSoftware::RorodIdev
