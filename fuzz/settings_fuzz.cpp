// ComKF.kfn (and the eleven lines of the older Com.kfn): any bytes give
// complete settings, and what is written back reads back the same.
#include <cstddef>
#include <cstdint>

#include "check.h"
#include "records/settings.h"
#include "records/startup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kf;
    const std::string_view bytes = fuzz::bytesOf(data, size);

    SettingsLoadReport report;
    Settings s = parseSettings(bytes, kSettingsLines, &report);
    KF_FUZZ_CHECK(report.linesRead <= kSettingsLines && report.linesRejected <= report.linesRead);

    const std::string written = formatSettings(s);
    SettingsLoadReport again;
    const Settings back = parseSettings(written, kSettingsLines, &again);
    KF_FUZZ_CHECK(again.linesRead == kSettingsLines && again.linesRejected == 0);
    KF_FUZZ_CHECK(formatSettings(back) == written);

    // The typed items stay inside their ranges whatever the file held.
    KF_FUZZ_CHECK(s.countdownChoice() >= 0 && s.countdownChoice() <= 3);
    KF_FUZZ_CHECK(s.dotSize() >= 1 && s.dotSize() <= 5);
    KF_FUZZ_CHECK(s.screenSize() >= 1 && s.screenSize() <= 4);
    KF_FUZZ_CHECK(!s.drillFont().empty());
    s.applyDisplayDefaults();
    (void)placeWindow(s.windowLeft, s.windowTop, 20000, 15000, kDesignWidth, kDesignHeight);

    (void)parseSettings(bytes, kLegacySettingsLines);
    return 0;
}
