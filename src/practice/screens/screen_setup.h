#pragma once
// What every practice screen gets when it is made, before it is shown: src/app
// registers here the handlers of the commands whose screens live elsewhere, so
// that a mode switch (which makes a new screen) keeps them.
#include <functional>
#include <string>

namespace kf {

class PracticeScreen;

namespace practice_setup {
using Setup = std::function<void(PracticeScreen&)>;
// A setup under a name; setting the same name again replaces it.
void setSetup(const std::string& name, Setup setup);
// Runs every setup on `screen` (openPracticeScreen does it).
void runSetups(PracticeScreen& screen);
}  // namespace practice_setup

}  // namespace kf
