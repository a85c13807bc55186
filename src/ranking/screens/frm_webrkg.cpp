/*
 * Loads the national ranking from KFlkg.csv and the user's own times from the four modes' top
 * tables, then shows them in a modal screen with an overall list, one mode's list and a five-row
 * panel of values. runNationalRanking does the reads and messages while a loading box is up; the
 * constructor fills both lists, feeding that box's blocks, before it closes. The view (current,
 * reachable or a picked participant) and the mode decide the selected rows and the panel, and
 * applyView applies them. m_busy locks input while a mode list is rebuilt, and m_selecting keeps
 * selections made by code from acting as clicks.
 */
#include "ranking/screens/frm_webrkg.h"

#include "records/top_table.h"
#include "records/store/mode_store.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <system_error>

#include "core/cp932.h"
#include "core/file_io.h"
#include "ui/control_names.h"
#include "ui/file_messages.h"
#include "ui/list_box.h"
#include "ui/qt_bridge.h"
#include "ui/text_viewer.h"
#include "ui/window_placing.h"

namespace kf {

using national::kOverallList;
using national::RowKind;
using ui::qs;

namespace {

constexpr const char* kListFileName = "KFlkg.csv";
constexpr const char* kMemoFileName = "KFmemo.txt";
constexpr const char* kWindowTitle = "全国ランキング";

// Band of the overall list and the title cell of its panel row.
const QColor kOverallColour(64, 64, 64);
// The colour of a mode's list, as the mode's drill ink.
QColor listColour(int mode) {
    // Indexes kAllModes by the list position 0 … 3, always with the capitals' ink, so the letter
    // case never changes a list's colour.
    return ui::toQColor(modeColour(kAllModes[static_cast<std::size_t>(mode)], LetterCase::Capitals));
}
// Indexed by list mode 0 … 3; selectMode puts it into Label3(7) over List2.
const char* const kModeTitles[4] = {"（の　み）", "（混　在）", "（すべて）", "（数　字）"};

// Twips. The layout adds up: a 120 margin and 4560 list put List2 at 120 + 4560 + 120 = 4800 and
// the panel at 9480; 9480 + 3360 + 120 gives the 12960 width, and 420 + 5520 + 120 gives the 6060
// height.
constexpr double kInnerWidth = 12960, kInnerHeight = 6060;
constexpr double kListTop = 420, kListWidth = 4560, kListHeight = 5520;
constexpr double kList1Left = 120, kList2Left = 4800, kPanelLeft = 9480;

void message(QWidget* parent, const QString& text) {
    // Plain text, because the notice shown through here is taken from the ranking file.
    QMessageBox box(QMessageBox::NoIcon, qs(kWindowTitle), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void setBackground(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    // Without auto-fill a QLabel does not paint its Window colour.
    w->setAutoFillBackground(true);
}

void setInk(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

QColor inkColour(national::Ink ink) {
    switch (ink) {
    case national::Ink::Red: return QColor(255, 0, 0);
    case national::Ink::Blue: return QColor(0, 0, 255);
    case national::Ink::Normal: break;
    }
    // Normal ink follows the application's palette, the same as unstyled labels.
    return QApplication::palette().color(QPalette::WindowText);
}

}  // namespace

// Each list mode m reads its own top table: slot 0 gives the current time and slot BestLapsSlot1
// the reachable one, both converted by the national helpers.
UserTimes readUserTimes(const std::filesystem::path& dataFolder) {
    UserTimes times;
    for (std::size_t m = 0; m < 4; ++m) {
        const TopTable table = ModeStore(dataFolder, national::kListModes[m]).loadTable();
        times.current[m] = national::currentTime(table[0]);
        times.reachable[m] = national::reachableTime(table[BestLapsSlot1]);
    }
    return times;
}

// The loading box stays up through the read, the parse and the screen's construction, whose list
// fills move its blocks; each early return closes it before showing its message.
void runNationalRanking(ProgramState& state, PracticeMode mode, QWidget* practiceWindow, ui::Placing placing) {
    FrmLoad load(practiceWindow);
    load.showCentred();

    const std::filesystem::path file = findNoCase(state.dataFolder, kListFileName);
    FileRead read;
    // At most kMaxRankingFileBytes are read; a larger file sets read.cut and is refused rather
    // than parsed in part.
    std::optional<std::string> bytes = readFileChecked(file, read, national::kMaxRankingFileBytes);
    if (read.state != ReadState::Whole || read.cut) {
        load.close();
        // A missing file is reported first, then an oversized one, then any other failure with its
        // reason added.
        message(practiceWindow, read.state == ReadState::Missing
                                    ? qs("ランキングファイル（KFlkg.csv）が見つかりません。")
                                : read.cut ? qs("ランキングファイル（KFlkg.csv）が大きすぎて読み込めません。")
                                           : qs("ランキングファイル（KFlkg.csv）を読み込めません（" +
                                                ui::readFailureReason(read.problem) + "）。"));
        return;
    }
    national::RankingFile list = national::parseRankingFile(*bytes);
    // The raw bytes are freed once parsed; only the parsed list is kept.
    bytes.reset();
    if (list.empty()) {
        load.close();
        message(practiceWindow, qs("ランキングファイル（KFlkg.csv）に参加者が見つかりません。"));
        return;
    }
    // Taken before the list is moved into the ranking below, and shown only after the loading box
    // has closed.
    const QString notice = qs(national::rankingFileNotice(list));

    const UserTimes times = readUserTimes(state.dataFolder);
    // The loading box's blocks advance in two halves: fillList1 takes them to 10, the first mode
    // list on to at most 19.
    FrmWebrkg screen(state, national::NationalRanking(std::move(list), times.current, times.reachable), mode, &load,
                     practiceWindow);
    load.close();
    if (!notice.isEmpty()) message(practiceWindow, notice);
    // Without a practice window the screen keeps Qt's default place.
    if (practiceWindow) ui::place(&screen, practiceWindow, placing);
    screen.exec();
}

FrmWebrkg::FrmWebrkg(ProgramState& state, national::NationalRanking ranking, PracticeMode mode, FrmLoad* load,
                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_state(state),
      m_ranking(std::move(ranking)) {
    setObjectName(QStringLiteral("frmWebrkg"));
    setModal(true);
    build();
    setWindowTitle(qs(m_ranking.caption()));
    // The overall list is filled once; only the mode list is rebuilt when the mode changes.
    fillList1(load);
    // A mode not found in kListModes falls back to the first list.
    int index = 0;
    for (std::size_t m = 0; m < 4; ++m)
        if (national::kListModes[m] == mode) index = static_cast<int>(m);
    selectMode(index, load);
    // Checking the first view button fires its toggled handler, which already applies the current
    // view; the setView after it finds the button checked and applies the view once more.
    viewOptions[0]->setChecked(true);
    setView(View::Current);
}

void FrmWebrkg::build() {
    setFont(ui::makeFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    const QFont fixed = ui::makeFont(QStringLiteral("ＭＳ ゴシック"), 9);
    // band(i) builds the head band of list i and its four headings, stored at 2*k + i, so even
    // indices belong to List1 and odd ones to List2.
    auto band = [&](int i, double left) {
        listHeadBands[static_cast<std::size_t>(i)] = new QLabel(this);
        listHeadBands[static_cast<std::size_t>(i)]->setGeometry(ui::twipsRect(left, 120, kListWidth, 300));
        setBackground(listHeadBands[static_cast<std::size_t>(i)], i == 0 ? kOverallColour : listColour(0));
        // Over the columns: rank (4), value (8), level (3), a blank, name.
        const double columns[4] = {90, 600, 1500, kListWidth - 1140};
        for (int k = 0; k < 4; ++k) {
            QLabel* l = new QLabel(listHeadBands[static_cast<std::size_t>(i)]);
            l->setTextFormat(Qt::PlainText);
            // The name column (k = 3) is 1080 twips wide, the others 900.
            l->setGeometry(ui::twipsRect(columns[k], 30, k == 3 ? 1080 : 900, 240));
            setInk(l, Qt::white);
            listHeadings[static_cast<std::size_t>(2 * k + i)] = l;
        }
    };
    band(0, kList1Left);
    band(1, kList2Left);
    // Index 6 titles List1; index 7 over List2 is set by selectMode to the mode's title.
    listHeadings[0]->setText(qs("順位"));
    listHeadings[1]->setText(qs("順位"));
    listHeadings[2]->setText(qs("ポイント"));
    listHeadings[3]->setText(qs("タイム"));
    listHeadings[4]->setText(qs("名前"));
    listHeadings[5]->setText(qs("名前"));
    listHeadings[6]->setText(qs("（総  合）"));

    auto makeList = [&](double left, const char* name) {
        auto* l = new ui::ListBox(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(fixed);
        l->setGeometry(ui::twipsRect(left, kListTop, kListWidth, kListHeight));
        return l;
    };
    overallList = makeList(kList1Left, "List1");
    modeList = makeList(kList2Left, "List2");
    overallList->setAccessibleName(qs("総合ランキング"));
    modeList->setAccessibleName(qs("種目別ランキング"));
    // selectRow sets m_selecting while it moves the selection, so the currentRowChanged it raises
    // is ignored here and applyView does not loop back into the click handlers; during a rebuild
    // both signals are ignored.
    connect(overallList, &ui::ListBox::currentRowChanged, this, [this](int row) {
        if (!m_selecting && !m_busy) clickList1(row);
    });
    connect(overallList, &ui::ListBox::rowClicked, this, [this](int row) {
        if (!m_busy) clickList1(row);
    });
    connect(modeList, &ui::ListBox::currentRowChanged, this, [this](int row) {
        if (!m_selecting && !m_busy) clickList2(row);
    });
    connect(modeList, &ui::ListBox::rowClicked, this, [this](int row) {
        if (!m_busy) clickList2(row);
    });

    // Label1(5) and the progress blocks sit over List2's area and are shown only while selectMode
    // rebuilds that list.
    panelTitles[5] = new QLabel(QStringLiteral("Now Loading ...."), this);
    panelTitles[5]->setGeometry(ui::twipsRect(kList2Left + 300, 2400, 3000, 300));
    m_blocks.create(this, ui::px(kList2Left + 180), ui::px(2880));
    panelTitles[5]->hide();
    m_blocks.setVisible(false);

    modeFrame = new QGroupBox(qs("モード"), this);
    modeFrame->setGeometry(ui::twipsRect(kPanelLeft, 60, 3360, 1500));
    const char* modes[4] = {"大(小)文字のみ(&1)", "大小文字混在(&2)", "すべてのキー(&3)", "数字(&4)"};
    for (int i = 0; i < 4; ++i) {
        modeOptions[static_cast<std::size_t>(i)] = new QRadioButton(qs(modes[i]), modeFrame);
        modeOptions[static_cast<std::size_t>(i)]->setGeometry(ui::twipsRect(180, 300 + i * 285, 3000, 285));
        connect(modeOptions[static_cast<std::size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            // selectMode sets m_mode before it checks the button, so the toggled signal it raises
            // stops here without a second rebuild.
            if (on && i != m_mode) selectMode(i);
        });
    }
    viewFrame = new QGroupBox(qs("表示"), this);
    viewFrame->setGeometry(ui::twipsRect(kPanelLeft, 1620, 3360, 900));
    const char* views[2] = {"現在の位置(C)", "到達可能位置(P)"};
    for (int i = 0; i < 2; ++i) {
        viewOptions[static_cast<std::size_t>(i)] = new QRadioButton(qs(views[i]), viewFrame);
        viewOptions[static_cast<std::size_t>(i)]->setGeometry(ui::twipsRect(180, 300 + i * 285, 3000, 285));
        connect(viewOptions[static_cast<std::size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            // Only a button turning on acts; toggled(false), including both buttons cleared by
            // pickParticipant, is ignored.
            if (on) setView(i == 0 ? View::Current : View::Reachable);
        });
    }

    const char* titles[5] = {"総  合", "の　み", "混　在", "すべて", "数　字"};
    const QFont value = ui::makeFont(QStringLiteral("ＭＳ ゴシック"), 10, true);
    for (std::size_t k = 0; k < 5; ++k) {
        // Panel rows are 540 twips apart: row 0 (overall) at 2640, row 4 at 4800.
        const double top = 2640 + 540.0 * static_cast<double>(k);
        panelTitles[k] = new QLabel(qs(titles[k]), this);
        panelTitles[k]->setGeometry(ui::twipsRect(kPanelLeft, top, 780, 420));
        panelTitles[k]->setAlignment(Qt::AlignCenter);
        // Rows 1 … 4 take the colours of list modes 0 … 3.
        setBackground(panelTitles[k], k == 0 ? kOverallColour : listColour(k - 1));
        setInk(panelTitles[k], Qt::white);
        // The panel shows fields of KFlkg.csv: text, never markup.
        panelValues[k] = new QLabel(this);
        panelValues[k]->setTextFormat(Qt::PlainText);
        panelValues[k]->setGeometry(ui::twipsRect(kPanelLeft + 840, top, 1260, 420));
        panelValues[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        panelValues[k]->setFont(value);
        panelLevels[k] = new QLabel(this);
        panelLevels[k]->setTextFormat(Qt::PlainText);
        panelLevels[k]->setGeometry(ui::twipsRect(kPanelLeft + 2160, top, 420, 420));
        panelLevels[k]->setAlignment(Qt::AlignCenter);
        panelLevels[k]->setFont(value);
        panelRanks[k] = new QLabel(this);
        panelRanks[k]->setTextFormat(Qt::PlainText);
        panelRanks[k]->setGeometry(ui::twipsRect(kPanelLeft + 2580, top, 780, 420));
        panelRanks[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setGeometry(ui::twipsRect(kPanelLeft + 1020, 5520, 1335, 420));
    okButton->setAutoDefault(false);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(ui::px(kInnerWidth), ui::px(kInnerHeight));

    // The earlier version's control names, by which tests and its readers find them.
    ui::nameEach(listHeadBands, "Label2");
    ui::nameEach(listHeadings, "Label3");
    ui::nameEach(modeOptions, "Option1");
    ui::nameEach(viewOptions, "Option2");
    ui::nameEach(panelTitles, "Label1");
    ui::nameEach(panelValues, "lblSuji");
    ui::nameEach(panelLevels, "lblLvl");
    ui::nameEach(panelRanks, "lblJunni");
    modeFrame->setObjectName(QStringLiteral("Frame1"));
    viewFrame->setObjectName(QStringLiteral("Frame2"));
    okButton->setObjectName(QStringLiteral("Command1"));

    // The screen sees the keys before its controls.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// The ranking formats each row and all go into List1 in one call; meanwhile the loading box fills
// to 10 blocks across the rows, e.g. with 200 rows block 5 is reached at the 100th.
void FrmWebrkg::fillList1(FrmLoad* load) {
    const auto& rows = m_ranking.list(kOverallList).rows;
    const double n = static_cast<double>(rows.size());
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(rows.size()));
    const QColor colour = listColour(m_mode);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        lines.append(qs(m_ranking.line(kOverallList, static_cast<int>(i))));
        if (load) load->blocks().fill(static_cast<int>(10.0 * static_cast<double>(i + 1) / n), colour);
    }
    overallList->addRows(lines);
}

// Rebuilds List2 for list mode 0 … 3, which is ranking list mode + 1 since list 0 is the overall
// list, with m_busy set and both frames and List1 disabled, then reselects rows for the current
// view.
void FrmWebrkg::selectMode(int mode, FrmLoad* load) {
    m_busy = true;
    m_mode = mode;
    for (QWidget* w : std::initializer_list<QWidget*>{modeFrame, viewFrame, overallList}) w->setEnabled(false);
    // The button is checked only when it is off, e.g. after Alt+digit; a call from its own toggled
    // handler leaves it as it is.
    if (!modeOptions[static_cast<std::size_t>(mode)]->isChecked())
        modeOptions[static_cast<std::size_t>(mode)]->setChecked(true);

    const QColor colour = listColour(mode);
    modeList->clear();
    modeList->hide();
    m_blocks.clear();
    panelTitles[5]->show();
    m_blocks.setVisible(true);
    listHeadings[7]->setText(qs(kModeTitles[mode]));
    setBackground(listHeadBands[1], colour);

    const int list = mode + 1;
    const auto& rows = m_ranking.list(list).rows;
    const double n3 = static_cast<double>(rows.size()) + 1.0;  // n + 3
    QStringList chunk;
    int shown = -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        chunk.append(qs(m_ranking.line(list, static_cast<int>(i))));
        const double at = static_cast<double>(i + 1) / n3;
        // at runs from 1/(n+1) to n/(n+1), so the blocks never reach 20: for 3 rows at is 0.25,
        // 0.5, 0.75 and the blocks 5, 10, 15, each change adding the rows gathered so far.
        const int block = static_cast<int>(20.0 * at);
        if (block != shown) {
            // Rows go in by the block, so the blocks are drawn as the list grows.
            modeList->addRows(chunk);
            chunk.clear();
            m_blocks.fill(block, colour);
            // The loading box continues from the 10 that fillList1 left; only the constructor
            // passes a load.
            if (load) load->blocks().fill(static_cast<int>(10.0 * at) + 10, colour);
            shown = block;
        }
    }
    // Adds any rows after the last block change; the chunk may be empty.
    modeList->addRows(chunk);
    m_blocks.clear();
    m_blocks.setVisible(false);
    panelTitles[5]->hide();
    modeList->show();
    // Reselects the current view's rows in the new list and refreshes the panel.
    applyView();

    // Keys and clicks that came while the list was rebuilt are dropped.
    if (isVisible()) QCoreApplication::processEvents();
    // Re-enabled only after the queued events have run, so clicks on these controls met a disabled
    // control and key presses the filter's m_busy check.
    for (QWidget* w : std::initializer_list<QWidget*>{modeFrame, viewFrame, overallList}) w->setEnabled(true);
    m_busy = false;
}

// For Current and Reachable the matching button must end checked; when it is not, checking it
// re-enters setView through toggled, which then applies the view, so applyView runs once on either
// path.
void FrmWebrkg::setView(View view) {
    m_view = view;
    if (view != View::Participant) {
        QRadioButton* b = viewOptions[view == View::Current ? 0 : 1];
        if (!b->isChecked()) {
            b->setChecked(true);  // comes back here through toggled
            return;
        }
    }
    applyView();
}

void FrmWebrkg::pickParticipant(int overallRow) {
    // A participant view belongs to neither button, and auto-exclusive radio buttons cannot all be
    // unchecked, so exclusivity is off while both are cleared and restored after.
    for (QRadioButton* b : viewOptions) b->setAutoExclusive(false);
    for (QRadioButton* b : viewOptions) b->setChecked(false);
    for (QRadioButton* b : viewOptions) b->setAutoExclusive(true);
    m_view = View::Participant;
    m_participantRow = overallRow;
    applyView();
}

// A participant view selects that row in List1 and, when the same name is in the current mode's
// list, its row in List2; otherwise both lists select their currentRow or reachableRow.
void FrmWebrkg::applyView() {
    const int list = m_mode + 1;
    if (m_view == View::Participant) {
        selectRow(overallList, m_participantRow);
        if (const national::Participant* p = m_ranking.participantAt(kOverallList, m_participantRow)) {
            if (auto row = m_ranking.rowOfName(list, p->name)) selectRow(modeList, *row);
        }
    } else {
        const bool reachable = m_view == View::Reachable;
        const auto& overall = m_ranking.list(kOverallList);
        const auto& mode = m_ranking.list(list);
        selectRow(overallList, reachable ? overall.reachableRow : overall.currentRow);
        selectRow(modeList, reachable ? mode.reachableRow : mode.currentRow);
    }
    refreshPanel();
}

void FrmWebrkg::refreshPanel() {
    // m_deviation (toggled by F2) asks the ranking for deviation values instead; entry 0 is the
    // overall row, 1 … 4 the list modes.
    const national::Panel panel = m_view == View::Participant
                                      ? m_ranking.participantPanel(m_participantRow, m_deviation)
                                      : m_ranking.userPanel(m_view == View::Reachable, m_deviation);
    for (std::size_t k = 0; k < 5; ++k) {
        panelValues[k]->setText(qs(panel[k].value));
        panelLevels[k]->setText(qs(panel[k].level));
        panelRanks[k]->setText(qs(panel[k].rank));
        // Ink colours the value and the level only; the rank keeps the default colour.
        const QColor ink = inkColour(panel[k].ink);
        setInk(panelValues[k], ink);
        setInk(panelLevels[k], ink);
    }
}

void FrmWebrkg::selectRow(ui::ListBox* list, int row) {
    // A line already in sight stays where it is, so that a click does not
    // move the line away under the pointer; others come to the middle.
    m_selecting = true;
    if (!list->isRowInSight(row)) list->scrollToRow(row, ui::ListBox::Place::Centre);
    // m_selecting stays set across setCurrentRow so the currentRowChanged it raises is not taken
    // for a click.
    list->setCurrentRow(row);
    m_selecting = false;
}

void FrmWebrkg::markerClicked(const national::Row& row) {
    // A marker row, the user's own position, switches to its view; any kind other than Current
    // counts as reachable.
    setView(row.kind == RowKind::Current ? View::Current : View::Reachable);
}

void FrmWebrkg::clickList1(int row) {
    const auto& rows = m_ranking.list(kOverallList).rows;
    // Rows outside the list, e.g. -1, do nothing.
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    const national::Row& r = rows[static_cast<std::size_t>(row)];
    if (r.kind == RowKind::Participant)
        pickParticipant(row);
    else
        markerClicked(r);
}

void FrmWebrkg::clickList2(int row) {
    const auto& rows = m_ranking.list(m_mode + 1).rows;
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    const national::Row& r = rows[static_cast<std::size_t>(row)];
    if (r.kind != RowKind::Participant) {
        markerClicked(r);
        return;
    }
    // The participant view is keyed by the overall row, so a List2 pick is looked up in List1 by
    // name; a name missing there leaves the view as it was.
    const national::Participant* p = m_ranking.participantAt(m_mode + 1, row);
    if (auto overallRow = m_ranking.rowOfName(kOverallList, p->name)) pickParticipant(*overallRow);
}

bool FrmWebrkg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // While a mode list is rebuilt every key press to a watched control is swallowed.
        if (m_busy) return true;
        return handleKey(static_cast<QKeyEvent*>(event));
    }
    // Alt + digit comes as a key press rather than as the options' mnemonic,
    // so that the keypad digits work too and a busy screen ignores it.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() >= Qt::Key_1 && key->key() <= Qt::Key_4 &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier) {
            event->accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Returns true for keys the screen consumes; false lets the key go on to the focused control. The
// keypad flag is masked so keypad digits count like the main keys.
bool FrmWebrkg::handleKey(const QKeyEvent* key) {
    const auto mods = key->modifiers() & ~Qt::KeypadModifier;
    switch (key->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    // Space, Return and Enter close the screen whatever the modifiers.
    case Qt::Key_Enter: accept(); return true;
    case Qt::Key_C:
        // C and P act only bare or with Shift, so Ctrl+C and the like go on to the controls.
        if (mods != Qt::NoModifier && mods != Qt::ShiftModifier) return false;
        setView(View::Current);
        return true;
    case Qt::Key_P:
        if (mods != Qt::NoModifier && mods != Qt::ShiftModifier) return false;
        setView(View::Reachable);
        return true;
    case Qt::Key_1:
    case Qt::Key_2:
    case Qt::Key_3:
    case Qt::Key_4:
        if (mods != Qt::AltModifier) return false;
        // Alt+1 … Alt+4 choose list modes 0 … 3; choosing the current mode rebuilds nothing.
        if (key->key() - Qt::Key_1 != m_mode) selectMode(key->key() - Qt::Key_1);
        return true;
    case Qt::Key_F2:
        // F2 changes only the panel's values; the lists stay as they are.
        m_deviation = !m_deviation;
        refreshPanel();
        return true;
    case Qt::Key_F1: writeMemo(); return true;
    default: return false;
    }
}

// national::planMemo takes this ranking's current and reachable summaries, the two summaries kept
// in the settings, whether the file exists and a dated header, and gives the lines to append and
// the summaries to keep. Settings change only after a successful append. The memo is opened
// afterwards even when nothing was added.
void FrmWebrkg::writeMemo() {
    const std::filesystem::path memo = findNoCase(m_state.dataFolder, kMemoFileName);
    std::error_code ec;
    // An error during the check reads as no file.
    const bool exists = std::filesystem::exists(memo, ec);
    Settings& settings = m_state.settings;
    const national::MemoPlan plan = national::planMemo(
        m_ranking.summary(false), m_ranking.summary(true), settings.memoCurrent(), settings.memoReachable(), exists,
        m_ranking.memoHeader(m_state.clock ? m_state.clock->today() : Date{}));
    if (!plan.lines.empty()) {
        std::string bytes;
        // A memo whose last line was cut off still gets whole lines after it.
        if (exists) {
            FileRead read;
            // Only the last byte is read; an empty file gives an empty result and no leading
            // break.
            const std::string last = readFileTail(memo, read, 1);
            if (last.size() == 1 && last.back() != '\n') bytes = "\r\n";
        }
        // Lines are written as CP932 with CRLF endings.
        for (const std::string& line : plan.lines) bytes += toCp932(line) + "\r\n";
        if (!appendToFile(memo, bytes)) {
            message(this, qs("成績メモ（KFmemo.txt）に書き込めませんでした。"));
            return;
        }
        if (plan.keepCurrent) settings.setMemoCurrent(*plan.keepCurrent);
        if (plan.keepReachable) settings.setMemoReachable(*plan.keepReachable);
    }
    if (!ui::showTextFile(this, memo, qs("キーフォルン　成績メモ")))
        message(this, qs("成績メモ（KFmemo.txt）を開けませんでした。"));
}

}  // namespace kf
