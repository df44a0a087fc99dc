#include "ui/window/UndoBridge.h"

#include <QCoreApplication>
#include <QUndoCommand>
#include <QUndoStack>

#include "document/IDocument.h"
#include "document/IUndoRedo.h"

namespace {

// An entry of the window's stack: a message back to the bridge. Pushing it runs its redo
// once; the drawing has already made the change then, so that first redo does nothing.
class CoreStateCommand : public QUndoCommand {
 public:
  CoreStateCommand(UndoBridge& bridge, const QString& text) : QUndoCommand(text), m_bridge(bridge) {}

  void undo() override { m_bridge.applyUndo(); }
  void redo() override {
    if (m_pushed) {
      m_pushed = false;
      return;
    }
    m_bridge.applyRedo();
  }

 private:
  UndoBridge& m_bridge;
  bool m_pushed = true;
};

}  // namespace

UndoBridge::UndoBridge(IDocument& document, Hooks hooks)
    : m_document(&document),
      m_hooks(std::move(hooks)),
      m_stack(std::make_unique<QUndoStack>()),
      m_self(std::make_shared<UndoBridge*>(this)) {
  document.UndoRedo()->SetNtfyDidStoreUndoStateFunction(
      [weak = std::weak_ptr<UndoBridge*>(m_self)](IDocument* storing, const LocalizableString& name) {
        if (const std::shared_ptr<UndoBridge*> bridge = weak.lock()) {
          (*bridge)->undoNotificationFromDocument(storing, name);
        }
      });
}

UndoBridge::~UndoBridge() { detach(); }

void UndoBridge::detach() {
  if (!m_self) return;
  m_prepareCopies.Cancel();
  m_self.reset();
  m_document->UndoRedo()->SetNtfyDidStoreUndoStateFunction([](IDocument*, const LocalizableString&) {});
}

QString UndoBridge::ActionName(const LocalizableString& name) {
  const QString translated = QCoreApplication::translate("undo-redo", name.key.c_str());
  // A key missing from the table comes back as it went in.
  if (translated == QString::fromStdString(name.key)) return QString::fromStdString(name.defaultText);
  return translated;
}

void UndoBridge::undoNotificationFromDocument(IDocument* document, const LocalizableString& name) {
  if (document == nullptr || document != m_document || !m_self) return;
  // Each stored state is an entry of its own, also several within one event.
  m_stack->push(new CoreStateCommand(*this, ActionName(name)));
  if (m_hooks.changeCount) m_hooks.changeCount(0);
}

void UndoBridge::prepareCopiesWhenIdle() {
  if (!m_self) return;
  // A capture that is never stored keeps its copies for the next one and records nothing.
  m_prepareCopies.Schedule(1.0, [this] { m_document->UndoRedo()->MakeBackdatedStorePreUndoFn({}, false); });
}

void UndoBridge::applyUndo() {
  m_document->UndoRedo()->ApplyUndo();
  prepareCopiesWhenIdle();
  if (m_hooks.redraw) m_hooks.redraw();
  if (m_hooks.changeCount) m_hooks.changeCount(1);
}

void UndoBridge::applyRedo() {
  m_document->UndoRedo()->ApplyRedo();
  prepareCopiesWhenIdle();
  if (m_hooks.redraw) m_hooks.redraw();
  if (m_hooks.changeCount) m_hooks.changeCount(5);
}
