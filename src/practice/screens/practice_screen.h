#pragma once
// The four practice screens FormL, FormLS, FormAll and FormNo: the 200-cell
// board, the compact strip, the live labels, the menus and pop-ups, and the
// keys and timers that drive the run engine.
#include <QMainWindow>
#include <QPointF>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "practice/modes.h"
#include "practice/run_log.h"
#include "practice/screens/practice_layout.h"
#include "ranking/targets.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

namespace kf {

class ModeSession;
class Navigator;
struct ProgramState;
struct TopRecord;
class RunEngine;
class PracticeScreen;
class PracticeScreenPrivate;

// Opens the practice screen of `mode` with the top-left corner of its frame at
// (left, top), twips of the desktop, over a new session of the mode; shows and
// activates it. The screen deletes itself (and its session) when it closes; closing it (not by a mode switch) saves the
// mode's state and calls state.quit. The navigator opens the screens of its
// result commands and must outlive it. kf::ui::installFontSubstitutions()
// must have run before.
PracticeScreen* openPracticeScreen(ProgramState& state, Navigator& navigator, PracticeMode mode, int leftTwips,
                                   int topTwips);
// Same, at state.windowLeft / state.windowTop.
PracticeScreen* openPracticeScreen(ProgramState& state, Navigator& navigator, PracticeMode mode);

// What a cell of the board or the strip shows (colours 0xBBGGRR).
struct CellLook {
    QString text;
    std::uint32_t ink = 0;
    std::uint32_t background = 0;
    bool visible = true;
};

// The window of a mode's session: it forwards keys, ticks and commands to the
// session and shows what comes back (PracticeView, PracticeDialogs).
class PracticeScreen : public QMainWindow {
    Q_OBJECT
public:
    // The screen keeps the session until it is deleted.
    PracticeScreen(std::unique_ptr<ModeSession> session, Navigator& navigator, QWidget* parent = nullptr);
    ~PracticeScreen() override;

    PracticeMode mode() const;
    ProgramState& state() const;
    ModeSession& session() const;
    RunEngine& engine() const;

    // Board cell i is Gyou(i) (0 … 199), strip cell i is Gyou(200 + i).
    CellLook boardCell(int i) const;
    CellLook stripCell(int i) const;
    CellLook countdownCell() const;  // Gyou(400)
    // Geometry in twips of the window's inner area (board) or of Picture2 (strip).
    TwipBox boardCellBox(int i) const;
    TwipBox stripCellBox(int i) const;
    // Left of Picture2 inside Picture1, twips (0 when idle, negative while it scrolls).
    double stripOffset() const;
    // Ends of Line1 in Picture2, twips.
    std::pair<double, double> line1() const;

    int screenSize() const;  // 1 … 4
    bool isCompact() const;
    bool onceMode() const;

    // The mode's pace values and dot size (from the target); the dots are
    // drawn from GO while the target value is not 0.
    void setPaceValues(const PaceValues& paces, int dotSize);
    struct DotPositions {
        std::array<QPointF, 3> board;  // twips of the inner area
        std::array<QPointF, 3> strip;  // twips of Picture2
        std::array<bool, 3> stripShown{};
    };
    // The dots of the last pace tick; nothing before the first tick of a run.
    std::optional<DotPositions> paceDots() const;

    // Commands (the menus and keys call these).
    void setScreenSize(int size, bool fromPopup = false);
    void setCompact(bool compact);
    void chooseFont(int item);  // mnuFontA(item): 0 … 5, 7, 8
    void switchMode(PracticeMode mode);
    void setLetterCase(LetterCase letterCase);
    // mnuTimeb's caption now; fromBackground: the right-click form "(&T)  F11".
    QString practiceTimeCaption(bool fromBackground = false) const;
    void showTimePopup(const QPoint& globalPos, bool fromBackground);

    // The records (and perhaps the settings) were replaced on disk by an
    // import: reads the mode's records again and shows them. Not during a run.
    void reloadRecords();

    // Installed font families the font items are enabled against (default:
    // QFontDatabase::families()).
    void setInstalledFamilies(const QStringList& families);

    // Replaces the end-of-run flow at the hand-off (tests and the benchmark
    // type whole drills without the result dialogs).
    void setFinishHandler(std::function<void(const RunLog&, TopRecord&)> handler);

    // Timer1 (elapsed, 50 ms), Timer2 (countdown, 50 ms), Timer3 (pace, 20 ms).
    QTimer* timer(int number) const;
    QAction* action(const char* name) const;
    QMenu* menu(const char* name) const;
    QLabel* label(const char* name) const;  // "KeikaTime", "LapTime(0)", "Label3", …
    QPushButton* readyButton() const;       // Start

Q_SIGNALS:
    // A correct key has been judged and time-stamped (okTime[position]).
    void keyStamped(int position);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    friend class PracticeScreenPrivate;
    std::unique_ptr<PracticeScreenPrivate> d;
};

class FormL final : public PracticeScreen {
    Q_OBJECT
public:
    FormL(std::unique_ptr<ModeSession> session, Navigator& navigator, QWidget* parent = nullptr);
};
class FormLS final : public PracticeScreen {
    Q_OBJECT
public:
    FormLS(std::unique_ptr<ModeSession> session, Navigator& navigator, QWidget* parent = nullptr);
};
class FormAll final : public PracticeScreen {
    Q_OBJECT
public:
    FormAll(std::unique_ptr<ModeSession> session, Navigator& navigator, QWidget* parent = nullptr);
};
class FormNo final : public PracticeScreen {
    Q_OBJECT
public:
    FormNo(std::unique_ptr<ModeSession> session, Navigator& navigator, QWidget* parent = nullptr);
};

}  // namespace kf
