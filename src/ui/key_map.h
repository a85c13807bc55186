#pragma once
// Qt key events as the Windows virtual-key codes of a Japanese keyboard, the
// form in which the run engine and the commands judge keys.
#include <Qt>

#include "core/virtual_keys.h"

class QKeyEvent;

namespace kf::ui {

namespace vk = ::kf::vk;

// VB shift state: 1 Shift, 2 Ctrl, 4 Alt.
int shiftState(Qt::KeyboardModifiers modifiers);

// The virtual-key code of a key, 0 when the key has none. Keypad keys carry
// Qt::KeypadModifier: digits become 96 … 105, the navigation keys of a keypad
// without Num Lock keep the codes of the navigation keys, as on Windows.
int virtualKey(int qtKey, Qt::KeyboardModifiers modifiers);
int virtualKey(const QKeyEvent& event);

// The character of a key as a character event would carry it (0 when none):
// the first UTF-16 unit of the event's text.
int characterCode(const QKeyEvent& event);

}  // namespace kf::ui
