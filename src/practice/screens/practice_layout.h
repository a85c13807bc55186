#pragma once
// Geometry of the practice screens in twips, one table per screen size; the
// screen turns them into pixels through kf::ui::px only.
#include <array>

#include "core/screen_size.h"

namespace kf {

struct TwipBox {
    double left = 0, top = 0, width = 0, height = 0;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
};

struct FontBox {
    TwipBox box;
    double points = 0;
};

struct NormalLayout {
    double innerWidth, innerHeight;
    double boardLeft, boardTop, columnPitch, rowPitch;
    double cellWidth, cellHeight, cellPoints;
    double ruleFrom, ruleTo;
    std::array<double, 5> ruleY;
    double stripLeft, stripTop, stripPitch;
    double stripCellWidth, stripCellHeight, stripPoints;
    FontBox countdownCell;   // Gyou(400); its left is 180 at every size
    double lapLeft, lapTop;  // lap k stands at lapTop + rowPitch * k
    double lapWidth, lapHeight, lapPoints;
    FontBox label3, start, label2, keikaTime, label1, label7, label8, label9, label12, label10, label13, label11,
        label4;
    TwipBox label5, label6;

    TwipBox boardCell(int i) const {
        return {boardLeft + columnPitch * (i % 40), boardTop + rowPitch * (i / 40), cellWidth, cellHeight};
    }
    TwipBox stripCell(int i) const { return {stripLeft + stripPitch * i, stripTop, stripCellWidth, stripCellHeight}; }
    TwipBox lap(int k) const { return {lapLeft, lapTop + rowPitch * k, lapWidth, lapHeight}; }
    // Width of Picture2: the left of the last strip cell plus twenty of its widths.
    double stripWidth() const { return stripCell(199).left + 20 * stripCellWidth; }
};

struct CompactLayout {
    double pictureLeft = 90, pictureTop = 90;
    double pictureWidth, pictureHeight;
    int visibleCells;
    double keikaWidth, keikaHeight, keikaPoints;
    double lapWidth, lapHeight, lapPoints;
    double startPoints;

    TwipBox picture() const { return {pictureLeft, pictureTop, pictureWidth, pictureHeight}; }
    TwipBox keikaTime() const {
        return {start().right() + 90, pictureTop + pictureHeight + 90, keikaWidth, keikaHeight};
    }
    TwipBox start() const { return {pictureLeft, pictureTop + pictureHeight + 90, keikaWidth, keikaHeight}; }
    TwipBox lap(int k) const {
        double left = pictureLeft + pictureWidth - 5 * lapWidth - 180 + k * (lapWidth + 45);
        double bottom = keikaTime().bottom() - 15;
        return {left, bottom - lapHeight, lapWidth, lapHeight};
    }
    double innerWidth() const { return pictureWidth + 270; }
    // The window is the height allowance − 270 + bottom of Start + 60 high; the
    // allowance holds the menu bar (about 270), which compact mode hides, so
    // the inner area is the bottom of Start + 60.
    double innerHeight() const { return start().bottom() + 60; }
};

struct PaceDotLayout {
    double scale, rowZeroY, rowPitch, stripY;
};

// Size 1 has no normal layout of its own; it keeps the design layout, which is
// that of size 中.
const NormalLayout& normalLayout(int size);
const CompactLayout& compactLayout(int size);
const PaceDotLayout& paceDotLayout(int size);

// Sizes outside 1 … 4 (a damaged settings file) read as 中.
int validSize(int size);

}  // namespace kf
