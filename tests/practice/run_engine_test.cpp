/*
 * Checks RunEngine, which drives one timed practice run. StartCountdown moves it from Idle to
 * Countdown, and a countdownTick moves it to Running. After the last of kDrillLength cells it is
 * Finishing, and it returns to Idle through PrepareIdle, Restart, closeScreen or an abort.
 * Recorder implements both PracticeView and RunHandOff and records every call the engine makes.
 * Harness wires a FakeClock and a Recorder into an engine and turns drill cells into key-down plus
 * character events. Timings are in clock milliseconds, checked through the RunLog (okTime,
 * missTime, lapMark, keyUse) and the TopRecord handed over at finish or abort.
 */
#include "practice/run_engine.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "core/format.h"
#include "core/virtual_keys.h"
#include "practice/drill.h"
#include "practice/mode_cases.h"

namespace kf {
namespace {

// Records what the engine tells the screen.
class Recorder : public PracticeView, public RunHandOff {
public:
    // Keeps the drill so a test can check the screen got the drill the engine holds.
    void cellsHidden(const Drill& drill) override {
        ++hidden;
        hiddenDrill = drill;
    }
    void cellsRevealed(const Drill&) override { ++revealed; }
    void cellTyped(int index) override { typed.push_back(index); }
    void cellMissed(int index) override { missedCells.push_back(index); }
    void cellMissCleared(int index) override { cleared.push_back(index); }
    // countdownTexts records only changes of text, so many ticks showing the same number add one
    // entry.
    void countdownChanged(int n, std::string_view text) override {
        countdown = std::string(text);
        if (countdownTexts.empty() || countdownTexts.back() != text) countdownTexts.emplace_back(text);
    }
    void elapsedChanged(std::string_view text) override { elapsedLabel = std::string(text); }
    // at() throws on a lap index outside 0 to 4, so a bad index fails the test instead of writing
    // out of range.
    void lapClosed(int lap, std::string_view text) override { laps.at(lap) = std::string(text); }
    void missesChanged(int misses, std::string_view text) override { missLabel = std::string(text); }
    // Restores the texts a fresh screen shows, which aborts are expected to bring back (" 0", "0.0
    // ").
    void labelsReset() override {
        ++labelResets;
        laps = {};
        missLabel = " 0";
        elapsedLabel = "0.0 ";
    }
    void countdownTimer(bool run) override { countdownRuns = run; }
    void elapsedTimer(bool run) override { elapsedRuns = run; }
    void paceTimer(bool run) override { paceRuns = run; }
    void runMenusEnabled(bool enabled) override { menus = enabled; }
    void readyEnabled(bool enabled) override { ready = enabled; }
    void keysTakenFirst(bool on) override { keysFirst = on; }
    void readyPressed() override { ++readyPresses; }
    void movePointerOffBoard() override { ++pointerMoves; }
    void guideRefresh(int position, bool lightCurrent) override {
        guide.push_back("refresh " + std::to_string(position) + (lightCurrent ? " lit" : ""));
    }
    void guideLightMiss(int position, bool backSpace, bool key) override {
        guide.push_back("miss " + std::to_string(position) + (backSpace ? " bs" : "") + (key ? " key" : ""));
    }
    void guideReset() override { guide.push_back("reset"); }
    void beep() override { ++beeps; }
    void inputMethodOff() override { ++imeOff; }
    void paceDotsErased() override { ++dotErases; }
    void paceDotsMoved(float seconds) override { dotSeconds.push_back(seconds); }
    void runDropped(std::string_view text) override { warnings.emplace_back(text); }
    void runAborted(TopRecord& run, float seconds) override { aborts.push_back({run, seconds}); }
    // handedLog keeps the address so tests can check which log was handed over and that it stays
    // valid. onFinish lets a test act inside the hand-off.
    void runFinished(const RunLog& log, TopRecord& run) override {
        ++finishes;
        finishedLog = log;
        finishedRun = run;
        handedLog = &log;
        if (onFinish) onFinish();
    }

    int hidden = 0, revealed = 0, labelResets = 0, readyPresses = 0, pointerMoves = 0, beeps = 0, imeOff = 0,
        dotErases = 0, finishes = 0;
    Drill hiddenDrill;
    std::vector<int> typed, missedCells, cleared;
    std::string countdown, elapsedLabel, missLabel;
    std::vector<std::string> countdownTexts;
    std::array<std::string, 5> laps{};
    // menus and ready start true so a test can see the engine turn them off.
    bool countdownRuns = false, elapsedRuns = false, paceRuns = false, menus = true, ready = true, keysFirst = false;
    std::vector<std::string> guide;
    std::vector<float> dotSeconds;
    std::vector<std::string> warnings;
    struct Abort {
        TopRecord run;
        float seconds;
    };
    std::vector<Abort> aborts;
    RunLog finishedLog;
    const RunLog* handedLog = nullptr;
    TopRecord finishedRun;
    std::function<void()> onFinish;
};

// An engine with a fake clock, driven the way a practice screen drives it:
// every key as a key-down event followed by its character.
struct Harness {
    // The clock starts at ms, so READY is stamped with that value.
    explicit Harness(PracticeMode mode, EngineOptions options = {}, std::uint32_t ms = 1000)
        : clock(ms), engine(mode, clock, &rec, &rec, options), mode(mode) {}

    void ready() { engine.StartCountdown(); }
    // READY, then countdown ticks every 50 ms until GO.
    void readyAndGo() {
        ready();
        // At most 200 ticks (10 s of fake time), so a countdown that never reaches GO fails the
        // assertion instead of looping.
        for (int i = 0; i < 200 && engine.state() == RunState::Countdown; ++i) {
            clock.advance(50);
            engine.countdownTick();
        }
        ASSERT_EQ(engine.state(), RunState::Running);
    }
    // A character of 0 sends the key-down event alone.
    void key(int virtualKey, std::uint32_t character = 0) {
        engine.keyDown(virtualKey, 0);
        if (character) engine.character(character);
    }
    // The keystroke that types a cell in this mode.
    void type(const std::string& cell) {
        if (cell == "＿") return key(vk::Space, ' ');
        if (cell == "&&") return key('7', '&');
        const char c = cell.at(0);
        if (mode == PracticeMode::LettersOnly && c == ',') return key(188, ',');
        if (mode == PracticeMode::LettersOnly && c == '.') return key(190, '.');
        key(std::toupper(static_cast<unsigned char>(c)), static_cast<unsigned char>(c));
    }
    // Clamped to the last cell, so calling it once the position has reached kDrillLength still
    // sends a keystroke.
    void typeCurrent() { type(engine.drill()[std::min(engine.position(), kDrillLength - 1)]); }
    // Tab is used as the wrong key in every mode; BackSpace carries character 8.
    void wrong() { key(vk::Tab, '\t'); }
    void backSpace() { key(vk::BackSpace, 8); }
    void after(std::uint32_t ms) { clock.advance(ms); }

