#pragma once
// What the practice window draws: the 200-cell board, the compact strip with
// its countdown cell, the live labels, READY and the pace dots, laid out for
// each screen size in normal and compact mode. The practice screen decides
// what to show; the board knows where and how.
#include <QColor>
#include <QString>
#include <array>
#include <optional>

#include "core/colour.h"
#include "practice/modes.h"
#include "practice/screens/practice_layout.h"
#include "practice/screens/practice_screen.h"

class QLabel;
class QPushButton;

namespace kf {

struct PaceValues;

namespace ui {
class CellArray;
}

class PracticeBoard {
public:
    // Builds the controls into a new central widget of `window`, which owns them.
    explicit PracticeBoard(QMainWindow* window);

    // Layout at screen size 1 … 4. The window's own size and menus are the
    // screen's business.
    void setCellFont(const QString& face, bool bold, int size);
    void layoutNormal(int size);
    void layoutCompact(int size);
    // Idle strip: offset 0, the first cells visible, the underline under them.
    void resetStrip(int size);

    // Cells of the board and the strip.
    void hideCells(Bgr colour);
    void revealCells(const Drill& drill, Bgr colour);
    void typeCell(int position, int size);  // emptied; the strip moves on one cell
    void missCell(int index);
    void restoreCell(int index, bool space, Bgr colour);
    void showCountdown(int n, const QString& text);

    // Labels.
    void setElapsed(const QString& text);
    void setLap(int lap, const QString& text);
    void setMisses(const QString& text);
    void resetFigures();  // level, misses, elapsed and laps as when idle; no target message
    // Elapsed time, laps and misses drawn in the button face when hidden.
    void paintFigures(bool elapsedHidden, bool lapsHidden, bool missesHidden);
    void showLevel(const QString& code, const QString& face);
    void showTargetOutcome(const QString& message, Bgr ink, bool compact);
    void showTarget(const QString& caption, const QString& tooltip);
    void showModeCaption(const QString& caption, Bgr ink);
    void hideUnderline();
    static void setInk(QLabel* label, Bgr ink);

    // Pace dots at this many seconds since GO; nothing without pace values.
    PracticeScreen::DotPositions drawPaceDots(float elapsed, const PaceValues& pace, int dotSize, int size);
    void erasePaceDots(int dotSize);

    // Whether a widget belongs to the run's figures (a right click there is the window's).
    bool isFigure(const QWidget* widget) const;

    // The controls, named by role; each keeps the earlier control name as its
    // objectName, by which tests and screen readers find it.
    QWidget* form = nullptr;             // "form", the window's inner area
    ui::CellArray* grid = nullptr;       // Gyou(0 … 199), the board
    QWidget* stripWindow = nullptr;      // Picture1, the compact strip's window
    ui::CellArray* strip = nullptr;      // Picture2: cells 0 … 199, 200 the countdown (Gyou(400))
    QPushButton* readyButton = nullptr;  // Start
    QLabel* lapCaption = nullptr;        // Label1 "Lap"
    QLabel* timeCaption = nullptr;       // Label2 "Time"
    QLabel* countdownLabel = nullptr;    // Label3
    QLabel* versionLabel = nullptr;      // Label4
    QLabel* upperBar = nullptr;          // Label5
    QLabel* lowerBar = nullptr;          // Label6
    QLabel* modeCaption = nullptr;       // Label7
    QLabel* targetLabel = nullptr;       // Label8
    QLabel* targetMessage = nullptr;     // Label9
    QLabel* levelLabel = nullptr;        // Label10
    QLabel* missCount = nullptr;         // Label11
    QLabel* levelCaption = nullptr;      // Label12 "Level"
    QLabel* missCaption = nullptr;       // Label13 "Miss"
    QLabel* elapsedLabel = nullptr;      // KeikaTime
    std::array<QLabel*, 5> lapTimes{};   // LapTime(0 … 4)

private:
    void setLabelFont(QLabel* label, double points, bool bold = false);
    void shrinkToFit(QLabel* label);
    void paintLabel(QLabel* label, bool hidden);

    int m_stripPitchPx = 0;
    int m_stripOffsetPx = 0;
};

}  // namespace kf
