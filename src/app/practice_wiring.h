#pragma once
// Commands of the practice screens whose screens live elsewhere: each wiring
// file of src/app adds a setup, and every practice screen gets all setups
// when it is first shown (a mode switch opens a new screen).
#include <functional>

namespace kf {

class PracticeScreen;

namespace app {
using PracticeSetup = std::function<void(PracticeScreen&)>;
// Also applied at once to the practice screens already open.
void addPracticeSetup(PracticeSetup setup);
}  // namespace app

}  // namespace kf
