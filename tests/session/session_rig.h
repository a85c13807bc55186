#pragma once
// A mode's session without a window for end-to-end runs: the real run engine
// typed by script against a FakeClock, the real end-of-run flow and record
// files in a temporary data folder. The rig is the session's view; the
// dialogs come from DialogsBase (answered by the test, or the Qt dialogs).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/file_io.h"
#include "practice/practice_view.h"
#include "records/program_state.h"
#include "session/mode_session.h"
#include "support/temp_dir.h"

namespace kf::test {

// Every file under the folder with its bytes, to prove a step wrote nothing.
inline std::map<std::string, std::string> snapshot(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            files[std::filesystem::relative(e.path(), folder).string()] = readFile(e.path()).value_or("");
    return files;
}

// A program state on the scratch folder: countdown at once, the usual miss limit.
inline ProgramState& scratchState(ProgramState& state, const std::filesystem::path& folder, Clock& clock) {
    state.dataFolder = folder;
    state.clock = &clock;
    state.settings.setCountdownChoice(3);
    state.settings.setMissLimit(49);
    return state;
}

template <class DialogsBase>
class SessionRig : public PracticeView, public DialogsBase {
public:
    explicit SessionRig(PracticeMode mode = PracticeMode::LettersOnly)
        : clock(1000, LocalDateTime{{2013, 10, 26}, 12, 0, 0, 0}),
          session(scratchState(state, dir.path(), clock), mode),
          engine(session.engine()),
          mode(mode) {
        session.attach(this, this);
        engine.PrepareIdle();
    }

    const ModeState& records() const { return session.records(); }
    const FinishResult& lastResult() const { return session.lastResult(); }
    // Changes the mode's state outside a run.
    void edit(const std::function<void(ModeState&)>& change) {
        ModeState s = session.records();
        change(s);
        session.setRecords(std::move(s));
    }

    // One run of the drill, msPerKey apart; a wrong key before cell missAt;
    // the wall clock jumps by wallSkewMs after GO (a stalled machine).
    void typeRun(int msPerKey, int missAt = -1, int wallSkewMs = 0, int stopAt = 200) {
        handedOff = false;
        engine.StartCountdown();
        clock.advance(1000);
        engine.countdownTick();
        if (wallSkewMs) clock.setLocal(clock.localNow().plusMilliseconds(wallSkewMs));
        for (int i = 0; i < stopAt && engine.state() == RunState::Running; ++i) {
            clock.advance(static_cast<std::uint32_t>(msPerKey));
            const std::string cell = engine.drill()[i];
            if (i == missAt) engine.keyDown(cell == "A" ? 'B' : 'A');
            engine.keyDown(keyOf(cell));
        }
    }

    static int keyOf(const std::string& cell) {
        if (cell == "＿") return 32;
        if (cell == ",") return 188;
        if (cell == ".") return 190;
        return cell[0];
    }

    // PracticeView. Lap 5 closes only at the hand-off; what comes after it
    // is the end-of-run flow's.
    void lapClosed(int lap, std::string_view text) override {
        if (lap != 4) return;
        handedOff = true;
        events.push_back("finishRun");
        lap5Text = text;
    }
    void elapsedChanged(std::string_view text) override {
        if (handedOff) elapsedText = text;
    }
    void elapsedTimer(bool run) override {
        if (handedOff && !run) events.push_back("stopElapsedTimer");
    }
    void keysTakenFirst(bool on) override {
        if (handedOff && on) events.push_back("stopKeys");
    }
    void idleReset() override {
        if (handedOff) events.push_back("prepareIdle");
    }
    void levelShown(std::string_view code) override { levelText = code; }
    void targetOutcomeShown(bool reached, std::string_view message) override {
        targetMessage = message;
        targetReached = reached;
    }
    void runFiguresShown() override { events.push_back("showRunFigures"); }
    void targetLabelChanged(std::string_view, std::string_view) override {
        if (handedOff) ++targetChanges;
    }
    void resultCommandsChanged() override {
        events.push_back("enableResultCommands");
        bestDetail = session.hasDetail(BestRunRecord);
        noMissDetail = session.hasDetail(NoMissRecord);
    }
    // The flow asks where the window stands when it stages the mode's state.
    std::pair<double, double> placedAt() const override {
        if (handedOff) events.push_back("saveModeState");
        return {0, 0};
    }

    // PracticeDialogs: the report of files.
    void reportFiles(const FileReport& report) override {
        events.push_back("reportFiles");
        reports.push_back(report);
    }

    TempDir dir;
    FakeClock clock;
    ProgramState state;
    ModeSession session;
    RunEngine& engine;
    const PracticeMode mode;

    bool handedOff = false;
    mutable std::vector<std::string> events;
    std::vector<FileReport> reports;
    std::string lap5Text, elapsedText, levelText, targetMessage;
    bool targetReached = false;
    int targetChanges = 0;
    bool bestDetail = false, noMissDetail = false;
};

}  // namespace kf::test
