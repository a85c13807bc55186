#include "ui/figure_label.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace kf::ui {

void FigureLabel::setFigure(const QString& text) {
    if (text == this->text()) return;
    const QRect changed = changedBetween(this->text(), text);
    setAttribute(Qt::WA_UpdatesDisabled, true);
    setText(text);
    setAttribute(Qt::WA_UpdatesDisabled, false);
    if (!changed.isEmpty()) repaint(changed);
}

qreal FigureLabel::originX(qreal width) const {
    const QRectF r = contentsRect();
    const Qt::Alignment a = alignment();
    if (a & Qt::AlignRight) return r.right() + 1 - width;
    if (a & Qt::AlignHCenter) return r.left() + (r.width() - width) / 2;
    return r.left();
}

// The ink of the glyphs that do not stand at the very same place in both
// figures: a new tenth of a second changes one digit of "12.3 ".
QRect FigureLabel::changedBetween(const QString& before, const QString& after) {
    QGlyphRun run;
    qreal width = 0;
    if (!m_glyphs->layout(font(), before, run, width)) return contentsRect();
    const qreal beforeX = originX(width);
    const QList<GlyphCache::Placed> old = m_glyphs->placed();
    if (!m_glyphs->layout(font(), after, run, width)) return contentsRect();
    const qreal afterX = originX(width);
    const QList<GlyphCache::Placed>& now = m_glyphs->placed();
    qreal left = INFINITY, right = -INFINITY;
    auto compare = [&](const QList<GlyphCache::Placed>& these, qreal x, const QList<GlyphCache::Placed>& others,
                       qreal othersX) {
        for (const GlyphCache::Placed& g : these) {
            const bool kept = std::any_of(others.begin(), others.end(), [&](const GlyphCache::Placed& o) {
                return o.index == g.index && othersX + o.x == x + g.x;
            });
            if (kept) continue;
            left = std::min(left, x + g.inkLeft);
            right = std::max(right, x + g.inkRight);
        }
    };
    compare(old, beforeX, now, afterX);
    compare(now, afterX, old, beforeX);
    if (left > right) return {};
    const QRect r = contentsRect();
    // Two pixels more each side for antialiasing and a synthetic bold.
    const int from = static_cast<int>(std::floor(left)) - 2, to = static_cast<int>(std::ceil(right)) + 2;
    return QRect(QPoint(from, r.top()), QPoint(to, r.bottom())).intersected(r);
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
    qreal top = r.top();
    if (a & Qt::AlignBottom)
        top = r.bottom() + 1 - m_glyphs->height();
    else if (a & Qt::AlignVCenter)
        top = r.top() + (r.height() - m_glyphs->height()) / 2;
    p.setPen(ink);
    p.drawGlyphRun(QPointF(originX(width), top + m_glyphs->ascent()), run);
}

}  // namespace kf::ui