    FakeClock clock;
    Recorder rec;
    RunEngine engine;
    PracticeMode mode;
};

// Choice 3 has no count: GO comes on the first 50 ms tick after READY.
EngineOptions atOnce() {
    EngineOptions options;
    options.countdownChoice = 3;
    return options;
}

// A time of day whose drill holds `cell` at `index`.
LocalDateTime timeWithCell(PracticeMode mode, LetterCase letterCase, int index, const std::string& cell) {
    LocalDateTime t{{2013, 10, 26}, 12, 0, 0, 0};
    for (int k = 0; k < 100000; ++k, t = t.plusMilliseconds(7))
        if (NewDrill(mode, letterCase, t.secondsSinceMidnight())[index] == cell) return t;
    ADD_FAILURE() << "no drill with " << cell << " at " << index;
    return t;
}

using test::kModeCases;
using test::ModeCase;

// A whole run of every mode: 3 s countdown, a key every 150 ms, two misses.
TEST(RunEngine, WholeRunOfEveryModeIsTimedAndHandedOver) {
    for (const ModeCase& mc : kModeCases) {
        SCOPED_TRACE("mode " + std::to_string(modeNumber(mc.mode)));
        EngineOptions options;
        options.letterCase = mc.letterCase;
        Harness h(mc.mode, options, 50000);
        h.engine.PrepareIdle();
        EXPECT_EQ(h.rec.hidden, 1);
        EXPECT_EQ(h.rec.hiddenDrill, h.engine.drill());

        h.readyAndGo();
        const RunLog& log = h.engine.log();
        EXPECT_EQ(log.readyTime, 50000u);
        EXPECT_EQ(log.goTime, 53050u);  // the first tick after 3 s
        EXPECT_EQ(log.okTime[0], log.goTime);
        // goWallTime is seconds since midnight: 12:00 plus the 3.05 s from READY to GO.
        EXPECT_FLOAT_EQ(log.goWallTime, 12 * 3600 + 3.05f);  // the fake clock's day started at 12:00 on READY
        EXPECT_EQ(h.rec.countdownTexts, (std::vector<std::string>{"", " 3", "   2", "     1", " GO!"}));
        EXPECT_TRUE(h.rec.elapsedRuns);
        EXPECT_FALSE(h.rec.countdownRuns);
        EXPECT_FALSE(h.rec.paceRuns);
        EXPECT_TRUE(h.rec.keysFirst);
        EXPECT_FALSE(h.rec.menus);
        EXPECT_FALSE(h.rec.ready);
        EXPECT_EQ(h.rec.revealed, 1);

        const Drill drill = h.engine.drill();
        // Each cell takes 150 ms (100 then 50), so okTime[k] = 53050 + 150·k. The wrong keys come
        // 100 ms into cells 5 and 100, leaving the position unchanged and setting missTime to
        // okTime[i] + 100.
        for (int i = 0; i < kDrillLength; ++i) {
            h.after(100);
            if (i == 5 || i == 100) {
                h.wrong();
                EXPECT_EQ(h.engine.position(), i);
            }
            h.after(50);
            h.typeCurrent();
            // After 121 keys the elapsed label shows 121·150 ms = 18.15 s as "18.2 ".
            if (i == 120) h.engine.elapsedTick();
        }
        EXPECT_EQ(h.rec.elapsedLabel, "18.2 ");  // 121 keys of 150 ms
        ASSERT_EQ(h.rec.finishes, 1);
        EXPECT_EQ(h.engine.state(), RunState::Finishing);
        const RunLog& done = h.rec.finishedLog;
        EXPECT_EQ(done.drill, drill);
        EXPECT_EQ(done.position, 200);
        for (int k = 1; k <= kDrillLength; ++k) ASSERT_EQ(done.okTime[k], 53050u + 150u * k) << k;
        for (int k = 1; k <= 4; ++k) {
            // Laps close every 40 cells: 40·150 ms = 6.0 s each, marked at okTime[40·k]. The fifth
            // lap's label stays empty.
            EXPECT_EQ(done.lapMark[k], done.okTime[40 * k]);
            EXPECT_FLOAT_EQ(h.rec.finishedRun.laps[k - 1], 6.0f);
            EXPECT_EQ(h.rec.laps[k - 1], "6.0 ");
        }
        EXPECT_EQ(h.rec.laps[4], "");
        EXPECT_EQ(h.rec.finishedRun.misses, 2);
        EXPECT_EQ(h.rec.missLabel, "2");
        for (int i = 0; i < kDrillLength; ++i) EXPECT_EQ(done.missed[i], i == 5 || i == 100) << i;
        EXPECT_EQ(done.missTime[5], 53050u + 5 * 150 + 100);
        EXPECT_EQ(done.missTime[100], 53050u + 100 * 150 + 100);
        // keyUse is only counted in digits mode: all 200 keys land in some counter, and Enter
        // (counter 4) is never used by the harness. The other modes leave all five counters at
        // zero.
        if (mc.mode == PracticeMode::Digits) {
            int keys = 0;
            for (int n : done.keyUse) keys += n;
            EXPECT_EQ(keys, 200);
            EXPECT_EQ(done.keyUse[3], 0);  // Enter was never used
        } else {
            EXPECT_EQ(done.keyUse, (std::array<std::int32_t, 5>{}));
        }

        // The flow owns the screen now: keys are taken but not judged.
        h.after(30);
        h.typeCurrent();
        h.wrong();
        h.backSpace();
        h.engine.elapsedTick();
        EXPECT_EQ(h.rec.finishes, 1);
        EXPECT_EQ(h.engine.misses(), 2);
        EXPECT_EQ(h.engine.log().position, 200);
        EXPECT_TRUE(h.engine.keyDown('A'));

        // PrepareIdle resets the position and controls and stops the elapsed timer, keeping the
        // finished run in finishedLog. From then on keys go back to the controls.
        h.engine.PrepareIdle();
        EXPECT_EQ(h.engine.state(), RunState::Idle);
        EXPECT_EQ(h.engine.position(), 0);
        EXPECT_TRUE(h.rec.ready);
        EXPECT_TRUE(h.rec.menus);
        EXPECT_FALSE(h.rec.elapsedRuns);
        EXPECT_EQ(h.engine.finishedLog().okTime[200], done.okTime[200]);
        EXPECT_FALSE(h.engine.keyDown('A'));
    }
}

TEST(RunEngine, CountdownChoicesAndTheirTexts) {
    struct Case {
        int choice;
        std::uint32_t goAfter;
        std::vector<std::string> texts;
    };
    // Choices 0 to 2 count from 3, 2 or 1; GO comes on the first tick after that many seconds, and
    // the texts start with an empty label. Choice 3 goes straight to GO.
    const Case cases[] = {
        {0, 3050, {"", " 3", "   2", "     1", " GO!"}},
        {1, 2050, {"", "   2", "     1", " GO!"}},
        {2, 1050, {"", "     1", " GO!"}},
        {3, 50, {"", " GO!"}},
        {7, 3050, {"", " 3", "   2", "     1", " GO!"}},  // unknown choice: the 3 s default
    };
    for (const Case& c : cases) {
        EngineOptions options;
        options.countdownChoice = c.choice;
        Harness h(PracticeMode::Digits, options);
        h.readyAndGo();
        EXPECT_EQ(elapsedMs(h.engine.log().goTime, h.engine.log().readyTime), c.goAfter) << c.choice;
        EXPECT_EQ(h.rec.countdownTexts, c.texts) << c.choice;
        EXPECT_GT(h.rec.imeOff, 0);
    }
}

// A tick that comes more than a second late skips n = 0; it is GO all the same.
TEST(RunEngine, LateCountdownTickIsGo) {
    // Thirty 50 ms ticks reach 1.5 s, showing "   2". Jumping to 4.5 s skips past the count, yet
    // the tick must still give GO.
    Harness h(PracticeMode::LettersOnly);
    h.ready();
    for (int i = 0; i < 30; ++i) {
        h.after(50);
        h.engine.countdownTick();
    }
    EXPECT_EQ(h.rec.countdown, "   2");
    h.after(3000);  // 4.5 s after READY: n = −1
    h.engine.countdownTick();
    EXPECT_EQ(h.engine.state(), RunState::Running);
    EXPECT_EQ(h.rec.countdown, " GO!");
}

// Clock differences are modulo 2^32: a run across the wrap is timed right.
TEST(RunEngine, RunAcrossTheClockWrap) {
    // Starts 10000 ms before the 32-bit clock wraps, so the run's okTime values pass zero.
    Harness h(PracticeMode::MixedCase, {}, 0xFFFFFFFFu - 10000u);
    h.readyAndGo();
    for (int i = 0; i < kDrillLength; ++i) {
        h.after(125);
        h.typeCurrent();
        if (i == 100) {
            h.engine.elapsedTick();
            // 101 keys of 125 ms make 12.625 s, shown as "12.6 ".
            EXPECT_EQ(h.rec.elapsedLabel, "12.6 ");
        }
    }
    ASSERT_EQ(h.rec.finishes, 1);
    EXPECT_LT(h.rec.finishedLog.okTime[200], h.rec.finishedLog.goTime);  // wrapped
    // Each lap is 40·125 ms = 5.0 s even though the wrap falls inside one of them.
    for (float lap : std::span(h.rec.finishedRun.laps).first(4)) EXPECT_FLOAT_EQ(lap, 5.0f);
    EXPECT_TRUE(h.rec.aborts.empty());
}

TEST(RunEngine, KeysAreJudgedOnlyAfterGo) {
    Harness h(PracticeMode::LettersOnly);
    // keyDown returns false when the engine leaves a key to the controls. During the countdown
    // keys are taken but not judged, and out-of-order ticks change nothing.
    EXPECT_FALSE(h.engine.keyDown('A'));  // idle: the controls get it
    EXPECT_FALSE(h.engine.keyDown(vk::Alt));
    EXPECT_FALSE(h.engine.character('a'));
    h.ready();
    h.after(50);
    h.engine.countdownTick();
    EXPECT_TRUE(h.engine.keyDown('Q'));
    EXPECT_TRUE(h.engine.keyDown(vk::Tab));
    h.engine.elapsedTick();  // out of order: ignored
    h.engine.paceTick();
    EXPECT_EQ(h.engine.state(), RunState::Countdown);
    EXPECT_EQ(h.engine.misses(), 0);
    EXPECT_TRUE(h.rec.missedCells.empty());
    EXPECT_TRUE(h.rec.typed.empty());
    EXPECT_EQ(h.rec.elapsedLabel, "0.0 ");
    EXPECT_TRUE(h.rec.dotSeconds.empty());
}

enum class Outcome { Correct, Miss, Ignored };
struct JudgeCase {
    PracticeMode mode;
    LetterCase letterCase;
    const char* cell;
    // Letters only judges the key code, mixed and all keys judge the character, and digits accept
    // several key codes per digit.
    int key;                  // key-down event, 0 for none
    std::uint32_t character;  // character event, 0 for none
    Outcome outcome;
    // Which of the five digit counters a correct key adds to: 1 for the main row, 2 for the keypad
    // and embedded pad, 3 for space, 4 for Enter, 5 for the remaining separator keys.
    int keyUse = 0;  // digits: counter 1 … 5 of a correct key
};

// One keystroke at cell 1 (cell 0 is typed first, so that cells barred from
// cell 0 can be tried as well).
TEST(RunEngine, JudgingTables) {
    // Each case puts its cell at index 1 through timeWithCell, types cell 0, then sends one
    // keystroke 40 ms later. In letters only the key code decides: keypad 1 is a miss for "a",
    // modifiers, BackSpace and the listed codes are ignored, and F1 is a miss. In mixed case F1
    // has no character and is ignored. In digits, Shift, Ctrl and Alt count as misses.
    const auto L = PracticeMode::LettersOnly, M = PracticeMode::MixedCase, A = PracticeMode::AllKeys,
               D = PracticeMode::Digits;
    const auto cap = LetterCase::Capitals, small = LetterCase::Small;
    const auto ok = Outcome::Correct, miss = Outcome::Miss, ignored = Outcome::Ignored;
    const JudgeCase cases[] = {
        // Letters only: by key, whatever the case.
        {L, small, "a", 'A', 'a', ok},
        {L, small, "a", 'A', 'A', ok},  // Shift+A
        {L, cap, "A", 'A', 'a', ok},
        {L, cap, "A", 'B', 'b', miss},
        {L, small, "q", 'Q', 0, ok},
        {L, cap, "A", 97, '1', miss},  // keypad 1 is no "a"
        {L, small, "a", 97, '1', miss},
        {L, cap, ",", 188, ',', ok},
        {L, cap, ",", 44, 0, miss},  // Print Screen
        {L, small, ".", 190, '.', ok},
        {L, cap, ".", 46, 0, miss},  // Delete
        {L, small, ",", 12, 0, miss},
        {L, small, ".", 14, 0, miss},
        {L, cap, "＿", vk::Space, ' ', ok},
        {L, cap, "＿", vk::Enter, '\r', miss},
        {L, cap, "A", vk::Shift, 0, ignored},
        {L, cap, "A", vk::Ctrl, 0, ignored},
        {L, cap, "A", vk::BackSpace, 8, ignored},
        {L, cap, "A", 240, 0, ignored},
        {L, cap, "A", 91, 0, ignored},
        {L, cap, "A", 29, 0, ignored},
        {L, cap, "A", 242, 0, ignored},
        {L, cap, "A", 93, 0, ignored},
        {L, cap, "A", vk::Alt, 0, ignored},
        {L, cap, "A", vk::ImeProcess, 0, ignored},
        {L, cap, "A", 112, 0, miss},  // F1
        // Mixed case: by character, case respected.
        {M, cap, "A", 'A', 'A', ok},
        {M, cap, "A", 'A', 'a', miss},
        {M, cap, "a", 'A', 'a', ok},
        {M, cap, "a", 'A', 'A', miss},
        {M, cap, "＿", vk::Space, ' ', ok},
        {M, cap, ",", 188, ',', ok},
        {M, cap, "a", vk::Shift, 0, ignored},
        {M, cap, "a", vk::BackSpace, 8, ignored},
        {M, cap, "a", vk::Alt, 0, ignored},
        {M, cap, "a", 112, 0, ignored},
        {M, cap, "a", vk::Enter, '\r', miss},
        {M, cap, "a", 0, 0xFF41, miss},  // full-width ａ
        // All keys: "&&" by one "&", "＿" by a space.
        {A, cap, "&&", '6', '&', ok},
        {A, cap, "&&", '6', '6', miss},
        {A, cap, "＿", vk::Space, ' ', ok},
        {A, cap, "~", 222, '~', ok},
        {A, cap, "\"", '2', '"', ok},
        {A, cap, "|", 220, '|', ok},
        {A, cap, "|", 220, '\\', miss},
        {A, cap, "`", 192, '`', ok},
        // Digits: main row, keypad, Num-Lock-off keypad and the embedded pad.
        {D, cap, "4", '4', '4', ok, 1},
        {D, cap, "4", 100, '4', ok, 2},
        {D, cap, "4", 37, 0, ok, 2},
        {D, cap, "4", 'U', 'u', ok, 2},
        {D, cap, "7", '7', '7', ok, 1},
        {D, cap, "7", 103, '7', ok, 2},
        {D, cap, "7", 36, 0, ok, 2},
        {D, cap, "7", 'U', 'u', miss},
        {D, cap, "0", 96, '0', ok, 2},
        {D, cap, "0", 45, 0, ok, 2},
        {D, cap, "0", 'M', 'm', ok, 2},
        {D, cap, "1", 35, 0, ok, 2},
        {D, cap, "1", 'J', 'j', ok, 2},
        {D, cap, "2", 40, 0, ok, 2},
        {D, cap, "2", 'K', 'k', ok, 2},
        {D, cap, "3", 34, 0, ok, 2},
        {D, cap, "3", 'L', 'l', ok, 2},
        {D, cap, "5", 12, 0, ok, 2},
        {D, cap, "5", 'I', 'i', ok, 2},
        {D, cap, "6", 39, 0, ok, 2},
        {D, cap, "6", 'O', 'o', ok, 2},
        {D, cap, "8", 38, 0, ok, 2},
        {D, cap, "9", 33, 0, ok, 2},
        {D, cap, "9", 'O', 'o', miss},
        {D, cap, "＿", vk::Space, ' ', ok, 3},
        {D, cap, "＿", vk::Enter, '\r', ok, 4},
        {D, cap, "＿", 107, '+', ok, 5},
        {D, cap, "＿", 187, ';', ok, 5},
        {D, cap, "＿", '0', '0', miss},
        {D, cap, "5", '6', '6', miss},
        {D, cap, "5", vk::Shift, 0, miss},
        {D, cap, "5", vk::Ctrl, 0, miss},
        {D, cap, "5", vk::Alt, 0, miss},
        {D, cap, "5", vk::BackSpace, 8, ignored},
        {D, cap, "5", vk::ImeProcess, 0, ignored},
    };
    for (const JudgeCase& c : cases) {
        SCOPED_TRACE(std::string("mode ") + std::to_string(modeNumber(c.mode)) + " cell " + c.cell + " key " +
                     std::to_string(c.key) + " char " + std::to_string(c.character));
        EngineOptions options = atOnce();
        options.letterCase = c.letterCase;
        Harness h(c.mode, options);
        h.clock.setLocal(timeWithCell(c.mode, c.letterCase, 1, c.cell));
        h.readyAndGo();
        ASSERT_EQ(h.engine.drill()[1], c.cell);
        h.typeCurrent();
        ASSERT_EQ(h.engine.position(), 1);
        // Typing cell 0 may itself count a key, so only the difference made by the judged
        // keystroke is compared.
        const std::array<std::int32_t, 5> useBefore = h.engine.log().keyUse;

        h.after(40);
        if (c.key) {
            EXPECT_TRUE(h.engine.keyDown(c.key, 0));
        }
        if (c.character) {
            EXPECT_TRUE(h.engine.character(c.character));
        }

        switch (c.outcome) {
        case Outcome::Correct:
            EXPECT_EQ(h.engine.position(), 2);
            EXPECT_EQ(h.engine.misses(), 0);
            // A correct key stamps okTime of the next cell with the clock at the keystroke.
            EXPECT_EQ(h.engine.log().okTime[2], h.clock.milliseconds());
            break;
        case Outcome::Miss:
            EXPECT_EQ(h.engine.position(), 1);
            EXPECT_EQ(h.engine.misses(), 1);
            EXPECT_TRUE(h.engine.log().missed[1]);
            EXPECT_EQ(h.engine.log().missTime[1], h.clock.milliseconds());
            EXPECT_EQ(h.rec.missedCells, std::vector<int>{1});
            EXPECT_EQ(h.rec.beeps, 1);
            break;
        case Outcome::Ignored:
            EXPECT_EQ(h.engine.position(), 1);
            EXPECT_EQ(h.engine.misses(), 0);
            EXPECT_FALSE(h.engine.log().missed[1]);
            break;
        }
        std::array<std::int32_t, 5> useAfter = useBefore;
        // keyUse 0 means every counter must stay as it was.
        if (c.keyUse) ++useAfter[c.keyUse - 1];
        EXPECT_EQ(h.engine.log().keyUse, useAfter);
    }
}

TEST(RunEngine, AltAndInputMethodKeysAreTakenButNotTyped) {
    Harness h(PracticeMode::AllKeys, atOnce());
    h.readyAndGo();
    const int imeBefore = h.rec.imeOff;
    // Alt and the input-method key are taken without moving or missing. The input-method key makes
    // the engine switch the input method off once.
    EXPECT_TRUE(h.engine.keyDown(vk::Alt, 4));
    EXPECT_TRUE(h.engine.keyDown(vk::ImeProcess));
    EXPECT_EQ(h.rec.imeOff, imeBefore + 1);
    EXPECT_EQ(h.engine.misses(), 0);
    EXPECT_EQ(h.engine.position(), 0);
}

// With backSpaceOnMiss, after a miss even the right key is another miss, and missTime keeps the
// first miss's time. BackSpace clears the pending state, moves missTime to its own time, reports
// cellMissCleared and refreshes the guide with the cell lit. The cell stays marked missed. A
// BackSpace with nothing pending is ignored.
TEST(RunEngine, BackSpaceOnMissInKeyAndCharacterModes) {
    for (PracticeMode mode : {PracticeMode::LettersOnly, PracticeMode::MixedCase, PracticeMode::Digits}) {
        SCOPED_TRACE(modeNumber(mode));
        EngineOptions options = atOnce();
        options.backSpaceOnMiss = true;
        Harness h(mode, options);
        h.readyAndGo();
        h.typeCurrent();
        h.after(100);
        h.wrong();  // miss 1 at cell 1
        EXPECT_TRUE(h.engine.log().backSpacePending);
        EXPECT_EQ(h.rec.guide.back(), "miss 1 bs");
        const std::uint32_t missedAt = h.clock.milliseconds();
        h.after(100);
        h.typeCurrent();  // the right key, but a BackSpace is due: miss 2
        EXPECT_EQ(h.engine.position(), 1);
        EXPECT_EQ(h.engine.misses(), 2);
        EXPECT_EQ(h.rec.missLabel, "2");
        EXPECT_EQ(h.rec.beeps, 2);
        EXPECT_EQ(h.engine.log().missTime[1], missedAt);
        EXPECT_EQ(h.rec.missedCells, std::vector<int>{1});
        h.after(100);
        h.backSpace();
        EXPECT_FALSE(h.engine.log().backSpacePending);
        EXPECT_EQ(h.engine.log().missTime[1], h.clock.milliseconds());
        EXPECT_EQ(h.rec.cleared, std::vector<int>{1});
        EXPECT_EQ(h.rec.guide.back(), "refresh 1 lit");
        h.after(100);
        h.typeCurrent();
        EXPECT_EQ(h.engine.position(), 2);
        EXPECT_EQ(h.engine.misses(), 2);
        EXPECT_TRUE(h.engine.log().missed[1]);
        h.backSpace();  // nothing pending: ignored
        EXPECT_EQ(h.engine.misses(), 2);
    }
}

// While a BackSpace is due every key counts, except where the key-judged modes
// take keys before judging (Alt in letters only, 229) and keys without a
// character in the character-judged modes.
TEST(RunEngine, KeysWhileBackSpaceIsPending) {
    struct Case {
        PracticeMode mode;
        int key;
        std::uint32_t character;
        int misses;
    };
    // 2 misses means the key counted as a second miss while BackSpace was due. 1 means it was
    // taken without being judged.
    const Case cases[] = {
        {PracticeMode::LettersOnly, vk::Shift, 0, 2},
        {PracticeMode::LettersOnly, vk::Alt, 0, 1},
        {PracticeMode::LettersOnly, vk::ImeProcess, 0, 1},
        {PracticeMode::Digits, vk::ImeProcess, 0, 2},
        {PracticeMode::Digits, vk::Alt, 0, 2},
        {PracticeMode::MixedCase, vk::Shift, 0, 1},
        {PracticeMode::MixedCase, 'A', 'A', 2},
        {PracticeMode::AllKeys, vk::ImeProcess, 0, 1},
    };
    for (const Case& c : cases) {
        EngineOptions options = atOnce();
        options.backSpaceOnMiss = true;
        Harness h(c.mode, options);
        h.readyAndGo();
        h.wrong();
        h.key(c.key, c.character);
        EXPECT_EQ(h.engine.misses(), c.misses) << modeNumber(c.mode) << " key " << c.key;
        EXPECT_TRUE(h.engine.log().backSpacePending);
    }
}

TEST(RunEngine, MissLimitAbortsWithItsMessage) {
    struct Case {
        int limit;
        int abortAt;
        const char* message;
    };
    // A limit of 0 or below aborts on the first miss. Limit n aborts on miss n + 1, with the limit
    // shown in the message. Limit 49 gets its own message.
    const Case cases[] = {
        {0, 1, "無念！ミスです。全神経を集中してください。"},
        {-3, 1, "無念！ミスです。全神経を集中してください。"},
        {1, 2, "ミスの上限回数　1回を超えました。"},
        {10, 11, "ミスの上限回数　10回を超えました。"},
        {49, 50, "ミスが多過ぎます。始めからやり直してください。"},
    };
    for (const Case& c : cases) {
        for (bool backSpaceOnMiss : {false, true}) {
            SCOPED_TRACE("limit " + std::to_string(c.limit) + (backSpaceOnMiss ? " with BackSpace" : ""));
            EngineOptions options = atOnce();
            options.missLimit = c.limit;
            options.paceDots = true;
            options.backSpaceOnMiss = backSpaceOnMiss;
            Harness h(PracticeMode::AllKeys, options);
            h.readyAndGo();
            h.typeCurrent();
            // Misses 10 ms apart and a last one 1000 ms later give an aborted time of (abortAt −
            // 1)·10 + 1000 ms from GO. For limit 10 that is 1100 ms, or 1.1 s.
            for (int m = 1; m < c.abortAt; ++m) {
                h.after(10);
                h.wrong();
            }
            EXPECT_EQ(h.engine.state(), RunState::Running);
            EXPECT_TRUE(h.rec.warnings.empty());
            h.after(1000);
            h.wrong();
            EXPECT_EQ(h.engine.state(), RunState::Idle);
            EXPECT_EQ(h.rec.warnings, std::vector<std::string>{c.message});
            ASSERT_EQ(h.rec.aborts.size(), 1u);
            EXPECT_EQ(h.rec.aborts[0].run.misses, c.abortAt);
            EXPECT_FLOAT_EQ(h.rec.aborts[0].seconds, (10 * (c.abortAt - 1) + 1000) / 1000.0f);
            EXPECT_FALSE(h.rec.elapsedRuns);
            EXPECT_FALSE(h.rec.paceRuns);
            EXPECT_FALSE(h.rec.keysFirst);
            EXPECT_TRUE(h.rec.ready);
            // The abort clears the miss label and every missed flag, and gives the controls back.
            EXPECT_EQ(h.rec.missLabel, " 0");
            EXPECT_EQ(h.engine.log().missed, (std::array<bool, kDrillLength>{}));
        }
    }
}

TEST(RunEngine, RunLimitIsStrict) {
    struct Case {
        PracticeMode mode;
        std::uint32_t ms;
        bool aborts;
    };
    // The run limit is strict: letters only and digits keep going at exactly 300 s, and mixed case
    // and all keys keep going at 480 s. The abort reports the elapsed seconds and resets the
    // elapsed label to "0.0 ".
    const Case cases[] = {
        {PracticeMode::LettersOnly, 300000, false}, {PracticeMode::LettersOnly, 300001, true},
        {PracticeMode::Digits, 300000, false},      {PracticeMode::Digits, 300050, true},
        {PracticeMode::MixedCase, 300050, false},   {PracticeMode::MixedCase, 480000, false},
        {PracticeMode::AllKeys, 480001, true},
    };
    for (const Case& c : cases) {
        Harness h(c.mode, atOnce());
        h.readyAndGo();
        h.after(c.ms);
        h.engine.elapsedTick();
        SCOPED_TRACE(std::to_string(modeNumber(c.mode)) + " " + std::to_string(c.ms));
        EXPECT_EQ(h.engine.state(), c.aborts ? RunState::Idle : RunState::Running);
        EXPECT_EQ(h.rec.aborts.size(), c.aborts ? 1u : 0u);
        if (c.aborts) {
            EXPECT_FLOAT_EQ(h.rec.aborts[0].seconds, c.ms / 1000.0f);
            EXPECT_EQ(h.rec.warnings, std::vector<std::string>{"遅過ぎます。始めからやり直してください。"});
            EXPECT_EQ(h.rec.elapsedLabel, "0.0 ");
        } else {
            EXPECT_EQ(h.rec.elapsedLabel, formatNumber(c.ms / 1000.0f, "##0.0") + " ");
        }
    }
}

// A lap over the limit aborts at its boundary without an aborted-run line.
TEST(RunEngine, LapLimitIsStrictAndLogsNothing) {
    struct Case {
        PracticeMode mode;
        int lap;  // 1 … 4
        std::uint32_t lapMs;
        bool aborts;
    };
    // Limits seen here: 80 s a lap in letters only, 98 s in mixed case, with any excess aborting.
    // Digits over 80 s aborts as well.
    const Case cases[] = {
        {PracticeMode::LettersOnly, 1, 80000, false}, {PracticeMode::LettersOnly, 1, 80100, true},
        {PracticeMode::LettersOnly, 4, 80100, true},  {PracticeMode::MixedCase, 2, 98000, false},
        {PracticeMode::MixedCase, 2, 98001, true},    {PracticeMode::Digits, 3, 80001, true},
        {PracticeMode::AllKeys, 1, 97999, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(modeNumber(c.mode)) + " lap " + std::to_string(c.lap));
        Harness h(c.mode, atOnce());
        h.readyAndGo();
        const int keys = kLapLength * c.lap;
        for (int i = 0; i < keys; ++i) {
            // Laps before the slow one take 20 s; the slow lap's last key comes late.
            const bool slowLap = i >= kLapLength * (c.lap - 1);
            // Earlier laps take 40·500 ms = 20 s. In the slow lap, 39 keys come 10 ms apart and
            // the last one comes lapMs − 390 ms later, so the lap totals exactly lapMs.
            h.after(i == keys - 1 ? c.lapMs - (slowLap ? 39 * 10 : 0) : (slowLap ? 10 : 500));
            h.typeCurrent();
        }
        EXPECT_EQ(h.engine.state(), c.aborts ? RunState::Idle : RunState::Running);
        EXPECT_TRUE(h.rec.aborts.empty());
        if (c.aborts) {
            EXPECT_EQ(h.rec.warnings, std::vector<std::string>{"遅過ぎます。始めからやり直してください。"});
            EXPECT_FALSE(h.rec.elapsedRuns);
        } else {
            EXPECT_FLOAT_EQ(h.engine.currentRun().laps[c.lap - 1], c.lapMs / 1000.0f);
            EXPECT_EQ(h.rec.laps[c.lap - 1], formatNumber(c.lapMs / 1000.0f, "#0.0") + " ");
        }
    }
}

TEST(RunEngine, RestartCommandsByState) {
    enum class When { Idle, Countdown, Running };
    struct Case {
        When when;
        RestartCommand command;
        bool acts;
        bool logs;
    };
    // In Idle only PopupMenu acts. During the countdown every command acts without logging. While
    // running every command acts and logs the run so far.
    const Case cases[] = {
        {When::Idle, RestartCommand::Escape, false, false},
        {When::Idle, RestartCommand::Menu, false, false},
        {When::Idle, RestartCommand::PopupMenu, true, false},
        {When::Countdown, RestartCommand::Escape, true, false},
        {When::Countdown, RestartCommand::Menu, true, false},
        {When::Countdown, RestartCommand::PopupMenu, true, false},
        {When::Running, RestartCommand::Escape, true, true},
        {When::Running, RestartCommand::Menu, true, true},
        {When::Running, RestartCommand::PopupMenu, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.when)) + " " + std::to_string(static_cast<int>(c.command)));
        EngineOptions options;
        options.paceDots = true;
        Harness h(PracticeMode::LettersOnly, options);
        h.engine.PrepareIdle();
        if (c.when != When::Idle) h.ready();
        if (c.when == When::Running) {
            // 61 ticks of 50 ms reach GO at 3050 ms with the default 3 s count; one key and one
            // miss follow.
            for (int i = 0; i < 61; ++i) {
                h.after(50);
                h.engine.countdownTick();
            }
            h.typeCurrent();
            h.wrong();
        }
        const int hiddenBefore = h.rec.hidden, erasedBefore = h.rec.dotErases;
        h.after(2000);
        h.engine.Restart(c.command);
        EXPECT_EQ(h.engine.state(),
                  c.acts ? RunState::Idle : (c.when == When::Idle ? RunState::Idle : RunState::Running));
        EXPECT_EQ(h.rec.hidden, hiddenBefore + (c.acts ? 1 : 0));
        // Dots stay during a countdown, go after a run.
        EXPECT_EQ(h.rec.dotErases, erasedBefore + (c.acts && c.when != When::Countdown ? 1 : 0));
        ASSERT_EQ(h.rec.aborts.size(), c.logs ? 1u : 0u);
        if (c.logs) {
            // The logged run carries the 2 s since GO and its one miss.
            EXPECT_FLOAT_EQ(h.rec.aborts[0].seconds, 2.0f);
            EXPECT_EQ(h.rec.aborts[0].run.misses, 1);
        }
        EXPECT_TRUE(h.rec.warnings.empty());
    }
}

