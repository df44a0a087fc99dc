#include "ui/window/ControlWheelGuard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QTabBar>
#include <QWheelEvent>
#include <QWidget>

ControlWheelGuard::ControlWheelGuard() { QCoreApplication::instance()->installEventFilter(this); }

ControlWheelGuard::~ControlWheelGuard() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeEventFilter(this);
}

bool ControlWheelGuard::TakesTheWheelOnlyWithFocus(const QWidget& control) {
  if (control.focusPolicy() == Qt::NoFocus) return false;
  // A scroll bar's wheel is the scrolling itself.
  if (qobject_cast<const QScrollBar*>(&control) != nullptr) return false;
  return qobject_cast<const QAbstractSpinBox*>(&control) != nullptr ||
         qobject_cast<const QComboBox*>(&control) != nullptr ||
         qobject_cast<const QAbstractSlider*>(&control) != nullptr || qobject_cast<const QTabBar*>(&control) != nullptr;
}

bool ControlWheelGuard::eventFilter(QObject* watched, QEvent* event) {
  if (!watched->isWidgetType()) return false;
  auto* control = static_cast<QWidget*>(watched);
  if (event->type() == QEvent::Polish && TakesTheWheelOnlyWithFocus(*control) &&
      (control->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus) {
    // The wheel would give the focus before the control sees the wheel.
    control->setFocusPolicy(Qt::StrongFocus);
    return false;
  }
  if (event->type() != QEvent::Wheel || !TakesTheWheelOnlyWithFocus(*control) || control->hasFocus()) return false;

  // On to what holds the control, as an ignored wheel goes; sent here, so that a wheel
  // that was not typed by the user goes the same way.
  auto* wheel = static_cast<QWheelEvent*>(event);
  QPointF at = wheel->position();
  QWidget* from = control;
  for (QWidget* holder = control->parentWidget(); holder != nullptr; holder = holder->parentWidget()) {
    if (from->isWindow() || from->testAttribute(Qt::WA_NoMousePropagation)) break;
    at += QPointF(from->pos());
    QWheelEvent passed(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                       wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source(),
                       wheel->pointingDevice());
    passed.setTimestamp(wheel->timestamp());
    QCoreApplication::sendEvent(holder, &passed);
    if (passed.isAccepted()) break;
    from = holder;
  }
  wheel->accept();
  return true;
}
