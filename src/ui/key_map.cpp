/*
 * Translates Qt key events into the Windows virtual-key codes of a Japanese keyboard and into VB
 * shift-state bits. Digits, letters and function keys are computed from Qt's contiguous key
 * ranges. Every other key is looked up in three fixed tables, tried in order: keypad, main-only,
 * shared. A key's keypad meaning therefore wins only when its event carries Qt::KeypadModifier,
 * and otherwise the main-row meaning applies.
 */
#include "ui/key_map.h"

#include <QKeyEvent>

namespace kf::ui {
namespace {

// One table entry. The tables are scanned front to back and the first entry whose qtKey matches
// gives the code.
struct KeyCode {
    // A Qt::Key value as QKeyEvent::key() reports it.
    int qtKey;
    int code;
};

// Keys that are the same with and without the keypad. The shifted symbols of
// the Japanese layout name the physical key they are typed on.
constexpr KeyCode kKeys[] = {
    {Qt::Key_Backspace, vk::BackSpace},
    {Qt::Key_Tab, vk::Tab},
    {Qt::Key_Backtab, vk::Tab},
    {Qt::Key_Clear, vk::Clear},
    {Qt::Key_Return, vk::Enter},
    {Qt::Key_Enter, vk::Enter},
    {Qt::Key_Shift, vk::Shift},
    {Qt::Key_Control, vk::Ctrl},
    {Qt::Key_Alt, vk::Alt},
    {Qt::Key_AltGr, vk::Alt},
    {Qt::Key_Pause, vk::Pause},
    {Qt::Key_Escape, vk::Escape},
    {Qt::Key_Space, vk::Space},
    {Qt::Key_PageUp, vk::PageUp},
    {Qt::Key_PageDown, vk::PageDown},
    {Qt::Key_End, vk::End},
    {Qt::Key_Home, vk::Home},
    {Qt::Key_Left, vk::Left},
    {Qt::Key_Up, vk::Up},
    {Qt::Key_Right, vk::Right},
    {Qt::Key_Down, vk::Down},
    {Qt::Key_Insert, vk::Insert},
    {Qt::Key_Delete, vk::Delete},
    {Qt::Key_Meta, vk::LeftWin},
    {Qt::Key_Super_L, vk::LeftWin},
    {Qt::Key_Super_R, 92},
    {Qt::Key_Menu, vk::Apps},
    {Qt::Key_NumLock, vk::NumLock},
    {Qt::Key_ScrollLock, 145},
    {Qt::Key_Print, 44},
    // Caps Lock is the 英数 key on a Japanese keyboard.
    {Qt::Key_CapsLock, vk::Eisu},
    {Qt::Key_Eisu_toggle, vk::Eisu},
    {Qt::Key_Eisu_Shift, vk::Eisu},
    {Qt::Key_Hiragana_Katakana, vk::Hiragana},
    {Qt::Key_Hiragana, vk::Hiragana},
    {Qt::Key_Katakana, vk::Hiragana},
    {Qt::Key_Zenkaku_Hankaku, vk::Hankaku},
    {Qt::Key_Zenkaku, vk::Hankaku},
    {Qt::Key_Hankaku, vk::Hankaku},
    {Qt::Key_Henkan, vk::Henkan},
    {Qt::Key_Muhenkan, vk::Muhenkan},
    // Main-row digits and their shifted symbols.
    {Qt::Key_Exclam, '1'},
    {Qt::Key_QuoteDbl, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_Ampersand, '6'},
    {Qt::Key_Apostrophe, '7'},
    {Qt::Key_ParenLeft, '8'},
    {Qt::Key_ParenRight, '9'},
    // Symbol keys.
    {Qt::Key_Colon, vk::Colon},
    {Qt::Key_Semicolon, vk::Semicolon},
    {Qt::Key_Comma, vk::Comma},
    {Qt::Key_Less, vk::Comma},
    {Qt::Key_Equal, vk::Minus},
    {Qt::Key_Greater, vk::Period},
    {Qt::Key_Period, vk::Period},
    {Qt::Key_Slash, vk::Slash},
    {Qt::Key_Question, vk::Slash},
    {Qt::Key_At, vk::At},
    {Qt::Key_QuoteLeft, vk::At},
    {Qt::Key_BracketLeft, vk::OpenBracket},
    {Qt::Key_BraceLeft, vk::OpenBracket},
    {Qt::Key_yen, vk::Yen},
    {Qt::Key_Backslash, vk::Yen},
    {Qt::Key_Bar, vk::Yen},
    {Qt::Key_BracketRight, vk::CloseBracket},
    {Qt::Key_BraceRight, vk::CloseBracket},
    {Qt::Key_AsciiCircum, vk::Caret},
    {Qt::Key_AsciiTilde, vk::Caret},
    {Qt::Key_Underscore, vk::Ro},
};

// Keys that mean something else on the keypad.
constexpr KeyCode kKeypad[] = {
    {Qt::Key_Asterisk, vk::Multiply}, {Qt::Key_Plus, vk::Add},      {Qt::Key_Minus, vk::Subtract},
    {Qt::Key_Period, vk::Decimal},    {Qt::Key_Comma, vk::Decimal}, {Qt::Key_Slash, vk::Divide},
    {Qt::Key_Enter, vk::Enter},       {Qt::Key_Return, vk::Enter},
};

// Off the keypad, "*" is Shift+":", "+" Shift+";", "-" the minus key.
constexpr KeyCode kMainOnly[] = {
    {Qt::Key_Asterisk, vk::Colon},
    {Qt::Key_Plus, vk::Semicolon},
    {Qt::Key_Minus, vk::Minus},
};

// Linear search over [begin, end). The result 0 means "not found", so callers can chain lookups
// with if (int code = ...) and an entry must never map to 0.
int find(const KeyCode* begin, const KeyCode* end, int qtKey) {
    for (auto* k = begin; k != end; ++k)
        if (k->qtKey == qtKey) return k->code;
    return 0;
}

}  // namespace

// Bits add up, e.g. Shift with Ctrl gives 1 | 2 = 3, and Ctrl with Alt gives 6. Modifiers other
// than these three, such as Meta or Keypad, are dropped.
int shiftState(Qt::KeyboardModifiers m) {
    return (m.testFlag(Qt::ShiftModifier) ? 1 : 0) | (m.testFlag(Qt::ControlModifier) ? 2 : 0) |
           (m.testFlag(Qt::AltModifier) ? 4 : 0);
}

int virtualKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    // Qt sets KeypadModifier for keys typed on the numeric keypad. It picks the Numpad codes and
    // the kKeypad table.
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // Qt::Key_0 … Key_9 are consecutive, so the offset is the digit. For example, Key_7 gives '7'
    // off the keypad and vk::Numpad0 + 7 on it.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return keypad ? vk::Numpad0 + (qtKey - Qt::Key_0) : '0' + (qtKey - Qt::Key_0);
    // Qt reports letters as their upper-case codes whatever the Shift state, so 'A' + offset
    // matches the virtual key, e.g. Key_C gives 'C'.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
    // Qt's F-keys are consecutive, so Key_F5 gives vk::F1 + 4.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return vk::F1 + (qtKey - Qt::Key_F1);
    // Only keypad events consult kKeypad. A keypad key it does not list falls through to the main
    // tables.
    if (keypad)
        if (int code = find(std::begin(kKeypad), std::end(kKeypad), qtKey)) return code;
    // Asterisk, plus and minus also appear in kKeypad. Checking this table second lets the keypad
    // meaning win there and the shifted main-row key apply elsewhere.
    if (int code = find(std::begin(kMainOnly), std::end(kMainOnly), qtKey)) return code;
    // Returns 0 for any key none of the tables list.
    return find(std::begin(kKeys), std::end(kKeys), qtKey);
}

int virtualKey(const QKeyEvent& event) { return virtualKey(event.key(), event.modifiers()); }

// A key event can carry several UTF-16 units, for example a character outside the BMP. Only the
// first is kept.
int characterCode(const QKeyEvent& event) {
    const QString text = event.text();
    // An event with no text, such as an arrow or a modifier key, yields 0.
    return text.isEmpty() ? 0 : text.at(0).unicode();
}

}  // namespace kf::ui
