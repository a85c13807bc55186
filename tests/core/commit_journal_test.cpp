// A journaled batch left half-done (a failed step stands for a kill) is
// finished or dropped whole by finishInterruptedCommit.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "core/file_io.h"
#include "core/file_steps.h"
#include "support/temp_dir.h"

namespace kf {
namespace {

// While this object lives, the given write step fails with err and every other step succeeds. The
// destructor clears the hook so later steps run normally.
struct FailStep {
    FailStep(WriteStep step, int err) {
        setWriteStepHookForTesting([=](WriteStep s, const fs::path&) { return s == step ? err : 0; });
    }
    ~FailStep() { setWriteStepHookForTesting({}); }
};

const std::string kLine = "Oct 26 13, 12:00:00, run\r\n";

// Two files replaced and a line appended, stopped after the renames.
void commitUpToTheAppend(const test::TempDir& dir) {
    ASSERT_TRUE(replaceFile(dir / "a.log", "old a"));
    ASSERT_TRUE(replaceFile(dir / "b.log", "old b"));
    ASSERT_TRUE(appendToFile(dir / "day.txt", "first\r\n"));
    FileBatch batch;
    batch.journalIn(dir.path());
    ASSERT_TRUE(batch.stage(dir / "a.log", "new a"));
    ASSERT_TRUE(batch.stage(dir / "b.log", "new b"));
    ASSERT_TRUE(batch.stageAppend(dir / "day.txt", kLine, {}));
    // The renames come before the append, so failing the append with ENOSPC stops the commit after
    // both files are in place; the error is expected to come back as DiskFull.
    FailStep full(WriteStep::Append, ENOSPC);
    EXPECT_EQ(batch.commit().problem, FileProblem::DiskFull);
    EXPECT_TRUE(batch.partlyDone());
}

// Whatever part of the line a kill left behind, recovery must end with exactly one copy of it
// after "first".
TEST(CommitJournal, TheAppendIsFinishedOnceWhateverPartOfItIsThere) {
    const struct {
        const char* name;
        std::string tail;  // what the append left before the kill
    } cases[] = {
        {"nothing", ""},
        {"torn", kLine.substr(0, 11)},
        {"all but the line end", kLine.substr(0, kLine.size() - 2)},
        {"all of it", kLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        commitUpToTheAppend(dir);
        ASSERT_TRUE(fs::exists(dir / kCommitJournalName));
        // Adds the bytes the interrupted append is supposed to have written before the kill.
        ASSERT_TRUE(appendToFile(dir / "day.txt", c.tail));

        const JournalRecovery r = finishInterruptedCommit(dir.path());
        EXPECT_TRUE(r.found);
        EXPECT_TRUE(r.completed);
        EXPECT_TRUE(r.report.empty());
        EXPECT_EQ(readFile(dir / "a.log"), "new a");
        EXPECT_EQ(readFile(dir / "b.log"), "new b");
        EXPECT_EQ(readFile(dir / "day.txt"), "first\r\n" + kLine);
        EXPECT_FALSE(fs::exists(dir / kCommitJournalName));
        // The journal is gone after the first recovery, so a second call finds nothing to do.
        EXPECT_FALSE(finishInterruptedCommit(dir.path()).found);
    }
}

TEST(CommitJournal, StagedFilesNotYetRenamedAreRenamedAndATornOneDropsTheCommit) {
    for (const bool torn : {false, true}) {
        SCOPED_TRACE(torn ? "a staged file torn" : "staged files whole");
        test::TempDir dir;
        ASSERT_TRUE(replaceFile(dir / "a.log", "old a"));
        ASSERT_TRUE(replaceFile(dir / "b.log", "old b"));
        {
            FileBatch batch;
            batch.journalIn(dir.path());
            ASSERT_TRUE(batch.stage(dir / "a.log", "new a"));
            ASSERT_TRUE(batch.stage(dir / "b.log", "new b"));
            // The second rename fails: the first file is in place, the second staged.
            int renames = 0;
            // Only the first rename of b.log fails, after a.log has already been renamed.
            setWriteStepHookForTesting([&](WriteStep s, const fs::path& f) {
                return s == WriteStep::Rename && f.filename() == "b.log" && ++renames == 1 ? EIO : 0;
            });
            EXPECT_FALSE(batch.commit());
            setWriteStepHookForTesting({});
            EXPECT_TRUE(batch.partlyDone());
        }
        std::error_code ec;
        fs::path temp;
        // Looks for b's staged copy by its name prefix.
        for (auto it = fs::directory_iterator(dir.path(), ec); !ec && it != fs::directory_iterator(); it.increment(ec))
            if (it->path().filename().string().rfind("b.log.tmp", 0) == 0) temp = it->path();
        ASSERT_FALSE(temp.empty()) << "the staged file stays for the next start";
        // A copy cut to two bytes cannot match what the journal expects, so recovery must keep the
        // old b and report a failure.
        if (torn) fs::resize_file(temp, 2);

        const JournalRecovery r = finishInterruptedCommit(dir.path());
        EXPECT_EQ(r.completed, !torn);
        EXPECT_EQ(r.report.failed(), torn);
        EXPECT_EQ(readFile(dir / "b.log"), torn ? "old b" : "new b");
        // The staged copy is removed whether it was put in place or dropped.
        EXPECT_FALSE(fs::exists(temp));
        EXPECT_FALSE(fs::exists(dir / kCommitJournalName));
    }
}

// An import commits years of day files in one batch: a kill among their
// renames is finished at the next start, however many there are.
TEST(CommitJournal, ABatchOfHundredsOfFilesIsFinishedAfterAKillAmongItsRenames) {
    test::TempDir dir;
    const int files = 500;
    FileBatch batch;
    batch.journalIn(dir.path());
    for (int i = 0; i < files; ++i) ASSERT_TRUE(batch.stage(dir / ("d" + std::to_string(i) + "t.txt"), std::to_string(i)));
    int renames = 0;
    // Fails the 250th rename, halfway through the batch.
    setWriteStepHookForTesting([&](WriteStep s, const fs::path&) {
        return s == WriteStep::Rename && ++renames == files / 2 ? EIO : 0;
    });
    EXPECT_FALSE(batch.commit().ok());
    setWriteStepHookForTesting({});
    ASSERT_TRUE(batch.partlyDone());
    ASSERT_TRUE(fs::exists(dir / kCommitJournalName));

    const JournalRecovery r = finishInterruptedCommit(dir.path());
    EXPECT_TRUE(r.completed);
    EXPECT_FALSE(fs::exists(dir / kCommitJournalName));
    // Spot-checks every 97th file (0, 97 … 485) and the last one, 499.
    for (int i = 0; i < files; i += 97) EXPECT_EQ(readFile(dir / ("d" + std::to_string(i) + "t.txt")), std::to_string(i));
    EXPECT_EQ(readFile(dir / ("d" + std::to_string(files - 1) + "t.txt")), std::to_string(files - 1));
}

// A journal whose count claims more entries than its bytes can hold is
// damage, not a reason to set aside room for them.
TEST(CommitJournal, ACountBeyondTheJournalsBytesIsDamage) {
    test::TempDir dir;
    // After the header, eight little-endian count bytes with only byte 5 set give 2^40. Sixty-four
    // zero bytes follow, then a correct checksum over all of it, so only the count can mark the
    // journal as damaged.
    std::string bytes = "KFJ1";
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>(i == 5 ? 1 : 0);  // 2^40 entries
    bytes += std::string(64, '\0');
    const std::uint32_t sum = io::checksum(bytes);
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>(i < 4 ? (sum >> (8 * i)) & 0xFF : 0);
    ASSERT_TRUE(replaceFile(dir / kCommitJournalName, bytes));
    const JournalRecovery r = finishInterruptedCommit(dir.path());
    EXPECT_TRUE(r.found);
    EXPECT_FALSE(r.completed);
    EXPECT_TRUE(r.report.failed());
}

TEST(CommitJournal, ADamagedJournalIsDroppedAndTold) {
    test::TempDir dir;
    ASSERT_TRUE(replaceFile(dir / kCommitJournalName, "KFJ1 not a journal"));
    const JournalRecovery r = finishInterruptedCommit(dir.path());
    EXPECT_TRUE(r.found);
    EXPECT_FALSE(r.completed);
    ASSERT_TRUE(r.report.failed());
    // The failure report names the journal itself, and the journal is deleted after it.
    EXPECT_EQ(r.report.items[0].file.filename(), kCommitJournalName);
    EXPECT_FALSE(fs::exists(dir / kCommitJournalName));
}

}  // namespace
}  // namespace kf
