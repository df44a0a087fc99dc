/*
 * Turns SVG text into numbers and matrices in drawing units. Lengths go through SplitNumberAndUnit
 * and the UnitFactor table, and SVG_GetMeasurementAsTenthMM reports errors by exception. The
 * Readable functions and ParseViewBox catch that exception and return nothing instead.
 * ParseTransform reads the looser attribute syntax and multiplies straight into the caller's
 * matrix, while ParseCSSTransform reads the strict property syntax, refuses by returning false and
 * writes only at the end. ViewBoxMatrix takes a box already parsed and derives scale and offset
 * from it. No state is kept between calls.
 */
#include "vectors/SVGUnits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "fundamentals/StringUtils.h"
#include "fundamentals/TextEncoding.h"
#include "vectors/SVGNumberReading.h"

namespace KyvSoftware::RorodIdev {

namespace {

// Vertical tab counts as space here, though the separators given to Tokenize for transforms and
// view boxes leave it out.
bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r'; }

double FiniteOrThrow(double value, const char* place, const std::wstring& text) {
  if (!std::isfinite(value))
    throw SVGReaderException{place, "The number is not finite: \"" + Utf16ToUtf8(text) + "\""};
  return value;
}

// A factor or angle: 0 without a number.
double PlainNumber(const std::wstring& text) {
  double value = 0;
  if (!ReadLeadingDecimal(text, value)) return 0;
  return FiniteOrThrow(value, "ParseTransform", text);
}

// Changes A to Z alone, so the result does not depend on the locale.
wchar_t AsciiLower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// An inch is 254 tenths of a millimetre and 96 pixels, so a pixel is about 2.6458.
constexpr double kPixel = 254.0 / 96.0;

// Tenths of a millimetre per unit, lower case; nothing for a unit not in the table.
optional<double> UnitFactor(const std::wstring& unit) {
  // No font size is known here, so "em" and "ex" both stand for a fixed 16 pixels, about 42.33.
  static const std::array<std::pair<const wchar_t*, double>, 8> units{{
      {L"px", kPixel},
      {L"pt", 254.0 / 72.0},
      {L"pc", 12 * 254.0 / 72.0},
      {L"em", 16 * 254.0 / 96.0},
      {L"ex", 16 * 254.0 / 96.0},
      {L"mm", 10},
      {L"cm", 100},
      {L"in", 254},
  }};
  for (const auto& [name, factor] : units)
    if (unit == name) return factor;
  return {};
}

// Keywords all hold one of 'r', 's' and 't'; numbers hold none.
bool IsNumberPiece(const std::wstring& piece) { return piece.find_first_of(L"rst") == std::wstring::npos; }

// Takes the two upper rows of an affine matrix, row by row, with the translation in m13 and m23;
// the last row is always 0, 0, 1.
CMatrix3x3 Matrix(double m11, double m12, double m13, double m21, double m22, double m23) {
  return CMatrix3x3({static_cast<float>(m11), static_cast<float>(m12), static_cast<float>(m13),
                     static_cast<float>(m21), static_cast<float>(m22), static_cast<float>(m23), 0, 0, 1});
}

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

}  // namespace

double SVG_GetMeasurementAsTenthMM(const std::wstring& original) {
  if (original.empty()) return 0;
  std::size_t first = 0, last = original.size();
  while (first < last && IsSpace(original[first])) ++first;
  while (last > first && IsSpace(original[last - 1])) --last;
  const std::wstring text = original.substr(first, last - first);
  // A number and, right behind it, nothing, "%" or a unit of the table: anything else
  // ("12mmx", "2km", "12 mm") is a length in error.
  constexpr const char* kPlace = "SVG_GetMeasurementAsTenthMM";
  const auto quoted = [&] { return "\"" + Utf16ToUtf8(original) + "\""; };
  double value = 0;
  std::wstring unit;
  if (!SplitNumberAndUnit(text, value, unit)) {
    // The split failed, so the number is read once more only to choose the message: one too large
    // to be finite, or none at all.
    if (ReadLeadingDecimal(text, value) && !std::isfinite(value))
      throw SVGReaderException{kPlace, "The number is not finite: " + quoted()};
    throw SVGReaderException{kPlace, "The length has no number: " + quoted()};
  }
  // The result no longer shows that it was a percentage: "50%" and "5mm" both give 50. A caller
  // that must tell them apart asks IsPercentage about the same text.
  if (unit == L"%") return value;
  if (unit.empty()) unit = L"px";
  const optional<double> factor = UnitFactor(unit);
  if (!factor) throw SVGReaderException{kPlace, "The length has no unit we know: " + quoted()};
  // A finite number can still overflow once multiplied by its unit's factor, so the product is
  // checked too.
  return FiniteOrThrow(value * *factor, kPlace, original);
}

optional<double> ReadableLength(const std::wstring& text) {
  try {
    const double value = SVG_GetMeasurementAsTenthMM(text);
    // The value is returned in double but must survive the later narrowing to float: 1e39 is
    // finite as a double, yet gives nothing here.
    if (std::isfinite(static_cast<float>(value))) return value;
  } catch (const SVGReaderException&) {
  }
  return {};
}

// Looks only at the last character that is not white space and does not check for a number before
// it, so ReadableLengthOf reads the length first.
bool IsPercentage(const std::wstring& text) {
  std::size_t last = text.size();
  while (last > 0 && IsSpace(text[last - 1])) --last;
  return last > 0 && text[last - 1] == L'%';
}

optional<double> ReadableLengthOf(const std::wstring& text, double reference) {
  optional<double> length = ReadableLength(text);
  if (length && IsPercentage(text)) {
    length = *length * reference / 100;
    // The reference can push a length that passed ReadableLength beyond single precision, hence
    // the second test.
    if (!std::isfinite(static_cast<float>(*length))) return {};
  }
  return length;
}

// For a viewport of 300 by 400 this is the root of 125000, about 353.55.
double NormalisedDiagonal(double width, double height) { return std::sqrt((width * width + height * height) / 2); }

bool ParseTransform(CMatrix3x3& matrix, const std::wstring& text) {
  // Brackets are mere separators, so "translate(5) scale(2)" becomes the four pieces "translate",
  // "5", "scale", "2", and the keywords alone show where a transform starts.
  const std::vector<std::wstring> pieces = Tokenize(text, L" \t\n\r\f,()", false);
  const std::size_t count = pieces.size();
  std::size_t i = 0;
  const auto hasNumberAt = [&](std::size_t k) { return k < count && IsNumberPiece(pieces[k]); };
  while (i < count) {
    const std::wstring& keyword = pieces[i];
    CMatrix3x3 t;
    if (keyword == L"translate") {
      if (i + 1 >= count) return false;
      const double tx = SVG_GetMeasurementAsTenthMM(pieces[i + 1]);
      double ty = 0;
      i += 2;
      // The second value is optional: in "translate(5) scale(2)" the next piece is a keyword, so
      // ty stays 0 and the piece is left for the next round.
      if (hasNumberAt(i)) ty = SVG_GetMeasurementAsTenthMM(pieces[i++]);
      t = Matrix(1, 0, tx, 0, 1, ty);
    } else if (keyword == L"scale") {
      if (i + 1 >= count) return false;
      const double sx = PlainNumber(pieces[i + 1]);
      double sy = sx;
      i += 2;
      if (hasNumberAt(i)) sy = PlainNumber(pieces[i++]);
      t = Matrix(sx, 0, 0, 0, sy, 0);
    } else if (keyword == L"rotate") {
      if (i + 1 >= count) return false;
      const double a = Radians(PlainNumber(pieces[i + 1]));
      double cx = 0, cy = 0;
      i += 2;
      if (i + 1 < count && IsNumberPiece(pieces[i])) {
        cx = SVG_GetMeasurementAsTenthMM(pieces[i]);
        cy = SVG_GetMeasurementAsTenthMM(pieces[i + 1]);
        i += 2;
      }
      const double c = std::cos(a), s = std::sin(a);
      // The product of moving the centre to the origin, turning and moving back. For 90 degrees
      // about (10, 0) the translation is (10, -10), which maps (10, 0) onto itself.
      t = Matrix(c, -s, cx - c * cx + s * cy, s, c, cy - s * cx - c * cy);
    } else if (keyword == L"skewX" || keyword == L"skewY") {
      if (i + 1 >= count) return false;
      const double tangent = std::tan(Radians(PlainNumber(pieces[i + 1])));
      t = keyword == L"skewX" ? Matrix(1, tangent, 0, 0, 1, 0) : Matrix(1, 0, 0, tangent, 1, 0);
      i += 2;
    } else if (keyword == L"matrix") {
      if (i + 6 >= count) return false;
      const double a = PlainNumber(pieces[i + 1]), b = PlainNumber(pieces[i + 2]);
      const double c = PlainNumber(pieces[i + 3]), d = PlainNumber(pieces[i + 4]);
      const double e = SVG_GetMeasurementAsTenthMM(pieces[i + 5]);
      const double f = SVG_GetMeasurementAsTenthMM(pieces[i + 6]);
      // The text lists the values column by column, so a, c, e form the first row and b, d, f the
      // second. Only e and f are lengths.
      t = Matrix(a, c, e, b, d, f);
      i += 7;
    } else {
      // An unknown piece is passed over alone; the numbers after an unknown function then land
      // here one by one, and later transforms still compose.
      ++i;
      continue;
    }
    // Multiplying on the right makes the last transform act on a point first: "translate(10mm)
    // scale(2)" takes x = 1 to 2, then to 102.
    matrix = matrix * t;
  }
  return true;
}

bool ParseTransform(CMatrix3x3& matrix, const std::string& utf8) { return ParseTransform(matrix, Utf8ToUtf16(utf8)); }

namespace {

// Half a turn is 200 grad, so "100grad", "0.25turn" and "90deg" all give a quarter turn.
bool CSSAngle(const std::wstring& text, double& radians) {
  double value = 0;
  std::wstring unit;
  if (!SplitNumberAndUnit(text, value, unit)) return false;
  if (unit.empty() || unit == L"deg") radians = Radians(value);
  else if (unit == L"rad") radians = value;
  else if (unit == L"grad") radians = value * std::numbers::pi / 200;
  else if (unit == L"turn") radians = value * 2 * std::numbers::pi;
  else return false;
  return true;
}

// Unlike SVG_GetMeasurementAsTenthMM this never lets "%" through, as the unit table does not hold
// it, and a bad length returns false instead of throwing.
bool CSSLength(const std::wstring& text, double& length) {
  double value = 0;
  std::wstring unit;
  if (!SplitNumberAndUnit(text, value, unit)) return false;
  if (unit.empty()) unit = L"px";
  const optional<double> factor = UnitFactor(unit);
  if (!factor) return false;
  length = value * *factor;
  return std::isfinite(length);
}

// "50%" gives 0.5, the same as a bare "0.5"; other units are refused.
bool CSSFactor(const std::wstring& text, double& factor) {
  std::wstring unit;
  if (!SplitNumberAndUnit(text, factor, unit)) return false;
  if (unit == L"%") factor /= 100;
  else if (!unit.empty()) return false;
  return true;
}

}  // namespace

bool ParseCSSTransform(CMatrix3x3& matrix, const std::wstring& text) {
  // Works on a copy, so each early return below leaves the caller's matrix as it was.
  CMatrix3x3 composed = matrix;
  std::size_t i = 0;
  const auto skipSpace = [&] {
    while (i < text.size() && IsSpace(text[i])) ++i;
  };
  skipSpace();
  std::wstring first;
  // The first word is taken up to white space, so "none" must stand alone; only white space may
  // follow it.
  for (std::size_t k = i; k < text.size() && !IsSpace(text[k]); ++k) first.push_back(AsciiLower(text[k]));
  if (first == L"none") {
    i += 4;
    skipSpace();
    return i == text.size();
  }
  bool any = false;
  while (i < text.size()) {
    std::wstring name;
    while (i < text.size() && ((text[i] >= L'a' && text[i] <= L'z') || (text[i] >= L'A' && text[i] <= L'Z')))
      name.push_back(AsciiLower(text[i++]));
    // Names are letters only: "translate3d(" stops at the digit, finds no bracket and is refused.
    // A comma between two functions fails here too, with an empty name.
    if (name.empty() || i >= text.size() || text[i] != L'(') return false;
    const std::size_t close = text.find(L')', i);
    if (close == std::wstring::npos) return false;
    std::vector<std::wstring> arguments = Tokenize(text.substr(i + 1, close - i - 1), L",", true);
    for (std::wstring& argument : arguments) {
      std::size_t from = 0, to = argument.size();
      while (from < to && IsSpace(argument[from])) ++from;
      while (to > from && IsSpace(argument[to - 1])) --to;
      argument = argument.substr(from, to - from);
      // A blank argument, as in "scale(2, )", makes the whole text invalid.
      if (argument.empty()) return false;
    }
    i = close + 1;
    const std::size_t count = arguments.size();
    double a = 0, b = 0;
    CMatrix3x3 t;
    if (name == L"matrix") {
      double v[6];
      if (count != 6) return false;
      for (std::size_t k = 0; k < 6; ++k) {
        std::wstring unit;
        if (!SplitNumberAndUnit(arguments[k], v[k], unit) || !unit.empty()) return false;
      }
      // The six values are bare numbers; the two translations are pixels, so matrix(1, 0, 0, 1,
      // 96, 0) shifts by 254.
      t = Matrix(v[0], v[2], v[4] * kPixel, v[1], v[3], v[5] * kPixel);
    } else if (name == L"translate" || name == L"translatex" || name == L"translatey") {
      const bool pair = name == L"translate";
      // The count is tested first, so arguments[0] is not read from an empty list.
      if (count < 1 || count > (pair ? 2u : 1u) || !CSSLength(arguments[0], a)) return false;
      if (count == 2 && !CSSLength(arguments[1], b)) return false;
      t = name == L"translatey" ? Matrix(1, 0, 0, 0, 1, a) : Matrix(1, 0, a, 0, 1, b);
    } else if (name == L"scale" || name == L"scalex" || name == L"scaley") {
      const bool pair = name == L"scale";
      if (count < 1 || count > (pair ? 2u : 1u) || !CSSFactor(arguments[0], a)) return false;
      // One factor scales both axes for "scale", while "scalex" leaves y at 1.
      b = pair ? a : 1;
      if (count == 2 && !CSSFactor(arguments[1], b)) return false;
      t = name == L"scaley" ? Matrix(1, 0, 0, 0, a, 0) : Matrix(a, 0, 0, 0, b, 0);
    } else if (name == L"rotate") {
      if (count != 1 || !CSSAngle(arguments[0], a)) return false;
      const double c = std::cos(a), s = std::sin(a);
      t = Matrix(c, -s, 0, s, c, 0);
    } else if (name == L"skew" || name == L"skewx" || name == L"skewy") {
      const bool pair = name == L"skew";
      if (count < 1 || count > (pair ? 2u : 1u) || !CSSAngle(arguments[0], a)) return false;
      if (count == 2 && !CSSAngle(arguments[1], b)) return false;
      // For "skewy" the single angle in a is the vertical one. A missing second angle leaves b at
      // 0, whose tangent adds nothing.
      t = name == L"skewy" ? Matrix(1, 0, 0, std::tan(a), 1, 0) : Matrix(1, std::tan(a), 0, std::tan(b), 1, 0);
    } else {
      return false;
    }
    composed = composed * t;
    any = true;
    skipSpace();
  }
  // Empty or blank text never enters the loop and counts as unreadable, not as "none".
  if (!any) return false;
  matrix = composed;
  return true;
}

optional<SVGViewBox> ParseViewBox(const std::wstring& text) {
  const std::vector<std::wstring> pieces = Tokenize(text, L" \t\n\r\f,", false);
  if (pieces.size() != 4) return {};
  float values[4];
  try {
    for (std::size_t i = 0; i < 4; ++i) {
      // Bare numbers are pixels here as well: "0 0 96 48" gives a box 254 wide and 127 high.
      values[i] = static_cast<float>(SVG_GetMeasurementAsTenthMM(pieces[i]));
      if (!std::isfinite(values[i])) return {};
    }
  } catch (const SVGReaderException&) {
    return {};
  }
  return SVGViewBox{values[0], values[1], values[2], values[3]};
}

CMatrix3x3 ViewBoxMatrix(const SVGViewBox& box, float width, float height, const std::wstring& preserveAspectRatio,
                         bool* readable) {
  std::vector<std::wstring> words = Tokenize(preserveAspectRatio, L" \t\n\r\f", false);
  // Dropped before the words are counted, so "defer xMinYMin meet" still passes as two words.
  if (!words.empty() && words.front() == L"defer") words.erase(words.begin());
  // Fractions of the free room before the box: 0 min, 0.5 mid, 1 max.
  float alignX = 0.5f, alignY = 0.5f;
  bool stretch = false, slice = false, ok = words.size() <= 2;
  if (ok && !words.empty()) {
    const std::wstring& align = words[0];
    const auto fraction = [](const std::wstring& part, float& f) {
      if (part == L"Min") f = 0;
      else if (part == L"Mid") f = 0.5f;
      else if (part == L"Max") f = 1;
      else return false;
      return true;
    };
    if (align == L"none") {
      stretch = true;
    } else {
      // The length test comes first and keeps the indexes in range. "xMidYMax" splits into "x",
      // "Mid", "Y", "Max".
      ok = align.size() == 8 && align[0] == L'x' && align[4] == L'Y' && fraction(align.substr(1, 3), alignX) &&
           fraction(align.substr(5, 3), alignY);
    }
    if (ok && words.size() == 2) {
      if (words[1] == L"slice") slice = true;
      else ok = words[1] == L"meet";
    }
  }
  if (!ok) {
    // A text such as "xMinYFoo" has already set alignX when it fails, so every setting goes back
    // to its default.
    alignX = alignY = 0.5f;
    stretch = slice = false;
  }
  if (readable != nullptr) *readable = ok;
  // The box's width and height are divisors, so neither may be zero.
  float sx = width / box.width, sy = height / box.height;
  float tx = 0, ty = 0;
  if (!stretch) {
    // A box of 100 by 50 in a viewport of 200 by 200 has scales 2 and 4. "meet" takes 2 and,
    // centred, leaves ty = 50; "slice" takes 4 and gives tx = -100, overhanging equally on both
    // sides.
    sx = sy = slice ? std::max(sx, sy) : std::min(sx, sy);
    tx = (width - box.width * sx) * alignX;
    ty = (height - box.height * sy) * alignY;
  }
  // Subtracting the scaled minimum puts the box's own corner (minX, minY) at (tx, ty).
  return CMatrix3x3({sx, 0, tx - sx * box.minX, 0, sy, ty - sy * box.minY, 0, 0, 1});
}

}  // namespace KyvSoftware::RorodIdev
