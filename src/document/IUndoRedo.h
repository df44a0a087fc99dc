#pragma once
// Snapshot undo of a drawing document. Before an undoable change the present state (the
// drawing tree and the background picture) is captured as a closure that brings it back;
// undo and redo swap such closures between two stacks.
//
// Recording, by every operation that changes the document:
// - backdated: take MakeBackdatedStorePreUndoFn(name, true) before touching anything and
//   call it only if something changed (later calls do nothing);
// - immediate, where the change is certain: StorePreUndoState(name.key), then the
//   did-store hook, when set, with the document and name.
// A dry run records nothing.
#include <functional>
#include <string>

#include "document/LocalizableString.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {

class IDocument;

class IUndoRedo {
 public:
  // Lets the application mirror every recorded step, e.g. as one entry of its own undo
  // manager.
  using DidStoreFn = std::function<void(IDocument*, const Localization::LocalizableString&)>;

  virtual ~IUndoRedo() = default;
  // Apply the top step and answer its key; absent, with nothing changed or announced,
  // when the stack is empty.
  virtual optional<std::string> ApplyUndo() = 0;
  virtual optional<std::string> ApplyRedo() = 0;
  // The key of the step that would be applied.
  virtual optional<std::string> CanUndo() const = 0;
  virtual optional<std::string> CanRedo() const = 0;
  // Records the present state now; empties the redo stack. Does not call the hook.
  virtual void StorePreUndoState(std::string key) = 0;
  // Captures the present state now; the first call of the answer records it under
  // name.key (emptying the redo stack) and, with notify, calls the hook. Copies share
  // that first call. The answer must not outlive the document.
  virtual std::function<void()> MakeBackdatedStorePreUndoFn(const Localization::LocalizableString& name,
                                                            bool notify) = 0;
  virtual void SetNtfyDidStoreUndoStateFunction(DidStoreFn function) = 0;
  // May be empty.
  virtual const DidStoreFn& GetNtfyDidStoreUndoStateFunction() const = 0;
};

}  // namespace KyvSoftware::RorodIdev
