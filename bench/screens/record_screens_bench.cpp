// Time from a record screen's menu command to its first paint, on a full
// fixture folder (100 ranked runs, ten detailed runs, 360 practice days), and
// the time to write the top-99 report.
//
//   QT_QPA_PLATFORM=offscreen ./record_screens_bench [repetitions]
//   ./record_screens_bench --fixture DIR   writes the fixture files into DIR
#include "records/program_state.h"
#include "records/settings.h"
#include "records/top99_report.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/app_navigator.h"
#include "core/file_io.h"
#include "practice/screens/practice_screen.h"
#include "records/detail_records.h"
#include "records/past_log.h"
#include "ui/qt_bridge.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string date(int daysBack) {
    const kf::Date d = kf::addDays(kf::Date{2013, 10, 26}, -daysBack);
    return kf::formatYyMmDdDots(d);
}

void writeFixture(const std::filesystem::path& dir) {
    using namespace kf;
    std::filesystem::create_directories(dir);
    for (PracticeMode mode : kAllModes) {
        TopTable t;
        prepareEmptyValues(t);
        const float base = mode == PracticeMode::AllKeys ? 30.0f : mode == PracticeMode::Digits ? 14.0f : 19.0f;
        for (int i = 0; i < kRankedEntries; ++i) {
            TopRecord& r = t[i];
            // Two runs share 4th place.
            const float time = base + 0.137f * static_cast<float>(i == 4 ? 3 : i);
            for (int k = 0; k < kLaps; ++k) r.laps[k] = time / 5 + 0.05f * static_cast<float>((i + k) % 5 - 2);
            r.time = r.laps[0] + r.laps[1] + r.laps[2] + r.laps[3] + r.laps[4];
            r.misses = (i * 7) % 6;
            r.date = date(i * 3) + (i % 9 == 0 ? " *" : "");
            if (i < 15) r.name = i % 4 == 0 ? "12:0" + std::to_string(i % 10) + ":33" : "ななし" + std::to_string(i);
        }
        PlaceList laps, top, slow, first;
        for (int p = 0; p < kListPlaces; ++p) {
            laps[p] = base / 5 - 0.2f + 0.03f * p;
            top[p] = (1100.0f - 20.0f * p) * 1000.0f;
            slow[p] = (500.0f - 15.0f * p) * 1000.0f;
            first[p] = 0.25f + 0.011f * p;
        }
        t.setBestLaps(laps);
        t.setTopSpeedList(top);
        t.setSlowSpeedList(slow);
        t.setFirstKeyList(first);
        t[LastPlacesSlot].laps = {2.0f, 100.0f, 5.0f, 0.0f, 0.0f};
        if (!replaceFile(topTablePath(dir, mode), formatTopTable(t))) std::abort();

        DetailRecords d{};
        for (int r = 0; r < 10; ++r) {
            DetailRecord& rec = d[r];
            rec.time = base + 0.4f * static_cast<float>((r * 3) % 7);
            for (int k = 0; k < kLaps; ++k) rec.laps[k] = rec.time / 5;
            rec.misses = static_cast<std::uint8_t>(r % 4);
            rec.date = date(r);
            for (int c = 0; c < 29; ++c) {
                if (mode == PracticeMode::Digits && c >= 10 && c < 28) continue;
                const int count = 3 + (c * 5 + r) % 7;
                const float avg = 0.08f + 0.004f * static_cast<float>((c * 11 + r * 3) % 23);
                rec.charStats[c] = {avg * count, count, c % 5 == 0 ? 0.12f * (r % 3) : 0.0f};
            }
        }
        if (!replaceFile(detailFilePath(dir, mode), formatDetails(d))) std::abort();
    }
    PastLog log{};
    for (int day = 0; day < kPastTotalsRecord; ++day) {
        log[day].date = date(day);
        for (int m = 0; m < 4; ++m)
            if ((day + m) % 3 != 0)
                log[day].modes[m] = {19.0f + 0.01f * day + 5.0f * m, day % 29 == m ? std::int16_t(-1) : std::int16_t(0),
                                     1 + (day + m) % 12};
    }
    log[kPastTotalsRecord].date = "42";
    log[kPastTotalsRecord].modes[0].runs = 900;
    if (!replaceFile(pastLogPath(dir), formatPastLog(log))) std::abort();
}

// Notes the first paint of any widget of the screen opened by the command.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && qobject_cast<QDialog*>(w->window()) && w->window() != practice) {
                painted = true;
                at = Clock::now();
                QWidget* screen = w->window();
                QTimer::singleShot(0, screen, [screen] { static_cast<QDialog*>(screen)->reject(); });
            }
        }
        return false;
    }
    QWidget* practice = nullptr;
    bool painted = false;
    Clock::time_point at;
};

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void report(const char* what, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::printf("%-28s median %6.2f ms   p90 %6.2f ms   max %6.2f ms   (n=%zu)\n", what, v[v.size() / 2],
                v[std::min(v.size() - 1, v.size() * 9 / 10)], v.back(), v.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--fixture") {
        writeFixture(argv[2]);
        return 0;
    }
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    kf::ui::installFontSubstitutions();
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    QTemporaryDir folder;
    const std::filesystem::path dir = folder.path().toStdString();
    writeFixture(dir);
    kf::SystemClock& clock = kf::SystemClock::instance();
    kf::ProgramState state;
    state.dataFolder = dir;
    state.clock = &clock;
    state.settings.numberSlots[kf::slot::ScreenSize] = 3;
    state.quit = [] {};
    kf::AppNavigator navigator(state);
    kf::PracticeScreen* screen = kf::openPracticeScreen(state, navigator, kf::PracticeMode::LettersOnly, 1500, 1500);
    QCoreApplication::processEvents();

    FirstPaint probe;
    probe.practice = screen;
    app.installEventFilter(&probe);
    for (const char* command : {"mnuTopL", "mnuKako10", "mnuRenshuu"}) {
        std::vector<double> times;
        for (int i = 0; i < repetitions + 1; ++i) {
            probe.painted = false;
            const auto start = Clock::now();
            screen->action(command)->trigger();  // returns when the screen has closed
            if (!probe.painted) continue;
            // The first opening loads fonts and styles: reported on its own.
            if (i == 0)
                std::printf("%-28s first  %6.2f ms\n", command, ms(probe.at - start));
            else
                times.push_back(ms(probe.at - start));
        }
        if (!times.empty()) report(command, times);
    }
    app.removeEventFilter(&probe);

    std::vector<double> writes;
    for (int i = 0; i < repetitions; ++i) {
        const auto start = Clock::now();
        kf::WriteTop99(dir, kf::PracticeMode::LettersOnly, kf::LetterCase::Capitals, false, {2013, 10, 26});
        writes.push_back(ms(Clock::now() - start));
    }
    report("WriteTop99 (99 rows)", writes);
    std::vector<double> texts;
    const kf::TopTable table = kf::LoadTopTable(dir, kf::PracticeMode::LettersOnly);
    for (int i = 0; i < repetitions; ++i) {
        const auto start = Clock::now();
        const std::string text = kf::top99ReportText(kf::PracticeMode::LettersOnly, kf::LetterCase::Capitals, table);
        texts.push_back(ms(Clock::now() - start) + 0.0 * static_cast<double>(text.size()));
    }
    report("report text only", texts);
    screen->close();
    return 0;
}
