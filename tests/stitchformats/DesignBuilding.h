/*
 * Builds threads and absolute stitches from a few values; the rest is filled in with fixed
 * defaults.
 */
#pragma once
// Small classic designs for the tests.
#include <cstdint>
#include <vector>

#include "stitchformats/SimpleDesign.h"
#include "zr4/emb/ColourDataEx.h"

namespace KyvSoftware::Testing {

inline ColourData Thread(unsigned char red, unsigned char green, unsigned char blue) {
  return ColourDataEx(red, green, blue, kCd_Weight40, kCd_MaterialRayon, "", "", "");
}

// Without the optional arguments this is a visible normal stitch in colour 0.
inline CAbsStitch Stitch(int x, int y, std::int32_t colour = 0,
                         std::uint8_t type = kAbsStitchNormal, std::uint8_t visible = 1) {
  return CAbsStitch({x, y}, colour, type, 0, visible);
}

}  // namespace KyvSoftware::Testing
