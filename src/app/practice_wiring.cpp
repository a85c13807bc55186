/*
 * Keeps a process-wide list of practice-screen setups and runs each setup once on every
 * PracticeScreen. A property on the screen counts the setups it has already had, so applyAll runs
 * only the newer ones. It is called from the application-wide Show filter and by addPracticeSetup
 * for screens already open.
 */
#include "app/practice_wiring.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "practice/screens/practice_screen.h"

namespace kf::app {
namespace {

// Count of setups already applied to a screen. A screen without the property reads as 0, so it
// gets every setup.
const char* const kWired = "kfPracticeSetupsApplied";

std::vector<PracticeSetup>& setups() {
    static std::vector<PracticeSetup> all;
    return all;
}

void applyAll(PracticeScreen& screen) {
    const int done = screen.property(kWired).toInt();
    const int all = static_cast<int>(setups().size());
    for (int i = done; i < all; ++i) setups()[static_cast<std::size_t>(i)](screen);
    screen.setProperty(kWired, all);
}

// Practice screens are created inside the practice library (mode switches),
// so they are caught when they are first shown.
class ShowWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* screen = qobject_cast<PracticeScreen*>(watched)) applyAll(*screen);
        return false;
    }
};

}  // namespace

void addPracticeSetup(PracticeSetup setup) {
    static QPointer<ShowWatcher> watcher;
    // Made once and parented to the application. A call made before a QApplication exists only
    // stores the setup, and a later call installs the filter.
    if (!watcher && qApp) {
        watcher = new ShowWatcher(qApp);
        qApp->installEventFilter(watcher);
    }
    setups().push_back(std::move(setup));
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* screen = qobject_cast<PracticeScreen*>(w)) applyAll(*screen);
}

}  // namespace kf::app
