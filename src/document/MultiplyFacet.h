#pragma once
#include <memory>

#include "document/Document.h"
#include "document/IMultiply.h"

namespace KyvSoftware::RorodIdev {

// While the mode is off no node carries repeat settings; while it is on, every node that
// carries settings carries the active ones (undo keeps this too).
class CDocument::Multiply_t final : public IMultiply {
 public:
  Multiply_t() = default;
  void Attach(IUndoRedo* undoRedo, IDocument* document) {
    m_undoRedo = undoRedo;
    m_document = document;
  }

  std::shared_ptr<const RorodIdev::Multiply> GetMultiplyMode() const override { return m_mode; }
  void SetMultiplyMode(std::shared_ptr<const RorodIdev::Multiply> multiply) override;
  void CancelMultiplyMode() override;

 private:
  void AnnounceObjectsAndSelection();

  std::shared_ptr<const RorodIdev::Multiply> m_mode;  // null while the mode is off
  IUndoRedo* m_undoRedo = nullptr;
  IDocument* m_document = nullptr;
};

}  // namespace KyvSoftware::RorodIdev
