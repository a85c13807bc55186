// The practice screen as its session's view: what the run engine and the
// end-of-run flow ask it to show, its layout and its clocks.
#include <QCursor>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include "practice/grading.h"
#include "practice/screens/practice_menu_table.h"
#include "practice/screens/practice_screen_p.h"
#include "ui/cell_array.h"

namespace kf {

using namespace practice_parts;
using ui::qs;

namespace {

// The elapsed time is shown in tenths, rounded: it changes 50 ms past each
// tenth. Its timer wakes 2 ms after that (past any rounding of the float),
// once per change instead of twice.
int untilShownTenthChanges(std::uint32_t elapsedMs) {
    // Finds the next instant of the form 100k+50 that lies strictly after the elapsed time. For
    // example, 120 ms gives 150 and a wait of 32 ms, 150 ms gives 250 and a wait of 102 ms, and 0
    // ms gives 50 and a wait of 52 ms.
    const std::uint32_t next = elapsedMs < 50 ? 50 : (elapsedMs - 50) / 100 * 100 + 150;
    return static_cast<int>(next - elapsedMs) + 2;
}
// The elapsed time is the clock's current milliseconds measured from the run log's goTime.
int untilShownTenthChanges(const Clock& clock, const RunEngine& engine) {
    return untilShownTenthChanges(elapsedMs(clock.milliseconds(), engine.log().goTime));
}

// A position outside 0 … kDrillLength−1 yields an empty view, so guide calls before or past the
// drill get no cell.
std::string_view cellAt(const Drill& drill, int position) {
    return position >= 0 && position < kDrillLength ? std::string_view(drill[position]) : std::string_view();
}

}  // namespace

// ownSession takes the session, and session, st, mode and engine are then read from it. The menus
// are built for the session's mode.
PracticeScreenPrivate::PracticeScreenPrivate(PracticeScreen* q, std::unique_ptr<ModeSession> own, Navigator& navigator)
    : q(q),
      ownSession(std::move(own)),
      session(*ownSession),
      st(session.program()),
      navigator(navigator),
      mode(session.mode()),
      engine(&session.engine()),
      board(q),
      menus(q, mode) {
    // The screen filters events of the form, the READY button and the strip window; the destructor
    // removes these filters before d goes away.
    board.form->installEventFilter(q);
    board.readyButton->installEventFilter(q);
    board.stripWindow->installEventFilter(q);
    // Intervals set here are the ones a plain start() uses. The elapsed clock overrides its
    // interval on every start.
    auto makeTimer = [&](int ms) {
        auto* t = new QTimer(q);
        t->setTimerType(Qt::PreciseTimer);
        t->setInterval(ms);
        return t;
    };
    elapsedClock = makeTimer(50);
    countdownClock = makeTimer(50);
    paceClock = makeTimer(20);
    // Each tick reschedules the elapsed clock to the next change of the shown tenth, so its
    // interval varies from tick to tick. The isActive check keeps a stopped clock stopped.
    QObject::connect(elapsedClock, &QTimer::timeout, q, [this] {
        if (elapsedClock->isActive()) elapsedClock->start(untilShownTenthChanges(*st.clock, *engine));
    });
}

// With an error_code, exists does not throw: a file-system error reads as no ranking list.
void PracticeScreenPrivate::findRankingList() {
    std::error_code ec;
    st.rankingListPresent = std::filesystem::exists(st.dataFolder / kRankingListFileName, ec);
}

// ---- layout and looks ----

void PracticeScreenPrivate::applyCellFont() {
    board.setCellFont(qs(st.settings.drillFont()), st.settings.drillFontBold(), size());
}

void PracticeScreenPrivate::applyLayout() {
    applyCellFont();
    if (compact())
        layoutCompact();
    else
        layoutNormal();
}

void PracticeScreenPrivate::layoutNormal() {
    menus.showFor(false);
    board.layoutNormal(size());
    q->menuBar()->adjustSize();
    // The menu bar is adjusted first so that its size hint reflects the items now shown. The
    // window is then fixed at the board's size plus that height.
    q->setFixedSize(board.form->width(), board.form->height() + q->menuBar()->sizeHint().height());
}

void PracticeScreenPrivate::layoutCompact() {
    menus.showFor(true);
    board.layoutCompact(size());
    q->setFixedSize(board.form->size());
    // The strip is reset only while idle, so a run's scrolled strip stays where it is.
    if (engine->state() == RunState::Idle) board.resetStrip(size());
}

// A figure is hidden only when its setting says so and no finished run has forced the figures
// visible.
void PracticeScreenPrivate::paintFigureLabels() {
    const Settings& s = st.settings;
    board.paintFigures(!figuresForced && s.elapsedHidden(), !figuresForced && s.lapsHidden(),
                       !figuresForced && s.missesHidden());
}

void PracticeScreenPrivate::applySettingsToMenus() {
    menus.applySettings(st.settings, st.letterCase, size(), families, st.rankingListPresent);
}

void PracticeScreenPrivate::updateModeTexts() {
    const LetterCase lc = letterCase();
    q->setWindowTitle(qs(modeWindowCaption(mode, lc)));
    // Digits mode uses a fixed ink for its label; the other modes take the colour for their mode
    // and letter case.
    board.showModeCaption(qs(modeLabelCaption(mode, lc)),
                          mode == PracticeMode::Digits ? kDigitsLabel7Ink : modeColour(mode, lc));
    menus.showModeTexts(mode, lc);
}

// A command is usable when its screen is there and the records it shows exist.
bool PracticeScreenPrivate::commandUsable(const CommandItem& c) const {
    // A command whose screen the navigator cannot open stays disabled, whatever its rule. A rule
    // outside the switch also gives false.
    if (!navigator.canOpen(c.command)) return false;
    switch (c.rule) {
    case CommandRule::Always: return true;
    case CommandRule::TableHasRun: return session.tableHasRun();
    case CommandRule::LastRunStored: return session.lastRunStored();
    case CommandRule::BestRecord: return session.hasDetail(BestRunRecord);
    case CommandRule::FewMissRecord: return session.hasDetail(FewMissRecord);
    case CommandRule::NoMissRecord: return session.hasDetail(NoMissRecord);
    case CommandRule::NotSmallSize: return size() != kSizeSmall;
    }
    return false;
}

void PracticeScreenPrivate::updateCommandStates() {
    menus.enableCommands([this](const CommandItem& c) { return commandUsable(c); });
}

// ---- the run ----

void PracticeScreenPrivate::cellsHidden(const Drill&) { board.hideCells(colour()); }

void PracticeScreenPrivate::cellsRevealed(const Drill& drill) { board.revealCells(drill, colour()); }

void PracticeScreenPrivate::cellTyped(int p) { board.typeCell(p, size()); }

void PracticeScreenPrivate::cellMissed(int i) { board.missCell(i); }

// Whether drill cell i is the space cell decides how the board redraws it.
void PracticeScreenPrivate::cellMissCleared(int i) { board.restoreCell(i, isSpaceCell(engine->drill()[i]), colour()); }

void PracticeScreenPrivate::countdownChanged(int n, std::string_view text) { board.showCountdown(n, qs(text)); }

void PracticeScreenPrivate::elapsedChanged(std::string_view text) { board.setElapsed(qs(text)); }

void PracticeScreenPrivate::lapClosed(int lap, std::string_view text) { board.setLap(lap, qs(text)); }

void PracticeScreenPrivate::missesChanged(int, std::string_view text) { board.setMisses(qs(text)); }

// Drops the forced display that runFiguresShown set, repaints the figures under the settings'
// hiding, and refreshes the menu check marks.
void PracticeScreenPrivate::labelsReset() {
    board.resetFigures();
    figuresForced = false;
    paintFigureLabels();
    applySettingsToMenus();
}

void PracticeScreenPrivate::idleReset() {
    board.resetStrip(size());
    updateModeTexts();
    // In compact mode the compact layout is redone when the strip window is not shown.
    if (compact() && !board.stripWindow->isVisible()) layoutCompact();
}

void PracticeScreenPrivate::countdownTimer(bool run) { run ? countdownClock->start() : countdownClock->stop(); }

void PracticeScreenPrivate::elapsedTimer(bool run) {
    // The first tick falls on the next change of the shown tenth, not after the 50 ms default.
    run ? elapsedClock->start(untilShownTenthChanges(*st.clock, *engine)) : elapsedClock->stop();
}

void PracticeScreenPrivate::paceTimer(bool run) {
    // Starting clears the last dot positions, so paceDots is empty until the run's first pace
    // tick.
    if (run) dots.reset();
    run ? paceClock->start() : paceClock->stop();
}

void PracticeScreenPrivate::readyEnabled(bool enabled) {
    QPushButton* ready = board.readyButton;
    ready->setEnabled(enabled);
    // The input method stays off from READY until the screen is idle again.
    board.form->setAttribute(Qt::WA_InputMethodEnabled, false);
    ready->setAttribute(Qt::WA_InputMethodEnabled, false);
    if (enabled) {
        // READY takes focus when the window is active or the form lacks focus. When READY is
        // disabled, the form takes focus.
        if (q->isActiveWindow() || !board.form->hasFocus()) ready->setFocus();
    } else {
        board.form->setFocus();
    }
}

// In normal mode, a pointer within the frame's width and between READY's bottom and the last board
// cell's bottom is moved, at the same x, to the form's top edge.
void PracticeScreenPrivate::movePointerOffBoard() {
    if (compact()) return;
    const QPoint pointer = QCursor::pos();
    const QPoint origin = board.form->mapToGlobal(QPoint(0, 0));
    const QRect frame = q->frameGeometry();
    const int top = origin.y() + board.readyButton->geometry().bottom();
    const int bottom = origin.y() + board.grid->cell(kDrillLength - 1).rect.bottom();
    if (pointer.x() >= frame.left() && pointer.x() <= frame.right() && pointer.y() >= top && pointer.y() <= bottom)
        QCursor::setPos(pointer.x(), origin.y());
}

// The guide calls do nothing unless the guide window still exists and is open.
void PracticeScreenPrivate::guideRefresh(int position, bool lightCurrent) {
    if (KeyGuid* g = guideWindow().data(); g && g->isOpen())
        g->refresh(mode, cellAt(engine->drill(), position), lightCurrent, st.settings.keyboard());
}

void PracticeScreenPrivate::guideLightMiss(int position, bool lightBackSpace, bool lightKey) {
    if (KeyGuid* g = guideWindow().data(); g && g->isOpen())
        g->lightMiss(mode, cellAt(engine->drill(), position), lightBackSpace, lightKey, st.settings.keyboard());
}

void PracticeScreenPrivate::guideReset() {
    if (KeyGuid* g = guideWindow().data(); g && g->isOpen()) g->ResetGuide();
}

void PracticeScreenPrivate::beep() { QApplication::beep(); }

// Resets the input method's pending composition, if there is an input method.
void PracticeScreenPrivate::inputMethodOff() {
    if (QInputMethod* im = QGuiApplication::inputMethod()) im->reset();
}

void PracticeScreenPrivate::paceDotsErased() {
    board.erasePaceDots(session.dotSize());
    dots.reset();
}

// The pace clock runs only while the mode has a target, so the dots follow the pace values.
void PracticeScreenPrivate::paceDotsMoved(float elapsed) {
    dots = board.drawPaceDots(elapsed, session.records().pace, session.dotSize(), size());
}

// ---- a finished run ----

void PracticeScreenPrivate::levelShown(std::string_view code) { board.showLevel(qs(code), qs(levelFont(code))); }

// The board decides the label's visibility from the compact flag passed in.
void PracticeScreenPrivate::targetOutcomeShown(bool reached, std::string_view message) {
    board.showTargetOutcome(qs(message), reached ? colours::kRed : colour(), compact());
}

// The same forcing of the figures as labelsReset undoes, here with the board's underline hidden.
void PracticeScreenPrivate::runFiguresShown() {
    figuresForced = true;
    paintFigureLabels();
    board.hideUnderline();
}

void PracticeScreenPrivate::targetLabelChanged(std::string_view caption, std::string_view tooltip) {
    board.showTarget(qs(caption), qs(tooltip));
}

std::pair<double, double> PracticeScreenPrivate::placedAt() const {
    const QPoint at = q->frameGeometry().topLeft();
    return {pixelsToTwips(at.x()), pixelsToTwips(at.y())};
}

// Both twip measures follow the current size: rule 4 of the normal layout and the picture bottom
// of the compact layout.
PracticeWindowPlacement PracticeScreenPrivate::Dialogs::placement() const {
    PracticeWindowPlacement p;
    p.window = d.q;
    p.navigator = &d.navigator;
    p.mode = d.mode;
    p.heightAllowanceTw = d.st.heightAllowance;
    p.line12Tw = static_cast<int>(normalLayout(d.size()).ruleY[4]);
    p.picture1BottomTw = static_cast<int>(compactLayout(d.size()).picture().bottom());
    p.screenSize = d.size();
    return p;
}

}  // namespace kf
