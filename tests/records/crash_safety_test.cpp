// A finished run is stored by a child process that is killed (SIGKILL) before
// each write step in turn: every record file must then be its old or its new
// version, whole, and the next start and run must work.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "core/file_io.h"
#include "records/detail_records.h"
#include "records/end_of_run_harness.h"
#include "records/past_log.h"
#include "records/startup.h"
#include "records/top_table.h"

namespace kf {
namespace {

// An end-of-run screen that needs no input. The rank dialog accepts the proposed name, no
// after-run screen opens, and warnings and the end-of-program call do nothing, so a run can be
// stored unattended, including inside the forked child.
class QuietDialogs : public EndOfRunScreen {
public:
    std::optional<std::string> rankDialog(const RankDialogInfo& info) override { return info.name; }
    void resultLine(const ResultLineInfo&) override {}
    void warn(const std::string&) override {}
    bool openAfterRun(AfterRunScreen, bool) override { return false; }
    void endProgram(const std::string&) override {}
};
using Rig = test::RunRig<QuietDialogs>;

// These are the files checked byte for byte after each kill. The history text is checked
// separately because it may legally grow by one line.
const std::vector<std::string> kRecordFiles = {"TimeLorS.log", "DtldLorS.log", "KFPast.Log", "ComKF.kfn"};

std::string historyName() { return std::string(kHistoryFolderName) + "/131026t.txt"; }

// Counts CR LF pairs, so a last line without CR LF is not counted: "a\r\nb" gives 1.
int lineCount(const std::string& bytes) {
    int n = 0;
    for (std::size_t at = 0; (at = bytes.find("\r\n", at)) != std::string::npos; at += 2) ++n;
    return n;
}

// The files after a kill: each the old bytes, or whole and holding the run.
void expectOldOrNew(const Rig& rig, const std::map<std::string, std::string>& old, int oldRuns) {
    const auto& dir = rig.dir;
    // An unchanged file passes. A changed file must be whole and hold the second run: its run
    // counter or run count is one higher, its last-run detail holds 18.0 s, and the settings file
    // keeps its old size.
    for (const std::string& name : kRecordFiles) {
        const std::string now = readFile(dir / name).value_or("<missing>");
        if (now == old.at(name)) continue;
        SCOPED_TRACE(name + " is new");
        if (name == "TimeLorS.log") {
            ASSERT_TRUE(topTableBytesWhole(now));
            EXPECT_EQ(parseTopTable(now).runCounter(), oldRuns + 1);
        } else if (name == "DtldLorS.log") {
            ASSERT_TRUE(detailBytesWhole(now));
            EXPECT_FLOAT_EQ(parseDetails(now)[LastRunRecord].time, 18.0f);
        } else if (name == "KFPast.Log") {
            ASSERT_TRUE(pastLogBytesWhole(now));
            EXPECT_EQ(parsePastLog(now)[0].modes[0].runs, oldRuns + 1);
        } else {
            EXPECT_EQ(now.size(), old.at(name).size()) << "settings written whole";
        }
    }
    // The history is either empty or ends on a line end. It holds the old runs, possibly plus this
    // one.
    const std::string history = readFile(dir / historyName()).value_or("");
    EXPECT_TRUE(history.empty() || history.ends_with("\r\n")) << "no torn line";
    EXPECT_GE(lineCount(history), oldRuns);
    EXPECT_LE(lineCount(history), oldRuns + 1);
}

std::map<std::string, std::string> recordBytes(const Rig& rig) {
    std::map<std::string, std::string> files;
    for (const std::string& name : kRecordFiles) files[name] = readFile(rig.dir / name).value_or("<missing>");
    return files;
}

TEST(CrashSafety, AKillAtAnyWriteStepLeavesEachFileOldOrNew) {
    // The steps of storing one run (a second run, so that every file exists).
    std::vector<std::string> steps;
    {
        Rig rig;
        rig.typeRun(100);
        // A dry run records the name and file of every write step while a second run is stored.
        // The first run is stored beforehand so that every file already exists. Returning 0 lets
        // each step go ahead.
        setWriteStepHookForTesting([&](WriteStep step, const std::filesystem::path& file) {
            steps.push_back(std::string(writeStepName(step)) + " " + file.filename().string());
            return 0;
        });
        rig.clock.advance(60000);
        rig.typeRun(90);
        setWriteStepHookForTesting({});
    }
    ASSERT_GE(steps.size(), 12u);

    // For each step k, a fresh rig stores one run. A forked child then stores the second run and
    // kills itself on reaching step k, so the files are left as they stood just before that step.
    for (std::size_t kill = 1; kill <= steps.size(); ++kill) {
        SCOPED_TRACE("killed before step " + std::to_string(kill) + ": " + steps[kill - 1]);
        Rig rig;
        rig.typeRun(100);
        rig.clock.advance(60000);
        const auto old = recordBytes(rig);

        // Flushing before fork keeps buffered output from being printed again by the child. The
        // child ends with _exit so that test-framework teardown and exit handlers do not run in
        // it.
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
        // A normal exit would mean step k was never reached, so the kill point was never tested.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ran past the step";

        expectOldOrNew(rig, old, 1);

        // The next start clears what the kill left, and a run is stored whole.
        ProgramState restarted;
        restarted.dataFolder = rig.dir.path();
        restarted.clock = &rig.clock;
        const StartUpResult start = StartUpFiles(restarted, std::nullopt);
        EXPECT_TRUE(start.failures.empty());
        for (const auto& e : std::filesystem::directory_iterator(rig.dir.path()))
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
        rig.reload();
        const int runsBefore = rig.runCounter;
        rig.clock.advance(60000);
        rig.typeRun(95);
        EXPECT_TRUE(rig.reports.empty());
        EXPECT_EQ(LoadTopTable(rig.dir.path(), PracticeMode::LettersOnly).runCounter(), runsBefore + 1);
        EXPECT_TRUE(detailBytesWhole(readFile(rig.dir / "DtldLorS.log").value_or("")));
        EXPECT_TRUE(pastLogBytesWhole(readFile(rig.dir / "KFPast.Log").value_or("")));
        EXPECT_TRUE(readFile(rig.dir / historyName()).value_or("").ends_with("\r\n"));
    }
    std::cout << "[ crash    ] " << steps.size() << " kill points:";
    for (const std::string& s : steps) std::cout << " [" << s << "]";
    std::cout << "\n";
}

}  // namespace
}  // namespace kf
