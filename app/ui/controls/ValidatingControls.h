#pragma once
// A button and a combo box that keep themselves in step with the document after every
// event of their window (the window tick), so that no owner needs a timer or observer.
#include <cstdint>
#include <memory>
#include <string>

#include <QComboBox>
#include <QPushButton>

#include "core/ActionRouter.h"

// Sends its action when clicked and is validated like a menu item after each tick:
// disabled without an action or a target that responds to it; else the target's button
// validation, else its item validation, else enabled. The window document answers through
// its tool validation, which also shows the current tool as the button's checked state.
class KyvValidatingNSButton : public QPushButton, public Runtime::IValidatedItem {
 public:
  explicit KyvValidatingNSButton(const QString& text = QString(), QWidget* parent = nullptr);
  ~KyvValidatingNSButton() override;

  const std::string& action() const { return m_action; }
  void setAction(std::string action) { m_action = std::move(action); }
  // Not owned; null (the default) finds the target along the application's chain.
  Runtime::IActionTarget* target() const { return m_target; }
  void setTarget(Runtime::IActionTarget* target) { m_target = target; }

  // The tick's work, also callable at once.
  void windowDidUpdate();

  std::string Action() const override { return m_action; }
  void SetState(Runtime::ActionState state) override;
  void SetEnabled(bool enabled) override { setEnabled(enabled); }
  bool IsValidatingButton() const override { return true; }

 private:
  void SendAction();

  std::string m_action;
  Runtime::IActionTarget* m_target = nullptr;
  std::uint32_t m_tickObserver = 0;
};

class KyvValidatingNSPopupButton;

class KyvValidatingNSPopUpButtonDelegate {
 public:
  virtual ~KyvValidatingNSPopUpButtonDelegate() = default;
  virtual void windowDidUpdateWasCalledFromPopUpButton(KyvValidatingNSPopupButton& popUpButton) = 0;
};

// Tells its delegate after each tick of its window, so that the delegate can refresh it.
class KyvValidatingNSPopupButton : public QComboBox {
 public:
  explicit KyvValidatingNSPopupButton(QWidget* parent = nullptr);
  ~KyvValidatingNSPopupButton() override;

  std::shared_ptr<KyvValidatingNSPopUpButtonDelegate> delegate() const { return m_delegate.lock(); }
  // Held weakly.
  void setDelegate(const std::shared_ptr<KyvValidatingNSPopUpButtonDelegate>& delegate) { m_delegate = delegate; }

  // Without a delegate a tick is ignored.
  void windowDidUpdate();

 private:
  std::weak_ptr<KyvValidatingNSPopUpButtonDelegate> m_delegate;
  std::uint32_t m_tickObserver = 0;
};
