/*
 * Checks the top-99 report: its exact text for a fixed table, its headings-only form for an empty
 * table, its file names by mode and date option, and WriteTop99 on disk. The disk checks cover the
 * code page 932 bytes, replacing a read-only report, one file per day, and failures that name the
 * report or the folder. The Top99File fixture stores the fixture table as the letters-only top
 * table before each disk test.
 */
#include "records/top99_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/cp932.h"
#include "core/file_io.h"
#include "support/temp_dir.h"

namespace kf {
namespace {

// The time is the sum of the five laps, as a stored record has it. For example, the first fixture
// row gives 21.0.
TopRecord entry(std::array<float, 5> laps, int misses, const char* date) {
    TopRecord r;
    r.laps = laps;
    r.time = laps[0] + laps[1] + laps[2] + laps[3] + laps[4];
    r.misses = misses;
    r.date = date;
    r.name = "n";
    return r;
}

// Three runs (two tied), then a run under 10 s that ends the list.
TopTable fixtureTable() {
    TopTable t;
    prepareEmptyValues(t);
    t[0] = entry({4.0f, 4.25f, 4.5f, 4.0f, 4.25f}, 1, "13.10.26");
    // This row and the next both total 22.5, so they share rank 2 in the time and speed lists. The
    // reference list numbers them 2 and 3.
    t[1] = entry({4.5f, 4.25f, 4.5f, 4.75f, 4.5f}, 0, "13.10.27 *");
    t[2] = entry({4.25f, 4.75f, 4.25f, 4.75f, 4.5f}, 12, "13.10.28");
    // Five laps of 1.9 total 9.5 s, which is under 10 s, so the list ends here and row 4 never
    // appears.
    t[3] = entry({1.9f, 1.9f, 1.9f, 1.9f, 1.9f}, 0, "13.10.29");
    t[4] = entry({4.5f, 4.5f, 4.5f, 4.5f, 4.5f}, 0, "13.10.30");
    return t;
}

const char* const kHeading = "順    記録　      Lap1      Lap2      Lap3      Lap4      Lap5    Ms   達成日";

// Speed is 12000 over the total time and 2400 over a lap time: 12000 / 21 = 571.4 and 2400 / 4.0 =
// 600.0. A ^ marks laps faster than first place's mean lap of 4.2, so only the 4.0 laps get it.
// For the best 4, middle 3 and worst 4 laps, the sum is scaled to five laps: (4.0 + 4.0 + 4.25 +
// 4.25) × 5 / 4 = 20.625. The overall 93.915% is the mean of the three stability values, and the
// miss average is (1 + 0 + 12) / 3 = 4.3.
TEST(Top99Report, LinesColumnForColumn) {
    const std::string expected =
        std::string() + "大文字のみ　タイムランキング（１位の速度を超えるラップに[^]印を表示）\r\n" + kHeading +
        "\r\n" +
        " 1  21.000 ZE   4.000^ZD  4.250 ZE  4.500 ZF  4.000^ZD  4.250 ZE   1  13.10.26\r\n"
        " 2  22.500 ZF   4.500 ZF  4.250 ZE  4.500 ZF  4.750 ZG  4.500 ZF   0  13.10.27 *\r\n"
        " 2  22.500 ZF   4.250 ZE  4.750 ZG  4.250 ZE  4.750 ZG  4.500 ZF  12  13.10.28\r\n"
        "\r\n"
        "大文字のみ　打鍵速度ランキング\r\n" +
        kHeading + "\r\n" +
        " 1   571.4 ZE   600.0^ZD  564.7 ZE  533.3 ZF  600.0^ZD  564.7 ZE   1  13.10.26\r\n"
        " 2   533.3 ZF   533.3 ZF  564.7 ZE  533.3 ZF  505.3 ZG  533.3 ZF   0  13.10.27 *\r\n"
        " 2   533.3 ZF   564.7 ZE  505.3 ZG  564.7 ZE  505.3 ZG  533.3 ZF  12  13.10.28\r\n"
        "\r\n"
        "大文字のみ　参考記録　☆:BestLap ●:WorstLap\r\n"
        "順    記録　   １２３４５  上位 4Lap  中位 3Lap  下位 4Lap　安定度\r\n"
        " 1  21.000 ZE  ☆○●○○  20.625 ZD  20.833 ZD  21.250 ZE  92.857%\r\n"
        " 2  22.500 ZF  ○☆○●○  22.188 ZF  22.500 ZF  22.813 ZF  94.444%\r\n"
        " 3  22.500 ZF  ☆●○○○  22.188 ZF  22.500 ZF  22.813 ZF  94.444%\r\n"
        "\r\n"
        "全体 　　　　　☆②③●④　　　　 　　　　            　　  93.915%　　ミス平均  4.3回\r\n";
    EXPECT_EQ(top99ReportText(PracticeMode::LettersOnly, LetterCase::Capitals, fixtureTable()), expected);
}

// With no row qualifying, the averages must come out as zeros, not as text from dividing by zero.
TEST(Top99Report, NoQualifyingRowGivesHeadingsAndZeroSummary) {
    TopTable t;
    prepareEmptyValues(t);
    const std::string text = top99ReportText(PracticeMode::Digits, LetterCase::Capitals, t);
    EXPECT_EQ(text.find("nan"), std::string::npos);
    EXPECT_EQ(text.find("NaN"), std::string::npos);
    EXPECT_EQ(text.find("Inf"), std::string::npos);
    const std::string summary =
        "全体 　　　　　　　　　　　　　　 　　　　            　　   0.000%　　ミス平均  0.0回\r\n";
    EXPECT_EQ(text, "数字　タイムランキング（１位の速度を超えるラップに[^]印を表示）\r\n" + std::string(kHeading) +
                        "\r\n\r\n数字　打鍵速度ランキング\r\n" + kHeading +
                        "\r\n\r\n数字　参考記録　☆:BestLap ●:WorstLap\r\n"
                        "順    記録　   １２３４５  上位 4Lap  中位 3Lap  下位 4Lap　安定度\r\n\r\n" +
                        summary);
}

// Without the date option the name ends in TP99. With it, the date is written as yymmdd, so the
// 26th of October 2013 becomes 131026.
TEST(Top99Report, FileNamesByModeAndOption) {
    const Date day{2013, 10, 26};
    EXPECT_EQ(top99FileName(PracticeMode::LettersOnly, false, day), "LOSTP99.txt");
    EXPECT_EQ(top99FileName(PracticeMode::MixedCase, true, day), "LNS131026.txt");
    EXPECT_EQ(top99FileName(PracticeMode::AllKeys, false, day), "ALLTP99.txt");
    EXPECT_EQ(top99FileName(PracticeMode::Digits, true, day), "NUM131026.txt");
}

class Top99File : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(replaceFile(topTablePath(dir.path(), PracticeMode::LettersOnly), formatTopTable(fixtureTable())));
    }
    test::TempDir dir;
};

