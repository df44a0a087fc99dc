#pragma once
// Actions travel by name (the selector, as "saveDocument:") along a chain of targets: the
// first target that responds performs it. A target responds when it has an entry for the
// name and the entry's enabling function, if any, agrees; a menu item or control is
// enabled when some target responds, and shows the state (check mark) of that target.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Runtime {

enum class ActionState { Off = 0, On = 1, Mixed = 2 };

class IValidatedItem;

class IActionTarget {
 public:
  virtual ~IActionTarget() = default;
  virtual bool RespondsToAction(const std::string& action) const = 0;
  // Called only after RespondsToAction answered true. sender may be null.
  virtual void PerformAction(const std::string& action, void* sender) = 0;
  // Absent: the item shows no state of its own.
  virtual std::optional<ActionState> StateForAction(const std::string& /*action*/) const { return std::nullopt; }
  // Present: the item is hidden (true) or shown (false); absent leaves it as it is.
  virtual std::optional<bool> HiddenForAction(const std::string& /*action*/) const { return std::nullopt; }
  // A target's own validation of a self-validating item, asked in this order once the
  // target responds to the item's action: the item's enabling, or absent when the target
  // has no such validation.
  virtual std::optional<bool> ValidateButton(IValidatedItem& /*item*/) const { return std::nullopt; }
  virtual std::optional<bool> ValidateUserInterfaceItem(IValidatedItem& /*item*/) const { return std::nullopt; }
};

// A menu item, toolbar segment or button under validation, as a target's state table
// sees it. Items that cannot be hidden or enabled ignore those calls.
class IValidatedItem {
 public:
  virtual ~IValidatedItem() = default;
  virtual std::string Action() const = 0;
  virtual void SetState(ActionState state) = 0;
  virtual void SetHidden(bool /*hidden*/) {}
  virtual void SetEnabled(bool /*enabled*/) {}
  // A button that validates itself by its tool's state (not a menu item).
  virtual bool IsValidatingButton() const { return false; }
};

// An item that only remembers what validation set on it.
class RecordingItem : public IValidatedItem {
 public:
  explicit RecordingItem(std::string action) : m_action(std::move(action)) {}
  std::string Action() const override { return m_action; }
  void SetState(ActionState state) override { this->state = state; }
  void SetHidden(bool hidden) override { this->hidden = hidden; }
  void SetEnabled(bool enabled) override { this->enabled = enabled; }

  std::optional<ActionState> state;
  std::optional<bool> hidden;
  std::optional<bool> enabled;

 private:
  std::string m_action;
};

// The usual target: a table of named entries.
class ActionTable : public IActionTarget {
 public:
  using Perform = std::function<void(void* sender)>;
  using Enabled = std::function<bool()>;
  using State = std::function<ActionState()>;

  // Replaces an entry of the same name. Empty enabling means always enabled.
  void Add(const std::string& action, Perform perform, Enabled enabled = {}, State state = {});
  void Remove(const std::string& action);
  bool Has(const std::string& action) const { return m_entries.count(action) != 0; }

  bool RespondsToAction(const std::string& action) const override;
  void PerformAction(const std::string& action, void* sender) override;
  std::optional<ActionState> StateForAction(const std::string& action) const override;

 private:
  struct Entry {
    Perform perform;
    Enabled enabled;
    State state;
  };
  std::map<std::string, Entry> m_entries;
};

class ActionRouter {
 public:
  // Answers the targets in the order they are asked; null entries are skipped, and a target
  // listed again is not asked again.
  using Chain = std::function<std::vector<IActionTarget*>()>;

  struct Validation {
    bool enabled = false;
    std::optional<ActionState> state;
    std::optional<bool> hidden;
  };

  explicit ActionRouter(Chain chain) : m_chain(std::move(chain)) {}

  IActionTarget* TargetForAction(const std::string& action) const;
  // False when no target responds.
  bool SendAction(const std::string& action, void* sender = nullptr) const;
  Validation Validate(const std::string& action) const;
  // The enabling of a self-validating item (a button) that has its own target or none:
  // disabled without an action, or when that target (else the first that responds)
  // does not respond; else the target's button validation, else its item validation,
  // else enabled.
  bool ValidateItem(IValidatedItem& item, IActionTarget* ownTarget = nullptr) const;

 private:
  Chain m_chain;
};

}  // namespace Runtime
