#pragma once
// The main window of one document, with the application's menus. Closing it asks the
// document controller, which may ask the user to save first. Every document window keeps
// its frame under the one name "DocumentFrame".
#include <cstdint>

#include <QMainWindow>
#include <QSize>

#include "core/Scheduler.h"

class DocumentBase;
class DocumentController;
class QMenu;

class DocumentWindow : public QMainWindow {
 public:
  // The size of a window without a stored frame; its toolbar shows every item at it.
  static constexpr QSize kDefaultSize{1000, 700};

  DocumentWindow(DocumentBase& document, DocumentController& controller);
  ~DocumentWindow() override;

  DocumentBase& Document() const { return m_document; }
  QMenu* FileMenu() const { return m_fileMenu; }
  QMenu* HelpMenu() const { return m_helpMenu; }
  // Enables the routed actions of every menu now, as the window tick does.
  void ValidateActions();

  // The user-defaults key of the frame: [x, y, width, height] of the window.
  static const char* frameAutosaveName() { return "DocumentFrame"; }
  void SaveFrame() const;
  // False when nothing usable was stored; the window keeps its frame then.
  bool RestoreFrame();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  DocumentBase& m_document;
  DocumentController& m_controller;
  QMenu* m_fileMenu = nullptr;
  QMenu* m_helpMenu = nullptr;
  std::uint32_t m_tickObserver = 0;
  bool m_restoring = false;
  // A drag moves and resizes many times: the frame is written once it rests.
  Runtime::DelayedCall m_frameSave;
};
