#include "ui/desktop_look.h"

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <algorithm>
#include <cmath>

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
    // Not the theme's copy: finding it parses every index.theme of the icon
    // themes, a fifth of the start-up's work, and desktops show the installed
    // icon by the desktop entry anyway.
    return QIcon(QStringLiteral(":/keyforn/keyforn-48.png"));
}

namespace {

double luminance(const QColor& c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The face the style paints for an empty control, against the palette's text.
bool legible(QWidget& control, QPalette::ColorRole text) {
    control.resize(64, 26);
    QImage image(control.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    control.render(&image);
    const double face = luminance(image.pixelColor(32, 13));
    const double ink = luminance(control.palette().color(text));
    return (std::max(face, ink) + 0.05) / (std::min(face, ink) + 0.05) >= 4.5;
}

}  // namespace

void applyDesignedLook(QApplication& app) {
    // A style made later (as -style makes it, on first use) would darken an
    // application palette set before it.
    app.style();
    app.setPalette(designedPalette());
    // Dark variants of some styles paint buttons and fields in their own dark
    // colours whatever the palette says: then the style that follows it.
    QPushButton button;
    QLineEdit field;
    if (!legible(button, QPalette::ButtonText) || !legible(field, QPalette::Text)) {
        app.setStyle(QStringLiteral("Fusion"));
        app.setPalette(designedPalette());
    }
    app.setWindowIcon(programIcon());
    // Japanese in menus and dialogs from the Windows menu font's stand-in, the
    // proportional gothic of the screens' labels: the system's choice is the
    // fixed-pitch face, a second Japanese font read at every start.
    QFont font = app.font();
    font.setFamilies({QFontInfo(font).family(), QStringLiteral("MS UI Gothic")});
    app.setFont(font);
}

}  // namespace kf::ui
