#pragma once
// The common ground of the SVG import: lengths in drawing units (tenths of a millimetre,
// user units taken as pixels at 96 per inch), transform lists, and the readers' exception.
#include <string>

#include "draw/Matrix3x3.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {

// Thrown by value by the SVG readers on malformed input; the load then fails.
class SVGReaderException {
 public:
  std::string place;  // the operation that failed
  std::string message;
};

// "10mm" 100, "3" 7.9375 (pixels), "50%" 50 (unscaled), units in any case; an empty text
// 0. Throws SVGReaderException for a text in error: without a number, with a unit not in
// the table or anything else behind the number ("12mmx", "2km"), or not finite.
double SVG_GetMeasurementAsTenthMM(const std::wstring& text);

// SVG_GetMeasurementAsTenthMM of a text that reads and fits single precision; nothing
// for any other.
optional<double> ReadableLength(const std::wstring& text);

// A viewport whose size the document does not give is taken as 100 user units square.
inline constexpr float kSVGUnknownViewportSize = 100 * 254.0f / 96.0f;

// Whether the length is a percentage ("12.5%"), white space around it allowed.
bool IsPercentage(const std::wstring& text);
// ReadableLength, a percentage taken of reference (drawing units): "12.5%" of 200 is 25.
optional<double> ReadableLengthOf(const std::wstring& text, double reference);
// What lengths other than horizontal and vertical ones take percentages of: the viewport's
// diagonal over the square root of two.
double NormalisedDiagonal(double width, double height);

// Composes the transform list onto matrix (matrix := matrix x T for each in order); the
// SVG white space, commas and brackets separate. False when a transform lacks its
// required values; those before it stay composed. Throws
// SVGReaderException as the length reading does, and for a factor or angle that is not
// finite; one without a number reads as 0.
bool ParseTransform(CMatrix3x3& matrix, const std::wstring& text);
bool ParseTransform(CMatrix3x3& matrix, const std::string& utf8);

// The CSS "transform" property, which style sheets and style attributes may set: "none",
// or functions apart by white space with their arguments apart by commas: matrix(a, b, c,
// d, e, f), translate(x[, y]), translateX(x), translateY(y), scale(s[, t]), scaleX,
// scaleY, rotate(a), skew(a[, b]), skewX, skewY. Angles in deg, rad, grad or turn (a bare
// number in degrees), lengths in CSS units (a bare number in pixels). Composes onto matrix
// as ParseTransform does; false, matrix unchanged, for any other text (percentages and
// the 3D functions included), which CSS then ignores.
bool ParseCSSTransform(CMatrix3x3& matrix, const std::wstring& text);

// A "viewBox" of four lengths (drawing units), separated by SVG white space or commas;
// nothing for another count or a piece that does not read.
struct SVGViewBox {
  float minX = 0, minY = 0, width = 0, height = 0;
};
optional<SVGViewBox> ParseViewBox(const std::wstring& text);

// The matrix that fits the view box into a viewport of width x height as the
// "preserveAspectRatio" text asks: one scale for both axes, the smaller ("meet", the
// default) or the larger ("slice"), aligned by "xMinYMin" to "xMaxYMax" (default
// "xMidYMid"); "none" stretches each axis. readable is false for a text that is neither
// (the default is then used).
CMatrix3x3 ViewBoxMatrix(const SVGViewBox& box, float width, float height, const std::wstring& preserveAspectRatio,
                         bool* readable = nullptr);

}  // namespace KyvSoftware::RorodIdev
