/*
 * Runs one practice mode's state machine. PrepareIdle, StartCountdown, countdownTick and go move
 * the engine from Idle through Countdown to Running. keyDown or character then judges each key
 * against the drill cell at m_log.position, and correct, miss and closeLap update the RunLog and
 * m_currentRun. Drawing is reported to the PracticeView, and every end of a run (finish, abort,
 * drop) goes to the RunHandOff. Ticks read the injected Clock and are ignored outside their state.
 * prepareIdle clears the log and lap flags and draws a new drill, while misses and laps of
 * m_currentRun are reset only in go.
 */
#include "practice/run_engine.h"

#include <algorithm>
#include <cmath>

#include "core/format.h"
#include "core/virtual_keys.h"
#include "practice/drill.h"

namespace kf {

namespace {

// keyUse counters of the digits mode (1-based as the record files count them).
constexpr int kMainRow = 1, kKeypad = 2, kSpaceBar = 3, kEnterKey = 4, kPlusKey = 5;

// Shared receiver used when no view is given, so every call through m_view runs without a null
// check; one object serves all engines.
PracticeView& blankView() {
    static PracticeView view;
    return view;
}

// Receiver used when no session is given: RunHandOff's methods have empty bodies, so a finished,
// aborted or dropped run then goes nowhere.
RunHandOff& nowhere() {
    static RunHandOff handOff;
    return handOff;
}

// Keys of an embedded or Num-Lock-off keypad that stand for digit d.
bool isKeypadAlternative(int d, int key) {
    // Indexed by digit: with Num Lock off, keypad 0 sends Insert, keypad 1 sends End, and so on. d
    // must be 0–9, which digitsKeyUse ensures before calling.
    static constexpr int kNavigation[10] = {vk::Insert, vk::End,   vk::Down, vk::PageDown, vk::Left,
                                            vk::Clear,  vk::Right, vk::Home, vk::Up,       vk::PageUp};
    // Digits 7–9 have no letter here; their 0 entries are skipped by the test below, so a key code
    // of 0 never matches.
    static constexpr int kEmbedded[10] = {'M', 'J', 'K', 'L', 'U', 'I', 'O', 0, 0, 0};
    return key == kNavigation[d] || (kEmbedded[d] != 0 && key == kEmbedded[d]);
}

// The keyUse counter of a correct digits-mode key, 0 for a miss.
int digitsKeyUse(const std::string& cell, int key) {
    // A space cell accepts three keys, each counted in its own keyUse slot: Space, Enter, or
    // Add/Semicolon as the plus key.
    if (cell == kSpaceCell) {
        if (key == vk::Space) return kSpaceBar;
        if (key == vk::Enter) return kEnterKey;
        if (key == vk::Add || key == vk::Semicolon) return kPlusKey;
        return 0;
    }
    if (cell.size() != 1 || cell[0] < '0' || cell[0] > '9') return 0;
    const int d = cell[0] - '0';
    if (key == '0' + d) return kMainRow;
    // Example: cell "5" with Numpad5, or with Clear from a Num-Lock-off keypad, returns kKeypad
    // (2), which correct() adds to keyUse[1].
    if (key == vk::Numpad0 + d || isKeypadAlternative(d, key)) return kKeypad;
    return 0;
}

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool lettersOnlyCorrect(const std::string& cell, int key, LetterCase letterCase) {
    if (cell == kSpaceCell) return key == vk::Space;
    if (cell == ",") return key == vk::Comma;
    if (cell == ".") return key == vk::Period;
    // Only letter cells compare by code: otherwise Delete (46) would type "."
    // and Print Screen (44) ",".
    if (cell.size() != 1 || !isLetter(cell[0])) return false;
    // For small letters the key is that of the capital: 'a' (97) minus 32 gives 65, the code of
    // key A. With Capitals the cell code is used as it is.
    const int code = static_cast<unsigned char>(cell[0]);
    return key == code - (letterCase == LetterCase::Small ? 32 : 0);
}

// Keys that neither count nor miss in the letters-only mode. BackSpace lands here only when no
// miss waits, because judgeKey tests a pending miss first.
bool isIgnoredInLettersOnly(int key) {
    switch (key) {
    case vk::BackSpace:
    case vk::Shift:
    case vk::Ctrl:
    case vk::Eisu:
    case vk::LeftWin:
    case vk::Muhenkan:
    case vk::Hiragana:
    case vk::Apps: return true;
    default: return false;
    }
}

// Encodes one code point as 1 to 4 UTF-8 bytes, so a typed character can be compared with a cell
// stored as UTF-8; U+3042 (below 0x10000) gives E3 81 82.
void appendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | ((c >> 18) & 0x07));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Space cells and, in the all-keys mode, ampersand cells have their own cell constants, so they
// are tested first. An ASCII code must equal a one-byte cell; any other code is encoded and
// compared with the whole cell.
bool characterCorrect(PracticeMode mode, const std::string& cell, std::uint32_t code) {
    if (cell == kSpaceCell && code == ' ') return true;
    if (mode == PracticeMode::AllKeys && cell == kAmpersandCell && code == '&') return true;
    if (code < 0x80) return cell.size() == 1 && static_cast<unsigned char>(cell[0]) == code;
    std::string typed;
    appendUtf8(typed, code);
    return typed == cell;
}

// Countdown choice → start number N (countdown length + 1).
int countdownStart(int choice) {
    // Choice 0 and any unknown value give 4, a 3 s countdown. Choice 3 gives 1, so the first tick
    // is already GO.
    switch (choice) {
    case 1: return 3;
    case 2: return 2;
    case 3: return 1;
    default: return 4;
    }
}

// Each number is indented further than the one before. Any other n clears the text.
std::string_view countdownText(int n) {
    switch (n) {
    case 3: return " 3";
    case 2: return "   2";
    case 1: return "     1";
    default: return "";
    }
}

}  // namespace

