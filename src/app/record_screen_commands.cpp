/*
 * Registers the "records" practice setup. It binds four menu commands of each practice screen: the
 * top-15, past-10 and totals screens, each shown modally and placed against the practice window,
 * and the top-99 report. It also installs the after-run top-15 opener. Each of these reads the
 * data folder, mode and screen size from the PracticeScreen in the command context.
 */
#include "app/record_screen_commands.h"

// Records headers before Qt's: Qt defines "slots" as a keyword.
#include "records/program_state.h"
#include "records/top99_report.h"

#include <QMessageBox>

#include "practice/screens/practice_screen.h"
#include "practice/screens/screen_setup.h"
#include "records/screens/end_of_run_dialogs.h"
#include "records/screens/form_10.h"
#include "records/screens/form_t.h"
#include "records/screens/frm_rireki.h"
#include "ui/file_messages.h"
#include "ui/qt_bridge.h"
#include "ui/screen_links.h"
#include "ui/text_viewer.h"
#include "ui/window_placing.h"

namespace kf {

namespace {

using Context = PracticeScreen::CommandContext;

// Only the letters-only mode follows the chosen letter case. Every other mode uses capitals.
LetterCase letterCaseOf(const PracticeScreen& screen) {
    return screen.mode() == PracticeMode::LettersOnly ? screen.state().letterCase : LetterCase::Capitals;
}

void openTop15(const Context& c) {
    PracticeScreen& w = *c.window;
    FormT screen(&w, w.state().dataFolder, w.mode(), letterCaseOf(w), w.screenSize());
    ui::place(&screen, &w, c.placing);
    screen.exec();
}

void openPast10(const Context& c) {
    PracticeScreen& w = *c.window;
    Form10 screen(&w, w.state().dataFolder, w.mode(), letterCaseOf(w), w.screenSize());
    ui::place(&screen, &w, c.placing);
    screen.exec();
}

void openTotals(const Context& c) {
    PracticeScreen& w = *c.window;
    frmRireki screen(&w, w.state().dataFolder, w.screenSize());
    ui::place(&screen, &w, c.placing);
    screen.exec();
}

void writeReport(const Context& c) {
    PracticeScreen& w = *c.window;
    const ProgramState& st = w.state();
    FileResult result;
    const auto file =
        WriteTop99(st.dataFolder, w.mode(), letterCaseOf(w), st.settings.top99Dated(), st.clock->today(), &result);
    QString failure;
    // An empty path means WriteTop99 failed, and the FileResult says why. A written file that the
    // viewer cannot open gives a second message with its path.
    if (file.empty())
        failure = QStringLiteral("トップ99を出力できませんでした。\n") + ui::qs(ui::fileProblemSentence(result));
    else if (!ui::showTextFile(&w, file, QStringLiteral("キーフォルン　トップ99")))
        failure = QStringLiteral("トップ99のファイルを開けませんでした。\n") + ui::qs(file.string());
    if (failure.isEmpty()) return;
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("キーフォルン　　トップ99"), failure, QMessageBox::Ok, &w);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// After a run that reached the top 15: the marks of the new entry, then the
// record detail screen at the same place when it is wanted.
void top15AfterRun(QWidget* practiceWindow, bool detailAfterwards, int place) {
    auto* w = qobject_cast<PracticeScreen*>(practiceWindow);
    // The opener receives a plain QWidget, and anything other than a PracticeScreen is ignored.
    if (!w) return;
    // place is the new entry's position, which FormT marks.
    FormT screen(w, w->state().dataFolder, w->mode(), letterCaseOf(*w), w->screenSize(), place);
    ui::place(&screen, w, ui::Placing::AtWindow);
    screen.exec();
    // The detail follows only when it was asked for and screen_links has an opener registered.
    if (!detailAfterwards || !screen_links::detailAvailable()) return;
    screen_links::DetailRequest request;
    request.parent = w;
    request.mode = w->mode();
    // Slot 0 with the AfterRun opener. The top-left of the closed top-15 frame puts the detail
    // where that list stood.
    request.slot = 0;
    request.opener = screen_links::DetailOpener::AfterRun;
    request.topLeft = screen.frameGeometry().topLeft();
    screen_links::openDetail(request);
}

}  // namespace

void installRecordCommands() {
    practice_setup::setSetup("records", [](PracticeScreen& screen) {
        screen.setCommandHandler(QStringLiteral("mnuTopL"), PracticeScreen::CommandHandler(openTop15));
        screen.setCommandHandler(QStringLiteral("mnuKako10"), PracticeScreen::CommandHandler(openPast10));
        screen.setCommandHandler(QStringLiteral("mnuRenshuu"), PracticeScreen::CommandHandler(openTotals));
        screen.setCommandHandler(QStringLiteral("mnuTop99"), PracticeScreen::CommandHandler(writeReport));
    });
    after_run::setOpener(AfterRunScreen::Top15, after_run::PlacedOpener(top15AfterRun));
}

}  // namespace kf
