// The pace dots: where the three paces of the target stand on the board
// and the strip as the run goes.
#include <cmath>

#include "practice/screens/practice_screen_p.h"

namespace kf {

using namespace practice_parts;
using ui::px;

void PracticeScreenPrivate::erasePaceDots() {
    board->setMarks({}, session.dotSize());
    picture2->setMarks({}, session.dotSize());
    dots.reset();
}

// Timer3 runs only while the mode has a target, so the dots follow the pace values.
void PracticeScreenPrivate::drawPaceDots(float e) {
    const PaceDotLayout& G = paceDotLayout(size());
    const NormalLayout& L = normalLayout(size());
    const Bgr inks[3] = {0xFF0000, 0x00FFFF, 0x0000FF};
    const double stripFrom = L.stripCell(0).left;
    const double stripLength = L.stripCell(kDrillLength - 1).right() - stripFrom;
    PracticeScreen::DotPositions at;
    QVector<ui::CellArray::Mark> boardMarks, stripMarks;
    for (int k = 0; k < 3; ++k) {
        const double p = session.records().pace[k];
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
        at.stripShown[k] = sxPx > picture2->lineFrom() && sxPx < picture2->lineTo();
        const QColor c = ui::toQColor(inks[k]);
        boardMarks.append({QPoint(px(x), px(y)), c});
        if (at.stripShown[k]) stripMarks.append({QPoint(sxPx, px(G.stripY)), c});
    }
    board->setMarks(boardMarks, session.dotSize());
    picture2->setMarks(stripMarks, session.dotSize());
    dots = at;
}

}  // namespace kf