// The default limit 49 and any limit of 0 or below get fixed texts; every other limit is written
// into the message.
std::string missLimitMessage(int missLimit) {
    if (missLimit == 49) return std::string(kTooManyMissesMessage);
    if (missLimit <= 0) return std::string(kFirstMissMessage);
    return "ミスの上限回数　" + std::to_string(missLimit) + "回を超えました。";
}

RunEngine::RunEngine(PracticeMode mode, const Clock& clock, PracticeView* view, RunHandOff* handOff,
                     const EngineOptions& options)
    : m_mode(mode),
      m_clock(clock),
      m_view(view ? view : &blankView()),
      m_handOff(handOff ? handOff : &nowhere()),
      m_options(options) {
    // A drill to query before the screen's first PrepareIdle.
    m_log.drill = NewDrill(m_mode, m_options.letterCase, m_clock);
}

// A null view again means the shared receiver, so m_view is never null.
void RunEngine::setView(PracticeView* view) { m_view = view ? view : &blankView(); }

void RunEngine::setHandOff(RunHandOff* handOff) { m_handOff = handOff ? handOff : &nowhere(); }

void RunEngine::setOptions(const EngineOptions& options) { m_options = options; }

void RunEngine::PrepareIdle() {
    // Dots stay on screen right after READY and while a countdown runs.
    prepareIdle(m_state != RunState::Countdown);
}

// The log and lap flags are cleared before the new drill is stored in the fresh log, and the view
// then hides that drill's cells. m_currentRun is left alone here; go() resets it.
void RunEngine::prepareIdle(bool eraseDots) {
    PracticeView& l = *m_view;
    m_state = RunState::Idle;
    l.keysTakenFirst(false);
    l.runMenusEnabled(true);
    l.countdownChanged(-1, "");
    if (eraseDots) l.paceDotsErased();
    l.countdownTimer(false);
    l.elapsedTimer(false);
    l.paceTimer(false);
    l.readyEnabled(true);
    l.labelsReset();
    l.guideReset();
    m_log = RunLog{};
    m_lapClosed = {};
    l.idleReset();
    m_log.drill = NewDrill(m_mode, m_options.letterCase, m_clock);
    l.cellsHidden(m_log.drill);
}

