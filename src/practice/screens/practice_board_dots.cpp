// The pace dots: where the three paces of the target stand on the board
// and the strip as the run goes.
#include <cmath>

#include "practice/screens/practice_board.h"
#include "ranking/targets.h"
#include "ui/cell_array.h"
#include "ui/qt_bridge.h"

namespace kf {

using ui::px;

void PracticeBoard::erasePaceDots(int dotSize) {
    grid->setMarks({}, dotSize);
    strip->setMarks({}, dotSize);
}

// For pace p, r = e / p gives the rows done at this pace. Example: p = 20, e = 30 gives r = 1.5,
// row 1, f = 0.5, so the dot stands halfway across the 8400-twip row that starts at 240, both
// scaled. From e = 5p on, y = -5000 puts the board dot above the board. On the strip, the dot sits
// the fraction e / 5p along the cells' length.
PracticeScreen::DotPositions PracticeBoard::drawPaceDots(float e, const PaceValues& pace, int dotSize, int size) {
    const PaceDotLayout& G = paceDotLayout(size);
    const NormalLayout& L = normalLayout(size);
    const Bgr inks[3] = {0xFF0000, 0x00FFFF, 0x0000FF};
    const double stripFrom = L.stripCell(0).left;
    const double stripLength = L.stripCell(kDrillLength - 1).right() - stripFrom;
    PracticeScreen::DotPositions at;
    QVector<ui::CellArray::Mark> boardMarks, stripMarks;
    for (int k = 0; k < 3; ++k) {
        const double p = pace[k];
        // A zero, negative or NaN pace draws no dot and leaves its position unset.
        if (!(p > 0)) continue;
        const double r = e / p;
        const double row = std::floor(r);
        const double f = r - row;
        const double x = std::round(f * 8400 * G.scale + 240 * G.scale);
        const double y = e >= 5 * p ? -5000.0 : G.rowZeroY + G.rowPitch * row;
        at.board[k] = QPointF(x, y);
        const double sx = std::round(stripFrom + stripLength * e / p / 5);
        at.strip[k] = QPointF(sx, G.stripY);
        const int sxPx = px(sx);
        // A strip dot is drawn only strictly inside the underline's span, which is the visible
        // part of the strip.
        at.stripShown[k] = sxPx > strip->lineFrom() && sxPx < strip->lineTo();
        const QColor c = ui::toQColor(inks[k]);
        boardMarks.append({QPoint(px(x), px(y)), c});
        if (at.stripShown[k]) stripMarks.append({QPoint(sxPx, px(G.stripY)), c});
    }
    grid->setMarks(boardMarks, dotSize);
    strip->setMarks(stripMarks, dotSize);
    return at;
}

}  // namespace kf
