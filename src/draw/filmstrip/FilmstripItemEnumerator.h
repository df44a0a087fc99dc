#pragma once
// The walk of a node tree in the order the object tree lists it: depth-first, a group
// before its children, children in their stored order. Roots are passed over, so a walk
// from a drawing's root begins with its first child.
#include <cstdint>
#include <functional>
#include <memory>

#include "draw/Node.h"

namespace KyvSoftware::RorodIdev {

struct FilmstripEnumItem {
  const CNode* node = nullptr;  // null when the walk is over
  std::int64_t number = 0;      // 0 for the first node yielded, then 1, 2, ...
  std::weak_ptr<const CNode> weakNode;
};

using FilmstripItemEnumerator = std::function<FilmstripEnumItem()>;

// Each call yields the next node of node's subtree (node included), then the empty item
// forever. A copy goes on from the same place on its own. The enumerator does not own
// node, which must outlive it; nodes below it are kept alive while they wait their turn.
// A null node yields nothing.
FilmstripItemEnumerator MakeFilmstripItemEnumerator(const CNode* node);

}  // namespace KyvSoftware::RorodIdev
