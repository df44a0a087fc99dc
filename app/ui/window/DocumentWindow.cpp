/*
 * Runs a document's main window: it builds the File and Help menus, keeps menu items validated,
 * remembers the window's frame and leaves closing to the controller. Menu items are routed by
 * selector and checked again on each update tick meant for this window. The frame is read from the
 * user defaults at construction and written back some time after a move or resize, and at once
 * when the window hides. A flag keeps the restoring itself from scheduling a save.
 */
#include "ui/window/DocumentWindow.h"

#include <cmath>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QWidget>

#include "core/UserDefaults.h"

#include "ui/controls/ActionBridge.h"
#include "ui/services/WindowUpdateTicker.h"
#include "ui/window/DocumentController.h"

// Keeps references to the document and the controller, so both must outlive the window.
DocumentWindow::DocumentWindow(DocumentBase& document, DocumentController& controller)
    : m_document(document), m_controller(controller) {
  // Closing only hides the window; deleting it is left to its owner.
  setAttribute(Qt::WA_DeleteOnClose, false);
  resize(kDefaultSize);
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
  m_fileMenu->addAction(MakeRoutedAction(tr("&Print\u2026"), "printDocument:", m_fileMenu, QKeySequence::Print));
  m_fileMenu->addSeparator();
  m_fileMenu->addAction(
      MakeRoutedAction(tr("&Preferences\u2026"), "preferences:", m_fileMenu, QKeySequence::Preferences));
  m_fileMenu->addSeparator();
  m_fileMenu->addAction(MakeRoutedAction(tr("&Quit"), "terminate:", m_fileMenu, QKeySequence::Quit));
  ValidateMenuWhenShown(m_fileMenu);

  m_helpMenu = menuBar()->addMenu(tr("&Help"));
  m_helpMenu->addAction(
      MakeRoutedAction(tr("CORVIAN+ FYX &Help"), "showHelp:", m_helpMenu, QKeySequence::HelpContents));
  m_helpMenu->addAction(MakeRoutedAction(tr("&Support Web Site"), "showSupportPage:", m_helpMenu));
  m_helpMenu->addSeparator();
  m_helpMenu->addAction(MakeRoutedAction(tr("Check for &Updates\u2026"), "checkForUpdate:", m_helpMenu));
  m_helpMenu->addAction(MakeRoutedAction(tr("&Reset All Settings"), "resetModule:", m_helpMenu));
  m_helpMenu->addSeparator();
  m_helpMenu->addAction(MakeRoutedAction(tr("&About CORVIAN+ FYX"), "showAboutPanel:", m_helpMenu));
  ValidateMenuWhenShown(m_helpMenu);

  // The ticker reports updates of other windows too, so the observer compares before validating.
  // It captures this window and must be removed in the destructor.
  m_tickObserver = WindowUpdateTicker::WindowDidUpdate().AddObserver([this](QWidget* window) {
    if (window == this) ValidateActions();
  });
  // Comes after the default size is set, which stays in force when there is no usable stored
  // frame.
  RestoreFrame();
}

DocumentWindow::~DocumentWindow() { WindowUpdateTicker::WindowDidUpdate().RemoveObserver(m_tickObserver); }

void DocumentWindow::ValidateActions() { ValidateRoutedActions(menuBar()->actions()); }

// Stores geometry(), the area without the window's borders. RestoreFrame gives the same rectangle
// to setGeometry, so repeated runs do not make the window drift.
void DocumentWindow::SaveFrame() const {
  const QRect frame = geometry();
  Runtime::StandardUserDefaults().Set(
      frameAutosaveName(),
      Runtime::DefaultsValue::Array{frame.x(), frame.y(), frame.width(), frame.height()});
}

// Returns false and leaves the window untouched unless the stored value is an array of four
// plausible numbers: x, y, width, height.
bool DocumentWindow::RestoreFrame() {
  const std::optional<Runtime::DefaultsValue> stored = Runtime::StandardUserDefaults().Get(frameAutosaveName());
  const Runtime::DefaultsValue::Array* array = stored ? stored->ArrayValue() : nullptr;
  if (array == nullptr || array->size() != 4) return false;
  int values[4];
  for (int i = 0; i < 4; ++i) {
    const double* number = (*array)[i].Number();
    // Hand-edited or foreign values: only plausible frames come back.
    if (number == nullptr || !std::isfinite(*number) || std::fabs(*number) > 100000.0) return false;
    values[i] = static_cast<int>(*number);
  }
  // A frame of 80 by 600 is refused, one of 100 by 100 is accepted.
  if (values[2] < 100 || values[3] < 100) return false;
  QRect frame(values[0], values[1], values[2], values[3]);
  // Setting the geometry can trigger move and resize events; the flag stops them from scheduling a
  // save of what was just read.
  m_restoring = true;
  bool onScreen = false;
  // Touching the usable area of one screen is enough to restore the position.
  for (const QScreen* screen : QGuiApplication::screens()) onScreen = onScreen || screen->availableGeometry().intersects(frame);
  if (onScreen) {
    setGeometry(frame);
  } else {
    resize(frame.size());  // a screen that went away: keep the size only
  }
  m_restoring = false;
  return true;
}

void DocumentWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  // Moves before the window is shown are not saved, and the delay spares a write for each step of
  // a drag.
  if (!m_restoring && isVisible()) m_frameSave.Schedule(0.5, [this] { SaveFrame(); });
}

void DocumentWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (!m_restoring && isVisible()) m_frameSave.Schedule(0.5, [this] { SaveFrame(); });
}

void DocumentWindow::hideEvent(QHideEvent* event) {
  // Drops a pending save, as the frame is written right here.
  m_frameSave.Cancel();
  SaveFrame();
  QMainWindow::hideEvent(event);
}

// The controller decides: if it returns false, the event is ignored and the window stays open.
void DocumentWindow::closeEvent(QCloseEvent* event) {
  if (m_controller.CloseDocument(m_document)) {
    event->accept();
  } else {
    event->ignore();
  }
}

void DocumentWindow::changeEvent(QEvent* event) {
  // Qt sends this event on losing activation as well, so the second test lets through only the
  // gain.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) m_controller.DocumentWindowBecameMain(m_document);
  QMainWindow::changeEvent(event);
}
