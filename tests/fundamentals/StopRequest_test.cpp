// The stop request current on a thread: scopes nest and restore, other threads see none
// unless they open a scope of their own, and a request made there is seen here.
#include "fundamentals/StopRequest.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace KyvSoftware {
namespace {

TEST(StopRequest, ScopesNestAndTheCurrentRequestIsThisThreadsOwn) {
  EXPECT_FALSE(StopIsRequested());
  EXPECT_NO_THROW(ThrowIfStopRequested());
  auto outer = std::make_shared<StopRequest>();
  auto inner = std::make_shared<StopRequest>();
  {
    const StopRequestScope outerScope(outer);
    EXPECT_EQ(StopRequestScope::Current(), outer);
    {
      const StopRequestScope innerScope(inner);
      outer->Request();
      EXPECT_FALSE(StopIsRequested());
      // Another thread has none of this one's.
      bool seenThere = true;
      std::thread([&seenThere] { seenThere = StopRequestScope::Current() != nullptr; }).join();
      EXPECT_FALSE(seenThere);
      // Work handed over takes the request along; a request made there is seen here.
      std::thread([request = StopRequestScope::Current(), inner] {
        const StopRequestScope there(request);
        inner->Request();
      }).join();
      EXPECT_TRUE(StopIsRequested());
      EXPECT_THROW(ThrowIfStopRequested(), StoppedOnRequest);
    }
    EXPECT_EQ(StopRequestScope::Current(), outer);
    EXPECT_TRUE(StopIsRequested());
  }
  EXPECT_EQ(StopRequestScope::Current(), nullptr);
  EXPECT_FALSE(StopIsRequested());
}

}  // namespace
}  // namespace KyvSoftware
