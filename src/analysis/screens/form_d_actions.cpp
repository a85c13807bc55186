// FormD: the replay, the pointer, the keys and the commands.
#include "analysis/screens/form_d.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <algorithm>

#include "analysis/history_rank.h"
#include "analysis/screens/form_d_graph.h"
#include "analysis/screens/form_d_lists.h"
#include "analysis/screens/form_d_parts.h"
#include "analysis/screens/form_d_scale.h"
#include "analysis/screens/speed_graph.h"
#include "core/format.h"
#include "records/history.h"
#include "records/program_state.h"
#include "ui/cell_array.h"
#include "ui/navigator.h"
#include "ui/qt_bridge.h"

namespace kf {

using namespace form_d;
using ui::qs;

namespace {
// Background given to the grid cell of a keystroke pointed at in the lists.
constexpr Bgr kPointedCell = 0xC0FFFF;
// The three projection titles cycleProjection rotates through. drawProjectionLine reads the title
// label's text to learn which one is shown.
const char* const kFirstHalf = "前半最速維持";
const char* const kSecondHalf = "後半最速維持";
const char* const kNoMiss = "ミスなしの場合";
// toggleReplay reads the button text: this caption means idle, and any other caption means a
// replay is running and should be cancelled.
const char* const kReplayCaption = "Replay(R)";
}  // namespace

// Draws only for the two half projections; under the no-miss title nothing is drawn. The value is
// 60000·(k+1)/cm[k], so k = 99 with cm[99] = 30000 gives 200.
void FormD::drawProjectionLine() {
    const QString title = m_projectionTitle->text();
    const bool first = title == qs(kFirstHalf);
    if (!first && title != qs(kSecondHalf)) return;
    const int k = first ? m_figures.k1 : m_figures.k2;
    const double cm = m_figures.cm[static_cast<std::size_t>(k)];
    graph()->drawProjection(k, 60000.0 * (k + 1) / cm, colour(first ? kFirstHalfColour : kSecondHalfColour));
}

void FormD::resetReplayDisplay() {
    m_speedScale->resetBars();
    m_speedScale->resetCounter();
    m_graphPanel->setReadyShown(false);
    // Graph and stability panel visibility come back from the saved settings after a replay has
    // changed them.
    graph()->setVisible(settings().detailGraphShown());
    m_stabilityPanel->setVisible(settings().detailStabilityShown());
}

void FormD::showStoredTimes() {
    // Times come from the stored record, not from the figures, so text left behind by a replay is
    // overwritten.
    m_time->setText(qs(formatNumber(record().time, "##0.000") + " 秒"));
    for (int j = 0; j < kLaps; ++j) m_lapTimes[j]->setText(qs(formatNumber(record().laps[j], "##0.000")));
}

void FormD::restoreInk() {
    for (int i = 0; i < kDrillLength; ++i) m_grid->setInk(i, colour(m_figures.cells[i].ink));
}

void FormD::toggleReplay() {
    // Cancel branch. The timer stops first so that no tick runs after the replay is cancelled;
    // then the grid, ink, times, average text and graph go back to their stored state.
    if (m_replayButton->text() != qs(kReplayCaption)) {
        m_timer->stop();
        m_replay->cancel();
        restoreGrid();
        restoreInk();
        m_replayButton->setText(qs(kReplayCaption));
        showStoredTimes();
        m_graphPanel->setAverageText(m_speedScale->averageText());
        resetReplayDisplay();
        m_graphPanel->redraw();
        drawProjectionLine();
        return;
    }
    // Only the background is drawn here, because the ticks draw the curve point by point. Every
    // cell takes the mode ink on button-face, and the lap times are emptied so the ticks can
    // refill them.
    graph()->drawBackground();
    m_graphPanel->setReadyShown(true);
    for (int i = 0; i < kDrillLength; ++i)
        m_grid->setCell(i, m_grid->cell(i).text, colour(m_figures.modeColour), colour(kButtonFace));
    m_replay->start();
    m_timer->start();
    m_replayButton->setText(qs("ｷｬﾝｾﾙ(R)"));
    for (QLabel* l : m_lapTimes) l->clear();
    hidePointBox();
    m_speedScale->resetBars();
}

void FormD::replayTick() {
    // A tick still queued after cancel or finish does nothing.
    if (!m_replay->running()) return;
    const Replay::Tick t = m_replay->tick();
    m_time->setText(qs(formatNumber(t.elapsedMs / 1000.0, "#0.000") + " 秒"));
    // The counter is clamped so it never passes the last keystroke index.
    m_speedScale->setCounter(std::min(t.counter, kDrillLength - 1));
    // Each tick handles the keystrokes from t.first to t.last reached since the previous tick;
    // when last < first the range is empty.
    for (int k = t.first; k <= t.last; ++k) {
        // Keystrokes before index 9 draw no curve point and leave the scale alone. The final
        // keystroke updates the scale but draws no curve point.
        if (k >= 9) {
            if (k < kDrillLength - 1) graph()->drawCurvePoint(k);
            m_speedScale->showKeystroke(k, m_setup.mode, k == t.last);
            if (k == t.last) {
                m_graphPanel->setAverageText(m_speedScale->averageBarText());
                m_graphPanel->setReadyShown(false);
            }
        }
        // A reached cell turns red if it was missed and white otherwise.
        m_grid->setInk(k, m_figures.cells[k].missed ? colour(colours::kRed) : colour(colours::kWhite));
    }
    // The Ready text is updated only while fewer than 10 keystrokes have been reached.
    if (t.readyShown && t.last < 9) {
        m_speedScale->setReadyText(*t.readyShown);
        m_graphPanel->setReadyShown(*t.readyShown);
    }
    // Lap times are filled only while their label is empty, so each lap is written once per
    // replay.
    if (t.last >= t.first)
        for (int j = 0; j < Replay::lapsShownAfter(t.last); ++j)
            if (m_lapTimes[j]->text().isEmpty()) m_lapTimes[j]->setText(qs(formatNumber(record().laps[j], "##0.000")));
    if (t.finished) finishReplay();
}

// Ends the replay with the same restoration as cancelling, except that the scale's finish sets the
// grade label first.
void FormD::finishReplay() {
    m_timer->stop();
    m_speedScale->finish(m_grade);
    m_graphPanel->setAverageText(m_speedScale->averageText());
    showStoredTimes();
    m_graphPanel->setReadyShown(false);
    m_replayButton->setText(qs(kReplayCaption));
    restoreGrid();
    restoreInk();
    drawProjectionLine();
}

// Ignored during a replay. The redraw erases the previous projection line. The order is no-miss,
// then first half, then second half, and any other title falls back to no-miss.
void FormD::cycleProjection() {
    if (replayRunning()) return;
    m_graphPanel->redraw();
    struct Step {
        const char* title;
        std::string text;
        Bgr ink;
    };
    const QString now = m_projectionTitle->text();
    const Step next = now == qs(kNoMiss)      ? Step{kFirstHalf, m_figures.firstHalfText, kFirstHalfColour}
                      : now == qs(kFirstHalf) ? Step{kSecondHalf, m_figures.secondHalfText, kSecondHalfColour}
                                              : Step{kNoMiss, m_noMissText, kNoMissColour};
    m_projectionTitle->setText(qs(next.title));
    m_projectionTime->setText(qs(next.text));
    setInk(m_projectionTitle, next.ink);
    setInk(m_projectionTime, next.ink);
    drawProjectionLine();
}

void FormD::toggleStrokeFigure() {
    Settings& s = settings();
    const int unit = s.detailStrokeUnit();
    // Only stored units 0 and 1 toggle; any other value leaves the setting and the labels
    // untouched.
    if (unit != 0 && unit != 1) return;
    s.setDetailStrokeUnit(unit == 1 ? 0 : 1);
    // The flag passed is true when the new unit is 1. For example, unit 0 is saved as 1 and the
    // labels are recomputed for it.
    const auto [value, text] = strokeFigure(record().time, unit == 0);
    m_strokeValue->setText(qs(value));
    m_strokeUnit->setText(qs(text));
}

void FormD::rankInHistory() {
    // Runs at most once per screen: the result replaces the "- 位" placeholder, so a later F5
    // returns at once. It also needs a program state for the data folder.
    if (replayRunning() || m_rank->text() != qs("- 位") || !m_setup.state) return;
    for (QPushButton* b : {m_okButton, m_replayButton, m_graphButton}) b->setEnabled(false);
    m_rank->setText(QStringLiteral("Wait.."));
    setInk(m_rank, colours::kRed);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The buttons are disabled and the label repainted before the synchronous RankInHistory call,
    // so "Wait.." is visible while it blocks.
    m_rank->repaint();
    const HistoryRank r = RankInHistory(m_setup.state->dataFolder, m_setup.mode, ui::us(m_time->text()));
    if (r.overflow) {
        m_rank->setText(QStringLiteral("OverFlow"));
        m_rank->setToolTip(qs("順位取得不可"));
    } else {
        m_rank->setText(QString::number(r.rank) + qs(" 位"));
        m_rank->setToolTip(qs("打切り ") + QString::number(r.entries) + qs(" 回"));
    }
    setInk(m_rank, 0x800000);
    QApplication::restoreOverrideCursor();
    for (QPushButton* b : {m_okButton, m_replayButton, m_graphButton}) b->setEnabled(true);
}

void FormD::hidePointBox() { m_graphPanel->hidePointBox(); }

void FormD::showPointBox(int i) {
    // Only indices 9 up to the last keystroke have a point box; others are ignored.
    if (i < 9 || i >= kDrillLength) return;
    m_grid->setCell(i, m_grid->cell(i).text, m_grid->cell(i).ink, colour(colours::kWhite));
    m_graphPanel->showPointBox(i, m_setup.mode, record().missTimes[i] > 0.0f);
}

void FormD::pointAtGraph(double x, double y) {
    if (replayRunning()) return;
    restoreGrid();
    // pointed() gives the keystroke under the position, or nothing, in which case the box is
    // hidden.
    if (const auto i = graph()->geometry().pointed(x, y))
        showPointBox(*i);
    else
        hidePointBox();
}

void FormD::showWindow(bool worst) {
    restoreGrid();
    const int start = worst ? m_figures.worstWindowStart : m_figures.topWindowStart;
    // Up to 10 cells from the window start are whitened, clipped at the end of the drill. The
    // point box shows the window's last cell, and never an index below 9.
    for (int i = start; i < start + 10 && i < kDrillLength; ++i)
        m_grid->setCell(i, m_grid->cell(i).text, m_grid->cell(i).ink, colour(colours::kWhite));
    showPointBox(std::max(start + 9, 9));
    m_graphPanel->showWindowSpeed(worst);
}

void FormD::openHeavy() {
    if (replayRunning() || !m_setup.navigator || !m_table || !m_setup.state) return;
    // The screen needs the last ranked entry of the top table to have a date.
    if ((*m_table)[kRankedEntries - 1].date.empty()) return;
    int days = 0;
    std::error_code ec;
    // Counts history entries ending in "t.txt" or "T.TXT", stopping once the count passes 29. A
    // directory error ends the count early, which can leave it too low to open the screen.
    for (std::filesystem::directory_iterator it(historyFolder(m_setup.state->dataFolder), ec), end;
         !ec && it != end && days <= 29; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() >= 5 &&
            (name.compare(name.size() - 5, 5, "t.txt") == 0 || name.compare(name.size() - 5, 5, "T.TXT") == 0))
            ++days;
    }
    if (days <= 29) return;
    // The request carries copies of the texts shown at this moment, including any rank or lap text
    // set by other actions.
    HeavyRequest request;
    request.parent = this;
    request.mode = m_setup.mode;
    request.caption = windowTitle();
    request.timeText = m_time->text();
    request.gradeText = m_grade->text();
    for (int j = 0; j < kLaps; ++j) {
        request.lapTexts[j] = m_lapTimes[j]->text();
        request.lapLevels[j] = m_lapLevels[j]->text();
    }
    m_setup.navigator->open(request);
}

