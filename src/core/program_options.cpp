#include "core/program_options.h"

namespace kf {

namespace {
bool isSet(const char* value) { return value && *value; }
}  // namespace

InfoRequest infoRequest(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") return InfoRequest::Help;
        if (a == "--version") return InfoRequest::Version;
    }
    return InfoRequest::None;
}

bool hasPlatformArgument(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "-platform" || a == "--platform") return true;
    }
    return false;
}

std::string choosePlatform(const PlatformEnvironment& env) {
    if (env.platformArgument || isSet(env.qpaPlatform)) return {};
    if (!isSet(env.display)) return {};
    return isSet(env.waylandDisplay) ? "xcb;wayland" : "xcb";
}

}  // namespace kf
