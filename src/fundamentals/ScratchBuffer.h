#pragma once
// Working memory of the large passes over pictures and rasters, kept a short while for the
// next call on any thread (one store for the process, KeptMemory): a buffer above the allocator's mapping threshold
// would otherwise be mapped, faulted in page by page and unmapped again on every call. A
// buffer comes with whatever its last user left in it; users write before they read.
#include <cstddef>
#include <type_traits>
#include <utility>

namespace KyvSoftware {

namespace ScratchMemory {

// A block of at least bytes (its actual size in capacity), aligned for any scalar.
void* Take(std::size_t bytes, std::size_t& capacity);
// Kept for later takes, or freed.
void Give(void* block, std::size_t capacity) noexcept;

}  // namespace ScratchMemory

template <class T>
class ScratchBuffer {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                "scratch memory holds plain values");

 public:
  ScratchBuffer() = default;
  explicit ScratchBuffer(std::size_t count) { Resize(count); }
  ~ScratchBuffer() { Release(); }
  ScratchBuffer(const ScratchBuffer&) = delete;
  ScratchBuffer& operator=(const ScratchBuffer&) = delete;
  ScratchBuffer(ScratchBuffer&& other) noexcept
      : m_data(std::exchange(other.m_data, nullptr)),
        m_size(std::exchange(other.m_size, 0)),
        m_capacity(std::exchange(other.m_capacity, 0)) {}
  ScratchBuffer& operator=(ScratchBuffer&& other) noexcept {
    if (this != &other) {
      Release();
      m_data = std::exchange(other.m_data, nullptr);
      m_size = std::exchange(other.m_size, 0);
      m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
  }

  // Room for count values; what the buffer held before is not kept.
  void Resize(std::size_t count) {
    if (count * sizeof(T) > m_capacity) {
      Release();
      std::size_t capacity = 0;
      m_data = static_cast<T*>(ScratchMemory::Take(count * sizeof(T), capacity));
      m_capacity = capacity;
    }
    m_size = count;
  }

  T* data() { return m_data; }
  const T* data() const { return m_data; }
  std::size_t size() const { return m_size; }
  T& operator[](std::size_t i) { return m_data[i]; }
  const T& operator[](std::size_t i) const { return m_data[i]; }
  T* begin() { return m_data; }
  T* end() { return m_data + m_size; }

 private:
  void Release() noexcept {
    if (m_data != nullptr) ScratchMemory::Give(m_data, m_capacity);
    m_data = nullptr;
    m_size = m_capacity = 0;
  }

  T* m_data = nullptr;
  std::size_t m_size = 0;
  std::size_t m_capacity = 0;  // bytes
};

}  // namespace KyvSoftware
