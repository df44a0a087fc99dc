/*
 * Tests an ordering of objects by the bytes of their serialized settings. SettingsObject writes
 * both its setting and its points but copies just the setting, so the tests can tell which of the
 * two reaches the comparison. The fixture puts this class into the shared factory for the running
 * stitch type and restores the usual creators afterwards. Bytes are kept per comparer, so a test
 * that changes an object needs a new comparer to see the change.
 */
#include "designobjects/base/PropertyComparer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/base/ObjectFactory.h"
#include "designobjects/shapelist/RegisterCanTypes.h"
#include "fundamentals/BaseArchiver.h"

namespace property_comparer_test {

using namespace ShapeListObjects;
using DesignObjectTests::FinishedLeaf;
using DesignObjectTests::TestObject;

namespace {

// Settings are one value; the record also carries the points, which CopyProperties does
// not copy.
class SettingsObject : public FinishedLeaf<MyObjectT<eRunningStitch, 3>> {
 public:
  std::unique_ptr<MyObject> Create() const override { return std::make_unique<SettingsObject>(); }
  // A source of another class, or null, fails the cast and leaves the setting as it is.
  void CopyProperties(const MyObject* source) override {
    if (const auto* same = dynamic_cast<const SettingsObject*>(source)) setting = same->setting;
  }
  void Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple) override {
    // The count precedes the points, so even the number of points would change the record if the
    // points were carried over.
    archiver << setting << static_cast<std::uint32_t>(points.size());
    for (const PointI& p : points) archiver << p.x << p.y;
  }

  std::uint32_t setting = 0;
  std::vector<PointI> points;
};

std::unique_ptr<MyObject> MakeSettingsObject() { return std::make_unique<SettingsObject>(); }

class PropertyComparerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's class stands in for the enrolled one while the test runs.
    Factory::FactoryLock lock;
    Factory::FactorySingleton::instance()->UnRegister(eRunningStitch);
    Factory::FactorySingleton::instance()->Register(eRunningStitch, MakeSettingsObject);
  }
  // The factory is shared by the whole process, so the test class must not stay behind for later
  // tests. It is removed first, and then the usual types are enrolled again under the same lock.
  void TearDown() override {
    Factory::FactoryLock lock;
    Factory::FactorySingleton::instance()->UnRegister(eRunningStitch);
    RegisterCanTypes(*Factory::FactorySingleton::instance());
  }

  static std::unique_ptr<SettingsObject> With(std::uint32_t setting,
                                              std::vector<PointI> points = {}) {
    auto object = std::make_unique<SettingsObject>();
    object->setting = setting;
    object->points = std::move(points);
    return object;
  }
};

}  // namespace

TEST_F(PropertyComparerTest, NullAndSelf) {
  const std::unique_ptr<IPropertyComparer> comparer = MakePropertyComparer();
  const auto x = With(5);
  // An object is not less than itself, and neither is null below. Null sorts before an object,
  // which keeps this a strict order.
  EXPECT_FALSE(comparer->LessThan(x.get(), x.get()));
  EXPECT_TRUE(comparer->LessThan(nullptr, x.get()));
  EXPECT_FALSE(comparer->LessThan(x.get(), nullptr));
  EXPECT_FALSE(comparer->LessThan(nullptr, nullptr));
}

TEST_F(PropertyComparerTest, OrdersBySettingsBytesNotByPoints) {
  const std::unique_ptr<IPropertyComparer> comparer = MakePropertyComparer();
  const auto a = With(7, {{1, 2}, {3, 4}});
  const auto b = With(7, {{100, 200}});
  // False in both directions means equivalent, although a has two points and b has one.
  EXPECT_FALSE(comparer->LessThan(a.get(), b.get()));
  EXPECT_FALSE(comparer->LessThan(b.get(), a.get()));

  // Little-endian bytes decide: 256 is 00 01 ..., 1 is 01 00 ...
  const auto one = With(1);
  const auto big = With(256);
  EXPECT_TRUE(comparer->LessThan(big.get(), one.get()));
  EXPECT_FALSE(comparer->LessThan(one.get(), big.get()));
  // Unsigned bytes: 0x80 is above 0x01.
  const auto high = With(0x80);
  EXPECT_TRUE(comparer->LessThan(one.get(), high.get()));
}

TEST_F(PropertyComparerTest, BytesAreKeptFromTheFirstComparison) {
  const std::unique_ptr<IPropertyComparer> comparer = MakePropertyComparer();
  const auto x = With(1);
  const auto y = With(2);
  EXPECT_TRUE(comparer->LessThan(x.get(), y.get()));
  // The first comparison kept the bytes of setting 1, so this comparer still sees 1 before 2. A
  // new one reads 3 and gives the opposite answer.
  x->setting = 3;
  EXPECT_TRUE(comparer->LessThan(x.get(), y.get()));
  EXPECT_FALSE(MakePropertyComparer()->LessThan(x.get(), y.get()));
}

TEST_F(PropertyComparerTest, ObjectOfATypeWithoutCreatorHasNoBytes) {
  const std::unique_ptr<IPropertyComparer> comparer = MakePropertyComparer();
  const TestObject unknown(static_cast<ObjectTypes>(26));
  const auto x = With(0);
  // Without a creator there are no bytes, and an empty sequence sorts before a record, even one
  // whose setting is 0.
  EXPECT_TRUE(comparer->LessThan(&unknown, x.get()));
  EXPECT_FALSE(comparer->LessThan(x.get(), &unknown));
  EXPECT_FALSE(comparer->LessThan(&unknown, nullptr));
}

}  // namespace property_comparer_test
