#pragma once
#include "document/Document.h"
#include "document/selection/ISelection.h"

namespace KyvSoftware::RorodIdev {

// Made with no arguments; the document then hands it a pointer to itself, all the state
// it needs from the document's side.
class CDocument::Selection_t final : public ISelection {
 public:
  Selection_t() = default;
  void SetDocument(IDocument* document) { m_document = document; }
  IDocument* GetDocument() const { return m_document; }

 private:
  IDocument* m_document = nullptr;
};

}  // namespace KyvSoftware::RorodIdev
