/*
 * Starts the program as `keyforn --import FOLDER`, drives the import window that appears, and then
 * checks the data folder, the backup and the practice screen. ImportRun splits the option off the
 * command line, builds ProgramStart from the remaining argument text and keeps its first practice
 * screen. Its import method runs importAtStart while a timer looks for the visible ImportWindow
 * and hands it to the test's answer. Each test replaces the state's quit with a no-op before
 * closing the screen, and one test holds the file writes back through the write-step hook.
 */
#include "app/program_start.h"
#include "records/screens/import_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "app/import_commands.h"
#include "core/program_options.h"
#include "practice/screens/practice_screen.h"
#include "records/fixtures/import_fixture.h"
#include "ui/qt_bridge.h"

namespace kf {
namespace {

using test::filesOutsideBackups;
using test::get;
using test::historyLine;
using test::OldFolder;
using test::put;
using test::tableBytes;

// The program started as `keyforn --import FOLDER` on a data folder, with
// the import window answered by `answer`.
struct ImportRun {
    explicit ImportRun(const fs::path& data) {
        // Messages are collected so a test can assert that none were shown.
        hooks.dataFolder = ui::qs(data.string());
        hooks.message = [this](const QString& text) { messages << text; };
    }

    void start(const fs::path& oldFolder) {
        std::vector<std::string> args = {"keyforn", "--import", oldFolder.string()};
        std::vector<char*> argv;
        // argv points into the strings held by args, so args must outlive every use of argv below.
        for (std::string& a : args) argv.push_back(a.data());
        const ImportOption option = importOption(static_cast<int>(argv.size()), argv.data());
        std::vector<char*> rest = withoutImportOption(static_cast<int>(argv.size()), argv.data());
        program = std::make_unique<ProgramStart>(hooks);
        ASSERT_TRUE(program->start(argumentText(static_cast<int>(rest.size()), rest.data())));
        // The first screen must be a PracticeScreen, because importAtStart is given it.
        screen = qobject_cast<PracticeScreen*>(program->firstScreen());
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(option.given);
        folder = option.folder;
    }

    // Opens the window as the start does and lets `answer` handle it.
    void import(const std::function<void(ImportWindow&)>& answer) {
        bool answered = false;
        // The timer starts before importAtStart and fires every 10 ms, so it can reach the window
        // while it is shown, however that call waits.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* window = qobject_cast<ImportWindow*>(w);
                // answered limits the handler to one call, although the window stays visible over
                // several ticks.
                if (!window || !window->isVisible() || answered) continue;
                answered = true;
                answer(*window);
            }
        });
        poll.start(10);
        importAtStart(screen, folder);
        // The wait ends only when the handler has run and no modal widget is left, so the window
        // is closed before the test reads files.
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered && !QApplication::activeModalWidget(); }, 20000));
    }

    StartHooks hooks;
    QStringList messages;
    std::unique_ptr<ProgramStart> program;
    PracticeScreen* screen = nullptr;
    std::string folder;
};

// OK, then the close button once the result is shown.
std::function<void(ImportWindow&)> pressOk(QString* result) {
    // The first click starts the import. Once running() is false, the result is read and the
    // button must carry the close label; a second click then closes the window.
    return [result](ImportWindow& w) {
        EXPECT_TRUE(w.okButton()->isEnabled());
        QTest::mouseClick(w.okButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.running(); }, 20000));
        *result = w.result()->text();
        EXPECT_EQ(w.okButton()->text(), ui::qs("閉じる"));
        QTest::mouseClick(w.okButton(), Qt::LeftButton);
    };
}

QString figure(ImportWindow& w, int row, int column) {
    auto* l = w.findChild<QLabel*>(QStringLiteral("figure_%1_%2").arg(row).arg(column));
    return l ? l->text() : QStringLiteral("<none>");
}

TEST(ImportWindow, AnOldFolderArrivesInAFreshDataFolderByteForByte) {
    OldFolder old;
    test::TempDir data;
    ImportRun run(data.path());
    run.start(old.dir.path());
    // The top-table action is disabled before the import, since the fresh folder holds no records,
    // and enabled at once afterwards.
    EXPECT_FALSE(run.screen->action("mnuTopL")->isEnabled());

    QString result, imported, steps;
    run.import([&](ImportWindow& w) {
        // Row 1, columns 3 and 4, and row 5, column 3, hold the imported side's figures; the next
        // test reads columns 1 and 2 of row 1 as the current side.
        imported = figure(w, 1, 3) + " " + figure(w, 1, 4) + " " + figure(w, 5, 3);
        steps = w.steps()->text();
        pressOk (&result)(w);
    });
    EXPECT_EQ(imported, ui::qs("5 回 31.500 秒 1 日分"));
    EXPECT_TRUE(steps.contains(ui::qs("大（小）文字のみ: 取り込むフォルダの記録をそのまま使います。")))
        << ui::us(steps);
    EXPECT_TRUE(result.startsWith(ui::qs("取り込みました。"))) << ui::us(result);

    EXPECT_EQ(get(data / "TimeLorS.log"), old.table);
    EXPECT_EQ(get(data / "DtldAll.log"), old.details);
    EXPECT_EQ(get(data / "KFPast.Log"), old.past);
    EXPECT_EQ(get(data / kHistoryFolderName / "131026t.txt"), old.day);
    EXPECT_EQ(get(data / kHistoryFolderName / "131026e.txt"), "");
    EXPECT_EQ(LoadSettings(data.path()).startMode, 3);  // from Com.kfn
    EXPECT_EQ(run.program->state().settings.startMode, 3);

    // At once on the screen, and its close keeps the imported records.
    EXPECT_TRUE(run.screen->action("mnuTopL")->isEnabled());
    // quit becomes a no-op, so closing the screen does not end the test program.
    run.program->state().quit = [] {};
    run.screen->close();
    const TopTable t = LoadTopTable(data.path(), PracticeMode::LettersOnly);
    EXPECT_EQ(t[0].name, "old");
    EXPECT_EQ(t.runCounter(), 5);
    EXPECT_TRUE(run.messages.isEmpty()) << ui::us(run.messages.join("\n"));
}

