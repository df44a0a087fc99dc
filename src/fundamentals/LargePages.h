#pragma once
// Large buffers on the system's large pages where it offers them (on Linux, transparent huge
// pages on request): a picture of hundreds of megabytes is then faulted in some hundred
// times instead of tens of thousands, and touching it first costs little more than clearing
// it. Only advice: where the system declines, nothing changes; the memory is freed as ever.
#include <cstddef>
#include <vector>

namespace KyvSoftware {

// Buffers from this size on are advised.
inline constexpr std::size_t kLargePagesFrom = std::size_t{8} << 20;

// Advises the whole large pages that lie inside [data, data + bytes), for a buffer of at
// least kLargePagesFrom bytes; nothing otherwise.
void AdviseLargePages(void* data, std::size_t bytes) noexcept;

// Has the system give [data, data + bytes) its memory on the cores this process may use,
// for a buffer of at least kLargePagesFrom bytes that is about to be written whole: the
// system clears fresh memory as it gives it, and that clearing is most of the first
// writing. Only a request: where the system declines, the writing takes the memory as
// ever.
void FaultInOnCores(void* data, std::size_t bytes) noexcept;

// v.assign(count, value); memory the vector has to take anew is advised before it is written.
template <class T>
void AssignOnLargePages(std::vector<T>& v, std::size_t count, const T& value) {
  if (count > v.capacity()) {
    std::vector<T>().swap(v);
    v.reserve(count);
    AdviseLargePages(v.data(), v.capacity() * sizeof(T));
    FaultInOnCores(v.data(), count * sizeof(T));
  }
  v.assign(count, value);
}

// v.resize(count), the values kept; memory taken anew is advised before it is written.
template <class T>
void ResizeOnLargePages(std::vector<T>& v, std::size_t count) {
  if (count > v.capacity()) {
    std::vector<T> grown;
    grown.reserve(count);
    AdviseLargePages(grown.data(), grown.capacity() * sizeof(T));
    FaultInOnCores(grown.data(), count * sizeof(T));
    grown.assign(v.begin(), v.end());
    v.swap(grown);
  }
  v.resize(count);
}

}  // namespace KyvSoftware
