// The practice screen's controls, their layout at each size and in compact
// mode, and what the run engine asks them to show.
#include "practice/screens/practice_screen_p.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QCursor>
#include <QGuiApplication>
#include <QInputMethod>
#include <QTimer>

#include "practice/grading.h"
#include "ui/figure_label.h"

namespace kf {

using namespace practice_parts;
using ui::px;
using ui::qs;

namespace {
const char* const kVersionText = "キーフォルン Ver 0.1.0";

// Fixed to its box, a label given new text asks its parent for no new layout:
// the figures change ten times a second during a run.
void setBox(QLabel* label, const QRect& rect) {
    // The size is fixed first, then the rect places the label in the form's coordinates. Either
    // layout can call this again to give the label a new fixed box.
    label->setFixedSize(rect.size());
    label->setGeometry(rect);
}

// The elapsed time is shown in tenths, rounded: it changes 50 ms past each
// tenth. Its timer wakes 2 ms after that (past any rounding of the float),
// once per change instead of twice.
int untilShownTenthChanges(std::uint32_t elapsedMs) {
    // Shown tenths flip at 50, 150, 250 … ms. Below 50 ms the next flip is 50; otherwise it is (e
    // − 50) rounded down to a hundred, plus 150. For 120 ms that is 70/100*100 + 150 = 150, so the
    // wait is 30 + 2 = 32 ms. At exactly 150 ms the next flip is 250 and the wait is 102 ms. The
    // early branch keeps the unsigned subtraction from wrapping below 50.
    const std::uint32_t next = elapsedMs < 50 ? 50 : (elapsedMs - 50) / 100 * 100 + 150;
    return static_cast<int>(next - elapsedMs) + 2;
}
// Measures from the go time in the engine's log, so the wait is right whenever the timer is
// re-armed, not only at the start of a run.
int untilShownTenthChanges(const Clock& clock, const RunEngine& engine) {
    return untilShownTenthChanges(elapsedMs(clock.milliseconds(), engine.log().goTime));
}
}  // namespace

// ---- construction ----

PracticeScreenPrivate::PracticeScreenPrivate(PracticeScreen* q, std::unique_ptr<ModeSession> own, Navigator& navigator)
    : q(q),
      ownSession(std::move(own)),
      session(*ownSession),
      st(session.program()),
      navigator(navigator),
      mode(session.mode()),
      engine(&session.engine()) {}

// Creates the form, the board, every caption and figure label, READY, the compact strip with its
// frame, and the three timers. Positions and most fonts are left to layoutNormal or layoutCompact.
void PracticeScreenPrivate::buildControls() {
    form = new QWidget(q);
    form->setObjectName(QStringLiteral("form"));
    // A click on the background never takes the keyboard from READY; the run
    // gives the form the focus itself.
    form->setFocusPolicy(Qt::NoFocus);
    // With the input method refused here and on READY, keys typed into the drill arrive as plain
    // key events rather than as composition.
    form->setAttribute(Qt::WA_InputMethodEnabled, false);
    q->setCentralWidget(form);

    board = new ui::CellArray(kDrillLength, form);
    board->setObjectName(QStringLiteral("Gyou"));
    // Mouse events pass through the board to the form beneath it, so a click on a cell takes no
    // focus.
    board->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Filling its own background, the board is repainted alone under a key,
    // not the window and the form beneath it.
    board->setAutoFillBackground(true);

    // The figures that change during a run draw without laying out their text.
    auto makeLabel = [&](const char* name, const char* text = "", bool figure = false) {
        QLabel* l = figure ? new ui::FigureLabel(qs(text), form) : new QLabel(qs(text), form);
        l->setObjectName(QString::fromLatin1(name));
        // Plain text keeps figures and captions from ever being read as rich text.
        l->setTextFormat(Qt::PlainText);
        l->setAutoFillBackground(true);
        return l;
    };
    label5 = makeLabel("Label5");
    label6 = makeLabel("Label6");
    // The two bars show only their background, in the application palette's dark colour.
    for (QLabel* bar : {label5, label6}) {
        QPalette p = bar->palette();
        p.setColor(QPalette::Window, QApplication::palette().color(QPalette::Dark));
        bar->setPalette(p);
    }
    label3 = makeLabel("Label3");
    label2 = makeLabel("Label2", "Time");
    keikaTime = makeLabel("KeikaTime", "0.0 ", true);
    keikaTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label1 = makeLabel("Label1", "Lap");
    // There are five lap boxes, indexed 0 to 4, and lapClosed writes only into this range.
    for (int k = 0; k < 5; ++k) {
        lapTime[k] = makeLabel(qPrintable(QStringLiteral("LapTime(%1)").arg(k)), "", true);
        lapTime[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    label12 = makeLabel("Label12", "Level");
    label10 = makeLabel("Label10", " ");
    label10->setAlignment(Qt::AlignCenter);
    label13 = makeLabel("Label13", "Miss");
    label11 = makeLabel("Label11", " 0", true);
    label11->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label7 = makeLabel("Label7");
    label8 = makeLabel("Label8");
    label9 = makeLabel("Label9");
    // Label9 starts hidden, and labelsReset hides it again at each reset.
    label9->hide();
    label4 = makeLabel("Label4", kVersionText);
    setLabelInk(label8, colours::kRed);

    start = new QPushButton(QStringLiteral("READY"), form);
    start->setObjectName(QStringLiteral("Start"));
    start->setFocusPolicy(Qt::StrongFocus);
    start->setAttribute(Qt::WA_InputMethodEnabled, false);
    start->setAutoDefault(false);

    picture1 = new QWidget(form);
    picture1->setObjectName(QStringLiteral("Picture1"));
    picture1->setAutoFillBackground(true);
    // The strip has one cell more than the drill. Cell kDrillLength holds the countdown digit, in
    // the label face at 14 points until applyCellFont gives it the layout's size.
    picture2 = new ui::CellArray(kDrillLength + 1, picture1);
    picture2->setObjectName(QStringLiteral("Picture2"));
    picture2->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture2->setAutoFillBackground(true);
    picture2->setOwnFont(kDrillLength, ui::makeFont(qs(kLabelFont), 14));
    picture1->hide();

    // The screen filters events on the form, READY and the strip frame, so keys reaching any of
    // them pass through the screen first.
    form->installEventFilter(q);
    start->installEventFilter(q);
    picture1->installEventFilter(q);

    auto makeTimer = [&](int ms) {
        auto* t = new QTimer(q);
        // PreciseTimer keeps the computed millisecond waits from being coarsened.
        t->setTimerType(Qt::PreciseTimer);
        t->setInterval(ms);
        return t;
    };
    timer1 = makeTimer(50);
    timer2 = makeTimer(50);
    timer3 = makeTimer(20);
    // Timer1 is re-armed on each timeout with the wait to the next shown tenth. start(ms) also
    // replaces the 50 ms interval, giving one wake per change. Only a running timer is re-armed,
    // so a stop from elapsedTimer(false) stays a stop.
    QObject::connect(timer1, &QTimer::timeout, q, [this] {
        if (timer1->isActive()) timer1->start(untilShownTenthChanges(*st.clock, *engine));
    });
}


// ---- records, settings and menus ----

void PracticeScreenPrivate::findRankingList() {
    std::error_code ec;
    // The non-throwing overload is used, so a failing check sets ec and counts as no ranking list
    // rather than throwing.
    st.rankingListPresent = std::filesystem::exists(st.dataFolder / kRankingListFileName, ec);
}

// Collects the three guide settings into one value for the key guide.
GuideOptions PracticeScreenPrivate::guideOptions() const {
    GuideOptions g;
    g.missedOnly = st.settings.guidesMissedOnly();
    g.backSpaceOnMiss = st.settings.backSpaceAfterMiss();
    g.keyboard = st.settings.keyboard();
    return g;
}

// ---- looks ----

void PracticeScreenPrivate::setLabelFont(QLabel* label, double points, bool bold) {
    label->setFont(ui::makeFont(qs(kLabelFont), points, bold));
}

// The installed faces run wider than the ones the boxes were drawn for: a
// caption that would be cut off gets a smaller size, never a larger box.
void PracticeScreenPrivate::shrinkToFit(QLabel* label) {
    // Steps the size down by half a point while the text is wider than the contents rect, and
    // stops at 4 points even if the text still does not fit. A 10 pt caption goes to 9.5, 9.0 …
    // until it fits. It never grows back; layoutNormal sets each font afresh with place() before
    // calling this.
    QFont f = label->font();
    const int room = label->contentsRect().width();
    while (f.pointSizeF() > 4 && QFontMetrics(f).horizontalAdvance(label->text()) > room)
        f.setPointSizeF(f.pointSizeF() - 0.5);
    label->setFont(f);
}

void PracticeScreenPrivate::setLabelInk(QLabel* label, Bgr ink) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, ui::toQColor(ink));
    label->setPalette(p);
}

// A hidden figure keeps its text, drawn in the button face on the button face.
void PracticeScreenPrivate::paintLabel(QLabel* label, bool hidden) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, hidden ? buttonFace() : buttonText());
    // The background switches as well, so a hidden figure matches the button face whatever the
    // form's own colour.
    p.setColor(QPalette::Window, hidden ? buttonFace() : windowBackground());
    label->setPalette(p);
}

