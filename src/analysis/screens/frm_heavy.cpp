/*
 * Shows one run's figures beside every finished run of its mode, as a fixed grid of labels laid
 * out in twips. The constructor fills the grid from the run's own side (heavyRunSide), and
 * render() copies the HeavyView's texts and inks into the labels. GatherHeavyData then calls
 * collectHeavyData, merges the lists into the view, redraws and stores the cache. During the scan
 * its callbacks light progress squares and pump events through keepGoing, so closing the window
 * sets m_cancel and ends the scan. m_phase moves Opened → Gathering → Gathered and gates the
 * gather button, Escape and the digit keys that pick a best record.
 */
#include "analysis/screens/frm_heavy.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

#include "analysis/screens/label_style.h"
#include "ui/control_names.h"
#include "ui/qt_bridge.h"

namespace kf {
namespace {

using analysis_ui::makeLabel;
using ui::qs;

// Client size in twips; setFixedSize converts it with ui::px, so the window keeps this one size.
constexpr double kWidth = 10320, kHeight = 4020;
constexpr double kTop = 480, kRowHeight = 330;
constexpr Bgr kLit = 0xC00000;
// Only these rows of the view get labels; rows 6, 7 and 8 have none, so their slots in every cell
// array stay null.
constexpr int kShownRows[8] = {0, 1, 2, 3, 4, 5, 9, 10};

// Column lefts and widths (twips): row label, this run, the ranks, the best side.
enum Col { Row, Time, Lv, Speed, PA, JunA, PB, JunB, TimeB, LvB, SpeedB, JunC, ColCount };
constexpr double kColLeft[ColCount] = {120, 1230, 2130, 2610, 3480, 4350, 5100, 5970, 6750, 8010, 8490, 9360};
constexpr double kColWidth[ColCount] = {1050, 870, 450, 840, 840, 720, 840, 720, 1230, 450, 840, 750};
constexpr const char* kHeaders[ColCount] = {"行",    "Time",  "Lv",          "Speed", "％(a)", "順(a)",
                                            "％(b)", "順(b)", "Best Record", "",      "Speed", "順"};

int rowY(int row) {
    int line = row <= 5 ? row : row - 3;
    return static_cast<int>(kTop + line * kRowHeight);
}

// Red maps to 0x0000FF and every other ink passed here maps to 0xFF0000; Normal never gets here
// because paint resets it instead.
Bgr inkOf(HeavyInk ink) { return ink == HeavyInk::Red ? 0x0000FF : 0xFF0000; }

// Normal goes back to the label's default ink rather than a fixed colour, so a cell coloured by an
// earlier render loses that colour.
void paint(QLabel* label, HeavyInk ink) {
    if (ink == HeavyInk::Normal)
        analysis_ui::resetInk(label);
    else
        analysis_ui::setInk(label, inkOf(ink));
}

// One timer, started on first use and shared by every dialog; the function-local static is
// initialised once, so elapsed() counts milliseconds from that first call.
QElapsedTimer& monotonic() {
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}

}  // namespace

FrmHeavy::FrmHeavy(std::filesystem::path dataFolder, const Date& today, const HeavyRunTexts& run,
                   const QString& caption, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_dataFolder(std::move(dataFolder)),
      m_today(today) {
    setObjectName("frmHeavy");
    setModal(true);
    setWindowTitle(caption + qs(" 補足データ"));
    setFont(ui::makeFont(qs("ＭＳ Ｐゴシック"), 9));
    auto at = ui::twipsRect;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // Each cell takes its column's left and width and its row's top; the remap lets rows 0, 9 and
    // 10, which have no (a) cells, use the (a) columns.
    auto cell = [&](int col, int row, Qt::Alignment align) {
        // Rows 0, 9 and 10 show ％(b) and 順(b) in the ％(a) and 順(a) columns.
        if ((row == 0 || row >= 9) && (col == PB || col == JunB)) col = col == PB ? PA : JunA;
        return makeLabel(this, {}, at(kColLeft[col], rowY(row), kColWidth[col], kRowHeight), align);
    };

    for (int c = 0; c < ColCount; ++c) {
        headers[c] = makeLabel(this, qs(kHeaders[c]), at(kColLeft[c], 120, kColWidth[c], 300), Qt::AlignCenter);
        headers[c]->setFrameShape(QFrame::Panel);
        headers[c]->setFrameShadow(QFrame::Raised);
    }
    headers[TimeB]->setToolTip(QStringLiteral("Press Number"));
    static constexpr const char* kRowNames[11] = {"全", "1", "2", "3", "4", "5", "", "", "", "参", ""};
    // Captions and cells exist only for the shown rows, and the (a) cells only for rows 1 … 5, so
    // shareACells and rankACells stay null on rows 0, 9 and 10 and render() tests for that.
    for (int row : kShownRows) {
        rowCaptions[row] =
            makeLabel(this, qs(kRowNames[row]), at(kColLeft[Row], rowY(row), 300, kRowHeight), Qt::AlignCenter);
        timeCells[row] = cell(Time, row, right);
        levelCells[row] = cell(Lv, row, Qt::AlignCenter);
        speedCells[row] = cell(Speed, row, right);
        if (row >= 1 && row <= 5) {
            shareACells[row] = cell(PA, row, right);
            rankACells[row] = cell(JunA, row, right);
        }
        shareBCells[row] = cell(PB, row, right);
        rankBCells[row] = cell(JunB, row, right);
        bestTimeCells[row] = cell(TimeB, row, right);
        bestLevelCells[row] = cell(LvB, row, Qt::AlignCenter);
        bestSpeedCells[row] = cell(SpeedB, row, right);
        bestRankCells[row] = cell(JunC, row, right);
    }
    // Rows 9 and 10 get a second, smaller caption right of the row name, stored at indices 11 and
    // 12; render() fills them from without1 and without2.
    for (int row : {9, 10}) {
        rowCaptions[row + 2] = makeLabel(this, {}, at(420, rowY(row), 750, kRowHeight));
        rowCaptions[row + 2]->setFont(ui::makeFont(qs("ＭＳ Ｐゴシック"), 8));
    }
    // Marks 1 … 5 sit just left of the time column and start hidden; render() shows each one only
    // when its text is non-empty. Index 0 is never created.
    for (int j = 1; j <= 5; ++j) {
        allTimeMarks[j] = makeLabel(this, {}, at(kColLeft[Time] - 180, rowY(j), 180, kRowHeight), Qt::AlignCenter);
        allTimeMarks[j]->hide();
    }
    // A line between the laps and the rows of the projections.
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setGeometry(at(120, rowY(9) - 30, kWidth - 240, 30));

    // bottom = rowY(10) + 330 + 240 = 3360, so the 420-twip buttons end at 3780, inside the 4020
    // height.
    const double bottom = rowY(10) + kRowHeight + 240;
    gatherButton = new QPushButton(qs("データ取得"), this);
    gatherButton->setGeometry(at(120, bottom, 1500, 420));
    // Fifteen squares 240 apart from 1800: the last ends at 1800 + 14 × 240 + 210 = 5370, just
    // short of the cut-off caption at 5550.
    for (int i = 0; i < 15; ++i) {
        progressSquares[i] = new QFrame(this);
        progressSquares[i]->setFrameShape(QFrame::Box);
        progressSquares[i]->setGeometry(at(1800 + i * 240, bottom + 90, 210, 240));
    }
    cutOffCaption = makeLabel(this, qs("打切り"), at(5550, bottom, 750, 420), right);
    runCountLabel = makeLabel(this, {}, at(6330, bottom, 900, 420), right);
    runsUnit = makeLabel(this, qs("回"), at(7260, bottom, 300, 420));
    closeButton = new QPushButton(qs("閉じる"), this);
    closeButton->setGeometry(at(8700, bottom, 1500, 420));
    // With auto-default off, neither button becomes the default that Enter presses.
    for (QPushButton* b : {gatherButton, closeButton}) b->setAutoDefault(false);
    setFixedSize(ui::px(kWidth), ui::px(kHeight));
    using ui::nameAs, ui::nameEach;
    const std::pair<const std::array<QLabel*, kHeavyRows>*, const char*> cellNames[] = {
        {&timeCells, "lblTime"},        {&levelCells, "lblLv"},       {&speedCells, "lblSpeed"},
        {&shareACells, "lblPA"},        {&rankACells, "lblJunA"},     {&shareBCells, "lblPB"},
        {&rankBCells, "lblJunB"},       {&bestTimeCells, "lblTimeB"}, {&bestLevelCells, "lblLvB"},
        {&bestSpeedCells, "lblSpeedB"}, {&bestRankCells, "lblJunC"},
    };
    for (const auto& [cells, earlier] : cellNames) nameEach(*cells, earlier);
    nameEach(rowCaptions, "lblLap");
    nameEach(allTimeMarks, "lblRekidai");
    nameEach(headers, "Label1");
    nameEach(progressSquares, "Shape1");
    nameAs(cutOffCaption, "lbl1");
    nameAs(runCountLabel, "lblNo");
    nameAs(runsUnit, "lbl2");
    nameAs(gatherButton, "Command1");
    nameAs(closeButton, "Command2");

    connect(gatherButton, &QPushButton::clicked, this, &FrmHeavy::GatherHeavyData);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    // The first view holds only this run's side, so the grid is shown before any history is read.
    m_view = heavyRunSide(run);
    render();
    gatherButton->setFocus();
}

void FrmHeavy::render() {
    for (int row : kShownRows) {
        const HeavyRow& r = m_view.rows[static_cast<std::size_t>(row)];
        timeCells[row]->setText(qs(r.time));
        analysis_ui::showLevel(levelCells[row], r.level, 9);
        speedCells[row]->setText(qs(r.speed));
        if (shareACells[row]) {
            shareACells[row]->setText(qs(r.pa));
            rankACells[row]->setText(qs(r.junA));
            paint(shareACells[row], r.paInk);
            paint(rankACells[row], r.junAInk);
        }
        shareBCells[row]->setText(qs(r.pb));
        rankBCells[row]->setText(qs(r.junB));
        paint(shareBCells[row], r.pbInk);
        paint(rankBCells[row], r.junBInk);
        bestTimeCells[row]->setText(qs(r.timeB));
        analysis_ui::showLevel(bestLevelCells[row], r.levelB, 9);
        bestSpeedCells[row]->setText(qs(r.speedB));
        bestRankCells[row]->setText(qs(r.junC));
        bestRankCells[row]->setAlignment((r.junCLeft ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        for (QLabel* l : {bestTimeCells[row], bestLevelCells[row], bestSpeedCells[row], bestRankCells[row]})
            paint(l, r.bestInk);
    }
    rowCaptions[11]->setText(qs(m_view.without1));
    rowCaptions[12]->setText(qs(m_view.without2));
    for (int j = 1; j <= 5; ++j) {
        allTimeMarks[j]->setText(qs(m_view.marks[static_cast<std::size_t>(j)]));
        allTimeMarks[j]->setVisible(!m_view.marks[static_cast<std::size_t>(j)].empty());
    }
    runCountLabel->setText(qs(m_view.runCount));
    headers[TimeB]->setText(qs(m_view.bestHeader));
}

// Indexes outside 0 … 14 are ignored. repaint() draws at once, because during the scan the event
// loop only runs when keepGoing lets it.
void FrmHeavy::light(int rect) {
    if (rect < 0 || rect >= static_cast<int>(progressSquares.size())) return;
    analysis_ui::setBack(progressSquares[static_cast<std::size_t>(rect)], kLit);
    progressSquares[static_cast<std::size_t>(rect)]->repaint();
}

// Lets the window repaint and take a close while the files are read; at most
// every 20 ms, so a long scan spends its time reading.
bool FrmHeavy::keepGoing() {
    const qint64 now = monotonic().elapsed();
    if (now - m_lastYield >= 20) {
        m_lastYield = now;
        QApplication::processEvents();
    }
    // m_cancel is set by closeEvent, which can only run inside processEvents above, so the scan
    // sees a close at its next callback.
    return !m_cancel;
}

void FrmHeavy::GatherHeavyData() {
    // Only one gather per dialog: a second click, even one delivered through processEvents during
    // the scan, is stopped by the phase check.
    if (m_phase != Phase::Opened) return;
    m_phase = Phase::Gathering;
    // Both buttons stay off while the scan runs; Escape and closing the window are handled by
    // reject() and closeEvent().
    gatherButton->setEnabled(false);
    closeButton->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    GatherEvents events;
    // A progress step makes keepGoing pump events at once, while between-file callbacks do so only
    // every 20 ms. Both callbacks return keepGoing's answer to collectHeavyData.
    events.progress = [this](int rect) {
        light(rect);
        m_lastYield = -1000;  // a new rectangle is always drawn at once
        return keepGoing();
    };
    events.between = [this] { return keepGoing(); };
    GatherResult result = collectHeavyData(m_dataFolder, m_view.mode, m_today, events);
    // After a cancel, closeEvent has already reset the phase and the dialog is closing; nothing is
    // stored, so the old cache stays.
    if (result.cancelled || m_cancel) {
        QApplication::restoreOverrideCursor();
        return;
    }
    m_lists = std::move(result.lists);
    // With the cache used, squares 9 … 13 light together once the lists are in. Square 14 marks
    // the merged view, and square 8 marks that the cache was stored.
    for (int j = 1; j <= 5; ++j)
        if (result.usedCache) light(8 + j);
    applyHeavyLists(m_view, m_lists);
    light(14);
    render();
    // The results are on screen before the cache is written (a safe replace
    // that waits for the disk).
    repaint();
    storeHeavyCache(m_dataFolder, result);
    if (result.usedCache) light(8);
    QApplication::restoreOverrideCursor();
    m_phase = Phase::Gathered;
    closeButton->setEnabled(true);
    closeButton->setFocus();

    if (!result.zeroLapFiles.empty()) {
        // Once for the whole scan, naming the files (the first twenty).
        QString text =
            qs("次の履歴ファイルに 0 秒など記録としてありえないラップがあります。これらのラップは数えていません。\n");
        // Example: 23 files → the first 20 names, then "ほか 3 ファイル".
        const std::size_t shown = std::min<std::size_t>(result.zeroLapFiles.size(), 20);
        for (std::size_t i = 0; i < shown; ++i) text += QLatin1Char('\n') + qs(result.zeroLapFiles[i]);
        if (result.zeroLapFiles.size() > shown)
            text += qs("\nほか %1 ファイル").arg(result.zeroLapFiles.size() - shown);
        QMessageBox::information(this, windowTitle(), text);
    }
    if (!result.damagedOriginal.empty()) {
        // Told when read: the file is kept, the statistics came from the history.
        const QString kept = result.damagedCache ? qs("「%1」として残しました。").arg(qs(*result.damagedCache))
                                                 : qs("別の名前で残せなかったため、そのまま残しています。");
        QMessageBox::warning(this, windowTitle(),
                             qs("補足データの保存ファイル「%1」が壊れていたため、履歴をすべて読み直しました。\n"
                                "壊れていたファイルは%2")
                                 .arg(qs(result.damagedOriginal), kept));
    }
    if (!result.cacheError.empty())
        QMessageBox::warning(this, windowTitle(),
                             qs("補足データの保存ファイルを書き込めませんでした。次回も履歴をすべて読み込みます。"));
}

void FrmHeavy::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Digit keys are always consumed. Only after a finished gather does ShowBestRecordN get the
    // digit (Key_3 → 3), and the grid is redrawn only when it returns true.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        if (m_phase == Phase::Gathered && ShowBestRecordN(m_view, m_lists, key - Qt::Key_0)) render();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FrmHeavy::reject() {
    // Escape works like "閉じる", which is disabled while gathering.
    if (m_phase == Phase::Gathering) return;
    QDialog::reject();
}

void FrmHeavy::closeEvent(QCloseEvent* event) {
    // m_cancel stops the scan through keepGoing. The phase goes back to Opened so reject() no
    // longer refuses, and QDialog::reject sets the Rejected result before the base handler closes.
    if (m_phase == Phase::Gathering) {
        // The old cache is still in place: stop reading and close.
        m_cancel = true;
        m_phase = Phase::Opened;
        QDialog::reject();
    }
    QDialog::closeEvent(event);
}

}  // namespace kf
