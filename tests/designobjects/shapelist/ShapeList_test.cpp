/*
 * Checks CShapeList as an ordered container of wrapped objects, the deep copying of a wrapper, and
 * the step that turns a list into the stitches of a design. Entries may lack an object, and the
 * tests pin down how the container, the copy and the stitching treat them. The last test walks the
 * ids enrolled in the shared factory and compares them with the objects they create.
 */
#include "designobjects/shapelist/ShapeList.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/base/ObjectFactory.h"
#include "designobjects/fillobjects/SpecialityFill.h"
#include "zr4/emb/EmbSubDesign.h"

namespace shape_list_test {

using namespace DesignObjectTests;

namespace {

// Clones into a new object of its own kind with the same stitches.
class CloneableObject : public TestObject {
 public:
  using TestObject::TestObject;
  // Carries over the type and the stitches, which is what the copy test below compares.
  std::unique_ptr<MyObject> Clone() const override {
    auto copy = std::make_unique<CloneableObject>(ObjectName());
    copy->stitches = stitches;
    return copy;
  }
};

std::shared_ptr<CloneableObject> Line(std::vector<int> xs) {
  auto object = std::make_shared<CloneableObject>(eRunningStitch);
  for (int x : xs) object->stitches.push_back(Stitch(x));
  return object;
}

}  // namespace

TEST(ShapeList, DefaultFeltingNeedleLengthIsFour) {
  const auto length = DefaultFeltingNeedleLength();
  ASSERT_TRUE(length.has_value());
  EXPECT_EQ(*length, 4);
}

TEST(ShapeList, KeepsEntriesInOrderAndOwnsRawObjects) {
  CShapeList list;
  EXPECT_TRUE(list.empty());
  // Calling back on an empty list is allowed and gives null.
  EXPECT_EQ(list.back(), nullptr);

  auto shared = Line({1});
  // The raw pointer is kept for comparing addresses; the list owns the object, so the test must
  // not delete it.
  auto* raw = new CloneableObject(eDoubleStitch);
  list.push_back(shared);
  list.push_back(raw);  // the list takes it
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list.back().get(), raw);

  std::vector<const MyObject*> walked;
  for (const auto& entry : list) {
    EXPECT_TRUE(entry->name.empty());
    walked.push_back(entry->object.get());
  }
  EXPECT_EQ(walked, (std::vector<const MyObject*>{shared.get(), raw}));

  list.push_back(std::make_shared<MyObjectWrapper>());  // an entry without an object
  EXPECT_EQ(list.size(), 3u);
  // A null from back can thus also mean a last entry without an object; empty or size tells the
  // two cases apart.
  EXPECT_EQ(list.back(), nullptr);
}

TEST(ShapeList, WrapperCloneCopiesTheObjectDeeplyWithItsName) {
  const MyObjectWrapper wrapper(Line({5, 9}), "first");
  const auto clone = wrapper.Clone();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->name, "first");
  ASSERT_NE(clone->object, nullptr);
  EXPECT_NE(clone->object, wrapper.object);
  EXPECT_EQ(clone->object->ObjectName(), eRunningStitch);
  // The static cast is valid because CloneableObject::Clone makes its own class.
  EXPECT_EQ(static_cast<const CloneableObject&>(*clone->object).stitches.size(), 2u);

  // Cloning must not call through a missing object; the name survives on its own.
  const auto empty = MyObjectWrapper(nullptr, "none").Clone();
  EXPECT_EQ(empty->object, nullptr);
  EXPECT_EQ(empty->name, "none");
}

TEST(ShapeList, CreateStitchesFinalStitchesTheObjectsInListOrder) {
  CShapeList list;
  list.push_back(Line({0, 10, 20}));
  list.push_back(std::make_shared<MyObjectWrapper>());  // skipped
  list.push_back(Line({22, 30}));
  CreateStitchesParams params;
  // Ties are off so that the expected list holds nothing but positions from the two lines.
  params.tiesEnabled = false;
  KyvSoftware::Zr4::CEmbSubDesign design;
  list.CreateStitchesFinal(params, design);
  std::vector<int> xs;
  design.VisitStitches([&](const KyvSoftware::Zr4::CEmbStitch& s, unsigned, unsigned) {
    xs.push_back(s.position.x);
    return KyvSoftware::Zr4::IEmbSubDesign::VisitContinuation::Continue;
  });
  // The first line's starting point 0 gives no stitch, while the second line's starting point 22
  // does. The empty entry between them leaves no trace.
  EXPECT_EQ(xs, (std::vector<int>{10, 20, 22, 30}));
}

TEST(RegisterCanTypes, EveryEnrolledIdCreatesAnObjectOfThatId) {
  using namespace ShapeListObjects::Factory;
  std::set<unsigned> ids;
  {
    FactoryLock lock;
    // Copies the ids while the lock is held, so the loop can call Create after releasing it.
    ids = FactorySingleton::instance()->RegisteredTypes();
  }
  for (unsigned id : ids) {
    if (id < 1 || id > eGroup) continue;  // other tests' ids
    SCOPED_TRACE(id);
    const std::unique_ptr<MyObject> made = FactorySingleton::Create(id);
    ASSERT_NE(made, nullptr);
    if (id >= eSpecialityStipple && id <= eSpecialityContour) {
      const auto* fill = dynamic_cast<const SSpecialityFill*>(made.get());
      ASSERT_NE(fill, nullptr);
      // ObjectName gives the same answer for all speciality styles, so the subtype is what proves
      // that the id picked the right one.
      EXPECT_EQ(fill->ObjectNameWithSpecialitySubType(), id);
    } else {
      EXPECT_EQ(static_cast<unsigned>(made->ObjectName()), id);
    }
  }
}

}  // namespace shape_list_test
