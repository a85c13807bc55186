#include "ui/desktop_look.h"

#include <QApplication>

namespace kf::ui {

QPalette designedPalette() {
    const QColor face(240, 240, 240), text(0, 0, 0), window(255, 255, 255), grey(109, 109, 109);
    QPalette p;
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = g == QPalette::Disabled;
        p.setColor(g, QPalette::Window, face);
        p.setColor(g, QPalette::WindowText, off ? grey : text);
        p.setColor(g, QPalette::Button, face);
        p.setColor(g, QPalette::ButtonText, off ? grey : text);
        p.setColor(g, QPalette::Base, off ? face : window);
        p.setColor(g, QPalette::AlternateBase, QColor(245, 245, 245));
        p.setColor(g, QPalette::Text, off ? grey : text);
        p.setColor(g, QPalette::BrightText, QColor(255, 255, 255));
        p.setColor(g, QPalette::PlaceholderText, grey);
        p.setColor(g, QPalette::Light, QColor(255, 255, 255));
        p.setColor(g, QPalette::Midlight, QColor(227, 227, 227));
        p.setColor(g, QPalette::Mid, QColor(160, 160, 160));
        p.setColor(g, QPalette::Dark, QColor(160, 160, 160));
        p.setColor(g, QPalette::Shadow, QColor(105, 105, 105));
        p.setColor(g, QPalette::Highlight, off ? face : QColor(0, 120, 215));
        p.setColor(g, QPalette::HighlightedText, off ? grey : window);
        p.setColor(g, QPalette::Link, QColor(0, 0, 255));
        p.setColor(g, QPalette::LinkVisited, QColor(128, 0, 128));
        p.setColor(g, QPalette::ToolTipBase, QColor(255, 255, 225));
        p.setColor(g, QPalette::ToolTipText, text);
    }
    return p;
}

QIcon programIcon() {
    return QIcon::fromTheme(QString::fromLatin1(kAppId), QIcon(QStringLiteral(":/keyforn/keyforn-48.png")));
}

void applyDesignedLook(QApplication& app) {
    app.setPalette(designedPalette());
    app.setWindowIcon(programIcon());
}

}  // namespace kf::ui
