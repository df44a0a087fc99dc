#include "ui/services/WindowUpdateTicker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include "document/selection/DryRunPass.h"

namespace {

// Events that can change what a window's controls should show; timers and paints, which
// the tick itself causes, are not among them.
bool CountsForTick(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
    case QEvent::Show:
    case QEvent::ShortcutOverride:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

}  // namespace

WindowUpdateTicker::WindowUpdateTicker() { QCoreApplication::instance()->installEventFilter(this); }

WindowUpdateTicker::~WindowUpdateTicker() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeEventFilter(this);
}

KyvSoftware::CNotificationCentre<void(QWidget*)>& WindowUpdateTicker::WindowDidUpdate() {
  static KyvSoftware::CNotificationCentre<void(QWidget*)> centre;
  return centre;
}

bool WindowUpdateTicker::eventFilter(QObject* watched, QEvent* event) {
  if (CountsForTick(event->type()) && watched->isWidgetType()) {
    QWidget* window = static_cast<QWidget*>(watched)->window();
    bool known = false;
    for (const QPointer<QWidget>& w : m_windows) known = known || w == window;
    if (!known) m_windows.emplace_back(window);
    if (!m_pending) {
      m_pending = true;
      QTimer::singleShot(0, this, [this] { Flush(); });
    }
  }
  return false;
}

void WindowUpdateTicker::Flush() {
  m_pending = false;
  std::vector<QPointer<QWidget>> windows;
  windows.swap(m_windows);
  // The menus, the toolbar's items and the panels' buttons of a tick ask their drawings
  // the same few questions: one look at each selection serves them all.
  const KyvSoftware::RorodIdev::DryRunPass pass;
  for (const QPointer<QWidget>& window : windows) {
    if (window) WindowDidUpdate().Notify(window.data());
  }
}