// Ignored unless Idle, so READY during a countdown or run does nothing. prepareIdle(false) draws
// the fresh drill but keeps the pace dots.
void RunEngine::StartCountdown() {
    if (m_state != RunState::Idle) return;
    PracticeView& l = *m_view;
    l.movePointerOffBoard();
    prepareIdle(false);
    m_state = RunState::Countdown;
    m_log.position = 0;
    m_log.keyUse = {};
    l.countdownTimer(true);
    l.readyEnabled(false);
    // Every countdownTick measures from this reading.
    m_log.readyTime = m_clock.milliseconds();
    l.runMenusEnabled(false);
    l.readyPressed();
}

void RunEngine::Restart(RestartCommand command) {
    if (m_state == RunState::Finishing) return;  // the end-of-run flow owns the screen until its PrepareIdle
    // Escape and Menu act only while going. PopupMenu also acts from Idle, where it only draws a
    // new drill.
    if (command != RestartCommand::PopupMenu && !isGoing()) return;
    // Only a started run is logged as aborted; a countdown that is stopped leaves no record.
    if (m_state == RunState::Running)
        m_handOff->runAborted(m_currentRun, elapsedSeconds(m_clock.milliseconds(), m_log.goTime));
    PrepareIdle();
}

// Unlike Restart, this neither redraws the board nor draws a new drill. It only stops the timers
// and releases the keys, and the log stays as it was.
void RunEngine::closeScreen() {
    PracticeView& l = *m_view;
    const bool running = m_state == RunState::Running;
    m_state = RunState::Idle;
    l.countdownTimer(false);
    l.elapsedTimer(false);
    l.paceTimer(false);
    l.keysTakenFirst(false);
    if (running) m_handOff->runAborted(m_currentRun, elapsedSeconds(m_clock.milliseconds(), m_log.goTime));
}

void RunEngine::countdownTick() {
    if (m_state != RunState::Countdown) return;
    m_view->inputMethodOff();
    // goTime and goWallTime are rewritten on every tick, so the readings of the tick that calls
    // go() are the ones kept.
    m_log.goTime = m_clock.milliseconds();
    m_log.goWallTime = static_cast<float>(m_clock.secondsSinceMidnight());
    const double sinceReady = elapsedMs(m_log.goTime, m_log.readyTime) / 1000.0;
    // Example with choice 0 (start 4): a tick 0.5 s after READY gives n 3 and shows " 3", at 2.5 s
    // n is 1, and at 3.1 s n is 0 and GO follows. At the very start n is 4, above 3, so nothing is
    // shown.
    const double n = std::floor(countdownStart(m_options.countdownChoice) - sinceReady);
    // A tick that comes late (n below 0) is GO as well, so the countdown always ends.
    if (n <= 0)
        go();
    else if (n <= 3)
        m_view->countdownChanged(static_cast<int>(n), countdownText(static_cast<int>(n)));
}

void RunEngine::go() {
    PracticeView& l = *m_view;
    l.countdownTimer(false);
    l.elapsedTimer(true);
    if (m_options.paceDots) l.paceTimer(true);
    // okTime[0] is read afresh, while lap 1 is timed from goTime.
    m_log.okTime[0] = m_clock.milliseconds();
    m_log.lapMark[0] = m_log.goTime;
    m_state = RunState::Running;
    l.keysTakenFirst(true);
    l.countdownChanged(0, " GO!");
    m_currentRun.misses = 0;
    m_currentRun.laps = {};  // laps of an earlier run must not reach an aborted-run line
    l.cellsRevealed(m_log.drill);
    m_log.position = 0;
    if (!m_options.guideMissedOnly) l.guideRefresh(0, true);
}

