#pragma once
// A wheel over a control that does not hold the keyboard focus (a spin box, a combo box, a
// slider, a tab bar) scrolls what holds the control and changes nothing: scrolling a panel
// over its options must not choose any. A focused control keeps its wheel, and the wheel
// no longer gives a control the focus.
#include <QObject>

class QWidget;

class ControlWheelGuard : public QObject {
 public:
  // Watches the application's events while it lives.
  ControlWheelGuard();
  ~ControlWheelGuard() override;

  // Whether the control's value follows the wheel only while it has the focus. A control
  // that never takes the focus (the toolbar's zoom slider) keeps its wheel.
  static bool TakesTheWheelOnlyWithFocus(const QWidget& control);

  bool eventFilter(QObject* watched, QEvent* event) override;
};
