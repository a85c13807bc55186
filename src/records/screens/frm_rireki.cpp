/*
 * Builds the practice-history screen: a date column and four mode columns (time, level, run count)
 * for kTotalsRows rows, then days, per-mode totals and the grand total, page buttons and OK. All
 * positions are designed twips passed through RecordScreen's scaling. The PracticeTotals read from
 * the data folder's past log keeps the current page. page moves it and showPage rewrites every row
 * cell and the page buttons from it. F1–F4 reach page through functionKey.
 */
#include "records/screens/frm_rireki.h"
#include "records/store/mode_store.h"

#include <QPushButton>

#include "practice/grading.h"
#include "ui/qt_bridge.h"

namespace kf {

namespace {

// Designed size of the screen before scaling.
constexpr int kWidthTw = 9840, kHeightTw = 4335;
// Row i's top is 720 + 255·i twips; e.g. row 9 starts at 3015.
constexpr int kRowTopTw = 720, kRowHeightTw = 255;
// Mode m's column starts at 1140 + 2160·m twips; e.g. mode 3 starts at 7620.
constexpr int kModeLeftTw = 1140, kModeStepTw = 2160;
constexpr Bgr kBlue = 0xFF0000;

// std::array indices are size_t; this converts the int loop counters.
std::size_t u(int i) { return static_cast<std::size_t>(i); }

// Column heads and their backgrounds (0xBBGGRR).
constexpr const char* kHeads[5] = {"日付", "大（小）文字のみ", "大小文字混在", "すべてのキー", "数字"};
// Backgrounds in the same order as kHeads.
constexpr Bgr kHeadBacks[5] = {0x404040, 0x800000, 0x61370A, 0x580122, 0x000000};
// The designed control names of the three cells of each mode.
constexpr const char* kTimeNames[4] = {"lblTime15", "lblTimeA", "lblTimeG", "lblTimeQ"};
// These strings become objectNames exactly as spelled, so the names must not be changed.
constexpr const char* kLevelNames[4] = {"lblLebel15", "lblLebelA", "llblLebelG", "lblLebelQ"};
constexpr const char* kCountNames[4] = {"lnlHoshi15", "lblHoshiA", "lblHoshiG", "lblHishiQ"};
constexpr const char* kTotalNames[4] = {"Label11", "Label13", "Label14", "Label15"};

}  // namespace

FrmRireki::FrmRireki(QWidget* parent, const std::filesystem::path& dataFolder, int screenSize)
    : RecordScreen(parent, screenSize, kWidthTw, kHeightTw), m_totals(ModeStore::pastLogOf(dataFolder)) {
    setObjectName(QStringLiteral("frmRireki"));
    setWindowTitle(QStringLiteral("キーフォルン　　練習実績"));

    for (int h = 0; h < 5; ++h) {
        // Head 0 covers the date column. The others line up with the mode columns, 60 twips
        // narrower than the step to leave a gap between heads.
        const int left = h == 0 ? 60 : kModeLeftTw + (h - 1) * kModeStepTw;
        const int width = h == 0 ? 1020 : kModeStepTw - 60;
        // The coloured background and the head text are two labels over the same rectangle; the
        // text label is created later and lies on top.
        QLabel* back = addLabel(indexed("Label3", h), left, 60, width, 330);
        setInkAndBack(back, colours::kWhite, kHeadBacks[h]);
        QLabel* text =
            addLabel(indexed("Label9", h), left, 60, width, 330, QString::fromUtf8(kHeads[h]), Qt::AlignCenter, 10);
        setInk(text, colours::kWhite);
    }
    for (int m = 0; m < 4; ++m) {
        const int left = kModeLeftTw + m * kModeStepTw;
        // Label4 takes two indices per mode, 2m for Time and 2m+1 for Lv, so mode 1 uses 2 and 3.
        addLabel(indexed("Label4", 2 * m), left, 420, 960, 240, QStringLiteral("Time"), Qt::AlignCenter);
        addLabel(indexed("Label4", 2 * m + 1), left + 990, 420, 450, 240, QStringLiteral("Lv"), Qt::AlignCenter);
        addLabel(indexed("Label16", m), left + 1470, 420, 540, 240, QStringLiteral("No"), Qt::AlignCenter);
    }
    for (int i = 0; i < kTotalsRows; ++i) {
        const int y = kRowTopTw + i * kRowHeightTw;
        m_dates[u(i)] = addLabel(indexed("lblDate", i), 60, y, 1020, kRowHeightTw, {}, Qt::AlignCenter, 10);
        for (int m = 0; m < 4; ++m) {
            const int left = kModeLeftTw + m * kModeStepTw;
            m_times[u(m)][u(i)] = addLabel(indexed(kTimeNames[m], i), left, y, 960, kRowHeightTw, {},
                                           Qt::AlignRight | Qt::AlignVCenter, 10);
            m_levels[u(m)][u(i)] =
                addLabel(indexed(kLevelNames[m], i), left + 990, y, 450, kRowHeightTw, {}, Qt::AlignCenter, 10);
            // Up to five digits (a day of runs), in the face with narrow digits, off the box's border.
            QLabel* count = addLabel(indexed(kCountNames[m], i), left + 1470, y + 15, 540, kRowHeightTw - 30, {},
                                     Qt::AlignRight | Qt::AlignVCenter, 9, kGothicFont);
            count->setFrameShape(QFrame::Box);
            // The margin is scaled by hand, because addLabel scales only geometry and font.
            count->setMargin(ui::px(15 * scale()));
            m_counts[u(m)][u(i)] = count;
        }
    }

    // Totals start 90 twips below the last row.
    const int totalsY = kRowTopTw + kTotalsRows * kRowHeightTw + 90;
    addLabel(QStringLiteral("Label12"), 60, totalsY, 480, 270, QStringLiteral("日数"),
             Qt::AlignLeft | Qt::AlignVCenter);
    // The days and all totals are read once here; paging does not change them.
    addLabel(QStringLiteral("lblDays"), 480, totalsY, 600, 270, QString::number(m_totals.days()),
             Qt::AlignRight | Qt::AlignVCenter, 10, kGothicFont);
    for (int m = 0; m < 4; ++m) {
        const int left = kModeLeftTw + m * kModeStepTw;
        addLabel(QString::fromLatin1(kTotalNames[m]), left, totalsY, 960, 270, QStringLiteral("通算回数"),
                 Qt::AlignLeft | Qt::AlignVCenter);
        addLabel(indexed("lblTotal", m), left + 990, totalsY, 1020, 270, QString::number(m_totals.modeTotals()[u(m)]),
                 Qt::AlignRight | Qt::AlignVCenter, 10);
    }
    const int bottomY = totalsY + 390;
    addLabel(QStringLiteral("Label2"), 60, bottomY, 1200, 300, QStringLiteral("総通算回数"),
             Qt::AlignLeft | Qt::AlignVCenter);
    addLabel(QStringLiteral("lblGrandTotal"), 1260, bottomY, 1000, 300, QString::number(m_totals.grandTotal()),
             Qt::AlignRight | Qt::AlignVCenter, 10);

    const char* arrows[4] = {"|<", "<", ">", ">|"};
    const char* tips[4] = {"一番古い実績へ [F1]", "ひとつ前の実績へ [F2]", "次の実績へ [F3]", "一番新しい実績へ [F4]"};
    for (int c = 0; c < 4; ++c) {
        auto* b = new QPushButton(QString::fromLatin1(arrows[c]), this);
        b->setObjectName(indexed("cmdKuri", c));
        b->setToolTip(QString::fromUtf8(tips[c]));
        b->setAccessibleName(QString::fromUtf8(tips[c]));
        // The older pair sits at 3600 and 4140 and the newer pair at 5940 and 6480, with the page
        // number and "/" between them (4740–5940).
        const int left = c < 2 ? 3600 + c * 540 : 5940 + (c - 2) * 540;
        b->setGeometry(scaled(left, bottomY, 510, 330));
        b->setFont(scaledFont("ＭＳ Ｐゴシック", 9));
        // Each button passes its own index to page: 0 oldest … 3 newest.
        connect(b, &QPushButton::clicked, this, [this, c] { page(c); });
        pageButtons[u(c)] = b;
    }
    m_pageNumber =
        addLabel(indexed("lblBunshi", 0), 4740, bottomY, 480, 330, {}, Qt::AlignRight | Qt::AlignVCenter, 10);
    addLabel(QStringLiteral("Label17"), 5220, bottomY, 240, 330, QStringLiteral("/"), Qt::AlignCenter, 10);
    m_pages = addLabel(indexed("lblBunshi", 1), 5460, bottomY, 480, 330, {}, Qt::AlignLeft | Qt::AlignVCenter, 10);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("Command1"));
    okButton->setGeometry(scaled(8640, bottomY - 30, 1080, 390));
    okButton->setFont(scaledFont("ＭＳ Ｐゴシック", 9));
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

