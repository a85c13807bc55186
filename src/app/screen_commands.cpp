#include "app/screen_commands.h"

namespace kf {

void installScreenCommands() {
    // One line per family of screens: installRankingCommands(); …
}

}  // namespace kf
