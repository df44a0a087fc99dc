#pragma once
// The presentation properties of an SVG element as the texts found in the document, and
// the readers of the three that the import interprets: stroke and fill colours and the
// stroke width.
#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "draw/Color.h"

namespace KyvSoftware::RorodIdev {

constexpr Color ColorTransparent = 0x00000000;

// The colour keywords of SVG, lower case, in alphabetical order, with "#rrggbb" values.
extern const std::array<std::pair<const wchar_t*, const wchar_t*>, 147> colourEntries;

class Style {
 public:
  // One field per property, in this order; empty means not set. Texts are kept exactly as
  // they came.
  std::wstring stroke;
  std::wstring strokeWidth;
  std::wstring strokeOpacity;
  std::wstring strokeDasharray;
  std::wstring strokeLinecap;
  std::wstring strokeLinejoin;
  std::wstring strokeMiterlimit;
  std::wstring fontFamily;
  std::wstring fontSize;
  std::wstring fill;
  std::wstring fillOpacity;
  std::wstring fillRule;
  std::wstring textAnchor;

  friend bool operator==(const Style&, const Style&) = default;

  // One property by its exact name ("stroke-width"); unknown names are ignored. A set field
  // is replaced only with overwrite.
  void ProcessStyleInfo(const std::wstring& name, const std::wstring& value, bool overwrite);
  void ProcessStyleInfo(const std::string& name, const std::string& value, bool overwrite);

  // A declaration list "name: value; ...": split at ';', then at the first ':', both sides
  // trimmed, so values may hold spaces and commas. A declaration without ':' is ignored.
  void ProcessStyleInfo(const std::wstring& declarations, bool overwrite);
  void ProcessStyleInfo(const std::string& declarations, bool overwrite);

  // Opaque colours from "#rgb", "#rrggbb", "rgb(r, g, b)" (numbers or percentages, held at
  // 0-255), the 147 keywords, and light grey for any "url(...)"; "none" is
  // ColorTransparent; anything else, empty included, opaque black.
  static Color ReadColour(const std::wstring& text);
  // One component of "rgb(": 0-255, "50%" 127; 0 for a text without a number.
  static std::uint8_t ReadColourValue(const std::wstring& text);
  // A length in tenths of a millimetre; an empty text 0. Throws SVGReaderException as
  // SVG_GetMeasurementAsTenthMM does.
  static float ReadLength(const std::wstring& text);

 private:
  std::wstring* Field(const std::wstring& name);
};

}  // namespace KyvSoftware::RorodIdev
