// A finished run is stored by a child process that is killed (SIGKILL) before
// each write step in turn: every record file must then be its old or its new
// version, whole; the next start must leave the run in all of its records or
// in none, and the next run must be stored.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "core/file_io.h"
#include "records/detail_records.h"
#include "session/session_rig.h"
#include "records/past_log.h"
#include "records/startup.h"
#include "records/top_table.h"

namespace kf {
namespace {

class QuietDialogs : public PracticeDialogs {
public:
    std::optional<std::string> rankDialog(const RankDialogInfo& info) override { return info.name; }
    void resultLine(const ResultLineInfo&) override {}
    void warn(const std::string&) override {}
    bool openTop15(int, bool) override { return false; }
    bool openRunDetail() override { return false; }
    void endProgram(const std::string&) override {}
};
using Rig = test::SessionRig<QuietDialogs>;

const std::vector<std::string> kRecordFiles = {"TimeLorS.log", "DtldLorS.log", "KFPast.Log", kSettingsFileName};

std::string historyName() { return std::string(kHistoryFolderName) + "/131026t.txt"; }

int lineCount(const std::string& bytes) {
    int n = 0;
    for (std::size_t at = 0; (at = bytes.find("\r\n", at)) != std::string::npos; at += 2) ++n;
    return n;
}

// Each record file is its old bytes or whole; the settings are written whole.
void expectOldOrWhole(const Rig& rig, const std::map<std::string, std::string>& old) {
    for (const std::string& name : kRecordFiles) {
        const std::string now = readFile(rig.dir / name).value_or("<missing>");
        if (now == old.at(name)) continue;
        SCOPED_TRACE(name + " is new");
        if (name == "TimeLorS.log") {
            EXPECT_TRUE(topTableBytesWhole(now));
        } else if (name == "DtldLorS.log") {
            EXPECT_TRUE(detailBytesWhole(now));
        } else if (name == "KFPast.Log") {
            EXPECT_TRUE(pastLogBytesWhole(now));
        } else {
            EXPECT_EQ(now.size(), old.at(name).size()) << "settings written whole";
        }
    }
}

// Whether the run is in each of its four records: all four or none.
void expectInAllOrNone(const Rig& rig, int oldRuns, bool stored) {
    const auto& dir = rig.dir;
    const std::string history = readFile(dir / historyName()).value_or("");
    EXPECT_TRUE(history.empty() || history.ends_with("\r\n")) << "no torn line";
    const int runs = oldRuns + (stored ? 1 : 0);
    EXPECT_EQ(lineCount(history), runs) << "history";
    EXPECT_EQ(LoadTopTable(dir.path(), PracticeMode::LettersOnly).runCounter(), runs) << "table";
    EXPECT_EQ(LoadPastLog(dir.path())[0].modes[0].runs, runs) << "past-run log";
    EXPECT_EQ(LoadDetails(dir.path(), PracticeMode::LettersOnly)[LastRunRecord].time == 18.0f, stored) << "details";
    EXPECT_FALSE(std::filesystem::exists(dir / kCommitJournalName));
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(dir.path(), ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        EXPECT_EQ(it->path().filename().string().find(".tmp"), std::string::npos) << it->path();
}

std::map<std::string, std::string> recordBytes(const Rig& rig) {
    std::map<std::string, std::string> files;
    for (const std::string& name : kRecordFiles) files[name] = readFile(rig.dir / name).value_or("<missing>");
    return files;
}

// A child stores the second run of the day and is killed before write step
// `kill` (none when past the last): the next start must find the run in all
// four of its records, or in none, before anything else runs.
TEST(CrashSafety, AKillAtAnyStepLeavesTheRunInAllItsRecordsOrInNone) {
    std::vector<std::string> steps;
    {
        Rig rig;
        rig.typeRun(100);
        setWriteStepHookForTesting([&](WriteStep step, const std::filesystem::path& file) {
            steps.push_back(std::string(writeStepName(step)) + " " + file.filename().string());
            return 0;
        });
        rig.clock.advance(60000);
        rig.typeRun(90);
        setWriteStepHookForTesting({});
    }
    const auto journalWritten = std::find(steps.begin(), steps.end(), std::string("rename ") + kCommitJournalName);
    ASSERT_NE(journalWritten, steps.end());
    ASSERT_NE(std::find(steps.begin(), steps.end(), std::string("remove ") + kCommitJournalName), steps.end());
    // Killed before a step past the journal's rename, the run is there to finish.
    const std::size_t firstStoredKill = static_cast<std::size_t>(journalWritten - steps.begin()) + 2;

    for (std::size_t kill = 1; kill <= steps.size() + 1; ++kill) {
        SCOPED_TRACE(kill <= steps.size() ? "killed before step " + std::to_string(kill) + ": " + steps[kill - 1]
                                          : std::string("not killed"));
        Rig rig;
        rig.typeRun(100);
        rig.clock.advance(60000);
        const auto old = recordBytes(rig);

        std::cout.flush();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::size_t count = 0;
            setWriteStepHookForTesting([&](WriteStep, const std::filesystem::path&) {
                if (++count == kill) ::raise(SIGKILL);
                return 0;
            });
            rig.typeRun(90);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (kill <= steps.size()) {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ran past the step";
        } else {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        expectOldOrWhole(rig, old);

        ProgramState restarted;
        restarted.dataFolder = rig.dir.path();
        restarted.clock = &rig.clock;
        const StartUpResult start = StartUpFiles(restarted, std::nullopt);
        EXPECT_TRUE(start.failures.empty());
        expectInAllOrNone(rig, 1, kill >= firstStoredKill);

        // And the next run is stored whole.
        rig.session.load();
        const int runsBefore = rig.records().runCounter;
        rig.clock.advance(60000);
        rig.typeRun(95);
        EXPECT_TRUE(rig.reports.empty());
        EXPECT_EQ(LoadTopTable(rig.dir.path(), PracticeMode::LettersOnly).runCounter(), runsBefore + 1);
        EXPECT_EQ(lineCount(readFile(rig.dir / historyName()).value_or("")), runsBefore + 1);
    }
    std::cout << "[ crash    ] " << steps.size() + 1 << " kill points (the last: no kill):";
    for (const std::string& s : steps) std::cout << " [" << s << "]";
    std::cout << "\n";
}

}  // namespace
}  // namespace kf
