#include <utility>
#include <vector>

#include "document/DocumentNotifications.h"
#include "document/IUndoRedo.h"
#include "document/selection/SelectedNodes.h"
#include "document/selection/SelectionFacet.h"
#include "draw/NodeAlgorithms.h"

namespace KyvSoftware::RorodIdev {

using SelectedNodes::IsFinite;

void CDocument::Selection_t::AnnounceAppearance() { g_ntfyObjectAppearanceDidChange(m_document, Sender()); }

std::function<void()> CDocument::Selection_t::BackdatedUndo(const Localization::LocalizableString& name) {
  return m_document->UndoRedo()->MakeBackdatedStorePreUndoFn(name, true);
}

void CDocument::Selection_t::ApplyTransform(const CMatrix3x3& matrix, bool storeUndo, void* sender,
                                            Localization::LocalizableString undoName) {
  auto before = [this, storeUndo, &undoName] {
    if (!storeUndo) return;
    IUndoRedo& undo = *m_document->UndoRedo();
    undo.StorePreUndoState(undoName.key);
    if (const IUndoRedo::DidStoreFn& didStore = undo.GetNtfyDidStoreUndoStateFunction())
      didStore(m_document, undoName);
  };
  auto after = [this, sender] { g_ntfyObjectAppearanceDidChange(m_document, sender); };
  ApplyTransformImpl(before, matrix, after);
}

void CDocument::Selection_t::ApplyTransformImpl(std::function<void()> before, const CMatrix3x3& matrix,
                                                std::function<void()> after) {
  CNode* root = Root();
  if (root == nullptr) return;

  // Only paths change, never a group above one, so each new local matrix can be worked
  // out before the first is set. A parent that cannot be inverted (a group scaled to
  // nothing) leaves its path as it is rather than giving it a non-finite matrix.
  std::vector<std::pair<CNode*, CMatrix3x3>> changes;
  for (CNode* path : SelectedPaths(*root)) {
    CNode& node = *path;
    const CMatrix3x3 parent = node.GetPTM();
    const optional<CMatrix3x3> inverse = InverseOf(parent);
    if (!inverse) continue;
    const CMatrix3x3 local = *inverse * matrix * parent * node.GetMatrix();
    if (IsFinite(local)) changes.emplace_back(&node, local);
  }
  if (changes.empty()) return;

  before();
  for (const auto& [node, local] : changes) {
    node->SetMatrix(local);
    CNode::IncrementChangeIDDeep(*node, true);
  }
  after();
}

}  // namespace KyvSoftware::RorodIdev
