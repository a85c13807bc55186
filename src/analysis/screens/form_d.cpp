/*
 * Builds the record detail dialog from one stored run. The constructor reads the detail records,
 * either from an external file or from the mode's store together with its top table, and computes
 * every figure once with computeDetailFigures. Only if that succeeds does it build the controls,
 * fill them and create the replay with its timer. fill copies m_figures into the labels, the
 * keystroke grid, the speed scale, the graph panel and the lists. restoreGrid puts back the cell
 * backgrounds from the figures after pointing or window highlighting has changed them. Settings
 * come from the program state when there is one; otherwise they come from a member that lasts only
 * as long as the dialog.
 */
#include "analysis/screens/form_d.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "analysis/screens/form_d_graph.h"
#include "analysis/screens/form_d_lists.h"
#include "analysis/screens/form_d_parts.h"
#include "analysis/screens/form_d_scale.h"
#include "analysis/screens/speed_graph.h"
#include "core/screen_size.h"
#include "records/program_state.h"
#include "records/store/mode_store.h"
#include "ui/cell_array.h"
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
    m_s = size_scale::kRecordDetail.at(m_setup.state ? m_setup.state->settings.screenSize() : 3);

    const bool external = m_setup.externalFile.has_value();
    const std::filesystem::path folder = m_setup.state ? m_setup.state->dataFolder : std::filesystem::path();
    if (external) {
        // An external file gives records only, so m_table stays empty and in.table below becomes
        // null.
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
    // An external file always shows BestRunRecord. Only m_shownSlot is clamped into
    // 0…kDetailRecords-1, which keeps record() inside m_records; if kDetailRecords were 10, a slot
    // of 12 would show record 9.
    in.slot = external ? BestRunRecord : m_setup.slot;
    m_shownSlot = std::clamp(in.slot, 0, kDetailRecords - 1);
    in.table = m_table ? &*m_table : nullptr;
    in.strokeFigure = settings().detailStrokeUnit();
    m_figures = computeDetailFigures(in);
    // On failure nothing is built, and m_replay and m_timer stay null. done() checks both, and the
    // caller is expected to test failed() and not show the dialog.
    if (m_figures.failed) return;

    build();
    fill();
    // The replay works from the figures' cm array. The timer created here fires every 10 ms into
    // replayTick, but it is only started by toggleReplay.
    m_replay = std::make_unique<Replay>(m_figures.cm, m_clock);
    // The timer is parented to the dialog, so Qt deletes it along with the dialog.
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(10);
    connect(m_timer, &QTimer::timeout, this, &FormD::replayTick);
    m_okButton->setFocus();
}

FormD::~FormD() = default;

Settings& FormD::settings() { return m_setup.state ? m_setup.state->settings : m_unsavedSettings; }

QColor FormD::colour(Bgr bgr) const { return colourOn(this, bgr); }

QLabel* FormD::label(const char* name) const { return findChild<QLabel*>(QString::fromLatin1(name)); }
SpeedGraph* FormD::graph() const { return m_graphPanel ? m_graphPanel->graph() : nullptr; }
QWidget* FormD::pointBox() const { return m_graphPanel ? m_graphPanel->pointBox() : nullptr; }
QWidget* FormD::cursorLine() const { return m_graphPanel ? m_graphPanel->cursorLine() : nullptr; }
QWidget* FormD::stabilityPanel() const { return m_stabilityPanel; }
QPushButton* FormD::button(int number) const {
    // 1 gives OK and 2 gives the replay button; any other number gives the graph button.
    return number == 1 ? m_okButton : number == 2 ? m_replayButton : m_graphButton;
}

void FormD::fill() {
    const DetailFigures& f = m_figures;
    const bool external = m_setup.externalFile.has_value();
    const DetailCaptions caps =
        detailCaptions(m_setup.mode, external ? DetailSource::External : m_setup.source, m_setup.past10Index);
    setWindowTitle(qs(caps.window));
    m_runFrame->setTitle(qs(caps.frame));
    for (QWidget* w : {static_cast<QWidget*>(m_time), static_cast<QWidget*>(m_rank), static_cast<QWidget*>(m_grade)})
        setInk(w, f.modeColour);
    for (std::size_t k = 0; k < m_legendTexts.size(); ++k) m_legendTexts[k]->setText(qs(f.legend[k]));

    m_rank->setText(qs(f.rank));
    m_lossText->setText(qs(f.lossText));
    m_projectionTime->setText(qs(f.noMissText));
    setInk(m_projectionTitle, kNoMissColour);
    setInk(m_projectionTime, kNoMissColour);
    for (int j = 0; j < kLaps; ++j) {
        m_lapTimes[j]->setText(qs(f.lapTexts[j]));
        setLevel(m_lapLevels[j], f.lapLevels[j]);
    }
    m_time->setText(qs(f.timeText));
    // When the figures have no stroke unit, both stroke labels keep whatever text build gave them.
    if (!f.strokeUnit.empty()) {
        m_strokeValue->setText(qs(f.strokeValue));
        m_strokeUnit->setText(qs(f.strokeUnit));
    }
    m_misses->setText(qs(f.missText));
    for (int i = 0; i < kDrillLength; ++i) {
        const KeystrokeCell& c = f.cells[i];
        // A cell holding the kAmpersandCell marker is shown as a literal "&".
        m_grid->setCell(i, qs(c.text == kAmpersandCell ? std::string("&") : c.text), colour(c.ink), colour(c.back));
    }
    setLevel(m_grade, f.grade);
    m_speedScale->fill(f);
    m_graphPanel->fill(f);
    // The average marker and the graph's label rows are placed only after the scale and panel are
    // filled, since both use averageFraction.
    m_speedScale->placeMarker(f.averageFraction);
    m_graphPanel->placeRows(f.averageFraction);
    for (std::size_t i = 0; i < m_stabilityValues.size(); ++i) m_stabilityValues[i]->setText(qs(f.stability[i]));

    m_lists->fill(f);

    if (f.pastShown) {
        m_pastTime->setText(qs(f.pastTime));
        m_pastMisses->setText(qs(f.pastMisses));
        setLevel(m_pastLevel, f.pastLevel);
    }
    m_pastFrame->setTitle(qs(f.pastCaption));
    // The no-miss text is kept so cycleProjection can return to it after showing the half
    // projections.
    m_noMissText = f.noMissText;

    // Filling ends in the non-replay state: bars and counter reset, visibility taken from
    // settings, graph redrawn.
    resetReplayDisplay();
    m_graphPanel->redraw();
}

void FormD::restoreGrid() {
    for (int i = 0; i < kDrillLength; ++i) {
        const QColor back = colour(m_figures.cells[i].back);
        // Only cells whose background differs are rewritten, and their text and ink are kept as
        // they are.
        if (m_grid->cell(i).background != back) m_grid->setCell(i, m_grid->cell(i).text, m_grid->cell(i).ink, back);
    }
}

}  // namespace kf
