#pragma once
// The program's one Navigator: every screen that another screen opens is made
// here, modal, at the place its opener asks for. It lives as long as the
// program's state and is handed to each practice screen.
#include <QString>
#include <filesystem>
#include <functional>

#include "records/program_state.h"
#include "records/startup.h"
#include "ui/navigator.h"

namespace kf {

struct NavigatorHooks {
    // Message box with an OK button (tests record the texts instead).
    std::function<void(const QString&)> message;
    // Ends the program after a detail file named on the command line (default:
    // QCoreApplication::exit).
    std::function<void(int)> endProgram;
};

class AppNavigator : public Navigator {
public:
    explicit AppNavigator(ProgramState& state, NavigatorHooks hooks = {});

    bool canOpen(Command command) const override;
    bool open(const ScreenRequest& request) override;

    // The detail file named on the command line, once the event loop runs:
    // closing the screen ends the program; an unreadable file shows the
    // message and ends it with exit status 1.
    void openExternalDetail(const ArgumentResult& argument);

    // A detail file handed over by a second start: the record detail screen on
    // the practice window; the program goes on when it closes.
    void openHandedOverDetail(const std::filesystem::path& file, PracticeMode mode);

    // The practice screen on show, if any.
    static QWidget* visiblePracticeScreen();

private:
    bool openCommand(const CommandRequest& request);
    bool openTop15AfterRun(const Top15AfterRun& request);
    bool openDetail(const DetailRequest& request);
    bool openHeavy(const HeavyRequest& request);
    void writeTop99Report(const CommandRequest& request);
    void showUnreadable(QWidget* parent);
    // FormD on a detail file outside the data folder; false when it could not be read.
    bool showDetailFile(const std::filesystem::path& file, PracticeMode mode, QWidget* window);
    LetterCase letterCase(PracticeMode mode) const;

    ProgramState& m_state;
    NavigatorHooks m_hooks;
};

}  // namespace kf
