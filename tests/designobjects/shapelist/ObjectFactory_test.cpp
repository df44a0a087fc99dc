/*
 * Checks the process-wide object factory: how creators are registered, listed and removed, and how
 * Create is held back by FactoryLock. The tests change the factory under that lock and use ids of
 * their own, which TearDown removes so that later tests find the factory as before. The two
 * creators make objects of different types, so a result shows which one ran.
 */
#include "designobjects/base/ObjectFactory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <thread>

#include "designobjects/DesignObjectTestSupport.h"

namespace object_factory_test {

using namespace ShapeListObjects;
using namespace ShapeListObjects::Factory;
using DesignObjectTests::TestObject;

namespace {

std::unique_ptr<MyObject> MakeRunning() { return std::make_unique<TestObject>(eRunningStitch); }
std::unique_ptr<MyObject> MakeDouble() { return std::make_unique<TestObject>(eDoubleStitch); }

// Ids far above the classes', so that no other enrolment is disturbed.
constexpr unsigned kIdA = 1001;
// Lower than kIdA although it is registered after it, so ascending order differs from the order of
// registration.
constexpr unsigned kIdB = 1000;

class FactoryTest : public ::testing::Test {
 protected:
  void TearDown() override {
    FactoryLock lock;
    FactorySingleton::instance()->UnRegister(kIdA);
    FactorySingleton::instance()->UnRegister(kIdB);
  }
};

}  // namespace

TEST_F(FactoryTest, RegisteringAnIdTwiceKeepsTheFirstCreator) {
  FactorySingleton* factory = FactorySingleton::instance();
  ASSERT_EQ(factory, FactorySingleton::instance());
  {
    FactoryLock lock;
    factory->Register(kIdA, MakeRunning);
    factory->Register(kIdA, MakeDouble);
  }
  const std::unique_ptr<MyObject> made = FactorySingleton::Create(kIdA, true);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ObjectName(), eRunningStitch);
}

TEST_F(FactoryTest, RegisteredTypesAscendAndUnRegisterRemoves) {
  FactorySingleton* factory = FactorySingleton::instance();
  FactoryLock lock;
  factory->Register(kIdA, MakeRunning);
  factory->Register(kIdB, MakeDouble);
  factory->Register(1002, nullptr);  // nothing to call: ignored
  std::set<unsigned> ids = factory->RegisteredTypes();
  EXPECT_EQ(ids.count(kIdA) + ids.count(kIdB), 2u);
  EXPECT_EQ(ids.count(1002), 0u);
  EXPECT_LT(*ids.find(kIdB), *ids.find(kIdA));

  factory->UnRegister(kIdA);
  // Removing an id that is not registered has no effect, which also lets TearDown remove both ids
  // after any test.
  factory->UnRegister(kIdA);  // already gone
  EXPECT_EQ(factory->RegisteredTypes().count(kIdA), 0u);
  EXPECT_EQ(FactorySingleton::Create(kIdA), nullptr);
  // The lock is recursive: Create takes it again on this thread.
  ASSERT_NE(FactorySingleton::Create(kIdB), nullptr);
}

TEST_F(FactoryTest, CreateWaitsForTheLock) {
  {
    FactoryLock lock;
    FactorySingleton::instance()->Register(kIdA, MakeRunning);
  }
  std::atomic<bool> done{false};
  std::unique_ptr<MyObject> made;
  // The optional lets the test release the lock in the middle of the scope.
  std::optional<FactoryLock> lock(std::in_place);
  std::thread other([&] {
    made = FactorySingleton::Create(kIdA);
    done = true;
  });
  // Gives the other thread time to reach Create, where it must block while this thread holds the
  // lock.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(done);
  lock.reset();
  // The join comes before made is read, since made is a plain pointer written by the other thread.
  other.join();
  EXPECT_NE(made, nullptr);
}

}  // namespace object_factory_test
