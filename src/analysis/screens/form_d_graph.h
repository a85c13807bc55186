#pragma once
// The speed graph of the record detail screen with what lies on it: the
// speeds and levels at its right, the lap marks, "Ready" during a replay and
// the box that tells the speeds of the keystroke under the pointer.
#include <QString>
#include <array>

#include "analysis/detail_figures.h"

class QFrame;
class QLabel;
class QObject;
class QWidget;

namespace kf {

class SpeedGraph;

class DetailGraphPanel {
public:
    // Made on the form at the graph's place; s is the screen size factor.
    DetailGraphPanel(QWidget* form, double s, const DetailFigures& figures);

    SpeedGraph* graph() const { return m_graph; }
    QWidget* pointBox() const;
    QWidget* cursorLine() const;

    void fill(const DetailFigures& figures);
    // The rows at the right follow the heights of the curves' ends.
    void placeRows(double averageFraction);
    void redraw();

    // The box for keystroke i (9 … 199); missed colours the cursor line.
    void showPointBox(int i, PracticeMode mode, bool missed);
    void hidePointBox();
    // The box over the worst or the top ten keystrokes tells their speed.
    void showWindowSpeed(bool worst);

    void setReadyShown(bool shown);
    void setAverageText(const QString& text);
    // The pointer over these shows the worst or the top ten keystrokes.
    bool onWorstSide(const QObject* o) const;
    bool onTopSide(const QObject* o) const;

private:
    double m_s;
    const DetailFigures& m_figures;
    SpeedGraph* m_graph = nullptr;  // Picture2
    // The rows at the right; the earlier names are their objectNames.
    QLabel* m_topSpeed = nullptr;             // Label18
    QLabel* m_topLevel = nullptr;             // Label25(1)
    QLabel* m_topRank = nullptr;              // Label14
    QLabel* m_worstSpeed = nullptr;           // Label8
    QLabel* m_worstLevel = nullptr;           // Label25(0)
    QLabel* m_worstRank = nullptr;            // Label19
    QLabel* m_averageSpeed = nullptr;         // Label37
    QLabel* m_averageLevel = nullptr;         // Label25(2)
    QLabel* m_firstKeyRank = nullptr;         // Label20
    std::array<QLabel*, kLaps> m_lapMarks{};  // Label11(j)
    QLabel* m_ready = nullptr;                // Label35: "Ready"
    QFrame* m_cursorLine = nullptr;           // Line8
    // The pointer's box.
    QFrame* m_pointBox = nullptr;           // Picture3
    QLabel* m_instantCaption = nullptr;     // Label39: "瞬間速度（赤） ："
    QLabel* m_instantSpeed = nullptr;       // Label36
    QLabel* m_instantLevel = nullptr;       // Label41
    QLabel* m_averageCaption = nullptr;     // Label40: the mode's speed caption
    QLabel* m_pointAverage = nullptr;       // Label38
    QLabel* m_pointAverageLevel = nullptr;  // Label42
};

}  // namespace kf
