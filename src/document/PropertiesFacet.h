#pragma once
#include "document/Document.h"
#include "document/IProperties.h"

namespace KyvSoftware::RorodIdev {

class CDocument::Properties_t final : public IProperties {
 public:
  Properties_t() = default;
  void Attach(IDocument* document) { m_document = document; }

  CommonTypes::SizeI GetDocumentSize() const override { return m_documentSize; }
  void SetDocumentSize(CommonTypes::SizeI size) override { m_documentSize = size; }
  void SetTraceTolerance(int tolerance, void* sender) override;

 private:
  IDocument* m_document = nullptr;
  CommonTypes::SizeI m_documentSize{1000, 1000};
};

}  // namespace KyvSoftware::RorodIdev
