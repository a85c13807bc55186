#pragma once
// One practice mode while its window is open: the mode's records held by
// value, its run engine, and what happens between the 200th correct key and
// the next READY (timing check, grading, ranking, the result dialogs, one
// journaled commit of the run's files through ModeStore). The window is a
// view: it forwards keys and ticks to engine() and shows what comes back
// through PracticeView and PracticeDialogs, so whole runs go through here in
// tests without Qt.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/file_io.h"
#include "core/top_record.h"
#include "practice/run_engine.h"
#include "ranking/targets.h"
#include "records/detail_records.h"
#include "records/end_of_run.h"
#include "records/program_state.h"
#include "records/startup.h"
#include "records/top_table.h"
#include "session/practice_dialogs.h"

namespace kf {

// Everything of a mode that a run changes: a run that cannot be stored is
// undone by assigning the state from before it.
struct ModeState {
    TopTable table;
    DetailRecords details;
    Target target;
    PaceValues pace;
    std::int32_t runCounter = 0;
    std::string lastName;  // offered by the next rank-in dialog
};

struct FinishResult {
    bool stored = false;  // false: refused by the timing check, nothing written
    int place = 100;
    int tieCount = 0;
    int shownRank = 100;
    std::string levelCode;
};

class ModeSession final : private RunHandOff {
public:
    // Reads the mode's records. state.dataFolder and state.clock must be set;
    // the state outlives the session.
    ModeSession(ProgramState& state, PracticeMode mode);
    ~ModeSession() override;
    ModeSession(const ModeSession&) = delete;
    ModeSession& operator=(const ModeSession&) = delete;

    // The window that shows the mode and asks the user (nullptr: nobody).
    void attach(PracticeView* view, PracticeDialogs* dialogs);

    PracticeMode mode() const { return m_mode; }
    ProgramState& program() const { return m_program; }
    LetterCase letterCase() const;
    RunEngine& engine() { return m_engine; }
    const RunEngine& engine() const { return m_engine; }
    const ModeState& records() const { return m_state; }
    int dotSize() const { return m_dotSize; }

    // Reads the mode's records again (an import replaced them) and shows the
    // target label. Not during a run.
    void load();
    // The settings changed: the engine reads them again.
    void settingsChanged();
    // Letters-only mode: capitals or small letters from the next drill on.
    void setLetterCase(LetterCase letterCase);
    // The target dialog's choice, with the label it shows.
    void setTarget(const DescribedTarget& chosen, const PaceValues& pace, int dotSize);
    // Replaces the pace values and dot size alone (the dots drawn from GO).
    void setPace(const PaceValues& pace, int dotSize);
    // Replaces the whole state outside a run, as a test arranges it.
    void setRecords(ModeState state);

    // "あと１回で終了(&O)": the program ends after the next finished run.
    bool onceMode() const { return m_onceMode; }
    void setOnceMode(bool on) { m_onceMode = on; }

    // What the result commands have to show.
    bool tableHasRun() const;
    bool lastRunStored() const;
    bool hasDetail(int slot) const { return !m_state.details[slot].isEmpty(); }

    // The window closes (switchTo: the mode it switches to). A run that is
    // going is logged as aborted and every timer stops; then the mode's state
    // and the settings are saved, and without a switch the program ends.
    FileReport close(std::optional<PracticeMode> switchTo);

    // Replaces the end-of-run flow at the hand-off (tests and benchmarks type
    // whole drills without the result dialogs); empty: the flow again.
    using FinishHandler = std::function<void(const RunLog&, TopRecord&)>;
    void setFinishHandler(FinishHandler handler) { m_finishHandler = std::move(handler); }
    const FinishResult& lastResult() const { return m_lastResult; }

private:
    void runAborted(TopRecord& currentRun, float secondsSinceGo) override;
    void runDropped(std::string_view message) override;
    void runFinished(const RunLog& log, TopRecord& currentRun) override;

    // The flow of a finished run (session/run_end.cpp).
    FinishResult finishRun(const RunLog& log, TopRecord& currentRun);
    EngineOptions engineOptions() const;
    ModeStateValues stateValues() const;
    void showTargetLabel();

    ProgramState& m_program;
    const PracticeMode m_mode;
    ModeState m_state;
    int m_dotSize = 3;
    bool m_onceMode = false;
    bool m_runStored = false;  // a run was stored since the records were read
    PracticeView m_blankView;
    PracticeView* m_view = &m_blankView;
    PracticeDialogs* m_dialogs;
    RunEngine m_engine;
    FinishHandler m_finishHandler;
    FinishResult m_lastResult;
};

}  // namespace kf
