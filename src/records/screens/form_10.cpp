/*
 * Builds the record screen for one mode: a table of past runs with averages, Top 10 and Lap Top 10
 * columns, and a bar graph with strong and weak characters. Everything is placed in twips and
 * scaled by RecordScreen. The constructor reads the detail records and the top table once, then
 * creates labels under indexed names. showTables and showGraph look these labels up by name and
 * fill them from pastTables and pastGraph. F1–F3 and their buttons switch the graph and F4
 * switches laps to levels; each switch refills the labels from the data loaded once.
 */
#include "records/screens/form_10.h"
#include "records/store/mode_store.h"

#include <QGroupBox>
#include <QPushButton>

#include "practice/grading.h"
#include "ui/qt_bridge.h"
#include "ui/navigator.h"

namespace kf {

namespace {

// All layout values are in twips, and scaled and scaledFont convert them for the screen size.
constexpr int kWidthTw = 9840, kHeightTw = 4335;
constexpr int kRowTopTw = 270, kRowHeightTw = 225;
constexpr int kGraphTopTw = 3540, kGraphHeightTw = 540;
constexpr int kBarLeftTw = 780, kBarStepTw = 210, kBarWidthTw = 150;
// Columns of the run table: laps 1–4 hold at most "97.999" (the lap limit),
// the last lap and the time three integer digits.
constexpr int kLapLeftTw = 1290, kLapStepTw = 630, kLapWidthTw = 615, kLastLapWidthTw = 705;
constexpr int kMissLeftTw = 4530, kMissWidthTw = 270, kButtonLeftTw = 4800, kButtonWidthTw = 390;
// Laps use the smaller point size, except in the levels view, where showTables switches them to
// kNumberPoints.
constexpr double kLapPoints = 9, kNumberPoints = 10;
const std::string_view kNumberFace = kGothicFont;

// For example, lap index 2 starts at 1290 + 2 × 630 = 2550 twips.
int lapLeft(int k) { return kLapLeftTw + k * kLapStepTw; }
// The last lap (k == kLaps − 1) is wider than the others.
int lapWidth(int k) { return k == kLaps - 1 ? kLastLapWidthTw : kLapWidthTw; }
constexpr Bgr kLightBlue = 0xFEE3C7;  // (199, 227, 254)
constexpr Bgr kPink = 0xF0D8FE;       // (254, 216, 240)

// Converts an int index for subscripting the member arrays.
std::size_t u(int i) { return static_cast<std::size_t>(i); }

// An empty face leaves the label's font unchanged; the point size is multiplied by the screen
// scale.
void setFace(QLabel* l, const std::string& face, double points, double scale) {
    if (!face.empty()) l->setFont(ui::makeFont(ui::qs(face), points * scale));
}

// autoFillBackground is needed so the widget paints its Window colour; without it the bars and the
// character boxes would not show their colour.
void setBack(QWidget* w, Bgr colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ui::toQColor(colour));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

}  // namespace

Form10::Form10(QWidget* parent, const std::filesystem::path& dataFolder, PracticeMode mode, LetterCase letterCase,
               int screenSize, Navigator* navigator)
    : RecordScreen(parent, screenSize, kWidthTw, kHeightTw),
      m_navigator(navigator),
      m_mode(mode),
      m_letterCase(letterCase) {
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QStringLiteral("キーフォルン　（過去10回の記録・平均、Top10、LapTop10）       [F4] : 表示切替"));
    // Only reads: missing files show empty records and are not created.
    const ModeStore store(dataFolder, mode);
    // Both loads happen only here, so the screen does not reflect later changes to the files.
    m_details = store.loadDetails();
    m_table = store.loadTable();
    m_colour = modeColour(mode, letterCase);

