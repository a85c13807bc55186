// The practice screen's public face: construction, the commands other code
// calls, what tests read back, and opening a mode's screen.
#include "practice/screens/practice_screen_p.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "core/format.h"
#include "ui/cell_array.h"

namespace kf {

using namespace practice_parts;
using ui::px;
using ui::qs;
using ui::toBgr;

// Order matters here. The families and the ranking-list check come before the menus are set from
// the settings. The session is attached to this view and its dialogs before the command states
// read its records. The layout is applied before PrepareIdle readies the idle board, and READY
// takes focus last.
PracticeScreen::PracticeScreen(std::unique_ptr<ModeSession> session, Navigator& navigator, QWidget* parent)
    : QMainWindow(parent), d(std::make_unique<PracticeScreenPrivate>(this, std::move(session), navigator)) {
    // Turns the input method off for the window itself; readyEnabled does the same for the form
    // and READY.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    d->families = QFontDatabase::families();
    // Screen readers: the drill (text once it is shown) and where its keys go.
    for (QWidget* drill : {static_cast<QWidget*>(d->board.grid), static_cast<QWidget*>(d->board.strip)})
        drill->setAccessibleName(qs("練習文字列"));
    d->board.form->setAccessibleName(qs("練習文字列の入力"));
    d->findRankingList();
    d->connectCommands();
    d->st.settings.applyDisplayDefaults();
    d->session.attach(d.get(), &d->dialogs);
    d->applySettingsToMenus();
    d->updateCommandStates();
    d->attachGuide();
    d->applyLayout();
    d->engine->PrepareIdle();
    d->board.readyButton->setFocus();
}

PracticeScreen::~PracticeScreen() {
    // The children outlive d by a moment: nothing may reach it from them.
    for (QObject* watched : {static_cast<QObject*>(d->board.form), static_cast<QObject*>(d->board.readyButton),
                             static_cast<QObject*>(d->board.stripWindow)})
        watched->removeEventFilter(this);
    // Each clock is stopped and disconnected so that no timeout reaches the lambdas that use d.
    for (QTimer* t : {d->elapsedClock, d->countdownClock, d->paceClock}) {
        t->stop();
        t->disconnect();
    }
    // The session drops its pointers to this view and its dialogs before d is destroyed.
    d->session.attach(nullptr, nullptr);
}

PracticeMode PracticeScreen::mode() const { return d->mode; }
ProgramState& PracticeScreen::state() const { return d->st; }
ModeSession& PracticeScreen::session() const { return d->session; }
RunEngine& PracticeScreen::engine() const { return *d->engine; }

CellLook PracticeScreen::boardCell(int i) const {
    const auto& c = d->board.grid->cell(i);
    // A board cell counts as visible only while the grid itself is visible.
    return {c.text, toBgr(c.ink), toBgr(c.background), c.visible && d->board.grid->isVisible()};
}
CellLook PracticeScreen::stripCell(int i) const {
    const auto& c = d->board.strip->cell(i);
    return {c.text, toBgr(c.ink), toBgr(c.background), c.visible};
}
CellLook PracticeScreen::countdownCell() const {
    // The countdown cell follows the strip's drill cells, at index kDrillLength.
    const auto& c = d->board.strip->cell(kDrillLength);
    return {c.text, toBgr(c.ink), toBgr(c.background), c.visible};
}
TwipBox PracticeScreen::boardCellBox(int i) const {
    // The cell's pixel rectangle is converted to twips field by field.
    const QRect r = d->board.grid->cell(i).rect;
    return {double(pixelsToTwips(r.x())), double(pixelsToTwips(r.y())), double(pixelsToTwips(r.width())),
            double(pixelsToTwips(r.height()))};
}
TwipBox PracticeScreen::stripCellBox(int i) const {
    const QRect r = d->board.strip->cell(i).rect;
    return {double(pixelsToTwips(r.x())), double(pixelsToTwips(r.y())), double(pixelsToTwips(r.width())),
            double(pixelsToTwips(r.height()))};
}
double PracticeScreen::stripOffset() const { return pixelsToTwips(d->board.strip->x()); }
std::pair<double, double> PracticeScreen::line1() const {
    return {pixelsToTwips(d->board.strip->lineFrom()), pixelsToTwips(d->board.strip->lineTo())};
}
int PracticeScreen::screenSize() const { return d->size(); }
bool PracticeScreen::isCompact() const { return d->compact(); }
bool PracticeScreen::onceMode() const { return d->session.onceMode(); }

void PracticeScreen::setPaceValues(const PaceValues& paces, int dotSize) { d->session.setPace(paces, dotSize); }
std::optional<PracticeScreen::DotPositions> PracticeScreen::paceDots() const { return d->dots; }

void PracticeScreen::setScreenSize(int size, bool fromPopup) {
    // Sizes outside 2 … 4 are ignored. NotSmallSize depends on the size, so the command states are
    // evaluated again; while idle, the strip is reset at the new size.
    if (size < 2 || size > 4) return;
    d->st.settings.setScreenSize(size);
    d->menus.checkSize(size);
    d->updateCommandStates();
    d->applyLayout();
    if (d->engine->state() == RunState::Idle) d->board.resetStrip(size);
}

void PracticeScreen::setCompact(bool compact) {
    d->st.settings.setCompactMode(compact);
    // The size check mark is set again for the mode being entered.
    d->menus.checkSize(d->size());
    if (compact) {
        d->layoutCompact();
    } else {
        d->layoutNormal();
        // Back in normal mode the board shows hidden bars in the mode colour.
        if (d->engine->state() == RunState::Idle) d->cellsHidden(d->engine->drill());
    }
    // READY is enabled only while idle, and this call also moves focus and keeps the input method
    // off.
    d->readyEnabled(d->engine->state() == RunState::Idle);
}

void PracticeScreen::chooseFont(int item) {
    // Items outside 0 … 8, and item 6 (the separator), are ignored.
    if (item < 0 || item > 8 || item == 6) return;
    Settings& s = d->st.settings;
    s.setDrillFont(kFontItems[item].face, kFontItems[item].bold);
    d->menus.checkFont(item);
    d->applyLayout();
    d->engine->PrepareIdle();
}

void PracticeScreen::switchMode(PracticeMode mode) {
    // Nothing happens when the mode is the current one or when this screen has already closed.
    if (mode == d->mode || d->closed) return;
    // The corner is read before closeFor, so the new screen opens where this one stood.
    const QPoint at = frameGeometry().topLeft();
    d->closeFor(mode);
    // The letters-only screen runs the start-up sequence again whenever it
    // loads (practice time, letter case, house-keeping of the files).
    if (mode == PracticeMode::LettersOnly) ReloadLettersOnly(d->st);
    openPracticeScreen(d->st, d->navigator, mode, pixelsToTwips(at.x()), pixelsToTwips(at.y()));
    // openPracticeScreen set WA_DeleteOnClose, so closing here also deletes this screen.
    close();
}

void PracticeScreen::setLetterCase(LetterCase letterCase) {
    // Only the letters-only screen takes a letter case.
    if (d->mode != PracticeMode::LettersOnly) return;
    d->session.setLetterCase(letterCase);
    d->engine->PrepareIdle();
}

void PracticeScreen::reloadRecords() {
    // Ignored once closed or while a run is under way. Otherwise everything drawn from the records
    // is refreshed, ending with the idle board.
    if (d->closed || d->engine->state() != RunState::Idle) return;
    d->findRankingList();
    d->session.load();
    d->applySettingsToMenus();
    d->updateModeTexts();
    d->updateCommandStates();
    d->applyLayout();
    d->engine->PrepareIdle();
}

QString PracticeScreen::practiceTimeCaption(bool fromBackground) const {
    double seconds = d->st.clock->secondsSinceMidnight() - d->st.practiceStartTime;
    // A practice that started before midnight wraps around. For example, a start at 86000 s and a
    // time now of 400 s give −85600 + 86400 = 800 s, which shows as 00時間 13分.
    if (seconds < 0) seconds += 86400;
    const std::int64_t whole = roundToWhole(seconds);
    // Hours are not wrapped at 24; minutes run 0 … 59.
    const std::int64_t hours = whole / 3600, minutes = (whole / 60) % 60;
    return qs(formatNumber(double(hours), "00")) + qs("時間 ") + qs(formatNumber(double(minutes), "00")) +
           (fromBackground ? qs("分 経過(&T)  F11") : qs("分 経過(&J)"));
}

void PracticeScreen::showTimePopup(const QPoint& globalPos, bool fromBackground) {
    // Both captions are refreshed on each pop-up: the practice time so far, and the mode item
    // offering the other mode.
    d->menus.menuNamed("mnuTimeb")->setTitle(practiceTimeCaption(fromBackground));
    d->menus.act("mnuNormal")
        ->setText(isCompact() ? qs("通常モード(&N)              F2") : qs("コンパクトモード(&C)        F2"));
    d->menus.menuNamed("mnuTimea")->popup(globalPos);
}

void PracticeScreen::setInstalledFamilies(const QStringList& families) {
    d->families = families;
    d->applySettingsToMenus();
}

void PracticeScreen::setFinishHandler(std::function<void(const RunLog&, TopRecord&)> handler) {
    d->session.setFinishHandler(std::move(handler));
}

QTimer* PracticeScreen::timer(int number) const {
    // Any number other than 1 or 2 returns the pace clock.
    return number == 1 ? d->elapsedClock : number == 2 ? d->countdownClock : d->paceClock;
}
QAction* PracticeScreen::action(const char* name) const { return d->menus.findAction(name); }
QMenu* PracticeScreen::menu(const char* name) const { return d->menus.findMenu(name); }
QLabel* PracticeScreen::label(const char* name) const {
    // Looks only among the form's direct children, by object name.
    return d->board.form->findChild<QLabel*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}
QPushButton* PracticeScreen::readyButton() const { return d->board.readyButton; }

void PracticeScreen::closeEvent(QCloseEvent* event) {
    // Passing nullopt marks a close that is not a mode switch.
    d->closeFor(std::nullopt);
    QMainWindow::closeEvent(event);
}

FormL::FormL(std::unique_ptr<ModeSession> session, Navigator& navigator, QWidget* parent)
    : PracticeScreen(std::move(session), navigator, parent) {
    setObjectName(QStringLiteral("FormL"));
}
FormLS::FormLS(std::unique_ptr<ModeSession> session, Navigator& navigator, QWidget* parent)
    : PracticeScreen(std::move(session), navigator, parent) {
    setObjectName(QStringLiteral("FormLS"));
}
FormAll::FormAll(std::unique_ptr<ModeSession> session, Navigator& navigator, QWidget* parent)
    : PracticeScreen(std::move(session), navigator, parent) {
    setObjectName(QStringLiteral("FormAll"));
}
FormNo::FormNo(std::unique_ptr<ModeSession> session, Navigator& navigator, QWidget* parent)
    : PracticeScreen(std::move(session), navigator, parent) {
    setObjectName(QStringLiteral("FormNo"));
}

PracticeScreen* openPracticeScreen(ProgramState& state, Navigator& navigator, PracticeMode mode, int leftTwips,
                                   int topTwips) {
    auto session = std::make_unique<ModeSession>(state, mode);
    PracticeScreen* screen = nullptr;
    // The four subclasses differ only in their object names.
    switch (mode) {
    case PracticeMode::LettersOnly: screen = new FormL(std::move(session), navigator); break;
    case PracticeMode::MixedCase: screen = new FormLS(std::move(session), navigator); break;
    case PracticeMode::AllKeys: screen = new FormAll(std::move(session), navigator); break;
    case PracticeMode::Digits: screen = new FormNo(std::move(session), navigator); break;
    }
    // Deleting the screen on close also frees the session it owns.
    screen->setAttribute(Qt::WA_DeleteOnClose);
    // The twip position is converted to pixels for the frame's top-left corner.
    screen->move(px(leftTwips), px(topTwips));
    screen->show();
    screen->activateWindow();
    screen->raise();
    return screen;
}

PracticeScreen* openPracticeScreen(ProgramState& state, Navigator& navigator, PracticeMode mode) {
    return openPracticeScreen(state, navigator, mode, state.windowLeft, state.windowTop);
}

}  // namespace kf
