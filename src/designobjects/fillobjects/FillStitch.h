#pragma once
// The pattern fill: an area filled with rows of stitches laid out by a repeating fill
// pattern at an angle. Its parameters, inner threads, record, key-value form, point
// protocol and stitching come with the fill objects.
#include "designobjects/MyObjectWithHoles.h"

namespace ShapeListObjects {

class SFillStitch : public MyObjectWithHolesT<eFillStitch, 6> {
 public:
  // Lets the user fill-pattern store notice a changed store file before fills are
  // generated; called once per generation run in which a pattern fill is dirty.
  static void BumpUserFillsDB();
};

}  // namespace ShapeListObjects
