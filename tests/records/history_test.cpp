/*
 * Tests how finished and aborted runs become fixed-width history lines and how they are appended
 * to per-day files in the history folder. The line tests pin each column, the rank rule and the
 * byte length in code page 932. The append tests drive a FakeClock and check which file the date
 * picks and the CR LF endings. They also check recovery from a removed folder, a torn last line, a
 * last line missing its line end, and a read-only file.
 */
#include "records/history.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/cp932.h"
#include "core/file_io.h"
#include "records/fixtures/record_test_util.h"
#include "support/temp_dir.h"

namespace kf {
namespace {

using test::TempDir;

// One fixed local time shared by the line tests, so the first two columns are known in advance: it
// prints as "Oct.26.13, 09:05:03".
const LocalDateTime kNow{{2013, 10, 26}, 9, 5, 3, 0};

// Five laps summing to the total 56.665, with 2 misses; the laps lie 0.222 either side of their
// average 11.333, which gives the stability 98.041 checked below.
TopRecord stableRun() {
    TopRecord r;
    r.laps = {11.111f, 11.222f, 11.333f, 11.444f, 11.555f};
    r.time = 56.665f;
    r.misses = 2;
    r.date = "13.10.26";
    return r;
}

TEST(HistoryLine, FinishedRunColumns) {
    const std::string line = finishedRunLine(PracticeMode::LettersOnly, stableRun(), "XA", 2, 0, kNow);
    EXPECT_EQ(line,
              "Oct.26.13, 09:05:03, 大小のみ,  56.665, XA, 11.111, 11.222, 11.333, 11.444, 11.555,  2,  3,  98.041%");
    // 96 characters, four of them the label's full-width ones, which take two bytes each in code
    // page 932: 96 + 4 = 100 bytes, and CR LF makes the 102 that each appended line adds to a
    // file.
    EXPECT_EQ(utf8Length(line), 96u);
    EXPECT_EQ(toCp932(line).size() + 2, 102u);
    // Stability example: average 11.333, largest deviation 0.222.
    EXPECT_NEAR(Stability(stableRun()), 98.041, 0.0005);
}

// The expected ranks fit place − tieCount + 1 for a zero-based place, with place 100 meaning
// unplaced: place 4 with 2 ties gives 3, place 99 gives 100, and 100 gives "-".
TEST(HistoryLine, RankColumnForTiesAndUnplacedRuns) {
    struct Case {
        int place, tieCount;
        const char* rank;
    } cases[] = {{100, 0, "  -"}, {4, 2, "  3"}, {0, 0, "  1"}, {1, 1, "  1"}, {99, 0, "100"}};
    for (const auto& c : cases) {
        std::string cp = toCp932(finishedRunLine(PracticeMode::Digits, stableRun(), "M1", c.place, c.tieCount, kNow));
        // Columns 84–86, counted in characters: the label's four full-width
        // characters take one byte more each in code page 932.
        EXPECT_EQ(cp.substr(83 + 4, 3), c.rank) << c.place;
    }
}

TEST(HistoryLine, ModeLabels) {
    EXPECT_EQ(historyModeLabel(PracticeMode::LettersOnly), " 大小のみ");
    EXPECT_EQ(historyModeLabel(PracticeMode::MixedCase), " 大小混在");
    EXPECT_EQ(historyModeLabel(PracticeMode::AllKeys), " すべて　");
    EXPECT_EQ(historyModeLabel(PracticeMode::Digits), " 数　字　");
    // Each label is a space and four full-width characters, padded with full-width spaces, so 1 +
    // 4 × 2 = 9 bytes; the later columns then sit at the same byte offsets in every mode.
    for (auto m : {PracticeMode::LettersOnly, PracticeMode::MixedCase, PracticeMode::AllKeys, PracticeMode::Digits})
        EXPECT_EQ(toCp932(historyModeLabel(m)).size(), 9u);
}

TEST(HistoryLine, StabilityEdges) {
    TopRecord even;
    even.laps = {6, 6, 6, 6, 6};
    even.time = 30;
    // The figures here match 100 × (a − d) / a, with a the average lap and d the largest
    // deviation; equal laps give d = 0 and so 100.
    EXPECT_DOUBLE_EQ(Stability(even), 100.0);
    TopRecord wild;
    wild.laps = {1, 1, 1, 1, 26};
    wild.time = 30;  // a = 6, d = 20: a − d ≤ 0
    EXPECT_EQ(Stability(wild), 0.0);
    // An empty record gives 0 as well.
    EXPECT_EQ(Stability(TopRecord{}), 0.0);
}

TEST(HistoryLine, AbortedRunColumns) {
    TopRecord r;
    r.laps = {12.5f, 13.25f, 0, 0, 0};
    const std::string line = abortedRunLine(PracticeMode::AllKeys, r, 40.1234f, kNow);
    // The time prints to three decimals (40.1234 as 40.123), the name and rank columns shrink to
    // "-", and each lap still zero prints as "-". 78 characters plus the label's four extra bytes
    // plus CR LF make 84.
    EXPECT_EQ(line, "Oct.26.13, 09:05:03, すべて　,  40.123,  -, 12.500, 13.250,    -  ,    -  ,    -  ");
    EXPECT_EQ(utf8Length(line), 78u);
    EXPECT_EQ(toCp932(line).size() + 2, 84u);
}

TEST(HistoryAppend, LinesGoToTheFileOfTheDayOfWriting) {
    TempDir dir;
    // Finished at 23:59:59.9, written after midnight: the new day's file and date.
    FakeClock clock(1000, {{2013, 10, 26}, 23, 59, 59, 900});
    // 23:59:59.900 plus 200 ms is 00:00:00.100 on the 27th, so the file and the date column follow
    // the time of writing, not of finishing.
    clock.advance(200);
    ASSERT_TRUE(AppendFinishedRun(dir.path(), clock, PracticeMode::LettersOnly, stableRun(), "XA", 100, 0));
    // A second mode on the same day goes into the same t file, hence 2 × 102 bytes.
    ASSERT_TRUE(AppendFinishedRun(dir.path(), clock, PracticeMode::Digits, stableRun(), "XA", 0, 0));
    const auto file = dir.path() / "KF全履歴" / "131027t.txt";
    auto bytes = readFile(file);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 2u * 102u);
    const std::string text = fromCp932(*bytes);
    EXPECT_EQ(text.substr(0, 20), "Oct.27.13, 00:00:00,");
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "KF全履歴" / "131026t.txt"));
}