TEST(RunEngine, EscapeKeyRestartsAndIsTaken) {
    Harness h(PracticeMode::MixedCase, atOnce());
    h.readyAndGo();
    // While running, Escape restarts and is taken; once idle it is left to the controls and logs
    // nothing more.
    EXPECT_TRUE(h.engine.keyDown(vk::Escape));
    EXPECT_EQ(h.engine.state(), RunState::Idle);
    EXPECT_EQ(h.rec.aborts.size(), 1u);
    EXPECT_FALSE(h.engine.keyDown(vk::Escape));
    EXPECT_EQ(h.rec.aborts.size(), 1u);
}

// Laps of an earlier run never reach the aborted-run line of a later one.
TEST(RunEngine, AbortedRunCarriesOnlyItsOwnLaps) {
    Harness h(PracticeMode::Digits, atOnce());
    h.readyAndGo();
    // 45 keys of 100 ms close the first lap at 40·100 = 4.0 s. The second run is stopped before
    // any lap, so all its laps must be zero.
    for (int i = 0; i < 45; ++i) {
        h.after(100);
        h.typeCurrent();
    }
    h.engine.Restart(RestartCommand::Escape);
    ASSERT_EQ(h.rec.aborts.size(), 1u);
    EXPECT_FLOAT_EQ(h.rec.aborts[0].run.laps[0], 4.0f);
    h.readyAndGo();
    h.after(500);
    h.engine.Restart(RestartCommand::Escape);
    ASSERT_EQ(h.rec.aborts.size(), 2u);
    EXPECT_EQ(h.rec.aborts[1].run.laps, (std::array<float, 5>{}));
    EXPECT_EQ(h.rec.aborts[1].run.misses, 0);
}