    // The constructor shows the page the totals start on.
    showPage();
}

void FrmRireki::showPage() {
    // showPage reads kTotalsRows rows from this, one per line of labels.
    const auto rows = m_totals.rows();
    for (int i = 0; i < kTotalsRows; ++i) {
        const TotalsRow& row = rows[u(i)];
        m_dates[u(i)]->setText(ui::qs(row.date));
        for (int m = 0; m < 4; ++m) {
            const TotalsCell& c = row.modes[u(m)];
            QLabel* time = m_times[u(m)][u(i)];
            QLabel* level = m_levels[u(m)][u(i)];
            // Empty cells show a centred dash, and their count box is hidden.
            time->setText(c.filled ? ui::qs(c.time) : QStringLiteral("-"));
            time->setAlignment(c.filled ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
            // The latest new best is red and an earlier new best blue; other times are black.
            setInk(time, c.mark == BestMark::LatestNewBest ? colours::kRed
                         : c.mark == BestMark::NewBest     ? kBlue
                                                           : colours::kBlack);
            level->setText(ui::qs(c.level.code));
            // Each level code carries its own font face, so the font is set for each cell at every
            // page change.
            level->setFont(ui::makeFont(ui::qs(c.level.font), 10 * scale()));
            m_counts[u(m)][u(i)]->setText(ui::qs(c.runs));
            m_counts[u(m)][u(i)]->setVisible(c.filled);
        }
    }
    m_pageNumber->setText(QString::number(m_totals.page()));
    m_pages->setText(QString::number(m_totals.pages()));
    // Both older buttons share one test, and both newer buttons the other.
    pageButtons[0]->setEnabled(m_totals.canGoOlder());
    pageButtons[1]->setEnabled(m_totals.canGoOlder());
    pageButtons[2]->setEnabled(m_totals.canGoNewer());
    pageButtons[3]->setEnabled(m_totals.canGoNewer());
    okButton->setFocus();
}

void FrmRireki::page(int command) {
    // Any other command moves nothing, but the page is still redrawn.
    switch (command) {
    case 0: m_totals.oldest(); break;
    case 1: m_totals.older(); break;
    case 2: m_totals.newer(); break;
    case 3: m_totals.newest(); break;
    }
    showPage();
}

bool FrmRireki::functionKey(int key) {
    // F1–F4 map to commands 0–3; e.g. F3 gives 2, newer. Other keys return false, and RecordScreen
    // goes on to handle them itself.
    if (key < Qt::Key_F1 || key > Qt::Key_F4) return false;
    page(key - Qt::Key_F1);
    return true;
}

}  // namespace kf
