#pragma once
// The base of every area object: an object that owns an outline with holes. Declared
// here so that composites can hold their fill part by its proper type; its shape and
// point protocol come with the area objects' own code.
#include "designobjects/MyObject.h"

namespace ShapeListObjects {

class MyObjectWithHoles : public MyObject {};

}  // namespace ShapeListObjects
