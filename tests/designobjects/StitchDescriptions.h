#pragma once
// Stitches as plain values (position, type, both flags) that compare and print, so that
// whole stitch lists can be checked against a table at once.
#include <cstdint>
#include <ostream>
#include <vector>

#include "zr4/emb/EmbStitch.h"
#include "zr4/emb/EmbSubDesign.h"

namespace DesignObjectTests {

struct StitchValue {
  int x;
  int y;
  int type = 0;  // EmbStitchType
  bool flag = true;
  bool visible = true;
  friend bool operator==(const StitchValue&, const StitchValue&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const StitchValue& s) {
  return os << "{(" << s.x << ", " << s.y << ") type " << s.type << " flags " << s.flag << s.visible
            << "}";
}

inline StitchValue ValueOf(const KyvSoftware::Zr4::CEmbStitch& s) {
  return {s.position.x, s.position.y, static_cast<int>(s.type), s.flag, s.visible};
}

inline std::vector<StitchValue> Values(const std::vector<KyvSoftware::Zr4::CEmbStitch>& stitches) {
  std::vector<StitchValue> out;
  for (const auto& s : stitches) out.push_back(ValueOf(s));
  return out;
}

inline std::vector<KyvSoftware::Zr4::CEmbStitch> StitchesOf(
    const KyvSoftware::Zr4::IEmbSubDesign& design) {
  std::vector<KyvSoftware::Zr4::CEmbStitch> out;
  for (std::uint64_t i = 0; i < design.GetStitchCount(); ++i) {
    out.push_back(design.GetStitchAt(static_cast<unsigned>(i)));
  }
  return out;
}

}  // namespace DesignObjectTests
