#pragma once
// FrmHeavy: this run against every finished run of its mode in the daily
// history. Gathering reads the HeavyCache and the newer days; closing the
// window while it works cancels it and keeps the old cache.
#include <QDialog>
#include <array>
#include <filesystem>
#include <vector>

#include "analysis/heavy_view.h"
#include "core/datetime.h"

class QFrame;
class QLabel;
class QPushButton;

namespace kf {

class FrmHeavy : public QDialog {
    Q_OBJECT
public:
    FrmHeavy(std::filesystem::path dataFolder, const Date& today, const HeavyRunTexts& run, const QString& caption,
             QWidget* parent = nullptr);

    enum class Phase { Opened, Gathering, Gathered };
    Phase phase() const { return m_phase; }
    const HeavyView& view() const { return m_view; }

    // The gather button, "データ取得".
    void GatherHeavyData();

    // The controls carry the earlier version's names as their objectName
    // ("lblTime(3)"). Row captions 0 … 12; the cells of rows 0 … 5, 9, 10.
    std::array<QLabel*, 13> rowCaptions{};             // lblLap
    std::array<QLabel*, kHeavyRows> timeCells{};       // lblTime: this run
    std::array<QLabel*, kHeavyRows> levelCells{};      // lblLv
    std::array<QLabel*, kHeavyRows> speedCells{};      // lblSpeed
    std::array<QLabel*, kHeavyRows> shareACells{};     // lblPA: ％(a)
    std::array<QLabel*, kHeavyRows> rankACells{};      // lblJunA: 順(a)
    std::array<QLabel*, kHeavyRows> shareBCells{};     // lblPB: ％(b)
    std::array<QLabel*, kHeavyRows> rankBCells{};      // lblJunB: 順(b)
    std::array<QLabel*, kHeavyRows> bestTimeCells{};   // lblTimeB: the best side
    std::array<QLabel*, kHeavyRows> bestLevelCells{};  // lblLvB
    std::array<QLabel*, kHeavyRows> bestSpeedCells{};  // lblSpeedB
    std::array<QLabel*, kHeavyRows> bestRankCells{};   // lblJunC
    std::array<QLabel*, 6> allTimeMarks{};             // lblRekidai
    std::array<QLabel*, 12> headers{};                 // Label1: the column headers
    std::array<QFrame*, 15> progressSquares{};         // Shape1
    QLabel* cutOffCaption = nullptr;                   // lbl1: "打切り"
    QLabel* runCountLabel = nullptr;                   // lblNo
    QLabel* runsUnit = nullptr;                        // lbl2: "回"
    QPushButton* gatherButton = nullptr;               // Command1: "データ取得"
    QPushButton* closeButton = nullptr;                // Command2

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void render();
    void light(int rect);
    bool keepGoing();

    std::filesystem::path m_dataFolder;
    Date m_today;
    HeavyView m_view;
    HeavyLists m_lists;
    Phase m_phase = Phase::Opened;
    bool m_cancel = false;
    qint64 m_lastYield = 0;
};

}  // namespace kf
