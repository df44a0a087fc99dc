/*
 * Checks that vectors resized or assigned through the large-page helpers hold the values asked
 * for, and that the kernel reports a big buffer as eligible for large pages. The second check
 * reads Linux's own files under /sys and /proc, and is skipped when the mode chosen there is
 * neither always nor madvise.
 */
#include "fundamentals/LargePages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace large_pages_test {

using namespace KyvSoftware;

namespace {

// Whether the system hands out large pages on request at all.
bool LargePagesOnRequest() {
  std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(in, modes);
  return modes.find("[always]") != std::string::npos || modes.find("[madvise]") != std::string::npos;
}

// The "THPeligible" line of the mapping that holds address, from /proc/self/smaps.
int Eligible(const void* address) {
  std::ifstream in("/proc/self/smaps");
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream range(line);
    // A mapping's header starts with a hex range such as 7f00-7f80, and its first colon, in the
    // device field, comes after a space. A field line such as "Size: 4 kB" has the colon first.
    if (range >> std::hex >> from >> dash >> to && dash == '-' && line.find(':') > line.find(' ')) {
      inside = from <= at && at < to;
      continue;
    }
    if (inside && line.rfind("THPeligible:", 0) == 0) return std::stoi(line.substr(12));
  }
  return -1;
}

TEST(LargePages, VectorsKeepTheirValuesAndTakeTheNewOnes) {
  std::vector<std::uint32_t> v{1, 2, 3};
  ResizeOnLargePages(v, 5);
  EXPECT_EQ(v, (std::vector<std::uint32_t>{1, 2, 3, 0, 0}));
  // Counted in four-byte values, so the store spans three times kLargePagesFrom bytes.
  const std::size_t large = (kLargePagesFrom / 4) * 3;
  ResizeOnLargePages(v, large);
  ASSERT_EQ(v.size(), large);
  EXPECT_EQ(v[2], 3u);
  EXPECT_EQ(v[3], 0u);
  EXPECT_EQ(v.back(), 0u);

  std::vector<std::uint32_t> w{9};
  AssignOnLargePages(w, large, 7u);
  ASSERT_EQ(w.size(), large);
  EXPECT_EQ(w.front(), 7u);
  EXPECT_EQ(w.back(), 7u);
  AssignOnLargePages(w, 2, 5u);
  EXPECT_EQ(w, (std::vector<std::uint32_t>{5, 5}));
}

TEST(LargePages, OnlyLargeBuffersAreAdvised) {
  // Nothing to advise: no harm.
  AdviseLargePages(nullptr, kLargePagesFrom * 4);
  std::vector<char> small(4096);
  AdviseLargePages(small.data(), small.size());
  if (!LargePagesOnRequest()) GTEST_SKIP() << "the system gives no large pages on request";
  std::vector<std::uint8_t> big;
  AssignOnLargePages(big, kLargePagesFrom * 2, std::uint8_t{1});
  // Eligible gives -1 when it finds no mapping or no such line, which fails here too.
  EXPECT_EQ(Eligible(big.data() + kLargePagesFrom), 1);
}

}  // namespace
}  // namespace large_pages_test
