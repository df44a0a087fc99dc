#include "document/EditingFacet.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "document/DocumentNotifications.h"
#include "document/IUndoRedo.h"
#include "document/canvas/SelectionTool.h"
#include "document/canvas/Tools.h"
#include "draw/AddPath.h"
#include "draw/GroupBase.h"
#include "draw/NodeAlgorithms.h"
#include "draw/NodeIterator.h"
#include "draw/SameSubtree.h"

namespace KyvSoftware::RorodIdev {

namespace {

bool IsSelected(const CNode& node) { return (node.GetFlags() & kNodeSelected) != 0; }

// Whether node's subtree holds a path: most drawings answer at their first child, and the
// walk's iterator would first stack every child of the root.
bool AnyPath(const CNode& node) {
  return FindInWalkOrder(node, [](const CNode& n) { return n.IsPathNode(); });
}

// The dry run as the transform's own walk answers it: the selected paths if any, else all.
bool DryRunByTheSelection(const CNode& root) {
  bool selectedOnly = false;
  for (const CNode& node : NodeRangeC(root)) {
    if (node.IsPathNode() && IsSelected(node)) {
      selectedOnly = true;
      break;
    }
  }
  for (const CNode& node : NodeRangeC(root))
    if (node.IsPathNode() && (!selectedOnly || IsSelected(node))) return true;
  return false;
}

}  // namespace

void CDocument::Editing_t::AddNewNodes(std::vector<std::shared_ptr<CNode>> nodes,
                                       Localization::LocalizableString name) {
  CNode* root = m_document->RootNode()->GetAsNode();
  if (root == nullptr || dynamic_cast<CGroupBase*>(root) == nullptr) return;

  std::vector<CNode*> added;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (i == 0) {
      m_undoRedo->StorePreUndoState(name.key);
      if (const auto& didStore = m_undoRedo->GetNtfyDidStoreUndoStateFunction()) didStore(m_document, name);
    }
    if (AddPath(nodes[i], *root)) added.push_back(nodes[i].get());
  }

  for (CNode& node : NodeRange(*root)) node.RemoveFlags(kNodeSelected);
  for (CNode* node : added) {
    for (CNode& n : NodeRange(*node)) n.AddFlags(kNodeSelected);
  }

  g_ntfySelectionDidChange(m_document, Sender());
  g_ntfyObjectAppearanceDidChange(m_document, Sender());
}

bool CDocument::Editing_t::ApplyTransformToSelectedOrAll(const CMatrix3x3& m, void* sender,
                                                         optional<Localization::LocalizableString> name,
                                                         EDryRun run) {
  const bool dryRun = IsDryRun(run);
  std::function<void()> store;
  if (!dryRun) {
    store = m_undoRedo->MakeBackdatedStorePreUndoFn(name ? *name : Localization::LocalizableString{"undo.transform", "Transform"},
                                                    true);
  }
  const bool answer = ApplyTransformImplToSelectedOrAllImpl(m, run);
  if (!dryRun && answer) {
    store();
    g_ntfyObjectAppearanceDidChange(m_document, sender);
  }
  return answer;
}

bool CDocument::Editing_t::ApplyTransformImplToSelectedOrAllImpl(const CMatrix3x3& m, EDryRun run) {
  CNode* root = m_document->RootNode()->GetAsNode();
  if (root == nullptr) return false;
  // Selected or not, any path qualifies a dry run: the first met answers it, wherever the
  // selected ones lie.
  if (IsDryRun(run)) {
    const bool any = AnyPath(*root);
    if (GenerationChecksOn() && any != DryRunByTheSelection(*root)) {
      std::fprintf(stderr, "the transform's dry run differs from the walk of the selection\n");
      std::abort();
    }
    return any;
  }

  bool selectedOnly = false;
  for (const CNode& node : NodeRange(*root)) {
    if (node.IsPathNode() && IsSelected(node)) {
      selectedOnly = true;
      break;
    }
  }

  bool changed = false;
  for (CNode& node : NodeRange(*root)) {
    if (!node.IsPathNode() || (selectedOnly && !IsSelected(node))) continue;
    // A parent transform that cannot be inverted (or a result that is not finite) leaves
    // the path as it was; that is no change.
    if (ApplyMatrix(node, m)) changed = true;
  }
  return changed;
}

bool CDocument::Editing_t::Rotate45ToSelectedOrAll(const CommonTypes::PointF& centre, EDryRun run) {
  const float s = 0.70710677f;  // the float nearest to the square root of one half
  const float c = s;
  // The translation is worked out in double and rounded once, not after every step.
  const double cx = centre.x;
  const double cy = centre.y;
  const auto tx = static_cast<float>(cx - double{c} * cx + double{s} * cy);
  const auto ty = static_cast<float>(cy - double{s} * cx - double{c} * cy);
  const CMatrix3x3 m(std::array<float, 9>{c, -s, tx, s, c, ty, 0, 0, 1});
  return ApplyTransformToSelectedOrAll(m, Sender(), Localization::LocalizableString{"undo.rotate45", "Rotate 45 Degree"},
                                       run);
}

bool CDocument::Editing_t::Rotate45ToSelectedOrAll(const CommonTypes::PointF& centre) {
  return Rotate45ToSelectedOrAll(centre, EDryRun::Perform);
}

bool CDocument::Editing_t::Rotate45(Tools::ITools& tools, EDryRun run) {
  Tools::IActionTool* actionTool = tools.GetActionTool().first;
  if (actionTool == nullptr) return false;
  auto* selectionTool = dynamic_cast<ISelectionTool*>(actionTool);
  if (selectionTool == nullptr) return false;
  const EDryRun toolRun = IsDryRun(run) ? EDryRun::DryRun : EDryRun::Perform;
  switch (selectionTool->Rotate45(toolRun)) {
    case 1:
      return true;
    case 0:
    case 2:
      return Rotate45ToSelectedOrAll({0, 0}, toolRun);
    default:
      return false;
  }
}

bool CDocument::Editing_t::MirrorSideSideToSelectedOrAll(const float& lineX) {
  const CMatrix3x3 m(std::array<float, 9>{-1, 0, 2 * lineX, 0, 1, 0, 0, 0, 1});
  return ApplyTransformToSelectedOrAll(
      m, Sender(), Localization::LocalizableString{"undo.mirror_sideside", "Mirror Side-Side"}, EDryRun::Perform);
}

bool CDocument::Editing_t::MirrorTopBottomToSelectedOrAll(const float& lineY) {
  const CMatrix3x3 m(std::array<float, 9>{1, 0, 0, 0, -1, 2 * lineY, 0, 0, 1});
  return ApplyTransformToSelectedOrAll(
      m, Sender(), Localization::LocalizableString{"undo.mirror_topbottom", "Mirror Top-Bottom"}, EDryRun::Perform);
}

}  // namespace KyvSoftware::RorodIdev
