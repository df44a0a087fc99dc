#pragma once
// Small pieces shared by the operations on the selected objects.
#include <cmath>
#include <cstdint>
#include <vector>

#include "draw/Node.h"
#include "draw/NodeAlgorithms.h"

namespace KyvSoftware::RorodIdev::SelectedNodes {

inline bool IsSelected(const CNode& node) { return (node.GetFlags() & kNodeSelected) != 0; }

// The selected nodes without a selected ancestor, in document order.
inline std::vector<CNode*> TopMost(CNode& root) {
  return TopMostByNodesMeetingCriteria(root, [](CNode* n) { return n != nullptr && IsSelected(*n); });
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
