/*
 * Checks the file layer through its public calls: replaceFile swaps whole contents through a
 * temporary file that must never outlive the call, appendToFile and appendLine add to an end,
 * FileBatch stages several files and then replaces them together, keepDamagedCopy sets a copy
 * aside, and the readFile family reads within limits. Failures are forced through the write-step
 * hook, which FailStep installs for its own lifetime. Each case then checks both the FileResult it
 * gets back and the number of entries left in its test::TempDir, which shows whether a stray file
 * stayed behind.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "core/file_io.h"
#include "support/temp_dir.h"

namespace kf {
namespace {

// Zero bytes inside the new content must survive, so the length 9 is passed explicitly. A count of
// one entry shows the temporary file was renamed over the target and not left beside it.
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

// Fails the given step of every write with the given errno while alive.
struct FailStep {
    // The hook answers err for the chosen step and 0 (go on) for every other step. step and err
    // are captured by value, so the lambda keeps them after the constructor returns.
    FailStep(WriteStep step, int err) {
        setWriteStepHookForTesting([=](WriteStep s, const fs::path&) { return s == step ? err : 0; });
    }
    // Only one FailStep may be alive at a time, because an empty function removes any hook,
    // including one set by another object.
    ~FailStep() { setWriteStepHookForTesting({}); }
};

TEST(ReplaceFile, AFailedStepLeavesTheOldFileAndSaysWhy) {
    test::TempDir dir;
    auto path = dir / "KFPast.Log";
    ASSERT_TRUE(replaceFile(path, "complete old content"));
    // Each step pairs an errno with the FileProblem it must become: EACCES and EROFS both become
    // NoPermission, ENOSPC becomes DiskFull, and EIO becomes the catch-all Failed.
    const struct {
        WriteStep step;
        int err;
        FileProblem problem;
    } cases[] = {
        {WriteStep::Create, EACCES, FileProblem::NoPermission},
        {WriteStep::Write, ENOSPC, FileProblem::DiskFull},
        {WriteStep::Flush, EIO, FileProblem::Failed},
        {WriteStep::Rename, EROFS, FileProblem::NoPermission},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(writeStepName(c.step));
        // Declared inside the loop, so each case's hook is removed before the next case sets its
        // own.
        FailStep fail(c.step, c.err);
        // Whichever step fails, the old content must stay readable and the folder must still hold
        // exactly one file.
        FileResult r = replaceFile(path, std::string(4096, 'x'));
        EXPECT_FALSE(r);
        EXPECT_EQ(r.problem, c.problem);
        EXPECT_EQ(r.file, path) << "the file meant, never the temporary one";
        EXPECT_EQ(readFile(path), "complete old content");
        int entries = 0;
        for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.path())) ++entries;
        EXPECT_EQ(entries, 1);
    }
}

// Only the name shaped like a real temporary counts as a leftover: the target name, then .tmp,
// digits, a dash and more digits. memo.tmp lacks the digits and x.tmp12-ab has letters after the
// dash, so 1 of the 4 files is removed and 3 stay.
TEST(ReplaceFile, LeftoversOfAKilledWriteAreRemovedAtTheNextStart) {
    test::TempDir dir;
    ASSERT_TRUE(replaceFile(dir / "TimeLorS.log", "kept"));
    ASSERT_TRUE(replaceFile(dir / "TimeLorS.log.tmp123-4567", "half"));  // as a kill leaves it
    ASSERT_TRUE(replaceFile(dir / "memo.tmp", "a user's file"));
    ASSERT_TRUE(replaceFile(dir / "x.tmp12-ab", "not ours"));
    EXPECT_EQ(removeInterruptedWrites(dir.path()), 1);
    int entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 3);
    EXPECT_EQ(readFile(dir / "TimeLorS.log"), "kept");
}

// A file set to mode 0444 is still replaced, and afterwards it no longer reports read-only, so an
// earlier chmod does not block a save.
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

// A directory that holds an entry cannot be renamed over, so the rename step really fails. The
// problem is reported as NotAFile, and the only entry left is that directory.
TEST(ReplaceFile, AFailedRenameReportsFailureAndLeavesNoTemporaryFile) {
    test::TempDir dir;
    fs::create_directories(dir / "TimeNum.log" / "inside");  // a folder where the file should be
    FileResult r = replaceFile(dir / "TimeNum.log", "data");
    EXPECT_EQ(r.problem, FileProblem::NotAFile);
    int entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

// The missing folder, whose name is not ASCII, is created on the first call. Each call then adds
// its bytes unchanged after the previous ones, CR LF included.
TEST(AppendToFile, AddsToTheEndAndCreatesTheFolder) {
    test::TempDir dir;
    auto path = dir / "KF全履歴" / "131026t.txt";
    ASSERT_TRUE(appendToFile(path, "line1\r\n"));
    ASSERT_TRUE(appendToFile(path, "line2\r\n"));
    EXPECT_EQ(readFile(path), "line1\r\nline2\r\n");
}

// Leaving the scope without commit gives the batch up. File a, already staged, is never applied
// and its staged file is removed, so the folder again holds exactly a and b with their old
// contents.
TEST(FileBatch, NothingIsReplacedUnlessEveryFileWasStaged) {
    test::TempDir dir;
    ASSERT_TRUE(replaceFile(dir / "a", "old a"));
    ASSERT_TRUE(replaceFile(dir / "b", "old b"));
    {
        FileBatch batch;
        ASSERT_TRUE(batch.stage(dir / "a", "new a"));
        FailStep full(WriteStep::Write, ENOSPC);
        EXPECT_EQ(batch.stage(dir / "b", "new b").problem, FileProblem::DiskFull);
    }  // given up: the staged file goes
    EXPECT_EQ(readFile(dir / "a"), "old a");
    EXPECT_EQ(readFile(dir / "b"), "old b");
    int entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 2);

    // Staging changes nothing visible: a keeps its old content until commit replaces both files.
    FileBatch batch;
    ASSERT_TRUE(batch.stage(dir / "a", "new a"));
    ASSERT_TRUE(batch.stage(dir / "b", "new b"));
    EXPECT_EQ(readFile(dir / "a"), "old a");
    ASSERT_TRUE(batch.commit());
    EXPECT_EQ(readFile(dir / "a"), "new a");
    EXPECT_EQ(readFile(dir / "b"), "new b");
}

// One link is relative and the other absolute, and the second points at a file that does not exist
// yet. Both must still be links afterwards, while the bytes land in synced.
TEST(ReplaceFile, ALinkedFileKeepsItsLinkAndItsTargetIsReplaced) {
    test::TempDir dir;
    fs::create_directory(dir / "synced");
    ASSERT_TRUE(replaceFile(dir / "synced" / "TimeLorS.log", "old"));
    fs::create_symlink(fs::path("synced") / "TimeLorS.log", dir / "TimeLorS.log");
    fs::create_symlink(dir / "synced" / "131026t.txt", dir / "131026t.txt");

    ASSERT_TRUE(replaceFile(dir / "TimeLorS.log", "new"));
    ASSERT_TRUE(appendLine(dir / "131026t.txt", "line\r\n", {}));
    EXPECT_TRUE(fs::is_symlink(dir / "TimeLorS.log"));
    EXPECT_TRUE(fs::is_symlink(dir / "131026t.txt"));
    EXPECT_EQ(readFile(dir / "synced" / "TimeLorS.log"), "new");
    EXPECT_EQ(readFile(dir / "synced" / "131026t.txt"), "line\r\n");
}

// Going by the cases, the check is given the tail after the last CR LF. With one\r\ntwo the tail
// two passes, so only CR LF is added before the new line. The tails tw (too short) and two\r
// (holds a CR) fail, so the file is cut back to one\r\n and the original is kept aside in
// keptCopy. An empty file simply gets the line, and nothing is kept.
TEST(AppendLine, AWholeLastLineGetsItsLineEndAndATornOneIsCutAndKeptAside) {
    test::TempDir dir;
    // A whole line here is three letters.
    const LineCheck wholeLine = [](std::string_view tail) { return tail.size() == 3 && tail.find('\r') == tail.npos; };
    // The last case is 4098 bytes long, with the CR at offset 1 and the LF at offset 2. A
    // 4096-byte block ending at the file's end therefore starts between the two.
    const struct {
        std::string before, after;
        bool kept;
    } cases[] = {
        {"", "new\r\n", false},
        {"one\r\n", "one\r\nnew\r\n", false},
        {"one\r\ntwo", "one\r\ntwo\r\nnew\r\n", false},  // whole but for CR LF
        {"one\r\ntw", "one\r\nnew\r\n", true},
        {"one\r\ntwo\r", "one\r\nnew\r\n", true},
        {"torn", "new\r\n", true},
        {"one\r\n" + std::string(9000, 'x'), "one\r\nnew\r\n", true},  // the cut lies blocks back
        {"x\r\n" + std::string(4095, 't'), "x\r\nnew\r\n", true},      // CR and LF in different blocks
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.substr(0, 12));
        const auto path = dir / "131026t.txt";
        ASSERT_TRUE(replaceFile(path, c.before));
        const FileResult r = appendLine(path, "new\r\n", wholeLine);
        ASSERT_TRUE(r);
        EXPECT_EQ(readFile(path), c.after);
        // keptCopy is empty exactly when nothing was cut. A kept copy holds the whole original,
        // and it is removed so the next case starts with one file.
        EXPECT_EQ(!r.keptCopy.empty(), c.kept);
        if (c.kept) {
            EXPECT_EQ(readFile(r.keptCopy), c.before);
            fs::remove(r.keptCopy);
        }
    }
}

// When the Append step fails for lack of space, the file keeps exactly its first line, and no part
// of two\r\n may remain.
TEST(AppendLine, AFailedAppendLeavesNoTornLine) {
    test::TempDir dir;
    auto path = dir / "KF全履歴" / "131026t.txt";
    ASSERT_TRUE(appendLine(path, "one\r\n", {}));
    FailStep full(WriteStep::Append, ENOSPC);
    EXPECT_EQ(appendLine(path, "two\r\n", {}).problem, FileProblem::DiskFull);
    EXPECT_EQ(readFile(path), "one\r\n");
}

// Both copies sit next to the original and start with its full name plus .damaged-. They differ
// from each other even when made one right after the other.
TEST(KeepDamagedCopy, CopiesTheOriginalBesideItUnderANameThatSaysSo) {
    test::TempDir dir;
    ASSERT_TRUE(replaceFile(dir / "TimeLorS.log", "damaged bytes"));
    FileResult first = keepDamagedCopy(dir / "TimeLorS.log");
    FileResult second = keepDamagedCopy(dir / "TimeLorS.log");
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first.keptCopy, second.keptCopy) << "a second copy never overwrites the first";
    for (const auto& copy : {first.keptCopy, second.keptCopy}) {
        EXPECT_EQ(copy.parent_path(), dir.path());
        EXPECT_EQ(copy.filename().string().rfind("TimeLorS.log.damaged-", 0), 0u) << copy;
        EXPECT_EQ(readFile(copy), "damaged bytes");
    }
}

// Once the new copy is made, five TimeLorS copies exist. The two with the oldest stamps go, while
// the -2, -10 and new copies stay. The DtldLorS copy is left out of that count.
TEST(KeepDamagedCopy, OnlyTheNewestThreeCopiesOfANameStay) {
    test::TempDir dir;
    ASSERT_TRUE(replaceFile(dir / "TimeLorS.log", "damaged again"));
    for (const char* old : {"TimeLorS.log.damaged-20240101-000000", "TimeLorS.log.damaged-20250101-000000",
                            "TimeLorS.log.damaged-20250101-000000-2", "TimeLorS.log.damaged-20250101-000000-10",
                            "DtldLorS.log.damaged-20200101-000000"})
        ASSERT_TRUE(replaceFile(dir / old, old));
    FileResult kept = keepDamagedCopy(dir / "TimeLorS.log");
    ASSERT_TRUE(kept);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected{"DtldLorS.log.damaged-20200101-000000", "TimeLorS.log",
                                      "TimeLorS.log.damaged-20250101-000000-2",
                                      "TimeLorS.log.damaged-20250101-000000-10", kept.keptCopy.filename().string()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected) << "the newest three stay; the copies of another name are not counted";
}

// The 8 GiB file holds data only in its first 5 and last 3 bytes. The copy must keep that size yet
// take under 64 MiB of blocks (st_blocks counts 512-byte units), which holds only if the holes are
// not written out as zeros.
TEST(KeepDamagedCopy, AHugeSparseFileIsCopiedByteForByteWithoutFillingItsHoles) {
    test::TempDir dir;
    const auto path = dir / "DtldLorS.log";
    ASSERT_TRUE(replaceFile(path, "start"));
    const std::uintmax_t size = std::uintmax_t{8} << 30;
    fs::resize_file(path, size);
    {  // a few bytes far out, among the holes
        int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, "end", 3, static_cast<off_t>(size - 3)), 3);
        ::close(fd);
    }
    FileResult kept = keepDamagedCopy(path);
    ASSERT_TRUE(kept);
    EXPECT_EQ(fs::file_size(kept.keptCopy), size);
    struct stat st {};
    ASSERT_EQ(::stat(kept.keptCopy.c_str(), &st), 0);
    EXPECT_LT(st.st_blocks * 512, std::int64_t{64} << 20) << "the holes stay holes";
    FileRead read;
    // A limit of 5 reads just the bytes written before the resize.
    EXPECT_EQ(readFileChecked(kept.keptCopy, read, 5), "start");
    int fd = ::open(kept.keptCopy.c_str(), O_RDONLY);
    char end[3] = {};
    ASSERT_EQ(::pread(fd, end, 3, static_cast<off_t>(size - 3)), 3);
    ::close(fd);
    EXPECT_EQ(std::string(end, 3), "end");
}

// A missing path gives Missing and empty text. A folder or a FIFO gives Unreadable, with a problem
// that names what stands there. A regular 3-byte file gives Whole, size 3 and no cut.
TEST(ReadFileChecked, TellsMissingFromUnreadableAndNamesWhatStandsThere) {
    test::TempDir dir;
    FileRead read;
    EXPECT_EQ(readFileChecked(dir / "nope", read), "");
    EXPECT_EQ(read.state, ReadState::Missing);
    fs::create_directory(dir / "folder");
    (void)readFileChecked(dir / "folder", read);
    EXPECT_EQ(read.state, ReadState::Unreadable);
    EXPECT_EQ(read.problem, FileProblem::NotAFile);
    EXPECT_FALSE(read.whole());
    // A pipe with no writer: a blocking open would wait for ever.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    (void)readFileChecked(dir / "pipe", read);
    EXPECT_EQ(read.state, ReadState::Unreadable);
    EXPECT_EQ(read.problem, FileProblem::NotRegular);
    ASSERT_TRUE(replaceFile(dir / "f", "abc"));
    EXPECT_EQ(readFileChecked(dir / "f", read), "abc");
    EXPECT_EQ(read.state, ReadState::Whole);
    EXPECT_EQ(read.size, 3u);
    EXPECT_FALSE(read.cut);
}

// With a limit of 4096, only the first 4096 bytes of 40 GiB come back. cut is set, size still
// reports the full length, and state stays Whole, so Whole means the read succeeded, not that
// every byte was returned.
TEST(ReadFileChecked, ReadsNoMoreThanTheLimitOfAHugeSparseFile) {
    test::TempDir dir;
    const auto path = dir / "KFPast.Log";
    ASSERT_TRUE(replaceFile(path, "head"));
    fs::resize_file(path, std::uintmax_t{40} << 30);  // 40 GiB of holes
    FileRead read;
    const std::string bytes = readFileChecked(path, read, 4096);
    EXPECT_EQ(bytes.size(), 4096u);
    EXPECT_EQ(bytes.substr(0, 4), "head");
    EXPECT_TRUE(read.cut);
    EXPECT_EQ(read.size, std::uintmax_t{40} << 30);
    EXPECT_EQ(read.state, ReadState::Whole);

    ASSERT_TRUE(replaceFile(path, std::string(4096, 'x')));
    EXPECT_EQ(readFileChecked(path, read, 4096).size(), 4096u);
    EXPECT_FALSE(read.cut) << "a file of exactly the limit is read whole";
}

// Sizes sit on both sides of 4096 and 1 MiB, so every boundary between reads gets crossed. The
// byte pattern varies and contains zeros, so a misplaced or repeated chunk shows. With a tail
// limit of 5000, a 4097-byte file comes back whole and uncut, while (3 << 20) + 5 bytes give the
// last 5000 with cut set.
TEST(ReadFileChecked, ReadsEveryByteWhateverTheSizeAndFromAnyStart) {
    test::TempDir dir;
    const auto path = dir / "DtldAll.log";
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4095}, std::size_t{4096},
                                   std::size_t{4097}, std::size_t{(1u << 20) - 1}, std::size_t{1u << 20},
                                   std::size_t{(1u << 20) + 1}, std::size_t{(3u << 20) + 5}}) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131) ^ (i >> 9));
        ASSERT_TRUE(replaceFile(path, bytes));
        FileRead read;
        EXPECT_EQ(readFileChecked(path, read), bytes) << size;
        EXPECT_FALSE(read.cut) << size;
        const std::size_t tail = std::min<std::size_t>(size, 5000);
        EXPECT_EQ(readFileTail(path, read, 5000), bytes.substr(size - tail)) << size;
        EXPECT_EQ(read.cut, size > 5000) << size;
    }
    // A file whose size says nothing (as the kernel's own files) is read to its end all the same.
    FileRead read;
    // Files under /proc report a size of 0 from stat, so the read must continue to end of file
    // rather than trust the size.
    const std::string status = readFileChecked("/proc/self/status", read);
    EXPECT_EQ(read.state, ReadState::Whole);
    EXPECT_NE(status.find("VmRSS"), std::string::npos);
    EXPECT_EQ(status.back(), '\n');
}

// The callback is asked whether the head read so far already holds the records. Each case bounds
// how much may be read for its need: 7 bytes within 256 KiB, 300 KiB within 2 MiB, and 3 MiB
// within 16 MiB. A need past the 64 MiB limit stops at the limit. At most four asks are allowed,
// and cut is set because the 2 GiB file is never read to its end.
TEST(ReadFileHead, StopsOnceTheRecordsAreThereAndGrowsOnlyWhileTheyAreNot) {
    test::TempDir dir;
    const auto path = dir / "DtldLorS.log";
    ASSERT_TRUE(replaceFile(path, "records"));
    fs::resize_file(path, std::uintmax_t{2} << 30);  // padded with holes to 2 GiB
    const std::size_t limit = std::size_t{64} << 20;
    struct Case {
        std::size_t needed;  // bytes the records take
        std::size_t most;    // what may be read for them
    } cases[] = {{7, 256u << 10}, {300u << 10, 2u << 20}, {3u << 20, 16u << 20}, {limit + 1, limit}};
    for (const Case& c : cases) {
        FileRead read;
        int asked = 0;
        const std::string bytes =
            readFileHead(path, read, limit, [&](std::string_view head) { return ++asked, head.size() >= c.needed; });
        EXPECT_EQ(read.state, ReadState::Whole) << c.needed;
        EXPECT_EQ(bytes.substr(0, 7), "records");
        EXPECT_GE(bytes.size(), std::min(c.needed, limit)) << c.needed;
        EXPECT_LE(bytes.size(), c.most) << c.needed;
        EXPECT_TRUE(read.cut) << c.needed;
        EXPECT_LE(asked, 4) << c.needed;
    }

    ASSERT_TRUE(replaceFile(path, "short"));
    FileRead read;
    // A callback that is never satisfied still stops at end of file, so the 5-byte file comes back
    // whole.
    EXPECT_EQ(readFileHead(path, read, limit, [](std::string_view) { return false; }), "short");
    EXPECT_FALSE(read.cut) << "a file that ends is read whole";
}

// A missing file gives no value, while an empty file gives an empty string.
TEST(ReadFile, MissingFileIsNothing) {
    test::TempDir dir;
    EXPECT_FALSE(readFile(dir / "nope").has_value());
    ASSERT_TRUE(replaceFile(dir / "empty", ""));
    EXPECT_EQ(readFile(dir / "empty"), "");
}

// When an entry matches regardless of case, findNoCase returns it as spelled on disk. Otherwise it
// returns the folder joined with the name as given, even when the folder itself is missing.
TEST(FindNoCase, MatchesWindowsNamesRegardlessOfCase) {
    test::TempDir dir;
    ASSERT_TRUE(replaceFile(dir / "TimeALL.log", "x"));
    EXPECT_EQ(findNoCase(dir.path(), "TimeAll.log"), dir / "TimeALL.log");
    EXPECT_EQ(findNoCase(dir.path(), "TimeNum.log"), dir / "TimeNum.log");
    EXPECT_EQ(findNoCase(dir / "missing-folder", "a"), dir / "missing-folder" / "a");
}

}  // namespace
}  // namespace kf
