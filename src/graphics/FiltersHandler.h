#pragma once
// The numbered morphological filters over a colour map or a CMyRGB array:
//   0 depixelator (specks below filterParameter pixels take their surrounding colour),
//   1 grow the object colour, 2 grow every colour into the background,
//   3 outlines (edge templates, then only pixels touching the background stay),
//   4 thinning of the object colour to lines one pixel wide.
#include <cstdint>

#include "fundamentals/CommonTypes.h"
#include "graphics/ColourMap32bit.h"
#include "graphics/MyRGB.h"

namespace KyvSoftware::Graphics {

class CFiltersHandler {
 public:
  CFiltersHandler() = default;
  CFiltersHandler(std::uint32_t type, std::int32_t parameter) : filterType(type), filterParameter(parameter) {}
  virtual ~CFiltersHandler() = default;

  // Colours are the low 24 bits; written-back pixels are opaque. False, map unchanged,
  // for a filter type above 4 or a null map.
  bool ApplyFilter(CColourMap32bit* map, std::uint32_t objectColour, std::uint32_t backgroundColour) const;
  // width x height values, changed in place with their mark bytes.
  void ApplyFilter(CMyRGB* pixels, const CommonTypes::SizeI& size, std::uint32_t objectColour,
                   std::uint32_t backgroundColour) const;

  std::uint32_t filterType = 0;
  std::int32_t filterParameter = 4;
};

}  // namespace KyvSoftware::Graphics
