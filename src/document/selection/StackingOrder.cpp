// Moving the selected objects backwards and forwards among their siblings.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "document/selection/SelectedNodes.h"
#include "document/selection/SelectionFacet.h"
#include "draw/GroupBase.h"
#include "draw/NodeIterator.h"

namespace KyvSoftware::RorodIdev {

using SelectedNodes::IsSelected;

namespace {

// The target index counts in the list as it is after the removal: moving 1 to 2 in [a, b, c, d]
// leaves [a, c, d] and then gives [a, c, b, d]. The shared pointer keeps the child alive while no
// list holds it.
bool ChildMove(CGroupBase& group, unsigned from, unsigned to) {
  if (from >= group.GetKids().size()) return false;
  const std::shared_ptr<CNode> child = group.GetChild(from);
  group.ChildRemove(from);
  group.ChildInsert(child, to);
  return true;
}

enum class EStackMove { ToBack, Backwards, Forwards, ToFront };

// Moves each node as the mode says. k counts the nodes just handled under the same
// parent, so that a run of selected siblings packed at the back (or the front) stays
// where it is and no selected sibling passes another.
bool Restack(const std::vector<CNode*>& nodes, EStackMove move) {
  const bool forwards = move == EStackMove::Forwards || move == EStackMove::ToFront;
  std::vector<CNode*> order(nodes);
  // Forward moves start with the frontmost node, so each one has made room before the sibling
  // behind it follows.
  if (forwards) order.assign(nodes.rbegin(), nodes.rend());

  bool moved = false;
  const CNode* previousParent = nullptr;
  unsigned k = 0;
  for (CNode* node : order) {
    auto* parent = dynamic_cast<CGroupBase*>(node->GetParent());
    if (parent == nullptr) continue;
    const optional<unsigned> index = parent->IndexOfChild(node);
    if (!index) continue;
    k = parent == previousParent ? k + 1 : 0;
    previousParent = parent;

    // The index was looked up after the earlier moves, so it already counts the shifts they
    // caused.
    const unsigned i = *index;
    const auto n = static_cast<unsigned>(parent->GetKids().size());
    bool movedHere = false;
    switch (move) {
      case EStackMove::ToBack:
        // With b and d selected in [a, b, c, d], b goes to 0, then d with k = 1 goes to 1, giving
        // [b, d, a, c].
        if (i > k) movedHere = ChildMove(*parent, i, k);
        break;
      case EStackMove::Backwards:
        if (i > k) movedHere = ChildMove(*parent, i, i - 1);
        break;
      case EStackMove::Forwards:
        if (i + 1 + k < n) movedHere = ChildMove(*parent, i, i + 1);
        break;
      case EStackMove::ToFront:
        // The test above also keeps n - 1 - k from wrapping below zero. With a and c selected in
        // [a, b, c, d], c goes to 3, then a with k = 1 goes to 2, giving [b, d, a, c].
        if (i + 1 + k < n) movedHere = ChildMove(*parent, i, n - 1 - k);
        break;
    }
    // The parent's drawing order changed; the nodes themselves did not.
    if (movedHere) SelectedNodes::RaiseChangeIdsUpward(parent);
    moved |= movedHere;
  }
  return moved;
}

}  // namespace

std::uint64_t CDocument::Selection_t::HowManyTopMostSelected(optional<unsigned long> limit) {
  CNode* root = Root();
  if (root == nullptr) return 0;
  std::uint64_t count = 0;
  // The predicate keeps the walk from going below a selected node, so selected descendants of a
  // selected group are not counted again.
  for (CNode& node : NodeRangeFiltered(*root, [](CNode& n) { return !IsSelected(n); })) {
    if (!IsSelected(node)) continue;
    ++count;
    if (limit && count >= *limit) break;
  }
  return count;
}

bool CDocument::Selection_t::ChangeTopMost(
    EDryRun run, std::size_t minimum, const Localization::LocalizableString& name,
    const std::function<bool(CNode& root, const std::vector<CNode*>& topMost)>& change) {
  CNode* root = Root();
  if (root == nullptr) return false;
  // A minimum of 0 is raised to 1, so an empty selection always gives false.
  const std::size_t needed = std::max<std::size_t>(minimum, 1);
  if (IsDryRun(run)) {
    const SelectionFacts* facts = needed <= 2 ? PassFacts(*root) : nullptr;
    return (facts != nullptr ? facts->topMost : SelectedNodes::CountTopMost(*root, needed)) >= needed;
  }
  const std::vector<CNode*> topMost = SelectedNodes::TopMost(*root);
  if (topMost.size() < needed) return false;

  // The undo function is made while the document is still unchanged and called only after success.
  // A change that returns false leaves it uncalled and announces nothing.
  const std::function<void()> commit = BackdatedUndo(name);
  if (!change(*root, topMost)) return false;
  AnnounceSelection();
  AnnounceAppearance();
  commit();
  return true;
}

namespace {

std::function<bool(CNode&, const std::vector<CNode*>&)> Move(EStackMove move) {
  // The mode is captured by value because the lambda outlives this call.
  return [move](CNode&, const std::vector<CNode*>& topMost) { return Restack(topMost, move); };
}

}  // namespace

// A dry run asks only whether something is selected. The real run can still return false, when the
// objects are already at the back, and then stores no undo step.
bool CDocument::Selection_t::MoveToBack(EDryRun run) {
  return ChangeTopMost(run, 1, {"undo.move_to_back", "Move to Back"}, Move(EStackMove::ToBack));
}

bool CDocument::Selection_t::MoveBackwards(EDryRun run) {
  return ChangeTopMost(run, 1, {"undo.move_backwards", "Move Backwards"}, Move(EStackMove::Backwards));
}

bool CDocument::Selection_t::MoveForwards(EDryRun run) {
  return ChangeTopMost(run, 1, {"undo.move_forwards", "Move Forwards"}, Move(EStackMove::Forwards));
}

bool CDocument::Selection_t::MoveToFront(EDryRun run) {
  return ChangeTopMost(run, 1, {"undo.move_to_front", "Move to Front"}, Move(EStackMove::ToFront));
}

}  // namespace KyvSoftware::RorodIdev
