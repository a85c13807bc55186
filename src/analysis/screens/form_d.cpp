#include "analysis/screens/form_d.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "analysis/screens/speed_graph.h"
#include "core/format.h"
#include "records/program_state.h"
#include "records/settings.h"
#include "ui/cell_array.h"
#include "core/screen_size.h"
#include "ui/qt_bridge.h"

namespace kf {

using ui::qs;

namespace {

constexpr double kScaleWidth = 5475;  // twips at the normal size
constexpr double kScaleLeft = 1250;   // x of Line6
constexpr double kCellWidth = 165, kCellHeight = 270, kGridTop = 1620, kGridLeft = 120;
constexpr double kFormWidth = 10850, kFormHeight = 6330;
constexpr double kGraphTop = 4470;

const QString kGothic = QStringLiteral("ＭＳ ゴシック");
const QString kPGothic = QStringLiteral("ＭＳ Ｐゴシック");

QString indexed(const char* name, int i) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i); }

}  // namespace

FormD::FormD(const DetailScreenSetup& setup, QWidget* parent)
    : QDialog(parent), m_setup(setup), m_clock(setup.clock ? *setup.clock : SystemClock::instance()) {
    setObjectName(QStringLiteral("FormD"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    setMouseTracking(true);

    // Step 1: the scale of the screen size; steps 2–20 in computeDetailFigures.
    const int size = sizeSetting();
    m_s = size_scale::kRecordDetail.at(size);

    const bool external = m_setup.externalFile.has_value();
    const std::filesystem::path folder = m_setup.state ? m_setup.state->dataFolder : std::filesystem::path();
    bool truncated = false;
    if (external) {
        m_records = readDetailFile(*m_setup.externalFile, &truncated);
    } else {
        m_records = readDetailFile(detailFilePath(folder, m_setup.mode), &truncated);
        TopTable table = readTopTableFile(topTablePath(folder, m_setup.mode));
        prepareEmptyValues(table);
        m_table = std::move(table);
    }
    DetailInput in;
    in.mode = m_setup.mode;
    in.letterCase = m_setup.state ? m_setup.state->letterCase : LetterCase::Capitals;
    in.records = &m_records;
    in.slot = external ? BestRunRecord : m_setup.slot;
    m_shownSlot = std::clamp(in.slot, 0, kDetailRecords - 1);
    in.table = m_table ? &*m_table : nullptr;
    in.strokeFigure = settings().detailStrokeUnit();
    m_figures = computeDetailFigures(in);
    if (m_figures.failed) return;

    build();
    fill();
    m_replay = std::make_unique<Replay>(m_figures.cm, m_clock);
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(10);
    connect(m_timer, &QTimer::timeout, this, &FormD::replayTick);
    Command1->setFocus();
}

FormD::~FormD() = default;

int FormD::sizeSetting() const { return m_setup.state ? m_setup.state->settings.screenSize() : 3; }

Settings& FormD::settings() { return m_setup.state ? m_setup.state->settings : m_unsavedSettings; }

QColor FormD::colour(Bgr bgr) const {
    if (bgr == kButtonFace) return palette().color(QPalette::Button);
    if (bgr == kButtonText) return palette().color(QPalette::ButtonText);
    return ui::toQColor(bgr);
}

void FormD::setInk(QWidget* w, Bgr bgr) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour(bgr));
    w->setPalette(p);
}

void FormD::setLevel(QLabel* label, const LevelGrade& level) {
    const QString code = qs(level.code), family = qs(level.font);
    // Replay ticks set the same level again and again: leave the label alone then.
    if (label->text() == code && label->property("levelFont").toString() == family) return;
    label->setText(code);
    label->setFont(ui::makeFont(family, label->font().pointSizeF()));
    label->setProperty("levelFont", family);
}

QLabel* FormD::label(const char* name) const { return findChild<QLabel*>(QString::fromLatin1(name)); }
QWidget* FormD::pointBox() const { return Picture3; }
QWidget* FormD::cursorLine() const { return Line8; }
QWidget* FormD::stabilityPanel() const { return Picture4; }
QPushButton* FormD::button(int number) const { return number == 1 ? Command1 : number == 2 ? Command2 : Command3; }