void RunEngine::elapsedTick() {
    if (m_state != RunState::Running) return;
    const float elapsed = elapsedSeconds(m_clock.milliseconds(), m_log.goTime);
    m_log.elapsed = elapsed;
    m_view->elapsedChanged(formatNumber(elapsed, "##0.0") + " ");
    // Past the mode's run limit, the run is logged as aborted first, then the board goes idle, and
    // only then is the warning shown, as runDropped expects.
    if (elapsed > runLimitSeconds(m_mode)) {
        m_view->elapsedTimer(false);
        m_handOff->runAborted(m_currentRun, elapsed);
        prepareIdle(true);
        m_handOff->runDropped(kTooSlowMessage);
    }
}

void RunEngine::paceTick() {
    if (m_state != RunState::Running) return;
    m_view->paceDotsMoved(elapsedSeconds(m_clock.milliseconds(), m_log.goTime));
}

bool RunEngine::keyDown(int virtualKey, int shift) {
    // Returning false while Idle leaves every key to the controls.
    if (m_state == RunState::Idle) return false;
    if (virtualKey == vk::Escape) {
        Restart(RestartCommand::Escape);
        return true;
    }
    // During the countdown every key except Escape is swallowed unjudged.
    if (m_state != RunState::Running) return true;
    if (virtualKey == vk::Alt && m_mode != PracticeMode::Digits)
        return true;  // swallowed; only the digits mode judges it
    // While a digits-mode miss waits, the input-method key is judged like any other key, so it
    // counts as one more miss.
    const bool digitsPending = m_mode == PracticeMode::Digits && m_log.backSpacePending;
    if (virtualKey == vk::ImeProcess && !digitsPending) {
        m_view->inputMethodOff();
        return true;
    }
    // Character-judged modes wait for the character event. shift plays no part in judging.
    if (!judgesByCharacter(m_mode)) judgeKey(virtualKey);
    return true;
}

bool RunEngine::character(std::uint32_t code) {
    if (m_state == RunState::Idle) return false;
    // Code 0 carries no character and is ignored.
    if (m_state != RunState::Running || !judgesByCharacter(m_mode) || code == 0) return true;
    if (m_log.backSpacePending) {
        if (code == vk::BackSpace)
            clearMiss();
        else
            pendingMiss();
        return true;
    }
    // BackSpace with no miss waiting neither moves back nor counts as a miss.
    if (code == vk::BackSpace) return true;
    if (characterCorrect(m_mode, m_log.drill[m_log.position], code))
        correct(0);
    else
        miss();
    return true;
}

void RunEngine::judgeKey(int key) {
    if (m_log.backSpacePending) {
        if (key == vk::BackSpace)
            clearMiss();
        else
            pendingMiss();
        return;
    }
    const std::string& cell = m_log.drill[m_log.position];
    if (m_mode == PracticeMode::Digits) {
        if (key == vk::BackSpace) return;
        if (const int counter = digitsKeyUse(cell, key))
            correct(counter);
        else
            miss();
        return;
    }
    if (isIgnoredInLettersOnly(key)) return;
    if (lettersOnlyCorrect(cell, key, m_options.letterCase))
        correct(0);
    else
        miss();
}

// keyUseCounter is 1-based (kMainRow … kPlusKey), or 0 when the mode does not count key use.
void RunEngine::correct(int keyUseCounter) {
    PracticeView& l = *m_view;
    l.cellTyped(m_log.position);
    if (keyUseCounter > 0) ++m_log.keyUse[keyUseCounter - 1];
    const int position = ++m_log.position;
    // The guide moves to the next cell unless only misses are guided or no cell is left.
    l.guideRefresh(position, !m_options.guideMissedOnly && position < kDrillLength);
    m_log.okTime[position] = m_clock.milliseconds();

    if (position == kDrillLength) {
        // Hand-off: the flow gets a copy, so PrepareIdle may renew the log while it runs.
        m_state = RunState::Finishing;
        // The last lap is closed here, because the return below keeps the final position from
        // reaching closeLap.
        m_lapClosed[kLaps - 1] = true;
        m_finishedLog = m_log;
        m_handOff->runFinished(m_finishedLog, m_currentRun);
        return;  // the flow may have gone idle already: touch nothing more
    }
    // With lap marks at 40, 80, 120 and 160, position 80 closes lap 2.
    if (position % kLapLength == 0) closeLap(position / kLapLength);
}

