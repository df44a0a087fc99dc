#pragma once
// The object-tree panel at the left of a document window. Its view is made on first use
// and belongs to the window once placed there.
#include <QPointer>
#include <QWidget>

namespace KyvSoftware::RorodIdev {
class IDocument;
}

class FilmstripTreeVC {
 public:
  FilmstripTreeVC() = default;
  FilmstripTreeVC(const FilmstripTreeVC&) = delete;
  FilmstripTreeVC& operator=(const FilmstripTreeVC&) = delete;
  ~FilmstripTreeVC();

  QWidget* view();
  // The window's drawing document, not owned.
  void setIDocument(KyvSoftware::RorodIdev::IDocument* document) { m_document = document; }
  KyvSoftware::RorodIdev::IDocument* iDocument() const { return m_document; }

 private:
  QPointer<QWidget> m_view;
  KyvSoftware::RorodIdev::IDocument* m_document = nullptr;
};
