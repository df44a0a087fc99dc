#pragma once
// Menu items and buttons send action names through the application's router. Enabling
// and check marks are asked when a menu opens and on every window tick.
#include <functional>
#include <string>
#include <vector>

#include <QKeySequence>
#include <QList>
#include <QString>

#include "core/ActionRouter.h"

class QAction;
class QMenu;
class QObject;

// The router of the whole application: the chain the application sets, then the
// supplemental targets.
Runtime::ActionRouter& ApplicationRouter();
// The chain before the supplemental targets (the key window's responders and the
// application delegate). An empty chain reaches only the supplemental targets.
void SetApplicationChain(Runtime::ActionRouter::Chain chain);

using TargetProvider = std::function<std::vector<Runtime::IActionTarget*>()>;
// Answers a token for RemoveSupplementalTargets.
int AddSupplementalTargets(TargetProvider provider);
void RemoveSupplementalTargets(int token);

// An action whose triggering sends `action` through the router, with the QAction as sender.
QAction* MakeRoutedAction(const QString& text, const std::string& action, QObject* parent,
                          const QKeySequence& shortcut = QKeySequence());
// Empty for an action that is not routed.
std::string RoutedActionName(const QAction* action);
// Makes an existing action send `name` with itself as sender, in place of what it sent
// before: to the target alone when one is given (nothing when it does not respond), else
// through the router. The target is not owned and must outlive the action.
void RouteAction(QAction* action, const std::string& name, Runtime::IActionTarget* target = nullptr);
// Enables each routed action by the router, shows its state as a check mark and hides it
// when its target says so.
void ValidateRoutedActions(const QList<QAction*>& actions);
// Validates the menu's actions each time it is about to show.
void ValidateMenuWhenShown(QMenu* menu);
