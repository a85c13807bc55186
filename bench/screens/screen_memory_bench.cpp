// Idle memory of the whole program before and after every screen has been
// opened and closed: the real start on the offscreen platform, a data folder
// with full record files, a year of daily history, a national ranking list
// of 5,000 participants; then one run typed through the real end-of-run flow
// (the heavy-user screen gathered from its record detail screen), every
// command of the practice screen and every mode, ending in the mode it
// started in. Each step is read once the event loop has been quiet for a
// while (deferred deletes done, memory given back): resident kB, its
// anonymous part (heap, stacks) and its file-backed part (code and data
// pages of the libraries and fonts first used), the allocator's live bytes,
// and the mappings that grew. Rounds after the first show what keeps growing
// (a leak) apart from what is paid once.
//
//   QT_QPA_PLATFORM=offscreen ./screen_memory_bench [rounds=N] [skip=mnuName|run ...]
// skip=: commands (or the run) left out, to see one screen's share.
#include "app/program_start.h"

#include <malloc.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <charconv>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/history_lines.h"
#include "practice/run_engine.h"
#include "practice/screens/practice_menu_table.h"
#include "practice/screens/practice_screen.h"
#include "records/history.h"
#include "screen_fixture.h"
#include "ui/memory_give_back.h"
#include "ui/qt_bridge.h"

namespace {

long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + key.size(), nullptr, 10);
    return -1;
}

// Resident kB by what is mapped (a file, or "[heap]", "[anon]", ...).
std::map<std::string, long> residentByMapping() {
    std::map<std::string, long> rss;
    std::ifstream maps("/proc/self/smaps");
    std::string line, current;
    while (std::getline(maps, line)) {
        if (line.rfind("Rss:", 0) == 0) {
            rss[current] += std::strtol(line.c_str() + 4, nullptr, 10);
        } else if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 16 &&
                   line.find(' ') > line.find('-')) {
            // "start-end perms offset dev inode   path"
            std::size_t at = 0;
            for (int field = 0; field < 5 && at != std::string::npos; ++field) at = line.find(' ', at + 1);
            at = at == std::string::npos ? line.size() : line.find_first_not_of(' ', at);
            current = at == std::string::npos ? "[anon]" : line.substr(at);
        }
    }
    return rss;
}

struct Sample {
    long rss = 0, anon = 0, file = 0;
    std::size_t live = 0;  // bytes the allocator has handed out
    std::map<std::string, long> mapped;
};

Sample sample() {
    const struct mallinfo2 heap = mallinfo2();
    return {statusKb("VmRSS"), statusKb("RssAnon"), statusKb("RssFile"), heap.uordblks + heap.hblkhd,
            residentByMapping()};
}

// The mappings that grew most between two samples, "+kB name" each.
std::string grewMost(const std::map<std::string, long>& before, const std::map<std::string, long>& after,
                     std::size_t count) {
    std::vector<std::pair<long, std::string>> grown;
    for (const auto& [name, kb] : after) {
        const auto was = before.find(name);
        const long growth = kb - (was == before.end() ? 0 : was->second);
        if (growth >= 32) grown.emplace_back(growth, name.substr(name.rfind('/') + 1));
    }
    std::sort(grown.rbegin(), grown.rend());
    std::string text;
    for (std::size_t i = 0; i < grown.size() && i < count; ++i)
        text += (i ? ", +" : "+") + std::to_string(grown[i].first) + " " + grown[i].second;
    return text;
}

// Lets the event loop run for a while (the give-back waits for a quiet moment).
void settle(int ms = 1500) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void writeHistory(const std::filesystem::path& dataFolder) {
    const std::filesystem::path folder = kf::historyFolder(dataFolder);
    for (int d = 365; d >= 1; --d) {
        std::vector<std::string> lines;
        for (int r = 0; r < 100; ++r) {
            const float lap = 5.5f + 0.01f * static_cast<float>((d * 37 + r * 11) % 300);
            lines.push_back(kf::test::runLine(kf::kAllModes[static_cast<std::size_t>(r % 4)],
                                              {lap, lap + 0.1f, lap, lap + 0.2f, lap}, 100, r % 60));
        }
        kf::test::writeHistory(folder, kf::formatYyMmDd(kf::addDays({2013, 10, 26}, -d)) + "t.txt", lines);
    }
}

