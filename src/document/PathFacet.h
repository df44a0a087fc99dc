#pragma once
#include "document/Document.h"
#include "document/IPath.h"

namespace KyvSoftware::RorodIdev {

class IUndoRedo;

class CDocument::Path_t final : public IPath {
 public:
  Path_t() = default;
  void Attach(IDocument* document, IUndoRedo* undoRedo) {
    m_document = document;
    m_undoRedo = undoRedo;
  }
  IDocument* GetDocument() const { return m_document; }
  IUndoRedo* GetUndoRedo() const { return m_undoRedo; }

 private:
  IDocument* m_document = nullptr;
  IUndoRedo* m_undoRedo = nullptr;
};

}  // namespace KyvSoftware::RorodIdev
