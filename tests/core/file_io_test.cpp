#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/file_io.h"
#include "support/temp_dir.h"

namespace kf {
namespace {

TEST(ReplaceFile, WritesTheNewContentWhole) {
    test::TempDir dir;
    auto path = dir / "TimeLorS.log";
    ASSERT_TRUE(replaceFile(path, "old"));
    ASSERT_TRUE(replaceFile(path, std::string("new\0bytes", 9)));
    EXPECT_EQ(readFile(path), std::string("new\0bytes", 9));
    int entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1) << "no temporary file may be left behind";
}

TEST(ReplaceFile, AnInterruptedWriteLeavesTheOldFile) {
    test::TempDir dir;
    auto path = dir / "KFPast.Log";
    ASSERT_TRUE(replaceFile(path, "complete old content"));
    setInterruptedWriteForTesting(true);
    std::string error;
    bool ok = replaceFile(path, std::string(4096, 'x'), &error);
    setInterruptedWriteForTesting(false);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readFile(path), "complete old content");
}

TEST(ReplaceFile, LeftoversOfAKilledWriteAreRemovedAtTheNextStart) {
    test::TempDir dir;
    ASSERT_TRUE(replaceFile(dir / "TimeLorS.log", "kept"));
    setInterruptedWriteForTesting(true);
    EXPECT_FALSE(replaceFile(dir / "TimeLorS.log", "lost"));
    setInterruptedWriteForTesting(false);
    ASSERT_TRUE(replaceFile(dir / "memo.tmp", "a user's file"));
    ASSERT_TRUE(replaceFile(dir / "x.tmp12-ab", "not ours"));
    EXPECT_EQ(removeInterruptedWrites(dir.path()), 1);
    int entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 3);
    EXPECT_EQ(readFile(dir / "TimeLorS.log"), "kept");
}

TEST(ReplaceFile, MakesAReadOnlyFileWritableFirst) {
    test::TempDir dir;
    auto path = dir / "ComKF.kfn";
    ASSERT_TRUE(replaceFile(path, "a"));
    ::chmod(path.c_str(), 0444);
    ASSERT_TRUE(isReadOnly(path));
    EXPECT_TRUE(replaceFile(path, "b"));
    EXPECT_EQ(readFile(path), "b");
    EXPECT_FALSE(isReadOnly(path));
}

TEST(ReplaceFile, AFailedRenameReportsFailureAndLeavesNoTemporaryFile) {
    test::TempDir dir;
    fs::create_directories(dir / "TimeNum.log" / "inside");  // a folder where the file should be
    std::string error;
    EXPECT_FALSE(replaceFile(dir / "TimeNum.log", "data", &error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos);
    int entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(AppendToFile, AddsToTheEndAndCreatesTheFolder) {
    test::TempDir dir;
    auto path = dir / "KF全履歴" / "131026t.txt";
    ASSERT_TRUE(appendToFile(path, "line1\r\n"));
    ASSERT_TRUE(appendToFile(path, "line2\r\n"));
    EXPECT_EQ(readFile(path), "line1\r\nline2\r\n");
}

TEST(ReadFile, MissingFileIsNothing) {
    test::TempDir dir;
    EXPECT_FALSE(readFile(dir / "nope").has_value());
    ASSERT_TRUE(replaceFile(dir / "empty", ""));
    EXPECT_EQ(readFile(dir / "empty"), "");
}

TEST(FindNoCase, MatchesWindowsNamesRegardlessOfCase) {
    test::TempDir dir;
    ASSERT_TRUE(replaceFile(dir / "TimeALL.log", "x"));
    EXPECT_EQ(findNoCase(dir.path(), "TimeAll.log"), dir / "TimeALL.log");
    EXPECT_EQ(findNoCase(dir.path(), "TimeNum.log"), dir / "TimeNum.log");
    EXPECT_EQ(findNoCase(dir / "missing-folder", "a"), dir / "missing-folder" / "a");
}

}  // namespace
}  // namespace kf