// Closes every modal screen as soon as it is up, after opening what it
// leads to: the heavy-user screen from the record detail screen, and its
// gathering.
class Closer : public QObject {
public:
    Closer() {
        m_timer.setInterval(30);
        connect(&m_timer, &QTimer::timeout, this, [this] { step(); });
        m_timer.start();
    }
    QSet<QString> seen;

private:
    void step() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        const QString name = QString::fromLatin1(modal->metaObject()->className());
        seen.insert(name);
        if (name == QLatin1String("kf::FormD") && !m_asked.contains(modal)) {
            m_asked.insert(modal);
            QTimer::singleShot(0, modal, [modal] {
                QKeyEvent f6(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier);
                QCoreApplication::sendEvent(modal, &f6);
            });
            return;
        }
        if (name == QLatin1String("kf::FrmHeavy") && !m_asked.contains(modal)) {
            m_asked.insert(modal);
            if (auto* gather = modal->findChild<QPushButton*>(QStringLiteral("Command1")))
                QTimer::singleShot(0, gather, [gather] { gather->click(); });
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            std::printf("  message: %s\n", box->text().toUtf8().constData());
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
    QTimer m_timer;
    QSet<QWidget*> m_asked;
};

QKeyEvent* keyFor(kf::PracticeMode mode, const std::string& cell) {
    if (cell == kf::kSpaceCell) return new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    if (cell == kf::kAmpersandCell) return new QKeyEvent(QEvent::KeyPress, Qt::Key_Ampersand, Qt::ShiftModifier, "&");
    const char c = cell[0];
    if (mode == kf::PracticeMode::Digits)
        return new QKeyEvent(QEvent::KeyPress, Qt::Key_0 + (c - '0'), Qt::KeypadModifier, QString(QChar(c)));
    const int key = c >= 'a' && c <= 'z' ? Qt::Key_A + (c - 'a') : c;
    return new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(c)));
}

// One run typed at about 150 ms a key on the fake clock, through the real end of run.
void typeRun(kf::PracticeScreen* screen, kf::FakeClock& clock) {
    screen->readyButton()->click();
    // The countdown's timer reads the fake clock: GO once it has moved on.
    for (int tick = 0; tick < 200 && screen->engine().state() != kf::RunState::Running; ++tick) {
        clock.advance(50);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QWidget* target = screen->focusWidget() ? screen->focusWidget() : screen->centralWidget();
    if (screen->engine().state() != kf::RunState::Running) {
        std::fprintf(stderr, "the run did not start\n");
        std::exit(1);
    }
    for (int key = 0; screen->engine().state() == kf::RunState::Running; ++key) {
        // Uneven, as a hand types: a run of one pace has no fastest stretch.
        clock.advance(static_cast<std::uint32_t>(110 + (key * 37) % 80));
        const int position = screen->engine().position();
        QCoreApplication::postEvent(target, keyFor(screen->mode(), screen->engine().drill()[position]));
        QCoreApplication::processEvents();
    }
}

kf::PracticeScreen* practiceWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<kf::PracticeScreen*>(w); p && p->isVisible()) return p;
    return nullptr;
}

// Windows that stay open without a modal loop (the text viewers) are closed
// too, as a user closes them; the key guide has a command of its own.
void closeOtherWindows() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<kf::PracticeScreen*>(w) &&
            (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
            w->close();
}

