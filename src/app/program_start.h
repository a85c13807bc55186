#pragma once
// The program's start with Qt: data folder, single instance, screen size,
// the start-up sequence, the launch list, messages and the first screen.
#include "records/program_state.h"
#include "records/startup.h"

#include <QSize>
#include <QString>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "app/hand_over.h"
#include "app/launch.h"
#include "app/single_instance.h"

class QWidget;

namespace kf {

class AppNavigator;

struct StartHooks {
    // Data folder; empty: from the environment ($KEYFORN_HOME …).
    QString dataFolder;
    // Message box with an OK button (tests record the texts instead).
    std::function<void(const QString&)> message;
    // Launch-list entries (tests give their own).
    Launcher* launcher = nullptr;
    // Opens the first practice screen at state.windowLeft / windowTop.
    std::function<QWidget*(ProgramState&, PracticeMode)> openScreen;
    // Opens the record detail screen on a detail file named on the command line.
    std::function<void(ProgramState&, const ArgumentResult&)> openExternalDetail;
    Clock* clock = nullptr;  // default: the system clock
    // A second start hands its command line to the running copy (default:
    // through the socket in the data folder); nullopt: no copy answered.
    std::function<std::optional<HandOverReply>(const HandOver&)> handOver;
    // The running copy's answer to a second start (default: answerHandOver).
    HandOverServer::Handler answerHandOver;
};

class ProgramStart {
public:
    explicit ProgramStart(StartHooks hooks = {});
    ~ProgramStart();

    // Before the QApplication exists: the data folder and the lock, and, when
    // this copy may run, the file work of the start-up on a second thread
    // while the window system starts. Optional; start() does it otherwise.
    void beginEarly();

    // Runs the start (needs the QApplication). False when the program must
    // end at once (another copy runs, or there is no data folder); exitCode()
    // then says with what.
    bool start(const std::optional<std::string>& argument);
    int exitCode() const { return m_exitCode; }

    ProgramState& state() { return m_state; }
    const StartUpResult& result() const { return m_result; }
    QWidget* firstScreen() const { return m_firstScreen; }

    // The outer size of the letters-only window as designed, in twips: the
    // inner 9840 x 4335 plus the menu bar.
    static QSize designedWindowTwips();

private:
    enum class Phase { NotPrepared, Prepared, NoFolder, Refused, NoLock };
    void prepare();
    void message(const QString& text);
    bool handedOver(const std::optional<std::string>& argument);

    Phase m_phase = Phase::NotPrepared;
    std::string m_folderError;
    std::future<StartUpResult> m_files;

    StartHooks m_hooks;
    ProgramState m_state;
    StartUpResult m_result;
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<HandOverServer> m_handOverServer;
    std::unique_ptr<Launcher> m_ownLauncher;
    std::unique_ptr<AppNavigator> m_navigator;  // one for the program, for every practice screen
    QWidget* m_firstScreen = nullptr;
    int m_exitCode = 0;
};

// The program's own argument text: argv[1] … joined with one blank.
std::optional<std::string> argumentText(int argc, char** argv);

}  // namespace kf
