#pragma once
// What the system counts of the process's memory, for the tests of memory handed back.
#include <cstddef>
#include <cstdio>

// The sanitizers' allocator keeps its own memory: what a test returns never shows.
#if defined(__SANITIZE_ADDRESS__)
#define FYX_TEST_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FYX_TEST_SANITIZER_ALLOCATOR 1
#endif
#endif

namespace resident_memory {

// The pages of the process in memory; 0 where the system gives no account of them.
inline std::size_t ResidentPages() {
  std::size_t size = 0, resident = 0;
  FILE* file = std::fopen("/proc/self/statm", "r");
  if (file == nullptr) return 0;
  const bool read = std::fscanf(file, "%zu %zu", &size, &resident) == 2;
  std::fclose(file);
  return read ? resident : 0;
}

}  // namespace resident_memory
