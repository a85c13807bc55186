// FormD's controls at their places: the rectangles are tables of twips.
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "analysis/screens/form_d.h"
#include "analysis/screens/form_d_geometry.h"
#include "analysis/screens/form_d_graph.h"
#include "analysis/screens/form_d_lists.h"
#include "analysis/screens/form_d_parts.h"
#include "analysis/screens/form_d_scale.h"
#include "analysis/screens/speed_graph.h"
#include "ui/cell_array.h"
#include "ui/control_names.h"
#include "ui/qt_bridge.h"

namespace kf {

using namespace form_d;
using ui::qs;

namespace {
// L and R align left and right, both centred vertically; C centres both ways. They fill the align
// column of the label tables below.
constexpr Qt::Alignment L = Qt::AlignLeft | Qt::AlignVCenter, R = Qt::AlignRight | Qt::AlignVCenter,
                        C = Qt::AlignCenter;

// Scales a twips rectangle by s and rounds each value through ui::px. For example, with s = 1.5 a
// left of 90 twips becomes px(135).
void place(QWidget* w, double s, double l, double t, double wd, double h) {
    w->setGeometry(ui::px(l * s), ui::px(t * s), ui::px(wd * s), ui::px(h * s));
}
}  // namespace

// Every rectangle here is in twips at the normal size, multiplied by m_s. Qt stacks later-made
// siblings above earlier ones, so the graph panel, made near the end, lies above whatever it
// shares space with.
void FormD::build() {
    const double s = m_s;
    setFont(ui::makeFont(kGothic, 9 * s));
    // Mouse tracking plus the form as event filter lets the form see pointer moves over the frame
    // even when no button is held.
    auto frame = [&](const QString& name, const QString& title, double l, double t, double w, double h) {
        auto* g = new QGroupBox(title, this);
        g->setObjectName(name);
        place(g, s, l, t, w, h);
        g->setMouseTracking(true);
        g->installEventFilter(this);
        return g;
    };

    // The run. Later labels lie on top of earlier ones.
    m_runFrame = frame(ui::indexedName("Frame1", 1), qs("今回"), 90, 30, 2300, 1470);
    // makeLabels stores each new label through the row's slot pointer, so m_time, m_misses, m_rank
    // and m_grade are set once this call returns. Their rectangles are relative to m_runFrame.
    makeLabels(m_runFrame, s,
               {
                   {&m_time, "lblTime", nullptr, 90, 270, 2120, 450, C},
                   {&m_misses, "lblMiss", nullptr, 120, 780, 1100, 300, L},
                   {&m_rank, "lblJuni", nullptr, 1240, 780, 960, 300, R},
                   {&m_grade, "lblGrade", nullptr, 90, 1080, 2120, 330, C},
               });
    // The fonts below are set only after makeLabels, because makeLabels has already set the text
    // and geometry.
    makeLabels(this, s, {{&m_lapCaption, "lapCaption", "ラップ", 2520, 60, 900, 210, L}});
    m_time->setFont(ui::makeFont(kGothic, 16 * s, true));
    m_grade->setFont(ui::makeFont(kGothic, 14 * s, true));

    // Lap j starts 900 twips after lap j - 1 and is 840 wide, leaving a 60 twip gap. For example,
    // lap 2 has its left edge at 2520 + 1800 = 4320.
    for (int j = 0; j < kLaps; ++j) {
        m_lapTimes[j] = makeLabel(this, ui::indexedName("lblLap", j), {}, s, 2520 + j * 900, 270, 840, 300, R);
        m_lapLevels[j] = makeLabel(this, ui::indexedName("Label2", j), {}, s, 2520 + j * 900, 570, 840, 300, C);
        m_lapLevels[j]->setFont(ui::makeFont(kGothic, 11 * s));
    }
    makeLabels(this, s,
               {
                   {&m_lossText, "Label15", nullptr, 2520, 930, 2300, 270, L},
                   {&m_projectionTitle, "Label16", "ミスなしの場合", 2520, 1230, 1500, 270, L},
                   {&m_projectionTime, "Label17", nullptr, 4080, 1230, 2700, 270, L},
                   {&m_strokeCaption, "Label21", "平均", 5000, 930, 450, 270, L},
                   {&m_strokeValue, "Label13", nullptr, 5450, 930, 650, 270, R},
                   {&m_strokeUnit, "Label10", nullptr, 6150, 930, 1200, 270, L},
               });
    // These labels get the filter but no mouse tracking, so the form sees their enter, leave and
    // press events, and sees moves only while a button is held.
    for (QLabel* l : {m_strokeUnit, m_strokeValue, m_strokeCaption}) l->installEventFilter(this);

    m_pastFrame = frame(ui::indexedName("Frame1", 0), qs("過去10回の平均"), 8000, 30, 2730, 1130);
    makeLabels(m_pastFrame, s,
               {
                   {&m_pastTime, "lblAveTime(0)", nullptr, 120, 300, 2400, 300, L},
                   {&m_pastMisses, "lblAveMiss(0)", nullptr, 120, 660, 1500, 300, L},
                   {&m_pastLevel, "lblAveGrade", nullptr, 1700, 660, 800, 300, C},
               });

    // The character grid.
    m_grid = new ui::CellArray(kDrillLength, this);
    // The grid is 40 cells wide and 5 rows tall.
    m_grid->setObjectName(QStringLiteral("Label1"));
    place(m_grid, s, kGridLeft, kGridTop, 40 * kCellWidth, 5 * kCellHeight);
    m_grid->setCellFont(ui::makeFont(kGothic, 10 * s));
    m_grid->setMouseTracking(true);
    m_grid->installEventFilter(this);
    // Cell i sits in column i % 40 and row i / 40. For example, i = 85 lands in column 5, row 2.
    // The one pixel taken off each cell's width and height leaves a gap between neighbours.
    for (int i = 0; i < kDrillLength; ++i)
        m_grid->setCellRect(i, QRect(ui::px((i % 40) * kCellWidth * s), ui::px((i / 40) * kCellHeight * s),
                                     ui::px(kCellWidth * s) - 1, ui::px(kCellHeight * s) - 1));

    const std::array<Bgr, 3> legendBack = {kFastCellBack, kSlowCellBack, kButtonFace};
    for (int k = 0; k < 3; ++k) {
        QLabel* key = makeLabel(this, ui::indexedName("Label4", k), k == 2 ? qs("A") : QString(), s, 120 + k * 2200,
                                3000, 240, 240, C);
        key->setAutoFillBackground(true);
        QPalette p = key->palette();
        p.setColor(QPalette::Window, colour(legendBack[k]));
        key->setPalette(p);
        key->setFrameShape(QFrame::Box);
        m_legendKeys[k] = key;
    }
    setInk(m_legendKeys[2], colours::kRed);
    makeLabels(this, s,
               {
                   {&m_legendTexts[0], "Label6", nullptr, 420, 3000, 1700, 240, L},
                   {&m_legendTexts[1], "Label7", nullptr, 2620, 3000, 1700, 240, L},
                   {&m_legendTexts[2], "Label5", nullptr, 4820, 3000, 1700, 240, L},
               });

    // The scale and the graph panel keep a reference to m_figures, not a copy, so m_figures must
    // stay alive as long as they do.
    m_lists = std::make_unique<DetailKeystrokeLists>(this, s);
    m_speedScale = std::make_unique<DetailSpeedScale>(this, s, m_figures);

    // Stability panel and buttons.
    m_stabilityPanel = new QFrame(this);
    m_stabilityPanel->setObjectName(QStringLiteral("Picture4"));
    m_stabilityPanel->setFrameShape(QFrame::Box);
    place(m_stabilityPanel, s, 8000, 4400, 2730, 1080);
    makeLabels(m_stabilityPanel, s,
               {
                   {&m_stabilityCaptions[0], "Label12(0)", "安定度：", 60, 30, 1200, 240, L},
                   {&m_stabilityCaptions[1], "Label12(1)", "ラップ", 300, 270, 900, 240, L},
                   {&m_stabilityValues[0], "Label43", nullptr, 1250, 270, 1000, 240, R},
                   {&m_stabilityCaptions[2], "Label12(2)", "高速側", 300, 520, 900, 240, L},
                   {&m_stabilityValues[1], "Label44", nullptr, 1250, 520, 1000, 240, R},
                   {&m_stabilityCaptions[3], "Label12(3)", "低速側", 300, 770, 900, 240, L},
                   {&m_stabilityValues[2], "Label45", nullptr, 1250, 770, 1000, 240, R},
               });
    buildButtons();

    // The graph and what is placed on it.
    m_graphPanel = std::make_unique<DetailGraphPanel>(this, s, m_figures);
    // Pointer moves over the graph reach the form through pointAtGraph.
    connect(m_graphPanel->graph(), &SpeedGraph::pointerMoved, this, &FormD::pointAtGraph);

    // The form's size is fixed at the scaled design size, so the twips layout above never has to
    // reflow.
    setFixedSize(ui::px(kFormWidth * s), ui::px(kFormHeight * s));
}

// All three buttons share the top edge 5600 and the height 420. Replay spans 8000–9330, F1 spans
// 9400–9900 and OK spans 9950–10730 twips.
void FormD::buildButtons() {
    auto button = [&](const char* name, const char* text, double l, double w) {
        auto* b = new QPushButton(qs(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFont(ui::makeFont(kPGothic, 9 * m_s));
        place(b, m_s, l, 5600, w, 420);
        return b;
    };
    m_replayButton = button("Command2", "Replay(R)", 8000, 1330);
    m_graphButton = button("Command3", "F1", 9400, 500);
    m_okButton = button("Command1", "OK", 9950, 780);
    // As the default button, OK is clicked by Enter whenever the focused widget does not take the
    // key.
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    // Focus goes back to OK after the replay toggles. Without this, Space would press Replay again
    // instead of acting on OK.
    connect(m_replayButton, &QPushButton::clicked, this, [this] {
        toggleReplay();
        m_okButton->setFocus();
    });
    // The stored setting is flipped first, and the graph's visibility is then read back from it,
    // so the two cannot disagree.
    connect(m_graphButton, &QPushButton::clicked, this, [this] {
        Settings& s = settings();
        s.setDetailGraphShown(!s.detailGraphShown());
        graph()->setVisible(s.detailGraphShown());
        m_okButton->setFocus();
    });
}

}  // namespace kf
