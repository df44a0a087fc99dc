#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace KyvSoftware::Graphics {

// Counts per pixel value in the order the values first came. The values sit in a flat
// open-addressed table rather than a node-based map: a picture's runs are counted by the
// million, and its values are few.
class ValueCounts {
 public:
  using Entry = std::pair<std::uint32_t, std::uint64_t>;

  ValueCounts() : m_slots(64) {}

  void Add(std::uint32_t value, std::uint64_t times) {
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = Hash(value) & mask;; at = (at + 1) & mask) {
      const Slot slot = m_slots[at];
      if (slot.entry == 0) {
        Insert(at, value, times);
        return;
      }
      if (slot.value == value) {
        m_entries[slot.entry - 1].second += times;
        return;
      }
    }
  }
  const std::vector<Entry>& Entries() const { return m_entries; }

 private:
  struct Slot {
    std::uint32_t value = 0;
    std::uint32_t entry = 0;  // 0 empty, else the entry's place plus 1
  };

  static std::size_t Hash(std::uint32_t value) {
    return static_cast<std::size_t>((std::uint64_t{value} * 0x9E3779B97F4A7C15ull) >> 32);
  }
  // Out of line: a new value is rare, and the look-up above stays small enough to inline.
  [[gnu::noinline]] void Insert(std::size_t at, std::uint32_t value, std::uint64_t times) {
    m_entries.emplace_back(value, times);
    m_slots[at] = {value, static_cast<std::uint32_t>(m_entries.size())};
    if (2 * m_entries.size() > m_slots.size()) Grow();
  }
  void Grow() {
    std::vector<Slot> slots(2 * m_slots.size());
    const std::size_t mask = slots.size() - 1;
    for (std::size_t e = 0; e < m_entries.size(); ++e) {
      std::size_t at = Hash(m_entries[e].first) & mask;
      while (slots[at].entry != 0) at = (at + 1) & mask;
      slots[at] = {m_entries[e].first, static_cast<std::uint32_t>(e + 1)};
    }
    m_slots.swap(slots);
  }

  std::vector<Entry> m_entries;
  std::vector<Slot> m_slots;  // a power of two, at most half full
};

}  // namespace KyvSoftware::Graphics
