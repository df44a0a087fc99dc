#include "document/MultiplyFacet.h"

#include <utility>

#include "document/DocumentNotifications.h"
#include "document/IUndoRedo.h"

namespace KyvSoftware::RorodIdev {

void CDocument::Multiply_t::SetMultiplyMode(std::shared_ptr<const RorodIdev::Multiply> multiply) {
  if (!multiply && !m_mode) return;
  CRoot& root = *m_document->RootNode();

  if (!multiply) {
    const Localization::LocalizableString name{"undo.finalise.multiply", "Finalize Multiply"};
    m_undoRedo->StorePreUndoState(name.key);
    if (const auto& didStore = m_undoRedo->GetNtfyDidStoreUndoStateFunction()) didStore(m_document, name);
    FinaliseMultiplyMatchingCounter(root, m_mode->m_counter);
    ClearMultiplyNotMatchingCounter(root, {});
    AnnounceObjectsAndSelection();
    m_mode = nullptr;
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
  AnnounceObjectsAndSelection();
  m_mode = nullptr;
}

void CDocument::Multiply_t::AnnounceObjectsAndSelection() {
  static const DocumentChangeFlags kFlags{EDocumentChangeFlag::Objects, EDocumentChangeFlag::Selection};
  g_ntfyDocumentDidChange.Notify(m_document, kFlags, static_cast<IMultiply*>(this));
}

}  // namespace KyvSoftware::RorodIdev
