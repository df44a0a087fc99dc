#pragma once
// The presentation properties of an SVG element as the texts found in the document, how
// an element inherits them, and the readers of those the import interprets: stroke and
// fill colours with their opacities and the current colour, the stroke width, and
// whether the element shows.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "draw/Color.h"
#include "fundamentals/Optional.h"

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
  std::wstring opacity;
  std::wstring display;
  std::wstring visibility;
  std::wstring color;  // what "currentColor" stands for
  // The CSS property of style sheets and style attributes, which wins over the element's
  // "transform" attribute; not inherited.
  std::wstring transform;
  // Whether a nested "svg" clips what it holds to its viewport; not inherited.
  std::wstring overflow;

  friend bool operator==(const Style&, const Style&) = default;

  // One property by its exact name ("stroke-width"); unknown names are ignored. A set field
  // is replaced only with overwrite. "inherit" (and "currentColor" for "color") empties
  // the field with overwrite, so that the element inherits it, and else leaves it; a value
  // the property cannot take (SVG ignores it) leaves the field as it is and is added to
  // skipped as "name: value" when given. A negative stroke width is named so too, and
  // sets the width 0: no line is drawn.
  void ProcessStyleInfo(const std::wstring& name, const std::wstring& value, bool overwrite,
                        std::vector<std::wstring>* skipped = nullptr);
  void ProcessStyleInfo(const std::string& name, const std::string& value, bool overwrite,
                        std::vector<std::wstring>* skipped = nullptr);

  // A declaration list "name: value; ...": split at the ';' outside brackets and quotes,
  // then at the first ':', both sides trimmed, so values may hold spaces and commas. A
  // declaration without ':' is ignored; "!important" is cut from a value.
  void ProcessStyleInfo(const std::wstring& declarations, bool overwrite,
                        std::vector<std::wstring>* skipped = nullptr);
  void ProcessStyleInfo(const std::string& declarations, bool overwrite,
                        std::vector<std::wstring>* skipped = nullptr);

  // CSS colours, trimmed, keywords in any case: "#rgb", "#rgba", "#rrggbb", "#rrggbbaa",
  // "rgb()" and "rgba()" (numbers or percentages held at 0-255, comma or space separated,
  // the comma form all numbers or all percentages; alpha after a fourth comma or a '/'),
  // "hsl()" and "hsla()", the 147 keywords,
  // "transparent", "currentColor" (black here: LineColour and FillColour follow "color"),
  // and light grey for any "url(...)", or the fallback colour written after it ("url(#g)
  // green"), which stands for the paint it refers to (the document reader makes "none" of
  // a reference to no paint server); "none" is ColorTransparent. Nothing for any other
  // text.
  static optional<Color> ParseColour(const std::wstring& text);
  // ParseColour, with opaque black for an empty or unreadable text.
  static Color ReadColour(const std::wstring& text);
  // One component of "rgb(": 0-255, "50%" 127; 0 for a text without a number.
  static std::uint8_t ReadColourValue(const std::wstring& text);
  // A length in tenths of a millimetre; an empty text 0. Throws SVGReaderException as
  // SVG_GetMeasurementAsTenthMM does.
  static float ReadLength(const std::wstring& text);
  // An opacity, a number or a percentage held at 0-1; 1 for an empty or unreadable text.
  static float ReadOpacity(const std::wstring& text);
  // Whether the property can take the value (properties the import does not read take
  // any).
  static bool IsReadableValue(const std::wstring& name, const std::wstring& value);

  // An element's own properties (this) over what it inherits from its parent's computed
  // style: every empty field the parent sets is taken, but "opacity", "display",
  // "transform" and "overflow", which SVG does not inherit.
  void InheritFrom(const Style& parent);

  // The stroke and fill colours with their own opacity and "opacity" folded into alpha;
  // "currentColor" is the "color" property (black when unset).
  Color LineColour() const;
  Color FillColour() const;
  // "display: none", and "visibility" hidden or collapse.
  bool DisplayNone() const;
  bool VisibilityHidden() const;
  // "overflow" visible or auto: a viewport shows what lies outside it.
  bool OverflowVisible() const;
  // "stroke-dasharray" with a length above 0: SVG dashes the line, which the drawing
  // draws solid.
  bool Dashed() const;
  // "stroke-linecap": round or square, else butt (SVG's initial value).
  enum class LineCap { Butt, Round, Square };
  LineCap Cap() const;

 private:
  std::wstring* Field(const std::wstring& name);
};

}  // namespace KyvSoftware::RorodIdev
