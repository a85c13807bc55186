/*
 * Runs the install function of each screen family in turn, so one call registers all their
 * practice setups and openers.
 */
#include "app/screen_commands.h"

#include "app/analysis_commands.h"
#include "app/import_commands.h"
#include "app/ranking_commands.h"
#include "app/record_detail_wiring.h"
#include "app/record_screen_commands.h"

namespace kf {

void installScreenCommands() {
    // One line per family of screens.
    installAnalysisCommands();
    installImportCommand();
    installRankingCommands();
    installRecordCommands();
    installRecordDetailCommands();
}

}  // namespace kf
