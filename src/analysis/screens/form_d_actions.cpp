// FormD: the replay, the pointer, the keys and the commands.
#include "analysis/screens/form_d.h"

#include "analysis/history_rank.h"
#include "records/history.h"
#include "records/program_state.h"
#include "records/settings.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <algorithm>

#include "analysis/screens/form_d_geometry.h"
#include "analysis/screens/speed_graph.h"
#include "core/format.h"
#include "core/units.h"
#include "ui/cell_array.h"
#include "ui/qt_bridge.h"
#include "ui/navigator.h"

namespace kf {

using namespace form_d;
using ui::qs;

namespace {
constexpr Bgr kPointedCell = 0xC0FFFF;
const char* const kFirstHalf = "前半最速維持";
const char* const kSecondHalf = "後半最速維持";
const char* const kNoMiss = "ミスなしの場合";
const char* const kReplayCaption = "Replay(R)";
}  // namespace

void FormD::redrawGraph() {
    m_graph->drawBackground();
    m_graph->drawCurves();
}

void FormD::drawProjectionLine() {
    const QString title = Label16->text();
    const bool first = title == qs(kFirstHalf);
    if (!first && title != qs(kSecondHalf)) return;
    const int k = first ? m_figures.k1 : m_figures.k2;
    const double cm = m_figures.cm[static_cast<std::size_t>(k)];
    m_graph->drawProjection(k, 60000.0 * (k + 1) / cm, colour(first ? kFirstHalfColour : kSecondHalfColour));
}

void FormD::resetBars() {
    for (int b = 0; b < 2; ++b) {
        Label24[b]->setText(QStringLiteral("-"));
        Label34[b]->setText(QStringLiteral("0"));
    }
    Picture1[0]->resize(std::max(0, ui::px(m_averageX) - Picture1[0]->x()), Picture1[0]->height());
    Picture1[1]->resize(ui::px(tw(kScaleWidth)), Picture1[1]->height());
    Label31->hide();
    Label31->move(ui::px(tw(kScaleLeft)), Label31->y());
    m_label31Right = tw(kScaleLeft);
}

void FormD::resetReplayDisplay() {
    resetBars();
    Label30->setText(QStringLiteral("0"));
    Label33->clear();
    Label35->hide();
    m_graph->setVisible(settings().detailGraphShown());
    Picture4->setVisible(settings().detailStabilityShown());
}

void FormD::restoreInk() {
    for (int i = 0; i < kDrillLength; ++i) Label1->setInk(i, colour(m_figures.cells[i].ink));
}

void FormD::toggleReplay() {
    if (Command2->text() != qs(kReplayCaption)) {
        m_timer->stop();
        m_replay->cancel();
        restoreGrid();
        restoreInk();
        for (int j = 0; j < kLaps; ++j) lblLap[j]->setText(qs(formatNumber(record().laps[j], "##0.000")));
        Command2->setText(qs(kReplayCaption));
        lblTime->setText(qs(formatNumber(record().time, "##0.000") + " 秒"));
        Label37->setText(Label32->text());
        resetReplayDisplay();
        redrawGraph();
        drawProjectionLine();
        return;
    }
    m_graph->drawBackground();
    Label35->move(ui::px(5640 * m_s), Label35->y());
    Label35->show();
    for (int i = 0; i < kDrillLength; ++i)
        Label1->setCell(i, Label1->cell(i).text, colour(m_figures.modeColour), colour(kButtonFace));
    m_replay->start();
    m_timer->start();
    Command2->setText(qs("ｷｬﾝｾﾙ(R)"));
    for (QLabel* l : lblLap) l->clear();
    hidePointBox();
    resetBars();
}

void FormD::replayTick() {
    if (!m_replay->running()) return;
    const Replay::Tick t = m_replay->tick();
    lblTime->setText(qs(formatNumber(t.elapsedMs / 1000.0, "#0.000") + " 秒"));
    Label30->setText(QString::number(std::min(t.counter, kDrillLength - 1)));
    const std::array<float, kDrillLength>& cs = m_figures.cs;
    const double scale = tw(kScaleWidth), worst = m_figures.worstSpeed, spread = m_figures.spread;
    for (int k = t.first; k <= t.last; ++k) {
        if (k >= 9) {
            const double va = averageSpeed(cs, k), vi = instantSpeed(cs, k);
            const double avgWidth = barWidth(scale, va, worst, spread);
            if (k < kDrillLength - 1) m_graph->drawCurvePoint(k);
            // The level marker keeps the longest average bar reached.
            if (tw(kScaleLeft) + avgWidth > m_label31Right) {
                m_label31Right = tw(kScaleLeft) + avgWidth;
                setLevel(Label31, GradeTime(m_setup.mode, averageLevelTime(cs, k)));
                Label31->move(ui::px(m_label31Right - 90 * m_s), Label31->y());
                Label31->show();
            }
            if (k == t.last) {
                setLevel(Label24[0], GradeTime(m_setup.mode, averageLevelTime(cs, k)));
                setLevel(Label24[1], GradeTime(m_setup.mode, instantLevelTime(cs, k)));
                Picture1[0]->resize(ui::px(avgWidth), Picture1[0]->height());
                Picture1[1]->resize(ui::px(barWidth(scale, vi, worst, spread)), Picture1[1]->height());
                Label34[0]->setText(qs(formatNumber(va, "#0.0")));
                Label37->setText(Label34[0]->text());
                Label34[1]->setText(qs(formatNumber(vi, "#0.0")));
                Label33->clear();
                Label35->hide();
            }
        }
        Label1->setInk(k, m_figures.cells[k].missed ? colour(colours::kRed) : colour(colours::kWhite));
    }
    if (t.readyShown && t.last < 9) {
        Label33->setText(*t.readyShown ? QStringLiteral("Ready") : QString());
        Label35->setVisible(*t.readyShown);
    }
    if (t.last >= t.first)
        for (int j = 0; j < Replay::lapsShownAfter(t.last); ++j)
            if (lblLap[j]->text().isEmpty()) lblLap[j]->setText(qs(formatNumber(record().laps[j], "##0.000")));
    if (t.finished) finishReplay();
}

void FormD::finishReplay() {
    m_timer->stop();
    Label30->setText(QStringLiteral("200"));
    Label34[0]->setText(Label32->text());
    Label37->setText(Label32->text());
    Label24[0]->setText(lblGrade->text());
    Label24[0]->setFont(ui::makeFont(lblGrade->font().family(), Label24[0]->font().pointSizeF()));
    Picture1[0]->resize(std::max(0, ui::px(m_averageX) - Picture1[0]->x()), Picture1[0]->height());
    lblTime->setText(qs(formatNumber(record().time, "##0.000") + " 秒"));
    for (int j = 0; j < kLaps; ++j) lblLap[j]->setText(qs(formatNumber(record().laps[j], "##0.000")));
    Label33->clear();
    Label35->hide();
    Command2->setText(qs(kReplayCaption));
    restoreGrid();
    restoreInk();
    drawProjectionLine();
}

void FormD::cycleProjection() {
    if (replayRunning()) return;
    redrawGraph();
    const QString now = Label16->text();
    if (now == qs(kNoMiss)) {
        Label16->setText(qs(kFirstHalf));
        Label17->setText(qs(m_figures.firstHalfText));
        setInk(Label16, kFirstHalfColour);
        setInk(Label17, kFirstHalfColour);
    } else if (now == qs(kFirstHalf)) {
        Label16->setText(qs(kSecondHalf));
        Label17->setText(qs(m_figures.secondHalfText));
        setInk(Label16, kSecondHalfColour);
        setInk(Label17, kSecondHalfColour);
    } else {
        Label16->setText(qs(kNoMiss));
        Label17->setText(qs(m_noMissText));
        setInk(Label16, kNoMissColour);
        setInk(Label17, kNoMissColour);
    }
    drawProjectionLine();
}

void FormD::toggleStrokeFigure() {
    Settings& s = settings();
    const int unit = s.detailStrokeUnit();
    if (unit != 0 && unit != 1) return;
    s.setDetailStrokeUnit(unit == 1 ? 0 : 1);
    const auto [value, text] = strokeFigure(record().time, unit == 0);
    Label13->setText(qs(value));
    Label10->setText(qs(text));
}

void FormD::rankInHistory() {
    if (replayRunning() || lblJuni->text() != qs("- 位") || !m_setup.state) return;
    for (QPushButton* b : {Command1, Command2, Command3}) b->setEnabled(false);
    lblJuni->setText(QStringLiteral("Wait.."));
    setInk(lblJuni, colours::kRed);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lblJuni->repaint();
    const HistoryRank r = RankInHistory(m_setup.state->dataFolder, m_setup.mode, ui::us(lblTime->text()));
    if (r.overflow) {
        lblJuni->setText(QStringLiteral("OverFlow"));
        lblJuni->setToolTip(qs("順位取得不可"));
    } else {
        lblJuni->setText(QString::number(r.rank) + qs(" 位"));
        lblJuni->setToolTip(qs("打切り ") + QString::number(r.entries) + qs(" 回"));
    }
    setInk(lblJuni, 0x800000);
    QApplication::restoreOverrideCursor();
    for (QPushButton* b : {Command1, Command2, Command3}) b->setEnabled(true);
}

void FormD::hidePointBox() {
    Picture3->hide();
    Line8->hide();
}

void FormD::showPointBox(int i) {
    if (i < 9 || i >= kDrillLength) return;
    const std::array<float, kDrillLength>& cs = m_figures.cs;
    Label1->setCell(i, Label1->cell(i).text, Label1->cell(i).ink, colour(colours::kWhite));
    Label36->setText(qs(formatNumber(instantSpeed(cs, i), "#0.0") + " st"));
    setLevel(Label41, GradeTime(m_setup.mode, instantLevelTime(cs, i)));
    if (i == kDrillLength - 1) {
        Label42->setText(Label25[2]->text());
        Label42->setFont(Label25[2]->font());
        Label38->setText(Label37->text() + qs(" st"));
    } else {
        Label38->setText(qs(formatNumber(averageSpeed(cs, i), "#0.0") + " st"));
        setLevel(Label42, GradeTime(m_setup.mode, averageLevelTime(cs, i)));
    }
    const GraphGeometry& geo = m_graph->geometry();
    Line8->move(ui::px(geo.colX(i)), Line8->y());
    QPalette p = Line8->palette();
    p.setColor(QPalette::Window, colour(record().missTimes[i] > 0.0f ? 0xC0C0FF : 0xFFC0C0));
    Line8->setPalette(p);
    Line8->show();
    Picture3->move(i > 107 ? ui::px(555) : ui::px(3645 * m_s), Picture3->y());
    Picture3->show();
    Picture3->raise();
}

void FormD::pointAtGraph(double x, double y) {
    if (replayRunning()) return;
    restoreGrid();
    if (const auto i = m_graph->geometry().pointed(x, y))
        showPointBox(*i);
    else
        hidePointBox();
}

void FormD::showWindow(bool worst) {
    restoreGrid();
    const int start = worst ? m_figures.worstWindowStart : m_figures.topWindowStart;
    for (int i = start; i < start + 10 && i < kDrillLength; ++i)
        Label1->setCell(i, Label1->cell(i).text, Label1->cell(i).ink, colour(colours::kWhite));
    showPointBox(std::max(start + 9, 9));
    QLabel* level = worst ? Label25[0] : Label25[1];
    Label41->setText(level->text());
    Label41->setFont(level->font());
    Label36->setText((worst ? Label8 : Label18)->text() + qs(" st"));
}

void FormD::openHeavy() {
    if (replayRunning() || !m_setup.navigator || !m_table || !m_setup.state) return;
    if ((*m_table)[kRankedEntries - 1].date.empty()) return;
    int days = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(historyFolder(m_setup.state->dataFolder), ec), end;
         !ec && it != end && days <= 29; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() >= 5 &&
            (name.compare(name.size() - 5, 5, "t.txt") == 0 || name.compare(name.size() - 5, 5, "T.TXT") == 0))
            ++days;
    }
    if (days <= 29) return;
    HeavyRequest request;
    request.parent = this;
    request.mode = m_setup.mode;
    request.caption = windowTitle();
    request.timeText = lblTime->text();
    request.gradeText = lblGrade->text();
    for (int j = 0; j < kLaps; ++j) {
        request.lapTexts[j] = lblLap[j]->text();
        request.lapLevels[j] = Label2[j]->text();
    }
    m_setup.navigator->open(request);
}

