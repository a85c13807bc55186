// FormD's controls at their places: the rectangles are tables of twips.
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <span>

#include "analysis/screens/form_d.h"
#include "analysis/screens/form_d_geometry.h"
#include "analysis/screens/speed_graph.h"
#include "ui/cell_array.h"
#include "ui/qt_bridge.h"

namespace kf {

using namespace form_d;
using ui::qs;

namespace {

// The member a row of a label table fills.
template <auto Member>
QLabel*& one(FormD& form) {
    return form.*Member;
}
template <auto Member, std::size_t I>
QLabel*& at(FormD& form) {
    return (form.*Member)[I];
}

QString indexed(const char* name, int i) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i); }

}  // namespace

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
        // A replay file named on the command line may hold any text.
        label->setTextFormat(Qt::PlainText);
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

    // Labels that are one rectangle each, in twips of their parent, made in
    // this order (later ones lie on top).
    enum class On { Form, RunFrame, PastFrame, Stability };
    struct LabelRow {
        QLabel*& (*slot)(FormD&);
        On on;
        const char* name;
        const char* text;
        double left, top, width, height;
        Qt::Alignment align;
    };
    auto parentOf = [&](On on) -> QWidget* {
        switch (on) {
        case On::Form: return this;
        case On::RunFrame: return Frame1[1];
        case On::PastFrame: return Frame1[0];
        case On::Stability: return Picture4;
        }
        return this;
    };
    auto makeAll = [&](std::span<const LabelRow> rows) {
        for (const LabelRow& r : rows)
            r.slot(*this) = make(parentOf(r.on), QString::fromLatin1(r.name), r.text ? qs(r.text) : QString(), r.left,
                                 r.top, r.width, r.height, r.align);
    };
    constexpr Qt::Alignment L = Qt::AlignLeft | Qt::AlignVCenter, R = Qt::AlignRight | Qt::AlignVCenter,
                            C = Qt::AlignCenter;
    static const LabelRow runLabels[] = {
        {one<&FormD::lblTime>, On::RunFrame, "lblTime", nullptr, 90, 270, 2120, 450, C},
        {one<&FormD::lblMiss>, On::RunFrame, "lblMiss", nullptr, 120, 780, 1100, 300, L},
        {one<&FormD::lblJuni>, On::RunFrame, "lblJuni", nullptr, 1240, 780, 960, 300, R},
        {one<&FormD::lblGrade>, On::RunFrame, "lblGrade", nullptr, 90, 1080, 2120, 330, C},
        {one<&FormD::lapCaption>, On::Form, "lapCaption", "ラップ", 2520, 60, 900, 210, L},
    };
    static const LabelRow projectionLabels[] = {
        {one<&FormD::Label15>, On::Form, "Label15", nullptr, 2520, 930, 2300, 270, L},
        {one<&FormD::Label16>, On::Form, "Label16", "ミスなしの場合", 2520, 1230, 1500, 270, L},
        {one<&FormD::Label17>, On::Form, "Label17", nullptr, 4080, 1230, 2700, 270, L},
        {one<&FormD::Label21>, On::Form, "Label21", "平均", 5000, 930, 450, 270, L},
        {one<&FormD::Label13>, On::Form, "Label13", nullptr, 5450, 930, 650, 270, R},
        {one<&FormD::Label10>, On::Form, "Label10", nullptr, 6150, 930, 1200, 270, L},
    };
    static const LabelRow pastLabels[] = {
        {one<&FormD::lblAveTime>, On::PastFrame, "lblAveTime(0)", nullptr, 120, 300, 2400, 300, L},
        {one<&FormD::lblAveMiss>, On::PastFrame, "lblAveMiss(0)", nullptr, 120, 660, 1500, 300, L},
        {one<&FormD::lblAveGrade>, On::PastFrame, "lblAveGrade", nullptr, 1700, 660, 800, 300, C},
    };
    static const LabelRow legendLabels[] = {
        {one<&FormD::Label6>, On::Form, "Label6", nullptr, 420, 3000, 1700, 240, L},
        {one<&FormD::Label7>, On::Form, "Label7", nullptr, 2620, 3000, 1700, 240, L},
        {one<&FormD::Label5>, On::Form, "Label5", nullptr, 4820, 3000, 1700, 240, L},
    };
    static const LabelRow scaleLabels[] = {
        {at<&FormD::Label28, 2>, On::Form, "Label28(2)", "ﾜｰｽﾄｽﾋﾟｰﾄﾞ", 120, 3450, 1100, 240, L},
        {one<&FormD::Label3>, On::Form, "Label3", nullptr, 120, 3690, 600, 240, R},
        {at<&FormD::Label29, 0>, On::Form, "Label29(0)", nullptr, 750, 3690, 300, 240, C},
        {one<&FormD::Label22>, On::Form, "Label22", nullptr, 1050, 3690, 200, 240, L},
        {at<&FormD::Label28, 4>, On::Form, "Label28(4)", "ﾄｯﾌﾟｽﾋﾟｰﾄﾞ", 6800, 3450, 1100, 240, L},
        {one<&FormD::Label9>, On::Form, "Label9", nullptr, 6800, 3690, 600, 240, R},
        {at<&FormD::Label29, 1>, On::Form, "Label29(1)", nullptr, 7430, 3690, 300, 240, C},
        {one<&FormD::Label23>, On::Form, "Label23", nullptr, 7730, 3690, 200, 240, L},
        {at<&FormD::Label28, 3>, On::Form, "Label28(3)", "最終ｽﾋﾟｰﾄﾞ", 0, 3270, 960, 210, C},
        {one<&FormD::Label32>, On::Form, "Label32", nullptr, 0, 3480, 510, 210, C},
        {at<&FormD::Label29, 2>, On::Form, "Label29(2)", nullptr, 0, 3690, 240, 210, C},
        {one<&FormD::Label27>, On::Form, "Label27", "F/S", 120, 3240, 330, 210, L},
        {one<&FormD::Label26>, On::Form, "Label26", nullptr, 450, 3240, 300, 210, L},
    };
    static const LabelRow scaleEndLabels[] = {
        {one<&FormD::Label31>, On::Form, "Label31", nullptr, kScaleLeft, 4230, 300, 210, C},
        {one<&FormD::Label30>, On::Form, "Label30", "0", 120, 3930, 600, 240, R},
        {one<&FormD::Label33>, On::Form, "Label33", nullptr, 120, 4170, 900, 240, L},
    };
    static const LabelRow stabilityLabels[] = {
        {at<&FormD::Label12, 0>, On::Stability, "Label12(0)", "安定度：", 60, 30, 1200, 240, L},
        {at<&FormD::Label12, 1>, On::Stability, "Label12(1)", "ラップ", 300, 270, 900, 240, L},
        {one<&FormD::Label43>, On::Stability, "Label43", nullptr, 1250, 270, 1000, 240, R},
        {at<&FormD::Label12, 2>, On::Stability, "Label12(2)", "高速側", 300, 520, 900, 240, L},
        {one<&FormD::Label44>, On::Stability, "Label44", nullptr, 1250, 520, 1000, 240, R},
        {at<&FormD::Label12, 3>, On::Stability, "Label12(3)", "低速側", 300, 770, 900, 240, L},
        {one<&FormD::Label45>, On::Stability, "Label45", nullptr, 1250, 770, 1000, 240, R},
    };

    // The run.
    Frame1[1] = frame(indexed("Frame1", 1), qs("今回"), 90, 30, 2300, 1470);
    makeAll(runLabels);
    lblTime->setFont(ui::makeFont(kGothic, 16 * m_s, true));
    lblGrade->setFont(ui::makeFont(kGothic, 14 * m_s, true));

    for (int j = 0; j < kLaps; ++j) {
        lblLap[j] = make(this, indexed("lblLap", j), {}, 2520 + j * 900, 270, 840, 300, right);
        Label2[j] = make(this, indexed("Label2", j), {}, 2520 + j * 900, 570, 840, 300, centre);
        Label2[j]->setFont(ui::makeFont(kGothic, 11 * m_s));
    }
    makeAll(projectionLabels);
    for (QLabel* l : {Label10, Label13, Label21}) l->installEventFilter(this);

    Frame1[0] = frame(indexed("Frame1", 0), qs("過去10回の平均"), 8000, 30, 2730, 1130);
    makeAll(pastLabels);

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
    makeAll(legendLabels);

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
        // The worst frame holds eight: the ninth and tenth would stand cut at its edge.
        if (k >= kWorstShown) {
            BW[k]->hide();
            lblBadTime[k]->hide();
        }
    }

    // The speed scale with the average marker and the replay bars.
    makeAll(scaleLabels);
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
    makeAll(scaleEndLabels);
    Label31->hide();
    setInk(Label33, colours::kRed);

    // Stability panel and buttons.
    Picture4 = new QFrame(this);
    Picture4->setObjectName(QStringLiteral("Picture4"));
    Picture4->setFrameShape(QFrame::Box);
    place(Picture4, 8000, 4400, 2730, 1080);
    makeAll(stabilityLabels);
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
        label->setTextFormat(Qt::PlainText);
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

}  // namespace kf
