#include "document/UndoRedoFacet.h"

#include <utility>
#include <vector>

#include "document/BitmapFacet.h"
#include "document/DocumentNotifications.h"
#include "document/IMultiply.h"
#include "draw/NodeIterator.h"

namespace KyvSoftware::RorodIdev {

void CDocument::UndoRedo_t::Attach(Bitmap_t* bitmap, IDocument* document, std::unique_ptr<CRoot>* rootHolder) {
  m_bitmap = bitmap;
  m_document = document;
  m_rootHolder = rootHolder;
}

std::function<void()> CDocument::UndoRedo_t::MakeFnToReturnToCurrentState() {
  BitmapData background = m_bitmap->GetBitmap();
  std::vector<std::shared_ptr<CNode>> children;
  if (*m_rootHolder) {
    // Each child copied on its own: a copied root would only be taken apart again, and
    // adopting thousands of copies costs a parent link apiece that nothing reads.
    const CNode::Kids& kids = (*m_rootHolder)->GetKids();
    children.reserve(kids.size());
    for (const std::shared_ptr<CNode>& kid : kids) {
      if (kid) children.emplace_back(kid->Clone());
    }
  }
  return [background = std::move(background), children = std::move(children), bitmap = m_bitmap,
          rootHolder = m_rootHolder, document = m_document] {
    auto root = std::make_unique<CRoot>();
    for (const std::shared_ptr<CNode>& child : children) root->ChildAdd(child);
    // Restored nodes show the repeats in force now, or none while the mode is off.
    const std::shared_ptr<const RorodIdev::Multiply> mode = document->Multiply()->GetMultiplyMode();
    for (CNode& node : NodeRange(*root)) {
      if (node.GetMultiply()) node.SetMultiply(mode);
    }
    *rootHolder = std::move(root);
    bitmap->Restore(background);
  };
}

void CDocument::UndoRedo_t::StorePreUndoState(std::string key) {
  m_history.AddPreUndo(MakeFnToReturnToCurrentState(), key);
}

std::function<void()> CDocument::UndoRedo_t::MakeBackdatedStorePreUndoFn(const Localization::LocalizableString& name,
                                                                         bool notify) {
  // Shared by every copy of the answer, so the capture is recorded at most once: two
  // entries holding the same nodes would put them into two trees.
  struct Pending {
    std::function<void()> restore;
    Localization::LocalizableString name;
    bool notify;
    UndoRedo_t* facet;
    std::uint32_t calls = 0;
  };
  auto pending = std::make_shared<Pending>(Pending{MakeFnToReturnToCurrentState(), name, notify, this});
  return [pending] {
    if (pending->calls++ != 0) return;
    UndoRedo_t& facet = *pending->facet;
    facet.m_history.AddPreUndo(std::move(pending->restore), pending->name.key);
    if (pending->notify && facet.m_didStore) facet.m_didStore(facet.m_document, pending->name);
  };
}

optional<std::string> CDocument::UndoRedo_t::Apply(bool undo) {
  const optional<std::string> name = undo ? m_history.UndoAvailable() : m_history.RedoAvailable();
  if (!name) return {};
  g_ntfyApplyUndoRedo.Notify(m_document, ENtfyUndoRedoState::WillApply);
  std::function<void()> back = MakeFnToReturnToCurrentState();
  if (undo)
    m_history.ApplyUndo(std::move(back));
  else
    m_history.ApplyRedo(std::move(back));
  g_ntfyApplyUndoRedo.Notify(m_document, ENtfyUndoRedoState::DidApply);
  void* sender = static_cast<IUndoRedo*>(this);
  g_ntfySelectionDidChange(m_document, sender);
  g_ntfyObjectAppearanceDidChange(m_document, sender);
  return name;
}

optional<std::string> CDocument::UndoRedo_t::ApplyUndo() { return Apply(true); }
optional<std::string> CDocument::UndoRedo_t::ApplyRedo() { return Apply(false); }
optional<std::string> CDocument::UndoRedo_t::CanUndo() const { return m_history.UndoAvailable(); }
optional<std::string> CDocument::UndoRedo_t::CanRedo() const { return m_history.RedoAvailable(); }

void CDocument::UndoRedo_t::SetNtfyDidStoreUndoStateFunction(DidStoreFn function) {
  m_didStore = std::move(function);
}

const IUndoRedo::DidStoreFn& CDocument::UndoRedo_t::GetNtfyDidStoreUndoStateFunction() const { return m_didStore; }

}  // namespace KyvSoftware::RorodIdev