TEST(RunEngine, ClosingTheScreenLogsOnlyARunThatIsGoing) {
    Harness counting(PracticeMode::LettersOnly);
    counting.ready();
    // Closing during the countdown only stops the countdown timer; closing while running logs the
    // 1.5 s since GO.
    counting.engine.closeScreen();
    EXPECT_TRUE(counting.rec.aborts.empty());
    EXPECT_FALSE(counting.rec.countdownRuns);

    Harness running(PracticeMode::LettersOnly, atOnce());
    running.readyAndGo();
    running.after(1500);
    running.engine.closeScreen();
    ASSERT_EQ(running.rec.aborts.size(), 1u);
    EXPECT_FLOAT_EQ(running.rec.aborts[0].seconds, 1.5f);
    EXPECT_FALSE(running.rec.elapsedRuns);
    EXPECT_FALSE(running.engine.keyDown('A'));
}

TEST(RunEngine, ReadyPreparesAFreshHiddenDrill) {
    EngineOptions options;
    options.paceDots = true;
    Harness h(PracticeMode::LettersOnly, options);
    h.engine.PrepareIdle();
    EXPECT_EQ(h.rec.dotErases, 1);
    const Drill idleDrill = h.engine.drill();
    h.after(1234);
    h.ready();
    EXPECT_EQ(h.engine.state(), RunState::Countdown);
    // READY takes a new drill and hides it. Pace dots are not erased at that moment, and keys are
    // taken first only from GO.
    EXPECT_NE(h.engine.drill(), idleDrill);
    EXPECT_EQ(h.rec.hiddenDrill, h.engine.drill());
    EXPECT_EQ(h.rec.dotErases, 1);  // not right after READY
    EXPECT_EQ(h.rec.pointerMoves, 1);
    EXPECT_EQ(h.rec.readyPresses, 1);
    EXPECT_TRUE(h.rec.countdownRuns);
    EXPECT_FALSE(h.rec.ready);
    EXPECT_FALSE(h.rec.menus);
    EXPECT_FALSE(h.rec.keysFirst);  // only from GO
    EXPECT_EQ(h.engine.log().readyTime, h.clock.milliseconds());
    // A second READY during the countdown changes nothing.
    h.ready();  // READY again while counting: nothing
    EXPECT_EQ(h.rec.readyPresses, 1);

    // Small letters: the letter case reaches the next drill.
    options.letterCase = LetterCase::Small;
    // New options reach the engine at once: after Escape, the next drill has no single capital
    // letters.
    h.engine.setOptions(options);
    h.engine.Restart(RestartCommand::Escape);
    for (const std::string& cell : h.engine.drill())
        ASSERT_FALSE(cell.size() == 1 && std::isupper(static_cast<unsigned char>(cell[0]))) << cell;
}

