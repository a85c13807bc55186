/*
 * Registers the "analysis" setup, which every practice screen runs. It attaches two command
 * handlers that open the overall and daily history screens as modal dialogs, and it installs the
 * opener behind the heavy-user request. Each screen lives on the stack for the length of its exec
 * call.
 */
#include "app/analysis_commands.h"

#include "records/program_state.h"

#include "analysis/screens/frm_all_rireki.h"
#include "analysis/screens/frm_heavy.h"
#include "analysis/screens/frm_sougou.h"
#include "practice/screens/practice_screen.h"
#include "practice/screens/screen_setup.h"
#include "ui/qt_bridge.h"
#include "ui/screen_links.h"

namespace kf {
namespace {

// Converts the request's texts (time, grade, five laps and their levels) and shows the heavy-user
// screen modally.
void openHeavy(ProgramState& state, const screen_links::HeavyRequest& r) {
    HeavyRunTexts run;
    run.mode = r.mode;
    run.time = ui::us(r.timeText);
    run.grade = ui::us(r.gradeText);
    for (std::size_t j = 0; j < 5; ++j) {
        run.laps[j] = ui::us(r.lapTexts[j]);
        run.lapLevels[j] = ui::us(r.lapLevels[j]);
    }
    frmHeavy screen(state.dataFolder, state.clock->today(), run, r.caption, r.parent);
    if (r.parent) {
        const QRect over = r.parent->frameGeometry();
        // Centres the screen on the parent's frame, title bar included.
        screen.move(over.center() - QPoint(screen.width() / 2, screen.height() / 2));
    }
    screen.exec();
}

}  // namespace

void installAnalysisCommands() {
    practice_setup::setSetup("analysis", [](PracticeScreen& practice) {
        practice.setCommandHandler(QStringLiteral("mnuSougou"), [](const PracticeScreen::CommandContext& c) {
            ProgramState& state = c.window->state();
            frmSougou screen(state.dataFolder, state.settings.screenSize(), c.window);
            ui::place(&screen, c.window, c.placing);
            screen.exec();
        });
        practice.setCommandHandler(QStringLiteral("mnuZenrireki"), [](const PracticeScreen::CommandContext& c) {
            ProgramState& state = c.window->state();
            frmAllRireki screen(state.dataFolder, state.clock->today(), c.window->mode(), state.settings, c.window);
            ui::place(&screen, c.window, c.placing);
            screen.exec();
        });
        // The state lives as long as the program; every practice screen shares it.
        ProgramState* state = &practice.state();
        // Setting this again for each practice screen replaces the earlier opener, and each opener
        // uses the same shared state.
        screen_links::setHeavyOpener([state](const screen_links::HeavyRequest& r) { openHeavy(*state, r); });
    });
}

}  // namespace kf
