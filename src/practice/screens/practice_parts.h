#pragma once
// Constants and small helpers the parts of the practice window share.
#include <QApplication>
#include <QPalette>
#include <QPointer>
#include <QRect>
#include <QString>
#include <string>

#include "core/colour.h"
#include "practice/modes.h"
#include "practice/screens/key_guide_window.h"
#include "practice/screens/practice_layout.h"
#include "ui/qt_bridge.h"

namespace kf {

namespace practice_parts {

// The ranking site's page is the project's to name at build time
// (-DKEYFORN_RANKING_URL=…); without one the command stays disabled.
#ifndef KEYFORN_RANKING_URL
#define KEYFORN_RANKING_URL ""
#endif
inline const char* const kRankingPageUrl = KEYFORN_RANKING_URL;

constexpr Bgr kCountdownInk = 0x580122;
constexpr Bgr kDigitsLabel7Ink = 0x800000;
inline const char* const kLabelFont = "ＭＳ Ｐゴシック";

// The guide window outlives the practice screens: it stays open across mode switches.
QPointer<KeyGuid>& guideWindow();

inline QColor buttonFace() { return QApplication::palette().color(QPalette::Button); }
inline QColor buttonText() { return QApplication::palette().color(QPalette::ButtonText); }
inline QColor windowBackground() { return QApplication::palette().color(QPalette::Window); }
inline QRect box(const TwipBox& b) { return ui::twipsRect(b.left, b.top, b.width, b.height); }
inline bool isSpaceCell(const std::string& cell) { return cell == kSpaceCell; }

// mnu3, mnu2, mnu1, mnu0 by countdown choice.
inline const char* const kCountdownItems[4] = {"mnu3", "mnu2", "mnu1", "mnu0"};
// "mnuPoint(2)" and the like.
inline QString numbered(const char* name, int k) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(k); }

struct FontItem {
    const char* caption;
    const char* face;  // empty: the separator
    bool bold;
};
// mnuFontA(0 … 8); item 6 is the separator.
inline constexpr FontItem kFontItems[9] = {
    {"ゴシック標準(&G)", "ＭＳ ゴシック", false},
    {"ゴシック太字(&H)", "ＭＳ ゴシック", true},
    {"明朝標準(&M)", "ＭＳ 明朝", false},
    {"明朝太字(&N)", "ＭＳ 明朝", true},
    {"UI Gothic標準(&U)", "MS UI Gothic", false},
    {"UI Gothic太字(&R)", "MS UI Gothic", true},
    {"-", "", false},
    {"FixedSys14p標準(&E)", "FixedSys", false},
    {"FixedSys14p太字(&F)", "FixedSys", true},
};

}  // namespace practice_parts

}  // namespace kf
