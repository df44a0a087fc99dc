/*
 * Keeps an element's style properties as raw texts and turns them into colours, lengths and flags
 * on demand. Texts enter through ProcessStyleInfo, which finds the field by property name, treats
 * "inherit" apart and checks other values with IsReadableValue before storing them; InheritFrom
 * then fills what is still empty from the parent. An empty field means unset throughout, so
 * inheriting has to come after the element's own values. LineColour, FillColour, Dashed, Cap and
 * the other readers parse the stored text anew at each call. Colours all pass through ParseColour,
 * which hands the hexadecimal, rgb, hsl and named forms to the helpers in the unnamed namespace.
 */
#include "vectors/SVGStyle.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "fundamentals/StringUtils.h"
#include "fundamentals/TextEncoding.h"
#include "maths/Angles.h"
#include "maths/Rounding.h"
#include "vectors/SVGNumberReading.h"
#include "vectors/SVGStyleSheet.h"
#include "vectors/SVGUnits.h"

namespace KyvSoftware::RorodIdev {

using namespace std::string_view_literals;

// ParseColour searches this table from front to back with text already in lower case, so the names
// must be lower case, while their order does not matter. Each value must be "#" and six digits,
// since FromSixDigits cuts it by position without checking. The array size must match the number
// of rows: with fewer rows the rest would hold null pointers, which the search would compare
// against.
const std::array<std::pair<const wchar_t*, const wchar_t*>, 147> colourEntries{{
    {L"aliceblue", L"#f0f8ff"},
    {L"antiquewhite", L"#faebd7"},
    {L"aqua", L"#00ffff"},
    {L"aquamarine", L"#7fffd4"},
    {L"azure", L"#f0ffff"},
    {L"beige", L"#f5f5dc"},
    {L"bisque", L"#ffe4c4"},
    {L"black", L"#000000"},
    {L"blanchedalmond", L"#ffebcd"},
    {L"blue", L"#0000ff"},
    {L"blueviolet", L"#8a2be2"},
    {L"brown", L"#a52a2a"},
    {L"burlywood", L"#deb887"},
    {L"cadetblue", L"#5f9ea0"},
    {L"chartreuse", L"#7fff00"},
    {L"chocolate", L"#d2691e"},
    {L"coral", L"#ff7f50"},
    {L"cornflowerblue", L"#6495ed"},
    {L"cornsilk", L"#fff8dc"},
    {L"crimson", L"#dc143c"},
    {L"cyan", L"#00ffff"},
    {L"darkblue", L"#00008b"},
    {L"darkcyan", L"#008b8b"},
    {L"darkgoldenrod", L"#b8860b"},
    {L"darkgray", L"#a9a9a9"},
    {L"darkgreen", L"#006400"},
    {L"darkgrey", L"#a9a9a9"},
    {L"darkkhaki", L"#bdb76b"},
    {L"darkmagenta", L"#8b008b"},
    {L"darkolivegreen", L"#556b2f"},
    {L"darkorange", L"#ff8c00"},
    {L"darkorchid", L"#9932cc"},
    {L"darkred", L"#8b0000"},
    {L"darksalmon", L"#e9967a"},
    {L"darkseagreen", L"#8fbc8f"},
    {L"darkslateblue", L"#483d8b"},
    {L"darkslategray", L"#2f4f4f"},
    {L"darkslategrey", L"#2f4f4f"},
    {L"darkturquoise", L"#00ced1"},
    {L"darkviolet", L"#9400d3"},
    {L"deeppink", L"#ff1493"},
    {L"deepskyblue", L"#00bfff"},
    {L"dimgray", L"#696969"},
    {L"dimgrey", L"#696969"},
    {L"dodgerblue", L"#1e90ff"},
    {L"firebrick", L"#b22222"},
    {L"floralwhite", L"#fffaf0"},
    {L"forestgreen", L"#228b22"},
    {L"fuchsia", L"#ff00ff"},
    {L"gainsboro", L"#dcdcdc"},
    {L"ghostwhite", L"#f8f8ff"},
    {L"gold", L"#ffd700"},
    {L"goldenrod", L"#daa520"},
    {L"gray", L"#808080"},
    {L"green", L"#008000"},
    {L"greenyellow", L"#adff2f"},
    {L"grey", L"#808080"},
    {L"honeydew", L"#f0fff0"},
    {L"hotpink", L"#ff69b4"},
    {L"indianred", L"#cd5c5c"},
    {L"indigo", L"#4b0082"},
    {L"ivory", L"#fffff0"},
    {L"khaki", L"#f0e68c"},
    {L"lavender", L"#e6e6fa"},
    {L"lavenderblush", L"#fff0f5"},
    {L"lawngreen", L"#7cfc00"},
    {L"lemonchiffon", L"#fffacd"},
    {L"lightblue", L"#add8e6"},
    {L"lightcoral", L"#f08080"},
    {L"lightcyan", L"#e0ffff"},
    {L"lightgoldenrodyellow", L"#fafad2"},
    {L"lightgray", L"#d3d3d3"},
    {L"lightgreen", L"#90ee90"},
    {L"lightgrey", L"#d3d3d3"},
    {L"lightpink", L"#ffb6c1"},
    {L"lightsalmon", L"#ffa07a"},
    {L"lightseagreen", L"#20b2aa"},
    {L"lightskyblue", L"#87cefa"},
    {L"lightslategray", L"#778899"},
    {L"lightslategrey", L"#778899"},
    {L"lightsteelblue", L"#b0c4de"},
    {L"lightyellow", L"#ffffe0"},
    {L"lime", L"#00ff00"},
    {L"limegreen", L"#32cd32"},
    {L"linen", L"#faf0e6"},
    {L"magenta", L"#ff00ff"},
    {L"maroon", L"#800000"},
    {L"mediumaquamarine", L"#66cdaa"},
    {L"mediumblue", L"#0000cd"},
    {L"mediumorchid", L"#ba55d3"},
    {L"mediumpurple", L"#9370db"},
    {L"mediumseagreen", L"#3cb371"},
    {L"mediumslateblue", L"#7b68ee"},
    {L"mediumspringgreen", L"#00fa9a"},
    {L"mediumturquoise", L"#48d1cc"},
    {L"mediumvioletred", L"#c71585"},
    {L"midnightblue", L"#191970"},
    {L"mintcream", L"#f5fffa"},
    {L"mistyrose", L"#ffe4e1"},
    {L"moccasin", L"#ffe4b5"},
    {L"navajowhite", L"#ffdead"},
    {L"navy", L"#000080"},
    {L"oldlace", L"#fdf5e6"},
    {L"olive", L"#808000"},
    {L"olivedrab", L"#6b8e23"},
    {L"orange", L"#ffa500"},
    {L"orangered", L"#ff4500"},
    {L"orchid", L"#da70d6"},
    {L"palegoldenrod", L"#eee8aa"},
    {L"palegreen", L"#98fb98"},
    {L"paleturquoise", L"#afeeee"},
    {L"palevioletred", L"#db7093"},
    {L"papayawhip", L"#ffefd5"},
    {L"peachpuff", L"#ffdab9"},
    {L"peru", L"#cd853f"},
    {L"pink", L"#ffc0cb"},
    {L"plum", L"#dda0dd"},
    {L"powderblue", L"#b0e0e6"},
    {L"purple", L"#800080"},
    {L"red", L"#ff0000"},
    {L"rosybrown", L"#bc8f8f"},
    {L"royalblue", L"#4169e1"},
    {L"saddlebrown", L"#8b4513"},
    {L"salmon", L"#fa8072"},
    {L"sandybrown", L"#f4a460"},
    {L"seagreen", L"#2e8b57"},
    {L"seashell", L"#fff5ee"},
    {L"sienna", L"#a0522d"},
    {L"silver", L"#c0c0c0"},
    {L"skyblue", L"#87ceeb"},
    {L"slateblue", L"#6a5acd"},
    {L"slategray", L"#708090"},
    {L"slategrey", L"#708090"},
    {L"snow", L"#fffafa"},
    {L"springgreen", L"#00ff7f"},
    {L"steelblue", L"#4682b4"},
    {L"tan", L"#d2b48c"},
    {L"teal", L"#008080"},
    {L"thistle", L"#d8bfd8"},
    {L"tomato", L"#ff6347"},
    {L"turquoise", L"#40e0d0"},
    {L"violet", L"#ee82ee"},
    {L"wheat", L"#f5deb3"},
    {L"white", L"#ffffff"},
    {L"whitesmoke", L"#f5f5f5"},
    {L"yellow", L"#ffff00"},
    {L"yellowgreen", L"#9acd32"},
}};

namespace {

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r'; }

// Cuts white space off both ends; a text of nothing but white space gives an empty one, because
// the two indices meet.
std::wstring Trimmed(const std::wstring& text) {
  std::size_t first = 0, last = text.size();
  while (first < last && IsSpace(text[first])) ++first;
  while (last > first && IsSpace(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// CSS keywords and function names are ASCII and compared without case.
std::wstring AsciiLower(std::wstring text) {
  for (wchar_t& c : text)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  return text;
}

// The digit's value, 'c' giving 12, or -1 for any other character; callers test for the negative
// before they use it as a number.
int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// Leading white space and a sign, then hexadecimal digits up to the first that is none;
// 0 when there is no number.
std::int32_t Hex2Dec(const std::wstring& text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  std::uint32_t value = 0;
  // The value is unsigned, so digits past the eighth push the highest ones out instead of
  // overflowing a signed number.
  for (; i < text.size() && HexDigit(text[i]) >= 0; ++i) value = value << 4 | static_cast<std::uint32_t>(HexDigit(text[i]));
  return static_cast<std::int32_t>(negative ? 0u - value : value);
}

// Packs four components with alpha in the top byte, the layout ScaleAlpha relies on. Each is
// masked to eight bits so that a larger value cannot spill into its neighbour.
Color Argb(std::uint32_t alpha, std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return (alpha & 0xFF) << 24 | (red & 0xFF) << 16 | (green & 0xFF) << 8 | (blue & 0xFF);
}

// For the table's "#rrggbb" values only: "#ff8c00" is cut into ff, 8c and 00 and gives 0xFFFF8C00.
// A text shorter than that would make substr throw or lose digits.
Color FromSixDigits(const std::wstring& text) {
  return Argb(0xFF, static_cast<std::uint32_t>(Hex2Dec(text.substr(1, 2))),
              static_cast<std::uint32_t>(Hex2Dec(text.substr(3, 2))),
              static_cast<std::uint32_t>(Hex2Dec(text.substr(5, 2))));
}

// "#" and 3, 4, 6 or 8 hexadecimal digits; the short forms repeat each digit.
optional<Color> FromHex(const std::wstring& text) {
  // The text must start with '#', as ParseColour has tested; an empty one would wrap this count
  // round.
  const std::size_t digits = text.size() - 1;
  if (digits != 3 && digits != 4 && digits != 6 && digits != 8) return {};
  // Red, green, blue, alpha; the alpha stays at 0xFF for the forms with 3 or 6 digits.
  std::uint32_t value[4] = {0, 0, 0, 0xFF};
  // All characters are checked first, because the lambda below would turn HexDigit's -1 into a
  // huge unsigned number.
  for (std::size_t i = 1; i < text.size(); ++i)
    if (HexDigit(text[i]) < 0) return {};
  const auto at = [&](std::size_t i) { return static_cast<std::uint32_t>(HexDigit(text[i])); };
  const std::size_t components = digits == 3 || digits == 6 ? 3 : 4;
  // Multiplying a digit by 17 repeats it: "#f80" gives 255, 136 and 0, the same as "#ff8800".
  for (std::size_t k = 0; k < components; ++k)
    value[k] = digits <= 4 ? at(1 + k) * 17 : at(1 + 2 * k) << 4 | at(2 + 2 * k);
  return Argb(value[3], value[0], value[1], value[2]);
}

// A whole number, or a percentage with its fraction kept (the small term lets a
// percentage written from a byte, such as 50.196078%, give that byte back); both held at
// 0-255. False when the text does not start with a number.
bool ReadComponent(const std::wstring& text, std::uint8_t& component) {
  if (!text.empty() && text.back() == L'%') {
    double percent = 0;
    // A NaN has to be refused here: it would pass both range tests below and reach the cast to a
    // byte, which is undefined for it.
    if (!ReadLeadingDecimal(text.substr(0, text.size() - 1), percent) || std::isnan(percent)) return false;
    // For 50.196078% the product is 127.9999989; with the small term added, floor gives 128 rather
    // than 127.
    const double value = std::floor(percent * 255.0 / 100.0 + 0.0001);
    component = static_cast<std::uint8_t>(value <= 0 ? 0 : value >= 255 ? 255 : value);
    return true;
  }
  long long value = 0;
  if (!ReadLeadingInteger(text, value)) return false;
  component = static_cast<std::uint8_t>(value <= 0 ? 0 : value >= 255 ? 255 : value);
  return true;
}

// An alpha value: a number or a percentage, held at 0-1, as a byte.
bool ReadAlpha(const std::wstring& piece, std::uint32_t& alpha) {
  // The output is written only on success, so the callers' preset of 0xFF is not touched by a
  // failed read. "50%" becomes 0.5, then 127.5, and rounds to 128.
  double value = 0;
  std::wstring unit;
  if (!SplitNumberAndUnit(piece, value, unit) || !(unit.empty() || unit == L"%")) return false;
  if (unit == L"%") value /= 100;
  value = std::clamp(value, 0.0, 1.0);
  alpha = static_cast<std::uint32_t>(Maths::RoundHalfAwayFromZero(value * 255));
  return true;
}

// The arguments of a colour function: three, and an alpha after a fourth comma or after
// a '/' when spaces separate them. False for another count; commas tells the form.
bool FunctionArguments(const std::wstring& inner, std::vector<std::wstring>& values, std::wstring& alpha,
                       bool& commas) {
  std::wstring text = inner;
  const std::size_t slash = text.find(L'/');
  // One comma anywhere selects the comma form; the callers need to know, since only that form
  // forbids mixing numbers with percentages.
  commas = text.find(L',') != std::wstring::npos;
  if (commas) {
    // In the comma form the alpha is the fourth value, so a '/' beside commas makes the call
    // unreadable.
    if (slash != std::wstring::npos) return false;
    values = Tokenize(text, L",", true);
    for (std::wstring& v : values) v = Trimmed(v);
    if (values.size() == 4) {
      alpha = values.back();
      values.pop_back();
      // An alpha that is announced but empty must fail here, because the callers take an empty
      // alpha text to mean that none was given and would use full opacity.
      if (alpha.empty()) return false;
    }
  } else {
    if (slash != std::wstring::npos) {
      alpha = Trimmed(text.substr(slash + 1));
      // The slash and the alpha are cut off before the split, so that only the three colour values
      // are counted below.
      text.erase(slash);
      if (alpha.empty()) return false;
    }
    values = Tokenize(text, L" \t\n\r\f", false);
  }
  // By now a fourth comma value has moved to alpha, so five values still leave a count other than
  // three and fail.
  if (values.size() != 3) return false;
  for (const std::wstring& v : values)
    if (v.empty()) return false;
  return true;
}

optional<Color> FromRgb(const std::wstring& inner) {
  std::vector<std::wstring> values;
  std::wstring alphaText;
  bool commas = false;
  if (!FunctionArguments(inner, values, alphaText, commas)) return {};
  std::uint8_t rgb[3] = {0, 0, 0};
  std::wstring units[3];
  for (std::size_t i = 0; i < 3; ++i) {
    double number = 0;
    // The unit is checked as well because ReadComponent is content with a leading number and would
    // take "12px" as 12. The units are kept for the comparison after the loop.
    if (!SplitNumberAndUnit(values[i], number, units[i]) || !(units[i].empty() || units[i] == L"%") ||
        !ReadComponent(values[i], rgb[i]))
      return {};
  }
  // The comma form takes three numbers or three percentages, never both (CSS Color 4).
  if (commas && !(units[0] == units[1] && units[1] == units[2])) return {};
  // Without an alpha text the colour is opaque; an alpha text that does not read makes the whole
  // colour unreadable.
  std::uint32_t alpha = 0xFF;
  if (!alphaText.empty() && !ReadAlpha(alphaText, alpha)) return {};
  return Argb(alpha, rgb[0], rgb[1], rgb[2]);
}

// Turns hue, saturation and lightness into a colour. The hue is brought to degrees and wrapped,
// the other two are held at 0-1, and each channel is then computed from all three.
optional<Color> FromHsl(const std::wstring& inner) {
  std::vector<std::wstring> values;
  std::wstring alphaText;
  bool commas = false;
  if (!FunctionArguments(inner, values, alphaText, commas)) return {};
  double hue = 0, saturation = 0, lightness = 0;
  std::wstring unit;
  if (!SplitNumberAndUnit(values[0], hue, unit)) return {};
  // All units are brought to degrees: 100grad is 90, 0.25turn is 90. A number without a unit
  // counts as degrees already.
  if (unit == L"rad") hue = hue * 180 / Maths::kPi;
  else if (unit == L"grad") hue = hue * 0.9;
  else if (unit == L"turn") hue = hue * 360;
  else if (!(unit.empty() || unit == L"deg")) return {};
  // Saturation and lightness are read alike, with or without the percent sign, so "50" and "50%"
  // both give 0.5.
  for (auto [text, value] : {std::pair{&values[1], &saturation}, std::pair{&values[2], &lightness}}) {
    if (!SplitNumberAndUnit(*text, *value, unit) || !(unit.empty() || unit == L"%")) return {};
    *value = std::clamp(*value / 100, 0.0, 1.0);
  }
  // fmod keeps the sign of its first operand, so a hue of -30 stays -30 and needs the added 360 to
  // become 330.
  hue = std::fmod(hue, 360.0);
  if (hue < 0) hue += 360;
  // The CSS conversion: chroma by lightness and saturation, spread over the hue's sixth.
  const auto channel = [&](double n) {
    // For hsl(120, 100%, 50%), hue / 30 is 4 and the amplitude below is 0.5. Red (n = 0) has k = 4
    // and gives 0, green (n = 8) has k = 0 and gives 1, blue (n = 4) has k = 8 and gives 0: pure
    // green.
    const double k = std::fmod(n + hue / 30, 12.0);
    const double a = saturation * std::min(lightness, 1 - lightness);
    const double v = lightness - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
    return static_cast<std::uint32_t>(Maths::RoundHalfAwayFromZero(std::clamp(v, 0.0, 1.0) * 255));
  };
  std::uint32_t alpha = 0xFF;
  if (!alphaText.empty() && !ReadAlpha(alphaText, alpha)) return {};
  // The offsets 0, 8 and 4 belong to red, green and blue in this order; swapping them would swap
  // the channels.
  return Argb(alpha, channel(0), channel(8), channel(4));
}

// The inner text of "name(...)" when text is such a call.
optional<std::wstring> CallArguments(const std::wstring& text, const wchar_t* name) {
  // The parenthesis is part of the prefix, so "rgb" does not match "rgba(...)". The comparison is
  // exact, which works because ParseColour has lowered the text and the names passed are lower
  // case.
  const std::wstring open = std::wstring(name) + L"(";
  if (text.size() < open.size() + 1 || text.compare(0, open.size(), open) != 0 || text.back() != L')') return {};
  return text.substr(open.size(), text.size() - open.size() - 1);
}

// Multiplies only the alpha and leaves the other three bytes as they are: an alpha of 128 with a
// factor of 0.5 becomes 64. The factor is held at 0-1, so the product stays within a byte.
Color ScaleAlpha(Color colour, float factor) {
  const float alpha = static_cast<float>(colour >> 24) * std::clamp(factor, 0.0f, 1.0f);
  return static_cast<Color>(Maths::RoundHalfAwayFromZero(alpha)) << 24 | (colour & 0x00FFFFFF);
}

// The fallback colour of a paint "url(...) colour", or nothing when the paint has none.
optional<std::wstring> PaintFallback(const std::wstring& paint) {
  // "url(#a) red" gives "red", while "url(#a)" and a plain "red" both give nothing. The fallback
  // keeps its letter case, so callers lower it before comparing keywords.
  const std::wstring text = Trimmed(paint);
  if (AsciiLower(text.substr(0, 4)) != L"url(") return {};
  const std::size_t close = text.find(L')');
  if (close == std::wstring::npos) return {};
  const std::wstring fallback = Trimmed(text.substr(close + 1));
  if (fallback.empty()) return {};
  return fallback;
}

// The lengths of a dash array, apart by commas or white space; nothing when one does not
// read or is negative.
optional<std::vector<double>> DashLengths(const std::wstring& text) {
  std::vector<double> lengths;
  // One bad piece discards the whole list, not just itself. "none" is no length either, so the
  // callers test for it before they come here.
  for (const std::wstring& piece : Tokenize(text, L" ,\t\n\r\f", false)) {
    const optional<double> length = ReadableLength(piece);
    if (!length || *length < 0) return {};
    lengths.push_back(*length);
  }
  if (lengths.empty()) return {};
  return lengths;
}

// Accepts just what ReadOpacity can read, so an opacity stored after this check does not end in
// that method's fallback of 1.
bool IsNumberOrPercentage(const std::wstring& text) {
  double value = 0;
  std::wstring unit;
  return SplitNumberAndUnit(Trimmed(text), value, unit) && (unit.empty() || unit == L"%");
}

}  // namespace

// Maps a property name to the member that holds its text, or null for a property this style does
// not keep. The match is exact, including case. The pointer leads into this object and allows
// writing. A property added here also needs a row in InheritFrom if children take it over, and a
// test in IsReadableValue if its values can be wrong.
std::wstring* Style::Field(const std::wstring& name) {
  static const std::pair<std::wstring_view, std::wstring Style::*> fields[] = {
      {L"stroke"sv, &Style::stroke},
      {L"stroke-width"sv, &Style::strokeWidth},
      {L"stroke-opacity"sv, &Style::strokeOpacity},
      {L"stroke-dasharray"sv, &Style::strokeDasharray},
      {L"stroke-linecap"sv, &Style::strokeLinecap},
      {L"stroke-linejoin"sv, &Style::strokeLinejoin},
      {L"stroke-miterlimit"sv, &Style::strokeMiterlimit},
      {L"font-family"sv, &Style::fontFamily},
      {L"font-size"sv, &Style::fontSize},
      {L"fill"sv, &Style::fill},
      {L"fill-opacity"sv, &Style::fillOpacity},
      {L"fill-rule"sv, &Style::fillRule},
      {L"text-anchor"sv, &Style::textAnchor},
      {L"opacity"sv, &Style::opacity},
      {L"display"sv, &Style::display},
      {L"visibility"sv, &Style::visibility},
      {L"color"sv, &Style::color},
      {L"transform"sv, &Style::transform},
      {L"overflow"sv, &Style::overflow},
  };
  for (const auto& [fieldName, member] : fields)
    if (name == fieldName) return &(this->*member);
  return nullptr;
}

// Decides whether ProcessStyleInfo may store a value. Keywords are compared without case or outer
// white space. Names that have no test here, such as font-family or stroke-linejoin, are accepted
// with any value.
bool Style::IsReadableValue(const std::wstring& name, const std::wstring& value) {
  const std::wstring text = AsciiLower(Trimmed(value));
  if (name == L"stroke"sv || name == L"fill"sv) {
    // A reference without a fallback is readable by itself; with one, the fallback must be a
    // colour that reads.
    if (text.compare(0, 4, L"url(") != 0) return ParseColour(text).has_value();
    const optional<std::wstring> fallback = PaintFallback(text);
    return !fallback || ParseColour(*fallback).has_value();
  }
  if (name == L"transform"sv) {
    // The matrix is only needed for the call; what counts is whether the text parses. The value
    // goes in as written, not lowered.
    CMatrix3x3 unused;
    return ParseCSSTransform(unused, value);
  }
  if (name == L"stroke-width"sv) {
    // The conversion reports unreadable text by throwing; for this question that is simply a no,
    // so the exception must not leave the method. A width of 0 is readable, a negative one is not.
    try {
      return !text.empty() && SVG_GetMeasurementAsTenthMM(text) >= 0;
    } catch (const SVGReaderException&) {
      return false;
    }
  }
  if (name == L"opacity"sv || name == L"fill-opacity"sv || name == L"stroke-opacity"sv) return IsNumberOrPercentage(text);
  // The colour property is itself what "currentColor" stands for, so it has to be a real colour:
  // "none" and references are refused, although ParseColour would give a result for both.
  if (name == L"color"sv) return text != L"none" && text.compare(0, 4, L"url(") != 0 && ParseColour(text).has_value();
  if (name == L"visibility"sv) return text == L"visible" || text == L"hidden" || text == L"collapse";
  if (name == L"display"sv) return !text.empty() && text.find_first_not_of(L"abcdefghijklmnopqrstuvwxyz-") == std::wstring::npos;
  if (name == L"fill-rule"sv) return text == L"nonzero" || text == L"evenodd";
  if (name == L"stroke-linecap"sv) return text == L"butt" || text == L"round" || text == L"square";
  if (name == L"stroke-dasharray"sv) return text == L"none" || DashLengths(text).has_value();
  if (name == L"overflow"sv)
    return text == L"visible" || text == L"hidden" || text == L"scroll" || text == L"auto" || text == L"clip";
  // Reached for the properties without a rule of their own, whose texts are stored unchecked.
  return true;
}

// Sets one property. Without overwrite the first value stored stays, with it the last one wins, so
// the order of the calls makes the cascade. Unknown names are ignored without an entry in skipped,
// which may be null.
void Style::ProcessStyleInfo(const std::wstring& name, const std::wstring& value, bool overwrite,
                             std::vector<std::wstring>* skipped) {
  std::wstring* field = Field(name);
  if (field == nullptr || (!field->empty() && !overwrite)) return;
  const std::wstring keyword = AsciiLower(Trimmed(value));
  if (keyword == L"inherit" || (name == L"color"sv && keyword == L"currentcolor")) {
    // An emptied field counts as unset, which lets InheritFrom put the parent's value in. Without
    // overwrite the field is empty already, or the method would have returned above.
    if (overwrite) field->clear();
    return;
  }
  // An empty value passes without a check and is stored, which under overwrite resets the field to
  // unset.
  if (!value.empty() && !IsReadableValue(name, value)) {
    if (skipped != nullptr) skipped->push_back(name + L": " + value);
    // A rejected value normally leaves the field as it was. A negative stroke width is the
    // exception: "-2" is listed as skipped and also stored as "0", so that no line is drawn; when
    // ReadableLength gives nothing, the 0 standing in for it is not negative and the field stays.
    if (name == L"stroke-width"sv && ReadableLength(value).value_or(0) < 0) *field = L"0";
    return;
  }
  *field = value;
}

void Style::ProcessStyleInfo(const std::string& name, const std::string& value, bool overwrite,
                             std::vector<std::wstring>* skipped) {
  ProcessStyleInfo(Utf8ToUtf16(name), Utf8ToUtf16(value), overwrite, skipped);
}

// Applies a list such as "fill: red; stroke: blue" one declaration at a time in the order
// ParseDeclarations returns them, so with overwrite a later one replaces an earlier one of the
// same name.
void Style::ProcessStyleInfo(const std::wstring& declarations, bool overwrite, std::vector<std::wstring>* skipped) {
  if (declarations.empty()) return;
  for (const SVGDeclaration& declaration : ParseDeclarations(declarations))
    ProcessStyleInfo(declaration.name, declaration.value, overwrite, skipped);
}

void Style::ProcessStyleInfo(const std::string& declarations, bool overwrite, std::vector<std::wstring>* skipped) {
  ProcessStyleInfo(Utf8ToUtf16(declarations), overwrite, skipped);
}

// Gives the colour of a paint or colour text, or nothing when it does not read, which is how
// IsReadableValue tests colours. The order matters: keywords and references are settled before the
// functions and the name table are tried.
optional<Color> Style::ParseColour(const std::wstring& raw) {
  const std::wstring text = AsciiLower(Trimmed(raw));
  if (text.empty()) return {};
  if (text == L"none" || text == L"transparent") return ColorTransparent;
  // The colour property is not known in this method, so black stands in; PaintColour replaces the
  // keyword before it gets here.
  if (text == L"currentcolor") return Color{0xFF000000};
  if (text[0] == L'#') return FromHex(text);
  if (text.compare(0, 3, L"url") == 0) {
    // The fallback is parsed by the same rules and is shorter than the text it came from, so the
    // recursion ends. A reference without one becomes an opaque light grey.
    if (const optional<std::wstring> fallback = PaintFallback(text)) return ParseColour(*fallback);
    return Color{0xFFCCCCCC};
  }
  // Both names lead to the same reader, so "rgb" may carry an alpha and "rgba" may lack one.
  for (const wchar_t* name : {L"rgb", L"rgba"})
    if (const optional<std::wstring> inner = CallArguments(text, name)) return FromRgb(*inner);
  for (const wchar_t* name : {L"hsl", L"hsla"})
    if (const optional<std::wstring> inner = CallArguments(text, name)) return FromHsl(*inner);
  for (const auto& [keyword, value] : colourEntries)
    if (text == keyword) return FromSixDigits(value);
  return {};
}

// As ParseColour, with opaque black for a text that does not read, so the drawing side needs no
// error case.
Color Style::ReadColour(const std::wstring& text) {
  const optional<Color> colour = ParseColour(text);
  return colour ? *colour : Color{0xFF000000};
}

std::uint8_t Style::ReadColourValue(const std::wstring& text) {
  std::uint8_t component = 0;
  return ReadComponent(text, component) ? component : 0;
}

// Does not catch what the conversion throws, unlike IsReadableValue, so an unreadable text that
// was never checked raises SVGReaderException in the caller.
float Style::ReadLength(const std::wstring& text) { return static_cast<float>(SVG_GetMeasurementAsTenthMM(text)); }

// An opacity as a factor from 0 to 1: "50%" gives 0.5 and "3" gives 1. A text that is no number or
// percentage counts as fully opaque.
float Style::ReadOpacity(const std::wstring& raw) {
  double value = 0;
  std::wstring unit;
  if (!SplitNumberAndUnit(Trimmed(raw), value, unit) || !(unit.empty() || unit == L"%")) return 1;
  if (unit == L"%") value /= 100;
  return static_cast<float>(std::clamp(value, 0.0, 1.0));
}

// Copies the parent's text into each listed field that is still empty. Opacity, display, transform
// and overflow are left out on purpose of the table: they apply to the element that sets them and
// are not passed on as values.
void Style::InheritFrom(const Style& parent) {
  static constexpr std::wstring Style::*kInherited[] = {
      &Style::stroke,     &Style::strokeWidth, &Style::strokeOpacity, &Style::strokeDasharray, &Style::strokeLinecap,
      &Style::strokeLinejoin, &Style::strokeMiterlimit, &Style::fontFamily, &Style::fontSize, &Style::fill,
      &Style::fillOpacity, &Style::fillRule, &Style::textAnchor, &Style::visibility, &Style::color,
  };
  for (std::wstring Style::*field : kInherited)
    if ((this->*field).empty()) this->*field = parent.*field;
}

namespace {

// The paint's colour, "currentColor" standing for the colour property, also as the
// fallback of a reference.
Color PaintColour(const std::wstring& paint, const std::wstring& colour) {
  // Only the keyword test uses the fallback; otherwise the full paint goes on, since ParseColour
  // finds the fallback again itself. With "url(#a) currentColor" and a colour of "red" the result
  // is 0xFFFF0000.
  const std::wstring used = PaintFallback(paint).value_or(paint);
  return Style::ReadColour(AsciiLower(Trimmed(used)) == L"currentcolor" ? colour : paint);
}

}  // namespace

// The property's own opacity and the element's are multiplied into the paint's alpha: "0.5" and
// "50%" make 0.25, which turns an opaque colour's 255 into 64. FillColour works the same way.
Color Style::LineColour() const {
  return ScaleAlpha(PaintColour(stroke, color), ReadOpacity(strokeOpacity) * ReadOpacity(opacity));
}

Color Style::FillColour() const {
  return ScaleAlpha(PaintColour(fill, color), ReadOpacity(fillOpacity) * ReadOpacity(opacity));
}

bool Style::DisplayNone() const { return AsciiLower(Trimmed(display)) == L"none"; }

// "collapse" counts as hidden too. Visibility is among the inherited fields, so a child is hidden
// with its parent unless it sets its own value.
bool Style::VisibilityHidden() const {
  const std::wstring text = AsciiLower(Trimmed(visibility));
  return text == L"hidden" || text == L"collapse";
}

// True only for "visible" and "auto"; an unset field answers false like "hidden", "scroll" and
// "clip".
bool Style::OverflowVisible() const {
  const std::wstring text = AsciiLower(Trimmed(overflow));
  return text == L"visible" || text == L"auto";
}

// A pattern of zeros alone, such as "0 0", has no dash to show and counts as a solid line, as does
// a list that does not read.
bool Style::Dashed() const {
  const std::wstring text = AsciiLower(Trimmed(strokeDasharray));
  if (text.empty() || text == L"none") return false;
  const optional<std::vector<double>> lengths = DashLengths(text);
  return lengths && std::any_of(lengths->begin(), lengths->end(), [](double length) { return length > 0; });
}

// Anything but "round" and "square" is a butt cap, an unset field included.
Style::LineCap Style::Cap() const {
  const std::wstring text = AsciiLower(Trimmed(strokeLinecap));
  return text == L"round" ? LineCap::Round : text == L"square" ? LineCap::Square : LineCap::Butt;
}

}  // namespace KyvSoftware::RorodIdev
