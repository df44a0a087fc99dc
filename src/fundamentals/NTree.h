#pragma once
// A tree node of fixed fan-out N (4 for quad trees, 8 for colour octrees). Trees derive
// their own node classes; the meaning of each child slot is theirs.
#include <array>
#include <cstddef>
#include <memory>

namespace KyvSoftware {

template <class T, std::size_t N>
class CNTree {
 public:
  CNTree() = default;
  CNTree(const CNTree&) = delete;
  CNTree& operator=(const CNTree&) = delete;
  virtual ~CNTree() {
    for (std::size_t i = N; i-- > 0;) m_children[i].reset();
    m_value.reset();
  }

  std::unique_ptr<T> m_value;                          // may be null
  std::array<std::unique_ptr<CNTree>, N> m_children;  // each may be null
  std::size_t m_depth = 0;                            // 0 at the root; set by the tree
};

}  // namespace KyvSoftware
