/*
 * Builds one document's window with its File and Help menus, and passes closing and activation on
 * to the document controller. Menu items carry action names that are routed elsewhere, so the
 * window handles none of them itself. Their enabled state is refreshed on the window tick through
 * an observer that lives as long as the window.
 */
#include "ui/DocumentWindow.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QWidget>

#include "ui/ActionBridge.h"
#include "ui/DocumentController.h"
#include "ui/WindowUpdateTicker.h"

DocumentWindow::DocumentWindow(DocumentBase& document, DocumentController& controller)
    : m_document(document), m_controller(controller) {
  // Closing only hides the window; Qt does not delete it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  resize(1000, 700);
  setCentralWidget(new QWidget(this));

  m_fileMenu = menuBar()->addMenu(tr("&File"));
  m_fileMenu->addAction(MakeRoutedAction(tr("&New"), "newDocument:", m_fileMenu, QKeySequence::New));
  m_fileMenu->addAction(MakeRoutedAction(tr("&Open\u2026"), "openDocument:", m_fileMenu, QKeySequence::Open));
  m_fileMenu->addSeparator();
  m_fileMenu->addAction(MakeRoutedAction(tr("&Close"), "performClose:", m_fileMenu, QKeySequence::Close));
  m_fileMenu->addAction(MakeRoutedAction(tr("&Save"), "saveDocument:", m_fileMenu, QKeySequence::Save));
  m_fileMenu->addAction(
      MakeRoutedAction(tr("Save &As\u2026"), "saveDocumentAs:", m_fileMenu, QKeySequence::SaveAs));
  m_fileMenu->addSeparator();
  m_fileMenu->addAction(
      MakeRoutedAction(tr("&Preferences\u2026"), "preferences:", m_fileMenu, QKeySequence::Preferences));
  m_fileMenu->addSeparator();
  m_fileMenu->addAction(MakeRoutedAction(tr("&Quit"), "terminate:", m_fileMenu, QKeySequence::Quit));
  ValidateMenuWhenShown(m_fileMenu);

  m_helpMenu = menuBar()->addMenu(tr("&Help"));
  m_helpMenu->addAction(MakeRoutedAction(tr("&About CORVIAN+ FYX"), "showAboutPanel:", m_helpMenu));
  ValidateMenuWhenShown(m_helpMenu);

  m_tickObserver = WindowUpdateTicker::WindowDidUpdate().AddObserver([this](QWidget* window) {
    // The notification is shared by the windows, so each one picks out its own tick.
    if (window == this) ValidateActions();
  });
}

// The observer captures this window, so it must not outlast it.
DocumentWindow::~DocumentWindow() { WindowUpdateTicker::WindowDidUpdate().RemoveObserver(m_tickObserver); }

void DocumentWindow::ValidateActions() {
  ValidateRoutedActions(m_fileMenu->actions());
  ValidateRoutedActions(m_helpMenu->actions());
}

void DocumentWindow::closeEvent(QCloseEvent* event) {
  // A false result means the document stays open; ignoring the event keeps its window on screen
  // too.
  if (m_controller.CloseDocument(m_document)) {
    event->accept();
  } else {
    event->ignore();
  }
}

void DocumentWindow::changeEvent(QEvent* event) {
  // Qt sends this event on losing activation as well as on gaining it; only the gain makes the
  // document the main one.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) m_controller.DocumentWindowBecameMain(m_document);
  QMainWindow::changeEvent(event);
}
