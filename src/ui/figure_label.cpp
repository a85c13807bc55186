#include "ui/figure_label.h"

#include <QEvent>
#include <QPainter>

namespace kf::ui {

void FigureLabel::setFigure(const QString& text) {
    if (text == this->text()) return;
    setAttribute(Qt::WA_UpdatesDisabled, true);
    setText(text);
    setAttribute(Qt::WA_UpdatesDisabled, false);
    repaint(contentsRect());
}

void FigureLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) m_glyphs->reset();
    QLabel::changeEvent(event);
}

void FigureLabel::paintEvent(QPaintEvent* event) {
    QGlyphRun run;
    qreal width = 0;
    // Anything but a few ASCII characters the font has is drawn as any label draws it.
    if (!m_glyphs->layout(font(), text(), run, width)) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    if (frameShape() != QFrame::NoFrame) drawFrame(&p);
    const QColor ink = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole());
    // A hidden figure is its background's colour: nothing to draw.
    if (run.glyphIndexes().isEmpty() || (autoFillBackground() && ink == palette().color(backgroundRole()))) return;
    const QRectF r = contentsRect();
    const Qt::Alignment a = alignment();
    qreal x = r.left();
    if (a & Qt::AlignRight)
        x = r.right() + 1 - width;
    else if (a & Qt::AlignHCenter)
        x = r.left() + (r.width() - width) / 2;
    qreal top = r.top();
    if (a & Qt::AlignBottom)
        top = r.bottom() + 1 - m_glyphs->height();
    else if (a & Qt::AlignVCenter)
        top = r.top() + (r.height() - m_glyphs->height()) / 2;
    p.setPen(ink);
    p.drawGlyphRun(QPointF(x, top + m_glyphs->ascent()), run);
}

}  // namespace kf::ui