void PracticeScreenPrivate::paintFigureLabels() {
    const Settings& s = st.settings;
    // figuresForced overrides all three hide settings. labelsReset clears it and calls this again,
    // so the figures return to their settings.
    paintLabel(keikaTime, !figuresForced && s.elapsedHidden());
    for (QLabel* l : lapTime) paintLabel(l, !figuresForced && s.lapsHidden());
    paintLabel(label11, !figuresForced && s.missesHidden());
}

// Sizes come from the normal layout for the current size even in compact mode, because the strip
// always uses stripPoints. The countdown cell keeps the label face but replaces the 14 pt from
// buildControls with the layout's countdown size.
void PracticeScreenPrivate::applyCellFont() {
    const Settings& s = st.settings;
    const NormalLayout& L = normalLayout(size());
    const QString face = qs(s.drillFont());
    const bool bold = s.drillFontBold();
    board->setCellFont(ui::makeFont(face, L.cellPoints, bold));
    picture2->setCellFont(ui::makeFont(face, L.stripPoints, bold));
    picture2->setOwnFont(kDrillLength, ui::makeFont(qs(kLabelFont), L.countdownCell.points));
}

void PracticeScreenPrivate::setMenuBarShown(bool shown) {
    q->menuBar()->setVisible(shown);
    // Hidden menus take no keys: the compact mode's own keys stand in.
    for (auto& [a, key] : menuBarKeys) a->setShortcut(shown ? key : QKeySequence());
}