void FormD::build() {
    const double pt = 9 * m_s;
    const QFont font = ui::makeFont(kGothic, pt);
    setFont(font);
    auto place = [&](QWidget* w, double l, double t, double wd, double h) {
        w->setGeometry(ui::px(tw(l)), ui::px(tw(t)), ui::px(tw(wd)), ui::px(tw(h)));
    };
    auto make = [&](QWidget* parent, const QString& name, const QString& text, double l, double t, double w, double h,
                    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
        auto* label = new QLabel(text, parent);
        label->setObjectName(name);
        label->setAlignment(align);
        place(label, l, t, w, h);
        return label;
    };
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter, centre = Qt::AlignCenter;
    auto frame = [&](const QString& name, const QString& title, double l, double t, double w, double h) {
        auto* g = new QGroupBox(title, this);
        g->setObjectName(name);
        place(g, l, t, w, h);
        g->setMouseTracking(true);
        g->installEventFilter(this);
        return g;
    };

    // The run.
    Frame1[1] = frame(indexed("Frame1", 1), qs("今回"), 90, 30, 2300, 1470);
    lblTime = make(Frame1[1], "lblTime", {}, 90, 270, 2120, 450, centre);
    lblTime->setFont(ui::makeFont(kGothic, 16 * m_s, true));
    lblMiss = make(Frame1[1], "lblMiss", {}, 120, 780, 1100, 300);
    lblJuni = make(Frame1[1], "lblJuni", {}, 1240, 780, 960, 300, right);
    lblGrade = make(Frame1[1], "lblGrade", {}, 90, 1080, 2120, 330, centre);
    lblGrade->setFont(ui::makeFont(kGothic, 14 * m_s, true));

    make(this, "lapCaption", qs("ラップ"), 2520, 60, 900, 210);
    for (int j = 0; j < kLaps; ++j) {
        lblLap[j] = make(this, indexed("lblLap", j), {}, 2520 + j * 900, 270, 840, 300, right);
        Label2[j] = make(this, indexed("Label2", j), {}, 2520 + j * 900, 570, 840, 300, centre);
        Label2[j]->setFont(ui::makeFont(kGothic, 11 * m_s));
    }
    Label15 = make(this, "Label15", {}, 2520, 930, 2300, 270);
    Label16 = make(this, "Label16", qs("ミスなしの場合"), 2520, 1230, 1500, 270);
    Label17 = make(this, "Label17", {}, 4080, 1230, 2700, 270);
    Label21 = make(this, "Label21", qs("平均"), 5000, 930, 450, 270);
    Label13 = make(this, "Label13", {}, 5450, 930, 650, 270, right);
    Label10 = make(this, "Label10", {}, 6150, 930, 1200, 270);
    for (QLabel* l : {Label10, Label13, Label21}) l->installEventFilter(this);

    Frame1[0] = frame(indexed("Frame1", 0), qs("過去10回の平均"), 8000, 30, 2730, 1130);
    lblAveTime = make(Frame1[0], "lblAveTime(0)", {}, 120, 300, 2400, 300);
    lblAveMiss = make(Frame1[0], "lblAveMiss(0)", {}, 120, 660, 1500, 300);
    lblAveGrade = make(Frame1[0], "lblAveGrade", {}, 1700, 660, 800, 300, centre);

    // The character grid.
    Label1 = new ui::CellArray(kDrillLength, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    place(Label1, kGridLeft, kGridTop, 40 * kCellWidth, 5 * kCellHeight);
    Label1->setCellFont(ui::makeFont(kGothic, 10 * m_s));
    Label1->setMouseTracking(true);
    Label1->installEventFilter(this);
    for (int i = 0; i < kDrillLength; ++i)
        Label1->setCellRect(i, QRect(ui::px(tw((i % 40) * kCellWidth)), ui::px(tw((i / 40) * kCellHeight)),
                                     ui::px(tw(kCellWidth)) - 1, ui::px(tw(kCellHeight)) - 1));

    const std::array<Bgr, 3> legendBack = {kFastCellBack, kSlowCellBack, kButtonFace};
    for (int k = 0; k < 3; ++k) {
        Label4[k] =
            make(this, indexed("Label4", k), k == 2 ? qs("A") : QString(), 120 + k * 2200, 3000, 240, 240, centre);
        Label4[k]->setAutoFillBackground(true);
        QPalette p = Label4[k]->palette();
        p.setColor(QPalette::Window, colour(legendBack[k]));
        Label4[k]->setPalette(p);
        Label4[k]->setFrameShape(QFrame::Box);
    }
    setInk(Label4[2], colours::kRed);
    Label6 = make(this, "Label6", {}, 420, 3000, 1700, 240);
    Label7 = make(this, "Label7", {}, 2620, 3000, 1700, 240);
    Label5 = make(this, "Label5", {}, 4820, 3000, 1700, 240);

    // Fastest and slowest keystrokes.
    Frame2[0] = frame(indexed("Frame2", 0), qs("ベスト 10"), 8000, 1250, 1330, 3050);
    Frame2[1] = frame(indexed("Frame2", 1), qs("ﾜｰｽﾄ 8"), 9400, 1250, 1330, 2440);
    for (int k = 0; k < 10; ++k) {
        const double y = 270 + k * 270;
        GW[k] = make(Frame2[0], indexed("GW", k), {}, 90, y, 330, 270, centre);
        lblGoodTime[k] = make(Frame2[0], indexed("lblGoodTime", k), {}, 420, y, 840, 270);
        BW[k] = make(Frame2[1], indexed("BW", k), {}, 90, y, 330, 270, centre);
        lblBadTime[k] = make(Frame2[1], indexed("lblBadTime", k), {}, 420, y, 840, 270);
        for (QLabel* l : {GW[k], lblGoodTime[k], BW[k], lblBadTime[k]}) {
            l->setMouseTracking(true);
            l->installEventFilter(this);
        }
    }

    // The speed scale with the average marker and the replay bars.
    Label28[2] = make(this, "Label28(2)", qs("ﾜｰｽﾄｽﾋﾟｰﾄﾞ"), 120, 3450, 1100, 240);
    Label3 = make(this, "Label3", {}, 120, 3690, 600, 240, right);
    Label29[0] = make(this, "Label29(0)", {}, 750, 3690, 300, 240, centre);
    Label22 = make(this, "Label22", {}, 1050, 3690, 200, 240);
    Label28[4] = make(this, "Label28(4)", qs("ﾄｯﾌﾟｽﾋﾟｰﾄﾞ"), 6800, 3450, 1100, 240);
    Label9 = make(this, "Label9", {}, 6800, 3690, 600, 240, right);
    Label29[1] = make(this, "Label29(1)", {}, 7430, 3690, 300, 240, centre);
    Label23 = make(this, "Label23", {}, 7730, 3690, 200, 240);
    Label28[3] = make(this, "Label28(3)", qs("最終ｽﾋﾟｰﾄﾞ"), 0, 3270, 840, 210, centre);
    Label32 = make(this, "Label32", {}, 0, 3480, 510, 210, centre);
    Label29[2] = make(this, "Label29(2)", {}, 0, 3690, 240, 210, centre);
    Label27 = make(this, "Label27", qs("F/S"), 120, 3240, 330, 210);
    Label26 = make(this, "Label26", {}, 450, 3240, 300, 210);
    for (QLabel* l :
         {Label3, Label8, Label19, Label22, Label29[0], Label28[2], Label9, Label23, Label29[1], Label28[4]})
        if (l) {
            l->setMouseTracking(true);
            l->installEventFilter(this);
        }
    auto line = [&](const QString& name, double x, double t, double h, Bgr c) {
        auto* f = new QFrame(this);
        f->setObjectName(name);
        f->setFrameShape(QFrame::NoFrame);
        f->setAutoFillBackground(true);
        QPalette p = f->palette();
        p.setColor(QPalette::Window, colour(c));
        f->setPalette(p);
        f->setGeometry(ui::px(tw(x)), ui::px(tw(t)), 1, ui::px(tw(h)));
        return f;
    };
    Line6 = line(QStringLiteral("Line6"), kScaleLeft, 3930, 330, 0);
    lineRight = line(QStringLiteral("Line6right"), kScaleLeft + kScaleWidth, 3930, 330, 0);
    Line7 = line(QStringLiteral("Line7(0)"), kScaleLeft, 3900, 390, 0x0000FF);
    for (int b = 0; b < 2; ++b) {
        Picture1[b] = new QFrame(this);
        Picture1[b]->setObjectName(indexed("Picture1", b));
        Picture1[b]->setAutoFillBackground(true);
        QPalette p = Picture1[b]->palette();
        p.setColor(QPalette::Window, colour(b == 0 ? m_figures.modeColour : colours::kRed));
        Picture1[b]->setPalette(p);
        place(Picture1[b], kScaleLeft, 3960 + b * 150, 0, 120);
        Label34[b] = make(this, indexed("Label34", b), qs("0"), 6800, 3930 + b * 150, 600, 150, right);
        Label24[b] = make(this, indexed("Label24", b), qs("-"), 7430, 3930 + b * 150, 300, 150, centre);
        Label34[b]->setFont(ui::makeFont(kGothic, 7.5 * m_s));
        Label24[b]->setFont(ui::makeFont(kGothic, 7.5 * m_s));
    }
    Line7->raise();
    Label31 = make(this, "Label31", {}, kScaleLeft, 4230, 300, 210, centre);
    Label31->hide();
    Label30 = make(this, "Label30", qs("0"), 120, 3930, 600, 240, right);
    Label33 = make(this, "Label33", {}, 120, 4170, 900, 240);
    setInk(Label33, colours::kRed);

    // Stability panel and buttons.
    Picture4 = new QFrame(this);
    Picture4->setObjectName(QStringLiteral("Picture4"));
    Picture4->setFrameShape(QFrame::Box);
    place(Picture4, 8000, 4400, 2730, 1080);
    Label12[0] = make(Picture4, "Label12(0)", qs("安定度："), 60, 30, 1200, 240);
    const char* parts[] = {"ラップ", "高速側", "低速側"};
    QLabel** values[] = {&Label43, &Label44, &Label45};
    const char* valueNames[] = {"Label43", "Label44", "Label45"};
    for (int k = 0; k < 3; ++k) {
        Label12[k + 1] = make(Picture4, indexed("Label12", k + 1), qs(parts[k]), 300, 270 + k * 250, 900, 240);
        *values[k] = make(Picture4, valueNames[k], {}, 1250, 270 + k * 250, 1000, 240, right);
    }
    auto button = [&](const QString& name, const QString& text, double l, double t, double w) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setFont(ui::makeFont(kPGothic, pt));
        place(b, l, t, w, 420);
        return b;
    };
    Command2 = button(QStringLiteral("Command2"), qs("Replay(R)"), 8000, 5600, 1330);
    Command3 = button(QStringLiteral("Command3"), qs("F1"), 9400, 5600, 500);
    Command1 = button(QStringLiteral("Command1"), qs("OK"), 9950, 5600, 780);
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Command2, &QPushButton::clicked, this, [this] {
        toggleReplay();
        Command1->setFocus();
    });
    connect(Command3, &QPushButton::clicked, this, [this] {
        Settings& s = settings();
        s.setDetailGraphShown(!s.detailGraphShown());
        m_graph->setVisible(s.detailGraphShown());
        Command1->setFocus();
    });

    // The graph and what is placed on it.
    const GraphGeometry geo(m_s, m_figures.worstSpeed, m_figures.spread);
    m_graph = new SpeedGraph(this, geo, m_figures.cs, colour(m_figures.modeColour));
    m_graph->move(ui::px(kGridLeft * m_s), ui::px(tw(kGraphTop)));
    connect(m_graph, &SpeedGraph::pointerMoved, this, &FormD::pointAtGraph);
    const double right0 = geo.x(199) + 150 * m_s;
    auto graphLabel = [&](const char* name, double l, double t, double w, Qt::Alignment a = Qt::AlignLeft) {
        auto* label = new QLabel(m_graph);
        label->setObjectName(QString::fromLatin1(name));
        label->setAlignment(a | Qt::AlignVCenter);
        label->setGeometry(ui::px(l), ui::px(t), ui::px(w), ui::px(210 * m_s));
        return label;
    };
    Label18 = graphLabel("Label18", right0, 45 * m_s, 480 * m_s, Qt::AlignRight);
    Label25[1] = graphLabel("Label25(1)", right0 + 510 * m_s, 45 * m_s, 270 * m_s);
    Label14 = graphLabel("Label14", right0 + 780 * m_s, 45 * m_s, 240 * m_s);
    Label8 = graphLabel("Label8", right0, 1395 * m_s, 480 * m_s, Qt::AlignRight);
    Label25[0] = graphLabel("Label25(0)", right0 + 510 * m_s, 1395 * m_s, 270 * m_s);
    Label19 = graphLabel("Label19", right0 + 780 * m_s, 1395 * m_s, 240 * m_s);
    Label37 = graphLabel("Label37", right0, 0, 480 * m_s, Qt::AlignRight);
    Label25[2] = graphLabel("Label25(2)", right0 + 510 * m_s, 0, 270 * m_s);
    Label20 = graphLabel("Label20", 30 * m_s, 1395 * m_s, 200 * m_s);
    setInk(Label37, m_figures.modeColour);
    for (QLabel* l : {Label8, Label19, Label25[0], Label18, Label14, Label25[1]}) {
        l->setMouseTracking(true);
        l->installEventFilter(this);
    }
    for (int j = 0; j < kLaps; ++j) {
        Label11[j] = graphLabel(indexed("Label11", j).toLatin1().constData(), geo.x(j * 40 + 15), 1500 * m_s, 300 * m_s,
                                Qt::AlignHCenter);
        Label11[j]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    Label35 = graphLabel("Label35", 5640 * m_s, 660 * m_s, 900 * m_s);
    Label35->setText(QStringLiteral("Ready"));
    setInk(Label35, colours::kRed);
    Label35->hide();

    Line8 = new QFrame(m_graph);
    Line8->setObjectName(QStringLiteral("Line8"));
    Line8->setAutoFillBackground(true);
    Line8->setAttribute(Qt::WA_TransparentForMouseEvents);
    Line8->setGeometry(0, ui::px(geo.top()), 1, ui::px(geo.baseline() - geo.top()) + 1);
    Line8->hide();
    Picture3 = new QFrame(m_graph);
    Picture3->setObjectName(QStringLiteral("Picture3"));
    Picture3->setFrameShape(QFrame::Box);
    Picture3->setAutoFillBackground(true);
    Picture3->setAttribute(Qt::WA_TransparentForMouseEvents);
    Picture3->setGeometry(0, ui::px(240 * m_s), ui::px(3000 * m_s), ui::px(540 * m_s));
    auto boxLabel = [&](const char* name, const QString& text, double l, double t, double w, Qt::Alignment a) {
        QLabel* label = make(Picture3, QString::fromLatin1(name), text, 0, 0, 0, 0, a);
        label->setGeometry(ui::px(l * m_s), ui::px(t * m_s), ui::px(w * m_s), ui::px(240 * m_s));
        return label;
    };
    Label39 = boxLabel("Label39", qs("瞬間速度（赤） ："), 60, 30, 1700, Qt::AlignLeft | Qt::AlignVCenter);
    Label36 = boxLabel("Label36", {}, 1700, 30, 900, Qt::AlignRight | Qt::AlignVCenter);
    Label41 = boxLabel("Label41", {}, 2640, 30, 300, Qt::AlignCenter);
    Label40 = boxLabel("Label40", {}, 60, 270, 1700, Qt::AlignLeft | Qt::AlignVCenter);
    Label38 = boxLabel("Label38", {}, 1700, 270, 900, Qt::AlignRight | Qt::AlignVCenter);
    Label42 = boxLabel("Label42", {}, 2640, 270, 300, Qt::AlignCenter);
    setInk(Label39, colours::kRed);
    setInk(Label36, colours::kRed);
    Picture3->hide();

    setFixedSize(ui::px(tw(kFormWidth)), ui::px(tw(kFormHeight)));
}

