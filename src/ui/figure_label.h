#pragma once
// A label for a figure that changes many times a second during a run (the
// elapsed time, the laps, the misses). The glyphs of its characters are
// looked up once per font and drawn as they are, so showing a new value
// costs no text layout.
#include <QLabel>
#include <memory>

#include "ui/glyph_cache.h"

namespace kf::ui {

class FigureLabel : public QLabel {
public:
    using QLabel::QLabel;
    // Labels of one font may share the glyphs (`shared` outlives the label):
    // looking them up costs more than drawing them many times.
    FigureLabel(const QString& text, GlyphCache* shared, QWidget* parent)
        : QLabel(text, parent), m_own(), m_glyphs(shared) {}

    // setText, painted at once in this turn of the event loop rather than in
    // a further turn woken for it: ten times a second during a run, waking
    // costs as much as the paint. Only the glyphs that change are repainted.
    void setFigure(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Where a figure `width` wide starts, as the alignment puts it.
    qreal originX(qreal width) const;
    // What changes on the label when `before` becomes `after`.
    QRect changedBetween(const QString& before, const QString& after);

    std::unique_ptr<GlyphCache> m_own = std::make_unique<GlyphCache>();
    GlyphCache* m_glyphs = m_own.get();
};

}  // namespace kf::ui