TEST(HistoryAppend, AbortedRunGoesToTheEFileAndClearsTheLaps) {
    TempDir dir;
    FakeClock clock;
    TopRecord r;
    r.laps = {12.5f, 0, 0, 0, 0};
    ASSERT_TRUE(AppendAbortedRun(dir.path(), clock, PracticeMode::MixedCase, r, 20.0f));
    // AppendAbortedRun takes the record by reference and zeroes its laps; aborted runs go to the e
    // file only.
    EXPECT_EQ(r.laps, (std::array<float, 5>{}));
    auto bytes = readFile(dir.path() / "KF全履歴" / "131026e.txt");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 84u);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "KF全履歴" / "131026t.txt"));
}

TEST(HistoryAppend, FolderRemovedWhileRunningIsCreatedAgain) {
    TempDir dir;
    FakeClock clock;
    ASSERT_TRUE(AppendFinishedRun(dir.path(), clock, PracticeMode::LettersOnly, stableRun(), "XA", 3, 0));
    // The folder is removed between appends; the second append recreates it, and 102 bytes shows
    // it holds only that append's line.
    std::filesystem::remove_all(dir.path() / "KF全履歴");
    ASSERT_TRUE(AppendFinishedRun(dir.path(), clock, PracticeMode::LettersOnly, stableRun(), "XA", 3, 0));
    EXPECT_EQ(std::filesystem::file_size(dir.path() / "KF全履歴" / "131026t.txt"), 102u);
}

