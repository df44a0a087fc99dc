#pragma once
// One stitch of the classic design: an absolute position with its colour index, kind and
// three flag bytes.
#include <cstdint>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware {

enum AbsStitchType : std::uint8_t {
  kAbsStitchNormal = 0,
  kAbsStitchJump = 1,
  kAbsStitchColourChange = 2,
  kAbsStitchStop = 3,
  kAbsStitchTrim = 4,
};

// Constructors rather than an aggregate, so that a braced point reads as a point, never as
// a stitch, where both are accepted.
struct CAbsStitch {
  CAbsStitch() = default;
  CAbsStitch(CommonTypes::PointI position, std::int32_t colourIndex, std::uint8_t type,
             std::uint8_t flag = 0, std::uint8_t visible = 1, std::uint8_t flag3 = 0)
      : position(position), colourIndex(colourIndex), type(type), flag(flag), visible(visible),
        flag3(flag3) {}

  CommonTypes::PointI position{0, 0};  // tenths of a millimetre, y growing downwards
  std::int32_t colourIndex = -1;       // -1 before the first colour change
  std::uint8_t type = kAbsStitchNormal;
  std::uint8_t flag = 0;     // the selection mark
  std::uint8_t visible = 1;  // non-zero when the thread shows
  std::uint8_t flag3 = 0;    // carried along unread
  friend bool operator==(const CAbsStitch&, const CAbsStitch&) = default;
};

}  // namespace KyvSoftware