void FormD::fill() {
    const DetailFigures& f = m_figures;
    const bool external = m_setup.externalFile.has_value();
    const DetailCaptions caps =
        detailCaptions(m_setup.mode, external ? DetailSource::External : m_setup.source, m_setup.past10Index);
    setWindowTitle(qs(caps.window));
    Frame1[1]->setTitle(qs(caps.frame));
    for (QWidget* w : {static_cast<QWidget*>(lblTime), static_cast<QWidget*>(lblJuni), static_cast<QWidget*>(lblGrade)})
        setInk(w, f.modeColour);
    Label40->setText(qs(f.speedCaption));
    Label6->setText(qs(f.legend[0]));
    Label7->setText(qs(f.legend[1]));
    Label5->setText(qs(f.legend[2]));
    setInk(Label40, f.modeColour);

    lblJuni->setText(qs(f.rank));
    Label15->setText(qs(f.lossText));
    Label17->setText(qs(f.noMissText));
    setInk(Label16, kNoMissColour);
    setInk(Label17, kNoMissColour);
    for (int j = 0; j < kLaps; ++j) {
        lblLap[j]->setText(qs(f.lapTexts[j]));
        setLevel(Label2[j], f.lapLevels[j]);
    }
    lblTime->setText(qs(f.timeText));
    m_shownTime = f.timeText;
    if (!f.strokeUnit.empty()) {
        Label13->setText(qs(f.strokeValue));
        Label10->setText(qs(f.strokeUnit));
    }
    lblMiss->setText(qs(f.missText));
    for (int i = 0; i < kDrillLength; ++i) {
        const KeystrokeCell& c = f.cells[i];
        Label1->setCell(i, qs(c.text == kAmpersandCell ? std::string("&") : c.text), colour(c.ink), colour(c.back));
    }
    for (QLabel* l : {lblGrade, Label25[2], Label29[2]}) setLevel(l, f.grade);
    Label32->setText(qs(f.averageText));
    Label37->setText(qs(f.averageText));

    Label18->setText(qs(f.topText));
    Label9->setText(qs(f.topText));
    Label8->setText(qs(f.worstText));
    Label3->setText(qs(f.worstText));
    setLevel(Label29[0], f.worstLevel);
    setLevel(Label25[0], f.worstLevel);
    setLevel(Label29[1], f.topLevel);
    setLevel(Label25[1], f.topLevel);
    placeAverageMarker();

    Label43->setText(qs(f.stability[0]));
    Label44->setText(qs(f.stability[1]));
    Label45->setText(qs(f.stability[2]));

    for (int j = 0; j < kLaps; ++j) {
        Label11[j]->setText(qs(f.lapMarks[j].text));
        setInk(Label11[j], f.lapMarks[j].colour);
    }
    Label14->setText(qs(f.topRank));
    Label23->setText(qs(f.topRank));
    Label19->setText(qs(f.worstRank));
    Label22->setText(qs(f.worstRank));
    Label20->setText(qs(f.firstKeyRank));
    Label26->setText(qs(f.firstKeyRank));
    Label27->setVisible(f.showFirstKeyTag);

    for (int k = 0; k < 10; ++k) {
        const std::pair<QLabel*, QLabel*> rows[] = {{GW[k], lblGoodTime[k]}, {BW[k], lblBadTime[k]}};
        const ListedKeystroke* listed[] = {&f.fastest[k], &f.slowest[k]};
        for (int side = 0; side < 2; ++side) {
            const ListedKeystroke& l = *listed[side];
            if (l.index < 0) continue;
            rows[side].first->setText(qs(l.text == kAmpersandCell ? std::string("&") : l.text));
            setInk(rows[side].first, l.ink);
            rows[side].second->setText(qs(l.timeText));
        }
    }

    if (f.pastShown) {
        lblAveTime->setText(qs(f.pastTime));
        lblAveMiss->setText(qs(f.pastMisses));
        setLevel(lblAveGrade, f.pastLevel);
    }
    Frame1[0]->setTitle(qs(f.pastCaption));
    m_noMissText = f.noMissText;

    resetReplayDisplay();
    redrawGraph();
}

void FormD::placeAverageMarker() {
    m_averageX = tw(kScaleLeft) + tw(kScaleWidth) * m_figures.averageFraction;
    m_averageX = std::clamp(m_averageX, tw(kScaleLeft), tw(kScaleLeft + kScaleWidth));
    Line7->move(ui::px(m_averageX), Line7->y());
    Label28[3]->move(ui::px(m_averageX - 420), Label28[3]->y());
    Label32->move(ui::px(m_averageX - 255), Label32->y());
    Label29[2]->move(ui::px(m_averageX - 90), Label29[2]->y());
    const double top = 1410 * m_s - 1350 * m_s * std::clamp(m_figures.averageFraction, 0.0, 1.0);
    Label37->move(Label37->x(), ui::px(top));
    Label25[2]->move(Label25[2]->x(), ui::px(top));
}

void FormD::restoreGrid() {
    for (int i = 0; i < kDrillLength; ++i) {
        const QColor back = colour(m_figures.cells[i].back);
        if (Label1->cell(i).background != back) Label1->setCell(i, Label1->cell(i).text, Label1->cell(i).ink, back);
    }
}

}  // namespace kf
