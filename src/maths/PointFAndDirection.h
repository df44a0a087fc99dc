#pragma once
// A point on a curve with the curve's unit direction there; beads are placed along
// lists of these.
#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::Maths {

using CommonTypes::PointF;

struct PointFAndDirection {
  PointF point{0.0f, 0.0f};
  PointF direction{1.0f, 0.0f};
  friend bool operator==(const PointFAndDirection&, const PointFAndDirection&) = default;
};

}  // namespace KyvSoftware::Maths