void FormD::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_R: toggleReplay(); break;
    case Qt::Key_F1: m_graphButton->click(); break;
    case Qt::Key_F3: toggleStrokeFigure(); break;
    case Qt::Key_F4: {
        Settings& s = settings();
        // F4 flips the saved stability setting and applies it at once.
        s.setDetailStabilityShown(!s.detailStabilityShown());
        m_stabilityPanel->setVisible(s.detailStabilityShown());
        break;
    }
    case Qt::Key_F5: rankInHistory(); break;
    case Qt::Key_F6: openHeavy(); break;
    case Qt::Key_F7: cycleProjection(); break;
    // Keys not handled here go to QDialog and return before focus moves back to OK.
    default: QDialog::keyPressEvent(event); return;
    }
    m_okButton->setFocus();
}

void FormD::mouseMoveEvent(QMouseEvent* event) {
    if (!replayRunning()) {
        // Moves that reach the dialog itself clear any pointing; the box is also hidden when the
        // pointer leaves the grid's vertical band.
        restoreGrid();
        // Outside the band of the grid the graph's box goes too.
        const QRect band = m_grid->geometry();
        const int y = static_cast<int>(event->position().y());
        if (y < band.top() || y > band.bottom()) hidePointBox();
    }
    QDialog::mouseMoveEvent(event);
}