    // Run table.
    const char* heads[] = {"Time", "Lap1", "Lap2", "Lap3", "Lap4", "Lap5", "Ms", "詳細"};
    // "詳細" stands over the buttons, clear of the Top 10 frame's title.
    const int headLeft[] = {60, lapLeft(0), lapLeft(1), lapLeft(2), lapLeft(3), lapLeft(4), kMissLeftTw - 30, 4770};
    // The widths line up with headLeft entry for entry, and the Ms column is widened by the 30
    // twips its left edge moved.
    const int headWidth[] = {780,         lapWidth(0), lapWidth(1),       lapWidth(2),
                             lapWidth(3), lapWidth(4), kMissWidthTw + 30, 480};
    for (int h = 0; h < 8; ++h)
        addLabel(indexed("Label2", h), headLeft[h], 30, headWidth[h], 225, QString::fromUtf8(heads[h]),
                 h == 0 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
    addLabel(indexed("Label6", 0), 870, 30, 390, 225, QStringLiteral("lvl"), Qt::AlignCenter);
    for (int i = 0; i < kPastRuns; ++i) {
        const int y = kRowTopTw + i * kRowHeightTw;
        // showTables finds these cells again by name, so a name changed here must also be changed
        // there.
        auto cell = [&](const char* name, int left, int width, Qt::Alignment align, double points = kNumberPoints) {
            QLabel* l = addLabel(indexed(name, i), left, y, width, kRowHeightTw, {}, align, points, kNumberFace);
            setInk(l, m_colour);
        };
        cell("Time", 60, 780, Qt::AlignRight | Qt::AlignVCenter);
        cell("Grade", 870, 390, Qt::AlignCenter);
        for (int k = 0; k < kLaps; ++k)
            cell(qPrintable(QStringLiteral("Lap%1").arg(k + 1)), lapLeft(k), lapWidth(k),
                 Qt::AlignRight | Qt::AlignVCenter, kLapPoints);
        cell("Miss", kMissLeftTw, kMissWidthTw, Qt::AlignRight | Qt::AlignVCenter);
        auto* b = new QPushButton(QStringLiteral("→"), this);
        b->setObjectName(indexed("Command1", i));
        // The button is set 8 twips inside the row at the top and at the bottom.
        b->setGeometry(scaled(kButtonLeftTw, y + 8, kButtonWidthTw, kRowHeightTw - 16));
        b->setFont(scaledFont("ＭＳ Ｐゴシック", 8));
        // i is captured by value, so each button opens the detail of its own row.
        connect(b, &QPushButton::clicked, this, [this, i] { openDetail(i); });
        detailButtons[u(i)] = b;
    }
    // The averages row sits 45 twips below the last run row; with ten rows that is 270 + 2250 + 45
    // = 2565 twips.
    const int avgY = kRowTopTw + kPastRuns * kRowHeightTw + 45;
    auto avg = [&](const QString& name, int left, int width, Qt::Alignment align, double points = kNumberPoints) {
        QLabel* l = addLabel(name, left, avgY, width, kRowHeightTw, {}, align, points, kNumberFace);
        l->setFrameShape(QFrame::Box);
        setInk(l, m_colour);
    };
    avg(QStringLiteral("AveTime"), 60, 780, Qt::AlignRight | Qt::AlignVCenter);
    avg(QStringLiteral("lblAveGrade"), 870, 390, Qt::AlignCenter);
    for (int k = 0; k < kLaps; ++k)
        avg(QStringLiteral("AveLap%1").arg(k + 1), lapLeft(k), lapWidth(k), Qt::AlignRight | Qt::AlignVCenter,
            kLapPoints);
    // AveMiss spans both the miss column and the button column: 4800 + 390 − 4530 = 660 twips.
    avg(QStringLiteral("AveMiss"), kMissLeftTw, kButtonLeftTw + kButtonWidthTw - kMissLeftTw,
        Qt::AlignRight | Qt::AlignVCenter);

    // Top 10 and Lap Top 10.
    auto* topFrame = new QGroupBox(QStringLiteral("Top 10"), this);
    topFrame->setObjectName(QStringLiteral("Frame1"));
    topFrame->setGeometry(scaled(5280, 0, 2220, 2880));
    topFrame->setFont(scaledFont("ＭＳ Ｐゴシック", 9));
    auto* lapTopFrame = new QGroupBox(QStringLiteral("Lap Top 10"), this);
    lapTopFrame->setObjectName(QStringLiteral("Frame2"));
    lapTopFrame->setGeometry(scaled(7560, 0, 1500, 2880));
    lapTopFrame->setFont(scaledFont("ＭＳ Ｐゴシック", 9));
    for (int i = 0; i < kPastRuns; ++i) {
        const int y = 330 + i * 240;
        addLabel(indexed("Label1", i), 5340, y, 300, 240, {}, Qt::AlignRight | Qt::AlignVCenter, 9);
        setInk(addLabel(indexed("Top10", i), 5700, y, 780, 240, {}, Qt::AlignRight | Qt::AlignVCenter, kNumberPoints,
                        kNumberFace),
               m_colour);
        setInk(addLabel(indexed("Top10G", i), 6540, y, 390, 240, {}, Qt::AlignCenter, 10), m_colour);
        setInk(addLabel(indexed("Top10M", i), 6960, y, 420, 240, {}, Qt::AlignRight | Qt::AlignVCenter, 10), m_colour);
        // The Lap Top 10 numbers reuse the Label1 name with indices shifted by 10, so they stay
        // apart from the Top 10 numbers only while kPastRuns is at most 10.
        addLabel(indexed("Label1", 10 + i), 7620, y, 300, 240, {}, Qt::AlignRight | Qt::AlignVCenter, 9);
        setInk(addLabel(indexed("Lap10", i), 7980, y, 900, 240, {}, Qt::AlignRight | Qt::AlignVCenter, kNumberPoints,
                        kNumberFace),
               m_colour);
    }

    // Graph.
    m_graphFrame = new QGroupBox(this);
    m_graphFrame->setObjectName(QStringLiteral("Frame3"));
    m_graphFrame->setGeometry(scaled(60, 2940, 7080, 1380));
    m_graphFrame->setFont(scaledFont("ＭＳ Ｐゴシック", 9));
    m_graphTitle = addLabel(QStringLiteral("Label10"), 2400, 3150, 2400, 270, {}, Qt::AlignCenter, 10);
    m_graphTopValue =
        addLabel(QStringLiteral("lblBT"), 120, kGraphTopTw - 120, 600, 225, {}, Qt::AlignRight | Qt::AlignVCenter, 8);
    m_graphBottomValue = addLabel(QStringLiteral("lblGT"), 120, kGraphTopTw + kGraphHeightTw - 120, 600, 225, {},
                                  Qt::AlignRight | Qt::AlignVCenter, 8);
    const auto words = graphWords(mode, letterCase);
    for (int k = 0; k < kGraphBars; ++k) {
        auto* b = new QWidget(this);
        b->setObjectName(indexed("Graph", k));
        m_bars[u(k)] = b;
        // Each word label extends 30 twips beyond its bar on both sides and sits 15 twips below
        // the graph.
        m_words[u(k)] =
            addLabel(indexed("Word", k), kBarLeftTw + k * kBarStepTw - 30, kGraphTopTw + kGraphHeightTw + 15,
                     kBarWidthTw + 60, 210, ui::qs(words[u(k)]), Qt::AlignCenter, 8);
    }
    const auto captions = strongWeakCaptions(mode);
    addLabel(indexed("Label8", 0), 7260, 3000, 1500, 225, ui::qs(captions[0]), Qt::AlignLeft | Qt::AlignVCenter, 9);
    addLabel(indexed("Label8", 1), 7260, 3630, 1500, 225, ui::qs(captions[1]), Qt::AlignLeft | Qt::AlignVCenter, 9);
    // Five strong and five weak character boxes, 330 twips apart, in light blue and pink.
    for (int j = 0; j < 5; ++j) {
        m_strong[u(j)] = addLabel(indexed("TokuMoji", j), 7260 + j * 330, 3270, 300, 300, {}, Qt::AlignCenter, 11);
        setBack(m_strong[u(j)], kLightBlue);
        m_weak[u(j)] = addLabel(indexed("NigaMoji", j), 7260 + j * 330, 3900, 300, 300, {}, Qt::AlignCenter, 11);
        setBack(m_weak[u(j)], kPink);
    }

    auto button = [&](const char* name, const QString& text, const QString& tip, int top) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        // When a button has a tooltip, its accessible name joins the tooltip and the key, for
        // example 平均タイム [F1].
        if (!tip.isEmpty()) b->setAccessibleName(tip + QStringLiteral(" [") + text + ']');
        b->setGeometry(scaled(9150, top, 630, 390));
        b->setFont(scaledFont("ＭＳ Ｐゴシック", 9));
        return b;
    };
    averageButton = button("Command2", QStringLiteral("F1"), QStringLiteral("平均タイム"), 90);
    spreadButton = button("Command3", QStringLiteral("F2"), QStringLiteral("タイムのばらつき"), 540);
    lossButton = button("Command4", QStringLiteral("F3"), QStringLiteral("平均タイムロス"), 990);
    levelsButton = button("Command6", QStringLiteral("F4"), QStringLiteral("表示切替"), 1590);
    okButton = button("Command5", QStringLiteral("OK"), {}, 3870);
    connect(averageButton, &QPushButton::clicked, this, [this] { showGraph(1); });
    connect(spreadButton, &QPushButton::clicked, this, [this] { showGraph(2); });
    connect(lossButton, &QPushButton::clicked, this, [this] { showGraph(3); });
    connect(levelsButton, &QPushButton::clicked, this, &Form10::toggleLevels);
    // OK accepts the dialog, and as the default button it also answers Enter.
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    okButton->setDefault(true);

