/*
 * Ties QActions to named actions: each action carries its name as a property, and triggering it
 * sends that name through one application-wide router or to a fixed target. The router gets its
 * targets from a function that joins the application's chain with the supplemental providers.
 * Validation goes the other way, reading the name from the property, asking the router and writing
 * the answer into the QAction.
 */
#include "ui/controls/ActionBridge.h"

#include <map>

#include <QAction>
#include <QMenu>
#include <QVariant>

#include "document/selection/DryRunPass.h"

namespace {

constexpr const char* kActionProperty = "fyxAction";

struct Routing {
  Runtime::ActionRouter::Chain chain;
  // Ordered by token, so supplemental targets follow one another in the order they were added.
  std::map<int, TargetProvider> supplemental;
  int lastToken = 0;
};

Routing& TheRouting() {
  static Routing routing;
  return routing;
}

}  // namespace

Runtime::ActionRouter& ApplicationRouter() {
  static Runtime::ActionRouter router([] {
    Routing& routing = TheRouting();
    std::vector<Runtime::IActionTarget*> targets;
    // Calling an empty std::function would throw, so an unset chain is skipped.
    if (routing.chain) targets = routing.chain();
    for (const auto& [token, provider] : routing.supplemental) {
      for (Runtime::IActionTarget* target : provider()) targets.push_back(target);
    }
    return targets;
  });
  return router;
}

void SetApplicationChain(Runtime::ActionRouter::Chain chain) { TheRouting().chain = std::move(chain); }

int AddSupplementalTargets(TargetProvider provider) {
  Routing& routing = TheRouting();
  // Tokens start at 1 and are not used again, so removing an old token a second time cannot hit a
  // later provider.
  routing.supplemental.emplace(++routing.lastToken, std::move(provider));
  return routing.lastToken;
}

void RemoveSupplementalTargets(int token) { TheRouting().supplemental.erase(token); }

QAction* MakeRoutedAction(const QString& text, const std::string& action, QObject* parent,
                          const QKeySequence& shortcut) {
  auto* qaction = new QAction(text, parent);
  qaction->setProperty(kActionProperty, QString::fromStdString(action));
  if (!shortcut.isEmpty()) qaction->setShortcut(shortcut);
  QObject::connect(qaction, &QAction::triggered, qaction, [qaction, action] {
    // Shortcuts fire without the menu opening: ask again before performing.
    ApplicationRouter().SendAction(action, qaction);
  });
  return qaction;
}

std::string RoutedActionName(const QAction* action) {
  return action != nullptr ? action->property(kActionProperty).toString().toStdString() : std::string();
}

void RouteAction(QAction* action, const std::string& name, Runtime::IActionTarget* target) {
  if (action == nullptr) return;
  // What it was connected to send before goes: its own connections are made with it as
  // the context.
  QObject::disconnect(action, &QAction::triggered, action, nullptr);
  // The property changes with the connection, because validation finds the name there.
  action->setProperty(kActionProperty, QString::fromStdString(name));
  QObject::connect(action, &QAction::triggered, action, [action, name, target] {
    if (target == nullptr) {
      ApplicationRouter().SendAction(name, action);
    } else if (target->RespondsToAction(name)) {
      target->PerformAction(name, action);
    }
  });
}

void ValidateRoutedActions(const QList<QAction*>& actions) {
  // The items' dry runs share one look at the selection; submenus join the outer pass.
  const KyvSoftware::RorodIdev::DryRunPass pass;
  for (QAction* action : actions) {
    // Submenus are validated with their parent, at any depth, even when the submenu's own item has
    // no routed name.
    if (QMenu* submenu = action->menu()) ValidateRoutedActions(submenu->actions());
    const std::string name = RoutedActionName(action);
    // Items without a name keep the state their own code gave them.
    if (name.empty()) continue;
    const Runtime::ActionRouter::Validation validation = ApplicationRouter().Validate(name);
    action->setEnabled(validation.enabled);
    action->setCheckable(validation.state.has_value());
    // Any state but Off shows a check mark. setChecked emits toggled but not triggered, so
    // updating the mark does not send the action.
    if (validation.state) action->setChecked(*validation.state != Runtime::ActionState::Off);
    // A target that says nothing about hiding leaves the visibility alone.
    if (validation.hidden) action->setVisible(!*validation.hidden);
  }
}

void ValidateMenuWhenShown(QMenu* menu) {
  // The list of actions is read at each showing, so items added later are included.
  QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] { ValidateRoutedActions(menu->actions()); });
}
