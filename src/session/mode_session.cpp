/*
 * Binds one practice mode's records, held by value, to its run engine and to whichever window is
 * attached. The constructor reads the records, registers the session as the engine's hand-off and
 * gives the engine options taken from the settings. Later, attach replaces the placeholder view
 * and dialogs. Setting a target, the letter case or new records ends by recomputing the engine
 * options, because the pace dots depend on whether a target is set. The engine calls back on
 * aborted, dropped and finished runs; a finished run goes to the test handler when one is set,
 * otherwise to the end-of-run flow.
 */
#include "session/mode_session.h"

#include <utility>

#include "records/history.h"
#include "records/store/mode_store.h"

namespace kf {

namespace {

// Until a window attaches: names offered are kept, nothing is shown.
class NoDialogs final : public PracticeDialogs {
public:
    // Accepts the offered name unchanged without asking anyone, and reports the result screens as
    // not available.
    std::optional<std::string> rankDialog(const RankDialogInfo& info) override { return info.name; }
    void resultLine(const ResultLineInfo&) override {}
    void warn(const std::string&) override {}
    void reportFiles(const FileReport&) override {}
    bool openTop15(int, bool) override { return false; }
    bool openRunDetail() override { return false; }
    void endProgram(const std::string&) override {}
};

// One function-local instance is shared by every session, so the pointer stays valid after any
// session is gone.
PracticeDialogs& noDialogs() {
    static NoDialogs dialogs;
    return dialogs;
}

}  // namespace

ModeSession::ModeSession(ProgramState& state, PracticeMode mode)
    : m_program(state), m_mode(mode), m_dialogs(&noDialogs()), m_engine(mode, *state.clock) {
    load();
    m_engine.setHandOff(this);
    m_engine.setOptions(engineOptions());
}

ModeSession::~ModeSession() {
    // Detaches the engine from the window and from this session before the members, the engine
    // among them, are destroyed.
    m_engine.setView(nullptr);
    m_engine.setHandOff(nullptr);
}

void ModeSession::attach(PracticeView* view, PracticeDialogs* dialogs) {
    // A null view falls back to the session's blank view and null dialogs to the shared no-op set,
    // so session code never calls through null; the engine itself is given the raw pointer, which
    // may be null.
    m_view = view ? view : &m_blankView;
    m_dialogs = dialogs ? dialogs : &noDialogs();
    m_engine.setView(view);
    // A newly attached view gets the current target label at once.
    showTargetLabel();
}

LetterCase ModeSession::letterCase() const {
    // Only letters-only mode follows the program-wide case; every other mode drills capitals.
    return m_mode == PracticeMode::LettersOnly ? m_program.letterCase : LetterCase::Capitals;
}

// Builds the whole state in a local and assigns it at the end, so m_state is replaced in one step.
// The target shown depends on the best time in table[0]. m_runStored is reset because the records
// were just read again.
void ModeSession::load() {
    const ModeStore store(m_program.dataFolder, m_mode);
    ModeState s;
    s.table = store.loadTable();
    s.details = store.loadDetails();
    s.runCounter = s.table.runCounter();
    s.lastName = s.table.lastName();
    const Target stored = targetFromRecord(s.table.modeState());
    s.pace = ComputePaceValues(m_mode, stored);
    s.target = DescribeTarget(m_mode, stored, s.table[0].time).target;
    m_state = std::move(s);
    m_dotSize = m_program.settings.dotSize();
    m_runStored = false;
    m_engine.setOptions(engineOptions());
    showTargetLabel();
}

void ModeSession::showTargetLabel() {
    const DescribedTarget t = DescribeTarget(m_mode, m_state.target, m_state.table[0].time);
    m_view->targetLabelChanged(t.label.caption, t.label.tooltip);
}

EngineOptions ModeSession::engineOptions() const {
    const Settings& s = m_program.settings;
    EngineOptions o;
    o.letterCase = letterCase();
    o.missLimit = s.missLimit();
    o.backSpaceOnMiss = s.backSpaceAfterMiss();
    o.missSoundOff = s.missSoundMuted();
    o.countdownChoice = s.countdownChoice();
    o.paceDots = m_state.target.isSet();
    o.guideMissedOnly = s.guidesMissedOnly();
    return o;
}

void ModeSession::settingsChanged() { m_engine.setOptions(engineOptions()); }

void ModeSession::setLetterCase(LetterCase letterCase) {
    // Ignored outside letters-only mode, leaving the program-wide case untouched.
    if (m_mode != PracticeMode::LettersOnly) return;
    m_program.letterCase = letterCase;
    settingsChanged();
}

void ModeSession::setTarget(const DescribedTarget& chosen, const PaceValues& pace, int dotSize) {
    m_state.target = chosen.target;
    // The chosen target goes both to memory and, through storeTarget, to the table's mode-state
    // record, which load reads it back from.
    storeTarget(chosen.target, m_state.table.modeState());
    setPace(pace, dotSize);
    m_program.settings.setDotSize(dotSize);
    m_view->targetLabelChanged(chosen.label.caption, chosen.label.tooltip);
    settingsChanged();
}

// Unlike setTarget, this neither refreshes the engine options nor saves the dot size to the
// settings.
void ModeSession::setPace(const PaceValues& pace, int dotSize) {
    m_state.pace = pace;
    m_dotSize = dotSize;
}

void ModeSession::setRecords(ModeState state) {
    m_state = std::move(state);
    showTargetLabel();
    settingsChanged();
}

bool ModeSession::tableHasRun() const {
    // A best time of 0 or of kEmptyEntryTime and above counts as an empty table, unless this
    // session has stored a run.
    const float best = m_state.table[0].time;
    return m_runStored || (best > 0 && best < kEmptyEntryTime);
}

bool ModeSession::lastRunStored() const { return m_runStored || hasDetail(LastRunRecord); }

ModeStateValues ModeSession::stateValues() const {
    ModeStateValues v;
    v.target = m_state.target;
    v.runCounter = m_state.runCounter;
    v.lastName = m_state.lastName;
    v.letterCase = m_program.letterCase;
    // The window position comes from the view; with the blank view it is whatever that default
    // reports.
    const auto [left, top] = m_view->placedAt();
    v.windowLeftTwips = left;
    v.windowTopTwips = top;
    v.countdownChoice = m_program.settings.countdownChoice();
    v.dotSize = m_dotSize;
    return v;
}

FileReport ModeSession::close(std::optional<PracticeMode> switchTo) {
    return closePracticeScreen(m_program, m_mode, m_state.table, stateValues(), switchTo,
                               [this] { m_engine.closeScreen(); });
}

void ModeSession::runAborted(TopRecord& currentRun, float secondsSinceGo) {
    // Aborted runs are written only when the settings keep them, and the user is told only when
    // the report has entries.
    if (!m_program.settings.keepsAbortedRuns()) return;
    FileReport report;
    report.add(AppendAbortedRun(m_program.dataFolder, *m_program.clock, m_mode, currentRun, secondsSinceGo));
    if (!report.empty()) m_dialogs->reportFiles(report);
}

void ModeSession::runDropped(std::string_view message) { m_dialogs->warn(std::string(message)); }

// The hand-off runs inside the key event that completed the drill, after its
// time stamp; lap 5 is closed by the flow at once.
void ModeSession::runFinished(const RunLog& log, TopRecord& currentRun) {
    // A set handler replaces the whole flow: m_lastResult and the engine options are left
    // untouched.
    if (m_finishHandler) {
        m_finishHandler(log, currentRun);
        return;
    }
    m_lastResult = finishRun(log, currentRun);
    settingsChanged();  // a new best may have moved the target
}

}  // namespace kf
