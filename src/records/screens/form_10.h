#pragma once
// Form10: the last ten runs with their averages, the top ten, the lap top ten
// and the three graphs over the characters of the mode.
#include <array>
#include <filesystem>

#include "records/past10_view.h"
#include "records/screens/record_screen.h"

class QGroupBox;
class QPushButton;

namespace kf {

class Navigator;

class Form10 : public RecordScreen {
    Q_OBJECT
public:
    // Reads the mode's detail and top-table files. The navigator opens the
    // runs' record detail screens; without one the buttons stay disabled.
    Form10(QWidget* parent, const std::filesystem::path& dataFolder, PracticeMode mode, LetterCase letterCase,
           int screenSize, Navigator* navigator = nullptr);

    bool levelsShown() const { return m_levels; }
    void showGraph(int number);  // F1 … F3
    void toggleLevels();         // F4
    QWidget* bar(int k) const { return m_bars[static_cast<std::size_t>(k)]; }

    // The controls keep the earlier version's names as their objectName.
    std::array<QPushButton*, kPastRuns> detailButtons{};  // Command1(i): the run's record detail
    QPushButton* averageButton = nullptr;                 // Command2: F1 graph
    QPushButton* spreadButton = nullptr;                  // Command3: F2 graph
    QPushButton* lossButton = nullptr;                    // Command4: F3 graph
    QPushButton* okButton = nullptr;                      // Command5
    QPushButton* levelsButton = nullptr;                  // Command6: F4

protected:
    bool functionKey(int key) override;

private:
    void showTables();
    void openDetail(int slot);

    Navigator* m_navigator;
    PracticeMode m_mode;
    LetterCase m_letterCase;
    DetailRecords m_details{};
    TopTable m_table;
    Bgr m_colour = 0;
    int m_graph = 1;
    bool m_levels = false;

    std::array<QWidget*, kGraphBars> m_bars{};
    std::array<QLabel*, kGraphBars> m_words{};
    std::array<QLabel*, 5> m_strong{};
    std::array<QLabel*, 5> m_weak{};
    QGroupBox* m_graphFrame = nullptr;     // Frame3
    QLabel* m_graphTitle = nullptr;        // Label10
    QLabel* m_graphTopValue = nullptr;     // lblBT
    QLabel* m_graphBottomValue = nullptr;  // lblGT
};

}  // namespace kf
