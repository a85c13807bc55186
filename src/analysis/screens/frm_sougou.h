#pragma once
// FrmSougou: points of each mode's best time, the overall points and level,
// and the scale to the next level; F2 cycles normal, within 1 % misses and
// no miss. Reads the record files of the data folder and writes nothing.
#include <QDialog>
#include <array>
#include <filesystem>

#include "analysis/overall_points.h"

class QGroupBox;
class QLabel;
class QFrame;
class QPushButton;

namespace kf {

class FrmSougou : public QDialog {
    Q_OBJECT
public:
    // screenSize: settings slot 102.
    FrmSougou(std::filesystem::path dataFolder, int screenSize, QWidget* parent = nullptr);

    SougouVariant variant() const { return m_variant; }
    void showVariant(SougouVariant variant);
    double scale() const { return m_s; }

    // The controls carry the earlier version's names as their objectName.
    QGroupBox* modesFrame = nullptr;              // Frame2: the four modes
    QGroupBox* overallFrame = nullptr;            // Frame1: points and level over all modes
    std::array<QLabel*, 12> modeBands{};          // Label2(i): 0 … 3 colour bars, 8 … 11 mode names
    std::array<QLabel*, 4> modeTimes{};           // lblTopTime(i)
    std::array<QLabel*, 4> secondsUnits{};        // Label3(i): "秒"
    std::array<QLabel*, 7> levelTexts{};          // lblTopLevel(i): 0 … 3 modes, 5 higher, 6 lower
    std::array<QLabel*, 4> modePoints{};          // lblPoint(i)
    std::array<QLabel*, 5> pointCaptions{};       // Label4(i): "ポイント", 4 "【ポイント】"
    std::array<QLabel*, 4> modeDates{};           // lblDate(i)
    std::array<QLabel*, 4> categories{};          // Label11(i)
    std::array<QLabel*, 2> hints{};               // Label14(1): the [F2] hint
    QLabel* overallPointsLabel = nullptr;         // Label1
    QLabel* latestDateLabel = nullptr;            // Label13
    QLabel* levelCaption = nullptr;               // Label12: "【レベル】"
    QLabel* messageLabel = nullptr;               // Label10
    QLabel* scaleMarker = nullptr;                // Label6: "▼"
    QLabel* toNextCaption = nullptr;              // Label7: "上のレベルまであと"
    std::array<QLabel*, 2> pointsNeededLabels{};  // Label8(i): the points and "ポイント"
    std::array<QLabel*, 2> levelBoxes{};          // Label9(i): left and right of the scale
    std::array<QLabel*, 2> overallLevels{};       // lblSougoLebel(i), one in each box
    QFrame* scaleLine = nullptr;                  // Line1
    QFrame* scaleLeftTick = nullptr;              // Line2
    QFrame* scaleRightTick = nullptr;             // Line3
    QPushButton* okButton = nullptr;              // Command1

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool handleKey(int key);
    void setScaleShown(bool shown);

    std::filesystem::path m_dataFolder;
    double m_s = 1.0;
    SougouVariant m_variant = SougouVariant::Normal;
};

}  // namespace kf
