#pragma once
// The speed scale of the record detail screen: the worst and top speeds at
// its ends, the marker of the final average, and the two bars that a replay
// grows with the average and the instant speed.
#include <QString>
#include <array>

#include "analysis/detail_figures.h"

class QFrame;
class QLabel;
class QObject;
class QWidget;

namespace kf {

class DetailSpeedScale {
public:
    // Made on the form; s is the screen size factor. The form sees the
    // pointer over the ends.
    DetailSpeedScale(QWidget* form, double s, const DetailFigures& figures);

    void fill(const DetailFigures& figures);
    void placeMarker(double averageFraction);
    QString averageText() const;

    // The bars empty, the average bar at the marker.
    void resetBars();
    void resetCounter();
    void setCounter(int keystrokes);
    // Keystroke k (9 … 199) of a replay; the bars show the last one of a tick.
    void showKeystroke(int k, PracticeMode mode, bool last);
    QString averageBarText() const;
    void setReadyText(bool shown);
    // The replay ran to its end: the final figures, the level of grade.
    void finish(const QLabel* grade);

    bool onWorstSide(const QObject* o) const;
    bool onTopSide(const QObject* o) const;

private:
    double tw(double twips) const { return twips * m_s; }

    double m_s;
    const DetailFigures& m_figures;
    double m_averageX = 0;      // the marker's x in twips
    double m_reachedRight = 0;  // the right end of the longest average bar of a replay
    // The earlier names are the objectNames.
    QLabel* m_worstCaption = nullptr;      // Label28(2): "ﾜｰｽﾄｽﾋﾟｰﾄﾞ"
    QLabel* m_worstSpeed = nullptr;        // Label3
    QLabel* m_worstLevel = nullptr;        // Label29(0)
    QLabel* m_worstRank = nullptr;         // Label22
    QLabel* m_topCaption = nullptr;        // Label28(4): "ﾄｯﾌﾟｽﾋﾟｰﾄﾞ"
    QLabel* m_topSpeed = nullptr;          // Label9
    QLabel* m_topLevel = nullptr;          // Label29(1)
    QLabel* m_topRank = nullptr;           // Label23
    QLabel* m_finalCaption = nullptr;      // Label28(3): "最終ｽﾋﾟｰﾄﾞ"
    QLabel* m_averageSpeed = nullptr;      // Label32
    QLabel* m_averageLevel = nullptr;      // Label29(2)
    QLabel* m_firstKeyTag = nullptr;       // Label27: "F/S"
    QLabel* m_firstKeyRank = nullptr;      // Label26
    QFrame* m_scaleStart = nullptr;        // Line6
    QFrame* m_scaleEnd = nullptr;          // Line6right
    QFrame* m_marker = nullptr;            // Line7(0)
    std::array<QFrame*, 2> m_bars{};       // Picture1(0) average, Picture1(1) instant
    std::array<QLabel*, 2> m_barSpeeds{};  // Label34(b)
    std::array<QLabel*, 2> m_barLevels{};  // Label24(b)
    QLabel* m_reachedLevel = nullptr;      // Label31
    QLabel* m_counter = nullptr;           // Label30: keystrokes replayed
    QLabel* m_readyText = nullptr;         // Label33
};

}  // namespace kf
