#pragma once
// Small pieces shared by the operations on the selected objects.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "draw/Node.h"
#include "draw/NodeAlgorithms.h"
#include "draw/NodeIterator.h"

namespace KyvSoftware::RorodIdev::SelectedNodes {

inline bool IsSelected(const CNode& node) { return (node.GetFlags() & kNodeSelected) != 0; }

// The selected nodes without a selected ancestor, in document order.
inline std::vector<CNode*> TopMost(CNode& root) {
  return TopMostByNodesMeetingCriteria(root, [](CNode* n) { return n != nullptr && IsSelected(*n); });
}

// Whether some top-most selected node, in document order, meets test: the walk stops at
// the first, so that a dry run looks no further than its answer needs.
template <class Test>
bool AnyTopMost(CNode& root, Test test) {
  for (CNode& node : NodeRangeFiltered(root, [](CNode& n) { return !IsSelected(n); }))
    if (IsSelected(node) && test(node)) return true;
  return false;
}

// Of the top-most selected nodes, what Ungroup works on: a group, or an object inside a
// group.
inline bool IsUngroupable(const CNode& node) {
  const CNode* parent = node.GetParent();
  return parent != nullptr && (node.GetTypeName() == "Group" || parent->GetTypeName() != "Root");
}

// The top-most selected nodes, counted up to limit.
inline std::size_t CountTopMost(CNode& root, std::size_t limit) {
  std::size_t count = 0;
  if (limit == 0) return 0;
  AnyTopMost(root, [&count, limit](CNode&) { return ++count >= limit; });
  return count;
}

inline bool IsFinite(const CMatrix3x3& m) {
  for (const float v : m.m)
    if (!std::isfinite(v)) return false;
  return true;
}

// Raises the change id of node and of each of its ancestors once, for a change of a child
// list that leaves the nodes below as they were. Ids wrap rather than overflow.
inline void RaiseChangeIdsUpward(CNode* node) {
  for (; node != nullptr; node = node->GetParent())
    node->SetChangeID(static_cast<std::int32_t>(static_cast<std::uint32_t>(node->GetChangeID()) + 1u));
}

}  // namespace KyvSoftware::RorodIdev::SelectedNodes
