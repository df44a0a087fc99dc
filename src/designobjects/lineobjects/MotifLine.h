#pragma once
// The motif line: a chain of small stitched figures from the motif store laid along an
// open line. So far it holds its settings, which the motif settings transfer hands to the
// motif-run front end; the object protocol (points, record, key-value form, stitches) is
// still to come. Lengths are tenths of a millimetre.
#include <cstdint>

#include "designobjects/lineobjects/MiteredEndParams.h"

namespace ShapeListObjects {

class SMotifLine {
 public:
  std::uint32_t motifWidth = 80;
  std::uint32_t motifHeight = 80;
  std::int32_t minimumGap = 0;  // between motifs
  bool fitToLine = false;       // bend the motifs along the line
  bool isSingleRun = true;      // false: every motif stitch sewn forward, back, forward
  std::uint32_t stitchLength = 60;
  std::int32_t motifId = 575;  // 0 to 9999 the system store, 10000 to 19999 the user store
  bool reverse = false;
  bool mirror = false;
  bool kerning = false;
  MiteredEndParams mitreFront;
  MiteredEndParams mitreBack;
};

}  // namespace ShapeListObjects