TEST(RunEngine, PaceTimerRunsOnlyWithATarget) {
    for (bool target : {false, true}) {
        EngineOptions options = atOnce();
        options.paceDots = target;
        Harness h(PracticeMode::Digits, options);
        h.readyAndGo();
        // The pace timer only runs when pace dots are on, but a pace tick reports 4.5 s since GO
        // either way.
        EXPECT_EQ(h.rec.paceRuns, target);
        h.after(4500);
        h.engine.paceTick();
        EXPECT_EQ(h.rec.dotSeconds, std::vector<float>{4.5f});
    }
}

TEST(RunEngine, KeyGuideFollowsTheRun) {
    for (bool missedOnly : {false, true}) {
        EngineOptions options = atOnce();
        options.guideMissedOnly = missedOnly;
        Harness h(PracticeMode::MixedCase, options);
        h.readyAndGo();
        h.typeCurrent();
        h.wrong();
        for (int i = 1; i < kDrillLength; ++i) h.typeCurrent();
        // The guide is reset at GO. The full guide refreshes each position with the cell lit.
        // Missed-only refreshes unlit and lights the cell on a miss. Finishing ends with an unlit
        // refresh at 200.
        const std::vector<std::string> head(h.rec.guide.begin(), h.rec.guide.begin() + 5);
        if (missedOnly) {
            EXPECT_EQ(head, (std::vector<std::string>{"reset", "refresh 1", "miss 1 key", "refresh 2", "refresh 3"}));
        } else {
            EXPECT_EQ(head, (std::vector<std::string>{"reset", "refresh 0 lit", "refresh 1 lit", "refresh 2 lit",
                                                      "refresh 3 lit"}));
        }
        EXPECT_EQ(h.rec.guide.back(), "refresh 200");
    }
}

