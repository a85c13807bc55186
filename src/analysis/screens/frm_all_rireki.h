#pragma once
// frmAllRireki: one day file of the history as a list, filtered by mode and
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
class QListWidget;
class QPushButton;

namespace kf {

struct Settings;

class frmAllRireki : public QDialog {
    Q_OBJECT
public:
    // The filter and order are kept in settings slots 2 and 3 (in memory).
    frmAllRireki(std::filesystem::path dataFolder, const Date& today, PracticeMode practising, Settings& settings,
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

    QLabel* Label1 = nullptr;
    std::array<QLabel*, 12> Label2{};
    QListWidget* List1 = nullptr;
    std::array<QLabel*, 1> Label12{};
    QLabel* Label13 = nullptr;
    std::array<QLabel*, 11> Label14{};  // 0 … 6, 9, 10
    QLabel* Label5 = nullptr;
    QListWidget* List5 = nullptr;
    QListWidget* List2 = nullptr;
    QListWidget* List4 = nullptr;
    QPushButton* Command2 = nullptr;
    QLabel* Label6 = nullptr;
    std::array<QLabel*, 2> Label8{};
    std::array<QLabel*, 2> Label3{};
    std::array<QLabel*, 24> Label4{};  // caption cells even, value cells odd
    std::array<QLabel*, 12> Label9{};
    std::array<QLabel*, 9> Label10{};  // 0 … 5, 7, 8
    std::array<QLabel*, 4> Label11{};
    QPushButton* Command1 = nullptr;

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
    std::string m_selectedFile;  // List5's file; empty at opening
    int m_filter = 0;
    int m_order = 1;
    bool m_building = false;
    bool m_deferBuild = false;
};

}  // namespace kf
