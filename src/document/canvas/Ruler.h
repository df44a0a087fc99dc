#pragma once
// Which ticks and labels one ruler of the canvas shows, and where, in millimetres or
// inches: a step that keeps the labels readable at the current zoom, and the markers of
// the document length in document units. The view is known only through its callbacks.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::RorodIdev {

// 0: the markers cover -L/2 ... L/2 (zero in the middle of the document); any other
// value: 0 ... L.
using RulerOrigin = std::int32_t;

struct RulerMarker {
  enum Kind : std::int32_t {
    Label = 0,      // the value's text, at a major step
    MajorTick = 1,  // at every major step
    HalfTick = 2,   // halfway between two majors
    MinorTick = 3,
  };

  std::int32_t kind = Label;
  float position = 0;  // along the ruler's axis, tenths of a millimetre
  std::string label;   // UTF-8; empty but for labels
};

class Ruler {
 public:
  using LabelWidth = std::function<float(const std::string&)>;  // drawn width in view units
  using PointMap = std::function<CommonTypes::PointF(CommonTypes::PointF)>;  // document to view

  // Both callbacks must be set.
  Ruler(LabelWidth labelWidth, PointMap pointMap, bool metric, CommonTypes::SizeI documentSize, RulerOrigin origin);

  // Along the document width and height. Millimetre rulers step by 10, 20 or 50 mm with
  // 10 subdivisions, inch rulers by 1/4, 1/2, 1 or 2 inches with 8: the first step whose
  // label fits one and a half times over and whose subdivision is at least 3 view units;
  // 100 mm or 5 inches when none does. Markers in ascending order of their majors.
  std::vector<RulerMarker> CalculateHorizontal() const;
  std::vector<RulerMarker> CalculateVertical() const;

  LabelWidth labelWidth;
  PointMap pointMap;
  bool metric;
  CommonTypes::SizeI documentSize;  // tenths of a millimetre
  RulerOrigin origin;
};

}  // namespace KyvSoftware::RorodIdev
