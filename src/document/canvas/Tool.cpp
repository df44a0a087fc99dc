#include "document/canvas/Tool.h"

#include <memory>
#include <utility>

namespace KyvSoftware::Tools {

namespace {

// Runs the restore function of the pushed cursor when the last holder lets go.
struct PushedCursor {
  explicit PushedCursor(std::function<void()> restore) : m_restore(std::move(restore)) {}
  PushedCursor(const PushedCursor&) = delete;
  PushedCursor& operator=(const PushedCursor&) = delete;
  ~PushedCursor() {
    if (m_restore) m_restore();
  }

 private:
  std::function<void()> m_restore;
};

}  // namespace

std::function<void(std::string)> IToolDelegate::MakeReplaceTemporaryCursorFn(IToolDelegate* delegate) {
  struct State {
    std::string name;
    std::shared_ptr<PushedCursor> pushed;
  };
  auto state = std::make_shared<State>();
  return [delegate, state](std::string name) {
    if (name == state->name) return;
    state->name = name;
    // The previous cursor goes before the next one is pushed.
    state->pushed.reset();
    if (delegate == nullptr) return;
    const optional<RestoreCursorFn> restore = delegate->SetCursorTemporary(name);
    state->pushed = std::make_shared<PushedCursor>(restore ? *restore : RestoreCursorFn());
  };
}

}  // namespace KyvSoftware::Tools
