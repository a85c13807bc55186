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

    QLabel* label(const char* name) const;  // "lblTime", "lblLap(2)", "Label25(1)" …
    ui::CellArray* grid() const { return Label1; }
    SpeedGraph* graph() const { return m_graph; }
    QWidget* pointBox() const;
    QWidget* cursorLine() const;
    QWidget* stabilityPanel() const;
    QPushButton* button(int number) const;

    // ReplayStart / ReplayCancel, as R and Command2.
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
    void fill();
    void placeAverageMarker();
    void restoreGrid();
    void hidePointBox();
    void resetReplayDisplay();
    void resetBars();
    void restoreInk();
    void finishReplay();
    void redrawGraph();
    void drawProjectionLine();
    void showWindow(bool worst);
    void openHeavy();
    void setLevel(QLabel* label, const LevelGrade& level);
    void setInk(QWidget* w, Bgr colour);
    QColor colour(Bgr bgr) const;
    int sizeSetting() const;
    // The program's settings; without a program state the choices last as long as the screen.
    Settings& settings();
    double tw(double twips) const { return twips * m_s; }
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
    double m_averageX = 0;  // the marker's x in twips
    double m_label31Right = 0;
    std::string m_noMissText;
    std::string m_shownTime;

    QGroupBox* Frame1[2] = {};
    QGroupBox* Frame2[2] = {};
    QLabel *lblTime = nullptr, *lblMiss = nullptr, *lblJuni = nullptr, *lblGrade = nullptr;
    std::array<QLabel*, 5> lblLap{}, Label2{};
    ui::CellArray* Label1 = nullptr;
    std::array<QLabel*, 10> GW{}, lblGoodTime{}, BW{}, lblBadTime{};
    std::array<QLabel*, 3> Label4{};
    QLabel *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr;
    QLabel *Label10 = nullptr, *Label13 = nullptr, *Label21 = nullptr;
    QLabel *Label15 = nullptr, *Label16 = nullptr, *Label17 = nullptr;
    QLabel* lapCaption = nullptr;  // "ラップ" over the lap times
    std::array<QLabel*, 5> Label28{};
    QLabel *Label3 = nullptr, *Label9 = nullptr, *Label32 = nullptr;
    std::array<QLabel*, 3> Label29{};
    QFrame *Line6 = nullptr, *Line7 = nullptr, *lineRight = nullptr;
    QLabel *Label22 = nullptr, *Label23 = nullptr, *Label26 = nullptr, *Label27 = nullptr;
    QLabel *lblAveTime = nullptr, *lblAveMiss = nullptr, *lblAveGrade = nullptr;
    QFrame* Picture4 = nullptr;
    std::array<QLabel*, 4> Label12{};
    QLabel *Label43 = nullptr, *Label44 = nullptr, *Label45 = nullptr;
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr;
    std::array<QFrame*, 2> Picture1{};
    std::array<QLabel*, 2> Label34{}, Label24{};
    QLabel *Label30 = nullptr, *Label31 = nullptr, *Label33 = nullptr;

    SpeedGraph* m_graph = nullptr;
    QLabel *Label8 = nullptr, *Label18 = nullptr, *Label37 = nullptr;
    std::array<QLabel*, 3> Label25{};
    QLabel *Label14 = nullptr, *Label19 = nullptr, *Label20 = nullptr, *Label35 = nullptr;
    std::array<QLabel*, 5> Label11{};
    QFrame* Picture3 = nullptr;
    QLabel *Label36 = nullptr, *Label38 = nullptr, *Label39 = nullptr, *Label40 = nullptr, *Label41 = nullptr,
           *Label42 = nullptr;
    QFrame* Line8 = nullptr;
};

}  // namespace kf