void PracticeScreenPrivate::applyLayout() {
    // Fonts are set before either layout, so both place cells that already carry the fonts of the
    // current size.
    applyCellFont();
    if (compact())
        layoutCompact();
    else
        layoutNormal();
}

// Shows the full form: menu bar, board and rules, captions, figures and READY. It hides the
// compact strip's frame, then fixes the window to the form plus the menu bar's height.
void PracticeScreenPrivate::layoutNormal() {
    const NormalLayout& L = normalLayout(size());
    setMenuBarShown(true);
    for (auto* a : compactOnlyItems) a->setVisible(false);
    act("mnuNormal")->setText(qs("コンパクトモード(&C)        F2"));

    form->setFixedSize(px(L.innerWidth), px(L.innerHeight));
    // Form and board share one size. The board covers the whole form, and the labels made after it
    // stack above it.
    board->setGeometry(0, 0, px(L.innerWidth), px(L.innerHeight));
    board->show();
    for (int i = 0; i < kDrillLength; ++i) board->setCellRect(i, box(L.boardCell(i)));
    QVector<QLine> rules;
    // Each rule is a horizontal line at one of the layout's ruleY heights, from ruleFrom to
    // ruleTo, converted by px.
    for (double y : L.ruleY) rules.append(QLine(px(L.ruleFrom), px(y), px(L.ruleTo), px(y)));
    board->setRules(rules, buttonText());

    auto place = [&](QLabel* l, const FontBox& f, bool bold = false) {
        setBox(l, box(f.box));
        setLabelFont(l, f.points, bold);
        l->show();
    };
    place(label3, L.label3);
    place(label2, L.label2);
    place(keikaTime, L.keikaTime, true);
    place(label1, L.label1);
    place(label7, L.label7);
    place(label8, L.label8);
    // Label9 gets a box and a font but no show(), so it stays hidden or shown as the run last left
    // it.
    label9->setGeometry(box(L.label9.box));
    setLabelFont(label9, L.label9.points);
    place(label12, L.label12);
    place(label10, L.label10);
    place(label13, L.label13);
    place(label11, L.label11);
    place(label4, L.label4);
    // Captions are shrunk only after place() has set their layout font.
    for (QLabel* caption : {label2, label1, label12, label13}) shrinkToFit(caption);
    for (int k = 0; k < 5; ++k) {
        setBox(lapTime[k], box(L.lap(k)));
        setLabelFont(lapTime[k], L.lapPoints, true);
        lapTime[k]->show();
    }
    label5->setGeometry(box(L.label5));
    label6->setGeometry(box(L.label6));
    label5->show();
    label6->show();
    // READY takes a bold face and an upper-case caption here; compact mode uses a lower-case
    // caption and a plain face.
    start->setGeometry(box(L.start.box));
    start->setFont(ui::makeFont(qs(kLabelFont), L.start.points, true));
    start->setText(QStringLiteral("READY"));
    picture1->hide();

    // The strip keeps its geometry so that a switch to compact mode mid-run shows it right.
    picture2->setGeometry(0, 0, px(L.stripWidth()), px(L.countdownCell.box.bottom()) + 1);
    for (int i = 0; i < kDrillLength; ++i) picture2->setCellRect(i, box(L.stripCell(i)));
    picture2->setCellRect(kDrillLength, box(L.countdownCell.box));
    // stripPitchPx is how far cellTyped slides the strip for each typed key.
    stripPitchPx = px(L.stripPitch);

    // The menu bar is adjusted first, so its size hint is current when the window height is fixed
    // to the form plus the bar.
    q->menuBar()->adjustSize();
    q->setFixedSize(form->width(), form->height() + q->menuBar()->sizeHint().height());
}

