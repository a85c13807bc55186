#pragma once
// A label for a figure that changes many times a second during a run (the
// elapsed time, the laps, the misses). The glyphs of its characters are
// looked up once per font and drawn as they are, so showing a new value
// costs no text layout.
#include <QHash>
#include <QLabel>
#include <QRawFont>

namespace kf::ui {

class FigureLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Glyph {
        quint32 index = 0;  // 0: the font has none
        qreal advance = 0;
    };
    Glyph glyph(QChar c);
    QRawFont m_raw;
    QHash<QChar, Glyph> m_glyphs;
};

}  // namespace kf::ui
