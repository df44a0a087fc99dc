/*
 * Translates Qt key codes for the canvas tools, into places of a KeysState and into modifier
 * flags. The functions keep no state, so the caller gathers several held keys by calling
 * SetKeyInKeysState once for each.
 */
#include "ui/canvas/CanvasKeys.h"

#include <QKeyEvent>

std::optional<int> KeysStatePosition(int key) {
  switch (key) {
    case Qt::Key_Space: return 0;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 1;
    case Qt::Key_Backspace:
    case Qt::Key_Delete: return 2;
    case Qt::Key_Left: return 3;
    case Qt::Key_Right: return 4;
    case Qt::Key_Up: return 5;
    case Qt::Key_Down: return 6;
    default: return std::nullopt;
  }
}

void SetKeyInKeysState(KyvSoftware::Tools::KeysState& keys, int key) {
  const std::optional<int> position = KeysStatePosition(key);
  if (!position) return;
  // The order must match the numbers from KeysStatePosition: Key_Delete gives 2, which is erase
  // here. A new place has to be added in both.
  bool* const places[] = {&keys.space, &keys.enter, &keys.erase, &keys.left, &keys.right, &keys.up, &keys.down};
  *places[*position] = true;
}

namespace {

Qt::KeyboardModifiers ModifierOfKey(int key) {
  switch (key) {
    case Qt::Key_Shift: return Qt::ShiftModifier;
    case Qt::Key_Control: return Qt::ControlModifier;
    case Qt::Key_Alt: return Qt::AltModifier;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R: return Qt::MetaModifier;
    case Qt::Key_AltGr: return Qt::GroupSwitchModifier;
    default: return Qt::NoModifier;
  }
}

}  // namespace

// Wider than ModifierOfKey: Caps Lock, Num Lock and the Hyper keys count here but have no flag
// there, so ModifiersAfter leaves the flags alone for them.
bool IsModifierKey(int key) {
  switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
      return true;
    default:
      return false;
  }
}

Qt::KeyboardModifiers ModifiersAfter(const QInputEvent& event) {
  Qt::KeyboardModifiers modifiers = event.modifiers();
  // Leaving here also keeps the cast below valid, as only key events go on.
  if (event.type() != QEvent::KeyPress && event.type() != QEvent::KeyRelease) return modifiers;
  const Qt::KeyboardModifiers own = ModifierOfKey(static_cast<const QKeyEvent&>(event).key());
  if (event.type() == QEvent::KeyPress)
    modifiers |= own;
  else
    modifiers &= ~own;
  return modifiers;
}
