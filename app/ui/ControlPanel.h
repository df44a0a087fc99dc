#pragma once
// The control panel at the right of a document window. Its view is made on first use and
// belongs to the window once placed there.
#include <QPointer>
#include <QWidget>

namespace KyvSoftware::RorodIdev {
class IDocument;
}
class Document;

class ControlPanel {
 public:
  ControlPanel() = default;
  ControlPanel(const ControlPanel&) = delete;
  ControlPanel& operator=(const ControlPanel&) = delete;
  ~ControlPanel();

  QWidget* view();
  // The window's drawing document, not owned.
  void setIDocument(KyvSoftware::RorodIdev::IDocument* document) { m_document = document; }
  KyvSoftware::RorodIdev::IDocument* iDocument() const { return m_document; }
  // The window document, which owns this panel.
  void setDocument(Document* document) { m_windowDocument = document; }
  Document* document() const { return m_windowDocument; }

 private:
  QPointer<QWidget> m_view;
  KyvSoftware::RorodIdev::IDocument* m_document = nullptr;
  Document* m_windowDocument = nullptr;
};
