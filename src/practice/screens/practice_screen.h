#pragma once
// The four practice screens FormL, FormLS, FormAll and FormNo: the 200-cell
// board, the compact strip, the live labels, the menus and pop-ups, and the
// keys and timers that drive the run engine.
#include <QMainWindow>
#include <QPoint>
#include <array>
#include <memory>

#include "practice/modes.h"
#include "practice/screens/practice_layout.h"
#include "ranking/targets.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class QWidget;

namespace kf {

struct ProgramState;
class CellArray;
class PracticeScreenPrivate;

// Opens the practice screen of `mode` with its top-left corner at (left, top)
// in twips of the screen, shows it and activates it. The screen deletes itself
// when it closes. Call kf::ui::installFontSubstitutions() once before.
class PracticeScreen;
PracticeScreen* openPracticeScreen(ProgramState& state, PracticeMode mode, int leftTwips,
                                   int topTwips);
// Same, at state.windowLeft / state.windowTop.
PracticeScreen* openPracticeScreen(ProgramState& state, PracticeMode mode);

// What a cell of the board or the strip shows.
struct CellLook {
    QString text;
    std::uint32_t ink = 0;         // 0xBBGGRR
    std::uint32_t background = 0;  // 0xBBGGRR
    bool visible = true;
};

class PracticeScreen : public QMainWindow {
    Q_OBJECT
public:
    PracticeScreen(ProgramState& state, PracticeMode mode, QWidget* parent = nullptr);
    ~PracticeScreen() override;

    PracticeMode mode() const;
    ProgramState& state() const;

    // Board cell i (Gyou(i), 0 … 199) and strip cell i (Gyou(200 + i)).
    CellLook boardCell(int i) const;
    CellLook stripCell(int i) const;
    // Geometry in twips of the window's inner area, as laid out now.
    TwipBox boardCellBox(int i) const;
    TwipBox stripCellBox(int i) const;
    // Left of the strip (Picture2) inside its window Picture1, twips (≤ 0).
    double stripOffset() const;
    // Ends of Line1 in Picture2 twips; equal when it is out of sight.
    std::pair<double, double> line1() const;

    int screenSize() const;  // 1 … 4
    bool isCompact() const;
    bool isIdle() const;      // READY enabled
    bool isRunning() const;   // between GO and the end of the judging

    // The pace dots of a set target; the screen draws them every 20 ms from GO.
    void setPaceValues(const PaceValues& paces, int dotSize);
    // Positions of the three board dots and the three strip dots of the last
    // pace tick, twips; nothing when no dot has been drawn in this run.
    struct DotPositions {
        std::array<QPointF, 3> board;
        std::array<QPointF, 3> strip;
        std::array<bool, 3> stripShown{};
    };
    std::optional<DotPositions> paceDots() const;

    // Commands; the menus call these too.
    void setScreenSize(int size, bool fromPopup = false);
    void setCompact(bool compact);
    void chooseFont(int item);  // mnuFontA(item), 0 … 8 without 6
    void switchMode(PracticeMode mode);
    void restart(bool fromPopup = false);
    void pressReady();
    // Caption of mnuTimeb for the present time of day; `fromBackground` gives
    // the right-click form ending in "(&T)  F11".
    QString practiceTimeCaption(bool fromBackground = false) const;

    // Installed font families used to enable the font items (tests give their own).
    void setInstalledFamilies(const QStringList& families);

    // The three timers, for tests that step them by hand.
    QTimer* elapsedTimer() const;    // Timer1, 50 ms
    QTimer* countdownTimer() const;  // Timer2, 50 ms
    QTimer* paceTimer() const;       // Timer3, 20 ms

signals:
    // A correct key has been time-stamped: position and its okTime reading.
    void keyStamped(int position, std::uint32_t okTime);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class PracticeScreenPrivate;
    std::unique_ptr<PracticeScreenPrivate> d;
};

class FormL final : public PracticeScreen {
    Q_OBJECT
public:
    explicit FormL(ProgramState& state, QWidget* parent = nullptr);
};
class FormLS final : public PracticeScreen {
    Q_OBJECT
public:
    explicit FormLS(ProgramState& state, QWidget* parent = nullptr);
};
class FormAll final : public PracticeScreen {
    Q_OBJECT
public:
    explicit FormAll(ProgramState& state, QWidget* parent = nullptr);
};
class FormNo final : public PracticeScreen {
    Q_OBJECT
public:
    explicit FormNo(ProgramState& state, QWidget* parent = nullptr);
};

}  // namespace kf
