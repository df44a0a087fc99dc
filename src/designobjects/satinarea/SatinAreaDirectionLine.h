#pragma once
// One direction line of a satin area: two places on the closed outline, each a segment
// index (the control point where the segment starts) plus a fraction 0 to 1 along it,
// and the outline pixels at the two ends. The satin-area object stores these 56 bytes
// as they lie in memory, little-endian, so the layout below is a file format.
#include <cstddef>
#include <cstdint>

#include "fundamentals/BaseArchiver.h"
#include "fundamentals/CommonTypes.h"

namespace ShapeListObjects {

struct SatinAreaDirectionLine {
  std::int32_t segment1 = 0;
  std::int32_t segment2 = 0;
  double fraction1 = 0.0;
  double fraction2 = 0.0;
  // Cached pixels of the two ends; readers of the end points use the edge copies.
  KyvSoftware::CommonTypes::PointI point1{};
  KyvSoftware::CommonTypes::PointI point2{};
  KyvSoftware::CommonTypes::PointI edgePoint1{};
  KyvSoftware::CommonTypes::PointI edgePoint2{};

  // Stored size of one line.
  static constexpr std::size_t kRecordSize = 56;

  // Writes or reads the 56 bytes by the archiver's storing flag. Reading is bounded by
  // the bytes the archiver has: false, line unchanged, when fewer than 56 remain.
  bool Serialize(KyvSoftware::CBaseArchiver& archiver);
};

static_assert(sizeof(SatinAreaDirectionLine) == SatinAreaDirectionLine::kRecordSize);
static_assert(offsetof(SatinAreaDirectionLine, fraction1) == 8);
static_assert(offsetof(SatinAreaDirectionLine, point1) == 24);
static_assert(offsetof(SatinAreaDirectionLine, edgePoint2) == 48);

}  // namespace ShapeListObjects