TEST(ImportWindow, WithRunsOnBothSidesBothAreKeptAndTheBackupIsThePreviousFolder) {
    OldFolder old;
    test::TempDir data;
    put(data / "TimeLorS.log", tableBytes({{"new", 29.0f}}, 2, "24.05.01"));
    put(data / kHistoryFolderName / "131026t.txt", historyLine(12, 29.0f));
    ImportRun run(data.path());
    run.start(old.dir.path());
    auto before = filesOutsideBackups(data.path());
    // The lock file is left out of the comparison with the backup's contents.
    before.erase(kLockFileName);

    QString result, current;
    run.import([&](ImportWindow& w) {
        current = figure(w, 1, 1) + " " + figure(w, 1, 2);
        pressOk (&result)(w);
    });
    EXPECT_EQ(current, ui::qs("2 回 29.000 秒"));
    ASSERT_TRUE(result.startsWith(ui::qs("取り込みました。"))) << ui::us(result);

    std::vector<fs::path> backups;
    for (const auto& e : fs::directory_iterator(data.path()))
        if (e.path().filename().string().rfind(kBackupPrefix, 0) == 0) backups.push_back(e.path());
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_TRUE(result.contains(ui::qs(backups[0].string())));
    EXPECT_EQ(filesOutsideBackups(backups[0]), before);

    // The day's history merges both sides in order: the lines for 9 and 21 come from the old
    // folder, the line for 12 from the data folder.
    EXPECT_EQ(get(data / kHistoryFolderName / "131026t.txt"),
              historyLine(9, 31.5f) + historyLine(12, 29.0f) + historyLine(21, 33.0f));
    run.program->state().quit = [] {};
    run.screen->close();
    const TopTable t = LoadTopTable(data.path(), PracticeMode::LettersOnly);
    EXPECT_EQ(t[0].name, "new");
    EXPECT_EQ(t[1].name, "old");
    EXPECT_EQ(t[2].time, 33.0f);
    // The counter adds both sides: 2 runs already in the data folder plus 5 imported gives 7.
    EXPECT_EQ(t.runCounter(), 7);
}

// The files are written while the window goes on painting; until they are,
// neither Esc nor the close button takes it down.
TEST(ImportWindow, WhileTheFilesAreWrittenTheWindowSaysSoAndStays) {
    OldFolder old;
    test::TempDir data;
    ImportRun run(data.path());
    run.start(old.dir.path());
    std::atomic<bool> release = false;
    // The hook blocks each write step until release is set. It captures release by reference, so
    // it is cleared below while release still exists.
    setWriteStepHookForTesting([&](WriteStep, const fs::path&) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 0;
    });
    QString waiting, result;
    bool stayed = false;
    run.import([&](ImportWindow& w) {
        QTest::mouseClick(w.okButton(), Qt::LeftButton);
        EXPECT_TRUE(w.running());
        waiting = w.result()->text();
        // Esc and an explicit close are both tried while the writes are held; the window must
        // ignore both and keep both buttons disabled.
        QTest::keyClick(&w, Qt::Key_Escape);
        w.close();
        QTest::qWait(20);
        stayed = w.isVisible() && !w.okButton()->isEnabled() && !w.cancelButton()->isEnabled();
        // Release comes only after stayed is measured, so the check ran while writes were still
        // pending.
        release = true;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.running(); }, 20000));
        result = w.result()->text();
        QTest::mouseClick(w.okButton(), Qt::LeftButton);
    });
    // Clearing the hook keeps later tests from blocking on it.
    setWriteStepHookForTesting({});
    EXPECT_EQ(waiting, ui::qs("取り込んでいます。しばらくお待ちください…"));
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(result.startsWith(ui::qs("取り込みました。"))) << ui::us(result);
    EXPECT_EQ(get(data / "TimeLorS.log"), old.table);
    run.program->state().quit = [] {};
    run.screen->close();
}

TEST(ImportWindow, CancelChangesNothing) {
    OldFolder old;
    test::TempDir data;
    ImportRun run(data.path());
    run.start(old.dir.path());
    const auto before = filesOutsideBackups(data.path());
    run.import([](ImportWindow& w) { QTest::mouseClick(w.cancelButton(), Qt::LeftButton); });
    // Cancel must leave every file as it was and create no backup folder.
    EXPECT_EQ(filesOutsideBackups(data.path()), before);
    for (const auto& e : fs::directory_iterator(data.path()))
        EXPECT_NE(e.path().filename().string().rfind(kBackupPrefix, 0), 0u) << e.path();
    EXPECT_FALSE(run.screen->action("mnuTopL")->isEnabled());
    run.program->state().quit = [] {};
    run.screen->close();
}

}  // namespace
}  // namespace kf
