/*
 * Checks start-up, reload, saving and closing of the practice screens, and the pure helpers behind
 * them (window placement, argument patterns, data-folder choice and the lock probe), against a
 * temporary data folder and a fake clock. The fixture owns the folder, the clock and one
 * ProgramState whose data folder and clock point at them. start() runs StartUp with fixed screen
 * and window sizes. restartProgram() swaps in a fresh ProgramState while keeping the files, so a
 * second start() behaves like a new run of the program over what the first one left.
 */
#include "records/startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include <filesystem>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/cp932.h"
#include "core/file_io.h"
#include "records/detail_records.h"
#include "records/top_table.h"
#include "support/temp_dir.h"

namespace kf {
namespace {

namespace fs = std::filesystem;

// A 1920 x 1080 screen and the letters-only window of 9840 x 4335 plus a menu
// bar of 20 pixels, in twips.
constexpr std::int32_t kScreenW = 1920 * 15;
// At 15 twips per pixel, 1920 x 1080 gives 28800 x 16200 twips.
constexpr std::int32_t kScreenH = 1080 * 15;
constexpr std::int32_t kWindowW = 9840;
// The 300 twips of menu bar are the 20 pixels times 15, and they come back as
// state.heightAllowance.
constexpr std::int32_t kWindowH = 4335 + 300;

class StartUpTest : public ::testing::Test {
protected:
    // The fake clock reads 09:30:15, which the tests expect as practiceStartTime 34215 seconds.
    StartUpTest() : clock(1000, {{2026, 12, 13}, 9, 30, 15, 0}) {
        state.dataFolder = dir.path();
        state.clock = &clock;
    }

    // Each call feeds the same screen and window sizes, so the centred position is always (28800 -
    // 9840) / 2 = 9480 by (16200 - 4635) / 2 = 5782 in integer division.
    StartUpResult start(std::optional<std::string> argument = std::nullopt) {
        StartUpInput in;
        in.screenWidth = kScreenW;
        in.screenHeight = kScreenH;
        in.windowWidth = kWindowW;
        in.windowHeight = kWindowH;
        in.argument = std::move(argument);
        return StartUp(state, in);
    }

    void writeSettings(const Settings& s) { ASSERT_TRUE(WriteSettings(dir.path(), s)); }

    // Dot size, countdown and letter case are copied from the current state, so a save changes
    // nothing but the window position unless a test overrides a field afterwards.
    ModeStateValues valuesAt(double left, double top) const {
        ModeStateValues v;
        v.windowLeftTwips = left;
        v.windowTopTwips = top;
        v.dotSize = state.settings.dotSize();
        v.countdownChoice = state.settings.countdownChoice();
        v.letterCase = state.letterCase;
        return v;
    }

    // The same clock is kept, so the time keeps counting across the simulated restart, and any
    // advance made earlier still holds.
    void restartProgram() {
        state = ProgramState{};
        state.dataFolder = dir.path();
        state.clock = &clock;
    }

    // A missing file reads as "<missing>", so it never compares equal to the empty file that
    // start-up is expected to create.
    std::string read(const std::string& name) { return readFile(dir / name).value_or("<missing>"); }

