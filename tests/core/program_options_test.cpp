/*
 * Tests the command-line helpers. choosePlatform picks a platform list from the environment,
 * infoRequest spots --help and --version, and hasPlatformArgument finds a platform option.
 * importOption reads the --import folder, and withoutImportOption then removes that option from
 * the argument list. Going by the cases, arguments count only as whole words, never as parts of a
 * path.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/program_options.h"

namespace kf {
namespace {

struct PlatformCase {
    const char* qpa;
    const char* display;
    const char* wayland;
    bool argument;
    const char* expected;
};

class PlatformChoice : public ::testing::TestWithParam<PlatformCase> {};

// An empty result leaves the choice to Qt. xcb comes first whenever DISPLAY is set and nothing
// else has decided, with wayland added as a fallback when a Wayland display is also present.
TEST_P(PlatformChoice, X11WhenAvailableUnlessTheUserChose) {
    const PlatformCase& c = GetParam();
    EXPECT_EQ(choosePlatform({c.qpa, c.display, c.wayland, c.argument}), c.expected);
}

// An empty QPA value counts as unset, but an empty DISPLAY counts as no X display. So the row with
// an empty DISPLAY and a Wayland display falls back to Qt's own choice.
INSTANTIATE_TEST_SUITE_P(Table, PlatformChoice,
                         ::testing::Values(
                             // qpa          DISPLAY  WAYLAND     -platform  result
                             PlatformCase{nullptr, nullptr, nullptr, false, ""},              // Qt reports no display
                             PlatformCase{nullptr, ":0", nullptr, false, "xcb"},              // plain X11 session
                             PlatformCase{nullptr, ":0", "wayland-0", false, "xcb;wayland"},  // Wayland with XWayland
                             PlatformCase{nullptr, nullptr, "wayland-0", false, ""},     // Wayland only: Qt's choice
                             PlatformCase{"", ":0", "wayland-0", false, "xcb;wayland"},  // empty counts as unset
                             PlatformCase{nullptr, "", "wayland-0", false, ""},
                             PlatformCase{"wayland", ":0", "wayland-0", false, ""},  // explicit choice kept
                             PlatformCase{"offscreen", ":0", nullptr, false, ""},
                             PlatformCase{nullptr, ":0", "wayland-0", true, ""}));  // -platform on the command line

// Only exact arguments count: --helper and paths that contain --help are ignored. --version is
// still found after the -platform xcb pair.
TEST(ProgramOptions, InfoRequestsAmongTheArguments) {
    struct Case {
        std::vector<const char*> args;
        InfoRequest expected;
    };
    const std::vector<Case> cases = {
        {{"keyforn"}, InfoRequest::None},
        {{"keyforn", "--help"}, InfoRequest::Help},
        {{"keyforn", "-h"}, InfoRequest::Help},
        {{"keyforn", "--version"}, InfoRequest::Version},
        {{"keyforn", "-platform", "xcb", "--version"}, InfoRequest::Version},
        {{"keyforn", "/home/u/DtldNum.log"}, InfoRequest::None},
        {{"keyforn", "/home/u/--help/DtldNum.log"}, InfoRequest::None},
        {{"keyforn", "--helper"}, InfoRequest::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(infoRequest(static_cast<int>(c.args.size()), c.args.data()), c.expected) << c.args.back();
}

// Both -platform and --platform are recognised, but a plain file argument is not.
TEST(ProgramOptions, PlatformArgumentInEitherSpelling) {
    const char* single[] = {"keyforn", "-platform", "wayland"};
    const char* dashes[] = {"keyforn", "--platform", "wayland"};
    const char* file[] = {"keyforn", "DtldAll.log"};
    EXPECT_TRUE(hasPlatformArgument(3, single));
    EXPECT_TRUE(hasPlatformArgument(3, dashes));
    EXPECT_FALSE(hasPlatformArgument(2, file));
}

// The folder comes either from the next argument or from the text after --import=. A trailing
// --import with no value still counts as given, with an empty folder. withoutImportOption drops
// the option and its value and keeps the rest in order.
TEST(ProgramOptions, ImportFolderIsTakenOutOfTheArguments) {
    struct Case {
        std::vector<const char*> args;
        bool given;
        std::string folder;
        std::vector<std::string> rest;
    };
    const std::vector<Case> cases = {
        {{"keyforn"}, false, "", {"keyforn"}},
        {{"keyforn", "--import", "/mnt/c/KF"}, true, "/mnt/c/KF", {"keyforn"}},
        {{"keyforn", "-platform", "xcb", "--import=old dir"}, true, "old dir", {"keyforn", "-platform", "xcb"}},
        {{"keyforn", "--import"}, true, "", {"keyforn"}},
        {{"keyforn", "DtldAll.log"}, false, "", {"keyforn", "DtldAll.log"}},
        {{"keyforn", "/home/u/--import/DtldAll.log"}, false, "", {"keyforn", "/home/u/--import/DtldAll.log"}},
    };
    for (const Case& c : cases) {
        const ImportOption o = importOption(static_cast<int>(c.args.size()), c.args.data());
        EXPECT_EQ(o.given, c.given) << c.args.back();
        EXPECT_EQ(o.folder, c.folder) << c.args.back();
        // withoutImportOption takes char pointers the way main's argv does, so the literals are
        // cast to match.
        std::vector<char*> argv;
        for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
        std::vector<std::string> rest;
        for (char* a : withoutImportOption(static_cast<int>(argv.size()), argv.data())) rest.emplace_back(a);
        EXPECT_EQ(rest, c.rest) << c.args.back();
    }
}

}  // namespace
}  // namespace kf