// Hides the board and every caption, leaving READY, the time and lap figures, and the strip in its
// frame. Without the menu bar, the window is exactly the form.
void PracticeScreenPrivate::layoutCompact() {
    const NormalLayout& L = normalLayout(size());
    const CompactLayout& C = compactLayout(size());
    setMenuBarShown(false);
    for (auto* a : compactOnlyItems) a->setVisible(true);
    act("mnuNormal")->setText(qs("通常モード(&N)              F2"));

    for (QWidget* w : std::initializer_list<QWidget*>{board, label1, label2, label3, label4, label5, label6, label7,
                                                      label10, label11, label12, label13, label8, label9})
        w->hide();
    picture1->setGeometry(box(C.picture()));
    picture1->show();
    // raise() keeps the frame above any sibling it overlaps.
    picture1->raise();
    const int stripHeight = px(C.pictureHeight);
    // The strip is resized but not moved: its x position is the scroll offset, which a switch made
    // mid-run must keep.
    picture2->resize(px(L.stripWidth()), stripHeight);
    for (int i = 0; i < kDrillLength; ++i) picture2->setCellRect(i, box(L.stripCell(i)));
    picture2->setCellRect(kDrillLength, box(L.countdownCell.box));
    stripPitchPx = px(L.stripPitch);

    start->setGeometry(box(C.start()));
    start->setFont(ui::makeFont(qs(kLabelFont), C.startPoints, false));
    start->setText(QStringLiteral("ready"));
    setBox(keikaTime, box(C.keikaTime()));
    setLabelFont(keikaTime, C.keikaPoints);
    keikaTime->show();
    for (int k = 0; k < 5; ++k) {
        setBox(lapTime[k], box(C.lap(k)));
        setLabelFont(lapTime[k], C.lapPoints);
        lapTime[k]->show();
    }
    form->setFixedSize(px(C.innerWidth()), px(C.innerHeight()));
    q->setFixedSize(form->size());
    // Only an idle run resets the strip; during a run it keeps the offset and the visible cells
    // that cellTyped has reached.
    if (engine->state() == RunState::Idle) resetStrip();
}

// Idle strip: offset 0, cells 0 … V − 1 visible, Line1 under them.
void PracticeScreenPrivate::resetStrip() {
    const NormalLayout& L = normalLayout(size());
    const int visible = compactLayout(size()).visibleCells;
    // Clears the offset and shows only the first V cells. The underline runs from the first cell's
    // left edge to the right edge of cell V − 1, at the first cell's bottom.
    stripOffsetPx = 0;
    picture2->move(0, 0);
    for (int i = 0; i < kDrillLength; ++i) picture2->setCellVisible(i, i < visible);
    const TwipBox first = L.stripCell(0), last = L.stripCell(visible - 1);
    picture2->setLine(px(first.left), px(last.right()), px(first.bottom()), buttonText());
}

