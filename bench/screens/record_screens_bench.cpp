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
#include "screen_fixture.h"
#include "ui/qt_bridge.h"

namespace {

using Clock = std::chrono::steady_clock;

// Notes the first paint of any widget of the screen opened by the command.
class FirstPaint : public QObject {
public:
    // Installed on the whole application, so it sees every object's events; it returns false so
    // each paint still reaches its widget.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted) {
            auto* w = qobject_cast<QWidget*>(watched);
            // Only a paint inside a QDialog window other than the practice screen counts, so the
            // practice screen's own repaints never stop the clock.
            if (w && qobject_cast<QDialog*>(w->window()) && w->window() != practice) {
                painted = true;
                at = Clock::now();
                QWidget* screen = w->window();
                // The reject is queued rather than called here, so the paint finishes first; with
                // the dialog as the timer's context the call is dropped if the dialog is already
                // gone.
                QTimer::singleShot(0, screen, [screen] { static_cast<QDialog*>(screen)->reject(); });
            }
        }
        return false;
    }
    QWidget* practice = nullptr;
    // Reset before each command; left false when the command opened no dialog that painted.
    bool painted = false;
    Clock::time_point at;
};

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Takes the vector by value so it can sort; the median is v[n / 2] (the upper one for even n) and
// p90 is index min(n - 1, n * 9 / 10), so n = 20 reads indexes 10 and 18. Needs a non-empty
// vector.
void report(const char* what, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::printf("%-28s median %6.2f ms   p90 %6.2f ms   max %6.2f ms   (n=%zu)\n", what, v[v.size() / 2],
                v[std::min(v.size() - 1, v.size() * 9 / 10)], v.back(), v.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--fixture") {
        kf::bench::writeRecordFixture(argv[2]);
        return 0;
    }
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    kf::ui::installFontSubstitutions();
    // A non-numeric argument makes atoi return 0, which the max raises to 1; with no argument the
    // default is 20.
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    QTemporaryDir folder;
    const std::filesystem::path dir = folder.path().toStdString();
    kf::bench::writeRecordFixture(dir);
    kf::SystemClock& clock = kf::SystemClock::instance();
    kf::ProgramState state;
    state.dataFolder = dir;
    state.clock = &clock;
    state.settings.numberSlots[kf::slot::ScreenSize] = 3;
    state.quit = [] {};
    kf::AppNavigator navigator(state);
    kf::PracticeScreen* screen = kf::openPracticeScreen(state, navigator, kf::PracticeMode::LettersOnly, 1500, 1500);
    // Lets the practice screen come up before any timing starts.
    QCoreApplication::processEvents();

    FirstPaint probe;
    probe.practice = screen;
    app.installEventFilter(&probe);
    for (const char* command : {"mnuTopL", "mnuKako10", "mnuRenshuu"}) {
        std::vector<double> times;
        // One extra pass because pass 0 is printed apart and kept out of the statistics.
        for (int i = 0; i < repetitions + 1; ++i) {
            probe.painted = false;
            const auto start = Clock::now();
            screen->action(command)->trigger();  // returns when the screen has closed
            // A pass without a counted paint gives no sample and is dropped.
            if (!probe.painted) continue;
            // The first opening loads fonts and styles: reported on its own.
            if (i == 0)
                std::printf("%-28s first  %6.2f ms\n", command, ms(probe.at - start));
            else
                times.push_back(ms(probe.at - start));
        }
        // Every pass may have been dropped, and report needs at least one value.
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
    // The table is loaded once outside the loop, so these samples time only the text building,
    // while WriteTop99 is handed the folder and does its own work from there.
    const kf::TopTable table = kf::LoadTopTable(dir, kf::PracticeMode::LettersOnly);
    for (int i = 0; i < repetitions; ++i) {
        const auto start = Clock::now();
        const std::string text = kf::top99ReportText(kf::PracticeMode::LettersOnly, kf::LetterCase::Capitals, table);
        // Adding zero times the text's size leaves the sample unchanged while still reading the
        // result.
        texts.push_back(ms(Clock::now() - start) + 0.0 * static_cast<double>(text.size()));
    }
    report("report text only", texts);
    screen->close();
    return 0;
}
