#include "ui/window/FloatingWindowMenuKeys.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include "ui/controls/ActionBridge.h"
#include "ui/window/DocumentBase.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"
#include "ui/window/Transform.h"

namespace {

void CollectKeyedActions(const QList<QAction*>& actions, std::vector<QAction*>& into) {
  for (QAction* action : actions) {
    if (QMenu* menu = action->menu()) {
      CollectKeyedActions(menu->actions(), into);
    } else if (!action->shortcuts().isEmpty()) {
      into.push_back(action);
    }
  }
}

// The text field that takes the typing: the focus itself, or the field of the focused
// spin box or editable combo box.
QLineEdit* FocusedField() {
  QWidget* focus = QApplication::focusWidget();
  if (auto* field = qobject_cast<QLineEdit*>(focus)) return field;
  if (auto* combo = qobject_cast<QComboBox*>(focus)) return combo->lineEdit();
  if (qobject_cast<QAbstractSpinBox*>(focus) != nullptr) return focus->findChild<QLineEdit*>();
  return nullptr;
}

}  // namespace

FloatingWindowMenuKeys::FloatingWindowMenuKeys(DocumentController& controller) : m_controller(controller) {
  m_close = new QAction(this);
  QObject::connect(m_close, &QAction::triggered, this, [this] {
    if (m_floating != nullptr) m_floating->close();
  });
  QCoreApplication::instance()->installEventFilter(this);
}

FloatingWindowMenuKeys::~FloatingWindowMenuKeys() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeEventFilter(this);
  TakeBack();
}

DocumentWindow* FloatingWindowMenuKeys::DocumentWindowFor(QWidget* window) const {
  if (window == nullptr || !window->isWindow() || dynamic_cast<DocumentWindow*>(window) != nullptr) return nullptr;
  switch (window->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
      return nullptr;
    default:
      break;
  }
  // A modal window waits for its answer; the window behind it takes no keys meanwhile.
  if (window->isModal()) return nullptr;
  const std::vector<DocumentBase*> documents = m_controller.Documents();
  for (QWidget* owner = window->parentWidget(); owner != nullptr; owner = owner->parentWidget()) {
    for (DocumentBase* document : documents) {
      if (document->Window() != nullptr && document->Window() == owner->window()) return document->Window();
    }
  }
  DocumentBase* current = m_controller.CurrentDocument();
  return current != nullptr ? current->Window() : nullptr;
}

void FloatingWindowMenuKeys::Lend(QWidget* floating, DocumentWindow& target) {
  TakeBack();
  m_floating = floating;
  // The keys send their actions to the current document: the one the window stands over.
  for (DocumentBase* document : m_controller.Documents()) {
    if (document->Window() == &target && m_controller.CurrentDocument() != document) {
      m_controller.DocumentWindowBecameMain(*document);
    }
  }
  std::vector<QAction*> actions;
  CollectKeyedActions(target.menuBar()->actions(), actions);
  for (QAction* action : actions) {
    if (RoutedActionName(action) == "performClose:") {
      m_close->setShortcuts(action->shortcuts());
      floating->addAction(m_close);
      continue;
    }
    // Shortcuts of the window's context: while the floating window is active, the action
    // answers there and only there.
    floating->addAction(action);
    m_lent.emplace_back(action);
  }
}

void FloatingWindowMenuKeys::TakeBack() {
  if (m_floating != nullptr) {
    for (const QPointer<QAction>& action : m_lent) {
      if (action != nullptr) m_floating->removeAction(action);
    }
    m_floating->removeAction(m_close);
  }
  m_lent.clear();
  m_floating = nullptr;
}

void FloatingWindowMenuKeys::PrepareForKey() {
  // What the field shows is what the user sees as done: it is taken before the key acts.
  if (QLineEdit* field = FocusedField(); field != nullptr && field->window() == m_floating && field->isModified()) {
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(QApplication::focusWidget())) {
      spin->interpretText();
    } else {
      emit field->editingFinished();
    }
  }
  // Size edits wait half a second before they are sent: a save must not come before them.
  if (Transform* transform = Transform::SharedIfMade()) transform->delayedApplyChange();
}

bool FloatingWindowMenuKeys::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::WindowActivate:
      if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
        auto* window = static_cast<QWidget*>(watched);
        if (DocumentWindow* target = DocumentWindowFor(window)) {
          Lend(window, *target);
        } else if (window != m_floating) {
          TakeBack();
        }
      }
      break;
    case QEvent::WindowDeactivate:
      if (watched == m_floating) TakeBack();
      break;
    case QEvent::ShortcutOverride: {
      if (m_floating == nullptr || !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != m_floating) {
        break;
      }
      auto* key = static_cast<QKeyEvent*>(event);
      const bool undo = key->matches(QKeySequence::Undo);
      const bool redo = key->matches(QKeySequence::Redo);
      if (undo || redo) {
        // A field takes Undo and Redo even with nothing of its own to undo: then they are
        // the drawing's.
        QLineEdit* field = FocusedField();
        const bool fieldsOwn = field != nullptr && field->isModified() &&
                               (undo ? field->isUndoAvailable() : field->isRedoAvailable());
        if (field != nullptr && !fieldsOwn) {
          key->ignore();
          return true;
        }
      }
      // Once per key: the override goes to the focus first, then up to the window.
      QWidget* focus = QApplication::focusWidget();
      if (watched == focus || (focus == nullptr && watched == m_floating)) {
        QList<QAction*> lent;
        for (const QPointer<QAction>& action : m_lent) {
          if (action != nullptr) lent.push_back(action);
        }
        ValidateRoutedActions(lent);
      }
      break;
    }
    case QEvent::Shortcut:
      for (const QPointer<QAction>& action : m_lent) {
        if (action == watched) {
          PrepareForKey();
          break;
        }
      }
      break;
    default:
      break;
  }
  return false;
}
