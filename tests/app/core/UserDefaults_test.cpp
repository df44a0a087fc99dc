/*
 * Checks how a stored default reads as number, integer and truth, how the in-memory store tells an
 * absent key from a stored false, and how the process-wide store is replaced. Replacing takes
 * ownership of the new store and hands the former one out, so the caller must keep the returned
 * pointer to put it back.
 */
#include "core/UserDefaults.h"

#include <gtest/gtest.h>

#include <limits>

namespace Runtime {
namespace user_defaults_test {
namespace {

// Text reads by its leading number: "12.5mm" gives 12.5 and the integer 12, while "YES" has no
// number, reads 0 and is still true. Integers drop the fraction towards zero, -2.75 to -2, and
// 1e300 stops at the largest int. An array gives none of the three.
TEST(DefaultsValueTest, ReadingsFollowTheStoredKind) {
  struct Case {
    DefaultsValue value;
    std::optional<double> number;
    std::optional<int> integer;
    std::optional<bool> truth;
  };
  const Case cases[] = {
      {DefaultsValue(2.75), 2.75, 2, true},
      {DefaultsValue(-2.75), -2.75, -2, true},
      {DefaultsValue(0.0), 0.0, 0, false},
      {DefaultsValue(true), 1.0, 1, true},
      {DefaultsValue(false), 0.0, 0, false},
      {DefaultsValue("12.5mm"), 12.5, 12, true},
      {DefaultsValue("abc"), 0.0, 0, false},
      {DefaultsValue("YES"), 0.0, 0, true},
      {DefaultsValue(""), 0.0, 0, false},
      {DefaultsValue(1e300), 1e300, std::numeric_limits<int>::max(), true},
      {DefaultsValue(DefaultsValue::Array{1, 2, 3}), std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.number) + " " + testing::PrintToString(c.integer));
    EXPECT_EQ(c.value.NumberValue(), c.number);
    EXPECT_EQ(c.value.IntegerValue(), c.integer);
    EXPECT_EQ(c.value.BoolValue(), c.truth);
  }
  // NaN stands outside the table because it never equals itself, so the table's comparison of
  // NumberValue would fail.
  EXPECT_EQ(DefaultsValue(std::numeric_limits<double>::quiet_NaN()).IntegerValue(), 0);
}

TEST(MemoryUserDefaultsTest, AbsentIsNotAnyStoredValue) {
  MemoryUserDefaults store;
  EXPECT_FALSE(store.Get("a").has_value());
  store.Set("a", false);
  ASSERT_TRUE(store.Get("a").has_value());
  EXPECT_EQ(*store.Get("a"), DefaultsValue(false));
  store.Set("b", DefaultsValue::Array{"x", 2.5});
  EXPECT_EQ(store.Keys(), (std::vector<std::string>{"a", "b"}));
  store.Remove("a");
  EXPECT_FALSE(store.Get("a").has_value());
  store.RemoveAll();
  EXPECT_TRUE(store.Keys().empty());
}

TEST(StandardUserDefaultsTest, InstalledStoreServesEveryReaderAndCanBeSwappedBack) {
  auto mine = std::make_unique<MemoryUserDefaults>();
  // The address is taken before the move empties mine; once the store is swapped out it serves for
  // comparison only.
  IUserDefaults* raw = mine.get();
  std::unique_ptr<IUserDefaults> previous = SetStandardUserDefaults(std::move(mine));
  EXPECT_EQ(&StandardUserDefaults(), raw);
  StandardUserDefaults().Set("k", 1);
  EXPECT_EQ(*raw->Get("k"), DefaultsValue(1));
  SetStandardUserDefaults(std::move(previous));
  EXPECT_NE(&StandardUserDefaults(), raw);
}

}  // namespace
}  // namespace user_defaults_test
}  // namespace Runtime
