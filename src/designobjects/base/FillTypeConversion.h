#pragma once
// The conversion every area fill type offers through ConvertObject: a new object of
// another fill type over the same outline, holes and start and end index. Declared here
// for every fill family; defined in conversions/FillTypeConversion.cpp, which makes
// objects of them all.
#include <memory>

#include "designobjects/base/MyObjectWithHoles.h"

namespace ShapeListObjects {

// Null for the source's own type and for a target that is no fill type; the area
// composite (30) only with makeAreaWrapper. Index copies follow the any-kind rule, so an
// index is taken over whenever it lies inside the new outline.
std::unique_ptr<MyObject> ConvertBetweenFillTypes(unsigned targetType, const MyObjShapeWithHoles& shape,
                                                  bool makeAreaWrapper, const MyObjectWithHoles& source);

}  // namespace ShapeListObjects
