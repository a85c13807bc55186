/*
 * Keeps a process-wide registry of named setup functions in a static map. runSetups calls them in
 * the map's name order, and setting an empty function removes its name.
 */
#include "practice/screens/screen_setup.h"

#include <map>

namespace kf::practice_setup {

namespace {
std::map<std::string, Setup>& setups() {
    static std::map<std::string, Setup> all;
    return all;
}
}  // namespace

void setSetup(const std::string& name, Setup setup) {
    if (setup)
        setups()[name] = std::move(setup);
    else
        setups().erase(name);
}

void runSetups(PracticeScreen& screen) {
    for (auto& [name, setup] : setups()) setup(screen);
}

}  // namespace kf::practice_setup
