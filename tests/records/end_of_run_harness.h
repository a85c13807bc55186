#pragma once
// A practice screen without widgets for end-to-end runs: the real run engine
// typed by script against a FakeClock, the real end-of-run flow and record
// files in a temporary data folder. The dialogs come from ScreenBase (answered
// by the test, or the Qt dialogs).
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/file_io.h"
#include "practice/run_engine.h"
#include "ranking/targets.h"
#include "records/end_of_run.h"
#include "records/program_state.h"
#include "records/startup.h"
#include "records/top_table.h"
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

template <class ScreenBase>
class RunRig : public RunListener, public ScreenBase {
public:
    explicit RunRig(PracticeMode mode = PracticeMode::LettersOnly)
        : clock(1000, LocalDateTime{{2013, 10, 26}, 12, 0, 0, 0}),
          engine(mode, clock, this, EngineOptions{.countdownChoice = 3}),
          flow(dir.path(), clock, *this) {
        state.dataFolder = dir.path();
        state.clock = &clock;
        records.mode = mode;
        reload();
        engine.PrepareIdle();
    }

    // What a practice screen does when it loads: the table and its slot 100.
    void reload() {
        table = LoadTopTable(dir.path(), records.mode);
        runCounter = table.runCounter();
        lastName = table.lastName();
        target = targetFromRecord(table.modeState());
        records.table = &table;
        records.target = &target;
        records.pace = &pace;
        records.runCounter = &runCounter;
        records.lastName = &lastName;
    }

    // One run of the drill, msPerKey apart; a wrong key before cell missAt;
    // the wall clock jumps by wallSkewMs after GO (a stalled machine).
    void typeRun(int msPerKey, int missAt = -1, int wallSkewMs = 0, int stopAt = 200) {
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

    // RunListener
    void finishRun(const RunLog& log, TopRecord& currentRun) override {
        events.push_back("finishRun");
        lastResult = flow.finishRun(records, options, log, currentRun);
    }
    void abortedRun(TopRecord& currentRun, float secondsSinceGo) override {
        flow.runAborted(records.mode, options, currentRun, secondsSinceGo);
    }
    void warning(std::string_view text) override { this->warn(std::string(text)); }

    // EndOfRunScreen: the practice screen's own part.
    void stopElapsedTimer() override { events.push_back("stopElapsedTimer"); }
    void showLap5(const std::string& text) override { lap5Text = text; }
    void showElapsed(const std::string& text) override { elapsedText = text; }
    void stopKeys() override { events.push_back("stopKeys"); }
    void showLevel(const std::string& code) override { levelText = code; }
    void showTargetOutcome(bool set, bool reached, const std::string& message) override {
        targetMessage = set ? message : "";
        targetReached = set && reached;
    }
    void stopPaceDots() override {}
    void enableResultCommands(bool best, bool fewMiss, bool noMiss) override {
        events.push_back("enableResultCommands");
        bestDetail = best;
        noMissDetail = noMiss;
    }
    void showRunFigures() override { events.push_back("showRunFigures"); }
    void targetChanged() override { ++targetChanges; }
    void prepareIdle() override {
        events.push_back("prepareIdle");
        engine.PrepareIdle();
    }
    FileReport saveModeState(FileBatch& batch) override {
        events.push_back("saveModeState");
        ModeStateValues v;
        v.target = target;
        v.runCounter = runCounter;
        v.lastName = lastName;
        v.countdownChoice = 3;
        return stageModeState(state, records.mode, table, v, batch);
    }
    void reportFiles(const FileReport& report) override {
        events.push_back("reportFiles");
        reports.push_back(report);
    }

    TempDir dir;
    FakeClock clock;
    ProgramState state;
    TopTable table;
    Target target;
    PaceValues pace;
    std::int32_t runCounter = 0;
    std::string lastName;
    ModeRecords records;
    RunOptions options;
    RunEngine engine;
    EndOfRunFlow flow;
    FinishResult lastResult;

    std::vector<std::string> events;
    std::vector<FileReport> reports;
    std::string lap5Text, elapsedText, levelText, targetMessage;
    bool targetReached = false;
    int targetChanges = 0;
    bool bestDetail = false, noMissDetail = false;
};

}  // namespace kf::test
