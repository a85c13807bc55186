// Idle memory of the whole program before and after every screen has been
// opened and closed: the real start on the offscreen platform, a data folder
// with full record files, a year of daily history, a national ranking list
// of 5,000 participants; then every command of the practice screen, the
// heavy-user screen (gathered) from the record detail screen, one run typed
// through the real end-of-run flow, and the other practice screens. Idle RSS
// is read after the event loop has been quiet for a while, and what grew is
// listed by mapping.
//
//   QT_QPA_PLATFORM=offscreen ./screen_memory_bench [skip=mnuName ...]
// skip=: commands left out, to see one screen's share.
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
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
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

// Windows that stay open without a modal loop (the text viewer) are closed too.
void closeOtherWindows() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<kf::PracticeScreen*>(w) && w->windowType() == Qt::Window) w->close();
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
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("skip=", 0) == 0) skipped.insert(QString::fromUtf8(argv[i] + 5));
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
    const long atStart = statusKb("VmRSS"), anonAtStart = statusKb("RssAnon"), fileAtStart = statusKb("RssFile");
    const std::map<std::string, long> mappedAtStart = residentByMapping();
    const std::size_t liveAtStart = mallinfo2().uordblks + mallinfo2().hblkhd;
    std::printf("idle RSS at start:            %7.1f MB\n", atStart / 1024.0);

    Closer closer;
    auto trigger = [&](const char* name) {
        kf::PracticeScreen* screen = practiceWindow();
        QAction* a = screen ? screen->action(name) : nullptr;
        if (skipped.contains(QString::fromLatin1(name))) {
            std::printf("  %-14s skipped\n", name);
            return;
        }
        if (!a || !a->isEnabled()) {
            std::printf("  %-14s not available\n", name);
            return;
        }
        const int before = static_cast<int>(closer.seen.size());
        a->trigger();
        closeOtherWindows();
        QCoreApplication::processEvents();
        std::printf("  %-14s RSS %6.1f MB, live heap %6.2f MB, %d new screens\n", name, statusKb("VmRSS") / 1024.0,
                    static_cast<double>(mallinfo2().uordblks + mallinfo2().hblkhd) / 1048576.0,
                    static_cast<int>(closer.seen.size()) - before);
    };
    // A run first: it stores the best record the detail commands open.
    typeRun(practiceWindow(), clock);
    closeOtherWindows();
    std::printf("  %-14s RSS %6.1f MB\n", "one run", statusKb("VmRSS") / 1024.0);
    trigger("mnuGuid");
    trigger("mnuGuid");
    for (const char* name : {"mnuMokuhyou", "mnuKeikaTime", "mnuMissJougen"}) trigger(name);
    for (const kf::CommandItem& c : kf::commandItems()) trigger(c.name);
    for (const char* name : {"mnuLS", "mnuAll", "mnuNum", "mnuNomi"}) {
        trigger(name);
        settle(300);
    }
    settle();
    const long after = statusKb("VmRSS");
    std::printf("idle RSS after every screen:  %7.1f MB  (%+.1f MB; peak %.1f MB; given back %d times)\n",
                after / 1024.0, (after - atStart) / 1024.0, statusKb("VmHWM") / 1024.0, giveBack.timesGiven());
    // Qt lets go of the fonts and glyphs of closed screens on a timer of its own.
    settle(20000);
    kf::ui::giveMemoryBack();
    std::printf("after 20 s more idle:         %7.1f MB  (%+.1f MB)\n", statusKb("VmRSS") / 1024.0,
                (statusKb("VmRSS") - atStart) / 1024.0);
    // Heap and other private pages, against pages of the program's and Qt's
    // code and data files first used by the screens.
    std::printf("  of which anonymous:         %7.1f MB  (%+.1f MB), file-backed %.1f MB (%+.1f MB)\n",
                statusKb("RssAnon") / 1024.0, (statusKb("RssAnon") - anonAtStart) / 1024.0,
                statusKb("RssFile") / 1024.0, (statusKb("RssFile") - fileAtStart) / 1024.0);
    // Of the heap, what is still allocated; the rest of its growth is pages
    // that freed blocks share with live ones.
    std::printf("  live heap:                  %+7.1f MB\n",
                (static_cast<double>(mallinfo2().uordblks + mallinfo2().hblkhd) - static_cast<double>(liveAtStart)) /
                    1048576.0);
    // What grew most, by mapping: the heap, and the code pages of the
    // libraries the screens ran.
    std::vector<std::pair<long, std::string>> grown;
    for (const auto& [name, kb] : residentByMapping()) {
        const auto before = mappedAtStart.find(name);
        const long growth = kb - (before == mappedAtStart.end() ? 0 : before->second);
        if (growth >= 64) grown.emplace_back(growth, name);
    }
    std::sort(grown.rbegin(), grown.rend());
    for (std::size_t i = 0; i < grown.size() && i < 12; ++i)
        std::printf("    %+7.1f MB  %s\n", static_cast<double>(grown[i].first) / 1024.0, grown[i].second.c_str());
    QStringList seen(closer.seen.begin(), closer.seen.end());
    seen.sort();
    std::printf("modal screens visited (%lld): %s\n", static_cast<long long>(seen.size()),
                seen.join(QStringLiteral(", ")).toUtf8().constData());
    if (kf::PracticeScreen* screen = practiceWindow()) screen->close();
    return 0;
}
