/*
 * Opens the import window over a practice screen; when the user imports, the plan is adopted into
 * the program state and the screen reloads its records. importAtStart puts the same step off until
 * the event loop runs, for the command-line option.
 */
#include "app/import_commands.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <cstdio>

#include "core/datetime.h"
#include "practice/run_engine.h"
#include "practice/screens/practice_screen.h"
#include "records/screens/import_window.h"
#include "ui/qt_bridge.h"
#include "ui/window_placing.h"

namespace kf {

namespace {

// "YYYYMMDD-HHMMSS" of the backup folder.
std::string stampOf(const LocalDateTime& t) {
    // Fields are zero-padded to widths 4, 2, 2, then 2, 2, 2, giving 15 characters, which fits the
    // buffer.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", t.date.year, t.date.month, t.date.day, t.hour, t.minute,
                  t.second);
    return buf;
}

}  // namespace

bool runImport(PracticeScreen* screen, const std::filesystem::path& folder) {
    if (!screen || screen->engine().state() != RunState::Idle) return false;
    ProgramState& st = screen->state();
    std::error_code ec;
    // If the absolute path cannot be formed, the folder is passed on as given.
    const std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    // Reading years of history takes a moment.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ImportWindow window(st.dataFolder, ec ? folder : absolute, stampOf(st.clock->localNow()), screen);
    // Restored before exec, so the open window is not shown with the wait cursor.
    QApplication::restoreOverrideCursor();
    window.adjustSize();
    ui::place(&window, screen, ui::Placing::Centred);
    window.exec();
    // A cancelled window leaves the state and the screen untouched.
    if (!window.imported()) return false;
    adoptImport(st, window.plan());
    screen->reloadRecords();
    return true;
}

void importAtStart(QWidget* firstScreen, const std::filesystem::path& folder) {
    QPointer<PracticeScreen> screen = qobject_cast<PracticeScreen*>(firstScreen);
    // The zero timer fires once the event loop runs. The QPointer skips the import if the screen
    // is gone by then, or if the first screen is not a PracticeScreen.
    QTimer::singleShot(0, [screen, folder] {
        if (screen) runImport(screen, folder);
    });
}

}  // namespace kf
