#include "core/ActionRouter.h"

#include <algorithm>

namespace Runtime {

void ActionTable::Add(const std::string& action, Perform perform, Enabled enabled, State state) {
  m_entries[action] = Entry{std::move(perform), std::move(enabled), std::move(state)};
}

void ActionTable::Remove(const std::string& action) { m_entries.erase(action); }

bool ActionTable::RespondsToAction(const std::string& action) const {
  const auto it = m_entries.find(action);
  if (it == m_entries.end() || !it->second.perform) return false;
  return !it->second.enabled || it->second.enabled();
}

void ActionTable::PerformAction(const std::string& action, void* sender) {
  const auto it = m_entries.find(action);
  if (it == m_entries.end() || !it->second.perform) return;
  // A copy: the action may replace its own entry.
  const Perform perform = it->second.perform;
  perform(sender);
}

std::optional<ActionState> ActionTable::StateForAction(const std::string& action) const {
  const auto it = m_entries.find(action);
  if (it == m_entries.end() || !it->second.state) return std::nullopt;
  return it->second.state();
}

IActionTarget* ActionRouter::TargetForAction(const std::string& action) const {
  if (!m_chain) return nullptr;
  const std::vector<IActionTarget*> chain = m_chain();
  for (auto it = chain.begin(); it != chain.end(); ++it) {
    IActionTarget* target = *it;
    if (target == nullptr) continue;
    // A chain may list a target twice (the window document before the delegate and again
    // among the current document's); having said no, it would only say no again, after a
    // second dry run of the action.
    if (std::find(chain.begin(), it, target) != it) continue;
    if (target->RespondsToAction(action)) return target;
  }
  return nullptr;
}

bool ActionRouter::SendAction(const std::string& action, void* sender) const {
  IActionTarget* target = TargetForAction(action);
  if (target == nullptr) return false;
  target->PerformAction(action, sender);
  return true;
}

ActionRouter::Validation ActionRouter::Validate(const std::string& action) const {
  Validation validation;
  if (IActionTarget* target = TargetForAction(action)) {
    validation.enabled = true;
    validation.state = target->StateForAction(action);
    validation.hidden = target->HiddenForAction(action);
  }
  return validation;
}

bool ActionRouter::ValidateItem(IValidatedItem& item, IActionTarget* ownTarget) const {
  const std::string action = item.Action();
  if (action.empty()) return false;
  IActionTarget* target = ownTarget;
  if (target == nullptr) {
    // The target found has just responded.
    target = TargetForAction(action);
    if (target == nullptr) return false;
  } else if (!target->RespondsToAction(action)) {
    return false;
  }
  if (const std::optional<bool> enabled = target->ValidateButton(item)) return *enabled;
  if (const std::optional<bool> enabled = target->ValidateUserInterfaceItem(item)) return *enabled;
  return true;
}

}  // namespace Runtime
