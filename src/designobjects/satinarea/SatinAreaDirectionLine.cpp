/*
 * Stores or loads one direction line through an archiver, in a field order that both branches must
 * share and that has to match the structure's memory layout.
 */
#include "designobjects/satinarea/SatinAreaDirectionLine.h"

namespace ShapeListObjects {

namespace {

void Point(KyvSoftware::CBaseArchiver& ar, KyvSoftware::CommonTypes::PointI& p) {
  if (ar.IsStoring()) {
    ar << p.x << p.y;
  } else {
    ar >> p.x >> p.y;
  }
}

}  // namespace

bool SatinAreaDirectionLine::Serialize(KyvSoftware::CBaseArchiver& ar) {
  if (ar.IsStoring()) {
    ar << segment1 << segment2 << fraction1 << fraction2;
    Point(ar, point1);
    Point(ar, point2);
    Point(ar, edgePoint1);
    Point(ar, edgePoint2);
    return true;
  }
  if (ar.BytesRemaining() < kRecordSize) return false;
  // Loading goes into a local line, so the object changes only after the last field is read.
  SatinAreaDirectionLine line;
  ar >> line.segment1 >> line.segment2 >> line.fraction1 >> line.fraction2;
  Point(ar, line.point1);
  Point(ar, line.point2);
  Point(ar, line.edgePoint1);
  Point(ar, line.edgePoint2);
  *this = line;
  return true;
}

}  // namespace ShapeListObjects
