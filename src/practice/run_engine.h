#pragma once
// The run engine of a practice mode: idle → countdown → running → finishing.
// It judges keys, time-stamps them and keeps the RunLog; what the window draws
// reaches it through PracticeView and the run's end goes through RunHandOff,
// so a test can drive whole runs from scripted events and FakeClock readings.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "core/top_record.h"
#include "practice/modes.h"
#include "practice/practice_view.h"
#include "practice/run_log.h"

namespace kf {

// What the engine reads from the settings. The screen passes them with
// setOptions() whenever they change; the engine reads them when it needs them.
struct EngineOptions {
    LetterCase letterCase = LetterCase::Capitals;  // letters-only mode only
    int missLimit = 49;                            // NumberSlots slot 1: the (limit + 1)-th miss aborts
    bool backSpaceOnMiss = false;                  // BackSpaceOnMiss = −1
    bool missSoundOff = false;                     // MissSoundOff ≠ 0
    int countdownChoice = 0;                       // tens digit of CountdownAndDotSize: 0 3 s, 1 2 s, 2 1 s, 3 at once
    bool paceDots = false;                         // the mode's target value is not 0: the pace timer runs
    bool guideMissedOnly = false;                  // GuideMissedOnly ≠ 0
};

enum class RunState { Idle, Countdown, Running, Finishing };

// Restart commands: Esc and mnuYarinaoshi act only while the countdown or the
// run is going; mnuYarinaoshiP also when idle (it draws a new drill). None acts
// while the end-of-run flow has the run: the flow ends with PrepareIdle itself.
enum class RestartCommand { Escape, Menu, PopupMenu };

// Warning texts of frmKeikoku.
inline constexpr std::string_view kTooSlowMessage = "遅過ぎます。始めからやり直してください。";
inline constexpr std::string_view kTooManyMissesMessage = "ミスが多過ぎます。始めからやり直してください。";
inline constexpr std::string_view kFirstMissMessage = "無念！ミスです。全神経を集中してください。";
// The frmKeikoku text of a miss-limit abort for limit L.
std::string missLimitMessage(int missLimit);

// Where a run goes when it leaves the engine: the mode's session. The window
// sees the run through PracticeView only.
class RunHandOff {
public:
    virtual ~RunHandOff() = default;
    // A run that was going is aborted (Esc, a restart command, the run or miss
    // limit, closing the window): AppendAbortedRun.
    virtual void runAborted(TopRecord& currentRun, float secondsSinceGo) {}
    // The run is dropped with a frmKeikoku text; the board is already idle behind it.
    virtual void runDropped(std::string_view message) {}
    // The 200th correct key: the run goes to the end-of-run flow, which ends
    // with PrepareIdle. `log` stays valid (and unchanged) until the next
    // hand-off; currentRun is the engine's own (laps 1–4, misses).
    virtual void runFinished(const RunLog& log, TopRecord& currentRun) {}
};

class RunEngine {
public:
    RunEngine(PracticeMode mode, const Clock& clock, PracticeView* view = nullptr, RunHandOff* handOff = nullptr,
              const EngineOptions& options = {});

    // nullptr: nobody sees or takes the run.
    void setView(PracticeView* view);
    void setHandOff(RunHandOff* handOff);
    void setOptions(const EngineOptions& options);
    const EngineOptions& options() const { return m_options; }

    // Back to idle with a new hidden drill. Called at screen load, after a font
    // or letter-case change and by the end-of-run flow.
    void PrepareIdle();
    // READY: a fresh drill, then the countdown. Only from idle.
    void StartCountdown();
    void Restart(RestartCommand command);
    // The screen closes (or the mode switches): a run that is going is logged
    // as aborted and every timer stops.
    void closeScreen();

    // Timer ticks; each reads the clock. Ticks that come in another state are ignored.
    void countdownTick();
    void elapsedTick();
    void paceTick();

    // Key-down event: Windows virtual-key code of a Japanese keyboard and VB
    // shift state (1 Shift, 2 Ctrl, 4 Alt). Character event: the typed
    // character (BackSpace is character 8; the character-judged modes clear a
    // miss with it). Both return true when the key is taken ahead of the
    // controls: every key from READY until the screen is idle again (Alt is
    // swallowed then, so it does not open the menu bar); none while idle.
    bool keyDown(int virtualKey, int shift = 0);
    bool character(std::uint32_t code);

    RunState state() const { return m_state; }
    bool isGoing() const { return m_state == RunState::Countdown || m_state == RunState::Running; }
    PracticeMode mode() const { return m_mode; }
    const RunLog& log() const { return m_log; }
    const Drill& drill() const { return m_log.drill; }
    int position() const { return m_log.position; }
    int misses() const { return m_currentRun.misses; }
    const TopRecord& currentRun() const { return m_currentRun; }
    TopRecord& currentRun() { return m_currentRun; }
    // The log of the last finished run, as handed to runFinished.
    const RunLog& finishedLog() const { return m_finishedLog; }

private:
    void prepareIdle(bool eraseDots);
    void go();
    void judgeKey(int virtualKey);
    void correct(int keyUseCounter);
    void closeLap(int lap);
    void miss();
    void pendingMiss();
    bool missLimitReached() const;
    void missLimitAbort();
    void clearMiss();

    PracticeMode m_mode;
    const Clock& m_clock;
    PracticeView* m_view;
    RunHandOff* m_handOff;
    EngineOptions m_options;
    RunState m_state = RunState::Idle;
    RunLog m_log;
    RunLog m_finishedLog;
    TopRecord m_currentRun;
    std::array<bool, kLaps> m_lapClosed{};
};

}  // namespace kf
