#pragma once
#include "document/Document.h"
#include "document/IFillLineProperties.h"

namespace KyvSoftware::RorodIdev {

class CDocument::FillLineProperties_t final : public IFillLineProperties {
 public:
  FillLineProperties_t() = default;
  void Attach(IDocument* document) { m_document = document; }
  IDocument* GetDocument() const { return m_document; }

 private:
  IDocument* m_document = nullptr;
};

}  // namespace KyvSoftware::RorodIdev