    test::TempDir dir;
    FakeClock clock;
    ProgramState state;
};

TEST_F(StartUpTest, FirstStartInAnEmptyFolderCreatesTheFilesAndAppliesTheDefaults) {
    StartUpResult r = start();
    EXPECT_TRUE(r.failures.empty());

    // The new settings file as written, before any default reaches it.
    EXPECT_EQ(read(kSettingsFileName), formatSettings(Settings{}));
    // The record and detail files are created with nothing in them.
    EXPECT_EQ(read("TimeLorS.log"), "");
    EXPECT_EQ(read("DtldLorS.log"), "");
    EXPECT_TRUE(fs::is_directory(dir / kHistoryFolderName));
    EXPECT_FALSE(state.rankingListPresent);

    const Settings& s = state.settings;
    EXPECT_EQ(s.numberSlots[slot::MissLimit], 49);
    EXPECT_EQ(s.textSlots[slot::DrillFont], "ＭＳ ゴシック");
    EXPECT_EQ(s.textSlots[slot::DrillFontBold], "True");
    EXPECT_EQ(s.numberSlots[slot::ScreenSize], 3);
    EXPECT_EQ(s.settingsInitialised, -1);
    EXPECT_EQ(s.countdownChoice(), 0);
    EXPECT_EQ(s.dotSize(), 3);
    EXPECT_EQ(state.windowLeft, (kScreenW - kWindowW) / 2);
    EXPECT_EQ(state.windowTop, (kScreenH - kWindowH) / 2);
    // The allowance is the given window height less the 4335 twips of the letters-only window,
    // which is 300 here. Width is given as exactly 9840, so its allowance is 0.
    EXPECT_EQ(state.heightAllowance, 300);
    EXPECT_EQ(state.widthAllowance, 0);
    EXPECT_EQ(state.firstMode, PracticeMode::LettersOnly);
    EXPECT_EQ(state.letterCase, LetterCase::Capitals);
    EXPECT_FLOAT_EQ(state.practiceStartTime, 9 * 3600 + 30 * 60 + 15);
    EXPECT_TRUE(state.firstLoadDone);

    // The first save carries the defaults and the window position into the file.
    TopTable table = LoadTopTable(dir.path(), PracticeMode::LettersOnly);
    // The table is loaded and then passed back unchanged, so this save writes only the mode slots
    // and the settings.
    ASSERT_TRUE(SaveModeState(state, PracticeMode::LettersOnly, table, valuesAt(state.windowLeft, state.windowTop)));
    Settings saved = LoadSettings(dir.path());
    EXPECT_EQ(saved.numberSlots[slot::MissLimit], 49);
    EXPECT_EQ(saved.textSlots[slot::DrillFont], "ＭＳ ゴシック");
    EXPECT_EQ(saved.textSlots[slot::DrillFontBold], "True");
    EXPECT_EQ(saved.settingsInitialised, -1);
    EXPECT_EQ(saved.numberSlots[slot::ScreenSize], 3);
    // The tests fit countdown × 10 + dot size: 0 and 3 give 3 here, and 2 and 4 give 24 further
    // down.
    EXPECT_EQ(saved.countdownAndDotSize, 3);
    EXPECT_EQ(saved.windowLeft, (kScreenW - kWindowW) / 2);

    // The next run of the program does not apply the defaults again.
    saved.numberSlots[slot::MissLimit] = 20;
    // The file keeps settingsInitialised -1 from the first save, so the restarted program treats
    // the defaults as already applied and keeps the 20.
    writeSettings(saved);
    restartProgram();
    start();
    EXPECT_EQ(state.settings.numberSlots[slot::MissLimit], 20);
}

TEST_F(StartUpTest, LegacySettingsAreTakenOverWithStartModeOneAsSmallLetters) {
    // Only the values checked below matter. Start mode 1 must become letters-only in small
    // letters.
    std::string old = "\"\"\r\n0\r\n1\r\n2400\r\n3000\r\n-1\r\n12\r\n-1\r\n0\r\n-1\r\n-1\r\n";
    ASSERT_TRUE(replaceFile(dir / kLegacySettingsFileName, old));
    StartUpResult r = start();

    EXPECT_FALSE(fs::exists(dir / kLegacySettingsFileName));
    Settings written = LoadSettings(dir.path());
    // Nothing is saved in this test, so the file still holds the value read from the old file.
    EXPECT_EQ(written.startMode, 1);  // the file keeps the old value until the next save
    EXPECT_EQ(written.windowTop, 2400);
    EXPECT_EQ(written.windowLeft, 3000);
    EXPECT_EQ(written.keyboardLayout, -1);
    EXPECT_EQ(written.countdownAndDotSize, 12);
    EXPECT_EQ(written.noDetailsEachRun, -1);
    EXPECT_EQ(written.guideMissedOnly, -1);
    EXPECT_EQ(written.missSoundOff, -1);
    // Taking over the old file does not mark the defaults as applied.
    EXPECT_EQ(written.settingsInitialised, 0);

    EXPECT_EQ(r.firstMode, PracticeMode::LettersOnly);
    // In memory, start mode 1 is turned into letters-only with small letters, and startMode
    // becomes 0.
    EXPECT_EQ(state.letterCase, LetterCase::Small);
    EXPECT_EQ(state.settings.startMode, 0);
    EXPECT_EQ(state.windowLeft, 3000);
    EXPECT_EQ(state.windowTop, 2400);
}

// When both files exist, only the start mode (3) is taken from the old one. Every other slot of
// the current file survives, and the old file is still removed.
TEST_F(StartUpTest, LegacySettingsBesideACurrentFileKeepTheCurrentSlots) {
    Settings current;
    current.numberSlots[slot::MissLimit] = 30;
    current.textSlots[150] = "kept";
    current.settingsInitialised = -1;
    writeSettings(current);
    ASSERT_TRUE(replaceFile(dir / kLegacySettingsFileName, "\"\"\r\n0\r\n3\r\n"));
    start();
    Settings written = LoadSettings(dir.path());
    EXPECT_EQ(written.startMode, 3);
    EXPECT_EQ(written.numberSlots[slot::MissLimit], 30);
    EXPECT_EQ(written.textSlots[150], "kept");
    EXPECT_FALSE(fs::exists(dir / kLegacySettingsFileName));
}

TEST_F(StartUpTest, OlderDetailFilesGetTheirNewNamesUnlessTheNewOnesExist) {
    ASSERT_TRUE(replaceFile(dir / "DetailLandS.kfn", "mixed"));
    ASSERT_TRUE(replaceFile(dir / "DetailNum.kfn", "old digits"));
    ASSERT_TRUE(replaceFile(dir / "DtldNum.log", "new digits"));
    ASSERT_TRUE(replaceFile(dir / "DetailALL.kfn", "all"));
    start();
    EXPECT_EQ(read("DtldLanS.log"), "mixed");
    EXPECT_FALSE(fs::exists(dir / "DetailLandS.kfn"));
    EXPECT_FALSE(fs::exists(dir / "DtldLandS.log"));
    EXPECT_EQ(read("DtldAll.log"), "all");
    EXPECT_EQ(read("DetailNum.kfn"), "old digits");
    EXPECT_EQ(read("DtldNum.log"), "new digits");
}

TEST_F(StartUpTest, ReadOnlyDataFilesAreMadeWritable) {
    for (const char* name : {"ComKF.kfn", "TimeAll.log", "DtldNum.log", "KFPast.Log"}) {
        ASSERT_TRUE(replaceFile(dir / name, ""));
        // Removing every write bit makes each file read-only for the check that follows.
        fs::permissions(dir / name, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        ASSERT_TRUE(isReadOnly(dir / name));
    }
    start();
    for (const char* name : {"ComKF.kfn", "TimeAll.log", "DtldNum.log", "KFPast.Log"})
        EXPECT_FALSE(isReadOnly(dir / name)) << name;
}

// The letters-only table carries the letter case and the record entry. BestLapsSlot1 holds the
// handle in name and the entry type in misses, and BestLapsSlot2's misses holds the mailer choice.
TEST_F(StartUpTest, LetterCaseAndRecordEntryValuesComeFromTheLettersOnlyTable) {
    TopTable t;
    t.setLetterCase(LetterCase::Small);
    t[BestLapsSlot1].name = "ハンドル";
    t[BestLapsSlot1].misses = 1;
    t[BestLapsSlot2].misses = 1;
    ASSERT_TRUE(WriteTopTable(dir.path(), PracticeMode::LettersOnly, t));
    // Only the presence of the ranking list file is tested, not its contents.
    ASSERT_TRUE(replaceFile(dir / kRankingListFileName, "x"));
    start();
    EXPECT_EQ(state.letterCase, LetterCase::Small);
    EXPECT_EQ(state.recordEntry.handle, "ハンドル");
    EXPECT_EQ(state.recordEntry.entryType, 1);
    EXPECT_EQ(state.recordEntry.mailerChoice, 1);
    EXPECT_TRUE(state.rankingListPresent);
}

// The cases bound a kept position as 0 < top ≤ sh - 480, left ≤ sw - 480 and left + w ≥ 1020. Any
// other position centres the window. With sw = 28800, left 28320 is kept and 28321 is centred.
TEST(WindowPlacement, OffScreenPositionsCentreTheWindow) {
    const std::int32_t w = 9840, h = 4635, sw = 28800, sh = 16200;
    // Here cx = (28800 - 9840) / 2 = 9480 and cy = (16200 - 4635) / 2 = 5782.
    const std::int32_t cx = (sw - w) / 2, cy = (sh - h) / 2;
    struct Case {
        const char* what;
        std::int32_t left, top;
        bool centred;
    };
    // The two extreme int32 cases must centre without the margin arithmetic wrapping round into an
    // accepted value.
    const Case cases[] = {
        {"saved position on screen", 2000, 1500, false},
        {"top 0 means never saved", 2000, 0, true},
        {"top just inside the bottom margin", 2000, sh - 480, false},
        {"top below the bottom margin", 2000, sh - 479, true},
        {"left just inside the right margin", sw - 480, 1500, false},
        {"left beyond the right margin", sw - 479, 1500, true},
        {"negative top", 2000, -1, true},
        {"left leaves 1020 twips on screen", 1020 - w, 1500, false},
        {"left leaves less than 1020 twips", 1019 - w, 1500, true},
        {"negative left still showing enough", -3000, 1500, false},
        {"huge values from a damaged file", 2147483647, 2147483647, true},
        {"most negative left", -2147483647 - 1, 1500, true},
    };
    for (const Case& c : cases) {
        Placement p = placeWindow(c.left, c.top, sw, sh, w, h);
        EXPECT_EQ(p.centred, c.centred) << c.what;
        EXPECT_EQ(p.left, c.centred ? cx : c.left) << c.what;
        EXPECT_EQ(p.top, c.centred ? cy : c.top) << c.what;
    }
}

// Only the four detail names count, spelled as here or all in capitals, and surrounding quotes are
// stripped. More than one "log" or more than one "LOG" gives TwoFiles. One of each does not,
// because the match respects case.
TEST(CommandLine, ArgumentPatterns) {
    using K = ArgumentKind;
    struct Case {
        std::string text;
        K kind;
        PracticeMode mode;
        std::string file;
    };
    // Mode and file are compared only for DetailFile results, so L merely fills the other rows.
    const PracticeMode L = PracticeMode::LettersOnly;
    const Case cases[] = {
        {"", K::None, L, ""},
        {"/home/u/DtldNum.log", K::DetailFile, PracticeMode::Digits, "/home/u/DtldNum.log"},
        {"/home/u/DtldLorS.log", K::DetailFile, L, "/home/u/DtldLorS.log"},
        {"/home/u/DtldLanS.log", K::DetailFile, PracticeMode::MixedCase, "/home/u/DtldLanS.log"},
        {"D:\\KF\\DTLDALL.LOG", K::DetailFile, PracticeMode::AllKeys, "D:\\KF\\DTLDALL.LOG"},
        {"\"/home/u/my files/DtldAll.log\"", K::DetailFile, PracticeMode::AllKeys, "/home/u/my files/DtldAll.log"},
        {"/x/DTLDNUM.LOG", K::DetailFile, PracticeMode::Digits, "/x/DTLDNUM.LOG"},
        // Only the two spellings count.
        {"/home/u/dtldnum.log", K::None, L, ""},
        {"/home/u/DtldNum.Log", K::None, L, ""},
        {"/home/u/DtldLandS.log", K::None, L, ""},
        {"/home/u/TimeLorS.log", K::None, L, ""},
        // Two names, or one "log" too many.
        {"/home/u/logs/DtldNum.log", K::TwoFiles, L, ""},
        {"/a/DtldNum.log /b/DtldAll.log", K::TwoFiles, L, ""},
        {"\"A.LOG\" \"B.LOG\"", K::TwoFiles, L, ""},
        {"loglog", K::TwoFiles, L, ""},
        {"/LOGS/DTLDNUM.LOG", K::TwoFiles, L, ""},
        // Case is respected: "LOG" before a final "log" is not a second name.
        {"/LOGS/DtldNum.log", K::DetailFile, PracticeMode::Digits, "/LOGS/DtldNum.log"},
        {"log", K::None, L, ""},
        {"\"", K::None, L, ""},
    };
    for (const Case& c : cases) {
        ArgumentResult r = classifyArgument(c.text);
        EXPECT_EQ(r.kind, c.kind) << c.text;
        if (c.kind == K::DetailFile) {
            EXPECT_EQ(r.mode, c.mode) << c.text;
            EXPECT_EQ(r.file, c.file) << c.text;
        }
    }
}

// Start mode 3 opens all keys, and the saved position is used as it is because it passes
// placeWindow. An argument with two names gives oneFileOnly on the letters-only screen. A
// recognised detail file is kept as pendingFileArgument. A misspelled name is ignored, so the
// saved start mode decides again.
TEST_F(StartUpTest, TheArgumentDecidesTheFirstScreen) {
    Settings s;
    s.startMode = 3;
    s.windowTop = 1500;
    s.windowLeft = 2000;
    writeSettings(s);

    {
        StartUpResult r = start();
        EXPECT_EQ(r.firstMode, PracticeMode::AllKeys);
        EXPECT_EQ(state.windowLeft, 2000);
        EXPECT_EQ(state.windowTop, 1500);
        EXPECT_FALSE(r.oneFileOnly);
        EXPECT_FALSE(r.externalDetail);
    }
    {
        restartProgram();
        // Two "log" in the argument make this a two-files case, so nothing is kept for later
        // opening.
        StartUpResult r = start("/home/u/logs/DtldNum.log");
        EXPECT_TRUE(r.oneFileOnly);
        EXPECT_EQ(r.firstMode, PracticeMode::LettersOnly);
        EXPECT_FALSE(state.pendingFileArgument);
    }
    {
        restartProgram();
        StartUpResult r = start("/tmp/DtldNum.log");
        ASSERT_TRUE(r.externalDetail);
        EXPECT_EQ(r.externalDetail->mode, PracticeMode::Digits);
        EXPECT_EQ(state.pendingFileArgument, fs::path("/tmp/DtldNum.log"));
        EXPECT_EQ(r.firstMode, PracticeMode::LettersOnly);
    }
    {
        restartProgram();
        StartUpResult r = start("/tmp/dtldnum.log");
        EXPECT_FALSE(r.externalDetail);
        EXPECT_FALSE(r.oneFileOnly);
        EXPECT_EQ(r.firstMode, PracticeMode::AllKeys);
    }
}

// Text slots 193 and 196 become launches in slot order, each with its number slot as the show
// state. Slots 192 and 198 must not be picked up.
TEST_F(StartUpTest, LaunchListIsOpenedOnTheFirstLoadOnly) {
    Settings s;
    s.textSlots[193] = "/usr/bin/true";
    s.numberSlots[193] = 1;
    s.textSlots[196] = "メモ.txt";
    s.numberSlots[196] = 3;
    s.textSlots[192] = "not a launch slot";
    s.textSlots[198] = "not a launch slot";
    writeSettings(s);

    StartUpResult first = start();
    ASSERT_EQ(first.launches.size(), 2u);
    EXPECT_EQ(first.launches[0].target, "/usr/bin/true");
    EXPECT_EQ(first.launches[0].showState, 1);
    EXPECT_EQ(first.launches[1].target, "メモ.txt");
    EXPECT_EQ(first.launches[1].showState, 3);

    // The letters-only screen loads again after a mode switch.
    EXPECT_TRUE(ReloadLettersOnly(state).launches.empty());
}

// A reload takes the window position from the in-memory settings, not the file, and keeps unsaved
// menu changes and the record entry. It restarts the practice time from the clock and recreates
// the removed history folder. Screen size and allowances from the first start stay as they were.
TEST_F(StartUpTest, ReloadOfTheLettersOnlyScreenKeepsTheSettingsInMemory) {
    start("/a/DtldNum.log /b/DtldAll.log");
    state.settings.numberSlots[slot::HideLaps] = 1;  // changed by a menu, not saved yet
    state.recordEntry.handle = "新しい名前";         // entered in another mode
    state.settings.windowLeft = 3000;
    state.settings.windowTop = 2000;
    // One hour moves the expected practice start from 09:30:15 to 10:30:15, that is 37815 seconds.
    clock.advance(3600 * 1000);
    fs::remove_all(dir / kHistoryFolderName);

    StartUpResult again = ReloadLettersOnly(state);
    EXPECT_FALSE(again.oneFileOnly);
    EXPECT_EQ(again.firstMode, PracticeMode::LettersOnly);
    EXPECT_EQ(state.settings.numberSlots[slot::HideLaps], 1);
    EXPECT_EQ(state.recordEntry.handle, "新しい名前");
    EXPECT_EQ(state.windowLeft, 3000);
    EXPECT_EQ(state.windowTop, 2000);
    EXPECT_FLOAT_EQ(state.practiceStartTime, 10 * 3600 + 30 * 60 + 15);
    EXPECT_TRUE(fs::is_directory(dir / kHistoryFolderName));
    EXPECT_EQ(state.screenWidth, kScreenW);
    EXPECT_EQ(state.heightAllowance, 300);
}

TEST_F(StartUpTest, SlotsThatNoScreenUsesSurviveStartUpAndSave) {
    // Sixteen header lines come first, followed by a number line and a quoted text line for each
    // slot. Every slot gets a distinct value so that any slot lost or moved shows in the byte
    // compare.
    std::vector<std::string> lines = {"\"" + toCp932("予備") + "\"",
                                      "-7",
                                      "0",
                                      "1500",
                                      "2000",
                                      "0",
                                      "21",
                                      "0",
                                      "5",
                                      "0",
                                      "0",
                                      "-1",
                                      "0",
                                      "9",
                                      "0",
                                      "0"};
    for (int i = 0; i < kSettingsSlots; ++i) {
        lines.push_back(std::to_string(1000 + i));
        lines.push_back("\"" + toCp932("値" + std::to_string(i)) + "\"");
    }
    // Header 16 plus two lines per slot, plus one, is the text line of slot 77.
    lines[16 + 2 * 77 + 1] = "\"\xED\x40\"";  // bytes Unicode would not give back
    std::string file;
    for (const auto& l : lines) file += l + "\r\n";
    ASSERT_TRUE(replaceFile(dir / kSettingsFileName, file));

    start();
    TopTable table = LoadTopTable(dir.path(), PracticeMode::LettersOnly);
    // The position 2000, 1500 matches the header, so a lossless save must give the same bytes
    // back.
    ASSERT_TRUE(SaveModeState(state, PracticeMode::LettersOnly, table, valuesAt(2000, 1500)));
    EXPECT_EQ(read(kSettingsFileName), file);
}

// The mode's own values go into ModeStateSlot of its table: the target in laps[0] and laps[1], the
// run counter in misses and the last name in name. The letters-only table alone also gets the
// record entry and the letter case.
TEST_F(StartUpTest, SaveModeStateWritesTheModeSlotsAndTheSettings) {
    start();
    state.recordEntry = {"ハンドル", 1, 1};
    TopTable table = LoadTopTable(dir.path(), PracticeMode::LettersOnly);
    // The two halves round to even, giving 1234 and 2346.
    ModeStateValues v = valuesAt(1234.5, 2345.5);  // halves to even
    v.target = {6.5f, TargetKind::BestMinus05};
    v.runCounter = 321;
    v.lastName = "たろう";
    v.letterCase = LetterCase::Small;
    v.countdownChoice = 2;
    v.dotSize = 4;
    ASSERT_TRUE(SaveModeState(state, PracticeMode::LettersOnly, table, v));

    TopTable stored = parseTopTable(read("TimeLorS.log"));
    EXPECT_EQ(stored[ModeStateSlot].laps[0], 6.5f);
    EXPECT_EQ(stored[ModeStateSlot].laps[1], 2.0f);
    EXPECT_EQ(stored[ModeStateSlot].misses, 321);
    EXPECT_EQ(stored[ModeStateSlot].name, "たろう");
    EXPECT_EQ(stored.letterCase(), LetterCase::Small);
    EXPECT_EQ(stored[BestLapsSlot1].name, "ハンドル");
    EXPECT_EQ(stored[BestLapsSlot1].misses, 1);
    EXPECT_EQ(stored[BestLapsSlot2].misses, 1);

    Settings s = LoadSettings(dir.path());
    EXPECT_EQ(s.windowLeft, 1234);
    EXPECT_EQ(s.windowTop, 2346);
    // Countdown 2 and dot size 4 give 24.
    EXPECT_EQ(s.countdownAndDotSize, 24);

    // Other modes leave slots 107–109 to their own lists.
    TopTable digits = LoadTopTable(dir.path(), PracticeMode::Digits);
    ASSERT_TRUE(SaveModeState(state, PracticeMode::Digits, digits, v));
    TopTable storedDigits = parseTopTable(read("TimeNum.log"));
    EXPECT_EQ(storedDigits[ModeStateSlot].misses, 321);
    // A save in the digits mode leaves the record-entry slots empty and lap 4 of LastPlacesSlot at
    // 0.
    EXPECT_EQ(storedDigits[BestLapsSlot1].name, "");
    EXPECT_EQ(storedDigits[LastPlacesSlot].laps[4], 0.0f);
}

TEST_F(StartUpTest, ClosingEndsTheProgramOrSwitchesTheMode) {
    start();
    std::vector<std::string> events;
    state.quit = [&] { events.push_back("quit"); };
    // Whether TimeAll.log exists at the moment of the call shows whether the abort ran before or
    // after the save.
    auto abortRun = [&] {
        // The run is logged before anything is saved.
        events.push_back(fs::exists(dir / "TimeAll.log") ? "abort after save" : "abort");
    };
    TopTable table = LoadTopTable(dir.path(), PracticeMode::AllKeys);
    // The file is removed so that the save under test is the one that creates it again.
    fs::remove(dir / "TimeAll.log");

    // A mode switch saves with the new StartMode and keeps Detail.txt.
    ASSERT_TRUE(replaceFile(dir / kDetailExportFileName, "detail"));
    ASSERT_TRUE(
        closePracticeScreen(state, PracticeMode::AllKeys, table, valuesAt(2000, 1500), PracticeMode::Digits, abortRun));
    EXPECT_EQ(events, (std::vector<std::string>{"abort"}));
    // Switching to digits saves start mode 4.
    EXPECT_EQ(LoadSettings(dir.path()).startMode, 4);
    EXPECT_TRUE(fs::exists(dir / kDetailExportFileName));

    // The program end deletes Detail.txt and quits.
    events.clear();
    // The file is removed again, because the first close wrote it.
    fs::remove(dir / "TimeAll.log");
    ASSERT_TRUE(closePracticeScreen(state, PracticeMode::AllKeys, table, valuesAt(2000, 1500), std::nullopt, abortRun));
    EXPECT_EQ(events, (std::vector<std::string>{"abort", "quit"}));
    EXPECT_FALSE(fs::exists(dir / kDetailExportFileName));
    // The save still took place before quitting.
    EXPECT_TRUE(fs::exists(dir / "TimeAll.log"));
    EXPECT_EQ(LoadSettings(dir.path()).windowLeft, 2000);
}

// Files whose names end in ".tmp" plus a suffix go from both folders. Ordinary history files are
// left as they are.
TEST_F(StartUpTest, LeftoversOfKilledWritesGoFromTheDataAndHistoryFolders) {
    const fs::path history = dir / kHistoryFolderName;
    fs::create_directories(history);
    // As a kill during a record write and during the heavy-user cache write leave them.
    ASSERT_TRUE(replaceFile(dir / "TimeLorS.log.tmp4711-123", "half"));
    ASSERT_TRUE(replaceFile(history / "1310260.kfn.tmp4711-99", "half"));
    ASSERT_TRUE(replaceFile(history / "131026t.txt", "kept\r\n"));
    start();
    EXPECT_FALSE(fs::exists(dir / "TimeLorS.log.tmp4711-123"));
    EXPECT_FALSE(fs::exists(history / "1310260.kfn.tmp4711-99"));
    EXPECT_EQ(read(std::string(kHistoryFolderName) + "/131026t.txt"), "kept\r\n");
}

// A folder is reported as NotAFile and a named pipe as NotRegular. They are reported in this order
// and nothing else is reported.
TEST_F(StartUpTest, DataFilesThatAreNoFilesAreToldByWhatStandsThere) {
    fs::create_directory(dir / "TimeAll.log");
    ASSERT_EQ(::mkfifo((dir / "KFPast.Log").c_str(), 0600), 0);
    const StartUpResult r = start();  // returns: nothing waits on the pipe
    ASSERT_EQ(r.failures.items.size(), 2u);
    EXPECT_EQ(r.failures.items[0].file.filename(), "TimeAll.log");
    EXPECT_EQ(r.failures.items[0].problem, FileProblem::NotAFile);
    EXPECT_EQ(r.failures.items[1].file.filename(), "KFPast.Log");
    EXPECT_EQ(r.failures.items[1].problem, FileProblem::NotRegular);
}

// The hook fails only the Write step with the given errno. ENOSPC and EDQUOT give the disk-full
// message, and any other errno gives the plain no-lock message.
TEST(DataFolder, AFullDiskIsToldAsSuchWhenTheLockCannotBeMade) {
    test::TempDir dir;
    const struct {
        int err;
        const char* message;
    } cases[] = {{ENOSPC, kDiskFullAtStartMessage},
                 {EDQUOT, kDiskFullAtStartMessage},
                 {EACCES, kNoLockMessage},
                 {EROFS, kNoLockMessage}};
    for (const auto& c : cases) {
        setWriteStepHookForTesting(
            [&](WriteStep step, const fs::path&) { return step == WriteStep::Write ? c.err : 0; });
        EXPECT_STREQ(noLockMessage(dir.path()), c.message) << c.err;
    }
    // The empty hook is set back so that later tests write normally.
    setWriteStepHookForTesting({});
    EXPECT_TRUE(fs::is_empty(dir.path())) << "the probe leaves nothing behind";
}

// A non-empty first argument is used as it is. Otherwise an absolute second argument gets
// "keyforn" appended. Otherwise the home folder gets ".local/share/keyforn", and a relative or
// missing second argument falls through to it.
TEST(DataFolder, EnvironmentDecidesWhereTheDataLives) {
    EXPECT_EQ(dataFolderFor("/srv/kf", "/x/data", "/home/u"), fs::path("/srv/kf"));
    EXPECT_EQ(dataFolderFor("", "/x/data", "/home/u"), fs::path("/x/data/keyforn"));
    EXPECT_EQ(dataFolderFor(nullptr, nullptr, "/home/u"), fs::path("/home/u/.local/share/keyforn"));
    EXPECT_EQ(dataFolderFor(nullptr, "relative", "/home/u"), fs::path("/home/u/.local/share/keyforn"));

    test::TempDir dir;
    EXPECT_TRUE(ensureDataFolder(dir / "a" / "b"));
    EXPECT_TRUE(fs::is_directory(dir / "a" / "b"));
    // Missing parents are created too, and the folder ends up with exactly owner read, write and
    // execute (0700).
    EXPECT_EQ(fs::status(dir / "a" / "b").permissions() & fs::perms::all, fs::perms::owner_all);
    ASSERT_TRUE(replaceFile(dir / "file", "x"));
    std::string error;
    // A path that is an existing plain file fails, and a message is filled in.
    EXPECT_FALSE(ensureDataFolder(dir / "file", &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace kf
