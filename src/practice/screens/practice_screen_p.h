#pragma once
// Inside of the practice screen: the glue between its session and what it
// draws (PracticeBoard) and offers (PracticeMenus). Its parts: the view of the
// run (practice_run_view.cpp), the connections (practice_connect.cpp), the
// commands (practice_commands.cpp) and the keys (practice_keys.cpp). Nothing
// outside the practice screen includes it.
#include <QPointer>
#include <QStringList>
#include <optional>

#include "practice/key_guide.h"
#include "practice/practice_view.h"
#include "practice/run_engine.h"
#include "practice/screens/key_guide_window.h"
#include "practice/screens/practice_board.h"
#include "practice/screens/practice_menus.h"
#include "practice/screens/practice_parts.h"
#include "practice/screens/practice_screen.h"
#include "records/program_state.h"
#include "records/screens/end_of_run_dialogs.h"
#include "session/mode_session.h"
#include "ui/navigator.h"

class QKeyEvent;
class QTimer;

namespace kf {

struct CommandItem;

// The practice screen's state and its two faces towards the session: the view
// (here) and the dialogs (Dialogs).
class PracticeScreenPrivate final : public PracticeView {
public:
    PracticeScreenPrivate(PracticeScreen* q, std::unique_ptr<ModeSession> session, Navigator& navigator);

    // Settings in force.
    Bgr colour() const { return modeColour(mode, letterCase()); }
    LetterCase letterCase() const { return session.letterCase(); }
    int size() const { return st.settings.screenSize(); }
    bool compact() const { return st.settings.compactMode(); }

    // Showing (practice_run_view.cpp).
    void applyLayout();
    void layoutNormal();
    void layoutCompact();
    void applyCellFont();
    void applySettingsToMenus();
    void paintFigureLabels();
    void updateModeTexts();
    void updateCommandStates();
    bool commandUsable(const CommandItem& c) const;
    void findRankingList();

    // Connections, keys and commands (practice_connect.cpp, practice_keys.cpp,
    // practice_commands.cpp).
    void connectCommands();
    void connectCommandItems();
    void connectSettingItems();
    bool handleKey(QObject* watched, QKeyEvent* event);
    bool readyKey(QKeyEvent* event);
    bool compactCommandKey(int key, int shift);
    void runCommand(Command command, ui::Placing placing);
    void openReadMe();
    void toggleGuide();
    void attachGuide();
    void openTargetDialog();
    void openKeikaTimeDialog();
    void openMissDialog();
    void closeFor(std::optional<PracticeMode> switchTo);

    // PracticeView.
    void cellsHidden(const Drill& drill) override;
    void cellsRevealed(const Drill& drill) override;
    void cellTyped(int index) override;
    void cellMissed(int index) override;
    void cellMissCleared(int index) override;
    void countdownChanged(int n, std::string_view text) override;
    void elapsedChanged(std::string_view text) override;
    void lapClosed(int lap, std::string_view text) override;
    void missesChanged(int misses, std::string_view text) override;
    void labelsReset() override;
    void idleReset() override;
    void countdownTimer(bool run) override;
    void elapsedTimer(bool run) override;
    void paceTimer(bool run) override;
    void runMenusEnabled(bool enabled) override { menus.setRunMenusEnabled(enabled); }
    void readyEnabled(bool enabled) override;
    void keysTakenFirst(bool on) override { keysFirst = on; }
    void readyPressed() override { inputMethodOff(); }
    void movePointerOffBoard() override;
    void guideRefresh(int position, bool lightCurrent) override;
    void guideLightMiss(int position, bool lightBackSpace, bool lightKey) override;
    void guideReset() override;
    void beep() override;
    void inputMethodOff() override;
    void paceDotsErased() override;
    void paceDotsMoved(float elapsedSeconds) override;
    void levelShown(std::string_view levelCode) override;
    void targetOutcomeShown(bool reached, std::string_view message) override;
    void runFiguresShown() override;
    void targetLabelChanged(std::string_view caption, std::string_view tooltip) override;
    void resultCommandsChanged() override { updateCommandStates(); }
    std::pair<double, double> placedAt() const override;

    class Dialogs final : public EndOfRunDialogs {
    public:
        explicit Dialogs(PracticeScreenPrivate& d) : d(d) {}

    protected:
        PracticeWindowPlacement placement() const override;

    private:
        PracticeScreenPrivate& d;
    };

    PracticeScreen* q;
    std::unique_ptr<ModeSession> ownSession;
    ModeSession& session;
    ProgramState& st;
    Navigator& navigator;
    const PracticeMode mode;
    RunEngine* const engine;
    Dialogs dialogs{*this};
    PracticeBoard board;
    PracticeMenus menus;

    // The three clocks of a run.
    QTimer* elapsedClock = nullptr;    // Timer1, 50 ms
    QTimer* countdownClock = nullptr;  // Timer2, 50 ms
    QTimer* paceClock = nullptr;       // Timer3, 20 ms

    bool keysFirst = false;
    bool figuresForced = false;  // after a finished run, until idle
    bool closed = false;         // the close-down has run
    std::optional<PracticeScreen::DotPositions> dots;
    QStringList families;
    QPointer<KeyGuid> connectedGuide;
};

}  // namespace kf
