#pragma once
// Windows virtual-key codes of a Japanese keyboard: the form in which the run
// engine judges keys and the screens route their commands. ui/key_map turns
// Qt's key events into them.
namespace kf::vk {
constexpr int BackSpace = 8, Tab = 9, Clear = 12, Enter = 13, Shift = 16, Ctrl = 17, Alt = 18, Pause = 19,
              CapsLock = 20, Escape = 27, Space = 32, PageUp = 33, PageDown = 34, End = 35, Home = 36, Left = 37,
              Up = 38, Right = 39, Down = 40, Insert = 45, Delete = 46, LeftWin = 91, Apps = 93, Numpad0 = 96,
              Multiply = 106, Add = 107, Subtract = 109, Decimal = 110, Divide = 111, F1 = 112, F2 = 113, F5 = 116,
              F6 = 117, F7 = 118, F8 = 119, F9 = 120, F11 = 122, NumLock = 144,
              Colon = 186,  // ":" and "*"
    Semicolon = 187,        // ";" and "+" of the Japanese layout
    Comma = 188, Minus = 189, Period = 190, Slash = 191,
              At = 192,  // "@" and "`"
    OpenBracket = 219, Yen = 220, CloseBracket = 221,
              Caret = 222,  // "^" and "~"
    Ro = 226,               // "\" and "_" right of "/"
    ImeProcess = 229, Eisu = 240, Hiragana = 242, Hankaku = 243, Henkan = 28, Muhenkan = 29;
}  // namespace kf::vk
