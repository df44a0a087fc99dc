#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fundamentals/NotificationCentre.h"

namespace notification_centre_test {

using namespace KyvSoftware;

namespace {

using Centre = CNotificationCentre<void(int, const std::string&)>;

// Records which observer ran, and with what.
struct Log {
  std::vector<std::string> calls;
  Centre::Function Observer(const std::string& name) {
    return [this, name](int n, const std::string& s) { calls.push_back(name + ":" + std::to_string(n) + s); };
  }
};

}  // namespace

TEST(NotificationCentre, IdsCountUpAndOrderIsKept) {
  Centre centre;
  Log log;
  EXPECT_EQ(centre.AddObserver(log.Observer("1")), 1u);
  EXPECT_EQ(centre.AddObserver(log.Observer("2")), 2u);
  EXPECT_EQ(centre.AddObserver(log.Observer("3")), 3u);
  centre.RemoveObserver(2);
  EXPECT_EQ(centre.AddObserver(log.Observer("4")), 4u);
  centre.Notify(7, std::string("x"));
  EXPECT_EQ(log.calls, (std::vector<std::string>{"1:7x", "3:7x", "4:7x"}));
}

TEST(NotificationCentre, RemovingUnknownOrTwiceChangesNothing) {
  Centre centre;
  Log log;
  centre.AddObserver(log.Observer("1"));
  centre.AddObserver(log.Observer("2"));
  centre.RemoveObserver(1);
  centre.RemoveObserver(1);
  centre.RemoveObserver(0);
  centre.RemoveObserver(99);
  EXPECT_EQ(centre.AddObserver(log.Observer("3")), 3u);
  centre.Notify(0, "");
  EXPECT_EQ(log.calls, (std::vector<std::string>{"2:0", "3:0"}));
}

TEST(NotificationCentre, ArgumentsReachEveryObserverWhole) {
  CNotificationCentre<void(std::string)> centre;
  std::vector<std::string> seen;
  for (int i = 0; i < 2; ++i) centre.AddObserver([&seen](std::string s) { seen.push_back(std::move(s)); });
  centre.Notify(std::string("moved"));
  EXPECT_EQ(seen, (std::vector<std::string>{"moved", "moved"}));
}

TEST(NotificationCentre, RemovalDuringNotifyKeepsTheWalk) {
  Centre centre;
  std::vector<int> calls;
  std::uint32_t self = 0, later = 0;
  // The capture keeps a heap object alive: destroying the running function would free it.
  auto state = std::make_shared<int>(5);
  centre.AddObserver([&](int, const std::string&) { calls.push_back(1); });
  self = centre.AddObserver([&, state](int, const std::string&) {
    centre.RemoveObserver(self);
    centre.RemoveObserver(later);
    calls.push_back(*state);
  });
  centre.AddObserver([&](int, const std::string&) { calls.push_back(3); });
  later = centre.AddObserver([&](int, const std::string&) { calls.push_back(4); });
  state.reset();

  centre.Notify(0, "");
  EXPECT_EQ(calls, (std::vector<int>{1, 5, 3}));
  calls.clear();
  centre.Notify(0, "");
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

TEST(NotificationCentre, ObserverAddedDuringNotifyIsReached) {
  Centre centre;
  std::vector<int> calls;
  bool added = false;
  centre.AddObserver([&](int, const std::string&) {
    calls.push_back(1);
    if (!added) {
      added = true;
      centre.AddObserver([&](int, const std::string&) { calls.push_back(2); });
    }
  });
  centre.Notify(0, "");
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

TEST(NotificationCentre, ThrowingObserverStopsTheWalkAndLeavesCentreUsable) {
  Centre centre;
  std::vector<int> calls;
  std::uint32_t first = 0;
  first = centre.AddObserver([&](int, const std::string&) {
    calls.push_back(1);
    centre.RemoveObserver(first);
  });
  centre.AddObserver([&](int n, const std::string&) {
    calls.push_back(2);
    if (n == 1) throw std::runtime_error("observer failed");
  });
  centre.AddObserver([&](int, const std::string&) { calls.push_back(3); });
  EXPECT_THROW(centre.Notify(1, ""), std::runtime_error);
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));

  calls.clear();
  centre.Notify(0, "");
  EXPECT_EQ(calls, (std::vector<int>{2, 3}));
}

namespace {

// A centre that records removals, to see the order in which a bucket lets go.
struct RecordingCentre {
  std::uint32_t lastId = 0;
  std::vector<std::uint32_t> removed;
  std::uint32_t AddObserver(std::function<void()>) { return ++lastId; }
  void RemoveObserver(std::uint32_t id) { removed.push_back(id); }
};

}  // namespace

TEST(NotifierBucket, RemovesItsObserversNewestFirst) {
  RecordingCentre a, b;
  {
    CNotifierBucket bucket;
    bucket.AddObserver([] {}, a);
    bucket.AddObserver([] {}, b);
    bucket.AddObserver([] {}, a);
    EXPECT_TRUE(a.removed.empty());
  }
  EXPECT_EQ(a.removed, (std::vector<std::uint32_t>{2, 1}));
  EXPECT_EQ(b.removed, (std::vector<std::uint32_t>{1}));
}

TEST(NotifierBucket, ObserversEndWithTheirOwner) {
  Centre centre;
  Log log;
  centre.AddObserver(log.Observer("kept"));
  {
    CNotifierBucket bucket;
    bucket.AddObserver(log.Observer("owned"), centre);
    CNotifierBucket moved(std::move(bucket));
    centre.Notify(1, "");
  }
  centre.Notify(2, "");
  EXPECT_EQ(log.calls, (std::vector<std::string>{"kept:1", "owned:1", "kept:2"}));
}

}  // namespace notification_centre_test
