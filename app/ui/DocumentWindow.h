#pragma once
// The main window of one document, with the application's menus. Closing it asks the
// document controller, which may ask the user to save first.
#include <QMainWindow>

class DocumentBase;
class DocumentController;
class QMenu;

class DocumentWindow : public QMainWindow {
 public:
  DocumentWindow(DocumentBase& document, DocumentController& controller);
  ~DocumentWindow() override;

  DocumentBase& Document() const { return m_document; }
  QMenu* FileMenu() const { return m_fileMenu; }
  QMenu* HelpMenu() const { return m_helpMenu; }
  // Enables the menus' routed actions now, as the window tick does.
  void ValidateActions();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  DocumentBase& m_document;
  DocumentController& m_controller;
  QMenu* m_fileMenu = nullptr;
  QMenu* m_helpMenu = nullptr;
  std::uint32_t m_tickObserver = 0;
};
