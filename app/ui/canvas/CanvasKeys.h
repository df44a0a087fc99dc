#pragma once
// The keys of the tools on a Qt keyboard: which Qt keys fill the seven places of a
// KeysState, which keys are modifiers, and the modifiers in effect after a key event.
#include <optional>

#include <QEvent>

#include "document/canvas/Tool.h"

class QInputEvent;

// The place of a Qt key in a KeysState: 0 space, 1 Return or keypad Enter, 2 Backspace or
// Delete, 3 to 6 the arrows left, right, up and down; none for any other key.
std::optional<int> KeysStatePosition(int key);
// Sets the place of the key, if it has one.
void SetKeyInKeysState(KyvSoftware::Tools::KeysState& keys, int key);

// Shift, Control, Alt, Meta and the other keys that only change modifiers.
bool IsModifierKey(int key);

// The event's modifiers; for the press or release of a modifier key, with that key's
// modifier already down or up (X11 reports the state from before the key).
Qt::KeyboardModifiers ModifiersAfter(const QInputEvent& event);
