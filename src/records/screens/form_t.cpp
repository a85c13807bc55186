/*
 * Builds a top-fifteen record screen for one mode from a single read of its top table, placing
 * every control in twip coordinates. showRows fills the eleven cells of each row and showList
 * fills the ten-place side list; both redraw completely from the table on every call, so toggles
 * need only flip a flag and call them again. F1 switches rows between time and speed, F2 cycles
 * the side list and F3 toggles levels when the current list allows them. When opened with a run's
 * place, that run's list entries are inked red and a timer repaints its row cell by cell.
 */
#include "records/screens/form_t.h"
#include "records/store/mode_store.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "practice/grading.h"
#include "ui/qt_bridge.h"

namespace kf {

namespace {

// Design size of the screen in twips, handed to RecordScreen; every position and size below uses
// the same units.
constexpr int kWidthTw = 9840, kHeightTw = 4335;
// Row r's top is kRowTopTw + r * kRowHeightTw, so row 2 starts at 690 + 450 = 1140 and ends at
// 1365.
constexpr int kRowTopTw = 690, kRowHeightTw = 225;

// Left and width of the eleven row cells: rank, name, time, level, laps 1–5,
// misses, date. A name takes 15 half-width characters, apart from the rank;
// the time and the last lap three integer digits, laps 1–4 two (their limit).
constexpr std::array<std::array<int, 2>, kAnimatedCells> kColumns = {{
    {60, 300},
    {450, 1560},
    {2040, 660},
    {2730, 390},
    {3150, 600},
    {3780, 600},
    {4410, 600},
    {5040, 600},
    {5670, 660},
    {6360, 300},
    {6720, 1170},
}};
// Object names of the eleven cell columns, in the same order as kColumns and as the first index of
// m_cells; indexed() adds the row number to each.
constexpr const char* kCellNames[kAnimatedCells] = {"lblJuni", "lblName", "lblTime", "lblLebel", "lblLap1", "lblLap2",
                                                    "lblLap3", "lblLap4", "lblLap5", "lblMiss",  "lblDate"};
// Ten headings for eleven columns: kHeadingCell skips cell 2, whose heading is m_timeHeading,
// because that one changes between Time and Speed.
constexpr const char* kHeadings[10] = {"Rk", "Name etc.", "Lv", "1", "2", "3", "4", "5", "Ms", "Date"};
constexpr int kHeadingCell[10] = {0, 1, 3, 4, 5, 6, 7, 8, 9, 10};
// Left edge of the side panel; the view button and its [F1] label are placed relative to it, 900
// and 600 twips to its left.
constexpr int kPanelLeftTw = 7950;

// Builds a new font and sets it whole, so face, scaled size and underline are all replaced
// together rather than adjusted on the label's current font.
void setFontFace(QLabel* l, const std::string& face, double points, double scale, bool underline = false) {
    QFont f = ui::makeFont(ui::qs(face), points * scale);
    f.setUnderline(underline);
    l->setFont(f);
}

}  // namespace

// Order matters: the table must be loaded before possibleTime and showRows use it, and m_place
// must be set before newRunMarks, showList and the timer check read it.
FormT::FormT(QWidget* parent, const std::filesystem::path& dataFolder, PracticeMode mode, LetterCase letterCase,
             int screenSize, int afterRunPlace)
    : RecordScreen(parent, screenSize, kWidthTw, kHeightTw), m_mode(mode) {
    setObjectName(QStringLiteral("FormT"));
    setWindowTitle(QStringLiteral("キーフォルン　　TOP 15 ランキング"));
    // Only reads: a missing file shows an empty table and is not created.
    m_table = ModeStore(dataFolder, mode).loadTable();
    m_colour = modeColour(mode, letterCase);
    m_place = afterRunPlace;
    // The same offset moves both the title text and the mode caption, keeping their spacing fixed.
    const int offset = top15CaptionOffset(mode);

    QLabel* titleBand = addLabel(QStringLiteral("Label1"), 0, 0, kWidthTw, 420);
    setInkAndBack(titleBand, colours::kWhite, m_colour);
    QLabel* titleText =
        addLabel(QStringLiteral("Label4"), 240 + offset, 30, 3000, 360, QStringLiteral("TOP 15  RANKING"),
                 Qt::AlignLeft | Qt::AlignVCenter, 14, "ＭＳ Ｐゴシック");
    // Takes the label's own font and adds bold, so the face and size set by addLabel are kept.
    QFont bold = titleText->font();
    bold.setBold(true);
    titleText->setFont(bold);
    setInk(titleText, colours::kWhite);
    QLabel* modeCaption = addLabel(QStringLiteral("Label5"), 3300 + offset, 30, 3000, 360, ui::qs(top15Caption(mode)),
                                   Qt::AlignLeft | Qt::AlignVCenter, 11);
    setInk(modeCaption, colours::kWhite);

    viewButton = new QPushButton(this);
    viewButton->setObjectName(QStringLiteral("Command2"));
    viewButton->setGeometry(scaled(kPanelLeftTw - 900, 75, 270, 270));
    viewButton->setToolTip(QStringLiteral("表示切替"));
    viewButton->setAccessibleName(QStringLiteral("表示切替 [F1]"));
    // NoFocus keeps a click on this button from taking focus away from the default OK button.
    viewButton->setFocusPolicy(Qt::NoFocus);
    connect(viewButton, &QPushButton::clicked, this, &FormT::toggleView);
    QLabel* viewKey = addLabel(QStringLiteral("Label18"), kPanelLeftTw - 600, 75, 450, 270, QStringLiteral("[F1]"));
    setInk(viewKey, colours::kWhite);

    // Screen readers read the table row by row.
    QWidget* headings = addRow(450, 225);
    for (int h = 0; h < 10; ++h) {
        const auto& col = kColumns[static_cast<std::size_t>(kHeadingCell[h])];
        // Headings from Lv onward are centred over their columns; Rk and Name etc. stay on the
        // left.
        const bool centred = h >= 2;
        putInRow(headings, addLabel(indexed("Label17", h), col[0], 450, col[1], 225, QString::fromUtf8(kHeadings[h]),
                                    centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter));
    }
    // Right-aligned like the time cells, which take the default right alignment in the cell loop
    // below.
    m_timeHeading = addLabel(QStringLiteral("Label15"), kColumns[2][0], 450, kColumns[2][1], 225,
                             QStringLiteral("Time"), Qt::AlignRight | Qt::AlignVCenter);
    putInRow(headings, m_timeHeading);
    std::array<QWidget*, kTop15Rows> rows;
    for (int r = 0; r < kTop15Rows; ++r)
        rows[static_cast<std::size_t>(r)] = addRow(kRowTopTw + r * kRowHeightTw, kRowHeightTw);

    for (int c = 0; c < kAnimatedCells; ++c) {
        const auto& col = kColumns[static_cast<std::size_t>(c)];
        // Name and date read from the left, the level is centred and every number is
        // right-aligned; name and date also take a different face from the other cells.
        Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter;
        if (c == 1 || c == 10) align = Qt::AlignLeft | Qt::AlignVCenter;
        if (c == 3) align = Qt::AlignCenter;
        for (int r = 0; r < kTop15Rows; ++r) {
            QLabel* l = addLabel(indexed(kCellNames[c], r), col[0], kRowTopTw + r * kRowHeightTw, col[1], kRowHeightTw,
                                 {}, align, 10, c == 1 || c == 10 ? "ＭＳ ゴシック" : "ＭＳ Ｐゴシック");
            setInk(l, m_colour);
            putInRow(rows[static_cast<std::size_t>(r)], l);
            // Stored as [cell][row], the order rowCell and animate read.
            m_cells[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = l;
        }
    }

    m_listTitleBand = addLabel(QStringLiteral("Label7"), kPanelLeftTw, 450, 1800, 300);
    setInkAndBack(m_listTitleBand, colours::kWhite, m_colour);
    m_listTitle =
        addLabel(QStringLiteral("Label9"), kPanelLeftTw + 90, 450, 1600, 300, {}, Qt::AlignLeft | Qt::AlignVCenter, 11);
    setInk(m_listTitle, colours::kWhite);
    addLabel(QStringLiteral("Label8"), kPanelLeftTw, 780, 420, 240, QStringLiteral("[F2]"));
    m_nextListLink = addLabel(QStringLiteral("Label10"), kPanelLeftTw + 420, 780, 450, 240, QStringLiteral("切替"));
    m_levelsKey = addLabel(QStringLiteral("Label12"), kPanelLeftTw + 930, 780, 420, 240, QStringLiteral("[F3]"));
    m_levelsLink = addLabel(QStringLiteral("Label11"), kPanelLeftTw + 1350, 780, 450, 240, QStringLiteral("切替"));
    // Both "切替" labels act on a mouse release through eventFilter; the event filter is what makes
    // a plain label clickable.
    for (QLabel* clickable : {m_nextListLink, m_levelsLink}) {
        clickable->setCursor(Qt::PointingHandCursor);
        clickable->installEventFilter(this);
        setInk(clickable, 0xFF0000);  // blue: it acts on a click
    }
    for (int i = 0; i < kListPlaces; ++i) {
        // Place i sits at 1050 + i * 225 twips, so place 3 starts at 1725; number and value share
        // that row.
        m_listPlaces[static_cast<std::size_t>(i)] = addLabel(indexed("lblJJ", i), kPanelLeftTw, 1050 + i * 225, 420,
                                                             225, {}, Qt::AlignRight | Qt::AlignVCenter, 10);
        m_values[static_cast<std::size_t>(i)] = addLabel(indexed("Label16", i), kPanelLeftTw + 540, 1050 + i * 225, 900,
                                                         225, {}, Qt::AlignRight | Qt::AlignVCenter, 10);
    }

    QLabel* possibleCaption =
        addLabel(QStringLiteral("Label13"), kPanelLeftTw, 3375, 900, 270, QStringLiteral("Possible"), Qt::AlignCenter);
    setInkAndBack(possibleCaption, colours::kWhite, m_colour);
    const PossibleTime possible = possibleTime(mode, m_table);
    QLabel* possibleLevel =
        addLabel(QStringLiteral("Label14"), kPanelLeftTw + 960, 3375, 420, 270,
                 possible.level.code == kNoLevel ? QString() : ui::qs(possible.level.code), Qt::AlignCenter, 10);
    if (!possible.level.font.empty()) setFontFace(possibleLevel, possible.level.font, 10, scale());
    setInk(possibleLevel, m_colour);
    addLabel(QStringLiteral("Label19"), kPanelLeftTw, 3675, 420, 270);
    QLabel* possibleTimeText = addLabel(QStringLiteral("Label20"), kPanelLeftTw + 420, 3675, 1020, 270,
                                        ui::qs(possible.time), Qt::AlignRight | Qt::AlignVCenter, 10);
    setInk(possibleTimeText, m_colour);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("Command1"));
    okButton->setGeometry(scaled(8700, 3990, 1020, 300));
    okButton->setFont(scaledFont("ＭＳ Ｐゴシック", 9));
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

    // Lap marks are worked out once here; the other lists' marks are recomputed in showList. With
    // no place they stay all false.
    if (m_place >= 0) m_lapMarks = newRunMarks(m_table, m_place, TopList::Laps);
    showRows();
    showList();

    animationTimer = new QTimer(this);
    animationTimer->setInterval(100);
    connect(animationTimer, &QTimer::timeout, this, &FormT::animate);
    // The animation runs only for places 0 to kLastNamedPlace; other places still get their red
    // marks in the list.
    if (m_place >= 0 && m_place <= kLastNamedPlace) animationTimer->start();
    okButton->setFocus();
}

QLabel* FormT::rowCell(int cell, int row) const {
    return m_cells[static_cast<std::size_t>(cell)][static_cast<std::size_t>(row)];
}

// Rebuilds every row from the table for the current view, so the speed toggle needs no other
// state; the heading text follows the same flag.
void FormT::showRows() {
    const auto rows = top15Rows(m_mode, m_table, m_speedView);
    m_timeHeading->setText(m_speedView ? QStringLiteral("Speed") : QStringLiteral("Time"));
    for (int r = 0; r < kTop15Rows; ++r) {
        const Top15Row& row = rows[static_cast<std::size_t>(r)];
        rowCell(0, r)->setText(ui::qs(row.rank));
        rowCell(1, r)->setText(ui::qs(row.name));
        rowCell(2, r)->setText(ui::qs(row.time));
        rowCell(2, r)->setToolTip(ui::qs(row.timeTip));
        rowCell(3, r)->setText(ui::qs(row.level.code));
        if (!row.level.font.empty()) setFontFace(rowCell(3, r), row.level.font, 10, scale());
        for (int k = 0; k < kLaps; ++k) {
            QLabel* l = rowCell(4 + k, r);
            const auto uk = static_cast<std::size_t>(k);
            l->setText(ui::qs(row.laps[uk]));
            l->setToolTip(ui::qs(row.lapTips[uk]));
            // Speed values are centred while times are right-aligned, matching the heading change.
            l->setAlignment(m_speedView ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
            // A lap with no face of its own falls back to the proportional gothic face; its
            // underline flag comes with the row on each call.
            const std::string face = row.lapFonts[uk].empty() ? std::string(kProportionalGothicFont) : row.lapFonts[uk];
            setFontFace(l, face, 10, scale(), row.lapUnderlined[uk]);
        }
        rowCell(9, r)->setText(ui::qs(row.misses));
        setFontFace(rowCell(9, r), std::string(kProportionalGothicFont), 10, scale(), row.missUnderlined);
        rowCell(10, r)->setText(ui::qs(row.date));
    }
}

// Every call resets each value's text, font and ink, so switching lists clears the red marks of
// the list shown before.
void FormT::showList() {
    const ListTexts texts = listTexts(m_list);
    m_listTitle->setText(ui::qs(texts.title));
    m_listTitle->setToolTip(ui::qs(texts.titleTip));
    m_listTitleBand->setToolTip(ui::qs(texts.titleTip));
    m_nextListLink->setToolTip(ui::qs(texts.nextTip));
    // The [F3] key label and its link are hidden when the current list has no level form.
    m_levelsKey->setVisible(texts.levelsPossible);
    m_levelsLink->setVisible(texts.levelsPossible);
    const auto places = listPlaces(m_mode, m_table, m_list, m_levels);
    std::array<bool, kListPlaces> red{};
    // Red marks exist only after a run; for the laps list the marks saved at construction are
    // reused.
    if (m_place >= 0) red = m_list == TopList::Laps ? m_lapMarks : newRunMarks(m_table, m_place, m_list);
    for (int i = 0; i < kListPlaces; ++i) {
        const auto ui_ = static_cast<std::size_t>(i);
        const ListPlace& p = places[ui_];
        m_listPlaces[ui_]->setText(ui::qs(p.number));
        QLabel* v = m_values[ui_];
        v->setText(ui::qs(p.text));
        v->setToolTip(ui::qs(p.tip));
        v->setAlignment(p.centred ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
        setFontFace(v, p.font, 10, scale());
        setInk(v, red[ui_] ? colours::kRed : m_colour);
        setInk(m_listPlaces[ui_], m_colour);
    }
}

void FormT::toggleView() {
    m_speedView = !m_speedView;
    showRows();
}

void FormT::nextListShown() {
    m_list = nextList(m_list);
    showList();
}

// Ignored when the current list has no level form, so F3 does nothing there. The flag is not reset
// by nextListShown and carries over to the next list that allows levels.
void FormT::toggleLevels() {
    if (!listTexts(m_list).levelsPossible) return;
    m_levels = !m_levels;
    showList();
}

// The tick counts from 1. The first kAnimatedCells ticks paint the place's cells white from rank
// to date, the ticks after them paint them red again in the same order; with eleven cells, tick 11
// whitens the date and tick 12 reddens the rank. At 100 ms a tick, one cell changes every tenth of
// a second.
void FormT::animate() {
    ++m_tick;
    // Also stops when the place is outside the table's rows, so rowCell is never asked for such a
    // row.
    if (m_tick > kAnimationTicks || m_place < 0 || m_place >= kTop15Rows) {
        animationTimer->stop();
        return;
    }
    const bool white = m_tick <= kAnimatedCells;
    const int cell = white ? m_tick - 1 : m_tick - 1 - kAnimatedCells;
    setInk(rowCell(cell, m_place), white ? colours::kWhite : colours::kRed);
    if (m_tick == kAnimationTicks) animationTimer->stop();
}

// True means the key was handled here; any other key returns false and is left to the caller.
bool FormT::functionKey(int key) {
    switch (key) {
    case Qt::Key_F1: toggleView(); return true;
    case Qt::Key_F2: nextListShown(); return true;
    case Qt::Key_F3: toggleLevels(); return true;
    default: return false;
    }
}

// Acts on the release of a mouse button over either link, and still passes every event on to
// RecordScreen::eventFilter.
bool FormT::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == m_nextListLink) nextListShown();
        if (watched == m_levelsLink) toggleLevels();
    }
    return RecordScreen::eventFilter(watched, event);
}

}  // namespace kf
