/*
 * Sets and clears the kNodeSelected flag on the nodes of a drawing, choosing them by point,
 * polygon, index, id or the whole drawing at once. Hits from the pointer are gathered front to
 * back, and SelectByPoint and SelectByPolygon lift each one to the child of the root that holds
 * it, so a click on a path inside a group selects the group with all its content. Flags are
 * written through SetSelected, whose answers are joined into the method's own answer.
 * SelectByIndices and SelectByPathIndices send no selection notice; the other methods send it
 * after the last flag is set and only if one changed.
 */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <unordered_set>
#include <utility>

#include "document/DocumentNotifications.h"
#include "document/canvas/SelectionTool.h"
#include "document/selection/SelectionFacet.h"
#include "draw/NodeIterator.h"
#include "draw/PathHitTest.h"
#include "draw/SameSubtree.h"

namespace KyvSoftware::RorodIdev {

using CommonTypes::PointF;

namespace {

bool IsSelected(const CNode& node) { return (node.GetFlags() & kNodeSelected) != 0; }

// Answers whether the flag changed.
bool SetSelected(CNode& node, bool selected) {
  // A node that already has the wanted flag is not written at all, and that is what lets callers
  // add up these answers into whether anything changed.
  if (IsSelected(node) == selected) return false;
  if (selected)
    node.AddFlags(kNodeSelected);
  else
    node.RemoveFlags(kNodeSelected);
  return true;
}

bool SetSelectedDeep(CNode& node, bool selected) {
  bool changed = false;
  // The joining with |= runs SetSelected on each node; a short-circuiting || would stop setting
  // flags after the first change.
  for (CNode& n : NodeRange(node)) changed |= SetSelected(n, selected);
  return changed;
}

bool IsLeaf(const CNode& node) { return node.GetKids().empty(); }

// The child of the root holding node (node itself when it is one).
CNode& TopLevelObject(CNode& node, const CNode& root) {
  // Climbs until the next parent is the root. For a path in group H, itself in group G under the
  // root, object goes from the path to H to G, and G is the answer.
  CNode* object = &node;
  for (CNode* parent = object->GetParent(); parent != nullptr && parent != &root; parent = parent->GetParent())
    object = parent;
  return *object;
}

// The front-most path under the point. One click has one pixel budget for all paths.
CNode* LocateTopMostPathNodeUnderPoint(PointF point, CNode& root, float tolerance) {
  HitTestBudget budget;
  // The reverse walk meets the front-most nodes first, so the first hit is the answer and nothing
  // behind it is tested.
  for (CNode& node : NodeRangeR(root))
    if (IsLeaf(node) && IsPathNodeUnderPoint(node, point, tolerance, budget)) return &node;
  return nullptr;
}

// Every path under the point, front to back.
std::vector<CNode*> PathNodesUnderPoint(PointF point, CNode& root, float tolerance) {
  HitTestBudget budget;
  std::vector<CNode*> hits;
  for (CNode& node : NodeRangeR(root))
    if (IsLeaf(node) && IsPathNodeUnderPoint(node, point, tolerance, budget)) hits.push_back(&node);
  return hits;
}

bool clearAllSelections(CNode& root) { return SetSelectedDeep(root, false); }

// Replace, Add or Subtract on the object's subtree; counts only nodes whose flag ends up
// different from before the call.
bool ApplyFlagToNode(CNode& object, CNode& root, ESelectMethod method) {
  switch (method) {
    case ESelectMethod::Replace: {
      // The subtree is gathered first so that one walk of the root gives each node its final flag.
      // Clearing everything and then selecting the object would report a change even where the
      // object was already the whole selection.
      std::unordered_set<const CNode*> subtree;
      for (const CNode& n : NodeRange(object)) subtree.insert(&n);
      bool changed = false;
      for (CNode& n : NodeRange(root)) changed |= SetSelected(n, subtree.count(&n) != 0);
      return changed;
    }
    case ESelectMethod::Add:
      return SetSelectedDeep(object, true);
    case ESelectMethod::Subtract:
      return SetSelectedDeep(object, false);
    default:
      return false;
  }
}

// Toggle resolved by the hit path's own flag.
ESelectMethod Resolved(ESelectMethod method, const CNode& hit) {
  // Toggle has to be turned into Add or Subtract before ApplyFlagToNode, which changes nothing for
  // it. The path that was hit decides for its whole object: an unselected path in a partly
  // selected group selects all of the group.
  if (method != ESelectMethod::Toggle) return method;
  return IsSelected(hit) ? ESelectMethod::Subtract : ESelectMethod::Add;
}

// The method may come from a cast of another enum, so it can hold a value outside the four named;
// such a value falls out of the switch and is refused.
bool IsKnown(ESelectMethod method) {
  switch (method) {
    case ESelectMethod::Replace:
    case ESelectMethod::Add:
    case ESelectMethod::Subtract:
    case ESelectMethod::Toggle:
      return true;
  }
  return false;
}

// A hit that selects beneath the current selection: Replace takes the path behind the
// last selected one of those under the point (the front-most after the back-most), Add
// the front-most unselected and Subtract the front-most selected one.
CNode* BeneathHit(const std::vector<CNode*>& hits, ESelectMethod method) {
  switch (method) {
    case ESelectMethod::Replace: {
      // Searches from the back. With hits A, B, C from front to back and B selected, the reverse
      // iterator stops at B and its base() points one further back, at C. Where nothing is
      // selected, or C already is, the choice starts over at A. The hits must not be empty, as
      // front() is read.
      const auto lastSelected = std::find_if(hits.rbegin(), hits.rend(), [](const CNode* n) { return IsSelected(*n); });
      if (lastSelected == hits.rend() || lastSelected == hits.rbegin()) return hits.front();
      return *(lastSelected.base());
    }
    case ESelectMethod::Add:
    case ESelectMethod::Subtract: {
      // Subtract looks for a selected path and Add for an unselected one; where none is left the
      // answer is null and the caller changes nothing.
      const bool wanted = method == ESelectMethod::Subtract;
      for (CNode* n : hits)
        if (IsSelected(*n) == wanted) return n;
      return nullptr;
    }
    default:
      return nullptr;
  }
}

std::vector<unsigned> Sorted(std::vector<unsigned> indices) {
  std::sort(indices.begin(), indices.end());
  return indices;
}

// Holds only for a list put in order by Sorted. Duplicate indices do no harm, and an index past
// the last node simply never matches.
bool Contains(const std::vector<unsigned>& sorted, unsigned index) {
  return std::binary_search(sorted.begin(), sorted.end(), index);
}

}  // namespace

CNode* CDocument::Selection_t::Root() const {
  return m_document == nullptr ? nullptr : m_document->RootNode()->GetAsNode();
}

void CDocument::Selection_t::AnnounceSelection() { g_ntfySelectionDidChange(m_document, Sender()); }

bool CDocument::Selection_t::SelectByPoint(PointF point, ESelectMethodEx methodEx, float tolerance, bool beneath) {
  CNode* root = Root();
  if (root == nullptr) return false;
  const auto method = static_cast<ESelectMethod>(methodEx);
  if (!IsKnown(method)) return false;

  bool changed = false;
  // Toggle takes the front-most path even when beneath is asked for, since BeneathHit has no
  // answer for it.
  if (method == ESelectMethod::Toggle || !beneath) {
    if (CNode* hit = LocateTopMostPathNodeUnderPoint(point, *root, tolerance))
      changed = ApplyFlagToNode(TopLevelObject(*hit, *root), *root, Resolved(method, *hit));
    else if (method == ESelectMethod::Replace)
      changed = clearAllSelections(*root);
  } else {
    const std::vector<CNode*> hits = PathNodesUnderPoint(point, *root, tolerance);
    // A click on empty space clears the selection under Replace only; Add and Subtract leave it as
    // it is.
    if (hits.empty()) {
      if (method == ESelectMethod::Replace) changed = clearAllSelections(*root);
    } else if (CNode* hit = BeneathHit(hits, method)) {
      changed = ApplyFlagToNode(TopLevelObject(*hit, *root), *root, method);
    }
  }
  if (changed) AnnounceSelection();
  return changed;
}

bool CDocument::Selection_t::SelectByPolygon(const PointF* points, unsigned long count, ESelectMethod method) {
  CNode* root = Root();
  if (root == nullptr || !IsKnown(method)) return false;

  // All hits are gathered before any flag is written, so the walk that tests the paths is over
  // when the selection starts to change.
  std::vector<CNode*> hits;
  for (CNode& node : NodeRangeR(*root))
    if (IsLeaf(node) && IsPathNodeInPolygon(node, points, count)) hits.push_back(&node);

  bool changed = false;
  if (hits.empty()) {
    if (method == ESelectMethod::Replace) changed = clearAllSelections(*root);
  } else {
    bool first = true;
    for (CNode* hit : hits) {
      ESelectMethod applied = Resolved(method, *hit);
      // Only the first hit replaces the old selection. A second Replace would clear the object
      // selected by the first, so the later hits are added to it.
      if (method == ESelectMethod::Replace && !first) applied = ESelectMethod::Add;
      changed |= ApplyFlagToNode(TopLevelObject(*hit, *root), *root, applied);
      first = false;
    }
  }
  if (changed) AnnounceSelection();
  return changed;
}

bool CDocument::Selection_t::SelectByPointForEditTools(PointF point, float tolerance) {
  CNode* root = Root();
  if (root == nullptr) return false;
  const CNode* hit = LocateTopMostPathNodeUnderPoint(point, *root, tolerance);
  // A miss keeps the present selection, unlike a Replace click in SelectByPoint.
  if (hit == nullptr) return false;

  bool changed = false;
  // Selects the path alone, not the object holding it, and clears all else, the groups around it
  // included.
  for (CNode& node : NodeRange(*root)) changed |= SetSelected(node, &node == hit);
  if (changed) AnnounceSelection();
  return changed;
}

namespace {

// Below the root only; a dry run only looks.
bool SetSelectedBelowRoot(CNode& root, bool selected, EDryRun run) {
  bool changed = false;
  // Read through const: only the flags set below write the drawing.
  for (const auto& child : std::as_const(root).GetKids()) {
    if (!child) continue;
    // Most children are paths: no walk of their own.
    if (std::as_const(*child).GetKids().empty()) {
      if (IsSelected(*child) == selected) continue;
      // One node that would change settles a dry run, so it stops here before any write.
      if (IsDryRun(run)) return true;
      changed |= SetSelected(*child, selected);
      continue;
    }
    for (CNode& node : NodeRange(*child)) {
      if (IsSelected(node) == selected) continue;
      if (IsDryRun(run)) return true;
      changed |= SetSelected(node, selected);
    }
  }
  return changed;
}

}  // namespace

bool CDocument::Selection_t::SelectAll(Tools::ITools* tools, EDryRun run) {
  CNode* root = Root();
  if (root == nullptr) return false;
  if (IsDryRun(run)) {
    // Within an open dry-run pass the shared facts answer without a walk; outside one they are
    // null and the walk below looks for itself.
    if (const SelectionFacts* facts = PassFacts(*root)) return facts->unselectedBelowRoot;
  }
  const bool changed = SetSelectedBelowRoot(*root, true, run);
  // A dry run leaves before the tool is switched or a notice sent. A real run switches the tool
  // even when everything was selected already.
  if (IsDryRun(run)) return changed;
  if (tools != nullptr) SelectDefaultActionToolIfNotSelectionTool(*tools);
  if (changed) AnnounceSelection();
  return changed;
}

bool CDocument::Selection_t::SelectNone(Tools::ITools* tools, EDryRun run) {
  CNode* root = Root();
  if (root == nullptr) return false;
  if (IsDryRun(run)) {
    // The mirror of SelectAll: there is something to clear exactly when some node below the root
    // is selected.
    if (const SelectionFacts* facts = PassFacts(*root)) return facts->selectedBelowRoot;
  }
  const bool changed = SetSelectedBelowRoot(*root, false, run);
  if (IsDryRun(run)) return changed;
  if (tools != nullptr) SelectDefaultActionToolIfNotSelectionTool(*tools);
  if (changed) AnnounceSelection();
  return changed;
}

std::vector<unsigned long> CDocument::Selection_t::GetSelectedPathIndices() const {
  std::vector<unsigned long> indices;
  const CNode* root = Root();
  if (root == nullptr) return indices;
  unsigned long index = 0;
  for (const CNode& node : NodeRangeC(*root)) {
    if (!node.IsPathNode()) continue;
    if (IsSelected(node)) indices.push_back(index);
    // Every path takes a number, selected or not, and groups take none. A group holding an
    // unselected and a selected path gives 1. SelectByPathIndices counts the same way.
    ++index;
  }
  return indices;
}

namespace {

// Each node below the root selected when its place in the walk is among sorted.
bool SelectByIndicesInWalk(CNode& root, const std::vector<unsigned>& sorted) {
  bool changed = false;
  unsigned index = 0;
  for (CNode& node : NodeRange(root)) {
    // The root takes no number, so index 0 is the first node below it.
    if (&node == &root) continue;
    changed |= SetSelected(node, Contains(sorted, index));
    ++index;
  }
  return changed;
}

}  // namespace

bool CDocument::Selection_t::SelectByIndices(const std::vector<unsigned>& indices) {
  CNode* root = Root();
  if (root == nullptr) return false;
  const std::vector<unsigned> sorted = Sorted(indices);
  // Only the children holding a selected node or a place asked for are walked: the kept
  // facts tell which, and how many places each child's subtree takes.
  const KeptSelectionFacts& kept = KeptFactsOf(*root);
  const auto& entries = kept.Entries();
  // Counts the children of the root that hold a selected node, not the selected nodes themselves.
  std::size_t selectedLeft = kept.GetTotals().selected;
  bool changed = false;
  unsigned index = 0;
  auto entry = entries.begin();
  auto next = sorted.begin();
  for (const std::shared_ptr<CNode>& kid : std::as_const(*root).GetKids()) {
    if (!kid) continue;
    while (next != sorted.end() && *next < index) ++next;
    // With no selected child left and all asked places passed, the remaining children are already
    // right.
    if (selectedLeft == 0 && next == sorted.end()) break;
    // The kept entries no longer match the list of children, so the full walk takes over. The
    // single | matters: with || the walk would be skipped once something had changed.
    if (entry == entries.end() || entry->live != kid.get()) return changed | SelectByIndicesInWalk(*root, sorted);
    const ChildSelectionFacts& facts = entry->facts;
    ++entry;
    // Places index up to but not including end belong to this child. With subtrees of 1, 3 and 1
    // nodes and index 2 asked for in an unselected drawing, the first child is passed over, the
    // second covers 1 to 3 and is walked, and the loop ends before the third.
    const unsigned end = index + static_cast<unsigned>(facts.nodes);
    const bool asked = next != sorted.end() && *next < end;
    if (!facts.selected && !asked) {
      index = end;
      continue;
    }
    if (facts.selected) --selectedLeft;
    // Nodes of this child that are not listed are cleared in the same walk, which is why a child
    // holding a selected node is walked even when no place in it is asked for.
    for (CNode& node : NodeRange(*kid)) {
      changed |= SetSelected(node, Contains(sorted, index));
      ++index;
    }
  }
  if (GenerationChecksOn()) {
    // Every node as the walk of them all would leave it.
    unsigned at = 0;
    for (const CNode& node : NodeRangeC(*root)) {
      if (&node == root) continue;
      if (IsSelected(node) != Contains(sorted, at++)) {
        std::fprintf(stderr, "the selection by index missed a node the walk of them all selects or clears\n");
        std::abort();
      }
    }
  }
  return changed;
}

bool CDocument::Selection_t::SelectByPathIndices(const std::vector<unsigned>& indices) {
  CNode* root = Root();
  if (root == nullptr) return false;
  const std::vector<unsigned> sorted = Sorted(indices);
  bool changed = false;
  unsigned index = 0;
  for (CNode& node : NodeRange(*root)) {
    if (!node.IsPathNode()) {
      // Groups lose their flag here, since only paths can be named by a path index.
      changed |= SetSelected(node, false);
      continue;
    }
    changed |= SetSelected(node, Contains(sorted, index));
    ++index;
  }
  return changed;
}

bool CDocument::Selection_t::SelectNodes(const std::vector<UUID>& uuids) {
  CNode* root = Root();
  if (root == nullptr) return false;
  const std::set<UUID> listed(uuids.begin(), uuids.end());
  std::set<UUID> handled;

  // A subtree whose top changes is settled whole: every node below it takes the same flag
  // and none of them is looked at again.
  bool changed = false;
  for (CNode& node : NodeRange(*root)) {
    if (&node == root || handled.count(node.GetUuid()) != 0) continue;
    const bool wanted = listed.count(node.GetUuid()) != 0;
    // A node whose flag is already right is left alone, but the nodes below it are still looked at
    // one by one.
    if (IsSelected(node) == wanted) continue;
    for (CNode& n : NodeRange(node)) {
      SetSelected(n, wanted);
      handled.insert(n.GetUuid());
    }
    changed = true;
  }
  if (changed) AnnounceSelection();
  // The root's own id only; it wraps rather than overflows.
  root->SetChangeID(static_cast<std::int32_t>(static_cast<std::uint32_t>(root->GetChangeID()) + 1u));
  return changed;
}

bool CDocument::Selection_t::SelectNode(const UUID& uuid) {
  CNode* root = Root();
  if (root == nullptr) return false;
  for (CNode& node : NodeRange(*root)) {
    if (node.GetUuid() != uuid) continue;
    if (&node == root) return false;
    // The ids of the whole subtree are listed, not just the one given. If a group is already
    // selected, SelectNodes judges its children by their own ids and would clear those not listed.
    std::vector<UUID> subtree;
    for (const CNode& n : NodeRange(node)) subtree.push_back(n.GetUuid());
    return SelectNodes(subtree);
  }
  return false;
}

}  // namespace KyvSoftware::RorodIdev
