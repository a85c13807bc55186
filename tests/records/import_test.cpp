/*
 * Tests importing an old record folder into the data folder end to end. readRecordFolder finds the
 * old files under any letter case. planImport turns both folders into a preview and a list of
 * writes, and commitImport backs up the data folder and applies them. The kill tests run
 * commitImport in a forked child that SIGKILLs itself at a hooked step. They then do what the next
 * start does and compare the folder with its state before and after a clean import.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "core/cp932.h"
#include "core/file_io.h"
#include "records/detail_records.h"
#include "records/history.h"
#include "records/import_commit.h"
#include "records/import_plan.h"
#include "records/import_source.h"
#include "records/past_log.h"
#include "records/settings.h"
#include "records/top_table.h"
#include "records/fixtures/import_fixture.h"
#include "support/temp_dir.h"

namespace kf {
namespace {

namespace fs = std::filesystem;
using test::filesOutsideBackups;
using test::get;
using test::historyLine;
using test::OldFolder;
using test::pastBytes;
using test::put;
using test::tableBytes;
using test::TempDir;

TEST(ImportSource, FindsOldNamesInAnyCaseAndAHistoryFolderInCodePage932) {
    OldFolder old;
    // With true, the old folder's code page 932 history folder is found; with false, only the
    // UTF-8 one counts.
    const RecordFolder f = readRecordFolder(old.dir.path(), true);
    EXPECT_EQ(f.tables[0].bytes, old.table);
    EXPECT_EQ(f.tables[0].state, ReadState::Whole);
    EXPECT_FALSE(f.tables[1].present());
    // The details land in slot 2, though the old file carries its legacy name.
    EXPECT_EQ(f.details[2].bytes, old.details);  // from the legacy name
    EXPECT_TRUE(f.legacySettings.present());
    EXPECT_FALSE(f.settings.present());
    EXPECT_EQ(f.pastLog.bytes, old.past);
    EXPECT_EQ(f.historyFolder, old.history);
    // Day files are keyed by their lower-case name, whatever case they had on disk.
    ASSERT_EQ(f.dayFiles.count("131026t.txt"), 1u);
    EXPECT_EQ(f.dayFiles.at("131026t.txt").bytes, old.day);
    EXPECT_EQ(f.dayFiles.count("131026e.txt"), 1u);
    EXPECT_EQ(f.reports.count("LOSTP99.txt"), 1u);
    // A file that is none of records, settings, history or reports is listed here and is not
    // copied, as the commit test shows.
    EXPECT_EQ(f.leftAlone, std::vector<fs::path>{"ReadMe.txt"});

    // The data folder's own history folder is the UTF-8 one only.
    EXPECT_TRUE(readRecordFolder(old.dir.path(), false).historyFolder.empty());
}

TEST(ImportSource, NamesOfDayFilesAndReports) {
    // A day file name is six digits, t or e, then .txt, in any case. It comes back lower-cased;
    // anything else gives an empty string.
    const std::pair<const char*, const char*> days[] = {{"131026t.txt", "131026t.txt"},
                                                        {"131026E.TXT", "131026e.txt"},
                                                        {"13102t.txt", ""},
                                                        {"13102xt.txt", ""},
                                                        {"131026x.txt", ""},
                                                        {"heavy0.dat", ""}};
    for (auto [name, expected] : days) EXPECT_EQ(dayFileName(name), expected) << name;
    const std::pair<const char*, const char*> reports[] = {
        {"lostp99.txt", "LOSTP99.txt"}, {"NUM131026.TXT", "NUM131026.txt"}, {"XYZTP99.txt", ""}, {"ALL1310.txt", ""}};
    for (auto [name, expected] : reports) EXPECT_EQ(reportFileName(name), expected) << name;
    EXPECT_TRUE(isHistoryCacheName("1310263.kfn"));
    EXPECT_FALSE(isHistoryCacheName("1310264.kfn"));
    EXPECT_FALSE(isHistoryCacheName("131026t.txt"));
}

TEST(ImportCommit, IntoAFreshFolderTheOldFilesArriveByteForByte) {
    OldFolder old;
    TempDir data;
    // A data folder with default settings, empty logs and an empty history folder.
    put(data / "ComKF.kfn", formatSettings(Settings{}));
    put(data / "TimeLorS.log", "");
    put(data / "DtldLorS.log", "");
    fs::create_directories(data / kHistoryFolderName);

    // The stamp in the last argument names the backup folder, backup-20240501-120000.
    const ImportPlan plan = planImport(data.path(), old.dir.path(), "20240501-120000");
    EXPECT_EQ(plan.preview.imported[0].runs, 5);
    EXPECT_EQ(plan.preview.imported[0].best, 31.5f);
    EXPECT_EQ(plan.preview.current[0].runs, 0);
    EXPECT_EQ(plan.preview.importedDays, 1);
    EXPECT_TRUE(plan.preview.damaged.empty());
    EXPECT_TRUE(plan.preview.blocked.empty());
    // With only default settings in the data folder, the old settings replace them; the next
    // test's custom settings are kept.
    EXPECT_TRUE(plan.settingsReplaced);

    const auto before = filesOutsideBackups(data.path());
    const ImportOutcome done = commitImport(plan);
    ASSERT_TRUE(done.written) << describe(done.failure);
    EXPECT_EQ(done.backup, data / "backup-20240501-120000");
    // The backup holds exactly the files the data folder had before the import.
    EXPECT_EQ(filesOutsideBackups(done.backup), before);

    EXPECT_EQ(get(data / "TimeLorS.log"), old.table);
    // The legacy details file arrives as DtldAll.log.
    EXPECT_EQ(get(data / "DtldAll.log"), old.details);
    EXPECT_EQ(get(data / "KFPast.Log"), old.past);
    EXPECT_EQ(get(data / kHistoryFolderName / "131026t.txt"), old.day);
    EXPECT_EQ(get(data / "KFTOP99" / "LOSTP99.txt"), "report");
    EXPECT_FALSE(fs::exists(data / "ReadMe.txt"));
    const Settings s = LoadSettings(data.path());
    // startMode 3 and windowTop 1200 come from the old folder's settings.
    EXPECT_EQ(s.startMode, 3);
    EXPECT_EQ(s.windowTop, 1200);
    // The commit journal is gone once the commit has finished.
    EXPECT_FALSE(fs::exists(data / kCommitJournalName));
}

TEST(ImportCommit, WithRunsOnBothSidesBothAreKept) {
    OldFolder old;
    TempDir data;
    Settings mine;
    mine.startMode = 4;
    const std::string mySettings = formatSettings(mine);
    const std::string myDay = historyLine(12, 29.0f);
    put(data / "ComKF.kfn", mySettings);
    put(data / "TimeLorS.log", tableBytes({{"new", 29.0f}}, 2, "24.05.01"));
    put(data / "KFPast.Log", pastBytes("13.10.26", 2));
    put(data / kHistoryFolderName / "131026t.txt", myDay);
    // A history cache in the data folder, which the import deletes once old days arrive.
    put(data / kHistoryFolderName / "2405010.kfn", "heavy-user cache");  // stale once old days arrive

    const ImportPlan plan = planImport(data.path(), old.dir.path(), "20240501-120000");
    EXPECT_EQ(plan.preview.current[0].runs, 2);
    EXPECT_EQ(plan.preview.current[0].best, 29.0f);
    EXPECT_FALSE(plan.settingsReplaced);
    const auto before = filesOutsideBackups(data.path());
    const ImportOutcome done = commitImport(plan);
    ASSERT_TRUE(done.written) << describe(done.failure);
    EXPECT_EQ(filesOutsideBackups(done.backup), before);

    const TopTable t = LoadTopTable(data.path(), PracticeMode::LettersOnly);
    EXPECT_EQ(t[0].name, "new");
    // The tables are merged by time: new at 29.0 first, then the imported old run.
    EXPECT_EQ(t[1].name, "old");
    EXPECT_EQ(t[2].time, 33.0f);
    // Run counters add, 2 + 5 = 7, and the past log's runs for the day add up the same way.
    EXPECT_EQ(t.runCounter(), 7);
    EXPECT_EQ(LoadPastLog(data.path())[0].modes[0].runs, 7);
    // Day lines from both sides in time order: 9:00, 12:00, 21:00.
    EXPECT_EQ(get(data / kHistoryFolderName / "131026t.txt"), historyLine(9, 31.5f) + myDay + historyLine(21, 33.0f));
    EXPECT_EQ(get(data / "ComKF.kfn"), mySettings);
    EXPECT_FALSE(fs::exists(data / kHistoryFolderName / "2405010.kfn"));

    // The same folder once more adds no run twice: there is nothing to do.
    const auto merged = filesOutsideBackups(data.path());
    // A second import of the same folder finds everything already held, so it plans no writes and
    // leaves the folder as it was.
    const ImportPlan again = planImport(data.path(), old.dir.path(), "20240501-120100");
    EXPECT_TRUE(again.preview.nothingToImport);
    EXPECT_TRUE(again.writes.empty());
    EXPECT_EQ(filesOutsideBackups(data.path()), merged);
}

TEST(ImportCommit, DamagedFilesAreTakenAsTheirReaderReadsThemAndKeptAside) {
    OldFolder old;
    // A table cut to 300 bytes and a day file with a torn tail, both with upper-case names.
    put(old.dir / "TIMELORS.LOG", old.table.substr(0, 300));
    put(old.history / "131026T.TXT", old.day + "torn");
    TempDir data;
    const ImportPlan plan = planImport(data.path(), old.dir.path(), "20240501-120000");
    EXPECT_EQ(plan.preview.damaged.size(), 2u);
    ASSERT_TRUE(commitImport(plan).written);
    // The damaged original is kept beside the data file under a suffix with the import's stamp;
    // the written table is whole and still ranks the old run first.
    EXPECT_EQ(get(data / "TimeLorS.log.damaged-import-20240501-120000"), old.table.substr(0, 300));
    EXPECT_TRUE(topTableBytesWhole(get(data / "TimeLorS.log")));
    EXPECT_EQ(LoadTopTable(data.path(), PracticeMode::LettersOnly)[0].name, "old");
    // The torn tail is left out of the merged day file.
    EXPECT_EQ(get(data / kHistoryFolderName / "131026t.txt"), old.day);
}

TEST(ImportCommit, TheDataFolderItselfOrAMissingFolderIsRefused) {
    TempDir data;
    put(data / "TimeLorS.log", tableBytes({{"new", 29.0f}}, 2, "24.05.01"));
    // Importing the data folder into itself, or importing from a folder that does not exist, gives
    // a reason in blocked.
    EXPECT_NE(planImport(data.path(), data.path(), "20240501-120000").preview.blocked, "");
    EXPECT_NE(planImport(data.path(), data / "nowhere", "20240501-120000").preview.blocked, "");
}

TEST(ImportCommit, ADataFileThatCannotBeReadBlocksTheImport) {
    OldFolder old;
    TempDir data;
    fs::create_directories(data / "TimeLorS.log");  // a folder where the file should be
    const ImportPlan plan = planImport(data.path(), old.dir.path(), "20240501-120000");
    // The reason names the unreadable file, and the plan holds no writes.
    EXPECT_NE(plan.preview.blocked.find("TimeLorS.log"), std::string::npos);
    EXPECT_TRUE(plan.writes.empty());
}

TEST(ImportCommit, AWriteThatFailsLeavesTheFolderAsBefore) {
    OldFolder old;
    TempDir data;
    put(data / "TimeLorS.log", tableBytes({{"new", 29.0f}}, 2, "24.05.01"));
    // A plain file named KFTOP99 stops the reports from being written, so the commit fails part
    // way.
    put(data / "KFTOP99", "a file where the reports' folder should be");
    const ImportPlan plan = planImport(data.path(), old.dir.path(), "20240501-120000");
    const auto before = filesOutsideBackups(data.path());
    const ImportOutcome done = commitImport(plan);
    EXPECT_FALSE(done.written);
    EXPECT_TRUE(done.leftAsBefore);
    // The backup was made before the failing write, and the folder outside backups is back to its
    // state before the import.
    EXPECT_FALSE(done.backup.empty());
    EXPECT_EQ(filesOutsideBackups(data.path()), before);
}

// A kill at any step leaves the folder as before or as after, once the next
// start has looked at it.
// The files outside the backups after the import of `plan` was killed
// before step `kill` and the next start cleaned up. Steps count the
// backup's steps first (`backupSteps` of them), then the file writes.
std::map<std::string, std::string> filesAfterAKill(const fs::path& data, const ImportPlan& plan, int backupSteps,
                                                   int kill) {
    std::cout.flush();
    const pid_t child = ::fork();
    // If fork fails, the empty map matches neither state, so the caller's comparisons fail.
    if (child < 0) return {};
    if (child == 0) {
        int seen = backupSteps;
        // Kill steps below backupSteps fall in the backup phase, where the import-step hook kills
        // at that step.
        if (kill < backupSteps)
            setImportStepHookForTesting([kill](int s) {
                if (s == kill) ::raise(SIGKILL);
            });
        // Write steps are numbered from backupSteps on, so one count spans both phases; returning
        // 0 lets each write go on.
        setWriteStepHookForTesting([&seen, kill](WriteStep, const fs::path&) {
            if (seen++ == kill) ::raise(SIGKILL);
            return 0;
        });
        (void)commitImport(plan);
        ::_exit(0);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    // A child that reaches _exit(0) never met its kill step.
    EXPECT_TRUE(WIFSIGNALED(status)) << "the child ran past the step";
    // What the next start does first.
    (void)finishInterruptedCommit(data);
    if (!fs::exists(data / kCommitJournalName)) {
        removeInterruptedWrites(data);
        removeUnfinishedImport(data);
    }
    // No entry whose name contains "unfinished" may survive the recovery.
    for (const auto& e : fs::directory_iterator(data))
        EXPECT_EQ(e.path().filename().string().find("unfinished"), std::string::npos);
    return filesOutsideBackups(data);
}

TEST(ImportCommit, AKillAtAnyStepLeavesTheFolderBeforeOrAfter) {
    OldFolder old;
    auto prepare = [](const fs::path& data) {
        put(data / "ComKF.kfn", formatSettings(Settings{}));
        put(data / "TimeLorS.log", tableBytes({{"new", 29.0f}}, 2, "24.05.01"));
        put(data / kHistoryFolderName / "131026t.txt", historyLine(12, 29.0f));
    };
    int backupSteps = 0, commitSteps = 0;
    std::map<std::string, std::string> before, after;
    {
        TempDir data;
        prepare(data.path());
        before = filesOutsideBackups(data.path());
        // A clean import first, with hooks that only count, to learn how many backup and write
        // steps there are.
        setImportStepHookForTesting([&](int) { ++backupSteps; });
        setWriteStepHookForTesting([&](WriteStep, const fs::path&) { return ++commitSteps, 0; });
        ASSERT_TRUE(commitImport(planImport(data.path(), old.dir.path(), "20240501-120000")).written);
        setImportStepHookForTesting({});
        setWriteStepHookForTesting({});
        after = filesOutsideBackups(data.path());
    }
    ASSERT_NE(before, after);
    // Minimum step counts, so the loop below crosses real backup and write steps.
    ASSERT_GE(backupSteps, 3);
    ASSERT_GE(commitSteps, 10);
    int sawBefore = 0, sawAfter = 0;
    // A fresh folder for each kill step; each outcome must equal the state before or the state
    // after.
    for (int kill = 0; kill < backupSteps + commitSteps; ++kill) {
        SCOPED_TRACE("killed before step " + std::to_string(kill));
        TempDir data;
        prepare(data.path());
        const auto now =
            filesAfterAKill(data.path(), planImport(data.path(), old.dir.path(), "20240501-120000"), backupSteps, kill);
        if (now == before) {
            ++sawBefore;
        } else {
            EXPECT_EQ(now, after);
            ++sawAfter;
        }
    }
    // Both outcomes must occur among the kill steps.
    EXPECT_GT(sawBefore, 0);
    EXPECT_GT(sawAfter, 0);
}

// Years of day files are one commit too: a kill among their renames is
// finished at the next start, never left half in place.
TEST(ImportCommit, AKillAmongTheRenamesOfManyDayFilesIsFinishedAtTheNextStart) {
    OldFolder old;
    for (int d = 1; d <= 120; ++d) {
        char name[16];
        std::snprintf(name, sizeof name, "12%02d%02dt.txt", (d - 1) / 28 + 1, (d - 1) % 28 + 1);
        put(old.history / name, historyLine(d % 24, 30.0f + static_cast<float>(d) / 10));
    }
    auto prepare = [](const fs::path& data) { put(data / "TimeLorS.log", tableBytes({{"new", 29.0f}}, 2, "24.05.01")); };
    std::map<std::string, std::string> before, after;
    std::vector<int> renames;
    {
        TempDir data;
        prepare(data.path());
        before = filesOutsideBackups(data.path());
        int step = 0;
        setWriteStepHookForTesting([&](WriteStep s, const fs::path&) {
            // Records the index of each write step that is a rename, in the same numbering the
            // kill uses.
            if (s == WriteStep::Rename) renames.push_back(step);
            return ++step, 0;
        });
        ASSERT_TRUE(commitImport(planImport(data.path(), old.dir.path(), "20240501-120000")).written);
        setWriteStepHookForTesting({});
        after = filesOutsideBackups(data.path());
    }
    // There are more renames than the 120 day files, since the journal and other files are renamed
    // as well.
    ASSERT_GT(renames.size(), 120u);
    // Before the journal's rename, right after it, among the day files, before the last.
    const std::size_t picks[] = {0, 1, 2, renames.size() / 2, renames.size() - 1};
    for (const std::size_t pick : picks) {
        const int kill = renames[pick];
        SCOPED_TRACE("killed before step " + std::to_string(kill));
        TempDir data;
        prepare(data.path());
        const auto now =
            filesAfterAKill(data.path(), planImport(data.path(), old.dir.path(), "20240501-120000"), 0, kill);
        EXPECT_TRUE(now == before || now == after) << now.size() << " files; before " << before.size() << ", after "
                                                   << after.size();
    }
}

}  // namespace
}  // namespace kf
