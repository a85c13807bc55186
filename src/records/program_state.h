#pragma once
// What lives for the whole run of the program and what every practice screen
// is handed: the data folder, the settings, the clock and what start-up found.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/clock.h"
#include "practice/modes.h"
#include "records/settings.h"

namespace kf {

// The three values of the record entry screen, kept in the letters-only top
// table (slot 108 name and misses, slot 109 misses) between runs of the program.
struct RecordEntryValues {
    std::string handle;             // slot 108 name
    std::int32_t entryType = 0;     // slot 108 misses: 0 new entry, 1 update
    std::int32_t mailerChoice = 0;  // slot 109 misses: 0 start the mail program, 1 copy only
};

struct ProgramState {
    std::filesystem::path dataFolder;
    Settings settings;  // written only through SaveModeState
    Clock* clock = nullptr;

    // Seconds since midnight when the letters-only screen last loaded.
    float practiceStartTime = 0.0f;

    // Window frame allowances in twips: outer size minus the designed inner
    // size of the letters-only screen (9840 x 4335). Other windows add them.
    std::int32_t heightAllowance = 0;
    std::int32_t widthAllowance = 0;

    // Available screen area, twips: the placement rules of every screen.
    std::int32_t screenWidth = 0;
    std::int32_t screenHeight = 0;

    // False until the first start-up has finished (launch list, argument).
    bool firstLoadDone = false;

    // Where the first practice screen opens (twips, already placed on screen)
    // and which one; a mode switch opens the next screen at the current one.
    std::int32_t windowLeft = 0;
    std::int32_t windowTop = 0;
    PracticeMode firstMode = PracticeMode::LettersOnly;
    LetterCase letterCase = LetterCase::Capitals;  // of the letters-only mode

    // KFlkg.csv exists: the national ranking menu items are shown.
    bool rankingListPresent = false;

    // A detail file named on the command line; while set, every practice
    // screen selects detail record 10 when it loads.
    std::optional<std::filesystem::path> pendingFileArgument;

    RecordEntryValues recordEntry;

    // Set by the program's start: ends the event loop. Tests leave it empty
    // or count the calls.
    std::function<void()> quit;
};

}  // namespace kf
