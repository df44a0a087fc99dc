#pragma once
// Converts every line of a design object between the corner-and-curve form and Bezier
// lines in place, keeping the start and end markers on the same spot and a satin area's
// direction lines.
#include <cstdint>
#include <vector>

#include "designobjects/base/PointNameProtocol.h"

namespace ShapeListObjects {

class MyObject;

enum EConvertLinesFlags : std::int32_t {
  eConvertLinesDefault = 0,
  // Converting to Bezier leaves satin areas (and areas filled with one) as they are.
  eKeepSatinAreasAsKyvCurves = 1,
};

// Each answers true when at least one line was replaced.
bool RIR_ConvertLinesToKyvBezierCurve(MyObject& object, const std::vector<EConvertLinesFlags>& flags);
bool RIR_ConvertLinesToKyvCurve(MyObject& object);

}  // namespace ShapeListObjects