    // The tables are filled first; showGraph(1) then draws the first graph and disables its own
    // button.
    showTables();
    showGraph(1);
    okButton->setFocus();
}

void Form10::showTables() {
    // m_levels decides whether pastTables returns lap times or levels, and the alignment and fonts
    // below follow the same flag.
    const PastTables t = pastTables(m_mode, m_details, m_table, m_levels);
    const Qt::Alignment lapAlign = m_levels ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter;
    // Detail buttons are enabled only when a navigator exists to open the detail screen.
    const bool links = m_navigator != nullptr;
    for (int i = 0; i < kPastRuns; ++i) {
        const PastRunRow& row = t.rows[u(i)];
        labelNamed(indexed("Time", i))->setText(ui::qs(row.time));
        QLabel* grade = labelNamed(indexed("Grade", i));
        grade->setText(ui::qs(row.level.code));
        setFace(grade, row.level.font, 10, scale());
        for (int k = 0; k < kLaps; ++k) {
            QLabel* l = labelNamed(QStringLiteral("Lap%1(%2)").arg(k + 1).arg(i));
            l->setText(ui::qs(row.laps[u(k)]));
            l->setAlignment(lapAlign);
            setFace(l, row.lapFonts[u(k)], m_levels ? kNumberPoints : kLapPoints, scale());
        }
        labelNamed(indexed("Miss", i))->setText(ui::qs(row.misses));
        detailButtons[u(i)]->setEnabled(row.detailEnabled && links);
        detailButtons[u(i)]->setToolTip(ui::qs(row.buttonTip));

        const TopTenRow& top = t.top10[u(i)];
        labelNamed(indexed("Label1", i))->setText(ui::qs(top.number));
        labelNamed(indexed("Top10", i))->setText(ui::qs(top.time));
        QLabel* tg = labelNamed(indexed("Top10G", i));
        tg->setText(ui::qs(top.level.code));
        setFace(tg, top.level.font, 10, scale());
        labelNamed(indexed("Top10M", i))->setText(ui::qs(top.misses));
        const LapTenRow& lap = t.lap10[u(i)];
        labelNamed(indexed("Label1", 10 + i))->setText(ui::qs(lap.number));
        QLabel* l10 = labelNamed(indexed("Lap10", i));
        l10->setText(ui::qs(lap.lap));
        l10->setAlignment(lapAlign);
        setFace(l10, lap.font, kNumberPoints, scale());
    }
    const PastAverages& a = t.averages;
    labelNamed(QStringLiteral("AveTime"))->setText(ui::qs(a.time));
    QLabel* ag = labelNamed(QStringLiteral("lblAveGrade"));
    // The level code is cleared when the averages are not shown, but the label's font is set
    // either way.
    ag->setText(a.shown ? ui::qs(a.level.code) : QString());
    setFace(ag, a.level.font, 10, scale());
    for (int k = 0; k < kLaps; ++k) {
        QLabel* l = labelNamed(QStringLiteral("AveLap%1").arg(k + 1));
        l->setText(ui::qs(a.laps[u(k)]));
        l->setAlignment(lapAlign);
        setFace(l, a.lapFonts[u(k)], m_levels ? kNumberPoints : kLapPoints, scale());
    }
    labelNamed(QStringLiteral("AveMiss"))->setText(ui::qs(a.misses));
}