// The end-of-run flow runs inside the hand-off and ends with PrepareIdle; the
// log it was given stays as it was.
TEST(RunEngine, FlowMayGoIdleInsideTheHandOff) {
    Harness h(PracticeMode::AllKeys, atOnce());
    // The flow waits 700 ms and goes idle inside runFinished. Afterwards the handed log must still
    // be the engine's finishedLog with the finished run, while the engine already holds a new
    // drill.
    h.rec.onFinish = [&] {
        h.after(700);
        h.engine.PrepareIdle();
    };
    for (int run = 0; run < 2; ++run) {
        h.readyAndGo();
        for (int i = 0; i < kDrillLength; ++i) {
            h.after(90);
            h.typeCurrent();
        }
        ASSERT_EQ(h.rec.finishes, run + 1);
        EXPECT_EQ(h.engine.state(), RunState::Idle);
        EXPECT_EQ(h.engine.position(), 0);
        ASSERT_EQ(h.rec.handedLog, &h.engine.finishedLog());
        EXPECT_EQ(h.rec.handedLog->position, 200);
        EXPECT_EQ(h.rec.handedLog->okTime[200], h.rec.finishedLog.okTime[200]);
        EXPECT_NE(h.engine.drill(), h.rec.finishedLog.drill);
    }
}

