#pragma once
#include <memory>

#include "document/Document.h"
#include "document/IMultiply.h"

namespace KyvSoftware::RorodIdev {

class CDocument::Multiply_t final : public IMultiply {
 public:
  Multiply_t() = default;
  void Attach(IUndoRedo* undoRedo, IDocument* document) {
    m_undoRedo = undoRedo;
    m_document = document;
  }

  std::shared_ptr<const RorodIdev::Multiply> GetMultiplyMode() const override { return m_mode; }

 private:
  std::shared_ptr<const RorodIdev::Multiply> m_mode;  // null while the mode is off
  IUndoRedo* m_undoRedo = nullptr;
  IDocument* m_document = nullptr;
};

}  // namespace KyvSoftware::RorodIdev
