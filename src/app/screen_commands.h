#pragma once
// The commands of the practice screens whose screens live in other
// subsystems. Each family of screens has its own install function in src/app
// that registers a practice_setup (practice/screens/screen_setup.h); this
// one calls them all. ProgramStart::start runs it before the first screen.

namespace kf {

void installScreenCommands();

}  // namespace kf
