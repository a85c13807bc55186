/*
 * Lays out short printable-ASCII strings from glyph data fetched once per character and font.
 * layout loads the raw font and its metrics on the first call after reset, then builds the glyph
 * indexes, positions and placed list for the text. glyph fills one slot of m_glyphs the first time
 * its character is asked for. Any text it cannot handle makes layout return false, so the caller
 * draws it another way.
 */
#include "ui/glyph_cache.h"

#include <QFontMetricsF>

namespace kf::ui {

void GlyphCache::reset() {
    m_ready = false;
    m_raw = QRawFont();
    // Clearing every slot's known flag makes each glyph be fetched again from the next font.
    m_glyphs.fill(Glyph{});
}

GlyphCache::Glyph GlyphCache::glyph(QChar c) {
    // Slot 0 is the space, 0x20; layout checks the range 0x20 to 0x7E before calling this.
    Glyph& g = m_glyphs[c.unicode() - 0x20];
    if (!g.known) {
        g.known = true;
        const QList<quint32> indexes = m_raw.glyphIndexesForString(QString(c));
        // Only a character that maps to one glyph other than 0, the missing glyph, is kept;
        // otherwise the slot stays known with index 0.
        if (indexes.size() == 1 && indexes[0] != 0) {
            g.index = indexes[0];
            g.advance = m_raw.advancesForGlyphIndexes(indexes).value(0).x();
            const QRectF ink = m_raw.boundingRect(g.index);
            g.inkLeft = ink.left();
            g.inkRight = ink.right();
        }
    }
    return g;
}

bool GlyphCache::layout(const QFont& font, QStringView text, QGlyphRun& run, qreal& advance) {
    if (text.size() > 24) return false;
    if (!m_ready) {
        m_raw = QRawFont::fromFont(font);
        const QFontMetricsF metrics(font);
        m_ascent = metrics.ascent();
        m_height = metrics.height();
        m_spaceAdvance = metrics.horizontalAdvance(QLatin1Char(' '));
        m_ready = true;
    }
    if (!m_raw.isValid()) return false;
    m_indexes.clear();
    m_positions.clear();
    m_placed.clear();
    advance = 0;
    m_inkLeft = m_inkRight = 0;
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
        const Glyph g = glyph(c);
        // A missing glyph sends the whole text back to the caller, except for the space, which
        // draws nothing and only advances.
        if (g.index == 0 && c != QLatin1Char(' ')) return false;
        if (g.index != 0) {
            const bool first = m_indexes.isEmpty();
            m_inkLeft = first ? advance + g.inkLeft : qMin(m_inkLeft, advance + g.inkLeft);
            m_inkRight = first ? advance + g.inkRight : qMax(m_inkRight, advance + g.inkRight);
            m_indexes.append(g.index);
            m_positions.append(QPointF(advance, 0));
            m_placed.append({g.index, advance, advance + g.inkLeft, advance + g.inkRight});
        }
        // A space moves by the font's own space width: in "1 2" the '2' starts at advance('1') +
        // m_spaceAdvance.
        advance += g.index == 0 ? m_spaceAdvance : g.advance;
    }
    run.setRawFont(m_raw);
    run.setGlyphIndexes(m_indexes);
    run.setPositions(m_positions);
    return true;
}

}  // namespace kf::ui
