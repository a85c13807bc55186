#pragma once
// Data folders for the ranking screens and a way to act inside their modal loops.
#include "records/program_state.h"
#include "records/top_table.h"

#include <QApplication>
#include <QTimer>
#include <fstream>
#include <stdexcept>
#include <functional>
#include <string>
#include <vector>

#include "app/app_navigator.h"
#include "core/cp932.h"
#include "practice/screens/practice_screen.h"
#include "support/temp_dir.h"
#include "ui/qt_bridge.h"

namespace kf::test {

// A mode's table with its best time, best laps (five given, the rest empty)
// and a date; time 0 leaves the table empty.
inline void writeTable(const std::filesystem::path& dir, PracticeMode mode, float best, std::array<float, 5> laps,
                       const std::string& date) {
    TopTable t;
    if (best > 0) {
        t[0].time = best;
        t[0].date = date;
    }
    PlaceList bestLaps;
    bestLaps.fill(kEmptyBestLap);
    for (int i = 0; i < 5; ++i)
        if (laps[static_cast<std::size_t>(i)] > 0)
            bestLaps[static_cast<std::size_t>(i)] = laps[static_cast<std::size_t>(i)];
    t.setBestLaps(bestLaps);
    if (!WriteTopTable(dir, mode, t)) throw std::runtime_error("top table fixture not written");
}

inline void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

inline std::string cp932Lines(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += toCp932(l) + "\r\n";
    return s;
}

// Runs `act` on the first modal window of that class once it is up (the
// caller then starts the command that opens it).
inline void onModal(const char* className, std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, className, act] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->inherits(className)) return;
        timer->stop();
        timer->deleteLater();
        act(w);
    });
    timer->start();
}

class RankingScreenFixture {
public:
    RankingScreenFixture() {
        ui::installFontSubstitutions();
        state.dataFolder = dir.path();
        state.clock = &clock;
        state.settings.numberSlots[slot::ScreenSize] = 3;
        state.rankingListPresent = true;
    }
    ~RankingScreenFixture() {
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TempDir dir;
    FakeClock clock{5000, {{2026, 12, 13}, 12, 30, 0, 0}};
    ProgramState state;
    AppNavigator navigator{state};
};

}  // namespace kf::test
