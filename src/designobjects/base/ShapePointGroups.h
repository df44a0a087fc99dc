#pragma once
// The outline and holes of an area's shape offered to a point callback, one group each,
// the hole groups named "<name>.<N>". Each group's points and kinds are the stored ones,
// so a callback edits the shape in place; its answer is passed back.
#include <cstdint>

#include "designobjects/base/MyObject.h"
#include "designobjects/base/PointContainers.h"

namespace ShapeListObjects {

// False, without calling fn, when there is no shape, outline or outline point. With
// cornerize 1 a last curve point of the outline is made a corner first.
bool EnumDataOutline(MyObject::EnumPointCallback fn, MyObjShapeWithHoles* shape, const char* name,
                     EnumData::Type type, MyObject* object, ECornerizeLastPoints cornerize);
// EnumDataHole for every hole in order; true when any call answered true.
bool EnumDataHoles(MyObject::EnumPointCallback fn, MyObjShapeWithHoles* shape, const char* name,
                   EnumData::Type type, MyObject* object, ECornerizeLastPoints cornerize);
// Hole index as "<name>.<index>"; false for no shape, an index outside the holes or an
// empty hole.
bool EnumDataHole(MyObject::EnumPointCallback fn, MyObjShapeWithHoles* shape, int index,
                  const char* name, EnumData::Type type, MyObject* object,
                  ECornerizeLastPoints cornerize);

// Each line with points as "<baseName>.<N>", only the one so named when searchName is
// not empty; with cornerize 1 a last curve point is made a corner first. False for no
// lines; otherwise true when any call answered true.
bool EnumDataFnWithExactSearch(MyObject::EnumPointCallback fn, Private::MyObjMultiLines* lines,
                               const char* baseName, const char* searchName, EnumData::Type type,
                               std::uint32_t flags, MyObject* object,
                               ECornerizeLastPoints cornerize);

}  // namespace ShapeListObjects
