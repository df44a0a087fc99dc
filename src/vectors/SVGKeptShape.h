#pragma once
// A shape kept to be drawn again in copies. A "use" copy inherits from the use, not from
// where the element stands, so each copy makes the shape's outline anew in the style the
// copy gives it.
#include <cstddef>
#include <variant>
#include <vector>

#include "draw/Matrix3x3.h"
#include "fundamentals/Optional.h"
#include "vectors/SVGPathObject.h"
#include "vectors/SVGShapeObjects.h"

namespace KyvSoftware::RorodIdev {

using SVGShapeObject =
    std::variant<LineObjSVG, RectObjSVG, CircleObjSVG, EllipseObjSVG, PolylineObjSVG, PolygonObjSVG, PathObjSVG>;

// A copy of the object, or nothing for a kind that is none of the above.
optional<SVGShapeObject> KeepShapeObject(const CObjSVG& object);

// The object's records in its element's user space (its own transform applied): one for a
// basic shape, one per sub-path of a path, those without points left out, and the dots
// round caps draw of what has no length in drawing space, through the object's
// spaceToDrawing (squareLeftOut set for square ones left out; zeroLength, when given, for
// any such). compound is set when they are to make one compound path. A non-zero fill is
// converted within what nonZero leaves, of one import. False when the object gives no
// record.
bool ShapeRecords(const CObjSVG& object, std::vector<CCardinalPathData>& records, bool& compound,
                  NonZeroFills& nonZero, bool& squareLeftOut, bool* zeroLength = nullptr);
bool ShapeRecords(const CObjSVG& object, std::vector<CKyvBezierPathData>& records, bool& compound,
                  NonZeroFills& nonZero, bool& squareLeftOut, bool* zeroLength = nullptr);

struct SVGKeptShape {
  SVGShapeObject object;
  std::size_t element = static_cast<std::size_t>(-1);  // its entry among the kept element styles
  std::vector<CMatrix3x3> groups;  // the transforms of the groups around it, outermost first
  CMatrix3x3 viewBox;              // its user space to drawing space, past the groups
  // How its records were first made: in this style, faded by its groups' opacity, as one
  // compound path or not; how many there are, one after the other in their group.
  Style drawn;
  float fade = 1;
  bool compound = false;
  std::size_t records = 0;
  // Some of it had no length where it stands: a copy that scales it judges that anew.
  bool zeroLength = false;
};

}  // namespace KyvSoftware::RorodIdev
