#include "fundamentals/UndoRedo.h"

#include <utility>

namespace KyvSoftware {

CUndoRedo::CUndoRedo(std::uint32_t maxStates) : m_maxStates(maxStates) {}

CUndoRedo::~CUndoRedo() {
  Clear(m_redoStack);
  Clear(m_undoStack);
}

// Newest first, so closures that share state let go of it in the reverse of storing.
void CUndoRedo::Clear(Stack& stack) {
  while (!stack.empty()) stack.pop_back();
}

void CUndoRedo::AddPreUndo(Closure closure, const std::string& label) {
  Clear(m_redoStack);
  m_undoStack.push_back({std::move(closure), label});
  TrimUndoStates();
}

// The entry leaves its stack before it runs, so a closure that uses these stacks sees
// them consistent; if it throws, the entry is lost and `closure` is not kept.
bool CUndoRedo::Apply(Stack& from, Stack& to, Closure closure) {
  if (from.empty()) return false;
  Entry entry = std::move(from.back());
  from.pop_back();
  entry.closure();  // an empty closure raises std::bad_function_call
  to.push_back({std::move(closure), std::move(entry.label)});
  return true;
}

bool CUndoRedo::ApplyUndo(Closure closure) { return Apply(m_undoStack, m_redoStack, std::move(closure)); }

bool CUndoRedo::ApplyRedo(Closure closure) { return Apply(m_redoStack, m_undoStack, std::move(closure)); }

optional<std::string> CUndoRedo::UndoAvailable() const {
  if (m_undoStack.empty()) return {};
  return m_undoStack.back().label;
}

optional<std::string> CUndoRedo::RedoAvailable() const {
  if (m_redoStack.empty()) return {};
  return m_redoStack.back().label;
}

void CUndoRedo::TrimUndoStates() {
  while (m_undoStack.size() + m_redoStack.size() > m_maxStates) {
    if (!m_undoStack.empty())
      m_undoStack.pop_front();
    else
      m_redoStack.pop_front();
  }
}

}  // namespace KyvSoftware
