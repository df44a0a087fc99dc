#pragma once
// The column and circle objects of the older object model, still read from old records.
// Their points, settings, point protocol, record, stitching and conversions come with the
// line objects; stitch generation reads the pattern number to find patterned satins.
#include <cstdint>

#include "designobjects/MyObject.h"

namespace ShapeListObjects {

class _Legacy_SColumnStitch : public MyObjectT<eLegacyColumnStitch, 0> {
 public:
  std::uint32_t patternNumber = 0;  // 0: no pattern
};

class _Legacy_SCurvedColumn : public MyObjectT<eLegacyCurvedColumn, 0> {
 public:
  std::uint32_t patternNumber = 0;  // 0: no pattern
};

class _Legacy_SCircleColumn : public MyObjectT<eLegacyCircleColumn, 0> {
 public:
  std::uint32_t patternNumber = 0;  // 0: no pattern
};

}  // namespace ShapeListObjects