void FormD::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_R: toggleReplay(); break;
    case Qt::Key_F1: Command3->click(); break;
    case Qt::Key_F3: toggleStrokeFigure(); break;
    case Qt::Key_F4: {
        Settings& s = settings();
        s.setDetailStabilityShown(!s.detailStabilityShown());
        Picture4->setVisible(s.detailStabilityShown());
        break;
    }
    case Qt::Key_F5: rankInHistory(); break;
    case Qt::Key_F6: openHeavy(); break;
    case Qt::Key_F7: cycleProjection(); break;
    default: QDialog::keyPressEvent(event); return;
    }
    Command1->setFocus();
}

void FormD::mouseMoveEvent(QMouseEvent* event) {
    if (!replayRunning()) {
        restoreGrid();
        // Outside the band of the grid the graph's box goes too.
        const QRect band = Label1->geometry();
        const int y = static_cast<int>(event->position().y());
        if (y < band.top() || y > band.bottom()) hidePointBox();
    }
    QDialog::mouseMoveEvent(event);
}

bool FormD::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip && watched == Label1) {
        auto* help = static_cast<QHelpEvent*>(event);
        for (int i = 0; i < kDrillLength; ++i)
            if (Label1->cell(i).rect.contains(help->pos())) {
                QToolTip::showText(help->globalPos(), qs(m_figures.cells[i].tooltip), Label1);
                return true;
            }
        QToolTip::hideText();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == Label10 || watched == Label13 || watched == Label21)) {
        toggleStrokeFigure();
        return false;
    }
    if (event->type() != QEvent::MouseMove || replayRunning()) return QDialog::eventFilter(watched, event);

    // A handled move stops here: the frames and the form behind would restore the grid.
    if (watched == Label1) {
        const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
        restoreGrid();
        for (int i = 0; i < kDrillLength; ++i)
            if (Label1->cell(i).rect.contains(pos)) {
                if (i >= 9)
                    showPointBox(i);
                else
                    hidePointBox();
                break;
            }
        return true;
    }
    if (watched == Frame2[0] || watched == Frame2[1]) {
        restoreGrid();
        return true;
    }
    for (int k = 0; k < 10; ++k) {
        const ListedKeystroke* listed = nullptr;
        if (watched == GW[k] || watched == lblGoodTime[k]) listed = &m_figures.fastest[k];
        if (watched == BW[k] || watched == lblBadTime[k]) listed = &m_figures.slowest[k];
        if (!listed) continue;
        restoreGrid();
        if (listed->index >= 0)
            Label1->setCell(listed->index, Label1->cell(listed->index).text, Label1->cell(listed->index).ink,
                            colour(kPointedCell));
        return true;
    }
    for (QLabel* l : {Label8, Label3, Label19, Label22, Label29[0], Label25[0], Label28[2]})
        if (watched == l) {
            showWindow(true);
            return true;
        }
    for (QLabel* l : {Label9, Label14, Label18, Label23, Label29[1], Label25[1], Label28[4]})
        if (watched == l) {
            showWindow(false);
            return true;
        }
    return QDialog::eventFilter(watched, event);
}

void FormD::done(int result) {
    if (m_timer) m_timer->stop();
    if (m_replay) m_replay->cancel();
    QDialog::done(result);
}

}  // namespace kf
