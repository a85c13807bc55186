#include "ui/cell_array.h"

#include <QAccessible>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

namespace kf::ui {

CellArray::CellArray(int count, QWidget* parent)
    : QWidget(parent), m_cells(static_cast<std::size_t>(count)), m_ownFont(count, -1) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void CellArray::updateCell(int i) {
    if (m_cells[i].rect.isValid()) update(m_cells[i].rect);
    textMayHaveChanged();
}

namespace {
bool shows(const CellArray::Cell& c) { return c.visible && !c.text.isEmpty() && c.ink != c.background; }
// Cells of one row share their top; a new row starts lower down.
bool startsRow(const CellArray::Cell& previous, const CellArray::Cell& c) { return c.rect.top() > previous.rect.top(); }
}  // namespace

QString CellArray::shownText() const {
    QString text;
    const Cell* last = nullptr;
    for (const Cell& c : m_cells) {
        if (!shows(c)) continue;
        if (last && startsRow(*last, c)) text += QLatin1Char('\n');
        text += c.text == QLatin1String("&&") ? QStringLiteral("&") : c.text;
        last = &c;
    }
    return text;
}

int CellArray::shownCell(int offset) const {
    int at = 0;
    const Cell* last = nullptr;
    for (int i = 0; i < count(); ++i) {
        const Cell& c = m_cells[i];
        if (!shows(c)) continue;
        if (last && startsRow(*last, c) && at++ == offset) return -1;
        const int length = c.text == QLatin1String("&&") ? 1 : int(c.text.size());
        if (offset < at + length) return offset >= at ? i : -1;
        at += length;
        last = &c;
    }
    return -1;
}

// Told once per turn of the event loop, and only while a screen reader listens.
void CellArray::textMayHaveChanged() {
    if (m_telling || !QAccessible::isActive()) return;
    m_telling = true;
    QTimer::singleShot(0, this, [this] {
        m_telling = false;
        const QString now = shownText();
        if (now == m_toldText) return;
        QAccessibleTextUpdateEvent event(this, 0, m_toldText, now);
        m_toldText = now;
        QAccessible::updateAccessibility(&event);
    });
}

void CellArray::setCellRect(int i, const QRect& rect) {
    updateCell(i);
    m_cells[i].rect = rect;
    updateCell(i);
}

void CellArray::setCell(int i, const QString& text, const QColor& ink, const QColor& background) {
    Cell& c = m_cells[i];
    if (c.text == text && c.ink == ink && c.background == background) return;
    c.text = text;
    c.ink = ink;
    c.background = background;
    updateCell(i);
}

void CellArray::setText(int i, const QString& text) {
    if (m_cells[i].text == text) return;
    m_cells[i].text = text;
    updateCell(i);
}

void CellArray::setInk(int i, const QColor& ink) {
    if (m_cells[i].ink == ink) return;
    m_cells[i].ink = ink;
    updateCell(i);
}

void CellArray::setCellVisible(int i, bool visible) {
    if (m_cells[i].visible == visible) return;
    m_cells[i].visible = visible;
    updateCell(i);
}

void CellArray::setCellFont(const QFont& font) {
    m_font = font;
    m_glyphs[0].reset();
    update();
}

void CellArray::setOwnFont(int i, const QFont& font) {
    // A cell given a new font keeps its slot: layouts set it again at every size.
    if (m_ownFont[i] < 0) {
        m_fonts.push_back(font);
        m_glyphs.emplace_back();
        m_ownFont[i] = static_cast<int>(m_fonts.size()) - 1;
    } else {
        m_fonts[m_ownFont[i]] = font;
    }
    m_glyphs[m_ownFont[i] + 1].reset();
    updateCell(i);
}

void CellArray::setLine(int from, int to, int y, const QColor& colour) {
    const QRect old(qMin(m_lineFrom, m_lineTo), m_lineY - 1, qAbs(m_lineTo - m_lineFrom) + 1, 3);
    m_lineFrom = from;
    m_lineTo = to;
    m_lineY = y;
    m_lineColour = colour;
    update(old);
    update(QRect(qMin(from, to), y - 1, qAbs(to - from) + 1, 3));
}

void CellArray::setRules(const QVector<QLine>& rules, const QColor& colour) {
    m_rules = rules;
    m_ruleColour = colour;
    update();
}

namespace {
QRect markRect(const QPoint& c, int side) { return QRect(c.x() - side / 2, c.y() - side / 2, side, side); }

// The part of a rule that lies in `dirty`, a pixel longer each side so its
// ends draw as the whole rule's do; false when none of it does.
bool clipRule(QLine& rule, const QRect& dirty) {
    if (rule.y1() != rule.y2()) return QRect(rule.p1(), rule.p2()).normalized().intersects(dirty.adjusted(-1, -1, 1, 1));
    if (rule.y1() < dirty.top() || rule.y1() > dirty.bottom()) return false;
    const int left = qMin(rule.x1(), rule.x2()), right = qMax(rule.x1(), rule.x2());
    const int from = qMax(left, dirty.left() - 1), to = qMin(right, dirty.right() + 1);
    if (from > to) return false;
    rule = rule.x1() <= rule.x2() ? QLine(from, rule.y1(), to, rule.y1()) : QLine(to, rule.y1(), from, rule.y1());
    return true;
}
}  // namespace

void CellArray::setMarks(const QVector<Mark>& marks, int side) {
    // The pace dots are set 50 times a second and mostly stay on their pixel.
    if (marks == m_marks && qMax(1, side) == m_markSide) return;
    for (const Mark& m : m_marks) update(markRect(m.centre, m_markSide));
    m_marks = marks;
    m_markSide = qMax(1, side);
    for (const Mark& m : m_marks) update(markRect(m.centre, m_markSide));
}

// Centred at the top of the cell and clipped to it, as QPainter::drawText
// places it; a neighbour's edge repainted under every key costs no text layout,
// nor any drawing where its ink does not reach the edge.
void CellArray::drawCellText(QPainter& p, const Cell& c, int fontSlot, const QRect& dirty) {
    const QFont& font = fontSlot > 0 ? m_fonts[fontSlot - 1] : m_font;
    // An "&&" cell shows one "&".
    const QStringView shown = c.text == QLatin1String("&&") ? QStringView(c.text).left(1) : QStringView(c.text);
    p.setPen(c.ink);
    QGlyphRun run;
    qreal advance = 0;
    if (!m_glyphs[fontSlot].layout(font, shown, run, advance)) {
        p.setFont(font);
        p.drawText(c.rect, Qt::AlignHCenter | Qt::AlignTop, shown.toString());
        return;
    }
    if (run.glyphIndexes().isEmpty()) return;
    const GlyphCache& glyphs = m_glyphs[fontSlot];
    const QPointF origin(c.rect.x() + (c.rect.width() - advance) / 2, c.rect.y() + glyphs.ascent());
    // Two pixels more each side for antialiasing and a synthetic bold.
    const QRectF ink(origin.x() + glyphs.inkLeft() - 2, c.rect.y(), glyphs.inkRight() - glyphs.inkLeft() + 4,
                     c.rect.height());
    if (!ink.intersects(QRectF(dirty))) return;
    p.save();
    p.setClipRect(c.rect, Qt::IntersectClip);
    p.drawGlyphRun(origin, run);
    p.restore();
}

void CellArray::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect dirty = event->rect();
    for (int i = 0; i < count(); ++i) {
        const Cell& c = m_cells[i];
        if (!c.visible || !c.rect.intersects(dirty)) continue;
        p.fillRect(c.rect, c.background);
        if (!c.text.isEmpty()) drawCellText(p, c, m_ownFont[i] + 1, dirty);
    }
    // Rules are drawn over the cells: they underline each row. Under a key
    // only the few pixels of a rule inside the cell are drawn, not its length.
    if (!m_rules.isEmpty()) {
        p.setPen(m_ruleColour);
        for (QLine rule : m_rules)
            if (clipRule(rule, dirty)) p.drawLine(rule);
    }
    if (m_lineFrom != m_lineTo) {
        p.setPen(m_lineColour);
        p.drawLine(m_lineFrom, m_lineY, m_lineTo, m_lineY);
    }
    for (const Mark& m : m_marks) p.fillRect(markRect(m.centre, m_markSide), m.colour);
}

}  // namespace kf::ui
