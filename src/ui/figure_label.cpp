#include "ui/figure_label.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>

namespace kf::ui {

FigureLabel::Glyph FigureLabel::glyph(QChar c) {
    auto it = m_glyphs.find(c);
    if (it == m_glyphs.end()) {
        if (!m_raw.isValid()) m_raw = QRawFont::fromFont(font());
        Glyph g;
        const QList<quint32> indexes = m_raw.glyphIndexesForString(QString(c));
        if (indexes.size() == 1 && indexes[0] != 0) {
            g.index = indexes[0];
            g.advance = m_raw.advancesForGlyphIndexes(indexes).value(0).x();
        }
        it = m_glyphs.insert(c, g);
    }
    return *it;
}

void FigureLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        m_glyphs.clear();
        m_raw = QRawFont();
    }
    QLabel::changeEvent(event);
}

void FigureLabel::paintEvent(QPaintEvent* event) {
    const QString shown = text();
    QList<quint32> indexes;
    QList<QPointF> positions;
    qreal width = 0;
    // Figures are a few ASCII characters; anything else, or a character the
    // font lacks, is drawn as any label draws it.
    for (QChar c : shown) {
        const Glyph g = c.unicode() >= 0x20 && c.unicode() <= 0x7E && shown.size() <= 24 ? glyph(c) : Glyph{};
        if (g.index == 0 && c != QLatin1Char(' ')) {
            QLabel::paintEvent(event);
            return;
        }
        if (g.index != 0) {
            indexes.append(g.index);
            positions.append(QPointF(width, 0));
        }
        width += c == QLatin1Char(' ') && g.index == 0 ? QFontMetricsF(font()).horizontalAdvance(c) : g.advance;
    }
    QPainter p(this);
    drawFrame(&p);
    const QColor ink = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole());
    // A hidden figure is its background's colour: nothing to draw.
    if (indexes.isEmpty() || (autoFillBackground() && ink == palette().color(backgroundRole()))) return;
    const QRectF r = contentsRect();
    const Qt::Alignment a = alignment();
    qreal x = r.left();
    if (a & Qt::AlignRight)
        x = r.right() + 1 - width;
    else if (a & Qt::AlignHCenter)
        x = r.left() + (r.width() - width) / 2;
    const QFontMetricsF metrics(font());
    qreal top = r.top();
    if (a & Qt::AlignBottom)
        top = r.bottom() + 1 - metrics.height();
    else if (a & Qt::AlignVCenter)
        top = r.top() + (r.height() - metrics.height()) / 2;
    QGlyphRun run;
    run.setRawFont(m_raw);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    p.setPen(ink);
    p.drawGlyphRun(QPointF(x, top + metrics.ascent()), run);
}

}  // namespace kf::ui
