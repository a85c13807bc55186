#pragma once
// A row or grid of text cells drawn by one widget: the label arrays of the
// screens (Gyou(0 … 399)). Changing a cell repaints only that cell's rectangle,
// so a keystroke costs one small paint, not a repaint of the board.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QVector>
#include <QWidget>
#include <vector>

#include "ui/glyph_cache.h"

class QPainter;

namespace kf::ui {

class CellArray : public QWidget {
    Q_OBJECT
public:
    struct Cell {
        QRect rect;  // pixels, in this widget
        QString text;
        QColor ink;
        QColor background;
        bool visible = true;
    };

    explicit CellArray(int count, QWidget* parent = nullptr);

    int count() const { return static_cast<int>(m_cells.size()); }
    const Cell& cell(int i) const { return m_cells[i]; }

    // What a screen reader is given: the texts the cells show ("&&" as "&"),
    // a line break between rows; nothing of a cell drawn in its background.
    QString shownText() const;
    // The cell of character `offset` of shownText(); -1 for a line break.
    int shownCell(int offset) const;

    void setCellRect(int i, const QRect& rect);
    void setCell(int i, const QString& text, const QColor& ink, const QColor& background);
    void setText(int i, const QString& text);
    void setInk(int i, const QColor& ink);
    void setCellVisible(int i, bool visible);
    // Font of every cell, or of one cell (a cell with its own font keeps it).
    void setCellFont(const QFont& font);
    void setOwnFont(int i, const QFont& font);

    // A horizontal line drawn over the cells (Line1 of the strip); none when from == to.
    void setLine(int from, int to, int y, const QColor& colour);
    int lineFrom() const { return m_lineFrom; }
    int lineTo() const { return m_lineTo; }

    // Fixed rules drawn under the cells (the row rules of the board).
    void setRules(const QVector<QLine>& rules, const QColor& colour);

    // Square marks of the given side drawn over everything (the pace dots).
    struct Mark {
        QPoint centre;
        QColor colour;
        bool operator==(const Mark&) const = default;
    };
    void setMarks(const QVector<Mark>& marks, int side);
    const QVector<Mark>& marks() const { return m_marks; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateCell(int i);
    void textMayHaveChanged();

    QString m_toldText;  // as last told to a screen reader
    bool m_telling = false;

    std::vector<Cell> m_cells;
    void drawCellText(QPainter& p, const Cell& c, int fontSlot, const QRect& dirty);

    std::vector<int> m_ownFont;  // index into m_fonts, -1 = the common font
    std::vector<QFont> m_fonts;
    QFont m_font;
    // The glyphs of m_font, then of each of m_fonts.
    std::vector<GlyphCache> m_glyphs{1};
    int m_lineFrom = 0, m_lineTo = 0, m_lineY = 0;
    QColor m_lineColour;
    QVector<QLine> m_rules;
    QColor m_ruleColour;
    QVector<Mark> m_marks;
    int m_markSide = 3;
};

}  // namespace kf::ui
