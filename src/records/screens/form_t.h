#pragma once
// FormT: the top fifteen of a mode with one of the four ten-place lists, the
// possible time and, after a run, the marks and animation of the new entry.
#include <QPointer>
#include <array>
#include <filesystem>

#include "records/screens/record_screen.h"
#include "records/top15_view.h"

class QPushButton;
class QTimer;

namespace kf {

class FormT : public RecordScreen {
    Q_OBJECT
public:
    // Reads the mode's top-table file. afterRunPlace: the Place of the run
    // just finished when opened after a run (marks and animation), or -1.
    FormT(QWidget* parent, const std::filesystem::path& dataFolder, PracticeMode mode, LetterCase letterCase,
          int screenSize, int afterRunPlace = -1);

    bool speedView() const { return m_speedView; }
    TopList list() const { return m_list; }
    bool levelsShown() const { return m_levels; }

    void toggleView();     // F1
    void nextListShown();  // F2
    void toggleLevels();   // F3
    void animate();        // one tick of the animation

    QTimer* animationTimer = nullptr;   // Timer1
    QPushButton* okButton = nullptr;    // Command1
    QPushButton* viewButton = nullptr;  // Command2: time or speed

protected:
    bool functionKey(int key) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRows();
    void showList();

    QLabel* rowCell(int cell, int row) const;

    PracticeMode m_mode;
    TopTable m_table;
    Bgr m_colour = 0;
    int m_place = -1;
    bool m_speedView = false;
    TopList m_list = TopList::Laps;
    bool m_levels = false;
    int m_tick = 0;
    std::array<bool, kListPlaces> m_lapMarks{};

    std::array<std::array<QLabel*, kTop15Rows>, kAnimatedCells>
        m_cells{};                                    // rank, name, time, level, laps, misses, date
    std::array<QLabel*, kListPlaces> m_listPlaces{};  // lblJJ(i)
    std::array<QLabel*, kListPlaces> m_values{};      // Label16(i)
    QLabel* m_timeHeading = nullptr;                  // Label15: "Time" or "Speed"
    QLabel* m_listTitleBand = nullptr;                // Label7
    QLabel* m_listTitle = nullptr;                    // Label9
    QLabel* m_nextListLink = nullptr;                 // Label10: "切替" after [F2]
    QLabel* m_levelsLink = nullptr;                   // Label11: "切替" after [F3]
    QLabel* m_levelsKey = nullptr;                    // Label12: "[F3]"
};

}  // namespace kf
