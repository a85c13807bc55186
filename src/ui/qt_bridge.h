#pragma once
// The one place where the program's units meet Qt's: twips, 0xBBGGRR colours,
// UTF-8 texts and the Windows font names the settings keep.
#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

#include "core/colour.h"
#include "core/units.h"

namespace kf::ui {

inline int px(double twips) { return twipsToPixels(twips); }
inline QRect twipsRect(double left, double top, double width, double height) {
    return QRect(px(left), px(top), px(width), px(height));
}
inline QColor toQColor(Bgr bgr) {
    Rgb c = toRgb(bgr);
    return QColor(c.red, c.green, c.blue);
}
inline Bgr toBgr(const QColor& c) {
    return static_cast<Bgr>(c.red()) | (static_cast<Bgr>(c.green()) << 8) | (static_cast<Bgr>(c.blue()) << 16);
}
inline QString qs(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
inline std::string us(const QString& s) { return s.toUtf8().toStdString(); }

// Maps the Windows face names kept in the settings onto installed faces; call
// once before the first window.
void installFontSubstitutions();
// A font item counts as installed when its face or its substitute is there.
bool isFontAvailable(const QString& windowsName, const QStringList& installedFamilies);
QFont makeFont(const QString& windowsName, double pointSize, bool bold = false);

}  // namespace kf::ui
