#pragma once
// frmHeavy: this run against every finished run of its mode in the daily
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

class frmHeavy : public QDialog {
    Q_OBJECT
public:
    frmHeavy(std::filesystem::path dataFolder, const Date& today, const HeavyRunTexts& run, const QString& caption,
             QWidget* parent = nullptr);

    enum class Phase { Opened, Gathering, Gathered };
    Phase phase() const { return m_phase; }
    const HeavyView& view() const { return m_view; }

    // Command1 "データ取得".
    void GatherHeavyData();

    // Row labels lblLap(0 … 12) and the cells of rows 0 … 5, 9, 10.
    std::array<QLabel*, 13> lblLap{};
    std::array<QLabel*, kHeavyRows> lblTime{}, lblLv{}, lblSpeed{}, lblPA{}, lblJunA{}, lblPB{}, lblJunB{};
    std::array<QLabel*, kHeavyRows> lblTimeB{}, lblLvB{}, lblSpeedB{}, lblJunC{};
    std::array<QLabel*, 6> lblRekidai{};
    std::array<QLabel*, 12> Label1{};
    std::array<QFrame*, 15> Shape1{};
    QLabel* lbl1 = nullptr;
    QLabel* lblNo = nullptr;
    QLabel* lbl2 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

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