// The report is written over the old read-only file at the same path, and that path is returned.
TEST_F(Top99File, WrittenInCodePage932AndReplacesReadOnlyReport) {
    const auto folder = dir.path() / kTop99FolderName;
    std::filesystem::create_directories(folder);
    const auto old = folder / "LOSTP99.txt";
    { std::ofstream(old) << "old"; }
    std::filesystem::permissions(old, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);

    const auto file = WriteTop99(dir.path(), PracticeMode::LettersOnly, LetterCase::Capitals, false, {2013, 10, 26});
    ASSERT_EQ(file, old);
    const auto bytes = readFile(file);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, toCp932(top99ReportText(PracticeMode::LettersOnly, LetterCase::Capitals, fixtureTable())));
    // "☆" in code page 932, not UTF-8.
    EXPECT_NE(bytes->find("\x81\x99"), std::string::npos);
}

// The first line starts with the small-letters mode name, because LetterCase::Small was passed.
TEST_F(Top99File, ByDateKeepsOneFilePerDay) {
    const auto a = WriteTop99(dir.path(), PracticeMode::LettersOnly, LetterCase::Small, true, {2013, 10, 26});
    const auto b = WriteTop99(dir.path(), PracticeMode::LettersOnly, LetterCase::Small, true, {2013, 10, 27});
    EXPECT_EQ(a.filename(), "LOS131026.txt");
    EXPECT_EQ(b.filename(), "LOS131027.txt");
    EXPECT_TRUE(std::filesystem::exists(a));
    EXPECT_TRUE(std::filesystem::exists(b));
    EXPECT_EQ(fromCp932(*readFile(b)).rfind("小文字のみ", 0), 0u);
}

// On failure an empty path is returned and the given FileResult is filled in.
TEST_F(Top99File, FailureNamesTheReportOrTheFolderAndTheCause) {
    // A folder where the report should be: the report is named, not the file written aside.
    std::filesystem::create_directories(dir.path() / kTop99FolderName / "LOSTP99.txt" / "inside");
    FileResult failure;
    EXPECT_TRUE(WriteTop99(dir.path(), PracticeMode::LettersOnly, LetterCase::Capitals, false, {2013, 10, 26}, &failure)
                    .empty());
    EXPECT_EQ(failure.file, dir.path() / kTop99FolderName / "LOSTP99.txt");
    EXPECT_EQ(failure.problem, FileProblem::NotAFile);
    std::vector<std::string> left;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir.path() / kTop99FolderName, ec), end; !ec && it != end;
         it.increment(ec))
        left.push_back(it->path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"LOSTP99.txt"}) << "nothing written aside is left";

    // A plain file where the folder should be.
    std::filesystem::remove_all(dir.path() / kTop99FolderName);
    { std::ofstream(dir.path() / kTop99FolderName) << "x"; }
    // The result is cleared so that the second case cannot pass on values left from the first.
    failure = {};
    EXPECT_TRUE(WriteTop99(dir.path(), PracticeMode::LettersOnly, LetterCase::Capitals, false, {2013, 10, 26}, &failure)
                    .empty());
    EXPECT_EQ(failure.file, dir.path() / kTop99FolderName);
    EXPECT_EQ(failure.problem, FileProblem::NotAFile);
}

}  // namespace
}  // namespace kf
