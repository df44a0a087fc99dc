/*
 * Asks the factory for ids 1 to 43 and checks that each gives an object reporting the expected
 * type, or null where no class is enrolled.
 */
#include "designobjects/shapelist/RegisterCanTypes.h"

#include <gtest/gtest.h>

#include <memory>

#include "designobjects/base/MyObject.h"
#include "designobjects/base/ObjectFactory.h"

namespace register_can_types_test {

using namespace ShapeListObjects;

TEST(RegisterCanTypes, EveryLineStitchSatinFillAndAreaTypeIsMadeByItsId) {
  for (unsigned id = 1; id <= 43; ++id) {
    // Ids without a class, and the abstract one-object composite.
    if (id == 26 || id == 27 || id == 28 || id == 34 || id == eOneObjComposite) {
      EXPECT_EQ(Factory::FactorySingleton::Create(id), nullptr) << id;
      continue;
    }
    const std::unique_ptr<MyObject> object = Factory::FactorySingleton::Create(id);
    // Stops at the first missing type, because the next check dereferences the object.
    ASSERT_NE(object, nullptr) << id;
    // The speciality styles make a speciality fill.
    const unsigned expected =
        id >= eSpecialityStipple && id <= eSpecialityContour ? static_cast<unsigned>(eSpecialityFill) : id;
    // ObjectName cannot tell the speciality styles apart, as they all report eSpecialityFill.
    EXPECT_EQ(static_cast<unsigned>(object->ObjectName()), expected) << id;
  }
}

}  // namespace register_can_types_test
