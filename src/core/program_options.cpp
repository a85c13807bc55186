/*
 * Reads the command line and the environment before Qt starts. Each argument scan begins after the
 * program name and stops at the first match. withoutImportOption removes exactly the import option
 * that importOption reads.
 */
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

namespace {
constexpr std::string_view kImport = "--import";
constexpr std::string_view kImportEquals = "--import=";
}  // namespace

ImportOption importOption(int argc, const char* const* argv) {
    ImportOption o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == kImport) {
            o.given = true;
            // A trailing "--import" with nothing after it counts as given, with an empty folder.
            o.folder = i + 1 < argc ? argv[i + 1] : "";
            return o;
        }
        if (a.substr(0, kImportEquals.size()) == kImportEquals) {
            o.given = true;
            o.folder = std::string(a.substr(kImportEquals.size()));
            return o;
        }
    }
    return o;
}

std::vector<char*> withoutImportOption(int argc, char** argv) {
    std::vector<char*> out;
    bool done = false;
    for (int i = 0; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Only the first import option is removed, together with the argument after it; later ones
        // pass through.
        if (i > 0 && !done && a == kImport) {
            done = true;
            ++i;  // its folder
            continue;
        }
        if (i > 0 && !done && a.substr(0, kImportEquals.size()) == kImportEquals) {
            done = true;
            continue;
        }
        out.push_back(argv[i]);
    }
    return out;
}

bool hasPlatformArgument(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "-platform" || a == "--platform") return true;
    }
    return false;
}

// With DISPLAY and WAYLAND_DISPLAY both set, the answer is "xcb;wayland", and with DISPLAY alone
// it is "xcb". An explicit choice, or no X display, leaves it empty.
std::string choosePlatform(const PlatformEnvironment& env) {
    if (env.platformArgument || isSet(env.qpaPlatform)) return {};
    if (!isSet(env.display)) return {};
    return isSet(env.waylandDisplay) ? "xcb;wayland" : "xcb";
}

}  // namespace kf
