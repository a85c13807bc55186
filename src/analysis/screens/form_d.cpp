#include "analysis/screens/form_d.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "analysis/screens/form_d_geometry.h"
#include "analysis/screens/speed_graph.h"
#include "core/format.h"
#include "records/program_state.h"
#include "records/settings.h"
#include "records/store/mode_store.h"
#include "ui/cell_array.h"
#include "core/screen_size.h"
#include "ui/qt_bridge.h"

namespace kf {

using namespace form_d;
using ui::qs;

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
    if (external) {
        m_records = ModeStore::readDetailsAt(*m_setup.externalFile);
    } else {
        const ModeStore store(folder, m_setup.mode);
        m_records = store.loadDetails();
        m_table = store.loadTable();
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
    // Centred over the marker; a little wider than designed, so the caption is whole.
    Label28[3]->move(ui::px(m_averageX - 480), Label28[3]->y());
    Label32->move(ui::px(m_averageX - 255), Label32->y());
    Label29[2]->move(ui::px(m_averageX - 90), Label29[2]->y());
    const GraphLabelRows rows = graphLabelRows(m_graph->geometry(), m_figures.averageFraction);
    for (QLabel* l : {Label37, Label25[2]}) l->move(l->x(), ui::px(rows.average));
    for (QLabel* l : {Label18, Label25[1], Label14}) l->move(l->x(), ui::px(rows.top));
    for (QLabel* l : {Label8, Label25[0], Label19}) l->move(l->x(), ui::px(rows.worst));
}

void FormD::restoreGrid() {
    for (int i = 0; i < kDrillLength; ++i) {
        const QColor back = colour(m_figures.cells[i].back);
        if (Label1->cell(i).background != back) Label1->setCell(i, Label1->cell(i).text, Label1->cell(i).ink, back);
    }
}

}  // namespace kf
