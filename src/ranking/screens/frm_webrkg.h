#pragma once
// FrmWebrkg: the national ranking from KFlkg.csv beside the user's own
// current and reachable positions, the panel of values, and the memo (F1).
// runNationalRanking does the whole command: loading box, files, screen.
#include "records/program_state.h"

#include <QDialog>
#include <array>

#include "practice/modes.h"
#include "ranking/national_ranking.h"
#include "ranking/screens/frm_load.h"
#include "ui/window_placing.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kf {

namespace ui {
class ListBox;
}

// Opens the screen modally, centred on the practice window, and returns when
// it has closed. A missing, empty or oversized KFlkg.csv is said in a message.
void runNationalRanking(ProgramState& state, PracticeMode mode, QWidget* practiceWindow,
                        ui::Placing placing = ui::Placing::Centred);

// The four modes' current and reachable times from the top-table files (read
// only; a missing file reads as no record).
struct UserTimes {
    national::ModeTimes current{};
    national::ModeTimes reachable{};
};
UserTimes readUserTimes(const std::filesystem::path& dataFolder);

class FrmWebrkg : public QDialog {
    Q_OBJECT
public:
    enum class View { Current, Reachable, Participant };

    // load: the loading box whose blocks follow the first fill (may be null).
    FrmWebrkg(ProgramState& state, national::NationalRanking ranking, PracticeMode mode, FrmLoad* load,
              QWidget* parent = nullptr);

    const national::NationalRanking& ranking() const { return m_ranking; }
    View view() const { return m_view; }
    int listMode() const { return m_mode; }  // 0 … 3 in the lists' order
    bool showsDeviationValues() const { return m_deviation; }
    bool isBusy() const { return m_busy; }

    // The controls carry the earlier version's names as their objectName.
    ui::ListBox* overallList = nullptr;          // List1
    ui::ListBox* modeList = nullptr;             // List2
    std::array<QLabel*, 2> listHeadBands{};      // Label2(i)
    std::array<QLabel*, 8> listHeadings{};       // Label3(i)
    QGroupBox* modeFrame = nullptr;              // Frame1
    std::array<QRadioButton*, 4> modeOptions{};  // Option1(i)
    QGroupBox* viewFrame = nullptr;              // Frame2
    std::array<QRadioButton*, 2> viewOptions{};  // Option2(i)
    std::array<QLabel*, 6> panelTitles{};        // Label1(i): 0 … 4 panel titles, 5 "Now Loading ...."
    std::array<QLabel*, 5> panelValues{};        // lblSuji(i)
    std::array<QLabel*, 5> panelLevels{};        // lblLvl(i)
    std::array<QLabel*, 5> panelRanks{};         // lblJunni(i)
    QPushButton* okButton = nullptr;             // Command1
    ProgressBlocks& shapes() { return m_blocks; }

    // Sets a list's selection as a click of the user does.
    void clickList1(int row);
    void clickList2(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void fillList1(FrmLoad* load);
    void selectMode(int mode, FrmLoad* load = nullptr);
    void setView(View view);
    void pickParticipant(int overallRow);
    void applyView();
    void refreshPanel();
    void selectRow(ui::ListBox* list, int row);
    void markerClicked(const national::Row& row);
    bool handleKey(const QKeyEvent* key);
    void writeMemo();

    ProgramState& m_state;
    national::NationalRanking m_ranking;
    int m_mode = 0;
    View m_view = View::Current;
    int m_participantRow = -1;
    bool m_deviation = false;
    bool m_busy = false;
    bool m_selecting = false;
    ProgressBlocks m_blocks;
};

}  // namespace kf