void RunEngine::closeLap(int lap) {
    // Each lap is measured at most once per run; prepareIdle clears these flags.
    if (m_lapClosed[lap - 1]) return;
    m_lapClosed[lap - 1] = true;
    m_log.lapMark[lap] = m_clock.milliseconds();
    // A lap lasts from the previous mark to this one, and lap 1 starts at goTime.
    const float seconds = elapsedSeconds(m_log.lapMark[lap], m_log.lapMark[lap - 1]);
    m_currentRun.laps[lap - 1] = seconds;
    m_view->lapClosed(lap - 1, formatNumber(seconds, "#0.0") + " ");
    if (seconds > lapLimitSeconds(m_mode)) {
        // Too slow a lap is dropped without an aborted-run line.
        m_view->elapsedTimer(false);
        prepareIdle(true);
        m_handOff->runDropped(kTooSlowMessage);
    }
}

void RunEngine::miss() {
    PracticeView& l = *m_view;
    const int position = m_log.position;
    // A miss never moves the position. With backSpaceOnMiss the next keys go to pendingMiss until
    // BackSpace clears the miss.
    if (m_options.backSpaceOnMiss) m_log.backSpacePending = true;
    ++m_currentRun.misses;
    l.missesChanged(m_currentRun.misses, std::to_string(m_currentRun.misses));
    if (m_options.backSpaceOnMiss || m_options.guideMissedOnly)
        l.guideLightMiss(position, m_options.backSpaceOnMiss, m_options.guideMissedOnly);
    if (!m_options.missSoundOff) l.beep();
    l.cellMissed(position);
    // missed and missTime hold only the latest miss at this cell, and clearMiss later overwrites
    // missTime.
    m_log.missed[position] = true;
    m_log.missTime[position] = m_clock.milliseconds();
    if (missLimitReached()) missLimitAbort();
}

// A key other than BackSpace while a miss waits is counted and sounded, but the cell is not marked
// again.
void RunEngine::pendingMiss() {
    ++m_currentRun.misses;
    m_view->missesChanged(m_currentRun.misses, std::to_string(m_currentRun.misses));
    if (!m_options.missSoundOff) m_view->beep();
    if (missLimitReached()) missLimitAbort();
}

// With the default limit 49, the 50th miss aborts; with limit 0, the first miss does.
bool RunEngine::missLimitReached() const {
    // A limit below 0 (a damaged settings file) acts as 0: the first miss aborts.
    return m_currentRun.misses > std::max(m_options.missLimit, 0);
}

// runAborted gets m_currentRun before the board goes idle, and the warning comes only after that.
void RunEngine::missLimitAbort() {
    PracticeView& l = *m_view;
    l.paceTimer(false);
    l.keysTakenFirst(false);
    m_handOff->runAborted(m_currentRun, elapsedSeconds(m_clock.milliseconds(), m_log.goTime));
    l.elapsedTimer(false);
    prepareIdle(true);
    m_handOff->runDropped(missLimitMessage(m_options.missLimit));
}

void RunEngine::clearMiss() {
    m_log.backSpacePending = false;
    // From here on the cell's missTime holds the time of BackSpace, not of the miss.
    m_log.missTime[m_log.position] = m_clock.milliseconds();
    m_view->cellMissCleared(m_log.position);
    m_view->guideRefresh(m_log.position, !m_options.guideMissedOnly);
}

}  // namespace kf
