#pragma once
// What the command line and the environment decide before the window system
// starts: a request for the usage or the version, and the Qt platform plugin.
#include <string>
#include <string_view>
#include <vector>

namespace kf {

enum class InfoRequest { None, Help, Version };

// --help / -h or --version anywhere among the arguments. No detail file can
// carry such a name, so the replay argument is never taken for one.
InfoRequest infoRequest(int argc, const char* const* argv);

// "--import FOLDER" or "--import=FOLDER": the folder of the earlier version
// whose records the import window opens for. `given` with an empty folder
// when the folder is missing.
struct ImportOption {
    bool given = false;
    std::string folder;
};
ImportOption importOption(int argc, const char* const* argv);
// The arguments without the import option, for Qt and the replay argument.
std::vector<char*> withoutImportOption(int argc, char** argv);

// True when the arguments hold Qt's own -platform (or --platform).
bool hasPlatformArgument(int argc, const char* const* argv);

struct PlatformEnvironment {
    const char* qpaPlatform = nullptr;     // QT_QPA_PLATFORM
    const char* display = nullptr;         // DISPLAY
    const char* waylandDisplay = nullptr;  // WAYLAND_DISPLAY
    bool platformArgument = false;         // -platform given
};

// The platform to hand to Qt, or empty to leave the choice to Qt. The program
// places its windows, keeps the key guide without focus and moves the
// pointer, none of which Wayland lets a client do; so, when the user has made
// no choice, X11 is taken whenever an X display (XWayland) is there. Wayland
// stays the fallback should the X connection fail.
std::string choosePlatform(const PlatformEnvironment& env);

}  // namespace kf
