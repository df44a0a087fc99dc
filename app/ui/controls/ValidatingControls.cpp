/*
 * Ties a button and a combo box to the window update tick, each reacting only to ticks of its own
 * window. The button asks the router whether it is enabled and sends its action on a click; the
 * combo box passes the tick to its delegate. Both remove their observer on destruction, since it
 * captures this.
 */
#include "ui/controls/ValidatingControls.h"

#include "ui/controls/ActionBridge.h"
#include "ui/services/WindowUpdateTicker.h"

KyvValidatingNSButton::KyvValidatingNSButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
  m_tickObserver = WindowUpdateTicker::WindowDidUpdate().AddObserver([this](QWidget* window) {
    if (window == this->window()) windowDidUpdate();
  });
  connect(this, &QPushButton::clicked, this, [this] { SendAction(); });
}

KyvValidatingNSButton::~KyvValidatingNSButton() { WindowUpdateTicker::WindowDidUpdate().RemoveObserver(m_tickObserver); }

void KyvValidatingNSButton::windowDidUpdate() { setEnabled(ApplicationRouter().ValidateItem(*this, m_target)); }

void KyvValidatingNSButton::SetState(Runtime::ActionState state) {
  // A button that is not checkable ignores setChecked, so this comes first. Any state other than
  // Off shows as checked.
  setCheckable(true);
  setChecked(state != Runtime::ActionState::Off);
}

void KyvValidatingNSButton::SendAction() {
  if (m_action.empty()) return;
  // With several base classes the address depends on the type, so a receiver must cast the pointer
  // back to QObject* first.
  void* sender = static_cast<QObject*>(this);
  if (m_target == nullptr) {
    ApplicationRouter().SendAction(m_action, sender);
  } else if (m_target->RespondsToAction(m_action)) {
    m_target->PerformAction(m_action, sender);
  }
}

KyvValidatingNSPopupButton::KyvValidatingNSPopupButton(QWidget* parent) : QComboBox(parent) {
  m_tickObserver = WindowUpdateTicker::WindowDidUpdate().AddObserver([this](QWidget* window) {
    if (window == this->window()) windowDidUpdate();
  });
}

KyvValidatingNSPopupButton::~KyvValidatingNSPopupButton() {
  WindowUpdateTicker::WindowDidUpdate().RemoveObserver(m_tickObserver);
}

void KyvValidatingNSPopupButton::windowDidUpdate() {
  // The locked pointer keeps the delegate alive during the call, even if its last other owner lets
  // go.
  if (const std::shared_ptr<KyvValidatingNSPopUpButtonDelegate> delegate = m_delegate.lock()) {
    delegate->windowDidUpdateWasCalledFromPopUpButton(*this);
  }
}
