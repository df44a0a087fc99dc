#pragma once
// Toolbar items that send an action to a target (or along the application's chain when
// they have none) and carry a menu form: the menu item the window's toolbar shows in
// place of the item when it is collapsed to text or overflows.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include <QPointer>
#include <QWidgetAction>

#include "core/ActionRouter.h"

class ToolbarItemWithMenuForm : public QWidgetAction {
 public:
  ToolbarItemWithMenuForm(const QString& text, std::string action, QObject* parent);
  ~ToolbarItemWithMenuForm() override;

  const std::string& actionName() const { return m_action; }
  void setActionName(std::string action) { m_action = std::move(action); }
  // Not owned; must outlive the item.
  Runtime::IActionTarget* target() const { return m_target; }
  void setTarget(Runtime::IActionTarget* target) { m_target = target; }

  QAction* alternativeMenuItemOverride() const { return m_alternativeMenuItemOverride; }
  // The item becomes the menu form, sending the item's action to the item's target as
  // they are now (later changes of either are not passed on); null removes the menu form.
  void setAlternativeMenuItemOverride(QAction* menuItem);
  QAction* menuFormRepresentation() const { return m_menuFormRepresentation; }

 protected:
  // Called on each tick of the window the item's toolbar is in.
  virtual void validate() = 0;

 private:
  bool IsInWindow(const QWidget* window) const;
  void Send();

  std::string m_action;
  Runtime::IActionTarget* m_target = nullptr;
  QPointer<QAction> m_alternativeMenuItemOverride;
  QPointer<QAction> m_menuFormRepresentation;
  std::uint32_t m_tickObserver = 0;
};

// A toolbar item whose enabled and selected states its stored function alone sets, on
// each tick; without a function it keeps whatever state it has.
class ValidatingToolbarItem : public ToolbarItemWithMenuForm {
 public:
  using ValidationHandler = std::function<void(ValidatingToolbarItem& item)>;

  using ToolbarItemWithMenuForm::ToolbarItemWithMenuForm;

  ValidationHandler validationHandler() const;
  void setValidationHandler(ValidationHandler handler);
  void validate() override;

 private:
  mutable std::mutex m_handlerLock;
  ValidationHandler m_validationHandler;
};

// A toolbar item enabled, on each tick, when its target (or the chain) responds to its
// action; one without an action is left as it is.
class MenuEnabledToolbarItem : public ToolbarItemWithMenuForm {
 public:
  using ToolbarItemWithMenuForm::ToolbarItemWithMenuForm;
  void validate() override;
};
