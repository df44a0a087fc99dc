#pragma once
// The SVG "path" element: its "d" data as tokens, and their interpretation into import
// records of corner/curve points or of Bezier point triples, one per sub-path, in drawing
// units. The element's transform is applied by the caller.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "vectors/SVGFillAndLine.h"
#include "vectors/SVGShapeObjects.h"

namespace KyvSoftware::RorodIdev {

class PathObjSVG final : public CObjSVG {
 public:
  // Takes "d" only. Malformed data is taken up to its first error, which is named in
  // skipped: SVG draws a path up to there.
  bool AssignObjSpecificAttribute(const std::wstring& name, const std::wstring& value) override;
  // Stroke "none", stroke width "1px", and a fill of black, or of the grey that black at the
  // "fill-opacity" shows over white (black for an opacity that is not a number).
  void ApplyDefaultStyleIfNotPresent() override;
  // A path delivers its geometry only through the two extractions below: these give null.
  std::unique_ptr<CCardinalPathData> ExtractTransformedCardinalCurveData() const override;
  std::unique_ptr<CKyvBezierPathData> ExtractTransformedKyvBezierCurveData() const override;
  using CObjSVG::AssignObjSpecificAttribute;

  // One record per sub-path, with the line ApplyLine gives, as ComposeFillAndLine makes
  // them under the style's fill rule;
  // keepSeparate is only ever set: the records are a fill part and a line part, not one
  // compound path. The walk ends at an argument that is no number or gives no point that
  // fits single precision, as at the data's end, and at a command whose curve samples or
  // handles would not fit.
  std::vector<CCardinalPathData> ExtractCardinalPathData(bool& keepSeparate) const;
  std::vector<CKyvBezierPathData> ExtractBezierPathData(bool& keepSeparate) const;
  // As above, a non-zero fill converted within what nonZero leaves, of one import. The
  // records end with the dots the line draws of sub-paths of zero length
  // (CObjSVG::AddZeroLengthDot), judged in drawing space through spaceToDrawing;
  // squareLeftOut is set when square caps left some out, zeroLength when there were any.
  std::vector<CCardinalPathData> ExtractCardinalPathData(bool& keepSeparate, NonZeroFills& nonZero,
                                                         bool* squareLeftOut = nullptr,
                                                         bool* zeroLength = nullptr) const;
  std::vector<CKyvBezierPathData> ExtractBezierPathData(bool& keepSeparate, NonZeroFills& nonZero,
                                                        bool* squareLeftOut = nullptr, bool* zeroLength = nullptr) const;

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

// The tokens of path data up to its first error: command letters and number texts;
// separators are the SVG white space (space, tab, line feed, form feed, carriage return)
// and the comma. An arc's two flags are one character each ("a20 20 0 1040 0"). An error
// is a first token other than a move-to, a character that starts no token, a flag other
// than 0 or 1, or a command letter while the arguments of the one before are incomplete;
// errorAt is its position.
struct SVGPathTokens {
  std::vector<std::wstring> tokens;
  std::size_t errorAt = std::wstring::npos;
};
SVGPathTokens ReadSVGPathTokens(const std::wstring& data);

// The tokens of path data whole; an error throws
// Exception{"TokenizeSVGPath", "Failed in read xml/svg path data"}.
template <class Exception>
std::vector<std::wstring> TokenizeSVGPath(const std::wstring& data) {
  SVGPathTokens read = ReadSVGPathTokens(data);
  if (read.errorAt != std::wstring::npos) throw Exception{"TokenizeSVGPath", "Failed in read xml/svg path data"};
  return std::move(read.tokens);
}

}  // namespace KyvSoftware::RorodIdev
