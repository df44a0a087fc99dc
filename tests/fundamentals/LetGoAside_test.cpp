// Values given go on a thread of their own, in the order given, and all of them before Wait
// returns or the holder goes; with a pool of one thread each goes at once on the giver's.
#include "fundamentals/LetGoAside.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "fundamentals/WorkPool.h"

namespace KyvSoftware {
namespace {

struct Gone {
  std::mutex lock;
  std::vector<std::pair<int, std::thread::id>> values;
};

// Says which value went, and on which thread; a moved-from one says nothing.
class Probe {
 public:
  Probe(std::shared_ptr<Gone> gone, int value) : m_gone(std::move(gone)), m_value(value) {}
  Probe(Probe&& other) noexcept = default;
  Probe& operator=(Probe&& other) noexcept = default;
  ~Probe() {
    if (!m_gone) return;
    const std::lock_guard<std::mutex> guard(m_gone->lock);
    m_gone->values.emplace_back(m_value, std::this_thread::get_id());
  }

 private:
  std::shared_ptr<Gone> m_gone;
  int m_value;
};

std::vector<int> ValuesGone(Gone& gone) {
  const std::lock_guard<std::mutex> guard(gone.lock);
  std::vector<int> values;
  for (const auto& [value, thread] : gone.values) values.push_back(value);
  return values;
}

TEST(LetGoAside, WithSeveralThreadsValuesGoInOrderOnAnotherThreadBeforeWaitReturns) {
  const SharedThreadsScope threads(4);
  auto gone = std::make_shared<Gone>();
  LetGoAside aside;
  std::vector<int> given;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 200; ++i) {
      const int value = round * 1000 + i;
      // Each value owns memory of its own, as the values given do.
      aside.Give(std::make_pair(Probe(gone, value), std::vector<char>(4096)));
      given.push_back(value);
    }
    aside.Wait();
    EXPECT_EQ(ValuesGone(*gone), given) << "round " << round;
  }
  const std::lock_guard<std::mutex> guard(gone->lock);
  for (const auto& [value, thread] : gone->values) ASSERT_NE(thread, std::this_thread::get_id()) << value;
}

TEST(LetGoAside, TheHolderGoingLetsGoOfEveryValueGiven) {
  const SharedThreadsScope threads(2);
  auto gone = std::make_shared<Gone>();
  {
    LetGoAside aside;
    for (int i = 0; i < 500; ++i) aside.Give(Probe(gone, i));
  }
  std::vector<int> expected;
  for (int i = 0; i < 500; ++i) expected.push_back(i);
  EXPECT_EQ(ValuesGone(*gone), expected);
  // A holder given nothing has no thread to end.
  const LetGoAside unused;
}

TEST(LetGoAside, WithOneThreadEachValueGoesAtOnceOnTheGiversThread) {
  const SharedThreadsScope threads(1);
  auto gone = std::make_shared<Gone>();
  LetGoAside aside;
  aside.Give(Probe(gone, 7));
  ASSERT_EQ(ValuesGone(*gone), std::vector<int>{7});
  aside.Give(Probe(gone, 8));
  EXPECT_EQ(ValuesGone(*gone), (std::vector<int>{7, 8}));
  const std::lock_guard<std::mutex> guard(gone->lock);
  for (const auto& [value, thread] : gone->values) EXPECT_EQ(thread, std::this_thread::get_id()) << value;
  aside.Wait();
}

}  // namespace
}  // namespace KyvSoftware
