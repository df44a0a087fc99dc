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

  void Add(std::uint32_t value, std::uint64_t times) {
    if (m_haveLast && value == m_lastValue) {
      m_entries[m_lastEntry].second += times;
      return;
    }
    if (2 * (m_entries.size() + 1) > m_slots.size()) Grow();
    const std::size_t mask = m_slots.size() - 1;
    std::size_t at = Hash(value) & mask;
    while (m_slots[at] != 0 && m_entries[m_slots[at] - 1].first != value) at = (at + 1) & mask;
    if (m_slots[at] == 0) {
      m_entries.emplace_back(value, 0);
      m_slots[at] = static_cast<std::uint32_t>(m_entries.size());
    }
    m_lastEntry = m_slots[at] - 1;
    m_lastValue = value;
    m_haveLast = true;
    m_entries[m_lastEntry].second += times;
  }
  const std::vector<Entry>& Entries() const { return m_entries; }

 private:
  static std::size_t Hash(std::uint32_t value) {
    return static_cast<std::size_t>((std::uint64_t{value} * 0x9E3779B97F4A7C15ull) >> 32);
  }
  void Grow() {
    std::vector<std::uint32_t> slots(m_slots.empty() ? 64 : 2 * m_slots.size(), 0);
    const std::size_t mask = slots.size() - 1;
    for (std::size_t e = 0; e < m_entries.size(); ++e) {
      std::size_t at = Hash(m_entries[e].first) & mask;
      while (slots[at] != 0) at = (at + 1) & mask;
      slots[at] = static_cast<std::uint32_t>(e + 1);
    }
    m_slots.swap(slots);
  }

  std::vector<Entry> m_entries;
  std::vector<std::uint32_t> m_slots;  // 0 empty, else the entry's place plus 1
  bool m_haveLast = false;
  std::uint32_t m_lastValue = 0;
  std::size_t m_lastEntry = 0;
};

}  // namespace KyvSoftware::Graphics
