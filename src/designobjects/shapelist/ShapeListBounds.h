#pragma once
// The extent of all objects of a shape list, measured through the point protocol over
// the groups that are part of an object's shape (flag kShapePoints).
#include "designobjects/base/MyObject.h"
#include "designobjects/shapelist/ShapeList.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace ShapeListObjects {

// Widens a running rectangle with each shape group it is handed; changes nothing.
class EnumForSimpleBounds : public MyObject::IEnumData {
 public:
  bool Enum(const char* group, const EnumData& data, MyObject* owner) override;

  int minX = 536870911;
  int minY = 536870911;
  int maxX = -536870912;
  int maxY = -536870912;
};

namespace Helpers {

// Inclusive point coordinates of every shape point; empty when there is none.
KyvSoftware::optional<KyvSoftware::CommonTypes::RectI> GetBoundingRect(CShapeList& list);
// Maximum minus minimum x (y); legacy circles count with their whole circle. Without any
// point: minimum 1073741823, maximum -1073741823, answer -2147483646. Out-values may be null.
int GetShapeListWidth(const CShapeList& list, int* minOut, int* maxOut);
int GetShapeListHeight(const CShapeList& list, int* minOut, int* maxOut);

}  // namespace Helpers

}  // namespace ShapeListObjects
