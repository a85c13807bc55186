#include "analysis/screens/frm_all_rireki.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

#include "analysis/screens/label_style.h"
#include "records/history.h"
#include "records/settings.h"
#include "ui/file_messages.h"
#include "ui/qt_bridge.h"

namespace kf {
namespace {

using analysis_ui::makeLabel;
using ui::qs;

constexpr double kWidth = 11850, kHeight = 8100;
constexpr double kListLeft = 120, kListWidth = 9000;

// Columns of a List1 row in half-width cells: header text, first cell.
struct HeaderCell {
    const char* text;
    int cell;
};
constexpr HeaderCell kHeaders[12] = {{"   No", 0}, {"Mode", 6},  {"Time", 18}, {"Lvl", 26},
                                     {"Lap1", 32}, {"Lap2", 41}, {"Lap3", 50}, {"Lap4", 59},
                                     {"Lap5", 68}, {"Mis", 75},  {"Ju", 81},   {"Stable", 87}};
// Average row: Label14 index, first cell, cells (right-aligned).
struct AverageCell {
    int index, cell, width;
};
constexpr AverageCell kAverageCells[9] = {{0, 16, 7}, {9, 26, 2}, {1, 31, 6},  {2, 40, 6}, {3, 49, 6},
                                          {4, 58, 6}, {5, 67, 6}, {10, 76, 2}, {6, 86, 8}};

constexpr const char* kFilters[kFilterCount] = {"全　種目", "大小のみ", "大小混在", "すべて", "数　字"};
constexpr const char* kOrders[kOrderCount] = {"時刻昇順", "時刻降順", "タイム順"};
// Individual view cells: caption, value label (10 + index or 11 + index).
constexpr const char* kCellCaptions[12] = {"Time", "Lap1", "Lap2",  "Lap3", "Lap4", "Lap5",
                                           "T/st", "T/lp", "Level", "Rank", "Miss", "Stable"};

class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

frmAllRireki::frmAllRireki(std::filesystem::path dataFolder, const Date& today, PracticeMode practising,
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

    List1 = new QListWidget(this);
    List1->setFont(ui::makeFont(qs("ＭＳ ゴシック"), 9));
    List1->setGeometry(at(kListLeft, 450, kListWidth, 4800));
    // Rows of one height: the list then measures one row, not every row of
    // the day (or every file of years of history in List5).
    List1->setUniformItemSizes(true);
    List1->setAccessibleName(qs("練習履歴"));
    const int cellWidth = QFontMetrics(List1->font()).horizontalAdvance(QLatin1Char(' '));
    const int textLeft = List1->x() + List1->frameWidth() + 2;
    auto cellRect = [&](QWidget* bar, int cell, int width) {
        return QRect(textLeft - bar->x() + cell * cellWidth, 0, width * cellWidth, bar->height());
    };

    Label1 = makeLabel(this, {}, at(kListLeft, 120, kListWidth, 330));
    for (int i = 0; i < 12; ++i) {
        Label2[i] = makeLabel(Label1, qs(kHeaders[i].text), cellRect(Label1, kHeaders[i].cell, 8));
        analysis_ui::setInk(Label2[i], colours::kWhite);
    }
    Label12[0] = makeLabel(this, {}, at(kListLeft, 5280, kListWidth, 330));
    Label13 = makeLabel(Label12[0], qs("Average"), cellRect(Label12[0], 1, 12));
    analysis_ui::setInk(Label13, colours::kWhite);
    for (const AverageCell& c : kAverageCells) {
        Label14[c.index] = makeLabel(Label12[0], {}, cellRect(Label12[0], c.cell, c.width), right);
        Label14[c.index]->setFont(List1->font());
        analysis_ui::setInk(Label14[c.index], colours::kWhite);
    }

    Label6 = makeLabel(this, {}, at(120, 5760, 3750, 300));
    Label8[0] = makeLabel(this, {}, at(3900, 5760, 1200, 300));
    Label8[1] = makeLabel(this, {}, at(5100, 5760, 1200, 300));
    Label3[1] = makeLabel(this, qs("平均打鍵・ラップ"), at(6780, 5790, 2130, 270), Qt::AlignCenter);
    Label3[0] = makeLabel(this, qs("記録達成時順位"), at(1200, 7800, 2100, 270));
    for (int i = 0; i < 12; ++i) {
        const bool second = i >= 8;
        const double x = 120 + (second ? i - 8 : i) * 1080 + (i >= 6 && !second ? 210 : 0);
        const double y = second ? 7050 : 6150;
        const double w = second && i == 11 ? 1500 : 1050;
        Label4[2 * i] = makeLabel(this, {}, at(x, y, w, 300));
        Label9[i] =
            makeLabel(Label4[2 * i], qs(kCellCaptions[i]), QRect(QPoint(0, 0), Label4[2 * i]->size()), Qt::AlignCenter);
        analysis_ui::setInk(Label9[i], colours::kWhite);
        Label4[2 * i + 1] = makeLabel(this, {}, at(x, y + 300, w, 360));
        Label4[2 * i + 1]->setFrameShape(QFrame::Box);
        analysis_ui::setBack(Label4[2 * i + 1], colours::kWhite);
        QLabel* value =
            makeLabel(Label4[2 * i + 1], {}, QRect(QPoint(2, 0), Label4[2 * i + 1]->size() - QSize(8, 0)), right);
        value->setFont(List1->font());
        if (i < 6)
            Label10[i] = value;
        else if (i < 8)
            Label10[i + 1] = value;
        else
            Label11[i - 8] = value;
    }

    Label5 = makeLabel(this, qs("日別履歴ファイル"), at(9300, 120, 2400, 300));
    List5 = new QListWidget(this);
    List5->setGeometry(at(9300, 450, 2400, 2700));
    List5->setUniformItemSizes(true);
    List5->setAccessibleName(qs("日別履歴ファイル"));
    List2 = new QListWidget(this);
    List2->setGeometry(at(9300, 3300, 2400, 1410));
    for (const char* f : kFilters) List2->addItem(qs(f));
    List2->setAccessibleName(qs("種目"));
    List4 = new QListWidget(this);
    List4->setGeometry(at(9300, 4830, 2400, 870));
    for (const char* o : kOrders) List4->addItem(qs(o));
    List4->setAccessibleName(qs("並べ順"));
    Command2 = new QPushButton(QStringLiteral("?"), this);
    Command2->setAccessibleName(qs("説明"));
    Command2->setGeometry(at(9300, 5880, 600, 420));
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setGeometry(at(10200, 7380, 1500, 480));
    setFixedSize(ui::px(kWidth), ui::px(kHeight));

    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Command2, &QPushButton::clicked, this, &frmAllRireki::showHelp);
    connect(List2, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { chooseFilter(List2->row(it)); });
    connect(List4, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { chooseOrder(List4->row(it)); });
    connect(List5, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { chooseDay(List5->row(it)); });
    connect(List1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_building && row >= 0) chooseRow(row);
    });
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    // Opening: today's file (made empty when missing), the day list, the
    // view from the remembered filter and order.
    const std::filesystem::path todays = ensureTodaysFile(m_dataFolder, today);
    m_days = listDayFiles(historyFolder(m_dataFolder));
    QStringList entries;
    for (const DayFile& d : m_days) entries.append(qs(d.entry));
    List5->addItems(entries);
    loadDay(todays);
    m_day.titleTag = formatYyMmDd(today);
    m_day.finished = true;
    setHeaderColour(filterColour(0));
    // Both selections act as clicks; the view is built once, after the second.
    m_deferBuild = true;
    chooseOrder(orderFromSlot(m_settings.historyOrderValue()));
    m_deferBuild = false;
    chooseFilter(m_settings.historyAllModes() ? 0 : filterOfMode(m_practising));
    Command1->setFocus();
}

