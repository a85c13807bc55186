#pragma once
// FrmAllRireki: one day file of the history as a list, filtered by mode and
// ordered by time of day or by result, with the average of the listed runs
// and the figures of the selected run. Only reads the history (today's file
// is created empty when missing, so the browser always opens on it).
#include <QDialog>
#include <array>
#include <filesystem>
#include <map>
#include <string>

#include "analysis/history_browser.h"
#include "core/colour.h"
#include "core/datetime.h"
#include "practice/modes.h"

class QLabel;
class QPushButton;

namespace kf {

namespace ui {
class ListBox;
}
struct Settings;

class FrmAllRireki : public QDialog {
    Q_OBJECT
public:
    // The filter and order are kept in settings slots 2 and 3 (in memory).
    FrmAllRireki(std::filesystem::path dataFolder, const Date& today, PracticeMode practising, Settings& settings,
                 QWidget* parent = nullptr);

    int filter() const { return m_filter; }
    int order() const { return m_order; }
    const HistoryDay& day() const { return m_day; }

    // The clicks of the screen.
    void chooseFilter(int filter);
    void chooseOrder(int order);
    void chooseDay(int entry);
    void chooseRow(int row);
    void showHelp();

    // The controls carry the earlier version's names as their objectName.
    QLabel* listHeaderBand = nullptr;          // Label1
    std::array<QLabel*, 12> listHeaders{};     // Label2(i)
    ui::ListBox* historyList = nullptr;        // List1: the runs of the day
    std::array<QLabel*, 1> averageBand{};      // Label12(0)
    QLabel* averageCaption = nullptr;          // Label13: "Average"
    std::array<QLabel*, 11> averageCells{};    // Label14(i): 0 … 6, 9, 10
    QLabel* dayFilesCaption = nullptr;         // Label5
    ui::ListBox* dayFileList = nullptr;        // List5: the daily history files
    ui::ListBox* filterList = nullptr;         // List2: which modes
    ui::ListBox* orderList = nullptr;          // List4
    QPushButton* helpButton = nullptr;         // Command2: "?"
    QLabel* recordNumberLabel = nullptr;       // Label6: "個別記録　Record No. …"
    std::array<QLabel*, 2> recordWhen{};       // Label8(i): date and clock
    std::array<QLabel*, 2> sectionCaptions{};  // Label3(i)
    std::array<QLabel*, 24> recordCells{};     // Label4(i): caption cells even, value cells odd
    std::array<QLabel*, 12> recordCaptions{};  // Label9(i)
    std::array<QLabel*, 9> recordValues{};     // Label10(i): 0 … 5, 7, 8
    std::array<QLabel*, 4> rankValues{};       // Label11(i)
    QPushButton* okButton = nullptr;           // Command1

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadDay(const std::filesystem::path& file);
    void buildView();
    void showIndividual(const IndividualView& v);
    void setHeaderColour(Bgr colour);

    std::filesystem::path m_dataFolder;
    Settings& m_settings;
    PracticeMode m_practising;
    HistoryDay m_day;
    HistoryView m_view;
    std::vector<DayFile> m_days;
    std::string m_selectedFile;  // the day file list's file; empty at opening
    int m_filter = 0;
    int m_order = 1;
    bool m_building = false;
    bool m_deferBuild = false;
};

}  // namespace kf
