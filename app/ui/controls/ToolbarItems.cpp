/*
 * Sends an item's action when it is triggered and revalidates the item on each update tick of a
 * window that holds it. The base class does the sending and the tick filtering; the subclasses
 * decide in validate() how the state is set.
 */
#include "ui/controls/ToolbarItems.h"

#include <QWidget>

#include "ui/controls/ActionBridge.h"
#include "ui/services/WindowUpdateTicker.h"

ToolbarItemWithMenuForm::ToolbarItemWithMenuForm(const QString& text, std::string action, QObject* parent)
    : QWidgetAction(parent), m_action(std::move(action)) {
  setText(text);
  connect(this, &QAction::triggered, this, [this] { Send(); });
  m_tickObserver = WindowUpdateTicker::WindowDidUpdate().AddObserver([this](QWidget* window) {
    if (IsInWindow(window)) validate();
  });
}

ToolbarItemWithMenuForm::~ToolbarItemWithMenuForm() {
  // The observer captures this, so it must be removed before the item goes.
  WindowUpdateTicker::WindowDidUpdate().RemoveObserver(m_tickObserver);
}

bool ToolbarItemWithMenuForm::IsInWindow(const QWidget* window) const {
  for (QObject* object : associatedObjects()) {
    const auto* widget = qobject_cast<const QWidget*>(object);
    // Compared afresh on each tick, so an item moved to another toolbar follows that toolbar's
    // window.
    if (widget != nullptr && widget->window() == window) return true;
  }
  return false;
}

void ToolbarItemWithMenuForm::Send() {
  if (m_action.empty()) return;
  if (m_target == nullptr) {
    ApplicationRouter().SendAction(m_action, this);
  } else if (m_target->RespondsToAction(m_action)) {
    m_target->PerformAction(m_action, this);
  }
}

void ToolbarItemWithMenuForm::setAlternativeMenuItemOverride(QAction* menuItem) {
  m_alternativeMenuItemOverride = menuItem;
  if (menuItem != nullptr) RouteAction(menuItem, m_action, m_target);
  m_menuFormRepresentation = menuItem;
}

// Answers a copy, so validate() runs the handler with the mutex released. A handler that replaces
// itself through setValidationHandler would otherwise deadlock.
ValidatingToolbarItem::ValidationHandler ValidatingToolbarItem::validationHandler() const {
  std::lock_guard<std::mutex> lock(m_handlerLock);
  return m_validationHandler;
}

void ValidatingToolbarItem::setValidationHandler(ValidationHandler handler) {
  std::lock_guard<std::mutex> lock(m_handlerLock);
  m_validationHandler = std::move(handler);
}

void ValidatingToolbarItem::validate() {
  // The toolbar's own validation is never run: the function alone decides.
  if (const ValidationHandler handler = validationHandler()) handler(*this);
}

void MenuEnabledToolbarItem::validate() {
  const std::string& action = actionName();
  if (action.empty()) return;
  setEnabled(target() != nullptr ? target()->RespondsToAction(action) : ApplicationRouter().Validate(action).enabled);
}
