#pragma once
// Inside of the practice screen, shared by its parts: building and layout
// (practice_view.cpp), menus (practice_menus.cpp), commands
// (practice_commands.cpp), keys (practice_keys.cpp) and the dialogs
// (practice_run_flow.cpp). Nothing outside the practice screen includes it.
#include "practice/screens/practice_screen.h"

#include <QApplication>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

#include "practice/key_guide.h"
#include "practice/practice_view.h"
#include "practice/run_engine.h"
#include "practice/screens/key_guide_window.h"
#include "records/program_state.h"
#include "records/screens/end_of_run_dialogs.h"
#include "session/mode_session.h"
#include "ui/cell_array.h"
#include "ui/navigator.h"
#include "ui/qt_bridge.h"

class QActionGroup;
class QKeyEvent;

namespace kf {

struct CommandItem;

namespace practice_parts {

constexpr Bgr kCountdownInk = 0x580122;
constexpr Bgr kDigitsLabel7Ink = 0x800000;
inline const char* const kLabelFont = "ＭＳ Ｐゴシック";

// The guide window outlives the practice screens: it stays open across mode switches.
QPointer<KeyGuid>& guideWindow();

inline QColor buttonFace() { return QApplication::palette().color(QPalette::Button); }
inline QColor buttonText() { return QApplication::palette().color(QPalette::ButtonText); }
inline QColor windowBackground() { return QApplication::palette().color(QPalette::Window); }
inline QRect box(const TwipBox& b) { return ui::twipsRect(b.left, b.top, b.width, b.height); }
inline bool isSpaceCell(const std::string& cell) { return cell == kSpaceCell; }

struct FontItem {
    const char* caption;
    const char* face;  // empty: the separator
    bool bold;
};
// mnuFontA(0 … 8); item 6 is the separator.
inline constexpr FontItem kFontItems[9] = {
    {"ゴシック標準(&G)", "ＭＳ ゴシック", false},
    {"ゴシック太字(&H)", "ＭＳ ゴシック", true},
    {"明朝標準(&M)", "ＭＳ 明朝", false},
    {"明朝太字(&N)", "ＭＳ 明朝", true},
    {"UI Gothic標準(&U)", "MS UI Gothic", false},
    {"UI Gothic太字(&R)", "MS UI Gothic", true},
    {"-", "", false},
    {"FixedSys14p標準(&E)", "FixedSys", false},
    {"FixedSys14p太字(&F)", "FixedSys", true},
};

}  // namespace practice_parts

// The practice screen's state and its two faces towards the session: the view
// (here) and the dialogs (Dialogs).
class PracticeScreenPrivate final : public PracticeView {
public:
    PracticeScreenPrivate(PracticeScreen* q, std::unique_ptr<ModeSession> session, Navigator& navigator);

    // Building (practice_view.cpp, practice_menus.cpp).
    void buildControls();
    void buildMenus();
    QAction* item(QMenu* menu, const char* name, const char* caption, const QKeySequence& key = {});
    QMenu* subMenu(QMenu* parent, const char* name, const char* caption);
    QAction* choice(QMenu* menu, QActionGroup* group, const char* name, const char* caption);
    QAction* separator(QMenu* menu, const char* name);
    void addCommandItems(QMenu* menu, const char* owner, bool popup);
    void findRankingList();
    void applySettingsToMenus();
    void connectCommands();
    void connectCommandItems();
    void connectSettingItems();
    // Items and menus by name; a name that was never built is a programming
    // error and stops the program rather than yielding a null.
    QAction* act(const char* name) const;
    QMenu* menuNamed(const char* name) const;
    bool commandUsable(const CommandItem& c) const;

    // Layout and looks (practice_view.cpp).
    void applyLayout();
    void layoutNormal();
    void layoutCompact();
    void resetStrip();
    void setLabelFont(QLabel* label, double points, bool bold = false);
    void shrinkToFit(QLabel* label);
    void paintFigureLabels();
    void paintLabel(QLabel* label, bool hidden);
    void setLabelInk(QLabel* label, Bgr ink);
    void applyCellFont();
    void updateModeTexts();
    void updateCommandStates();
    void setMenuBarShown(bool shown);
    Bgr colour() const { return modeColour(mode, letterCase()); }
    LetterCase letterCase() const { return session.letterCase(); }
    GuideOptions guideOptions() const;
    int size() const { return st.settings.screenSize(); }
    bool compact() const { return st.settings.compactMode(); }

    // Keys and commands (practice_keys.cpp, practice_commands.cpp).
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
    void drawPaceDots(float elapsed);
    void erasePaceDots();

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
    void runMenusEnabled(bool enabled) override;
    void readyEnabled(bool enabled) override;
    void keysTakenFirst(bool on) override { keysFirst = on; }
    void readyPressed() override;
    void movePointerOffBoard() override;
    void guideRefresh(int position, bool lightCurrent) override;
    void guideLightMiss(int position, bool lightBackSpace, bool lightKey) override;
    void guideReset() override;
    void beep() override { QApplication::beep(); }
    void inputMethodOff() override;
    void paceDotsErased() override { erasePaceDots(); }
    void paceDotsMoved(float elapsedSeconds) override { drawPaceDots(elapsedSeconds); }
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

    bool keysFirst = false;
    bool figuresForced = false;  // after a finished run, until idle
    bool closed = false;         // the close-down has run
    std::optional<PracticeScreen::DotPositions> dots;
    QStringList families;
    QPointer<KeyGuid> connectedGuide;

    // Controls.
    QWidget* form = nullptr;
    ui::CellArray* board = nullptr;
    QWidget* picture1 = nullptr;
    ui::CellArray* picture2 = nullptr;  // cells 0 … 199 the strip, 200 the countdown (Gyou(400))
    QPushButton* start = nullptr;
    QLabel *label1 = nullptr, *label2 = nullptr, *label3 = nullptr, *label4 = nullptr, *label5 = nullptr,
           *label6 = nullptr, *label7 = nullptr, *label8 = nullptr, *label9 = nullptr, *label10 = nullptr,
           *label11 = nullptr, *label12 = nullptr, *label13 = nullptr, *keikaTime = nullptr;
    std::array<QLabel*, 5> lapTime{};
    QTimer *timer1 = nullptr, *timer2 = nullptr, *timer3 = nullptr;
    int stripPitchPx = 0;
    int stripOffsetPx = 0;

    // Menus.
    std::map<QString, QAction*> actions;
    std::map<QString, QMenu*> menus;
    std::array<QAction*, 9> fontItems{};
    std::array<QAction*, 5> sizeItems{};   // mnuPoint(1 … 4)
    std::array<QAction*, 5> sizeItemsP{};  // mnuPointP(1 … 4)
    std::vector<std::pair<QAction*, QKeySequence>> menuBarKeys;
    std::vector<QAction*> compactOnlyItems;
};

}  // namespace kf