// ---- the run engine's calls ----

void PracticeScreenPrivate::cellsHidden(const Drill&) {
    // Ink and background both take the mode colour and the text is empty, so each cell shows as a
    // block of colour on board and strip alike.
    const QColor c = ui::toQColor(colour());
    for (int i = 0; i < kDrillLength; ++i) {
        board->setCell(i, QString(), c, c);
        picture2->setCell(i, QString(), c, c);
    }
}

void PracticeScreenPrivate::cellsRevealed(const Drill& drill) {
    // Space cells get white ink and all others the mode colour, all on the button face. The strip
    // mirrors the board cell for cell.
    const QColor ink = ui::toQColor(colour()), white = ui::toQColor(colours::kWhite), face = buttonFace();
    for (int i = 0; i < kDrillLength; ++i) {
        const QString text = qs(drill[i]);
        const QColor& c = isSpaceCell(drill[i]) ? white : ink;
        board->setCell(i, text, c, face);
        picture2->setCell(i, text, c, face);
    }
}

// Runs before the key's time stamp: only the two cells and the strip move.
void PracticeScreenPrivate::cellTyped(int p) {
    board->setText(p, QString());
    picture2->setText(p, QString());
    const NormalLayout& L = normalLayout(size());
    const int visible = compactLayout(size()).visibleCells;
    int from = picture2->lineFrom(), to = picture2->lineTo();
    // Cell p is emptied on both. If cell p + V exists it is uncovered and the line grows to its
    // right edge. From p > 1 the line starts at cell p − 1's left edge. With V = 10 and p = 3,
    // cell 13 appears and the line starts at cell 2. The line is redrawn only when an end has
    // moved.
    if (p + visible <= kDrillLength - 1) {
        picture2->setCellVisible(p + visible, true);
        to = px(L.stripCell(p + visible).right());
    }
    if (p > 1) from = px(L.stripCell(p - 1).left);
    if (from != picture2->lineFrom() || to != picture2->lineTo())
        picture2->setLine(from, to, px(L.stripCell(0).bottom()), buttonText());
    // The offset only decreases, by one pitch per key, until resetStrip puts it back to 0.
    stripOffsetPx -= stripPitchPx;
    picture2->move(stripOffsetPx, 0);
}

void PracticeScreenPrivate::cellMissed(int i) {
    const QColor red = ui::toQColor(colours::kRed);
    board->setInk(i, red);
    picture2->setInk(i, red);
}

void PracticeScreenPrivate::cellMissCleared(int i) {
    // Restores the board cell's ink from the drill: white for a space cell, the mode colour
    // otherwise.
    const bool space = isSpaceCell(engine->drill()[i]);
    board->setInk(i, ui::toQColor(space ? colours::kWhite : colour()));
}

void PracticeScreenPrivate::countdownChanged(int n, std::string_view text) {
    label3->setText(qs(text));
    // The ink is red at 0 and the countdown ink otherwise. The strip's extra cell shows only the
    // digits 1 to 3 and is blank for any other n.
    setLabelInk(label3, n == 0 ? colours::kRed : kCountdownInk);
    const QString digit = n >= 1 && n <= 3 ? QString::number(n) : QString();
    picture2->setCell(kDrillLength, digit, ui::toQColor(colours::kRed), windowBackground());
}

void PracticeScreenPrivate::elapsedChanged(std::string_view text) {
    // The cast holds because buildControls made keikaTime a FigureLabel.
    static_cast<ui::FigureLabel*>(keikaTime)->setFigure(qs(text));
}

void PracticeScreenPrivate::lapClosed(int lap, std::string_view text) {
    // Laps outside 0 to 4 are dropped, since there are only five boxes.
    if (lap >= 0 && lap < 5) lapTime[lap]->setText(qs(text));
}

void PracticeScreenPrivate::missesChanged(int, std::string_view text) { label11->setText(qs(text)); }

// Restores the texts the labels were built with, hides label9 and releases the forced figures. It
// then repaints the figures and menus from the settings.
void PracticeScreenPrivate::labelsReset() {
    label10->setText(QStringLiteral(" "));
    label11->setText(QStringLiteral(" 0"));
    keikaTime->setText(QStringLiteral("0.0 "));
    for (QLabel* l : lapTime) l->clear();
    label9->hide();
    figuresForced = false;
    paintFigureLabels();
    applySettingsToMenus();
}

