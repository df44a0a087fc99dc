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

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r'; }

double FiniteOrThrow(double value, const char* place, const std::wstring& text) {
  if (!std::isfinite(value))
    throw SVGReaderException{place, "The number is not finite: \"" + Utf16ToUtf8(text) + "\""};
  return value;
}

// A length's number: required.
double LengthNumber(const std::wstring& number, const std::wstring& text) {
  double value = 0;
  if (!ReadLeadingDecimal(number, value))
    throw SVGReaderException{"SVG_GetMeasurementAsTenthMM", "The length has no number: \"" + Utf16ToUtf8(text) + "\""};
  return FiniteOrThrow(value, "SVG_GetMeasurementAsTenthMM", text);
}

// A factor or angle: 0 without a number.
double PlainNumber(const std::wstring& text) {
  double value = 0;
  if (!ReadLeadingDecimal(text, value)) return 0;
  return FiniteOrThrow(value, "ParseTransform", text);
}

double UnitFactor(const std::wstring& unit) {
  static const std::array<std::pair<const wchar_t*, double>, 8> units{{
      {L"px", 254.0 / 96.0},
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
  return 1;
}

// Keywords all hold one of 'r', 's' and 't'; numbers hold none.
bool IsNumberPiece(const std::wstring& piece) { return piece.find_first_of(L"rst") == std::wstring::npos; }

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
  if (!text.empty() && text.back() == L'%') return LengthNumber(text.substr(0, text.size() - 1), original);
  std::wstring unit = L"px";
  std::wstring number = text;
  if (text.size() >= 2 && text.back() >= L':') {
    unit = text.substr(text.size() - 2);
    number = text.substr(0, text.size() - 2);
  }
  return LengthNumber(number, original) * UnitFactor(unit);
}

optional<double> ReadableLength(const std::wstring& text) {
  try {
    const double value = SVG_GetMeasurementAsTenthMM(text);
    if (std::isfinite(static_cast<float>(value))) return value;
  } catch (const SVGReaderException&) {
  }
  return {};
}

bool ParseTransform(CMatrix3x3& matrix, const std::wstring& text) {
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
      t = Matrix(a, c, e, b, d, f);
      i += 7;
    } else {
      ++i;
      continue;
    }
    matrix = matrix * t;
  }
  return true;
}

bool ParseTransform(CMatrix3x3& matrix, const std::string& utf8) { return ParseTransform(matrix, Utf8ToUtf16(utf8)); }

optional<SVGViewBox> ParseViewBox(const std::wstring& text) {
  const std::vector<std::wstring> pieces = Tokenize(text, L" \t\n\r\f,", false);
  if (pieces.size() != 4) return {};
  float values[4];
  try {
    for (std::size_t i = 0; i < 4; ++i) {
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
      ok = align.size() == 8 && align[0] == L'x' && align[4] == L'Y' && fraction(align.substr(1, 3), alignX) &&
           fraction(align.substr(5, 3), alignY);
    }
    if (ok && words.size() == 2) {
      if (words[1] == L"slice") slice = true;
      else ok = words[1] == L"meet";
    }
  }
  if (!ok) {
    alignX = alignY = 0.5f;
    stretch = slice = false;
  }
  if (readable != nullptr) *readable = ok;
  float sx = width / box.width, sy = height / box.height;
  float tx = 0, ty = 0;
  if (!stretch) {
    sx = sy = slice ? std::max(sx, sy) : std::min(sx, sy);
    tx = (width - box.width * sx) * alignX;
    ty = (height - box.height * sy) * alignY;
  }
  return CMatrix3x3({sx, 0, tx - sx * box.minX, 0, sy, ty - sy * box.minY, 0, 0, 1});
}

}  // namespace KyvSoftware::RorodIdev
