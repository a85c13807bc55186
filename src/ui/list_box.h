#pragma once
// A list of text rows, one current, drawn by itself. The screens' lists
// only ever show lines of text; Qt's item views bring a model, a selection
// model, delegates and their code pages, which stay in memory after the
// screen closes.
#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

namespace kf::ui {

class ListBox : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);

    void addRow(const QString& text);
    void addRows(const QStringList& texts);
    void clear();
    int count() const { return int(m_rows.size()); }
    QString text(int row) const { return row >= 0 && row < count() ? m_rows[row] : QString(); }

    int currentRow() const { return m_current; }
    QString currentText() const { return text(m_current); }
    // -1 leaves no row current. A row not in sight is scrolled to.
    void setCurrentRow(int row);

    enum class Place { Nearest, Centre };
    void scrollToRow(int row, Place place = Place::Nearest);
    bool isRowInSight(int row) const;
    int topRow() const;
    // In the viewport's coordinates; empty when the row is not in sight.
    QRect rowRect(int row) const;
    int rowAt(const QPoint& viewportPoint) const;
    int rowHeight() const;
    // Where the rows' text starts, from the widget's left edge.
    int textLeft() const { return frameWidth() + kTextMargin; }

Q_SIGNALS:
    void currentRowChanged(int row);
    // A press and release on the same row.
    void rowClicked(int row);
    // Double-click, Enter or Return on a row.
    void rowActivated(int row);
    // A click on a row, or a key that made another row current: a choice
    // made in the list either way.
    void rowChosen(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    static constexpr int kTextMargin = 2;
    static constexpr int kAlwaysMeasured = 256;
    int rowsInSight() const;
    void scrollNow(int row, Place place);
    void updateScrollBars();
    void tellCurrent();
    void measure(const QStringList& texts);
    // Typing the start of a row goes to it, as in the toolkit's own lists.
    bool typeAhead(const QString& text);

    QStringList m_rows;
    int m_current = -1;
    int m_pressed = -1;
    int m_widest = 0;  // of the rows' texts, for the horizontal bar
    int m_widestCells = 0;
    int m_measured = 0;
    // Asked for before the list had its size; done again on each resize
    // until the list is first drawn.
    int m_pendingRow = -1;
    Place m_pendingPlace = Place::Nearest;
    QString m_typed;
    QElapsedTimer m_lastTyped;
};

}  // namespace kf::ui
