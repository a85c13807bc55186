#include "analysis/screens/frm_heavy.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "analysis/screens/label_style.h"
#include "ui/qt_bridge.h"

namespace kf {
namespace {

using analysis_ui::makeLabel;
using ui::qs;

constexpr double kWidth = 10320, kHeight = 4020;
constexpr double kTop = 480, kRowHeight = 330;
constexpr Bgr kLit = 0xC00000;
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

Bgr inkOf(HeavyInk ink) { return ink == HeavyInk::Red ? 0x0000FF : 0xFF0000; }

void paint(QLabel* label, HeavyInk ink) {
    if (ink == HeavyInk::Normal)
        analysis_ui::resetInk(label);
    else
        analysis_ui::setInk(label, inkOf(ink));
}

QElapsedTimer& monotonic() {
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}

}  // namespace

frmHeavy::frmHeavy(std::filesystem::path dataFolder, const Date& today, const HeavyRunTexts& run,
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
    auto cell = [&](int col, int row, Qt::Alignment align) {
        // Rows 0, 9 and 10 show ％(b) and 順(b) in the ％(a) and 順(a) columns.
        if ((row == 0 || row >= 9) && (col == PB || col == JunB)) col = col == PB ? PA : JunA;
        return makeLabel(this, {}, at(kColLeft[col], rowY(row), kColWidth[col], kRowHeight), align);
    };

    for (int c = 0; c < ColCount; ++c) {
        Label1[c] = makeLabel(this, qs(kHeaders[c]), at(kColLeft[c], 120, kColWidth[c], 300), Qt::AlignCenter);
        Label1[c]->setFrameShape(QFrame::Panel);
        Label1[c]->setFrameShadow(QFrame::Raised);
    }
    Label1[TimeB]->setToolTip(QStringLiteral("Press Number"));
    static constexpr const char* kRowNames[11] = {"全", "1", "2", "3", "4", "5", "", "", "", "参", ""};
    for (int row : kShownRows) {
        lblLap[row] =
            makeLabel(this, qs(kRowNames[row]), at(kColLeft[Row], rowY(row), 300, kRowHeight), Qt::AlignCenter);
        lblTime[row] = cell(Time, row, right);
        lblLv[row] = cell(Lv, row, Qt::AlignCenter);
        lblSpeed[row] = cell(Speed, row, right);
        if (row >= 1 && row <= 5) {
            lblPA[row] = cell(PA, row, right);
            lblJunA[row] = cell(JunA, row, right);
        }
        lblPB[row] = cell(PB, row, right);
        lblJunB[row] = cell(JunB, row, right);
        lblTimeB[row] = cell(TimeB, row, right);
        lblLvB[row] = cell(LvB, row, Qt::AlignCenter);
        lblSpeedB[row] = cell(SpeedB, row, right);
        lblJunC[row] = cell(JunC, row, right);
    }
    for (int row : {9, 10}) {
        lblLap[row + 2] = makeLabel(this, {}, at(420, rowY(row), 750, kRowHeight));
        lblLap[row + 2]->setFont(ui::makeFont(qs("ＭＳ Ｐゴシック"), 8));
    }
    for (int j = 1; j <= 5; ++j) {
        lblRekidai[j] = makeLabel(this, {}, at(kColLeft[Time] - 180, rowY(j), 180, kRowHeight), Qt::AlignCenter);
        lblRekidai[j]->hide();
    }
    // A line between the laps and the rows of the projections.
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setGeometry(at(120, rowY(9) - 30, kWidth - 240, 30));

    const double bottom = rowY(10) + kRowHeight + 240;
    Command1 = new QPushButton(qs("データ取得"), this);
    Command1->setGeometry(at(120, bottom, 1500, 420));
    for (int i = 0; i < 15; ++i) {
        Shape1[i] = new QFrame(this);
        Shape1[i]->setFrameShape(QFrame::Box);
        Shape1[i]->setGeometry(at(1800 + i * 240, bottom + 90, 210, 240));
    }
    lbl1 = makeLabel(this, qs("打切り"), at(5550, bottom, 750, 420), right);
    lblNo = makeLabel(this, {}, at(6330, bottom, 900, 420), right);
    lbl2 = makeLabel(this, qs("回"), at(7260, bottom, 300, 420));
    Command2 = new QPushButton(qs("閉じる"), this);
    Command2->setGeometry(at(8700, bottom, 1500, 420));
    for (QPushButton* b : {Command1, Command2}) b->setAutoDefault(false);
    setFixedSize(ui::px(kWidth), ui::px(kHeight));

    connect(Command1, &QPushButton::clicked, this, &frmHeavy::GatherHeavyData);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);

    m_view = heavyRunSide(run);
    render();
    Command1->setFocus();
}