void PracticeScreenPrivate::idleReset() {
    resetStrip();
    updateModeTexts();
    // In compact mode, if the strip's frame is not visible, the compact layout is applied again.
    if (compact() && !picture1->isVisible()) layoutCompact();
}

// Timer2 runs at its fixed 50 ms interval; only timer1 gets computed waits.
void PracticeScreenPrivate::countdownTimer(bool run) { run ? timer2->start() : timer2->stop(); }

void PracticeScreenPrivate::elapsedTimer(bool run) {
    // Starting aims the first wake at the next shown tenth, and the timeout handler from
    // buildControls keeps re-aiming it.
    run ? timer1->start(untilShownTenthChanges(*st.clock, *engine)) : timer1->stop();
}

void PracticeScreenPrivate::paceTimer(bool run) {
    // Starting clears the stored dot positions, so none from an earlier run remain before the
    // first new draw.
    if (run) dots.reset();
    run ? timer3->start() : timer3->stop();
}

void PracticeScreenPrivate::runMenusEnabled(bool enabled) {
    // Only these four menus switch together; the other menus keep their state.
    for (const char* m : {"results", "mnuOption", "mnuSekai", "mnuHelp"}) menuNamed(m)->setEnabled(enabled);
}

void PracticeScreenPrivate::readyEnabled(bool enabled) {
    start->setEnabled(enabled);
    // The input method stays off from READY until the screen is idle again.
    form->setAttribute(Qt::WA_InputMethodEnabled, false);
    start->setAttribute(Qt::WA_InputMethodEnabled, false);
    if (enabled) {
        // On enabling, READY takes the focus when the window is active or when the form does not
        // hold it. On disabling, the form takes the focus so the run's keys go to it.
        if (q->isActiveWindow() || !form->hasFocus()) start->setFocus();
    } else {
        form->setFocus();
    }
}

void PracticeScreenPrivate::readyPressed() { inputMethodOff(); }

// Only in normal mode: a pointer within the window's horizontal span and between READY's bottom
// and the last board cell's bottom is moved straight up to the form's top edge, keeping its x.
void PracticeScreenPrivate::movePointerOffBoard() {
    if (compact()) return;
    const QPoint pointer = QCursor::pos();
    const QPoint origin = form->mapToGlobal(QPoint(0, 0));
    const QRect frame = q->frameGeometry();
    const int top = origin.y() + start->geometry().bottom();
    const int bottom = origin.y() + board->cell(kDrillLength - 1).rect.bottom();
    if (pointer.x() >= frame.left() && pointer.x() <= frame.right() && pointer.y() >= top && pointer.y() <= bottom)
        QCursor::setPos(pointer.x(), origin.y());
}

namespace {
std::string_view cellAt(const Drill& drill, int position) {
    // A position outside 0 to kDrillLength − 1 gives an empty view, so the guide gets no key
    // rather than an out-of-range read.
    return position >= 0 && position < kDrillLength ? std::string_view(drill[position]) : std::string_view();
}
}  // namespace

void PracticeScreenPrivate::guideRefresh(int position, bool lightCurrent) {
    // guideWindow() yields a guarded pointer, so a deleted guide reads as null. The guide is only
    // told anything while it exists and is open.
    if (KeyGuid* g = guideWindow().data(); g && g->isOpen())
        g->refresh(mode, cellAt(engine->drill(), position), lightCurrent, st.settings.keyboard());
}

void PracticeScreenPrivate::guideLightMiss(int position, bool lightBackSpace, bool lightKey) {
    if (KeyGuid* g = guideWindow().data(); g && g->isOpen())
        g->lightMiss(mode, cellAt(engine->drill(), position), lightBackSpace, lightKey, st.settings.keyboard());
}

void PracticeScreenPrivate::guideReset() {
    if (KeyGuid* g = guideWindow().data(); g && g->isOpen()) g->ResetGuide();
}

void PracticeScreenPrivate::inputMethodOff() {
    // reset() drops any text being composed; inputMethod() is checked because it can return null.
    if (QInputMethod* im = QGuiApplication::inputMethod()) im->reset();
}

}  // namespace kf
