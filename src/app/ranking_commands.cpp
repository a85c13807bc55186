/*
 * Registers the "ranking" practice setup, which binds two menu commands on each practice screen.
 * mnuZenkoku runs the national ranking for the screen's state and mode. mnuMail opens the
 * FormSoufu entry form modally, placed against the command's window.
 */
#include "ranking/screens/form_soufu.h"  // first: records headers before Qt's "slots"
#include "ranking/screens/frm_webrkg.h"

#include "app/ranking_commands.h"

#include <QApplication>

#include "practice/screens/key_guide_window.h"
#include "practice/screens/practice_screen.h"
#include "practice/screens/screen_setup.h"

namespace kf {

namespace {

void closeKeyGuide() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* guide = qobject_cast<KeyGuid*>(w); guide && guide->isOpen()) guide->closeGuide();
}

}  // namespace

void installRankingCommands() {
    practice_setup::setSetup("ranking", [](PracticeScreen& screen) {
        PracticeScreen* s = &screen;
        screen.setCommandHandler(QStringLiteral("mnuZenkoku"), [s](const PracticeScreen::CommandContext& c) {
            runNationalRanking(s->state(), s->mode(), c.window, c.placing);
        });
        screen.setCommandHandler(QStringLiteral("mnuMail"), [s](const PracticeScreen::CommandContext& c) {
            FormSoufu form(s->state(), EntryAddresses::fromBuild(), c.window);
            // The form calls closeKeyGuide before sending, which closes every open key guide among
            // the top-level windows.
            form.setBeforeSending(closeKeyGuide);
            ui::place(&form, c.window, c.placing);
            form.exec();
        });
    });
}

}  // namespace kf
