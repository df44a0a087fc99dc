#pragma once
// The drawing document keeps its own undo history of snapshot states; the window's undo
// stack mirrors it: every state the drawing stores before a change becomes one entry of
// its own, named after the change, and undoing or redoing the entry undoes or redoes the
// drawing. The drawing keeps the states; the entries only point back. Main thread only.
#include <functional>
#include <memory>

#include <QString>

#include "core/Scheduler.h"
#include "document/LocalizableString.h"

class QUndoStack;

namespace KyvSoftware::RorodIdev {
class IDocument;
}

class UndoBridge {
 public:
  using IDocument = KyvSoftware::RorodIdev::IDocument;
  using LocalizableString = KyvSoftware::RorodIdev::Localization::LocalizableString;

  struct Hooks {
    // The platform's change type: 0 for a new entry, 1 undone, 5 redone.
    std::function<void(int changeType)> changeCount;
    // Marks the canvas as needing display.
    std::function<void()> redraw;
  };

  // Installs the bridge's did-store function in the drawing document, which must outlive
  // the bridge or see detach() first.
  UndoBridge(IDocument& document, Hooks hooks);
  UndoBridge(const UndoBridge&) = delete;
  UndoBridge& operator=(const UndoBridge&) = delete;
  ~UndoBridge();

  // The drawing's did-store function becomes one that does nothing; later states reach
  // nobody. Runs once.
  void detach();

  // One entry, for this bridge's drawing only.
  void undoNotificationFromDocument(IDocument* document, const LocalizableString& name);
  // What the entries perform: the drawing's undo or redo, then the redraw.
  void applyUndo();
  void applyRedo();

  QUndoStack& stack() const { return *m_stack; }

  // The drawing's next undo capture shares the copies of what it leaves unchanged; a
  // drawing just opened, or put back by an undo or redo from its stored copies, has none.
  // They are made a second after the last call, while the window waits, so that the next
  // edit copies only what it changes.
  void prepareCopiesWhenIdle();

  // The name in the string table "undo-redo" under the key; the English text when the
  // table has none.
  static QString ActionName(const LocalizableString& name);

 private:
  IDocument* m_document;
  Hooks m_hooks;
  std::unique_ptr<QUndoStack> m_stack;
  // The drawing's did-store function holds it weakly.
  std::shared_ptr<UndoBridge*> m_self;
  Runtime::DelayedCall m_prepareCopies;
};
