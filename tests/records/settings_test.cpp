/*
 * Checks reading and writing of the settings file. It is CR LF separated lines: a quoted text,
 * fifteen numbers, then kSettingsSlots pairs of a number and a quoted text, 416 lines in all.
 * parseSettings and formatSettings are tested for exact byte round trips, leniency with short or
 * damaged input, and the legacy line count. WriteSettings and LoadSettings are tested for
 * whole-file replacement, failed writes, unreadable or damaged files, and finding the file
 * whatever the case of its name. Item accessors that pack or interpret stored values come last.
 */
#include "records/settings.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <string>
#include <vector>

#include "core/cp932.h"
#include "core/file_io.h"
#include "support/temp_dir.h"

namespace kf {
namespace {

// Any bytes after the last CR LF are reported as a failure, so a file missing its final line end
// fails here.
std::vector<std::string> splitCrLf(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find("\r\n", pos);
        EXPECT_NE(end, std::string::npos) << "line without CR LF at byte " << pos;
        if (end == std::string::npos) break;
        lines.push_back(bytes.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

std::string joinCrLf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

// A file as the earlier version writes it, every line distinct.
std::vector<std::string> sampleLines() {
    // Sixteen header lines, then one pair per slot. Slot i holds i × 1000 − 70000 (slot 199 gives
    // 129000) and the text "スロット" with i appended, in code page 932.
    std::vector<std::string> lines = {"\"" + toCp932("予備") + "\"",
                                      "-7",
                                      "3",
                                      "2400",
                                      "-1500",
                                      "-1",
                                      "23",
                                      "-1",
                                      "5",
                                      "-1",
                                      "-1",
                                      "-1",
                                      "-1",
                                      "9",
                                      "-1",
                                      "-1"};
    for (int i = 0; i < kSettingsSlots; ++i) {
        lines.push_back(std::to_string(i * 1000 - 70000));
        lines.push_back("\"" + toCp932("スロット" + std::to_string(i)) + "\"");
    }
    return lines;
}

TEST(SettingsFile, NewFileIs416LinesOfEmptyTextsAndZeros) {
    const std::string bytes = formatSettings(Settings{});
    const auto lines = splitCrLf(bytes);
    ASSERT_EQ(lines.size(), 416u);
    EXPECT_EQ(lines[0], "\"\"");
    for (int i = 1; i < 16; ++i) EXPECT_EQ(lines[i], "0") << "line " << i + 1;
    for (int i = 16; i < 416; i += 2) {
        EXPECT_EQ(lines[i], "0") << "line " << i + 1;
        EXPECT_EQ(lines[i + 1], "\"\"") << "line " << i + 2;
    }
    // The 201 empty texts take 4 bytes each with CR LF, and the 215 zeros take 3 bytes each.
    EXPECT_EQ(bytes.size(), 201u * 4 + 215u * 3);
}

TEST(SettingsFile, ReadsEveryLineIntoItsItemAndWritesTheSameBytes) {
    const std::string file = joinCrLf(sampleLines());
    SettingsLoadReport report;
    Settings s = parseSettings(file, kSettingsLines, &report);
    EXPECT_EQ(report.linesRead, 416);
    EXPECT_EQ(report.linesRejected, 0);

    EXPECT_EQ(s.reservedText, "予備");
    EXPECT_EQ(s.reservedInt1, -7);
    EXPECT_EQ(s.startMode, 3);
    EXPECT_EQ(s.windowTop, 2400);
    EXPECT_EQ(s.windowLeft, -1500);
    EXPECT_EQ(s.keyboardLayout, -1);
    EXPECT_EQ(s.countdownAndDotSize, 23);
    // 23 packs countdown 2 in the tens digit and dot size 3 in the units digit.
    EXPECT_EQ(s.countdownChoice(), 2);
    EXPECT_EQ(s.dotSize(), 3);
    EXPECT_EQ(s.noDetailsEachRun, -1);
    EXPECT_EQ(s.reservedInt2, 5);
    EXPECT_EQ(s.reservedInt3, 9);
    EXPECT_EQ(s.backSpaceOnMiss, -1);
    EXPECT_EQ(s.numberSlots[0], -70000);
    EXPECT_EQ(s.numberSlots[199], 199000 - 70000);
    EXPECT_EQ(s.textSlots[0], "スロット0");
    EXPECT_EQ(s.textSlots[199], "スロット199");

    // Writing back must reproduce the file byte for byte.
    EXPECT_EQ(formatSettings(s), file);
}

TEST(SettingsFile, TextsThatUnicodeCannotCarryKeepTheirBytes) {
    auto lines = sampleLines();
    // An NEC-selected IBM extension character (its Unicode form is written
    // back with the IBM code) and a byte that is no code page 932 at all.
    lines[16 + 2 * 50 + 1] = std::string("\"\xED\x40\"");
    lines[16 + 2 * 51 + 1] = std::string("\"ab\x80\"");
    const std::string file = joinCrLf(lines);
    Settings s = parseSettings(file);
    // Texts whose bytes do not survive a trip through Unicode must still be written back unchanged
    // while no screen has changed them.
    EXPECT_EQ(formatSettings(s), file);

    // A text that a screen changed is written from its new value.
    s.textSlots[50] = "ＭＳ 明朝";
    // A changed slot is encoded afresh from its new value.
    EXPECT_EQ(splitCrLf(formatSettings(s))[16 + 2 * 50 + 1], "\"" + toCp932("ＭＳ 明朝") + "\"");
}

TEST(SettingsFile, ShortOrDamagedFilesTakeWhatParsesAndKeepNewFileValuesForTheRest) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        int rejected;
        Settings expected;
    };
    Settings five;
    five.reservedText = "x";
    five.reservedInt1 = 1;
    five.startMode = 2;
    five.windowTop = 300;
    five.windowLeft = 400;

    Settings badMiddle = five;  // line 4 unreadable: WindowTop stays 0, the rest lines up
    badMiddle.windowTop = 0;
    badMiddle.keyboardLayout = -1;

    Settings outOfRange;  // 300 is no Byte, 70000 no Integer
    outOfRange.reservedText = "y";
    outOfRange.windowTop = 15;

    Settings lenient;
    lenient.reservedText = "quoted \"inside\"";
    lenient.reservedInt1 = -3;
    lenient.startMode = 2;  // 2.5 → 2, halves to even
    lenient.windowTop = 4;  // 3.5 → 4
    lenient.windowLeft = 12;

    // In the out-of-range case, 70000 and 300 are both rejected while 15 still reaches windowTop.
    // In the lenient case, blanks are trimmed, "+12" reads 12 and inner quotes are kept.
    const std::vector<Case> cases = {
        {"five lines", {"\"x\"", "1", "2", "300", "400"}, 0, five},
        {"unparseable line", {"\"x\"", "1", "2", "abc", "400", "-1"}, 1, badMiddle},
        {"out of range", {"\"y\"", "70000", "300", "15"}, 2, outOfRange},
        {"blanks, fractions, inner quotes", {"\"quoted \"inside\"\"", " -3 ", "2.5", "3.5", "+12"}, 0, lenient},
        {"empty file", {}, 0, Settings{}},
    };
    for (const Case& c : cases) {
        SettingsLoadReport report;
        Settings s = parseSettings(joinCrLf(c.lines), kSettingsLines, &report);
        EXPECT_EQ(s, c.expected) << c.what;
        EXPECT_EQ(report.linesRead, static_cast<int>(c.lines.size())) << c.what;
        EXPECT_EQ(report.linesRejected, c.rejected) << c.what;
        // However short the input, formatting always yields the full 416 lines.
        EXPECT_EQ(splitCrLf(formatSettings(s)).size(), 416u) << c.what;
    }
}

TEST(SettingsFile, AcceptsLfLineEndsAndAMissingLastLineEnd) {
    // LF and CR LF ends may be mixed, and the last line may lack its end.
    Settings s = parseSettings("\"a\"\n5\n4\n100\r\n200");
    EXPECT_EQ(s.reservedText, "a");
    EXPECT_EQ(s.reservedInt1, 5);
    EXPECT_EQ(s.startMode, 4);
    EXPECT_EQ(s.windowTop, 100);
    EXPECT_EQ(s.windowLeft, 200);
}

TEST(SettingsFile, LegacyFileReadsOnlyItsElevenItems) {
    auto lines = sampleLines();
    Settings s = parseSettings(joinCrLf(lines), kLegacySettingsLines);
    EXPECT_EQ(s.missSoundOff, -1);        // line 11
    EXPECT_EQ(s.settingsInitialised, 0);  // line 12 is not read
    EXPECT_EQ(s.numberSlots[0], 0);
    EXPECT_EQ(s.textSlots[0], "");
}

TEST(SettingsFile, WriteReplacesTheFileWholeAndLoadReadsItBack) {
    test::TempDir dir;
    Settings s;
    s.startMode = 4;
    s.textSlots[slot::DrillFont] = "ＭＳ ゴシック";
    s.numberSlots[slot::MissLimit] = 49;
    ASSERT_TRUE(WriteSettings(dir.path(), s));
    SettingsLoadReport report;
    // Load must give back exactly the settings that were written, and report that the file was
    // found.
    EXPECT_EQ(LoadSettings(dir.path(), &report), s);
    EXPECT_TRUE(report.fileFound);

    // A save killed half-way leaves the previous file.
    const std::string before = *readFile(dir / kSettingsFileName);
    Settings changed = s;
    changed.startMode = 2;
    // The hook fails only the Write step with ENOSPC, which WriteSettings reports as DiskFull.
    setWriteStepHookForTesting([](WriteStep step, const fs::path&) { return step == WriteStep::Write ? ENOSPC : 0; });
    EXPECT_EQ(WriteSettings(dir.path(), changed).problem, FileProblem::DiskFull);
    // The hook is cleared so later writes go through.
    setWriteStepHookForTesting({});
    EXPECT_EQ(*readFile(dir / kSettingsFileName), before);
}

// The guarded path of the record files: a file that cannot be read is left
// exactly as it is, a damaged one is kept aside before it is replaced.
TEST(SettingsFile, AnUnreadableFileIsNeverWrittenOverAndADamagedOneIsKeptAside) {
    test::TempDir dir;
    const fs::path file = dir / kSettingsFileName;
    fs::create_symlink(kSettingsFileName, file);  // a link to itself cannot be opened
    SettingsLoadReport report;
    EXPECT_EQ(LoadSettings(dir.path(), &report), Settings{});
    EXPECT_TRUE(report.unreadable);
    // A file that could not be read is refused for writing with CannotRead, and the link stays
    // untouched.
    EXPECT_EQ(WriteSettings(dir.path(), Settings{}).problem, FileProblem::CannotRead);
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(fs::read_symlink(file), kSettingsFileName);

    fs::remove(file);
    Settings s;
    s.startMode = 3;
    // The first 200 bytes of a valid file serve as the damaged file. WriteSettings keeps a copy of
    // it at keptCopy before replacing it.
    const std::string damaged = formatSettings(s).substr(0, 200);
    ASSERT_TRUE(replaceFile(file, damaged));
    const FileResult written = WriteSettings(dir.path(), s);
    ASSERT_TRUE(written);
    ASSERT_FALSE(written.keptCopy.empty());
    EXPECT_EQ(readFile(written.keptCopy), damaged);
    EXPECT_EQ(readFile(file), formatSettings(s));
    // settingsBytesWhole accepts the complete formatted output.
    EXPECT_TRUE(settingsBytesWhole(formatSettings(s)));
}

TEST(SettingsFile, MissingFileGivesNewFileValues) {
    test::TempDir dir;
    SettingsLoadReport report;
    EXPECT_EQ(LoadSettings(dir.path(), &report), Settings{});
    EXPECT_FALSE(report.fileFound);
}

TEST(SettingsFile, FileNameFromTheWindowsVersionIsFoundWhateverItsCase) {
    test::TempDir dir;
    // The upper-case file name must be found. Writing then goes to that same file, so no file
    // under kSettingsFileName appears.
    ASSERT_TRUE(replaceFile(dir / "COMKF.KFN", "\"\"\r\n0\r\n3\r\n"));
    EXPECT_EQ(LoadSettings(dir.path()).startMode, 3);
    Settings s;
    s.startMode = 2;
    ASSERT_TRUE(WriteSettings(dir.path(), s));
    EXPECT_EQ(LoadSettingsFile(dir / "COMKF.KFN").startMode, 2);
    EXPECT_FALSE(std::filesystem::exists(dir / kSettingsFileName));
}

// The packed countdown-and-dot-size item: the countdown is the tens digit
// (0–3), the pen width the units digit (1–5); damaged digits read as the
// new-file values, and each setter leaves the other digit alone.
TEST(SettingsItems, CountdownAndDotSizeDigits) {
    const struct {
        int item, countdown, dot;
    } reads[] = {{31, 3, 1}, {25, 2, 5}, {30, 3, 3}, {0, 0, 3}, {9, 0, 3}, {16, 1, 3}, {47, 0, 3}, {255, 0, 5}};
    // For example, 47 has tens digit 4 (over 3), so its countdown reads 0, and units digit 7 (over
    // 5), so its dot reads 3. 255 has tens 25, giving 0, and keeps units 5.
    for (const auto& c : reads) {
        Settings s;
        s.countdownAndDotSize = static_cast<std::uint8_t>(c.item);
        EXPECT_EQ(s.countdownChoice(), c.countdown) << c.item;
        EXPECT_EQ(s.dotSize(), c.dot) << c.item;
    }
    Settings s;
    s.countdownAndDotSize = 30;
    // 30 becomes 35, then setCountdownChoice(1) makes it 15. Out-of-range values clamp: 9 to 5 and
    // 7 to 3.
    s.setDotSize(5);
    EXPECT_EQ(s.countdownAndDotSize, 35);
    s.setCountdownChoice(1);
    EXPECT_EQ(s.countdownAndDotSize, 15);
    s.setDotSize(9);  // out of range: the nearest width
    EXPECT_EQ(s.dotSize(), 5);
    s.setCountdownChoice(7);
    EXPECT_EQ(s.countdownChoice(), 3);
}

// Flags stored as −1/0: what reads as on, and what the setters write back.
TEST(SettingsItems, FlagsReadOneWayAndWriteTheFileValues) {
    Settings s;
    EXPECT_TRUE(s.detailsEachRun());
    EXPECT_FALSE(s.guidesMissedOnly() || s.missSoundMuted() || s.keepsAbortedRuns() || s.top99Dated() ||
                 s.backSpaceAfterMiss() || s.compactMode());
    EXPECT_EQ(s.keyboard(), KeyboardKind::DosV);
    // Any value but −1 shows the details; any non-zero mutes or guides.
    s.noDetailsEachRun = 5;
    EXPECT_TRUE(s.detailsEachRun());
    s.guideMissedOnly = 1;
    s.missSoundOff = 1;
    EXPECT_TRUE(s.guidesMissedOnly() && s.missSoundMuted());
    s.saveAbortedRuns = 1;
    s.top99ByDate = 1;
    s.backSpaceOnMiss = 1;
    // These three read as on only for exactly −1, so 1 leaves them off.
    EXPECT_FALSE(s.keepsAbortedRuns() || s.top99Dated() || s.backSpaceAfterMiss());
    s.keyboardLayout = 3;
    // 3 also reads as Pc98, while the new-file 0 reads as DosV.
    EXPECT_EQ(s.keyboard(), KeyboardKind::Pc98);

    Settings w;
    w.setDetailsEachRun(false);
    w.setGuidesMissedOnly(true);
    w.setMissSoundMuted(true);
    w.setKeepsAbortedRuns(true);
    w.setTop99Dated(true);
    w.setBackSpaceAfterMiss(true);
    w.setKeyboard(KeyboardKind::Pc98);
    // Every setter stores −1 for its chosen state, including the inverted details flag when the
    // details are turned off.
    for (int v : {w.noDetailsEachRun, w.guideMissedOnly, w.missSoundOff, w.saveAbortedRuns, w.top99ByDate,
                  w.backSpaceOnMiss, w.keyboardLayout})
        EXPECT_EQ(v, -1);
}

TEST(SettingsItems, ScreenSizeAndDrillFont) {
    Settings s;
    // Sizes 1, 2 and 4 are kept, and anything outside 1–4 reads as 3.
    for (auto [stored, read] : {std::pair{0, 3}, {1, 1}, {2, 2}, {4, 4}, {5, 3}, {-1, 3}}) {
        s.numberSlots[slot::ScreenSize] = stored;
        EXPECT_EQ(s.screenSize(), read) << stored;
    }
    // The cell font and the checked font item read boldness the same way.
    EXPECT_EQ(s.drillFont(), "ＭＳ ゴシック");
    // Only the exact text "False" reads as not bold; an empty text and lower-case "true" both read
    // bold.
    for (auto [stored, bold] : {std::pair{"True", true}, {"False", false}, {"", true}, {"true", true}}) {
        s.textSlots[slot::DrillFontBold] = stored;
        EXPECT_EQ(s.drillFontBold(), bold) << stored;
    }
    s.setDrillFont("ＭＳ 明朝", false);
    EXPECT_EQ(s.textSlots[slot::DrillFont], "ＭＳ 明朝");
    EXPECT_EQ(s.textSlots[slot::DrillFontBold], "False");

    Settings fresh;
    // applyDisplayDefaults fills only items that are unset: a fresh Settings gets size 3 and a
    // bold ゴシック font, while s keeps its 4 and its 明朝 font.
    fresh.applyDisplayDefaults();
    EXPECT_EQ(fresh.numberSlots[slot::ScreenSize], 3);
    EXPECT_EQ(fresh.textSlots[slot::DrillFont], "ＭＳ ゴシック");
    EXPECT_EQ(fresh.textSlots[slot::DrillFontBold], "True");
    s.numberSlots[slot::ScreenSize] = 4;
    s.applyDisplayDefaults();
    EXPECT_EQ(s.numberSlots[slot::ScreenSize], 4) << "set values stay";
    EXPECT_EQ(s.textSlots[slot::DrillFont], "ＭＳ 明朝");
}

}  // namespace
}  // namespace kf
