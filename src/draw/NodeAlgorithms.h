#pragma once
// Whole-tree operations over the pre-order walk: top-most nodes meeting a condition,
// bounds of a subtree or of the selection, transforms in document space, removal of
// needless groups, selecting the n-th path and mirroring paths about a line.
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "draw/Matrix3x3.h"
#include "draw/Node.h"
#include "draw/PathBounds.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {

enum class ECleanseGroups : int {
  UnwrapSingleChildGroups = 0,
  AlsoRemoveEmptyGroups = 1,
};

// The nodes meeting criteria, in walk order, without descending below any of them (the
// start node itself may be the only one). criteria is called more than once per node and
// must have no side effects; an empty one throws std::bad_function_call.
std::vector<CNode*> TopMostByNodesMeetingCriteria(CNode& node, const std::function<bool(CNode*)>& criteria);
std::vector<const CNode*> TopMostByNodesMeetingCriteria(const CNode& node,
                                                        const std::function<bool(const CNode*)>& criteria);

// The same nodes as TopMostByNodesMeetingCriteria, into found, without a call through a
// function object for each node: for walks of every path of a drawing.
template <class Criteria>
void TopMostNodes(CNode& start, Criteria&& criteria, std::vector<CNode*>& found) {
  found.clear();
  if (criteria(&start)) {
    found.push_back(&start);
    return;
  }
  std::vector<CNode*> stack;
  const auto pushKids = [&stack](CNode& node) {
    const auto& kids = node.GetKids();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      if (*it) stack.push_back(it->get());
  };
  pushKids(start);
  while (!stack.empty()) {
    CNode* node = stack.back();
    stack.pop_back();
    if (criteria(node))
      found.push_back(node);
    else
      pushKids(*node);
  }
}

template <class Criteria>
std::vector<CNode*> TopMostNodes(CNode& start, Criteria&& criteria) {
  std::vector<CNode*> found;
  TopMostNodes(start, std::forward<Criteria>(criteria), found);
  return found;
}

// Visits start and every node below it in walk order (pre-order, first child first) until
// visit answers true, and answers whether it did. Over the child lists in place: a stack
// of list positions costs no allocation per node, and deep nesting takes room on the heap,
// not on the call stack. Node is CNode or const CNode.
template <class Node, class Visit>
bool FindInWalkOrder(Node& start, Visit&& visit) {
  if (visit(start)) return true;
  // Through const lists: a walk is no write of the nodes it passes.
  std::vector<std::pair<CNode::Kids::const_iterator, CNode::Kids::const_iterator>> stack;
  const CNode::Kids& top = std::as_const(start).GetKids();
  if (!top.empty()) stack.emplace_back(top.begin(), top.end());
  while (!stack.empty()) {
    auto& [at, end] = stack.back();
    if (at == end) {
      stack.pop_back();
      continue;
    }
    Node* node = (at++)->get();
    if (node == nullptr) continue;
    if (visit(*node)) return true;
    const CNode::Kids& kids = std::as_const(*node).GetKids();
    if (!kids.empty()) stack.emplace_back(kids.begin(), kids.end());
  }
  return false;
}

// The selected nodes without a selected ancestor, in walk order: TopMostByNodesMeetingCriteria
// with the selected flag. A drawing's root keeps which of its children held any, so that
// the next walk reads only those and the children written since.
std::vector<CNode*> TopMostSelected(CNode& root);
// The selected path nodes of root's subtree in walk order, read as TopMostSelected reads.
std::vector<CNode*> SelectedPaths(CNode& root);
// Removes the selected flag of every node of root's subtree, read as TopMostSelected reads.
void DeselectAll(CNode& root);

// A path node's bounds, m acting in the path's own coordinates before its GetCTM();
// empty for roots, groups and paths without curves.
optional<CommonTypes::RectF> GetBoundBox(const CNode& node, bool withLine, const CMatrix3x3& m);

// The union of the bounds of every path under node (node included). Without any the
// result is x = y = 8.507059e37, width = height = -1.7014117e38.
CommonTypes::RectF GetBBoxRecurse(const CNode* node, bool withLine, const CMatrix3x3& m);
inline CommonTypes::RectF GetBBoxRecurse(const CNode& node, bool withLine, const CMatrix3x3& m) {
  return GetBBoxRecurse(&node, withLine, m);
}

// The same with each path's box from boxOf, which must answer GetBoundBox(path, withLine,
// m) for the withLine and m meant (a cache of it, say).
CommonTypes::RectF GetBBoxRecurse(const CNode* node,
                                  const std::function<optional<CommonTypes::RectF>(const CNode&)>& boxOf);

// The same over the selected paths at any depth; empty when none is selected.
optional<CommonTypes::RectF> GetBBoxRecurseOfSelecteds(const CNode* node, bool withLine);

// The paths directly below node only; empty unless some gave a box.
optional<CommonTypes::RectF> GetBoundBoxOfGroupDirectPathNodesOnly(const CNode& node, bool withLine);
// The same with each path's box from boxOf, which must answer GetBoundBox(path, false,
// identity) (a cache of it, say). A path whose BoxAroundBoundBox lies within what the paths
// before it span cannot change the answer, and boxOf is not asked for it.
optional<CommonTypes::RectF> GetBoundBoxOfGroupDirectPathNodesOnly(
    const CNode& node, const std::function<optional<CommonTypes::RectF>(const CNode&)>& boxOf);

// Edges that hold GetBoundBox(node, false, identity) whole (BoxAroundBoundBoxT) for the
// paths of corner and curve points; nothing for other nodes.
optional<RectLTRB> BoxAroundBoundBox(const CNode& node);

// Applies m in document space to node while it stays in its parent, and raises change
// ids. A parent transform that cannot be inverted, or a result that is not finite,
// leaves the node as it was and answers false.
bool ApplyMatrix(CNode& node, const CMatrix3x3& m);

// Unwraps groups holding a single child (those that CGroup::CanUngroup allows) and, with
// AlsoRemoveEmptyGroups, removes empty groups, until none is left (at most 10000 changes).
// A drawing's root keeps that it was left clean, so that the next clean-up looks only at
// the children written since.
void CleanseGroups(CNode& node, ECleanseGroups mode);

// Selects the n-th path (0-based, walk order) and deselects every other node; null, and
// nothing changed, when there are not that many paths.
CNode* SelectNthPath(CNode& node, unsigned n);

// Mirrors the points of the paths under node (the selected ones only, when asked) about
// the line through line[0] and line[1]; group transforms stay. False for a line shorter
// than 0.001 or when no path changed; a path whose transform cannot be inverted stays.
bool FlipAboutLine(CNode& node, bool selectedOnly, std::array<CommonTypes::PointF, 2> line);

}  // namespace KyvSoftware::RorodIdev