// Any sequence of events leaves the engine and its log consistent.
TEST(RunEngine, RandomEventSequencesNeverCorruptTheLog) {
    // Forty seeds each pick a mode and a countdown choice from 0 to 4, where 4 is not a valid
    // choice. BackSpace is required on every third seed, the miss limit runs from −5 to 49 in
    // steps of 9, and pace dots are on for even seeds. The clock starts seed minutes before the
    // wrap.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        const PracticeMode mode = kAllModes[seed % 4];
        EngineOptions options;
        options.countdownChoice = static_cast<int>(seed % 5);
        options.backSpaceOnMiss = seed % 3 == 0;
        options.missLimit = static_cast<int>(seed % 7) * 9 - 5;
        options.paceDots = seed % 2 == 0;
        Harness h(mode, options, 0xFFFFFFFFu - seed * 60000u);
        h.rec.onFinish = [&] {
            const RunLog& log = *h.rec.handedLog;
            EXPECT_EQ(log.position, 200);
            // Laps 1-4 closed at their marks, whatever came between.
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(h.rec.finishedRun.laps[k], elapsedSeconds(log.lapMark[k + 1], log.lapMark[k])) << k;
            // Half the time the hand-off goes idle at once, so both paths after a finish are
            // exercised.
            if (random() % 2) h.engine.PrepareIdle();
        };
        for (int step = 0; step < 4000; ++step) {
            const RunState before = h.engine.state();
            const int positionBefore = h.engine.position();
            const int missesBefore = h.engine.misses();
            switch (random() % 17) {
            case 0: h.engine.StartCountdown(); break;
            case 1: h.engine.countdownTick(); break;
            case 2: h.engine.elapsedTick(); break;
            case 3: h.engine.paceTick(); break;
            case 4: h.engine.Restart(static_cast<RestartCommand>(random() % 3)); break;
            case 5:
                if (random() % 8 == 0) h.engine.PrepareIdle();
                break;
            // Moves the clock back up to 5 s; unsigned subtraction wraps below zero.
            case 6: h.clock.setMilliseconds(h.clock.milliseconds() - random() % 5000); break;  // backwards
            case 7: h.after(random() % 200000); break;
            case 8: h.engine.keyDown(static_cast<int>(random() % 256), static_cast<int>(random() % 8)); break;
            case 9: h.engine.character(random() % 130); break;
            case 10: h.backSpace(); break;
            case 11: h.wrong(); break;
            case 12:
                if (random() % 50 == 0) h.engine.closeScreen();
                break;
            case 13: {
                // Key codes and characters outside any real range must not disturb the log.
                const int keys[] = {std::numeric_limits<int>::min(), -1, 0, 256, std::numeric_limits<int>::max()};
                h.engine.keyDown(keys[random() % 5], -1);
                h.engine.character(random() % 2 ? 0xFFFFFFFFu : 0xFF3Fu);
                break;
            }
            default:
                h.after(random() % 400);
                if (h.engine.state() == RunState::Running) {
                    h.typeCurrent();
                } else {
                    h.engine.countdownTick();
                }
            }
            const RunLog& log = h.engine.log();
            ASSERT_GE(log.position, 0);
            ASSERT_LE(log.position, kDrillLength);
            // No single event may add more than one miss.
            ASSERT_LE(h.engine.misses() - missesBefore, 1);
            if (h.engine.state() == RunState::Running) {
                ASSERT_LT(log.position, kDrillLength);
                ASSERT_GE(log.position, before == RunState::Running ? positionBefore : 0);
                ASSERT_LE(log.position, positionBefore + 1);
                // While running, misses never exceed the limit; a limit of 0 or below allows none.
                ASSERT_LE(h.engine.misses(), std::max(options.missLimit, 0));
            }
            if (h.engine.state() == RunState::Finishing) {
                ASSERT_EQ(log.position, kDrillLength);
            }
            // Outside a run the position either stays or resets to 0. Misses change only when
            // leaving the countdown.
            if (before != RunState::Running && h.engine.state() != RunState::Running) {
                // Nothing is judged outside a run.
                ASSERT_TRUE(log.position == positionBefore || log.position == 0);
                ASSERT_TRUE(h.engine.misses() == missesBefore || before == RunState::Countdown);
            }
            // No cell beyond the current position may be marked missed.
            for (int i = log.position + 1; i < kDrillLength; ++i)
                ASSERT_FALSE(log.missed[i]) << "a cell ahead of the position was missed";
        }
    }
}

}  // namespace
}  // namespace kf
