#pragma once
// What both design models share of short-stitch removal: the score of a stitch from its
// two segment lengths and the angle the path makes at it, and the walk that deletes the
// best-scoring stitch of each run of candidates until none is left.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace KyvSoftware::StitchAlgorithms {

// Segments longer than maxShortLength never count; one of exactly that length counts only
// when the path turns by less than 180 - (angleFactor - 1) degrees. -1 when either segment
// has no length: such a stitch goes at once. maxShortLength must be above 2.
inline double ShortStitchScore(double d1, double d2, double angle, int maxShortLength,
                               double angleFactor) {
  if (d1 == 0 || d2 == 0) return -1;
  const auto contribution = [&](double d) {
    if (d > maxShortLength) return 0.0;
    return std::max(0.0, (angle - (d - 2) * angleFactor / (maxShortLength - 2) + 1) / d);
  };
  return contribution(d1) + contribution(d2);
}

// True when both segments are longer than maxShortLength, so that the score is 0 whatever
// the angle. The squared lengths are sums of squares of whole numbers: above the square of
// maxShortLength, the distance is more than a unit's fraction above it and no rounding of
// the distance brings it back.
inline bool BothSegmentsLong(double x1, double y1, double x2, double y2, double x3, double y3,
                             int maxShortLength) {
  const double limit = static_cast<double>(maxShortLength) * maxShortLength;
  const auto squared = [](double ax, double ay, double bx, double by) {
    return (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
  };
  return squared(x1, y1, x2, y2) > limit && squared(x2, y2, x3, y3) > limit;
}

// The positions 0 to n - 1 of a vector's elements as a linked list: erasing one unlinks it
// at no cost, where a vector moves everything after it, and the kept ones are gathered in
// one pass at the end (Compact).
class LinkedPositions {
 public:
  explicit LinkedPositions(std::size_t n) : m_next(n + 1), m_prev(n + 1) {
    // Node 0 stands before the first and after the last; position k is node k + 1.
    for (std::size_t k = 0; k <= n; ++k) {
      m_next[k] = static_cast<std::uint32_t>(k == n ? 0 : k + 1);
      m_prev[k] = static_cast<std::uint32_t>(k == 0 ? n : k - 1);
    }
    m_size = n;
  }

  class iterator {
   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::size_t;

    iterator() = default;
    // The position in the vector.
    std::size_t operator*() const { return m_node - 1; }
    iterator& operator++() {
      m_node = m_links->m_next[m_node];
      return *this;
    }
    iterator& operator--() {
      m_node = m_links->m_prev[m_node];
      return *this;
    }
    iterator operator++(int) {
      iterator was = *this;
      ++*this;
      return was;
    }
    iterator operator--(int) {
      iterator was = *this;
      --*this;
      return was;
    }
    friend bool operator==(const iterator& a, const iterator& b) { return a.m_node == b.m_node; }

   private:
    friend class LinkedPositions;
    iterator(const LinkedPositions* links, std::uint32_t node) : m_links(links), m_node(node) {}
    const LinkedPositions* m_links = nullptr;
    std::uint32_t m_node = 0;
  };

  iterator begin() const { return {this, m_next[0]}; }
  iterator end() const { return {this, 0}; }
  std::size_t size() const { return m_size; }
  iterator erase(iterator at) {
    const std::uint32_t node = at.m_node, before = m_prev[node], after = m_next[node];
    m_next[before] = after;
    m_prev[after] = before;
    m_next[node] = node;  // marks it erased for Compact
    --m_size;
    return {this, after};
  }

  // Keeps in elements those still linked, in order.
  template <class T>
  void Compact(std::vector<T>& elements) const {
    const std::size_t kept = Compact(elements.data(), elements.size());
    elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(kept), elements.end());
  }
  // The same over count elements in place; returns how many are kept, at the front.
  template <class T>
  std::size_t Compact(T* elements, std::size_t count) const {
    std::size_t kept = 0;
    for (std::size_t k = 0; k < count; ++k) {
      if (m_next[k + 1] == k + 1) continue;
      if (kept != k) elements[kept] = std::move(elements[k]);
      ++kept;
    }
    return kept;
  }

 private:
  std::vector<std::uint32_t> m_next, m_prev;
  std::size_t m_size = 0;
};

// Deletes stitches from block, never its first or last. score(position) answers for a
// position with a neighbour on each side. A position stays valid while later ones are
// erased, as in a vector or a list.
template <class Block, class ScoreAt>
void DeleteShortStitches(Block& block, ScoreAt&& score) {
  if (block.size() < 3) return;
  const auto interior = [&block](auto at) {
    return at != block.end() && std::next(at) != block.end();
  };
  // Deleting at goes on at the stitch before it, but never at the first.
  const auto eraseAndStepBack = [&block](auto at) {
    auto after = block.erase(at);
    auto before = std::prev(after);
    return before == block.begin() ? after : before;
  };
  auto i = std::next(block.begin());
  while (interior(i)) {
    const double s = score(i);
    if (s == 0) {
      ++i;
    } else if (s < 0) {
      i = eraseAndStepBack(i);
    } else {
      auto best = i;
      double bestScore = s;
      for (auto c = std::next(i); interior(c); ++c) {
        const double sc = score(c);
        if (sc == 0) break;
        if (sc < 0 || sc > bestScore) {
          best = c;
          bestScore = sc;
        }
        if (bestScore <= 0) break;
      }
      if (best == i)
        i = eraseAndStepBack(i);
      else
        block.erase(best);
    }
  }
}

}  // namespace KyvSoftware::StitchAlgorithms
