// Record files and settings that do not read whole are told once at start,
// by name, and left as they are until something is written over them.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>

#include "core/clock.h"
#include "core/file_io.h"
#include "records/detail_records.h"
#include "records/past_log.h"
#include "records/settings.h"
#include "records/startup.h"
#include "records/top_table.h"
#include "support/temp_dir.h"

namespace kf {
namespace {

TEST(StartUpDamage, DamagedFilesAreToldOnceAtStartAndLeftAlone) {
    test::TempDir dir;
    TopTable table;
    prepareEmptyValues(table);
    table[0].time = 30.0f;
    table[0].laps = {6, 6, 6, 6, 6};
    DetailRecords details;
    details[0].time = 30.0f;
    details[0].intervals.fill(0.15f);
    details[0].missTimes[4] = std::numeric_limits<float>::quiet_NaN();
    std::string settings = formatSettings(Settings{});
    settings.replace(settings.find("\r\n0\r\n") + 2, 1, "x");  // a number line that is no number

    const std::map<std::string, std::string> files = {
        {"TimeLorS.log", formatTopTable(table)},                 // whole
        {"TimeAll.log", formatTopTable(table).substr(0, 1000)},  // cut
        {"DtldLanS.log", formatDetails(details)},                // an impossible value
        {"KFPast.Log", formatPastLog(PastLog{})},                // whole
        {kSettingsFileName, settings},                           // a damaged line
    };
    for (const auto& [name, bytes] : files) ASSERT_TRUE(replaceFile(dir / name, bytes));

    FakeClock clock(1000, {{2026, 12, 13}, 9, 30, 15, 0});
    ProgramState state;
    state.dataFolder = dir.path();
    state.clock = &clock;
    const StartUpResult r = StartUp(state, StartUpInput{});
    std::vector<std::string> told;
    for (const FileResult& item : r.failures.items) {
        EXPECT_TRUE(item.ok() && item.foundDamaged) << describe(item);
        told.push_back(item.file.filename().string());
    }
    EXPECT_EQ(told, (std::vector<std::string>{"DtldLanS.log", "TimeAll.log", kSettingsFileName}));
    for (const auto& [name, bytes] : files) EXPECT_EQ(readFile(dir / name), bytes) << name;

    // A switch back to the letters-only screen starts again without telling it twice.
    EXPECT_TRUE(ReloadLettersOnly(state).failures.empty());
}

}  // namespace
}  // namespace kf
