/*
 * Runs the practice history dialog. It loads one day file into m_day and lists the day files,
 * filters and orders. Each choice rebuilds m_view through buildHistoryView and shows the chosen
 * record's figures below the list. m_building stops list signals from choosing a row during a
 * rebuild, and m_deferBuild lets the constructor apply both remembered choices with a single
 * build. The chosen filter and order are written to the settings as they change.
 */
#include "analysis/screens/frm_all_rireki.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

#include "analysis/screens/label_style.h"
#include "ui/control_names.h"
#include "records/history.h"
#include "records/settings.h"
#include "ui/file_messages.h"
#include "ui/list_box.h"
#include "ui/qt_bridge.h"

namespace kf {
namespace {

using analysis_ui::makeLabel;
using ui::qs;

// The dialog size and the list column are in twips and pass through ui::px or ui::twipsRect.
constexpr double kWidth = 11850, kHeight = 8100;
constexpr double kListLeft = 120, kListWidth = 9000;

// Columns of a history list row in half-width cells: header text, first cell.
struct HeaderCell {
    const char* text;
    int cell;
};
// Each header starts at a cell counted in space widths of the list's fixed font, so it lines up
// with the row text. For example, "Time" starts at cell 18.
constexpr HeaderCell kHeaders[12] = {{"   No", 0}, {"Mode", 6},  {"Time", 18}, {"Lvl", 26},
                                     {"Lap1", 32}, {"Lap2", 41}, {"Lap3", 50}, {"Lap4", 59},
                                     {"Lap5", 68}, {"Mis", 75},  {"Ju", 81},   {"Stable", 87}};
// Average row: index into averageCells, first cell, cells (right-aligned).
struct AverageCell {
    int index, cell, width;
};
// The first number of each entry indexes averageCells, which is why the entries are out of order.
// buildView fills 0–5 from the values, 6 with the stability, 9 with the level and 10 with the
// misses.
constexpr AverageCell kAverageCells[9] = {{0, 16, 7}, {9, 26, 2}, {1, 31, 6},  {2, 40, 6}, {3, 49, 6},
                                          {4, 58, 6}, {5, 67, 6}, {10, 76, 2}, {6, 86, 8}};

constexpr const char* kFilters[kFilterCount] = {"全　種目", "大小のみ", "大小混在", "すべて", "数　字"};
constexpr const char* kOrders[kOrderCount] = {"時刻昇順", "時刻降順", "タイム順"};
// Individual view cells: caption, value label (10 + index or 11 + index).
constexpr const char* kCellCaptions[12] = {"Time", "Lap1", "Lap2",  "Lap3", "Lap4", "Lap5",
                                           "T/st", "T/lp", "Level", "Rank", "Miss", "Stable"};

// The wait cursor is restored when the guard leaves scope, whichever way the function returns.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

FrmAllRireki::FrmAllRireki(std::filesystem::path dataFolder, const Date& today, PracticeMode practising,
                           Settings& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_dataFolder(std::move(dataFolder)),
      m_settings(settings),
      m_practising(practising) {
    setObjectName("frmAllRireki");
    setModal(true);
    setFont(ui::makeFont(qs("ＭＳ Ｐゴシック"), 9));
    auto at = ui::twipsRect;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;

    historyList = new ui::ListBox(this);
    historyList->setFont(ui::makeFont(qs("ＭＳ ゴシック"), 9));
    historyList->setGeometry(at(kListLeft, 450, kListWidth, 4800));
    historyList->setAccessibleName(qs("練習履歴"));
    // cellRect turns a cell column into a rectangle on a band, measured from where the list's text
    // starts. For example, with a 7 px space, cell 18 lies 126 px to the right of the list text.
    const int cellWidth = QFontMetrics(historyList->font()).horizontalAdvance(QLatin1Char(' '));
    const int textLeft = historyList->x() + historyList->textLeft();
    auto cellRect = [&](QWidget* bar, int cell, int width) {
        return QRect(textLeft - bar->x() + cell * cellWidth, 0, width * cellWidth, bar->height());
    };

    listHeaderBand = makeLabel(this, {}, at(kListLeft, 120, kListWidth, 330));
    for (int i = 0; i < 12; ++i) {
        listHeaders[i] = makeLabel(listHeaderBand, qs(kHeaders[i].text), cellRect(listHeaderBand, kHeaders[i].cell, 8));
        analysis_ui::setInk(listHeaders[i], colours::kWhite);
    }
    averageBand[0] = makeLabel(this, {}, at(kListLeft, 5280, kListWidth, 330));
    averageCaption = makeLabel(averageBand[0], qs("Average"), cellRect(averageBand[0], 1, 12));
    analysis_ui::setInk(averageCaption, colours::kWhite);
    for (const AverageCell& c : kAverageCells) {
        averageCells[c.index] = makeLabel(averageBand[0], {}, cellRect(averageBand[0], c.cell, c.width), right);
        averageCells[c.index]->setFont(historyList->font());
        analysis_ui::setInk(averageCells[c.index], colours::kWhite);
    }

    recordNumberLabel = makeLabel(this, {}, at(120, 5760, 3750, 300));
    recordWhen[0] = makeLabel(this, {}, at(3900, 5760, 1200, 300));
    recordWhen[1] = makeLabel(this, {}, at(5100, 5760, 1200, 300));
    sectionCaptions[1] = makeLabel(this, qs("平均打鍵・ラップ"), at(6780, 5790, 2130, 270), Qt::AlignCenter);
    sectionCaptions[0] = makeLabel(this, qs("記録達成時順位"), at(1200, 7800, 2100, 270));
    // Cells 0–7 form the row at y 6150 and cells 8–11 the row at 7050, 1080 twips apart, with an
    // extra 210 from cell 6 onward. For example, cell 6 sits at 120 + 6480 + 210 = 6810, cell 9
    // sits at 1200, and cell 11 is 1500 wide.
    for (int i = 0; i < 12; ++i) {
        const bool second = i >= 8;
        const double x = 120 + (second ? i - 8 : i) * 1080 + (i >= 6 && !second ? 210 : 0);
        const double y = second ? 7050 : 6150;
        const double w = second && i == 11 ? 1500 : 1050;
        // Even recordCells hold the coloured caption band, and odd ones hold the white boxed
        // value.
        recordCells[2 * i] = makeLabel(this, {}, at(x, y, w, 300));
        recordCaptions[i] = makeLabel(recordCells[2 * i], qs(kCellCaptions[i]),
                                      QRect(QPoint(0, 0), recordCells[2 * i]->size()), Qt::AlignCenter);
        analysis_ui::setInk(recordCaptions[i], colours::kWhite);
        recordCells[2 * i + 1] = makeLabel(this, {}, at(x, y + 300, w, 360));
        recordCells[2 * i + 1]->setFrameShape(QFrame::Box);
        analysis_ui::setBack(recordCells[2 * i + 1], colours::kWhite);
        QLabel* value = makeLabel(recordCells[2 * i + 1], {},
                                  QRect(QPoint(2, 0), recordCells[2 * i + 1]->size() - QSize(8, 0)), right);
        value->setFont(historyList->font());
        // Value slots map as follows: cells 0–5 go to recordValues 0–5, cells 6–7 to recordValues
        // 7–8, and cells 8–11 to rankValues 0–3. showIndividual writes exactly these recordValues.
        if (i < 6)
            recordValues[i] = value;
        else if (i < 8)
            recordValues[i + 1] = value;
        else
            rankValues[i - 8] = value;
    }

    dayFilesCaption = makeLabel(this, qs("日別履歴ファイル"), at(9300, 120, 2400, 300));
    dayFileList = new ui::ListBox(this);
    dayFileList->setGeometry(at(9300, 450, 2400, 2700));
    dayFileList->setAccessibleName(qs("日別履歴ファイル"));
    filterList = new ui::ListBox(this);
    filterList->setGeometry(at(9300, 3300, 2400, 1410));
    for (const char* f : kFilters) filterList->addRow(qs(f));
    filterList->setAccessibleName(qs("種目"));
    orderList = new ui::ListBox(this);
    orderList->setGeometry(at(9300, 4830, 2400, 870));
    for (const char* o : kOrders) orderList->addRow(qs(o));
    orderList->setAccessibleName(qs("並べ順"));
    helpButton = new QPushButton(QStringLiteral("?"), this);
    helpButton->setAccessibleName(qs("説明"));
    helpButton->setGeometry(at(9300, 5880, 600, 420));
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setGeometry(at(10200, 7380, 1500, 480));
    setFixedSize(ui::px(kWidth), ui::px(kHeight));
    using ui::nameAs, ui::nameEach;
    nameAs(listHeaderBand, "Label1");
    nameEach(listHeaders, "Label2");
    nameAs(historyList, "List1");
    nameEach(averageBand, "Label12");
    nameAs(averageCaption, "Label13");
    nameEach(averageCells, "Label14");
    nameAs(dayFilesCaption, "Label5");
    nameAs(dayFileList, "List5");
    nameAs(filterList, "List2");
    nameAs(orderList, "List4");
    nameAs(helpButton, "Command2");
    nameAs(recordNumberLabel, "Label6");
    nameEach(recordWhen, "Label8");
    nameEach(sectionCaptions, "Label3");
    nameEach(recordCells, "Label4");
    nameEach(recordCaptions, "Label9");
    nameEach(recordValues, "Label10");
    nameEach(rankValues, "Label11");
    nameAs(okButton, "Command1");

    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(helpButton, &QPushButton::clicked, this, &FrmAllRireki::showHelp);
    connect(filterList, &ui::ListBox::rowChosen, this, &FrmAllRireki::chooseFilter);
    connect(orderList, &ui::ListBox::rowChosen, this, &FrmAllRireki::chooseOrder);
    connect(dayFileList, &ui::ListBox::rowChosen, this, &FrmAllRireki::chooseDay);
    // currentRowChanged also fires while buildView and showHelp clear and refill the list.
    // m_building keeps those changes from choosing a row.
    connect(historyList, &ui::ListBox::currentRowChanged, this, [this](int row) {
        if (!m_building && row >= 0) chooseRow(row);
    });
    // Every child made so far forwards its key presses to eventFilter.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    // Opening: today's file (made empty when missing), the day list, the
    // view from the remembered filter and order.
    const std::filesystem::path todays = ensureTodaysFile(m_dataFolder, today);
    m_days = listDayFiles(historyFolder(m_dataFolder));
    QStringList entries;
    for (const DayFile& d : m_days) entries.append(qs(d.entry));
    dayFileList->addRows(entries);
    loadDay(todays);
    m_day.titleTag = formatYyMmDd(today);
    m_day.finished = true;
    // chooseFilter below sets the header colour again for the filter it chooses.
    setHeaderColour(filterColour(0));
    // Both selections act as clicks; the view is built once, after the second.
    m_deferBuild = true;
    // While m_deferBuild is true, chooseOrder's buildView returns at once. The build happens only
    // in chooseFilter.
    chooseOrder(orderFromSlot(m_settings.historyOrderValue()));
    m_deferBuild = false;
    chooseFilter(m_settings.historyAllModes() ? 0 : filterOfMode(m_practising));
    okButton->setFocus();
}

// A read failure shows the file name and the reason as plain text. A file that is too long is
// still shown, and the user is told only its start is loaded.
void FrmAllRireki::loadDay(const std::filesystem::path& file) {
    m_day = loadHistoryDay(file);
    if (m_day.unreadable != FileProblem::None) {
        QMessageBox box(
            QMessageBox::Warning, windowTitle(),
            qs(file.filename().string() + " を読み込めません（" + ui::readFailureReason(m_day.unreadable) + "）。"),
            QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    } else if (m_day.cut)
        QMessageBox::information(this, windowTitle(), qs("ファイルが大きすぎるため、先頭の部分だけを表示します。"));
}

void FrmAllRireki::setHeaderColour(Bgr colour) {
    analysis_ui::setBack(listHeaderBand, colour);
    analysis_ui::setBack(averageBand[0], colour);
    for (std::size_t i = 0; i < recordCells.size(); i += 2) analysis_ui::setBack(recordCells[i], colour);
}

// The filter is clamped to the list's range. setCurrentRow runs only when the row differs.
// Re-enabling the list undoes showHelp. Filter 0 is stored as "all modes".
void FrmAllRireki::chooseFilter(int filter) {
    BusyCursor busy;
    historyList->setEnabled(true);
    m_filter = std::clamp(filter, 0, kFilterCount - 1);
    if (filterList->currentRow() != m_filter) filterList->setCurrentRow(m_filter);
    setHeaderColour(filterColour(m_filter));
    m_settings.setHistoryAllModes(m_filter == 0);
    buildView();
}

void FrmAllRireki::chooseOrder(int order) {
    BusyCursor busy;
    historyList->setEnabled(true);
    m_order = std::clamp(order, 0, kOrderCount - 1);
    if (orderList->currentRow() != m_order) orderList->setCurrentRow(m_order);
    m_settings.setHistoryOrderValue(slotFromOrder(m_order));
    buildView();
}

// Entries out of range are ignored. Choosing the file already shown re-enables the list but does
// not reload it.
void FrmAllRireki::chooseDay(int entry) {
    if (entry < 0 || entry >= static_cast<int>(m_days.size())) return;
    historyList->setEnabled(true);
    const std::string& name = m_days[static_cast<std::size_t>(entry)].fileName;
    if (name == m_selectedFile) return;
    BusyCursor busy;
    m_selectedFile = name;
    loadDay(historyFolder(m_dataFolder) / name);
    buildView();
}

// The view's rows, title and average cells are replaced together under m_building.
void FrmAllRireki::buildView() {
    if (m_deferBuild) return;
    m_building = true;
    m_view = buildHistoryView(m_day, m_filter, m_order);
    QStringList rows;
    rows.reserve(static_cast<qsizetype>(m_view.rows.size()));
    for (const std::string& row : m_view.rows) rows.append(qs(row));
    historyList->clear();
    historyList->addRows(rows);
    setWindowTitle(qs(m_view.caption));
    const AverageRow& a = m_view.average;
    for (int i = 0; i < 6; ++i) averageCells[i]->setText(qs(a.values[static_cast<std::size_t>(i)]));
    averageCells[6]->setText(qs(a.stability));
    averageCells[9]->setText(qs(a.level));
    averageCells[10]->setText(qs(a.misses));
    m_building = false;
    // An empty view shows the cleared record.
    if (m_view.rows.empty()) {
        showIndividual(clearedIndividualView(m_day));
    } else {
        // chooseRow is also called directly, because when the current row is already 0,
        // setCurrentRow emits no change and the record would not be shown.
        historyList->setCurrentRow(0);
        chooseRow(0);
    }
}

// The list row maps through lineOf to its line in m_day. Rows outside lineOf, including help
// lines, are ignored.
void FrmAllRireki::chooseRow(int row) {
    if (row < 0 || row >= static_cast<int>(m_view.lineOf.size())) return;
    showIndividual(individualView(m_day, m_view.lineOf[static_cast<std::size_t>(row)]));
}

void FrmAllRireki::showIndividual(const IndividualView& v) {
    for (int i : {0, 1, 2, 3, 4, 5, 7, 8}) recordValues[i]->setText(qs(v.figures[static_cast<std::size_t>(i)]));
    for (int i = 0; i < 4; ++i) rankValues[i]->setText(qs(v.marks[static_cast<std::size_t>(i)]));
    recordWhen[0]->setText(qs(v.date));
    recordWhen[1]->setText(qs(v.clock));
    recordNumberLabel->setText(qs(v.recordNo));
    // A cleared record also puts dashes in the stability and miss averages.
    if (v.cleared) {
        averageCells[6]->setText(QStringLiteral("-  "));
        averageCells[10]->setText(QStringLiteral("-"));
    }
}

// The list is filled with help lines and disabled, so no row can be chosen. The next filter, order
// or day choice enables it again.
void FrmAllRireki::showHelp() {
    m_building = true;
    historyList->clear();
    for (std::string_view line : historyHelpLines()) historyList->addRow(qs(line));
    historyList->setEnabled(false);
    m_building = false;
    for (int i : {0, 1, 2, 3, 4, 5, 6, 9, 10}) averageCells[i]->setText(QStringLiteral("   -  "));
}

// Space, Return and Enter on any filtered child close the dialog as accepted, and the key is
// consumed. All other events pass on.
bool FrmAllRireki::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace kf
