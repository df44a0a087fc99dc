#include "document/MultiplyFacet.h"

#include <unordered_set>
#include <utility>
#include <vector>

#include "document/DocumentNotifications.h"
#include "document/IUndoRedo.h"
#include "document/selection/SelectedNodes.h"
#include "draw/NodeAlgorithms.h"

namespace KyvSoftware::RorodIdev {

void CDocument::Multiply_t::SetMultiplyMode(std::shared_ptr<const RorodIdev::Multiply> multiply) {
  if (!multiply && !m_mode) return;
  CRoot& root = *m_document->RootNode();

  if (!multiply) {
    const Localization::LocalizableString name{"undo.finalise.multiply", "Finalize Multiply"};
    m_undoRedo->StorePreUndoState(name.key);
    if (const auto& didStore = m_undoRedo->GetNtfyDidStoreUndoStateFunction()) didStore(m_document, name);
    const unsigned counter = m_mode->m_counter;
    const std::vector<CNode*> repeated = TopMostByNodesMeetingCriteria(
        root, [counter](CNode* n) { return n->GetMultiply() && n->GetMultiply()->m_counter == counter; });
    std::unordered_set<CNode*> parents;
    for (CNode* node : repeated)
      if (node->GetParent() != nullptr) parents.insert(node->GetParent());
    // The nodes found above are those the finalising would look for again; clearing every
    // node's settings once clears theirs and their copies'.
    InsertMultiplyCopies(repeated);
    ClearMultiplyNotMatchingCounter(root, {});
    // The groups that gained the copies look different now; their cached thumbnails are
    // found by change id. What they held before is drawn as before (thumbnails show no
    // repeats) and keeps its pictures.
    for (CNode* parent : parents) SelectedNodes::RaiseChangeIdsUpward(parent);
    // Off before the notice: what observers read then is the drawing as it now shows, the
    // circle's spokes and the repeats gone.
    m_mode = nullptr;
    AnnounceObjectsAndSelection();
    return;
  }

  m_mode = std::move(multiply);
  ApplyMultiplyToSelectedNodes(root, m_mode);
  // Objects put into the mode earlier follow the new pattern.
  ApplyMultiplyToMultiplyNodes(root, m_mode);
  AnnounceObjectsAndSelection();
}

void CDocument::Multiply_t::CancelMultiplyMode() {
  if (!m_mode) return;
  ClearMultiplyNotMatchingCounter(*m_document->RootNode()->GetAsNode(), {});
  m_mode = nullptr;
  AnnounceObjectsAndSelection();
}

void CDocument::Multiply_t::AnnounceObjectsAndSelection() {
  static const DocumentChangeFlags kFlags{EDocumentChangeFlag::Objects, EDocumentChangeFlag::Selection};
  g_ntfyDocumentDidChange.Notify(m_document, kFlags, static_cast<IMultiply*>(this));
}

}  // namespace KyvSoftware::RorodIdev
