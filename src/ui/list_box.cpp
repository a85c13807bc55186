/*
 * Implements a scroll area that paints a list of strings itself and keeps at most one current row.
 * It scrolls vertically in whole rows and horizontally in pixels, up to the widest measured text.
 * addRows measures and appends the texts; updateScrollBars then sizes both bars from rowsInSight
 * and m_widest, and paintEvent draws only the rows the exposed rect covers. Mouse, key and
 * type-ahead input all go through setCurrentRow, which scrolls the row into view and emits
 * currentRowChanged; the handlers then emit rowChosen or rowActivated themselves. A scroll asked
 * for before the widget has its size is kept in m_pendingRow and replayed on each resize until the
 * first paint clears it.
 */
#include "ui/list_box.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>
#include <utility>

namespace kf::ui {

ListBox::ListBox(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    // With input methods off, typed characters arrive as key events with text, which is what
    // typeAhead reads.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // The vertical bar counts rows, so a row is never cut at the top.
    verticalScrollBar()->setSingleStep(1);
    // The horizontal range is in pixels (see updateScrollBars), so an arrow click moves the text 8
    // pixels.
    horizontalScrollBar()->setSingleStep(8);
    // Gives both bars an empty range before any rows exist.
    updateScrollBars();
}

void ListBox::addRow(const QString& text) { addRows(QStringList{text}); }

void ListBox::addRows(const QStringList& texts) {
    // Adding nothing neither rescans nor repaints.
    if (texts.isEmpty()) return;
    measure(texts);
    // Appended before updateScrollBars, which reads count() for the vertical range.
    m_rows.append(texts);
    updateScrollBars();
    viewport()->update();
}

// Laying out thousands of lines of text costs more than the rest of a
// ranking's screen: the first rows are measured, past them only a row of
// more character cells than any before it (as wide a fixed-pitch line gets).
void ListBox::measure(const QStringList& texts) {
    const QFontMetrics metrics(font());
    for (const QString& t : texts) {
        int cells = 0;
        // Non-ASCII units count as two cells, so "ab漢" is 4 cells. A row of 4 cells that follows
        // one of 3 is measured even after the first kAlwaysMeasured rows.
        for (const QChar c : t) cells += c.unicode() < 0x80 ? 1 : 2;
        // m_measured counts only rows actually measured. Past the first 256 measured rows, a row
        // is measured only when it has strictly more cells than every earlier row.
        if (m_measured < kAlwaysMeasured || cells > m_widestCells) {
            m_widest = std::max(m_widest, metrics.horizontalAdvance(t));
            ++m_measured;
        }
        m_widestCells = std::max(m_widestCells, cells);
    }
}

void ListBox::clear() {
    m_rows.clear();
    // Reset so the next rows are measured afresh, as they are after a font change.
    m_widestCells = m_measured = 0;
    m_pendingRow = -1;
    m_widest = 0;
    m_pressed = -1;
    // Captured before resetting, so currentRowChanged(-1) is emitted only when a row actually
    // stopped being current.
    const bool had = m_current >= 0;
    m_current = -1;
    updateScrollBars();
    viewport()->update();
    if (had) Q_EMIT currentRowChanged(-1);
}

void ListBox::setCurrentRow(int row) {
    // Any out-of-range row clears the current row. For example, setCurrentRow(5) with 3 rows
    // behaves as setCurrentRow(-1).
    if (row < -1 || row >= count()) row = -1;
    // A place asked for this row before the list had its size is kept.
    if (row >= 0 && row != m_pendingRow) scrollToRow(row);
    // Scrolling has already happened, so asking again for the current row still brings it into
    // sight, but emits nothing.
    if (row == m_current) return;
    m_current = row;
    viewport()->update();
    // Screen readers hear of the change before signal handlers run.
    tellCurrent();
    Q_EMIT currentRowChanged(row);
}

// Does nothing without an active accessibility client or a current row. The Focus event names the
// row as a child only while the list has keyboard focus.
void ListBox::tellCurrent() {
    if (!QAccessible::isActive() || m_current < 0) return;
    QAccessibleEvent selection(this, QAccessible::SelectionWithin);
    QAccessible::updateAccessibility(&selection);
    if (!hasFocus()) return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(m_current);
    QAccessible::updateAccessibility(&focus);
}

int ListBox::rowHeight() const { return fontMetrics().height(); }

// Counts whole rows only, and at least one. For example, a 100-pixel viewport with 17-pixel rows
// holds 5 rows. The floor keeps page steps and centring nonzero when the viewport is shorter than
// a row.
int ListBox::rowsInSight() const { return std::max(1, viewport()->height() / rowHeight()); }

// The vertical bar's value is a row index, not a pixel offset.
int ListBox::topRow() const { return verticalScrollBar()->value(); }

bool ListBox::isRowInSight(int row) const {
    return row >= 0 && row < count() && row >= topRow() && row < topRow() + rowsInSight();
}

void ListBox::scrollToRow(int row, Place place) {
    if (row < 0 || row >= count()) return;
    // Recorded so resizeEvent can repeat the scroll once the viewport has its real height.
    m_pendingRow = row;
    m_pendingPlace = place;
    scrollNow(row, place);
}

void ListBox::scrollNow(int row, Place place) {
    const int shown = rowsInSight();
    int top = topRow();
    // With 10 rows in sight: Centre on row 50 gives top 45. Nearest with top 30 gives top 41,
    // making row 50 the last row shown. A row already in sight keeps the current top.
    if (place == Place::Centre)
        top = row - shown / 2;
    else if (row < top)
        top = row;
    else if (row >= top + shown)
        top = row - shown + 1;
    verticalScrollBar()->setValue(top);  // the bar clamps it
}

QRect ListBox::rowRect(int row) const {
    if (!isRowInSight(row)) return {};
    return QRect(0, (row - topRow()) * rowHeight(), viewport()->width(), rowHeight());
}

int ListBox::rowAt(const QPoint& point) const {
    if (!viewport()->rect().contains(point)) return -1;
    // Rows are stacked from topRow at rowHeight pixels each. A point below the last row returns
    // -1.
    const int row = topRow() + point.y() / rowHeight();
    return row < count() ? row : -1;
}

void ListBox::updateScrollBars() {
    QScrollBar* v = verticalScrollBar();
    const int shown = rowsInSight();
    v->setPageStep(shown);
    // With 100 rows and 10 in sight, the range is 0 … 90, so the last page ends on the last row.
    v->setRange(0, std::max(0, count() - shown));
    QScrollBar* h = horizontalScrollBar();
    h->setPageStep(viewport()->width());
    // The margin counts on both sides. A widest text of 500 pixels in a 300-pixel viewport gives
    // the range 0 … 204.
    h->setRange(0, std::max(0, m_widest + 2 * kTextMargin - viewport()->width()));
}

void ListBox::paintEvent(QPaintEvent* event) {
    // After the first paint, resizes no longer repeat a pending scroll.
    m_pendingRow = -1;
    QPainter painter(viewport());
    // As item views do: the window's state picks the colours, not the focus.
    const QPalette::ColorGroup group = !isEnabled()        ? QPalette::Disabled
                                       : isActiveWindow() ? QPalette::Active
                                                          : QPalette::Inactive;
    const QPalette& pal = palette();
    const int height = rowHeight();
    // Text shifts left by the horizontal bar's pixel value. Rows are always filled across the full
    // viewport width.
    const int left = kTextMargin - horizontalScrollBar()->value();
    // Only the rows the exposed rect touches are drawn. With 17-pixel rows, a rect from y 34 down
    // to y 50 draws just topRow() + 2. last is clamped to the final row, so the loop is empty on
    // an empty list.
    const int first = topRow() + event->rect().top() / height;
    const int last = std::min(count() - 1, topRow() + event->rect().bottom() / height);
    for (int row = first; row <= last; ++row) {
        const QRect r(0, (row - topRow()) * height, viewport()->width(), height);
        const bool current = row == m_current;
        if (current) painter.fillRect(r, pal.brush(group, QPalette::Highlight));
        painter.setPen(pal.color(group, current ? QPalette::HighlightedText : QPalette::Text));
        painter.drawText(r.adjusted(left, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         m_rows[row]);
        // The focus frame is drawn only on the current row, and only while the list has focus.
        if (current && hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = r;
            focus.backgroundColor = pal.color(group, QPalette::Highlight);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }
}

void ListBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    // Remembered so a release counts as a click only on the same row. A press outside the rows
    // leaves -1.
    m_pressed = rowAt(event->position().toPoint());
    if (m_pressed >= 0) setCurrentRow(m_pressed);
}

void ListBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseReleaseEvent(event);
    const int row = rowAt(event->position().toPoint());
    // m_pressed is cleared whatever the outcome, so a release elsewhere forgets the press.
    const int pressed = std::exchange(m_pressed, -1);
    if (row < 0 || row != pressed) return;
    const QPointer<ListBox> alive(this);  // a click may close the window
    Q_EMIT rowClicked(row);
    if (alive) Q_EMIT rowChosen(row);
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    // The release that follows a double-click on the same row then also emits rowClicked and
    // rowChosen.
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseDoubleClickEvent(event);
    const int row = rowAt(event->position().toPoint());
    m_pressed = row;
    if (row >= 0) Q_EMIT rowActivated(row);
}

void ListBox::keyPressEvent(QKeyEvent* event) {
    const int before = m_current;
    // Keypad keys count as unmodified, so keypad arrows and Enter navigate like the main keys.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // Printable text with no modifier or only Shift goes to type-ahead first. rowChosen is emitted
    // only if the search moved the current row.
    if ((mods == Qt::NoModifier || mods == Qt::ShiftModifier) && typeAhead(event->text())) {
        if (m_current != before) Q_EMIT rowChosen(m_current);
        return;
    }
    // Ignored keys propagate to the parent, e.g. to window shortcuts.
    if (mods != Qt::NoModifier) return event->ignore();
    const int last = count() - 1;
    const int page = rowsInSight();
    int row = m_current;
    switch (event->key()) {
    // From no current row, Up, PageUp and PageDown land on row 0, while Down reaches row 0 as -1 +
    // 1.
    case Qt::Key_Up: row = row < 0 ? 0 : row - 1; break;
    case Qt::Key_Down: row = row + 1; break;
    case Qt::Key_PageUp: row = row < 0 ? 0 : row - page; break;
    case Qt::Key_PageDown: row = row < 0 ? 0 : row + page; break;
    case Qt::Key_Home: row = 0; break;
    case Qt::Key_End: row = last; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter with no current row is passed on, e.g. to a dialog's default button.
        if (m_current < 0) return event->ignore();
        Q_EMIT rowActivated(m_current);
        return;
    default: return event->ignore();
    }
    // On an empty list, navigation keys are consumed without effect.
    if (last < 0) return;
    // Clamping keeps jumps in range. PageUp from row 3 with 10 rows in sight gives -7, clamped to
    // 0.
    setCurrentRow(std::clamp(row, 0, last));
    if (m_current != before) Q_EMIT rowChosen(m_current);
}

bool ListBox::typeAhead(const QString& text) {
    // Returns true for any printable character even when no row matches, so the key is consumed
    // rather than passed on.
    if (text.isEmpty() || !text.at(0).isPrint() || count() == 0) return false;
    // A pause starts a new search, from the row after the current one.
    const bool fresh = !m_lastTyped.isValid() || m_lastTyped.elapsed() > QApplication::keyboardInputInterval();
    m_lastTyped.start();
    m_typed = fresh ? text : m_typed + text;
    // The same letter again and again steps through the rows it starts.
    const bool sameLetter = m_typed.count(m_typed.at(0)) == m_typed.size();
    const QString wanted = sameLetter ? m_typed.left(1) : m_typed;
    const int from = (fresh || sameLetter) && m_current >= 0 ? m_current + 1 : std::max(m_current, 0);
    for (int i = 0; i < count(); ++i) {
        // The search wraps past the last row back to row 0, and visits every row once.
        const int row = (from + i) % count();
        if (m_rows[row].startsWith(wanted, Qt::CaseInsensitive)) {
            setCurrentRow(row);
            break;
        }
    }
    return true;
}

void ListBox::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The bar ranges are updated first, because scrollNow relies on the bar clamping to the new
    // range.
    updateScrollBars();
    // The row is checked again because clear() or new rows may have changed count() since the
    // request.
    if (m_pendingRow >= 0 && m_pendingRow < count()) scrollNow(m_pendingRow, m_pendingPlace);
}

void ListBox::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // A new font changes every width and the row height, so all rows are measured again from
        // zero.
        m_widest = m_widestCells = m_measured = 0;
        measure(m_rows);
        updateScrollBars();
    }
}

void ListBox::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // Repaints to draw or erase the current row's focus frame.
    viewport()->update();
    tellCurrent();
}

void ListBox::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

// Paint positions come from the bars' values, so the whole viewport is redrawn instead of shifting
// pixels.
void ListBox::scrollContentsBy(int, int) { viewport()->update(); }

}  // namespace kf::ui
