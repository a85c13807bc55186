// Where the practice window's controls stand at each screen size, in normal
// and in compact mode.
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include "practice/screens/practice_board.h"
#include "practice/screens/practice_parts.h"
#include "ui/cell_array.h"
#include "ui/qt_bridge.h"

namespace kf {

using namespace practice_parts;
using ui::px;
using ui::qs;

namespace {
// Fixed to its box, a label given new text asks its parent for no new layout:
// the figures change ten times a second during a run.
void setBox(QLabel* label, const QRect& rect) {
    label->setFixedSize(rect.size());
    label->setGeometry(rect);
}
}  // namespace

// Every label uses the one label face, at the layout's point size.
void PracticeBoard::setLabelFont(QLabel* label, double points, bool bold) {
    label->setFont(ui::makeFont(qs(kLabelFont), points, bold));
}

// The installed faces run wider than the ones the boxes were drawn for: a
// caption that would be cut off gets a smaller size, never a larger box.
void PracticeBoard::shrinkToFit(QLabel* label) {
    QFont f = label->font();
    const int room = label->contentsRect().width();
    // Example: a 9-point caption that is too wide tries 8.5, then 8, and so on. The loop stops at
    // 4 points even if the text still overflows.
    while (f.pointSizeF() > 4 && QFontMetrics(f).horizontalAdvance(label->text()) > room)
        f.setPointSizeF(f.pointSizeF() - 0.5);
    label->setFont(f);
}

void PracticeBoard::setCellFont(const QString& face, bool bold, int size) {
    const NormalLayout& L = normalLayout(size);
    grid->setCellFont(ui::makeFont(face, L.cellPoints, bold));
    strip->setCellFont(ui::makeFont(face, L.stripPoints, bold));
    // The countdown cell keeps the label face whatever face the drill cells use.
    strip->setOwnFont(kDrillLength, ui::makeFont(qs(kLabelFont), L.countdownCell.points));
}

void PracticeBoard::layoutNormal(int size) {
    const NormalLayout& L = normalLayout(size);
    form->setFixedSize(px(L.innerWidth), px(L.innerHeight));
    // The board covers the whole form; its cells, rules and marks are drawn inside it.
    grid->setGeometry(0, 0, px(L.innerWidth), px(L.innerHeight));
    grid->show();
    for (int i = 0; i < kDrillLength; ++i) grid->setCellRect(i, box(L.boardCell(i)));
    QVector<QLine> rules;
    // Each rule is a horizontal line from ruleFrom to ruleTo at one of the ruleY heights.
    for (double y : L.ruleY) rules.append(QLine(px(L.ruleFrom), px(y), px(L.ruleTo), px(y)));
    grid->setRules(rules, buttonText());

    auto place = [&](QLabel* l, const FontBox& f, bool bold = false) {
        setBox(l, box(f.box));
        setLabelFont(l, f.points, bold);
        l->show();
    };
    place(countdownLabel, L.label3);
    place(timeCaption, L.label2);
    place(elapsedLabel, L.keikaTime, true);
    place(lapCaption, L.label1);
    place(modeCaption, L.label7);
    place(targetLabel, L.label8);
    // The target message gets its place and font but is neither fixed in size nor shown;
    // showTargetOutcome controls its visibility.
    targetMessage->setGeometry(box(L.label9.box));
    setLabelFont(targetMessage, L.label9.points);
    place(levelCaption, L.label12);
    place(levelLabel, L.label10);
    place(missCaption, L.label13);
    place(missCount, L.label11);
    place(versionLabel, L.label4);
    // Shrinking runs after the fonts are set, and only on the four captions.
    for (QLabel* caption : {timeCaption, lapCaption, levelCaption, missCaption}) shrinkToFit(caption);
    for (int k = 0; k < 5; ++k) {
        setBox(lapTimes[k], box(L.lap(k)));
        setLabelFont(lapTimes[k], L.lapPoints, true);
        lapTimes[k]->show();
    }
    upperBar->setGeometry(box(L.label5));
    lowerBar->setGeometry(box(L.label6));
    upperBar->show();
    lowerBar->show();
    readyButton->setGeometry(box(L.start.box));
    readyButton->setFont(ui::makeFont(qs(kLabelFont), L.start.points, true));
    // Normal mode reads READY; layoutCompact writes the lower-case "ready".
    readyButton->setText(QStringLiteral("READY"));
    stripWindow->hide();

    // The strip keeps its geometry so that a switch to compact mode mid-run shows it right.
    strip->setGeometry(0, 0, px(L.stripWidth()), px(L.countdownCell.box.bottom()) + 1);
    for (int i = 0; i < kDrillLength; ++i) strip->setCellRect(i, box(L.stripCell(i)));
    strip->setCellRect(kDrillLength, box(L.countdownCell.box));
    // typeCell shifts the strip by this pitch for each cell typed.
    m_stripPitchPx = px(L.stripPitch);
}

void PracticeBoard::layoutCompact(int size) {
    const NormalLayout& L = normalLayout(size);
    const CompactLayout& C = compactLayout(size);
    // Of the board's controls, only READY, the elapsed time and the laps stay visible in compact
    // mode.
    for (QWidget* w : std::initializer_list<QWidget*>{grid, lapCaption, timeCaption, countdownLabel, versionLabel,
                                                      upperBar, lowerBar, modeCaption, levelLabel, missCount,
                                                      levelCaption, missCaption, targetLabel, targetMessage})
        w->hide();
    stripWindow->setGeometry(box(C.picture()));
    stripWindow->show();
    // Raised so the strip's window draws above any sibling that overlaps it.
    stripWindow->raise();
    const int stripHeight = px(C.pictureHeight);
    // Only the size is set; the strip's position is the scroll offset that resetStrip and typeCell
    // keep.
    strip->resize(px(L.stripWidth()), stripHeight);
    for (int i = 0; i < kDrillLength; ++i) strip->setCellRect(i, box(L.stripCell(i)));
    strip->setCellRect(kDrillLength, box(L.countdownCell.box));
    m_stripPitchPx = px(L.stripPitch);

    readyButton->setGeometry(box(C.start()));
    readyButton->setFont(ui::makeFont(qs(kLabelFont), C.startPoints, false));
    readyButton->setText(QStringLiteral("ready"));
    setBox(elapsedLabel, box(C.keikaTime()));
    setLabelFont(elapsedLabel, C.keikaPoints);
    elapsedLabel->show();
    for (int k = 0; k < 5; ++k) {
        setBox(lapTimes[k], box(C.lap(k)));
        setLabelFont(lapTimes[k], C.lapPoints);
        lapTimes[k]->show();
    }
    // The form shrinks to the compact area last, after every visible control has its compact box.
    form->setFixedSize(px(C.innerWidth()), px(C.innerHeight()));
}

// Idle strip: offset 0, cells 0 … V − 1 visible, Line1 under them.
void PracticeBoard::resetStrip(int size) {
    const NormalLayout& L = normalLayout(size);
    const int visible = compactLayout(size).visibleCells;
    m_stripOffsetPx = 0;
    strip->move(0, 0);
    // Example: with 10 visible cells, cells 0 … 9 are shown and every other drill cell is hidden;
    // the countdown cell is left as it is.
    for (int i = 0; i < kDrillLength; ++i) strip->setCellVisible(i, i < visible);
    const TwipBox first = L.stripCell(0), last = L.stripCell(visible - 1);
    // The underline runs from the left edge of cell 0 to the right edge of the last visible cell,
    // along the cells' bottom.
    strip->setLine(px(first.left), px(last.right()), px(first.bottom()), buttonText());
}

}  // namespace kf
