/*
 * Makes a new fill object of another type over the same shape, carrying over outline, indices and
 * holes, while its settings stay as its constructor leaves them. The result is null for the
 * source's own type and for targets the switch does not list.
 */
#include "designobjects/fillobjects/FillTypeConversion.h"

#include "designobjects/fillobjects/FillStitch.h"

namespace ShapeListObjects {

std::unique_ptr<MyObject> ConvertBetweenFillTypes(unsigned targetType, const MyObjShapeWithHoles& shape,
                                                  bool makeAreaWrapper, const MyObjectWithHoles& source) {
  (void)makeAreaWrapper;
  if (targetType == static_cast<unsigned>(source.ObjectName())) return nullptr;
  if (shape.outline) shape.outline->CheckKinds();
  const PointI* points = shape.outline ? shape.outline->points.data() : nullptr;
  const PointTypeView kinds{nullptr, shape.outline ? shape.outline->kinds.data() : nullptr};
  const int count = shape.outline ? static_cast<int>(shape.outline->points.size()) : 0;

  std::unique_ptr<MyObjectWithHoles> made;
  switch (targetType) {
    case eFillStitch:
      made = std::make_unique<SFillStitch>(points, kinds, count);
      break;
    default:
      return nullptr;
  }
  // Accepts an index on any kind of point, where SFillStitch::Clone refuses control points.
  made->SetStartIndex(shape.startIndex, eAcceptAnyKind);
  made->SetEndIndex(shape.endIndex, eAcceptAnyKind);
  made->CopyHoleData(&shape);
  return made;
}

}  // namespace ShapeListObjects
