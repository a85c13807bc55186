#pragma once
// A label for a figure that changes many times a second during a run (the
// elapsed time, the laps, the misses). Its characters are laid out once per
// font and drawn from that, so showing a new value costs no text layout.
#include <QHash>
#include <QLabel>
#include <QStaticText>

namespace kf::ui {

class FigureLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Glyph {
        QStaticText text;
        qreal advance = 0;
    };
    const Glyph& glyph(QChar c);
    QHash<QChar, Glyph> m_glyphs;
};

}  // namespace kf::ui