// The current graph's button is disabled so it cannot be chosen again; the other two stay enabled.
void Form10::showGraph(int number) {
    m_graph = number;
    const Graph g = pastGraph(m_mode, m_letterCase, m_details, number);
    averageButton->setEnabled(number != 1);
    spreadButton->setEnabled(number != 2);
    lossButton->setEnabled(number != 3);
    m_graphFrame->setTitle(ui::qs(g.frame));
    m_graphTitle->setText(ui::qs(g.title));
    // Graph 3 shows its title and frame text in red; the other graphs use the mode colour.
    const Bgr titleInk = number == 3 ? colours::kRed : m_colour;
    setInk(m_graphTitle, titleInk);
    QPalette fp = m_graphFrame->palette();
    fp.setColor(QPalette::WindowText, ui::toQColor(titleInk));
    m_graphFrame->setPalette(fp);
    m_graphTopValue->setText(ui::qs(g.top));
    m_graphBottomValue->setText(ui::qs(g.bottom));
    for (int k = 0; k < kGraphBars; ++k) {
        const GraphBar& b = g.bars[u(k)];
        QWidget* w = m_bars[u(k)];
        // b.top and b.height are fractions of the graph height: a top of 0.25 gives 3540 + 135 =
        // 3675 twips. The height is kept to at least 15 twips, so a visible bar never disappears.
        const int top = kGraphTopTw + static_cast<int>(b.top * kGraphHeightTw);
        const int height = static_cast<int>(b.height * kGraphHeightTw);
        w->setGeometry(scaled(kBarLeftTw + k * kBarStepTw, top, kBarWidthTw, std::max(15, height)));
        w->setVisible(b.visible);
        w->setToolTip(ui::qs(b.tip));
        Bgr colour = m_colour;
        if (b.colour == BarColour::Strong) colour = kLightBlue;
        if (b.colour == BarColour::Weak) colour = kPink;
        if (b.colour == BarColour::Red) colour = colours::kRed;
        setBack(w, colour);
        setInk(m_words[u(k)], number == 3 ? colours::kBlack : m_colour);
        m_words[u(k)]->setToolTip(number == 3 ? QString() : ui::qs(g.wordTips[u(k)]));
    }
    for (int j = 0; j < 5; ++j) {
        if (number == 3) continue;  // graph 3 keeps the strong and weak characters shown before
        m_strong[u(j)]->setText(ui::qs(g.strong[u(j)]));
        m_weak[u(j)]->setText(ui::qs(g.weak[u(j)]));
    }
}

void Form10::toggleLevels() {
    m_levels = !m_levels;
    showTables();
}

void Form10::openDetail(int slot) {
    // Nothing opens without a navigator or when the slot holds no record.
    if (!m_navigator || m_details[u(slot)].isEmpty()) return;
    DetailRequest request;
    request.parent = this;
    request.mode = m_mode;
    request.slot = slot;
    request.opener = DetailOpener::Past10;
    // The detail screen receives this window's top-left corner.
    request.topLeft = frameGeometry().topLeft();
    m_navigator->open(request);
}

// Returns false for any key other than F1–F4, leaving it unhandled here.
bool Form10::functionKey(int key) {
    switch (key) {
    case Qt::Key_F1: showGraph(1); return true;
    case Qt::Key_F2: showGraph(2); return true;
    case Qt::Key_F3: showGraph(3); return true;
    case Qt::Key_F4: toggleLevels(); return true;
    default: return false;
    }
}

}  // namespace kf
