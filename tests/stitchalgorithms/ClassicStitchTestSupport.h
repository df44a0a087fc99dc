/*
 * Reduces stitches to plain values that compare with == and print readably, so a test can set a
 * whole expected sequence against a produced one. The short builders write the expected stitches,
 * and Of converts the produced ones to the same form.
 */
#pragma once
// Classic stitches as the tests write and compare them, and the thread of a code.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "stitchformats/AbsStitch.h"
#include "stitchformats/SimpleDesign.h"
#include "zr4/emb/ColourDataEx.h"

namespace KyvSoftware::StitchAlgorithms::ClassicTesting {

using CommonTypes::PointI;

inline ColourData Thread(const std::string& code) {
  return ColourDataEx(10, 20, 30, kCd_Weight40, kCd_MaterialRayon, "Maker", code, code);
}

// A stitch as the tests compare it.
struct S {
  PointI at;
  std::uint8_t type = kAbsStitchNormal;
  bool visible = true;
  std::int32_t colour = 0;
  friend bool operator==(const S&, const S&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const S& s) {
  // Indexed by the numeric stitch type, so the order must follow the kAbsStitch values; a type of
  // 5 or more prints as a question mark.
  static const char* const kNames[] = {"N", "J", "CC", "Stop", "Trim"};
  os << (s.type < 5 ? kNames[s.type] : "?") << (s.visible ? "" : "-hidden") << '(' << s.at.x << ','
     << s.at.y << ")c" << s.colour;
  return os;
}

// The braces fill S in declaration order, where visible precedes colour, the reverse of the
// parameters here.
inline S N(int x, int y, std::int32_t c = 0, bool visible = true) {
  return {{x, y}, kAbsStitchNormal, visible, c};
}
inline S J(int x, int y, std::int32_t c = 0, bool visible = true) {
  return {{x, y}, kAbsStitchJump, visible, c};
}
inline S CC(int x, int y, std::int32_t c = 0) { return {{x, y}, kAbsStitchColourChange, true, c}; }
inline S Stop(int x, int y, std::int32_t c = 0) { return {{x, y}, kAbsStitchStop, true, c}; }
inline S Trim(int x, int y, std::int32_t c = 0) { return {{x, y}, kAbsStitchTrim, true, c}; }

template <class Stitches>
std::vector<S> Of(const Stitches& stitches) {
  std::vector<S> out;
  // Nothing beyond these four fields is compared, and any nonzero visible counts as true.
  for (const CAbsStitch& s : stitches)
    out.push_back({s.position, s.type, s.visible != 0, s.colourIndex});
  return out;
}

inline std::vector<S> Of(const CSimpleDesign& d) { return Of(d.Stitches()); }

}  // namespace KyvSoftware::StitchAlgorithms::ClassicTesting
