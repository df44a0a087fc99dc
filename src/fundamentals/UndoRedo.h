#pragma once
// The two stacks behind undo and redo: closures that restore a state, each with the
// label of its step. The stacks know nothing of documents; closures carry all state.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "fundamentals/Optional.h"

namespace KyvSoftware {

class CUndoRedo {
 public:
  using Closure = std::function<void()>;

  // maxStates: the most entries both stacks may hold together.
  explicit CUndoRedo(std::uint32_t maxStates);
  ~CUndoRedo();
  CUndoRedo(const CUndoRedo&) = delete;
  CUndoRedo& operator=(const CUndoRedo&) = delete;

  // Stores the closure that brings back the state before a change; empties the redo
  // stack and trims.
  void AddPreUndo(Closure closure, const std::string& label);
  // Runs the next undo and keeps `closure` (back to the present) as the next redo under
  // the same label. False, with nothing run, when there is nothing to undo.
  bool ApplyUndo(Closure closure);
  // The mirror image of ApplyUndo.
  bool ApplyRedo(Closure closure);

  optional<std::string> UndoAvailable() const;
  optional<std::string> RedoAvailable() const;

  // Drops the oldest undo entries, then the oldest redo entries, down to maxStates.
  void TrimUndoStates();

 private:
  struct Entry {
    Closure closure;
    std::string label;
  };
  using Stack = std::deque<Entry>;  // oldest first, the next step last

  static bool Apply(Stack& from, Stack& to, Closure closure);
  static void Clear(Stack& stack);

  std::uint32_t m_maxStates;
  Stack m_undoStack;
  Stack m_redoStack;
};

}  // namespace KyvSoftware