// The mode commands, ending with the mode the program started in, so that
// the same practice screen is on show at the start and at the end.
std::vector<const char*> modeCommands(kf::PracticeMode first) {
    std::vector<std::pair<kf::PracticeMode, const char*>> modes = {{kf::PracticeMode::LettersOnly, "mnuNomi"},
                                                                   {kf::PracticeMode::MixedCase, "mnuLS"},
                                                                   {kf::PracticeMode::AllKeys, "mnuAll"},
                                                                   {kf::PracticeMode::Digits, "mnuNum"}};
    while (modes.back().first != first) std::rotate(modes.begin(), modes.begin() + 1, modes.end());
    std::vector<const char*> names;
    for (const auto& m : modes) names.push_back(m.second);
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir folder;
    const std::filesystem::path dir = folder.path().toStdString();
    kf::bench::writeRecordFixture(dir);
    // The detail files come from the run typed below, as a user's do.
    for (kf::PracticeMode mode : kf::kAllModes) std::filesystem::remove(kf::detailFilePath(dir, mode));
    writeHistory(dir);
    if (!kf::replaceFile(dir / "KFlkg.csv", kf::bench::rankingList(5000))) return 1;

    QApplication app(argc, argv);
    QSet<QString> skipped;
    int rounds = 2;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("skip=", 0) == 0)
            skipped.insert(QString::fromUtf8(argv[i] + 5));
        else if (std::string_view arg(argv[i]); arg.rfind("rounds=", 0) == 0)
            std::from_chars(arg.data() + 7, arg.data() + arg.size(), rounds);
    kf::ui::installFontSubstitutions();
    kf::ui::MemoryGiveBack giveBack;
    kf::FakeClock clock(1000, {{2013, 10, 26}, 12, 0, 0, 0});
    kf::StartHooks hooks;
    hooks.dataFolder = folder.path();
    hooks.clock = &clock;
    hooks.message = [](const QString& text) { std::printf("message: %s\n", text.toUtf8().constData()); };
    kf::ProgramStart start(hooks);
    if (!start.start(std::nullopt)) return 1;
    start.state().quit = [] {};
    settle();
    const kf::PracticeMode firstMode = practiceWindow()->mode();
    const Sample atStart = sample();
    std::printf("idle at start:  RSS %6.1f MB (anon %5.1f, file %5.1f), live heap %5.2f MB\n", atStart.rss / 1024.0,
                atStart.anon / 1024.0, atStart.file / 1024.0, atStart.live / 1048576.0);
    std::printf("each step, settled (event loop idle, memory given back), against the step before:\n");
    std::printf("  %-14s %8s %8s %8s %8s  %s\n", "step", "RSS MB", "anon kB", "file kB", "live kB", "grew most");

    Closer closer;
    Sample previous = atStart;
    auto report = [&](const char* name) {
        settle(500);
        const Sample now = sample();
        std::printf("  %-14s %8.1f %+8ld %+8ld %+8ld  %s\n", name, now.rss / 1024.0, now.anon - previous.anon,
                    now.file - previous.file,
                    static_cast<long>((static_cast<double>(now.live) - static_cast<double>(previous.live)) / 1024.0),
                    grewMost(previous.mapped, now.mapped, 3).c_str());
        previous = now;
    };
    auto trigger = [&](const char* name) {
        kf::PracticeScreen* screen = practiceWindow();
        QAction* a = screen ? screen->action(name) : nullptr;
        if (skipped.contains(QString::fromLatin1(name))) return;
        if (!a || !a->isEnabled()) {
            std::printf("  %-14s not available\n", name);
            return;
        }
        a->trigger();
        closeOtherWindows();
        report(name);
    };
    for (int round = 1; round <= rounds; ++round) {
        std::printf(" round %d\n", round);
        // A run first: it stores the best record the detail commands open.
        if (!skipped.contains(QStringLiteral("run"))) {
            typeRun(practiceWindow(), clock);
            closeOtherWindows();
            report("one run");
        }
        trigger("mnuGuid");
        trigger("mnuGuid");
        for (const char* name : {"mnuMokuhyou", "mnuKeikaTime", "mnuMissJougen"}) trigger(name);
        for (const kf::CommandItem& c : kf::commandItems()) trigger(c.name);
        for (const char* name : modeCommands(firstMode)) trigger(name);
        settle();
        const Sample after = sample();
        std::printf("idle after round %d: RSS %6.1f MB (%+.1f MB; anon %+.1f, file %+.1f; live heap %+.2f MB)\n",
                    round, after.rss / 1024.0, (after.rss - atStart.rss) / 1024.0,
                    (after.anon - atStart.anon) / 1024.0, (after.file - atStart.file) / 1024.0,
                    (static_cast<double>(after.live) - static_cast<double>(atStart.live)) / 1048576.0);
    }
    // Qt lets go of the fonts and glyphs of closed screens on a timer of its own.
    settle(20000);
    kf::ui::giveMemoryBack();
    const Sample end = sample();
    std::printf("after 20 s more idle: RSS %6.1f MB (%+.1f MB of +3.0 allowed; anon %+.1f, file %+.1f; live heap %+.2f "
                "MB); peak %.1f MB, given back %d times\n",
                end.rss / 1024.0, (end.rss - atStart.rss) / 1024.0, (end.anon - atStart.anon) / 1024.0,
                (end.file - atStart.file) / 1024.0,
                (static_cast<double>(end.live) - static_cast<double>(atStart.live)) / 1048576.0,
                statusKb("VmHWM") / 1024.0, giveBack.timesGiven());
    std::printf("  grew most since start: %s\n", grewMost(atStart.mapped, end.mapped, 12).c_str());
    QStringList seen(closer.seen.begin(), closer.seen.end());
    seen.sort();
    std::printf("modal screens visited (%lld): %s\n", static_cast<long long>(seen.size()),
                seen.join(QStringLiteral(", ")).toUtf8().constData());
    if (kf::PracticeScreen* screen = practiceWindow()) screen->close();
    return 0;
}
