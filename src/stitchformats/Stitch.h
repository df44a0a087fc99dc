#pragma once
// One relative stitch record of the machine formats: a command and a signed step in
// tenths of a millimetre on each axis, y growing upwards.
#include <cstdint>

namespace KyvSoftware {

enum StitchCommand : std::uint8_t {
  kCmdStitch = 0x80,
  kCmdJump = 0x81,  // moves without stitching
  kCmdStop = 0x82,
  kCmdColourChange = 0x84,
  kCmdTrim = 0x88,
  kCmdEnd = 0x90,  // end of design
};

struct CStitch {
  std::uint8_t command = kCmdStitch;
  std::int8_t dx = 0;
  std::int8_t dy = 0;
  friend bool operator==(const CStitch&, const CStitch&) = default;
};

// What the buffers answer for a record outside their count.
inline constexpr CStitch kNoStitch{0xFF, -1, -1};

}  // namespace KyvSoftware
