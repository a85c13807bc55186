#pragma once
// Colours and fonts of the labels of the result screens.
#include <QLabel>
#include <QPalette>
#include <string_view>

#include "core/colour.h"
#include "ui/qt_bridge.h"

namespace kf::analysis_ui {

inline void setInk(QWidget* w, Bgr colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, ui::toQColor(colour));
    pal.setColor(QPalette::Text, ui::toQColor(colour));
    w->setPalette(pal);
}

// Back to the window text colour of the style.
inline void resetInk(QWidget* w) { w->setPalette(QPalette()); }

inline void setBack(QWidget* w, Bgr colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, ui::toQColor(colour));
    w->setAutoFillBackground(true);
    w->setPalette(pal);
}

inline QLabel* makeLabel(QWidget* parent, const QString& text, const QRect& at,
                         Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(at);
    l->setAlignment(align);
    // Texts from the history and the record files are shown as they are, never as markup.
    l->setTextFormat(Qt::PlainText);
    return l;
}

// A level code in its font ("ＭＳ ゴシック" for two characters).
inline void showLevel(QLabel* label, std::string_view code, double pointSize, bool bold = false) {
    label->setFont(ui::makeFont(ui::qs(code.size() == 2 ? "ＭＳ ゴシック" : "ＭＳ Ｐゴシック"), pointSize, bold));
    label->setText(ui::qs(code));
}

}  // namespace kf::analysis_ui
