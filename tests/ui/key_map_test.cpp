/*
 * Checks the mapping from Qt key codes and modifiers to Windows-style virtual-key numbers for a
 * Japanese keyboard, the shift-state bit mask, and the character code taken from a key event.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "ui/key_map.h"

namespace kf::ui {
namespace {

// One row of the table: a label for the failure message, the Qt key and modifiers given to
// virtualKey, and the number it must return.
struct Case {
    const char* what;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    int expected;
};

TEST(KeyMap, QtKeysBecomeVirtualKeysOfAJapaneseKeyboard) {
    // The number follows the physical key, not the character. Shifted symbols give the key they
    // sit on: & gives 54, the 6 key, and + with Shift gives 187, the ; key. KeypadModifier picks
    // keypad codes, so 4 gives 100 instead of 52, while keypad keys without Num Lock keep their
    // navigation codes (Left gives 37). Unknown keys give 0.
    const Case cases[] = {
        {"letter", Qt::Key_A, Qt::NoModifier, 65},
        {"letter with Shift", Qt::Key_Z, Qt::ShiftModifier, 90},
        {"main-row digit", Qt::Key_4, Qt::NoModifier, 52},
        {"keypad digit", Qt::Key_4, Qt::KeypadModifier, 100},
        {"keypad 0", Qt::Key_0, Qt::KeypadModifier, 96},
        {"keypad 4 without Num Lock", Qt::Key_Left, Qt::KeypadModifier, 37},
        {"keypad 7 without Num Lock", Qt::Key_Home, Qt::KeypadModifier, 36},
        {"keypad 0 without Num Lock", Qt::Key_Insert, Qt::KeypadModifier, 45},
        {"keypad 5 without Num Lock", Qt::Key_Clear, Qt::KeypadModifier, 12},
        {"keypad plus", Qt::Key_Plus, Qt::KeypadModifier, 107},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 13},
        {"keypad minus", Qt::Key_Minus, Qt::KeypadModifier, 109},
        {"keypad decimal", Qt::Key_Period, Qt::KeypadModifier, 110},
        {"plus on the ; key", Qt::Key_Plus, Qt::ShiftModifier, 187},
        {"; key", Qt::Key_Semicolon, Qt::NoModifier, 187},
        {": key", Qt::Key_Colon, Qt::NoModifier, 186},
        {"comma", Qt::Key_Comma, Qt::NoModifier, 188},
        {"less-than on the comma key", Qt::Key_Less, Qt::ShiftModifier, 188},
        {"period", Qt::Key_Period, Qt::NoModifier, 190},
        {"minus", Qt::Key_Minus, Qt::NoModifier, 189},
        {"equals on the minus key", Qt::Key_Equal, Qt::ShiftModifier, 189},
        {"shifted 1", Qt::Key_Exclam, Qt::ShiftModifier, 49},
        {"ampersand on the 6 key", Qt::Key_Ampersand, Qt::ShiftModifier, 54},
        {"at sign", Qt::Key_At, Qt::NoModifier, 192},
        {"underscore on the ro key", Qt::Key_Underscore, Qt::ShiftModifier, 226},
        {"Return", Qt::Key_Return, Qt::NoModifier, 13},
        {"Space", Qt::Key_Space, Qt::NoModifier, 32},
        {"BackSpace", Qt::Key_Backspace, Qt::NoModifier, 8},
        {"Esc", Qt::Key_Escape, Qt::NoModifier, 27},
        {"Shift", Qt::Key_Shift, Qt::ShiftModifier, 16},
        {"Ctrl", Qt::Key_Control, Qt::ControlModifier, 17},
        {"Alt", Qt::Key_Alt, Qt::AltModifier, 18},
        {"F2", Qt::Key_F2, Qt::NoModifier, 113},
        {"F11", Qt::Key_F11, Qt::NoModifier, 122},
        {"application key", Qt::Key_Menu, Qt::NoModifier, 93},
        {"英数 key", Qt::Key_Eisu_toggle, Qt::NoModifier, 240},
        {"無変換 key", Qt::Key_Muhenkan, Qt::NoModifier, 29},
        {"navigation Down", Qt::Key_Down, Qt::NoModifier, 40},
        {"unknown key", Qt::Key_MediaPlay, Qt::NoModifier, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(virtualKey(c.qtKey, c.modifiers), c.expected) << c.what;
}

TEST(KeyMap, ShiftStateAndCharactersFollowTheEvent) {
    // Shift, Ctrl and Alt are bits 1, 2 and 4, so Alt with Shift gives 5; the keypad flag adds
    // nothing.
    EXPECT_EQ(shiftState(Qt::NoModifier), 0);
    EXPECT_EQ(shiftState(Qt::ShiftModifier), 1);
    EXPECT_EQ(shiftState(Qt::ControlModifier), 2);
    EXPECT_EQ(shiftState(Qt::AltModifier | Qt::ShiftModifier), 5);
    EXPECT_EQ(shiftState(Qt::KeypadModifier), 0);

    // From an event, the virtual key still comes out as 54 for the 6 key; characterCode gives '&'
    // for this press and 0 for Shift pressed alone.
    QKeyEvent ampersand(QEvent::KeyPress, Qt::Key_Ampersand, Qt::ShiftModifier, QStringLiteral("&"));
    EXPECT_EQ(virtualKey(ampersand), 54);
    EXPECT_EQ(characterCode(ampersand), '&');
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(characterCode(shift), 0);
}

}  // namespace
}  // namespace kf::ui