void frmAllRireki::loadDay(const std::filesystem::path& file) {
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

void frmAllRireki::setHeaderColour(Bgr colour) {
    analysis_ui::setBack(Label1, colour);
    analysis_ui::setBack(Label12[0], colour);
    for (std::size_t i = 0; i < Label4.size(); i += 2) analysis_ui::setBack(Label4[i], colour);
}

void frmAllRireki::chooseFilter(int filter) {
    BusyCursor busy;
    List1->setEnabled(true);
    m_filter = std::clamp(filter, 0, kFilterCount - 1);
    if (List2->currentRow() != m_filter) List2->setCurrentRow(m_filter);
    setHeaderColour(filterColour(m_filter));
    m_settings.setHistoryAllModes(m_filter == 0);
    buildView();
}

void frmAllRireki::chooseOrder(int order) {
    BusyCursor busy;
    List1->setEnabled(true);
    m_order = std::clamp(order, 0, kOrderCount - 1);
    if (List4->currentRow() != m_order) List4->setCurrentRow(m_order);
    m_settings.setHistoryOrderValue(slotFromOrder(m_order));
    buildView();
}

void frmAllRireki::chooseDay(int entry) {
    if (entry < 0 || entry >= static_cast<int>(m_days.size())) return;
    List1->setEnabled(true);
    const std::string& name = m_days[static_cast<std::size_t>(entry)].fileName;
    if (name == m_selectedFile) return;
    BusyCursor busy;
    m_selectedFile = name;
    loadDay(historyFolder(m_dataFolder) / name);
    buildView();
}

void frmAllRireki::buildView() {
    if (m_deferBuild) return;
    m_building = true;
    m_view = buildHistoryView(m_day, m_filter, m_order);
    QStringList rows;
    rows.reserve(static_cast<qsizetype>(m_view.rows.size()));
    for (const std::string& row : m_view.rows) rows.append(qs(row));
    List1->clear();
    List1->addItems(rows);
    setWindowTitle(qs(m_view.caption));
    const AverageRow& a = m_view.average;
    for (int i = 0; i < 6; ++i) Label14[i]->setText(qs(a.values[static_cast<std::size_t>(i)]));
    Label14[6]->setText(qs(a.stability));
    Label14[9]->setText(qs(a.level));
    Label14[10]->setText(qs(a.misses));
    m_building = false;
    if (m_view.rows.empty()) {
        showIndividual(clearedIndividualView(m_day));
    } else {
        List1->setCurrentRow(0);
        chooseRow(0);
    }
}

void frmAllRireki::chooseRow(int row) {
    if (row < 0 || row >= static_cast<int>(m_view.lineOf.size())) return;
    showIndividual(individualView(m_day, m_view.lineOf[static_cast<std::size_t>(row)]));
}

void frmAllRireki::showIndividual(const IndividualView& v) {
    for (int i : {0, 1, 2, 3, 4, 5, 7, 8}) Label10[i]->setText(qs(v.label10[static_cast<std::size_t>(i)]));
    for (int i = 0; i < 4; ++i) Label11[i]->setText(qs(v.label11[static_cast<std::size_t>(i)]));
    Label8[0]->setText(qs(v.date));
    Label8[1]->setText(qs(v.clock));
    Label6->setText(qs(v.recordNo));
    if (v.cleared) {
        Label14[6]->setText(QStringLiteral("-  "));
        Label14[10]->setText(QStringLiteral("-"));
    }
}

void frmAllRireki::showHelp() {
    m_building = true;
    List1->clear();
    for (std::string_view line : historyHelpLines()) List1->addItem(qs(line));
    List1->setEnabled(false);
    m_building = false;
    for (int i : {0, 1, 2, 3, 4, 5, 6, 9, 10}) Label14[i]->setText(QStringLiteral("   -  "));
}

bool frmAllRireki::eventFilter(QObject* watched, QEvent* event) {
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
