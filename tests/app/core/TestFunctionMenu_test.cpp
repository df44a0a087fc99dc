/*
 * Checks that running a menu entry by its number calls the right function, gives back the text of
 * an exception instead of letting it escape, and releases the list that was handed over. The tests
 * keep only a weak_ptr to the list and look at it after the call.
 */
#include "core/TestFunctionMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace test_function_menu_test {

namespace {

using KyvSoftware::RorodIdev::TestFunction;

struct Counts {
  std::vector<std::string> ran;
};

// Two named entries around a separator, numbered from 0 as the menu numbers them; the
// separator shares the first entry's number.
std::shared_ptr<const TestFunctionList> List(Counts& counts, std::function<void()> second = {}) {
  auto list = std::make_shared<TestFunctionList>();
  // The entries refer to counts, so it must outlive the list.
  list->push_back({false, 0, "first", [&counts] { counts.ran.push_back("first"); }});
  list->push_back({true, 0, {}, {}});
  list->push_back({false, 1, "second", second ? std::move(second) : [&counts] { counts.ran.push_back("second"); }});
  return list;
}

TEST(TestFunctionMenu, NumberZeroRunsTheFirstNamedEntryAndTheListGoes) {
  Counts counts;
  std::shared_ptr<const TestFunctionList> list = List(counts);
  const std::weak_ptr<const TestFunctionList> watched = list;
  // Moving gives away the only strong reference; any copy still held after the call would keep
  // watched from expiring.
  EXPECT_EQ(RunTestFunctionWithNumber(std::move(list), 0), std::nullopt);
  EXPECT_EQ(counts.ran, std::vector<std::string>{"first"});
  EXPECT_TRUE(watched.expired());

  EXPECT_EQ(RunTestFunctionWithNumber(List(counts), 1), std::nullopt);
  EXPECT_EQ(counts.ran, (std::vector<std::string>{"first", "second"}));
}

TEST(TestFunctionMenu, NoListOrNoSuchNumberRunsNothing) {
  Counts counts;
  std::shared_ptr<const TestFunctionList> list = List(counts);
  const std::weak_ptr<const TestFunctionList> watched = list;
  // Number 7 matches no entry, but the list is released all the same.
  EXPECT_EQ(RunTestFunctionWithNumber(std::move(list), 7), std::nullopt);
  EXPECT_TRUE(watched.expired());
  EXPECT_EQ(RunTestFunctionWithNumber(nullptr, 0), std::nullopt);
  EXPECT_TRUE(counts.ran.empty());
}

TEST(TestFunctionMenu, AnExceptionIsAnsweredAsItsMessageOnceTheListHasGone) {
  Counts counts;
  std::weak_ptr<const TestFunctionList> watched;
  std::shared_ptr<const TestFunctionList> list = List(counts, [] { throw std::runtime_error("no such file"); });
  watched = list;
  EXPECT_EQ(RunTestFunctionWithNumber(std::move(list), 1), std::optional<std::string>("no such file"));
  EXPECT_TRUE(watched.expired());
  // A thrown int has no message to pass on, so a fixed text is answered.
  EXPECT_EQ(RunTestFunctionWithNumber(List(counts, [] { throw 3; }), 1), std::optional<std::string>("unknown exception"));
}

}  // namespace

}  // namespace test_function_menu_test
