#pragma once
// The glyphs of one font's printable ASCII characters, looked up once, so a
// short text is drawn as a glyph run: no text layout per paint.
#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QStringView>
#include <array>

namespace kf::ui {

class GlyphCache {
public:
    // Forget the glyphs: the font they came from has changed.
    void reset();

    // `text` in `font` as a run from x = 0 on the baseline y = 0, and its
    // advance. False when this cache cannot draw it as a text layout would
    // (a character outside printable ASCII, one the font lacks, a long text):
    // the caller draws it the ordinary way.
    bool layout(const QFont& font, QStringView text, QGlyphRun& run, qreal& advance);

    // Metrics of the font last laid out.
    qreal ascent() const { return m_ascent; }
    qreal height() const { return m_height; }
    // Where the last run laid out puts ink, against its origin: a paint that
    // reaches only the edge of a text's box need not draw it.
    qreal inkLeft() const { return m_inkLeft; }
    qreal inkRight() const { return m_inkRight; }
    // Each glyph of the last run laid out: where it stands and puts ink.
    struct Placed {
        quint32 index = 0;
        qreal x = 0, inkLeft = 0, inkRight = 0;
    };
    const QList<Placed>& placed() const { return m_placed; }

private:
    struct Glyph {
        quint32 index = 0;  // 0: the font has none
        qreal advance = 0;
        qreal inkLeft = 0, inkRight = 0;
        bool known = false;  // looked up in the font
    };
    Glyph glyph(QChar c);

    QRawFont m_raw;
    bool m_ready = false;
    qreal m_ascent = 0, m_height = 0, m_spaceAdvance = 0, m_inkLeft = 0, m_inkRight = 0;
    std::array<Glyph, 0x7F - 0x20> m_glyphs{};  // printable ASCII, by code less 0x20
    QList<quint32> m_indexes;
    QList<QPointF> m_positions;
    QList<Placed> m_placed;
};

}  // namespace kf::ui
