#pragma once
// FormD, the record detail screen: one stored run keystroke by keystroke, its
// speed graph and a replay at the pace it was typed.
#include "analysis/detail_figures.h"
#include "analysis/replay.h"
#include "records/settings.h"

#include <QDialog>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

namespace kf {

class DetailGraphPanel;
class DetailKeystrokeLists;
class DetailSpeedScale;
class Navigator;
struct ProgramState;
class SpeedGraph;
namespace ui {
class CellArray;
}

struct DetailScreenSetup {
    ProgramState* state = nullptr;  // data folder and settings (slots 5, 6, 101, 102)
    PracticeMode mode = PracticeMode::LettersOnly;
    int slot = 0;
    DetailSource source = DetailSource::AfterRun;
    int past10Index = 0;
    // A detail file named on the command line: no top table is read.
    std::optional<std::filesystem::path> externalFile;
    const Clock* clock = nullptr;    // default: the system clock
    Navigator* navigator = nullptr;  // opens the heavy-user screen (F6); none: F6 does nothing
};

inline constexpr const char* kDetailUnreadableMessage = "ファイルを読み込めませんでした。";

class FormD : public QDialog {
    Q_OBJECT
public:
    FormD(const DetailScreenSetup& setup, QWidget* parent = nullptr);
    ~FormD() override;

    // The record could not be read or its figures not computed: the caller
    // shows kDetailUnreadableMessage and does not show the screen.
    bool failed() const { return m_figures.failed; }
    double scale() const { return m_s; }
    bool replayRunning() const { return m_replay && m_replay->running(); }

    QLabel* label(const char* name) const;  // by objectName: "lblTime", "lblLap(2)", "Label25(1)" …
    ui::CellArray* grid() const { return m_grid; }
    SpeedGraph* graph() const;
    QWidget* pointBox() const;
    QWidget* cursorLine() const;
    QWidget* stabilityPanel() const;
    QPushButton* button(int number) const;  // Command1 … Command3

    // ReplayStart / ReplayCancel, as R and the replay button.
    void toggleReplay();
    void replayTick();
    void cycleProjection();
    void toggleStrokeFigure();
    void rankInHistory();
    void showPointBox(int i);
    // The pointer over the graph at a position in twips of Picture2.
    void pointAtGraph(double xTwips, double yTwips);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void build();
    void buildButtons();
    void fill();
    void restoreGrid();
    void hidePointBox();
    void resetReplayDisplay();
    void showStoredTimes();
    void restoreInk();
    void finishReplay();
    void drawProjectionLine();
    void showWindow(bool worst);
    void openHeavy();
    QColor colour(Bgr bgr) const;
    // The program's settings; without a program state the choices last as long as the screen.
    Settings& settings();
    const DetailRecord& record() const { return m_records[static_cast<std::size_t>(m_shownSlot)]; }

    DetailScreenSetup m_setup;
    Settings m_unsavedSettings;
    const Clock& m_clock;
    double m_s = 1.0;
    DetailRecords m_records{};
    int m_shownSlot = 0;
    std::optional<TopTable> m_table;
    DetailFigures m_figures;
    std::unique_ptr<Replay> m_replay;
    QTimer* m_timer = nullptr;
    std::string m_noMissText;
    std::unique_ptr<DetailKeystrokeLists> m_lists;
    std::unique_ptr<DetailSpeedScale> m_speedScale;
    std::unique_ptr<DetailGraphPanel> m_graphPanel;

    // The controls by role; the earlier names are their objectNames.
    QGroupBox* m_runFrame = nullptr;               // Frame1(1): "今回"
    QLabel* m_time = nullptr;                      // lblTime
    QLabel* m_misses = nullptr;                    // lblMiss
    QLabel* m_rank = nullptr;                      // lblJuni: "- 位" until F5
    QLabel* m_grade = nullptr;                     // lblGrade
    QLabel* m_lapCaption = nullptr;                // lapCaption: "ラップ"
    std::array<QLabel*, kLaps> m_lapTimes{};       // lblLap(j)
    std::array<QLabel*, kLaps> m_lapLevels{};      // Label2(j)
    QLabel* m_lossText = nullptr;                  // Label15
    QLabel* m_projectionTitle = nullptr;           // Label16: "ミスなしの場合" and the halves (F7)
    QLabel* m_projectionTime = nullptr;            // Label17
    QLabel* m_strokeCaption = nullptr;             // Label21: "平均"
    QLabel* m_strokeValue = nullptr;               // Label13
    QLabel* m_strokeUnit = nullptr;                // Label10
    QGroupBox* m_pastFrame = nullptr;              // Frame1(0): the last ten runs
    QLabel* m_pastTime = nullptr;                  // lblAveTime(0)
    QLabel* m_pastMisses = nullptr;                // lblAveMiss(0)
    QLabel* m_pastLevel = nullptr;                 // lblAveGrade
    ui::CellArray* m_grid = nullptr;               // Label1: the 200 keystrokes
    std::array<QLabel*, 3> m_legendKeys{};         // Label4(k)
    std::array<QLabel*, 3> m_legendTexts{};        // Label6, Label7, Label5
    QFrame* m_stabilityPanel = nullptr;            // Picture4 (F4)
    std::array<QLabel*, 4> m_stabilityCaptions{};  // Label12(i)
    std::array<QLabel*, 3> m_stabilityValues{};    // Label43, Label44, Label45
    QPushButton* m_okButton = nullptr;             // Command1
    QPushButton* m_replayButton = nullptr;         // Command2
    QPushButton* m_graphButton = nullptr;          // Command3: F1, the graph shown or not
};

}  // namespace kf
