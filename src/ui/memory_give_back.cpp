#include "ui/memory_give_back.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPixmapCache>
#include <QWidget>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <string>

namespace kf::ui {

namespace {

// What stays resident below the caller's frame: more than a keystroke or a
// paint goes down from the event loop, so those never fault a page in again.
constexpr std::uintptr_t kStackKept = 64 * 1024;

// Lowest and highest address of the main thread's stack, from the process's
// own mappings; {0, 0} when it cannot be read.
std::pair<std::uintptr_t, std::uintptr_t> mainStack() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.size() < 7 || line.compare(line.size() - 7, 7, "[stack]") != 0) continue;
        std::uintptr_t low = 0, high = 0;
        const char* end = line.data() + line.size();
        const auto [dash, lowError] = std::from_chars(line.data(), end, low, 16);
        if (lowError != std::errc() || dash == end || *dash != '-') return {0, 0};
        if (std::from_chars(dash + 1, end, high, 16).ec != std::errc()) return {0, 0};
        return {low, high};
    }
    return {0, 0};
}

// The main thread's stack keeps every page its deepest call ever touched
// (storing a run's records and opening the detail screen go a few hundred kB
// down); the pages below the caller are free and read as zero when reused.
void giveStackBack() {
    char here = 0;
    const auto at = reinterpret_cast<std::uintptr_t>(&here);
    const auto [low, high] = mainStack();
    // Another thread's stack is not in that mapping: leave it alone.
    if (at <= low || at >= high || at - low <= kStackKept) return;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t end = (at - kStackKept) & ~(page - 1);
    if (end > low) ::madvise(reinterpret_cast<void*>(low), end - low, MADV_DONTNEED);
}

}  // namespace

void giveMemoryBack() {
    // The style's drawings of the closed screen's frames and buttons first:
    // the open windows draw theirs again at their next paint.
    QPixmapCache::clear();
    ::malloc_trim(0);
    giveStackBack();
}

MemoryGiveBack::MemoryGiveBack(QObject* parent) : QObject(parent) {
    m_later.setSingleShot(true);
    // Long enough for a closed screen's handler to return and destroy it,
    // short enough that nobody waits for it; closes in a row give back once.
    m_later.setInterval(200);
    connect(&m_later, &QTimer::timeout, this, [this] {
        giveMemoryBack();
        ++m_given;
    });
    QCoreApplication::instance()->installEventFilter(this);
}

MemoryGiveBack::~MemoryGiveBack() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool MemoryGiveBack::eventFilter(QObject* watched, QEvent* event) {
    // Every event of the program passes here: the type first.
    const bool hidden = event->type() == QEvent::Hide;
    // Once after start-up too: reading the record files leaves as much
    // behind as a screen does.
    const bool firstShown = event->type() == QEvent::Show && !m_shown;
    if ((!hidden && !firstShown) || !watched->isWidgetType()) return false;
    // Screens and dialogs; menus and tooltips come and go too often to count.
    const Qt::WindowType type = static_cast<QWidget*>(watched)->windowType();
    if (type != Qt::Window && type != Qt::Dialog) return false;
    m_shown = true;
    m_later.start();
    return false;
}

}  // namespace kf::ui
