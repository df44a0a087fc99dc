// Removing, duplicating, grouping and ungrouping the selected objects.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "document/DocumentNotifications.h"
#include "document/selection/CopyPaste.h"
#include "document/selection/SelectedNodes.h"
#include "document/selection/SelectionFacet.h"
#include "draw/DrawingRange.h"
#include "draw/Group.h"
#include "draw/NodeAlgorithms.h"
#include "draw/NodeIterator.h"

namespace KyvSoftware::RorodIdev {

using SelectedNodes::IsUngroupable;
using SelectedNodes::RaiseChangeIdsUpward;

namespace {

// Canvas units (tenths of a millimetre): 5 mm right and down.
constexpr float kDuplicateOffset = 50.0f;

constexpr unsigned kUngroupAllPasses = 999999;

}  // namespace

bool CDocument::Selection_t::DeleteImpl(EDryRun run, Localization::LocalizableString name) {
  CNode* root = Root();
  if (root == nullptr) return false;
  if (IsDryRun(run)) {
    if (const SelectionFacts* facts = PassFacts(*root)) return facts->topMost != 0;
    // The kept walk, which the run itself reads next.
    return !TopMostSelected(*root).empty();
  }
  const std::vector<CNode*> topMost = TopMostSelected(*root);
  if (topMost.empty()) return false;

  const std::function<void()> commit = BackdatedUndo(name);
  bool removed = false;
  for (CNode* node : topMost) {
    auto* parent = dynamic_cast<CGroupBase*>(node->GetParent());
    if (parent == nullptr || !parent->ChildRemove(node)) continue;
    // The parent's list changed; what stays below it did not.
    RaiseChangeIdsUpward(parent);
    removed = true;
  }
  if (!removed) return false;
  CleanseGroups(*root, ECleanseGroups::AlsoRemoveEmptyGroups);
  commit();
  static const DocumentChangeFlags kFlags{EDocumentChangeFlag::Objects, EDocumentChangeFlag::Selection};
  g_ntfyDocumentDidChange.Notify(m_document, kFlags, Sender());
  return true;
}

bool CDocument::Selection_t::Delete(EDryRun run) { return DeleteImpl(run, {"undo.delete", "Delete Object(s)"}); }

bool CDocument::Selection_t::Cut(EDryRun run) {
  if (!Copy(run)) return false;
  return DeleteImpl(run, {"undo.cut", "Cut Object(s)"});
}

bool CDocument::Selection_t::Duplicate(EDryRun run, Tools::ITools* tools) {
  CNode* root = Root();
  if (root == nullptr) return false;
  if (IsDryRun(run)) {
    if (const SelectionFacts* facts = PassFacts(*root)) return facts->copyable;
    return HasSelectionToCopy(*root);
  }
  std::unique_ptr<CRoot> copy = GetRootForCopy(*root);
  if (!copy) return false;

  const CMatrix3x3 offset = CMatrix3x3::MakeTranslation(kDuplicateOffset, kDuplicateOffset);
  // A copy whose matrix cannot take the offset goes in unmoved.
  for (const auto& clone : copy->GetKids()) ApplyMatrix(*clone, offset);
  return PasteFromRoot(m_document, tools, std::move(copy), {"undo.duplicate", "Duplicate Object(s)"});
}

bool CDocument::Selection_t::Group(EDryRun run) {
  CNode* root = Root();
  if (root == nullptr) return false;
  if (IsDryRun(run)) {
    if (const SelectionFacts* facts = PassFacts(*root)) return facts->topMost != 0;
    // The kept walk, which the run itself reads next.
    return !TopMostSelected(*root).empty();
  }
  const std::vector<CNode*> topMost = TopMostSelected(*root);
  if (topMost.empty()) return false;

  // A place on the page that overflows would go into the file, which could not be read.
  for (const CNode* node : topMost)
    if (!IsFiniteTransform(node->GetCTM())) return false;
  const std::function<void()> commit = BackdatedUndo({"undo.group", "Group"});
  auto group = std::make_shared<CGroup>();
  for (const CNode* node : topMost) {
    std::unique_ptr<CNode> clone = node->Clone();
    if (!clone) continue;
    clone->SetParent(nullptr);
    clone->SetMatrix(node->GetCTM());
    group->ChildAdd(std::move(clone));
  }

  CNode* last = topMost.back();
  auto* lastParent = dynamic_cast<CGroupBase*>(last->GetParent());
  if (lastParent == nullptr) return false;
  // The group's children carry their place on the page; the group undoes its parent's
  // transform, which a parent scaled to nothing does not allow.
  const optional<CMatrix3x3> fromPage = InverseOf(lastParent->GetCTM());
  if (!fromPage) return false;
  group->SetMatrix(*fromPage * group->GetMatrix());

  lastParent->ChildReplace(last, group);
  // The moved objects carry new transforms; the parents only changed their lists, and
  // their other children, unchanged, keep their thumbnails.
  CNode::IncrementChangeIDDeep(*group, false);
  RaiseChangeIdsUpward(lastParent);
  for (CNode* node : topMost) {
    if (node == last) continue;
    auto* parent = dynamic_cast<CGroupBase*>(node->GetParent());
    if (parent == nullptr || !parent->ChildRemove(node)) continue;
    RaiseChangeIdsUpward(parent);
  }
  CleanseGroups(*root, ECleanseGroups::AlsoRemoveEmptyGroups);

  // A group of one object has just been dissolved, yet it still lists that object.
  DeselectAll(*root);
  for (CNode& node : NodeRange(*group)) node.AddFlags(kNodeSelected);
  AnnounceSelection();
  AnnounceAppearance();
  commit();
  return true;
}

namespace {

// The top-most selected nodes that are ungroupable.
std::vector<CNode*> Ungroupable(CNode& root) {
  std::vector<CNode*> kept;
  for (CNode* node : TopMostSelected(root))
    if (IsUngroupable(*node)) kept.push_back(node);
  return kept;
}

// Moves node out of its group into the group's parent, directly in front of the group.
bool Lift(CNode& node) {
  auto* group = dynamic_cast<CGroupBase*>(node.GetParent());
  if (group == nullptr) return false;
  auto* outer = dynamic_cast<CGroupBase*>(group->GetParent());
  if (outer == nullptr) return false;
  const optional<unsigned> at = outer->IndexOfChild(group);
  if (!at) return false;
  const optional<unsigned> from = group->IndexOfChild(&node);
  if (!from) return false;
  const std::shared_ptr<CNode> kept = group->GetChild(*from);
  // As CGroup::Ungroup: a product that is not finite leaves the path in its group.
  const CMatrix3x3 lifted = group->GetMatrix() * kept->GetMatrix();
  if (!IsFiniteTransform(lifted)) return false;
  kept->SetMatrix(lifted);
  group->ChildRemove(*from);
  outer->ChildInsert(kept, *at + 1);
  CNode::IncrementChangeIDDeep(*kept, true);
  RaiseChangeIdsUpward(group);
  return true;
}

}  // namespace

bool CDocument::Selection_t::Ungroup(EDryRun run) {
  CNode* root = Root();
  if (root == nullptr) return false;
  if (IsDryRun(run)) {
    if (const SelectionFacts* facts = PassFacts(*root)) return facts->ungroupable;
    return SelectedNodes::AnyTopMost(*root, IsUngroupable);
  }
  const std::vector<CNode*> kept = Ungroupable(*root);
  if (kept.empty()) return false;

  const std::function<void()> commit = BackdatedUndo({"undo.ungroup", "Ungroup"});
  bool changed = false;
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
    CNode* node = *it;
    if (auto* group = dynamic_cast<CGroup*>(node)) {
      // Dissolved only when it has a parent group that lists it; asked first, because the
      // parent's reference it drops may be the group's last.
      changed |= group->CanUngroup();
      group->Ungroup();
    } else if (node->IsPathNode()) {
      changed |= Lift(*node);
    }
  }
  if (!changed) return false;
  CleanseGroups(*root, ECleanseGroups::AlsoRemoveEmptyGroups);
  AnnounceSelection();
  AnnounceAppearance();
  commit();
  return true;
}

bool CDocument::Selection_t::UngroupAll(EDryRun run) {
  if (IsDryRun(run)) return Ungroup(run);
  if (!Ungroup(EDryRun::Perform)) return false;
  for (unsigned pass = 1; pass < kUngroupAllPasses && Ungroup(EDryRun::Perform); ++pass) {
  }
  return true;
}

}  // namespace KyvSoftware::RorodIdev
