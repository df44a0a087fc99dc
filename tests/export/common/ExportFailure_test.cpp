/*
 * Checks that one failure object carries a readable reason from step to step: a guarded step that
 * succeeds clears it, one that refuses keeps its own text, and one that throws gets the prefix
 * followed by a message.
 */
#include "export/common/ExportFailure.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace export_failure_test {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;

TEST(ExportFailure, GuardClearsOnSuccessAndTurnsThrowsIntoReasons) {
  ExportFailure failure;
  EXPECT_FALSE(failure.Fail("earlier"));
  EXPECT_TRUE(failure.Guard("p: ", [] { return true; }));
  EXPECT_EQ(failure.Reason(), "");

  // A step's own refusal keeps the reason it gave.
  EXPECT_FALSE(failure.Guard("p: ", [&] { return failure.Fail("refused"); }));
  EXPECT_EQ(failure.Reason(), "refused");

  EXPECT_FALSE(failure.Guard("p: ", []() -> bool { throw std::runtime_error("boom"); }));
  EXPECT_EQ(failure.Reason(), "p: boom");
  // An int carries no what() text, so a fixed sentence follows the prefix. The failed answer takes
  // the step's own type: false for a bool, an empty optional here.
  EXPECT_FALSE(failure.Guard("p: ", []() -> optional<int> { throw 7; }).has_value());
  EXPECT_EQ(failure.Reason(), "p: an unexpected error occurred.");
  EXPECT_EQ(failure.Guard("p: ", [] { return optional<int>(3); }), optional<int>(3));
  EXPECT_EQ(failure.Reason(), "");
}

}  // namespace export_failure_test
