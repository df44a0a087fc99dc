// An export run a test left under way finishes before the program's statics go: the
// run's engine reads process-wide stores that are torn down after main.
#include <gtest/gtest.h>

#include "core/BackgroundRunner.h"

namespace {

class RunnersEnvironment : public testing::Environment {
 public:
  void TearDown() override { Runtime::WaitForAllRunners(); }
};

[[maybe_unused]] testing::Environment* const g_runners = testing::AddGlobalTestEnvironment(new RunnersEnvironment);

}  // namespace