// A torn line would read as a run of a few seconds in every scan of the history.
TEST(HistoryAppend, ATornLastLineIsCutOffAndEveryLineStaysWhole) {
    TempDir dir;
    FakeClock clock;
    ASSERT_TRUE(AppendFinishedRun(dir.path(), clock, PracticeMode::LettersOnly, stableRun(), "XA", 3, 0));
    // A crash half-way through the second line.
    ASSERT_TRUE(appendToFile(dir.path() / "KF全履歴" / "131026t.txt", "  Oct 26 13,  12:00:00, 大小の"));
    {
        test::InterruptedWrites full;  // and a full disk on the next append
        EXPECT_FALSE(AppendFinishedRun(dir.path(), clock, PracticeMode::LettersOnly, stableRun(), "XA", 4, 0));
    }
    ASSERT_TRUE(AppendFinishedRun(dir.path(), clock, PracticeMode::AllKeys, stableRun(), "XA", 5, 0));

    auto bytes = readFile(dir.path() / "KF全履歴" / "131026t.txt");
    ASSERT_TRUE(bytes);
    const std::string text = fromCp932(*bytes);
    std::vector<std::string> lines;
    // Splits on CR LF and fails if any bytes trail the last CR LF, so a surviving torn tail cannot
    // pass unnoticed.
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    // Only the lines for places 3 and 5 remain: the torn one was cut and the failed append added
    // nothing.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], finishedRunLine(PracticeMode::LettersOnly, stableRun(), "XA", 3, 0, clock.localNow()));
    EXPECT_EQ(lines[1], finishedRunLine(PracticeMode::AllKeys, stableRun(), "XA", 5, 0, clock.localNow()));
}

// An editor may save the last line without its line end: it stays a run.
TEST(HistoryAppend, AWholeLastLineWithoutItsLineEndGetsItInsteadOfBeingCut) {
    for (const bool finished : {true, false}) {
        SCOPED_TRACE(finished ? "t file" : "e file");
        TempDir dir;
        FakeClock clock;
        TopRecord run = stableRun();
        const auto append = [&] {
            return finished ? AppendFinishedRun(dir.path(), clock, PracticeMode::LettersOnly, run, "XA", 3, 0)
                            : AppendAbortedRun(dir.path(), clock, PracticeMode::LettersOnly, run, 12.5f);
        };
        ASSERT_TRUE(append());
        const auto file = dir.path() / "KF全履歴" / (finished ? "131026t.txt" : "131026e.txt");
        const std::string first = *readFile(file);
        // Strips the final CR LF, leaving a complete line without its line end.
        std::filesystem::resize_file(file, first.size() - 2);
        // AppendAbortedRun cleared the laps of run, so it is reset to write the same line again.
        run = stableRun();
        const FileResult second = append();
        ASSERT_TRUE(second);
        // An empty keptCopy means no side copy of the old tail was kept, and first + first shows
        // the line end was restored rather than the line cut.
        EXPECT_TRUE(second.keptCopy.empty());
        EXPECT_EQ(*readFile(file), first + first);
    }
}

TEST(HistoryAppend, ReadOnlyFileIsMadeWritable) {
    TempDir dir;
    FakeClock clock;
    ASSERT_TRUE(AppendFinishedRun(dir.path(), clock, PracticeMode::LettersOnly, stableRun(), "XA", 3, 0));
    const auto file = dir.path() / "KF全履歴" / "131026t.txt";
    // Only the owner's read bit is left; the append must still succeed, giving two lines, 204
    // bytes.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    ASSERT_TRUE(isReadOnly(file));
    ASSERT_TRUE(AppendFinishedRun(dir.path(), clock, PracticeMode::LettersOnly, stableRun(), "XA", 3, 0));
    EXPECT_EQ(std::filesystem::file_size(file), 204u);
}

}  // namespace
}  // namespace kf
