#pragma once
// Pre-order walks of a node's subtree with an explicit stack, the start node included:
// forward (first child first), reverse (last child first), read-only, and filtered (a
// predicate decides whether to go below each visited node). Changing the child lists of
// nodes still waiting on the stack, or of the node just visited before ++, invalidates
// the walk. Entries holding null are passed over, except by CNodeIterator.
#include <cstddef>
#include <vector>
#include <functional>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>

#include "draw/Node.h"

namespace KyvSoftware::RorodIdev {

template <bool Reverse, class T>
class CNodeIteratorPR {
  static_assert(std::is_same_v<std::remove_const_t<T>, CNode>);

 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = CNode;
  using difference_type = std::ptrdiff_t;
  using pointer = T*;
  using reference = T&;

  // The end of a walk that was never started.
  CNodeIteratorPR() = default;
  // A walk of start's subtree; a null start gives an iterator equal to its end.
  explicit CNodeIteratorPR(T* start);

  // Throws std::out_of_range "Incorrect iterator access" at the end of the walk.
  T& operator*() const;
  T* operator->() const { return &**this; }
  // Moves to the next node; not to be applied to an end iterator.
  CNodeIteratorPR& operator++();

  // Same start node and the same nodes still to visit.
  friend bool operator==(const CNodeIteratorPR&, const CNodeIteratorPR&) = default;

  CNodeIteratorPR end() const { return CNodeIteratorPR(m_start, Ended{}); }
  // The end of a walk from start, made without starting one.
  static CNodeIteratorPR EndOf(T* start) { return CNodeIteratorPR(start, Ended{}); }

 private:
  struct Ended {};
  CNodeIteratorPR(T* start, Ended) : m_start(start) {}

  T* m_start = nullptr;
  std::vector<T*> m_stack;  // the next node at the back
};

extern template class CNodeIteratorPR<false, CNode>;
extern template class CNodeIteratorPR<false, const CNode>;
extern template class CNodeIteratorPR<true, CNode>;

// Ranges hold only their start node.
template <class Iterator, class T>
class NodeRangeT {
 public:
  explicit NodeRangeT(T& start) : m_start(&start) {}
  Iterator begin() const { return Iterator(m_start); }
  Iterator end() const { return Iterator::EndOf(m_start); }

 private:
  T* m_start;
};

using NodeRange = NodeRangeT<CNodeIteratorPR<false, CNode>, CNode>;
using NodeRangeC = NodeRangeT<CNodeIteratorPR<false, const CNode>, const CNode>;
using NodeRangeR = NodeRangeT<CNodeIteratorPR<true, CNode>, CNode>;

// The end of a forward walk from node.
CNodeIteratorPR<false, CNode> end(CNode& node);

// The forward walk holding the nodes still to visit by shared pointer, so that a node the
// tree drops during the walk stays alive until the walk has passed it. Null entries of
// child lists are visited too (as null); a null node has no children to push.
class CNodeIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = std::shared_ptr<CNode>;
  using difference_type = std::ptrdiff_t;
  using pointer = const std::shared_ptr<CNode>*;
  using reference = const std::shared_ptr<CNode>&;

  // The walk of node's subtree: the stack holds node alone, also when it is null.
  explicit CNodeIterator(std::shared_ptr<CNode> node);

  // The node on top of the stack (possibly null); throws std::out_of_range "Incorrect
  // iterator access" at the end of the walk.
  const std::shared_ptr<CNode>& operator*() const;
  // Pops the top node and pushes its children, the first one on top.
  CNodeIterator& operator++();

  // Same node and the same nodes still to visit, in the same order.
  friend bool operator==(const CNodeIterator&, const CNodeIterator&) = default;

  // The same node with an empty stack.
  CNodeIterator end() const;

 private:
  std::shared_ptr<CNode> m_node;
  std::vector<std::shared_ptr<CNode>> m_stack;  // the next node at the back
};

// The end of the walk over node.
CNodeIterator end(std::shared_ptr<CNode> node);

class CNodeIteratorFiltered {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = CNode;
  using difference_type = std::ptrdiff_t;
  using pointer = CNode*;
  using reference = CNode&;

  // Children are visited only below nodes for which pred answers true; an empty pred
  // throws std::bad_function_call at the first ++.
  CNodeIteratorFiltered(CNode* start, std::function<bool(CNode&)> pred);

  CNode& operator*() const;
  CNode* operator->() const { return &**this; }
  CNodeIteratorFiltered& operator++();

  // Start nodes and stacks; the predicates are not compared.
  friend bool operator==(const CNodeIteratorFiltered& a, const CNodeIteratorFiltered& b) {
    return a.m_start == b.m_start && a.m_stack == b.m_stack;
  }

  CNodeIteratorFiltered end() const;

 private:
  CNode* m_start;
  std::vector<CNode*> m_stack;
  std::function<bool(CNode&)> m_pred;
};

class NodeRangeFiltered {
 public:
  NodeRangeFiltered(CNode& start, std::function<bool(CNode&)> pred) : m_start(&start), m_pred(std::move(pred)) {}
  CNodeIteratorFiltered begin() const { return CNodeIteratorFiltered(m_start, m_pred); }
  CNodeIteratorFiltered end() const { return begin().end(); }

 private:
  CNode* m_start;
  std::function<bool(CNode&)> m_pred;
};

}  // namespace KyvSoftware::RorodIdev
