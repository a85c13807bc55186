#include "ui/figure_label.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

namespace kf::ui {

const FigureLabel::Glyph& FigureLabel::glyph(QChar c) {
    auto it = m_glyphs.find(c);
    if (it == m_glyphs.end()) {
        Glyph g;
        g.text.setText(QString(c));
        g.text.setTextFormat(Qt::PlainText);
        g.text.prepare(QTransform(), font());
        g.advance = QFontMetricsF(font()).horizontalAdvance(c);
        it = m_glyphs.insert(c, g);
    }
    return *it;
}

void FigureLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) m_glyphs.clear();
    QLabel::changeEvent(event);
}

void FigureLabel::paintEvent(QPaintEvent* event) {
    const QString shown = text();
    // Figures are a few ASCII characters; anything else is drawn as any label.
    for (QChar c : shown) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E || shown.size() > 24) {
            QLabel::paintEvent(event);
            return;
        }
    }
    QPainter p(this);
    drawFrame(&p);
    const QColor ink = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole());
    // A hidden figure is its background's colour: nothing to draw.
    if (autoFillBackground() && ink == palette().color(backgroundRole())) return;
    qreal width = 0;
    for (QChar c : shown) width += glyph(c).advance;
    const QRectF r = contentsRect();
    const Qt::Alignment a = alignment();
    qreal x = r.left();
    if (a & Qt::AlignRight)
        x = r.right() + 1 - width;
    else if (a & Qt::AlignHCenter)
        x = r.left() + (r.width() - width) / 2;
    const qreal height = QFontMetricsF(font()).height();
    qreal y = r.top();
    if (a & Qt::AlignBottom)
        y = r.bottom() + 1 - height;
    else if (a & Qt::AlignVCenter)
        y = r.top() + (r.height() - height) / 2;
    p.setPen(ink);
    p.setFont(font());
    for (QChar c : shown) {
        const Glyph& g = glyph(c);
        p.drawStaticText(QPointF(x, y), g.text);
        x += g.advance;
    }
}

}  // namespace kf::ui