bool FormD::eventFilter(QObject* watched, QEvent* event) {
    // Grid tooltips come from the cell under the pointer. The event is consumed either way, so the
    // grid never shows a tooltip of its own.
    if (event->type() == QEvent::ToolTip && watched == m_grid) {
        auto* help = static_cast<QHelpEvent*>(event);
        for (int i = 0; i < kDrillLength; ++i)
            if (m_grid->cell(i).rect.contains(help->pos())) {
                QToolTip::showText(help->globalPos(), qs(m_figures.cells[i].tooltip), m_grid);
                return true;
            }
        QToolTip::hideText();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == m_strokeUnit || watched == m_strokeValue || watched == m_strokeCaption)) {
        toggleStrokeFigure();
        // Returns false so the label still gets its release after the unit is toggled.
        return false;
    }
    // Events other than moves, and every move during a replay, go to the base filter.
    if (event->type() != QEvent::MouseMove || replayRunning()) return QDialog::eventFilter(watched, event);

    // A handled move stops here: the frames and the form behind would restore the grid.
    if (watched == m_grid) {
        const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
        restoreGrid();
        for (int i = 0; i < kDrillLength; ++i)
            if (m_grid->cell(i).rect.contains(pos)) {
                // Cells before index 9 have no graph point, so pointing at them hides the box.
                if (i >= 9)
                    showPointBox(i);
                else
                    hidePointBox();
                break;
            }
        return true;
    }
    if (m_lists->isFrame(watched)) {
        restoreGrid();
        return true;
    }
    // The pointer over a listed keystroke marks it in the grid.
    if (const ListedKeystroke* listed = m_lists->listedAt(watched, m_figures)) {
        restoreGrid();
        // A negative index means the listed entry has no cell in the grid.
        if (listed->index >= 0)
            m_grid->setCell(listed->index, m_grid->cell(listed->index).text, m_grid->cell(listed->index).ink,
                            colour(kPointedCell));
        return true;
    }
    if (m_graphPanel->onWorstSide(watched) || m_speedScale->onWorstSide(watched)) {
        showWindow(true);
        return true;
    }
    if (m_graphPanel->onTopSide(watched) || m_speedScale->onTopSide(watched)) {
        showWindow(false);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Stops the timer and cancels the replay before closing; the null checks cover a constructor that
// stopped at failed figures.
void FormD::done(int result) {
    if (m_timer) m_timer->stop();
    if (m_replay) m_replay->cancel();
    QDialog::done(result);
}

}  // namespace kf
