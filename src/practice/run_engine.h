#pragma once
// The run engine of a practice screen: idle → countdown → running → finishing.
// It judges keys, time-stamps them and keeps the RunLog; everything the screen
// has to draw or do reaches it through RunListener, so a test can drive whole
// runs from scripted events and FakeClock readings.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "core/top_record.h"
#include "practice/modes.h"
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

// Everything the screen shows or does for the engine. Default bodies do
// nothing, so a test implements only what it checks. Calls come in the order
// the run needs them; the engine's state is already updated when they come.
class RunListener {
public:
    virtual ~RunListener() = default;

    // Board and strip.
    virtual void cellsHidden(const Drill& drill) {}    // idle: every cell a bar in the mode colour, no text
    virtual void cellsRevealed(const Drill& drill) {}  // GO: texts in the mode colour, "＿" white
    virtual void cellTyped(int index) {}               // correct key: cell emptied, strip scrolls one cell
    virtual void cellMissed(int index) {}              // board and strip cell red
    virtual void cellMissCleared(int index) {}         // BackSpace: board cell back (strip copy stays red)

    // Labels. n: 3, 2, 1 countdown digits; 0 GO (" GO!" in red); -1 emptied.
    virtual void countdownChanged(int n, std::string_view text) {}
    virtual void elapsedChanged(std::string_view text) {}      // "##0.0" + " "
    virtual void lapClosed(int lap, std::string_view text) {}  // lap 0 … 3 (LapTime index), "#0.0" + " "
    virtual void missesChanged(int misses, std::string_view text) {}
    // Idle labels: level " ", misses " 0", elapsed "0.0 ", the five laps
    // emptied, the target message hidden; drawn hidden or shown by the display options.
    virtual void labelsReset() {}
    // The screen's own part of going idle: option check marks, the past-run
    // log read again, the compact strip reset, the letters-only captions.
    virtual void idleReset() {}

    // The screen owns the QTimers; the engine says when they run.
    virtual void countdownTimer(bool run) {}  // Timer2, 50 ms
    virtual void elapsedTimer(bool run) {}    // Timer1, 50 ms
    virtual void paceTimer(bool run) {}       // Timer3, 20 ms

    // Controls.
    virtual void runMenusEnabled(bool enabled) {}  // 結果表示, オプション, ランキング, ヘルプ
    virtual void readyEnabled(bool enabled) {}
    virtual void keysTakenFirst(bool on) {}  // keys reach the screen ahead of its controls
    // READY was pressed: the detail-record choice goes back to slot 0, the
    // compact strip takes clicks, result screens still loaded are closed.
    virtual void readyPressed() {}
    // READY, normal mode: move the pointer off the board when it lies over it.
    virtual void movePointerOffBoard() {}

    // Key guide (no effect while it is closed). Refresh: restore all keys, then
    // light the key of cell `position` when lightCurrent.
    virtual void guideRefresh(int position, bool lightCurrent) {}
    // After a miss at cell `position`: light BS and/or the cell's key.
    virtual void guideLightMiss(int position, bool lightBackSpace, bool lightKey) {}
    virtual void guideReset() {}

    virtual void beep() {}
    // Every countdown tick and key 229: switch the input method off when it is
    // in a conversion state.
    virtual void inputMethodOff() {}
    virtual void paceDotsErased() {}
    // Pace tick: draw the dots for this many seconds since GO.
    virtual void paceDotsMoved(float elapsedSeconds) {}
    // frmKeikoku with the text; the board is already idle behind it.
    virtual void warning(std::string_view text) {}

    // A run that was going is aborted (Esc, a restart command, the run or miss
    // limit, closing the screen): AppendAbortedRun.
    virtual void abortedRun(TopRecord& currentRun, float secondsSinceGo) {}
    // The 200th correct key: the run goes to the end-of-run flow, which ends
    // with PrepareIdle. `log` stays valid (and unchanged) until the next
    // hand-off; currentRun is the engine's own (laps 1–4, misses).
    virtual void finishRun(const RunLog& log, TopRecord& currentRun) {}
};

class RunEngine {
public:
    RunEngine(PracticeMode mode, const Clock& clock, RunListener* listener = nullptr,
              const EngineOptions& options = {});

    void setListener(RunListener* listener);  // nullptr: nobody listens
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
    // The log of the last finished run, as handed to finishRun.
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
    RunListener* m_listener;
    EngineOptions m_options;
    RunState m_state = RunState::Idle;
    RunLog m_log;
    RunLog m_finishedLog;
    TopRecord m_currentRun;
    std::array<bool, kLaps> m_lapClosed{};
};

}  // namespace kf
