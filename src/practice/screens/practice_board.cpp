// The practice window's controls and what they show.
#include "practice/screens/practice_board.h"

#include <QApplication>
#include <algorithm>
#include <QLabel>
#include <QMainWindow>
#include <QPalette>
#include <QPushButton>

#include "practice/screens/practice_parts.h"
#include "ui/cell_array.h"
#include "ui/figure_label.h"
#include "ui/qt_bridge.h"

namespace kf {

using namespace practice_parts;
using ui::qs;

namespace {
// Shown in versionLabel.
const char* const kVersionText = "キーフォルン Ver 0.1.0";
}  // namespace

// Every control is a child of form, which becomes the window's central widget, so the window owns
// the whole tree.
PracticeBoard::PracticeBoard(QMainWindow* window) {
    form = new QWidget(window);
    form->setObjectName(QStringLiteral("form"));
    // A click on the background never takes the keyboard from READY; the run
    // gives the form the focus itself.
    form->setFocusPolicy(Qt::NoFocus);
    // No input method composes text on the form, so typing arrives as plain key events.
    form->setAttribute(Qt::WA_InputMethodEnabled, false);
    window->setCentralWidget(form);

    // The board ignores the mouse, so clicks reach the form beneath it.
    grid = new ui::CellArray(kDrillLength, form);
    grid->setObjectName(QStringLiteral("Gyou"));
    grid->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Filling its own background, the board is repainted alone under a key,
    // not the window and the form beneath it.
    grid->setAutoFillBackground(true);

    // The figures that change during a run draw without laying out their text.
    auto makeLabel = [&](const char* name, const char* text = "", bool figure = false) {
        QLabel* l = figure ? new ui::FigureLabel(qs(text), form) : new QLabel(qs(text), form);
        l->setObjectName(QString::fromLatin1(name));
        // Plain text, so a drill cell or message is never parsed as rich text.
        l->setTextFormat(Qt::PlainText);
        // Each label paints its own background, which paintLabel and the bars' Dark colour depend
        // on.
        l->setAutoFillBackground(true);
        return l;
    };
    upperBar = makeLabel("Label5");
    lowerBar = makeLabel("Label6");
    for (QLabel* bar : {upperBar, lowerBar}) {
        QPalette p = bar->palette();
        p.setColor(QPalette::Window, QApplication::palette().color(QPalette::Dark));
        bar->setPalette(p);
    }
    countdownLabel = makeLabel("Label3");
    timeCaption = makeLabel("Label2", "Time");
    // The trailing space matches the idle text that resetFigures restores.
    elapsedLabel = makeLabel("KeikaTime", "0.0 ", true);
    elapsedLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lapCaption = makeLabel("Label1", "Lap");
    for (int k = 0; k < 5; ++k) {
        lapTimes[k] = makeLabel(qPrintable(QStringLiteral("LapTime(%1)").arg(k)), "", true);
        lapTimes[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    levelCaption = makeLabel("Label12", "Level");
    levelLabel = makeLabel("Label10", " ");
    levelLabel->setAlignment(Qt::AlignCenter);
    missCaption = makeLabel("Label13", "Miss");
    missCount = makeLabel("Label11", " 0", true);
    missCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    modeCaption = makeLabel("Label7");
    targetLabel = makeLabel("Label8");
    targetMessage = makeLabel("Label9");
    // The target message stays hidden until showTargetOutcome decides its visibility.
    targetMessage->hide();
    versionLabel = makeLabel("Label4", kVersionText);
    setInk(targetLabel, colours::kRed);

    readyButton = new QPushButton(QStringLiteral("READY"), form);
    readyButton->setObjectName(QStringLiteral("Start"));
    // READY is the control that takes the focus by click or Tab. With autoDefault off, Enter is
    // not routed to it as a default button.
    readyButton->setFocusPolicy(Qt::StrongFocus);
    readyButton->setAttribute(Qt::WA_InputMethodEnabled, false);
    readyButton->setAutoDefault(false);

    stripWindow = new QWidget(form);
    stripWindow->setObjectName(QStringLiteral("Picture1"));
    stripWindow->setAutoFillBackground(true);
    // One extra cell at index kDrillLength holds the countdown digit in the label font.
    strip = new ui::CellArray(kDrillLength + 1, stripWindow);
    strip->setObjectName(QStringLiteral("Picture2"));
    strip->setAttribute(Qt::WA_TransparentForMouseEvents);
    strip->setAutoFillBackground(true);
    strip->setOwnFont(kDrillLength, ui::makeFont(qs(kLabelFont), 14));
    // The strip's window is shown only by layoutCompact.
    stripWindow->hide();
}

// ---- cells ----

void PracticeBoard::hideCells(Bgr colour) {
    // With empty text and ink equal to the background, each cell shows as a plain block of colour.
    const QColor c = ui::toQColor(colour);
    for (int i = 0; i < kDrillLength; ++i) {
        grid->setCell(i, QString(), c, c);
        strip->setCell(i, QString(), c, c);
    }
}

void PracticeBoard::revealCells(const Drill& drill, Bgr colour) {
    const QColor ink = ui::toQColor(colour), white = ui::toQColor(colours::kWhite), face = buttonFace();
    for (int i = 0; i < kDrillLength; ++i) {
        const QString text = qs(drill[i]);
        // Space cells get white ink instead of the drill colour.
        const QColor& c = isSpaceCell(drill[i]) ? white : ink;
        grid->setCell(i, text, c, face);
        strip->setCell(i, text, c, face);
    }
}

// Runs before the key's time stamp: only the two cells and the strip move.
void PracticeBoard::typeCell(int p, int size) {
    grid->setText(p, QString());
    strip->setText(p, QString());
    const NormalLayout& L = normalLayout(size);
    const int visible = compactLayout(size).visibleCells;
    int from = strip->lineFrom(), to = strip->lineTo();
    // Example: with 10 visible cells and p = 3, cell 13 is shown and the underline's end moves to
    // its right edge. Near the drill's end no cell is left to show, and the end stays where it is.
    if (p + visible <= kDrillLength - 1) {
        strip->setCellVisible(p + visible, true);
        to = ui::px(L.stripCell(p + visible).right());
    }
    // From p = 2 on, the underline starts at the cell just behind the one typed; for p = 0 and 1
    // it keeps its start.
    if (p > 1) from = ui::px(L.stripCell(p - 1).left);
    // The underline is redrawn only when one of its ends moved.
    if (from != strip->lineFrom() || to != strip->lineTo())
        strip->setLine(from, to, ui::px(L.stripCell(0).bottom()), buttonText());
    // The offset starts at 0 in resetStrip and falls by one pitch per typed cell, so after n cells
    // the strip is shifted n pitches left.
    m_stripOffsetPx -= m_stripPitchPx;
    strip->move(m_stripOffsetPx, 0);
}

void PracticeBoard::missCell(int i) {
    const QColor red = ui::toQColor(colours::kRed);
    grid->setInk(i, red);
    strip->setInk(i, red);
}

void PracticeBoard::restoreCell(int i, bool space, Bgr colour) {
    // Only the board's ink is set here: white for a space cell, otherwise the given colour.
    grid->setInk(i, ui::toQColor(space ? colours::kWhite : colour));
}

void PracticeBoard::showCountdown(int n, const QString& text) {
    countdownLabel->setText(text);
    // Zero, the moment of GO, is drawn in red; other steps use kCountdownInk.
    setInk(countdownLabel, n == 0 ? colours::kRed : kCountdownInk);
    // Only 1, 2 and 3 appear in the strip's countdown cell; any other n empties it.
    const QString digit = n >= 1 && n <= 3 ? QString::number(n) : QString();
    strip->setCell(kDrillLength, digit, ui::toQColor(colours::kRed), windowBackground());
}

// A line of zero length at 0 draws no underline.
void PracticeBoard::hideUnderline() { strip->setLine(0, 0, 0, buttonText()); }

// ---- labels ----

void PracticeBoard::setElapsed(const QString& text) { static_cast<ui::FigureLabel*>(elapsedLabel)->setFigure(text); }

void PracticeBoard::setLap(int lap, const QString& text) {
    // Lap numbers outside 0 … 4 are ignored.
    if (lap >= 0 && lap < 5) lapTimes[lap]->setText(text);
}

void PracticeBoard::setMisses(const QString& text) { missCount->setText(text); }

// The texts match the ones the constructor gives.
void PracticeBoard::resetFigures() {
    levelLabel->setText(QStringLiteral(" "));
    missCount->setText(QStringLiteral(" 0"));
    elapsedLabel->setText(QStringLiteral("0.0 "));
    for (QLabel* l : lapTimes) l->clear();
    targetMessage->hide();
}

void PracticeBoard::setInk(QLabel* label, Bgr ink) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, ui::toQColor(ink));
    label->setPalette(p);
}

// A hidden figure keeps its text, drawn in the button face on the button face.
void PracticeBoard::paintLabel(QLabel* label, bool hidden) {
    QPalette p = label->palette();
    // Text and background in the same face hide the figure while its text and layout stay as they
    // are.
    p.setColor(QPalette::WindowText, hidden ? buttonFace() : buttonText());
    p.setColor(QPalette::Window, hidden ? buttonFace() : windowBackground());
    label->setPalette(p);
}

void PracticeBoard::paintFigures(bool elapsedHidden, bool lapsHidden, bool missesHidden) {
    paintLabel(elapsedLabel, elapsedHidden);
    for (QLabel* l : lapTimes) paintLabel(l, lapsHidden);
    paintLabel(missCount, missesHidden);
}

void PracticeBoard::showLevel(const QString& code, const QString& face) {
    levelLabel->setText(code);
    // Only the face changes; the label keeps its point size.
    levelLabel->setFont(ui::makeFont(face, levelLabel->font().pointSizeF()));
}

void PracticeBoard::showTargetOutcome(const QString& message, Bgr ink, bool compact) {
    targetMessage->setText(message);
    setInk(targetMessage, ink);
    // In compact mode, the message only gets its text and ink. Raising it keeps it drawn above
    // controls that overlap its box.
    targetMessage->setVisible(!compact);
    targetMessage->raise();
}

void PracticeBoard::showTarget(const QString& caption, const QString& tooltip) {
    targetLabel->setText(caption);
    targetLabel->setToolTip(tooltip);
}

void PracticeBoard::showModeCaption(const QString& caption, Bgr ink) {
    modeCaption->setText(caption);
    setInk(modeCaption, ink);
}

bool PracticeBoard::isFigure(const QWidget* w) const {
    // The elapsed time, the strip's window and the five lap labels count as figures; the miss
    // count does not.
    return w == elapsedLabel || w == stripWindow || std::find(lapTimes.begin(), lapTimes.end(), w) != lapTimes.end();
}

}  // namespace kf
