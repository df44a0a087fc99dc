#include "vectors/SVGStyle.h"

#include <cmath>
#include <vector>

#include "fundamentals/StringUtils.h"
#include "fundamentals/TextEncoding.h"
#include "vectors/SVGNumberReading.h"
#include "vectors/SVGUnits.h"

namespace KyvSoftware::RorodIdev {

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

std::wstring Trimmed(const std::wstring& text) {
  std::size_t first = 0, last = text.size();
  while (first < last && IsSpace(text[first])) ++first;
  while (last > first && IsSpace(text[last - 1])) --last;
  return text.substr(first, last - first);
}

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
  for (; i < text.size() && HexDigit(text[i]) >= 0; ++i) value = value << 4 | static_cast<std::uint32_t>(HexDigit(text[i]));
  return static_cast<std::int32_t>(negative ? 0u - value : value);
}

Color Opaque(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return 0xFF000000u | (red & 0xFF) << 16 | (green & 0xFF) << 8 | (blue & 0xFF);
}

Color FromSixDigits(const std::wstring& text) {
  return Opaque(static_cast<std::uint32_t>(Hex2Dec(text.substr(1, 2))),
                static_cast<std::uint32_t>(Hex2Dec(text.substr(3, 2))),
                static_cast<std::uint32_t>(Hex2Dec(text.substr(5, 2))));
}

// A whole number, or a percentage with its fraction kept (the small term lets a
// percentage written from a byte, such as 50.196078%, give that byte back); both held at
// 0-255. False when the text does not start with a number.
bool ReadComponent(const std::wstring& text, std::uint8_t& component) {
  if (!text.empty() && text.back() == L'%') {
    double percent = 0;
    if (!ReadLeadingDecimal(text.substr(0, text.size() - 1), percent) || std::isnan(percent)) return false;
    const double value = std::floor(percent * 255.0 / 100.0 + 0.0001);
    component = static_cast<std::uint8_t>(value <= 0 ? 0 : value >= 255 ? 255 : value);
    return true;
  }
  long long value = 0;
  if (!ReadLeadingInteger(text, value)) return false;
  component = static_cast<std::uint8_t>(value <= 0 ? 0 : value >= 255 ? 255 : value);
  return true;
}

}  // namespace

std::wstring* Style::Field(const std::wstring& name) {
  static const std::pair<const wchar_t*, std::wstring Style::*> fields[] = {
      {L"stroke", &Style::stroke},
      {L"stroke-width", &Style::strokeWidth},
      {L"stroke-opacity", &Style::strokeOpacity},
      {L"stroke-dasharray", &Style::strokeDasharray},
      {L"stroke-linecap", &Style::strokeLinecap},
      {L"stroke-linejoin", &Style::strokeLinejoin},
      {L"stroke-miterlimit", &Style::strokeMiterlimit},
      {L"font-family", &Style::fontFamily},
      {L"font-size", &Style::fontSize},
      {L"fill", &Style::fill},
      {L"fill-opacity", &Style::fillOpacity},
      {L"fill-rule", &Style::fillRule},
      {L"text-anchor", &Style::textAnchor},
  };
  for (const auto& [fieldName, member] : fields)
    if (name == fieldName) return &(this->*member);
  return nullptr;
}

void Style::ProcessStyleInfo(const std::wstring& name, const std::wstring& value, bool overwrite) {
  std::wstring* field = Field(name);
  if (field == nullptr || (!field->empty() && !overwrite)) return;
  *field = value;
}

void Style::ProcessStyleInfo(const std::string& name, const std::string& value, bool overwrite) {
  ProcessStyleInfo(Utf8ToUtf16(name), Utf8ToUtf16(value), overwrite);
}

void Style::ProcessStyleInfo(const std::wstring& declarations, bool overwrite) {
  if (declarations.empty()) return;
  for (const std::wstring& declaration : Tokenize(declarations, L";", false)) {
    const std::size_t colon = declaration.find(L':');
    if (colon == std::wstring::npos) continue;
    const std::wstring name = Trimmed(declaration.substr(0, colon));
    if (!name.empty()) ProcessStyleInfo(name, Trimmed(declaration.substr(colon + 1)), overwrite);
  }
}

void Style::ProcessStyleInfo(const std::string& declarations, bool overwrite) {
  ProcessStyleInfo(Utf8ToUtf16(declarations), overwrite);
}

Color Style::ReadColour(const std::wstring& text) {
  constexpr Color kBlack = 0xFF000000;
  if (text.empty()) return kBlack;
  if (text == L"none") return ColorTransparent;
  if (text[0] == L'#') {
    if (text.size() == 4) {
      const auto digit = [&](std::size_t i) { return static_cast<std::uint32_t>(Hex2Dec(text.substr(i, 1))) * 17; };
      return Opaque(digit(1), digit(2), digit(3));
    }
    if (text.size() == 7) return FromSixDigits(text);
  }
  if (text.compare(0, 4, L"rgb(") == 0) {
    const std::wstring inner = text.size() > 4 ? text.substr(4, text.size() - 5) : std::wstring();
    const std::vector<std::wstring> parts = Tokenize(inner, L" \t\n,", false);
    if (parts.size() == 3) {
      std::uint8_t rgb[3] = {0, 0, 0};
      for (int i = 0; i < 3; ++i)
        if (!ReadComponent(parts[static_cast<std::size_t>(i)], rgb[i])) return kBlack;
      return Opaque(rgb[0], rgb[1], rgb[2]);
    }
  }
  if (text.compare(0, 3, L"url") == 0) return 0xFFCCCCCC;
  for (const auto& [keyword, value] : colourEntries)
    if (text == keyword) return FromSixDigits(value);
  return kBlack;
}

std::uint8_t Style::ReadColourValue(const std::wstring& text) {
  std::uint8_t component = 0;
  return ReadComponent(text, component) ? component : 0;
}

float Style::ReadLength(const std::wstring& text) { return static_cast<float>(SVG_GetMeasurementAsTenthMM(text)); }

}  // namespace KyvSoftware::RorodIdev
