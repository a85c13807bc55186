/*
 * Tests RankInHistory, which scans the day files in the history folder under a data folder and,
 * for one mode, counts the finished runs as entries. Its rank is the number of those runs no
 * slower than the shown time, as every case bears out. writeDay writes lines in code page 932 with
 * CR LF ends, and line builds a run of five equal laps. The cases cover which files and lines
 * count, going past kHistoryRankLimit, pipes and folders named like day files, a missing folder,
 * and shownThousandths.
 */
#include "analysis/history_rank.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "core/cp932.h"
#include "core/datetime.h"
#include "records/history.h"
#include "support/temp_dir.h"

namespace kf {
namespace {

void writeDay(const std::filesystem::path& folder, const std::string& name, const std::vector<std::string>& lines) {
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary);
    for (const std::string& l : lines) out << toCp932(l) << "\r\n";
}

std::string line(PracticeMode mode, float time) {
    TopRecord run;
    run.time = time;
    run.laps = {time / 5, time / 5, time / 5, time / 5, time / 5};
    return finishedRunLine(mode, run, "A", 100, 0, {{2013, 10, 26}, 12, 0, 0, 0});
}

TEST(RankInHistory, RanksAmongTheModesFinishedRuns) {
    test::TempDir dir;
    const auto folder = dir.path() / kHistoryFolderName;
    // For LettersOnly only 25.0, 31.5, 28.0 and 29.0 count. The Digits run, the e file's 1.5 and
    // the damaged lines do not, so entries is 4; 30.000 and 29.000 both have 25, 28 and 29 at or
    // below them.
    writeDay(folder, "131026t.txt",
             {line(PracticeMode::LettersOnly, 25.0f), line(PracticeMode::Digits, 10.0f),
              line(PracticeMode::LettersOnly, 31.5f)});
    writeDay(folder, "131027t.txt", {line(PracticeMode::LettersOnly, 28.0f), line(PracticeMode::LettersOnly, 29.0f)});
    writeDay(folder, "131027e.txt", {line(PracticeMode::LettersOnly, 1.5f)});  // aborted runs do not count
    writeDay(folder, "131028t.txt",
             {"torn line", "", line(PracticeMode::LettersOnly, 100.25f).substr(0, 30)});  // cut in the mode

    struct Case {
        const char* shown;
        int rank;
    } cases[] = {
        {"30.000 秒", 3},  // not in the history, three faster runs
        {"29.000 秒", 3},  // its own entry: faster ones + 1
        {"20.000 秒", 0},  // faster than all: no entry is faster
        {"40.000 秒", 4},  // slower than all
    };
    for (const Case& c : cases) {
        const HistoryRank r = RankInHistory(dir.path(), PracticeMode::LettersOnly, c.shown);
        EXPECT_FALSE(r.overflow);
        EXPECT_EQ(r.rank, c.rank) << c.shown;
        EXPECT_EQ(r.entries, 4) << c.shown;
    }
    EXPECT_EQ(RankInHistory(dir.path(), PracticeMode::Digits, "10.000 秒").rank, 1);
}

TEST(RankInHistory, ColumnsAreCharactersWhenAHandEditedLineStartsWithJapanese) {
    test::TempDir dir;
    const auto folder = dir.path() / kHistoryFolderName;
    const std::string run = line(PracticeMode::LettersOnly, 25.0f);
    std::vector<std::string> lines;
    // One character before the mode made full width, at each place of the line's start.
    for (std::size_t at : {0u, 7u, 8u, 12u, 13u, 15u, 20u}) lines.push_back(run.substr(0, at) + "０" + run.substr(at + 1));
    // Bytes that match the mode from byte 21 while the characters there are others: no run of the mode.
    lines.push_back("２" + run.substr(0, 19) + run.substr(21));
    // Each ０ takes two bytes in code page 932 where the single-byte character it replaces took
    // one, so the later bytes move one place while character columns stay. All seven lines count,
    // and 25.0 ≤ 30 gives rank 7. The last line adds a two-byte ２ and drops run[19] and run[20],
    // so run[21] keeps byte 21 but moves to character 20.
    writeDay(folder, "131026t.txt", lines);
    const HistoryRank r = RankInHistory(dir.path(), PracticeMode::LettersOnly, "30.000 秒");
    EXPECT_EQ(r.entries, 7);
    EXPECT_EQ(r.rank, 7);
}

TEST(RankInHistory, DayFilesAreKnownByTheirNameEndInEitherCase) {
    test::TempDir dir;
    const auto folder = dir.path() / kHistoryFolderName;
    writeDay(folder, "131026T.TXT", {line(PracticeMode::LettersOnly, 25.0f)});
    writeDay(folder, "131027t.Txt", {line(PracticeMode::LettersOnly, 26.0f)});
    writeDay(folder, "131028t.txt.bak", {line(PracticeMode::LettersOnly, 20.0f)});
    writeDay(folder, "131029e.txt", {line(PracticeMode::LettersOnly, 21.0f)});
    const HistoryRank r = RankInHistory(dir.path(), PracticeMode::LettersOnly, "30.000 秒");
    // Only 131026T.TXT and 131027t.Txt count; the .bak name and the e file do not. That leaves 2
    // entries, both at or below 30.000.
    EXPECT_EQ(r.entries, 2);
    EXPECT_EQ(r.rank, 2);
}

TEST(RankInHistory, MoreEntriesThanTheListHoldsGiveNoRank) {
    test::TempDir dir;
    const auto folder = dir.path() / kHistoryFolderName;
    // Both files hold kHistoryRankLimit / 2 runs at 40.0, each no slower than 50.0, so the rank
    // counts every one of them.
    std::vector<std::string> lines(kHistoryRankLimit / 2, line(PracticeMode::AllKeys, 40.0f));
    writeDay(folder, "131026t.txt", lines);
    writeDay(folder, "131027t.txt", lines);
    HistoryRank r = RankInHistory(dir.path(), PracticeMode::AllKeys, "50.000 秒");
    EXPECT_FALSE(r.overflow);  // exactly 32766
    EXPECT_EQ(r.rank, kHistoryRankLimit - 1);
    // Two more runs raise entries to kHistoryRankLimit + 1, which sets overflow.
    writeDay(folder, "131028t.txt", {line(PracticeMode::AllKeys, 40.0f), line(PracticeMode::AllKeys, 40.0f)});
    r = RankInHistory(dir.path(), PracticeMode::AllKeys, "50.000 秒");
    EXPECT_TRUE(r.overflow);
    EXPECT_EQ(r.entries, kHistoryRankLimit + 1);
}

TEST(RankInHistory, APipeOrFolderNamedLikeADayFileIsPassedOverWithoutWaiting) {
    test::TempDir dir;
    const auto folder = dir.path() / kHistoryFolderName;
    writeDay(folder, "131026t.txt", {line(PracticeMode::LettersOnly, 25.0f)});
    // Opening a FIFO for reading blocks until a writer appears, so a scan that opened it would
    // hang. The folder is passed over too, leaving only the 25.0 run.
    ASSERT_EQ(::mkfifo((folder / "131027t.txt").c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "131028t.txt");
    const HistoryRank r = RankInHistory(dir.path(), PracticeMode::LettersOnly, "30.000 秒");
    EXPECT_EQ(r.entries, 1);
    EXPECT_EQ(r.rank, 1);
}

TEST(RankInHistory, MissingFolderRanksFirst) {
    test::TempDir dir;
    // No history folder exists in the temporary folder, so there are no entries and the rank is 0.
    const HistoryRank r = RankInHistory(dir.path(), PracticeMode::LettersOnly, "30.000 秒");
    EXPECT_EQ(r.rank, 0);
    EXPECT_EQ(r.entries, 0);
}

TEST(RankInHistory, ShownTimes) {
    // Leading spaces and a trailing unit are skipped, a single fractional digit counts as tenths,
    // and text with no number gives -1.
    EXPECT_EQ(shownThousandths("  30.125"), 30125);
    EXPECT_EQ(shownThousandths("30.5 秒"), 30500);
    EXPECT_EQ(shownThousandths("  5.000"), 5000);
    EXPECT_EQ(shownThousandths("abc"), -1);
}

}  // namespace
}  // namespace kf
