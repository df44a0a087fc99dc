#pragma once
// The SVG "path" element: its "d" data as tokens, and their interpretation into import
// records of corner/curve points or of Bezier point triples, one per sub-path, in drawing
// units. The element's transform is applied by the caller.
#include <cstddef>
#include <string>
#include <vector>

#include "vectors/SVGShapeObjects.h"

namespace KyvSoftware::RorodIdev {

class PathObjSVG final : public CObjSVG {
 public:
  // Takes "d" only. A malformed path throws SVGReaderException and keeps the old tokens.
  bool AssignObjSpecificAttribute(const std::wstring& name, const std::wstring& value) override;
  // Stroke "none", stroke width "1px", and a fill of black, or of the grey that black at the
  // "fill-opacity" shows over white (black for an opacity that is not a number).
  void ApplyDefaultStyleIfNotPresent() override;
  // A path delivers its geometry only through the two extractions below: these give null.
  std::unique_ptr<CCardinalPathData> ExtractTransformedCardinalCurveData() const override;
  std::unique_ptr<CKyvBezierPathData> ExtractTransformedKyvBezierCurveData() const override;
  using CObjSVG::AssignObjSpecificAttribute;

  // keepSeparate is only ever set: a filled open sub-path became a fill record and a line
  // record that must not be joined into one compound path. Nothing at all when an argument
  // holds no number that fits a point.
  std::vector<CCardinalPathData> ExtractCardinalPathData(bool& keepSeparate) const;
  std::vector<CKyvBezierPathData> ExtractBezierPathData(bool& keepSeparate) const;

  // Digits of value in base 2 to 16, lower case, '-' in front of a negative value; empty
  // for another base.
  static std::string itoa(int value, int base);
  // The arc as curve control points refitted to its samples, from the start side to the
  // end side. A zero radius, or an arc the fitting refuses, gives the straight line from
  // start to end; equal end points nothing.
  static void MakeArcPoints(const CommonTypes::PointF& start, const CommonTypes::PointF& end, double rx, double ry,
                            int rotation, int largeArc, int sweep, std::vector<CommonTypes::PointF>& points);

  std::vector<std::wstring> pathTokens;
};

// One number at position: sign, digits, fraction, exponent, with a digit before or after
// the point. On success position moves past it; on failure it stays.
bool TrySlurpNumber(const std::wstring& text, std::size_t& position);

// Command letters and number texts; separators are space, comma, tab and line feed.
// Anything else throws Exception{"TokenizeSVGPath", "Failed in read xml/svg path data"}.
template <class Exception>
std::vector<std::wstring> TokenizeSVGPath(const std::wstring& data) {
  static const std::wstring kSeparators = L" ,\t\n";
  static const std::wstring kCommands = L"mMlLHhVvCcSsQqTtZzAa";
  std::vector<std::wstring> tokens;
  std::size_t position = 0;
  while (position < data.size()) {
    if (kSeparators.find(data[position]) != std::wstring::npos) {
      ++position;
      continue;
    }
    if (kCommands.find(data[position]) != std::wstring::npos) {
      tokens.emplace_back(1, data[position++]);
      continue;
    }
    const std::size_t begin = position;
    if (!TrySlurpNumber(data, position)) throw Exception{"TokenizeSVGPath", "Failed in read xml/svg path data"};
    tokens.push_back(data.substr(begin, position - begin));
  }
  return tokens;
}

}  // namespace KyvSoftware::RorodIdev
