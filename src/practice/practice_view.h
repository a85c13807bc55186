#pragma once
// What the practice window shows, as the run engine and the mode's session
// tell it. Default bodies do nothing, so a test implements only what it
// checks. Calls come in the order the run needs them; the engine's state is
// already updated when they come. The window's modal dialogs are
// session/practice_dialogs.h.
#include <string_view>
#include <utility>

#include "practice/modes.h"

namespace kf {

class PracticeView {
public:
    virtual ~PracticeView() = default;

    // Board and strip.
    virtual void cellsHidden(const Drill& drill) {}    // idle: every cell a bar in the mode colour, no text
    virtual void cellsRevealed(const Drill& drill) {}  // GO: texts in the mode colour, "＿" white
    virtual void cellTyped(int index) {}               // correct key: cell emptied, strip scrolls one cell
    virtual void cellMissed(int index) {}              // board and strip cell red
    virtual void cellMissCleared(int index) {}         // BackSpace: board cell back (strip copy stays red)

    // Labels. n: 3, 2, 1 countdown digits; 0 GO (" GO!" in red); -1 emptied.
    virtual void countdownChanged(int n, std::string_view text) {}
    virtual void elapsedChanged(std::string_view text) {}      // "##0.0" + " "; the total "#00.0" + " "
    virtual void lapClosed(int lap, std::string_view text) {}  // lap 0 … 4 (LapTime index), "#0.0" + " "
    virtual void missesChanged(int misses, std::string_view text) {}
    // Idle labels: level " ", misses " 0", elapsed "0.0 ", the five laps
    // emptied, the target message hidden; drawn hidden or shown by the display options.
    virtual void labelsReset() {}
    // The window's own part of going idle: option check marks, the compact
    // strip reset, the letters-only captions.
    virtual void idleReset() {}

    // The window owns the timers; the engine says when they run.
    virtual void countdownTimer(bool run) {}  // Timer2, 50 ms
    virtual void elapsedTimer(bool run) {}    // Timer1, 50 ms
    virtual void paceTimer(bool run) {}       // Timer3, 20 ms

    // Controls.
    virtual void runMenusEnabled(bool enabled) {}  // 結果表示, オプション, ランキング, ヘルプ
    virtual void readyEnabled(bool enabled) {}
    virtual void keysTakenFirst(bool on) {}  // keys reach the window ahead of its controls
    // READY was pressed: the input method goes off.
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

    // A finished run.
    virtual void levelShown(std::string_view levelCode) {}
    // Only while the mode has a target: "目標達成！" in red when reached, the
    // distance in the mode colour otherwise.
    virtual void targetOutcomeShown(bool reached, std::string_view message) {}
    // Elapsed time, laps and misses visible whatever the display options; the
    // strip's underline out of sight.
    virtual void runFiguresShown() {}
    // The target label's caption and tooltip.
    virtual void targetLabelChanged(std::string_view caption, std::string_view tooltip) {}
    // The mode's records changed: the result commands are enabled again from them.
    virtual void resultCommandsChanged() {}

    // Where the window's frame stands, top-left in twips of the desktop; kept
    // with the mode's state.
    virtual std::pair<double, double> placedAt() const { return {0, 0}; }
};

}  // namespace kf
