#include "designobjects/fillobjects/FillStitch.h"

#include "designobjects/UserFills.h"

namespace ShapeListObjects {

void SFillStitch::BumpUserFillsDB() {
  KyvSoftware::IUserFills::Lock lock;
  lock.get()->BumpForPossibleFillDbChange();
}

}  // namespace ShapeListObjects
