#pragma once
// How the program looks whatever the desktop's style: the screens draw fixed
// inks (navy, red, the mode colours) on the system colours, so they keep the
// light system colours they were laid out for, and every window carries the
// program's icon.
#include <QIcon>
#include <QPalette>

class QApplication;

namespace kf::ui {

// Name of the installed icon and of the desktop entry.
inline constexpr const char* kAppId = "org.keyforn.Keyforn";

// Button face, button text, window background and the roles derived from
// them, the same in every colour group but for disabled texts.
QPalette designedPalette();

// The icon built into the program.
QIcon programIcon();

// Palette, icon and the Japanese of the application font for the whole
// application; call once, after the font substitutions, before the first window.
void applyDesignedLook(QApplication& app);

}  // namespace kf::ui
