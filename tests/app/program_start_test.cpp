/*
 * Exercises ProgramStart from the lock to the first screen, with its outside effects routed
 * through StartHooks. Recorded points the hooks at recorders, so a test sees the messages shown,
 * the screens requested as "mode at left,top", the detail files passed on, the hand-overs tried
 * and the launcher calls. The tests cover refusal while another copy holds the lock, passing the
 * command line to that copy and taking over a lock whose process has exited. They also cover
 * first-start defaults, reopening the saved mode and place, closing on SIGTERM, the file argument
 * and the launch list. Tests that let a real screen open replace the state's quit before closing
 * it.
 */
#include "app/program_start.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QPoint>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <csignal>
#include <future>
#include <filesystem>

#include "app/termination.h"
#include "core/file_io.h"
#include "records/settings.h"
#include "support/temp_dir.h"
#include "ui/qt_bridge.h"

namespace kf {
namespace {

namespace fs = std::filesystem;

// Records each request as "open URL" or "start PROGRAM". programStarts decides what startDetached
// reports, so a failed start can be produced.
class RecordingLauncher : public Launcher {
public:
    bool openUrl(const QUrl& url) override {
        calls << "open " + url.toString();
        return true;
    }
    bool startDetached(const QString& program) override {
        calls << "start " + program;
        return programStarts;
    }
    QStringList calls;
    bool programStarts = true;
};

struct Recorded {
    explicit Recorded(const fs::path& folder) {
        hooks.dataFolder = ui::qs(folder.string());
        hooks.message = [this](const QString& text) { messages << text; };
        hooks.launcher = &launcher;
        // Returning nullptr means no real window is built; only the requested mode and the state's
        // position are recorded.
        hooks.openScreen = [this](ProgramState& state, PracticeMode mode) -> QWidget* {
            screens << QString("%1 at %2,%3").arg(int(mode)).arg(state.windowLeft).arg(state.windowTop);
            return nullptr;
        };
        hooks.openExternalDetail = [this](ProgramState&, const ArgumentResult& arg) { details << ui::qs(arg.file); };
        hooks.handOver = [this](const HandOver& h) {
            handOvers.push_back(h);
            return handOverReply;
        };
    }
    StartHooks hooks;
    RecordingLauncher launcher;
    QStringList messages, screens, details;
    std::vector<HandOver> handOvers;
    std::optional<HandOverReply> handOverReply;  // none: no running copy answers
};

QStringList entriesOf(const fs::path& folder) {
    // Hidden entries are listed too, so a dot-file written by the refused start would show up.
    return QDir(ui::qs(folder.string())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

TEST(ProgramStart, SecondCopyIsRefusedBeforeAnyFileIsTouched) {
    test::TempDir dir;
    Recorded first(dir.path());
    ProgramStart running(first.hooks);
    ASSERT_TRUE(running.start(std::nullopt));
    EXPECT_EQ(first.screens.size(), 1);

    test::TempDir other;  // a second folder shows that nothing of the second copy is written
    // Holding the lock in a second folder makes a copy appear to run there, and the refused start
    // must leave that folder with only the lock file.
    QLockFile held(ui::qs((other.path() / kLockFileName).string()));
    ASSERT_TRUE(held.tryLock(0));
    Recorded second(other.path());
    ProgramStart refused(second.hooks);
    // With handOverReply unset, the hand-over hook answers nothing, so the refusal ends in the
    // already-running message.
    EXPECT_FALSE(refused.start(std::nullopt));
    EXPECT_EQ(second.messages, QStringList{ui::qs(kAlreadyRunningMessage)});
    EXPECT_TRUE(second.screens.isEmpty());
    EXPECT_EQ(entriesOf(other.path()), QStringList{QString::fromUtf8(kLockFileName)});

    // Also within the same folder as the running copy, when the lock is taken
    // before the window system starts.
    Recorded third(dir.path());
    ProgramStart alsoRefused(third.hooks);
    // Here, running holds this folder's lock, and beginEarly must run into it.
    alsoRefused.beginEarly();
    EXPECT_FALSE(alsoRefused.start(std::nullopt));
    EXPECT_EQ(third.messages, QStringList{ui::qs(kAlreadyRunningMessage)});
}

TEST(ProgramStart, SecondStartHandsItsLineOverAndSpeaksOnlyWithoutAFile) {
    test::TempDir dir;
    // The lock stays held for all cases. Each case builds a fresh Recorded, so hand-overs and
    // messages are counted per case.
    QLockFile held(ui::qs((dir / kLockFileName).string()));
    ASSERT_TRUE(held.tryLock(0));
    struct Case {
        std::optional<std::string> argument;
        std::optional<HandOverReply> reply;
        bool alreadyRunning;
    } cases[] = {
        {"/srv/DtldNum.log", HandOverReply::Opened, false},
        {"/srv/DtldNum.log", HandOverReply::Busy, false},  // the running copy says why
        {"/a/DtldNum.log /b/DtldAll.log", HandOverReply::Told, false},
        {std::nullopt, HandOverReply::Raised, true},
        {"/srv/DtldNum.log", std::nullopt, true},  // no copy answers: as without the hand-over
    };
    // Opened, Busy and Told mean the running copy dealt with the line, so the second start stays
    // silent. Raised without a file and no answer at all both bring the already-running message.
    // Every case returns false with exit code 0 and asks for no screen.
    for (const Case& c : cases) {
        Recorded second(dir.path());
        second.handOverReply = c.reply;
        ProgramStart start(second.hooks);
        EXPECT_FALSE(start.start(c.argument));
        EXPECT_EQ(start.exitCode(), 0);
        ASSERT_EQ(second.handOvers.size(), 1u);
        EXPECT_EQ(second.handOvers[0].argument, c.argument);
        // The working folder sent along is the process's current directory.
        EXPECT_EQ(second.handOvers[0].workingFolder, ui::us(QDir::currentPath()));
        EXPECT_EQ(second.messages, c.alreadyRunning ? QStringList{ui::qs(kAlreadyRunningMessage)} : QStringList{});
        EXPECT_TRUE(second.screens.isEmpty());
    }
}

TEST(ProgramStart, RunningCopyListensBesideItsLock) {
    test::TempDir dir;
    StartHooks hooks;
    hooks.dataFolder = ui::qs(dir.path().string());
    hooks.message = [](const QString&) {};
    hooks.openScreen = [](ProgramState&, PracticeMode) -> QWidget* { return nullptr; };
    std::vector<HandOver> received;
    // Only answerHandOver is given, so the request comes through the real socket that start opened
    // beside its lock.
    hooks.answerHandOver = [&](const HandOver& h) {
        received.push_back(h);
        return HandOverReply::Opened;
    };
    ProgramStart running(hooks);
    ASSERT_TRUE(running.start(std::nullopt));
    // handOver blocks, so it runs on another thread while qWaitFor keeps this thread's loop
    // serving the socket.
    auto reply = std::async(std::launch::async, [&] {
        return handOver(hooks.dataFolder, {"/w", std::string("DtldAll.log")}, std::chrono::seconds(5));
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                10000));
    EXPECT_EQ(reply.get(), HandOverReply::Opened);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].argument, std::optional<std::string>("DtldAll.log"));
}

TEST(ProgramStart, LockOfACopyThatIsGoneIsTakenOver) {
    test::TempDir dir;
    // A lock file left by a process that no longer runs.
    QProcess gone;
    // cat waits on standard input; closing the write channel lets it exit, leaving a process id
    // that no longer runs.
    gone.start("/bin/cat", {});
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 deadPid = gone.processId();
    gone.closeWriteChannel();
    ASSERT_TRUE(gone.waitForFinished());
    {
        QFile lock(ui::qs((dir.path() / kLockFileName).string()));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        // The lock file names the exited process, the program and this host, so start finds a lock
        // whose owner is gone.
        lock.write(QByteArray::number(deadPid) + "\nkeyforn\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    Recorded run(dir.path());
    ProgramStart start(run.hooks);
    EXPECT_TRUE(start.start(std::nullopt));
    EXPECT_TRUE(run.messages.isEmpty());
    EXPECT_EQ(run.screens.size(), 1);
}

TEST(ProgramStart, FirstStartOpensTheLettersOnlyScreenCentred) {
    test::TempDir dir;
    // The data folder two levels down does not exist yet; start must create it along with the
    // settings file and the history folder.
    Recorded run(dir.path() / "new" / "keyforn");
    ProgramStart start(run.hooks);
    ASSERT_TRUE(start.start(std::nullopt));
    const fs::path folder = dir.path() / "new" / "keyforn";
    EXPECT_TRUE(fs::exists(folder / kSettingsFileName));
    EXPECT_TRUE(fs::is_directory(folder / kHistoryFolderName));
    const ProgramState& state = start.state();
    ASSERT_EQ(run.screens.size(), 1);
    EXPECT_TRUE(run.screens[0].startsWith("0 at "));
    EXPECT_GT(state.heightAllowance, 0);  // the menu bar
    // A first start fills the miss limit with its default of 49.
    EXPECT_EQ(state.settings.numberSlots[slot::MissLimit], 49);
    EXPECT_TRUE(run.messages.isEmpty());
}

TEST(ProgramStart, LastModeOpensAtTheSavedPlaceAndClosingItEndsTheProgram) {
    test::TempDir dir;
    Settings s;
    s.startMode = 3;
    s.windowLeft = 1500;
    s.windowTop = 1200;
    s.settingsInitialised = -1;
    ASSERT_TRUE(WriteSettings(dir.path(), s));
    ASSERT_TRUE(replaceFile(dir / kDetailExportFileName, "detail"));

    StartHooks hooks;
    hooks.dataFolder = ui::qs(dir.path().string());
    QStringList messages;
    hooks.message = [&](const QString& text) { messages << text; };
    // No openScreen hook is set, so start builds the real screen for mode 3, which is named
    // FormAll.
    ProgramStart start(hooks);
    ASSERT_TRUE(start.start(std::nullopt));
    QWidget* screen = start.firstScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->objectName(), "FormAll");
    EXPECT_TRUE(screen->isVisible());
    // The saved place is divided by 15 on the way to the screen: 1500 becomes 100 and 1200 becomes
    // 80.
    EXPECT_EQ(screen->frameGeometry().topLeft(), QPoint(100, 80));

    int quits = 0;
    start.state().quit = [&] { ++quits; };
    screen->close();
    // Closing the first screen calls quit exactly once, removes the detail export file, saves the
    // mode and place unchanged and writes TimeAll.log.
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(fs::exists(dir / kDetailExportFileName));
    Settings saved = LoadSettings(dir.path());
    EXPECT_EQ(saved.startMode, 3);
    EXPECT_EQ(saved.windowLeft, 1500);
    EXPECT_EQ(saved.windowTop, 1200);
    EXPECT_TRUE(fs::exists(dir / "TimeAll.log"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST(ProgramStart, TerminationSignalClosesThePracticeScreenWithItsSave) {
    test::TempDir dir;
    ASSERT_TRUE(replaceFile(dir / kDetailExportFileName, "detail"));
    StartHooks hooks;
    hooks.dataFolder = ui::qs(dir.path().string());
    hooks.message = [](const QString&) {};
    ProgramStart start(hooks);
    ASSERT_TRUE(start.start(std::nullopt));
    QPointer<QWidget> screen = start.firstScreen();
    ASSERT_TRUE(screen);
    screen->move(210, 130);
    int quits = 0;
    start.state().quit = [&] { ++quits; };

    TerminationSignals termination;
    ASSERT_TRUE(termination.installed());
    ::raise(SIGTERM);
    // QTRY_VERIFY keeps the event loop running until the screen is hidden or gone; the QPointer
    // reads null if it was deleted.
    QTRY_VERIFY(!screen || !screen->isVisible());

    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(fs::exists(dir / kDetailExportFileName));
    Settings saved = LoadSettings(dir.path());
    // The saved place is the moved position times 15: 210 gives 3150 and 130 gives 1950, the
    // reverse of the division on opening.
    EXPECT_EQ(saved.windowLeft, 210 * 15);
    EXPECT_EQ(saved.windowTop, 130 * 15);
    EXPECT_EQ(saved.numberSlots[slot::MissLimit], 49);
}

TEST(ProgramStart, ArgumentsGiveTheMessageOrTheDetailFile) {
    {
        test::TempDir dir;
        Settings s;
        s.startMode = 4;
        ASSERT_TRUE(WriteSettings(dir.path(), s));
        Recorded run(dir.path());
        ProgramStart start(run.hooks);
        start.beginEarly();  // the file work first, the argument afterwards
        // Two file names bring the one-file-only message and no detail file; the screen asked for
        // is mode 0, although the saved start mode is 4.
        ASSERT_TRUE(start.start(std::string("/a/DtldNum.log /b/DtldAll.log")));
        EXPECT_EQ(run.messages, QStringList{ui::qs(kOneFileOnlyMessage)});
        ASSERT_EQ(run.screens.size(), 1);
        EXPECT_TRUE(run.screens[0].startsWith("0 at "));  // the letters-only screen stays
        EXPECT_TRUE(run.details.isEmpty());
    }
    {
        test::TempDir dir;
        Recorded run(dir.path());
        ProgramStart start(run.hooks);
        ASSERT_TRUE(start.start(std::string("/tmp/DtldAll.log")));
        EXPECT_TRUE(run.messages.isEmpty());
        // A single detail file goes to openExternalDetail and is also kept in the state as
        // pendingFileArgument.
        EXPECT_EQ(run.details, QStringList{"/tmp/DtldAll.log"});
        EXPECT_TRUE(start.state().pendingFileArgument.has_value());
    }
    {
        test::TempDir dir;
        Settings s;
        s.startMode = 2;
        ASSERT_TRUE(WriteSettings(dir.path(), s));
        Recorded run(dir.path());
        ProgramStart start(run.hooks);
        start.beginEarly();
        ASSERT_TRUE(start.start(std::nullopt));
        ASSERT_EQ(run.screens.size(), 1);
        // Without an argument, the saved start mode 2 decides the screen.
        EXPECT_TRUE(run.screens[0].startsWith("2 at "));
        EXPECT_TRUE(run.messages.isEmpty());
    }
}

TEST(ProgramStart, LaunchListEntriesAreOpenedWithoutAShell) {
    test::TempDir dir;
    const QString folder = ui::qs(dir.path().string());
    ASSERT_TRUE(replaceFile(dir / "memo.txt", "memo"));
    ASSERT_TRUE(replaceFile(dir / "tool.sh", "#!/bin/sh\n"));
    // owner_exec is added, so the script counts as executable and is started rather than opened.
    fs::permissions(dir / "tool.sh", fs::perms::owner_exec, fs::perm_options::add);

    Settings s;
    s.textSlots[193] = "memo.txt";                            // relative: from the data folder
    s.textSlots[194] = (dir / "tool.sh").string();            // executable: started
    s.textSlots[195] = "https://example.org/a b";             // address
    s.textSlots[196] = "C:\\Windows\\notepad.exe; rm -rf ~";  // nothing there: ignored
    s.textSlots[197] = "mailto:someone@example.org";
    ASSERT_TRUE(WriteSettings(dir.path(), s));

    Recorded run(dir.path());
    ProgramStart start(run.hooks);
    ASSERT_TRUE(start.start(std::nullopt));
    // Calls follow slot order. The relative name is resolved against the data folder and becomes a
    // file URL, the address keeps its space as given, and the Windows path produces no call.
    EXPECT_EQ(run.launcher.calls, (QStringList{"open " + QUrl::fromLocalFile(folder + "/memo.txt").toString(),
                                               "start " + folder + "/tool.sh", "open https://example.org/a b",
                                               "open mailto:someone@example.org"}));

    // A document with the executable bit that does not start is opened instead.
    RecordingLauncher failing;
    failing.programStarts = false;
    // When startDetached reports failure, the entry is opened as a file URL instead, and
    // openLaunchEntry still returns true.
    EXPECT_TRUE(openLaunchEntry({(dir / "tool.sh").string(), 1}, folder, failing));
    EXPECT_EQ(failing.calls, (QStringList{"start " + folder + "/tool.sh",
                                          "open " + QUrl::fromLocalFile(folder + "/tool.sh").toString()}));
    // A name with no file behind it makes openLaunchEntry return false.
    EXPECT_FALSE(openLaunchEntry({"no-such-file.txt", 1}, folder, failing));
}

}  // namespace
}  // namespace kf