void frmHeavy::render() {
    for (int row : kShownRows) {
        const HeavyRow& r = m_view.rows[static_cast<std::size_t>(row)];
        lblTime[row]->setText(qs(r.time));
        analysis_ui::showLevel(lblLv[row], r.level, 9);
        lblSpeed[row]->setText(qs(r.speed));
        if (lblPA[row]) {
            lblPA[row]->setText(qs(r.pa));
            lblJunA[row]->setText(qs(r.junA));
            paint(lblPA[row], r.paInk);
            paint(lblJunA[row], r.junAInk);
        }
        lblPB[row]->setText(qs(r.pb));
        lblJunB[row]->setText(qs(r.junB));
        paint(lblPB[row], r.pbInk);
        paint(lblJunB[row], r.junBInk);
        lblTimeB[row]->setText(qs(r.timeB));
        analysis_ui::showLevel(lblLvB[row], r.levelB, 9);
        lblSpeedB[row]->setText(qs(r.speedB));
        lblJunC[row]->setText(qs(r.junC));
        lblJunC[row]->setAlignment((r.junCLeft ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        for (QLabel* l : {lblTimeB[row], lblLvB[row], lblSpeedB[row], lblJunC[row]}) paint(l, r.bestInk);
    }
    lblLap[11]->setText(qs(m_view.without1));
    lblLap[12]->setText(qs(m_view.without2));
    for (int j = 1; j <= 5; ++j) {
        lblRekidai[j]->setText(qs(m_view.marks[static_cast<std::size_t>(j)]));
        lblRekidai[j]->setVisible(!m_view.marks[static_cast<std::size_t>(j)].empty());
    }
    lblNo->setText(qs(m_view.runCount));
    Label1[TimeB]->setText(qs(m_view.bestHeader));
}

void frmHeavy::light(int rect) {
    if (rect < 0 || rect >= static_cast<int>(Shape1.size())) return;
    analysis_ui::setBack(Shape1[static_cast<std::size_t>(rect)], kLit);
    Shape1[static_cast<std::size_t>(rect)]->repaint();
}

// Lets the window repaint and take a close while the files are read; at most
// every 20 ms, so a long scan spends its time reading.
bool frmHeavy::keepGoing() {
    const qint64 now = monotonic().elapsed();
    if (now - m_lastYield >= 20) {
        m_lastYield = now;
        QApplication::processEvents();
    }
    return !m_cancel;
}

void frmHeavy::GatherHeavyData() {
    if (m_phase != Phase::Opened) return;
    m_phase = Phase::Gathering;
    Command1->setEnabled(false);
    Command2->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    GatherEvents events;
    events.progress = [this](int rect) {
        light(rect);
        m_lastYield = -1000;  // a new rectangle is always drawn at once
        return keepGoing();
    };
    events.between = [this] { return keepGoing(); };
    GatherResult result = collectHeavyData(m_dataFolder, m_view.mode, m_today, events);
    if (result.cancelled || m_cancel) {
        QApplication::restoreOverrideCursor();
        return;
    }
    m_lists = std::move(result.lists);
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
    Command2->setEnabled(true);
    Command2->setFocus();

    if (!result.zeroLapFiles.empty()) {
        // Once for the whole scan, naming the files (the first twenty).
        QString text =
            qs("次の履歴ファイルに 0 秒など記録としてありえないラップがあります。これらのラップは数えていません。\n");
        const std::size_t shown = std::min<std::size_t>(result.zeroLapFiles.size(), 20);
        for (std::size_t i = 0; i < shown; ++i) text += QLatin1Char('\n') + qs(result.zeroLapFiles[i]);
        if (result.zeroLapFiles.size() > shown)
            text += qs("\nほか %1 ファイル").arg(result.zeroLapFiles.size() - shown);
        QMessageBox::information(this, windowTitle(), text);
    }
    if (!result.damagedOriginal.empty()) {
        // Told when read: the file is kept, the statistics came from the history.
        const QString kept = result.damagedCache
                                 ? qs("「%1」として残しました。").arg(qs(*result.damagedCache))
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

void frmHeavy::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        if (m_phase == Phase::Gathered && ShowBestRecordN(m_view, m_lists, key - Qt::Key_0)) render();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmHeavy::reject() {
    // Escape works like "閉じる", which is disabled while gathering.
    if (m_phase == Phase::Gathering) return;
    QDialog::reject();
}

void frmHeavy::closeEvent(QCloseEvent* event) {
    if (m_phase == Phase::Gathering) {
        // The old cache is still in place: stop reading and close.
        m_cancel = true;
        m_phase = Phase::Opened;
        QDialog::reject();
    }
    QDialog::closeEvent(event);
}

}  // namespace kf
