/*
 * Opens the record detail screen FormD from every source: menu commands, openers registered in the
 * "recordDetail" practice setup, and detail files from the command line or from a second start.
 * Each source builds a DetailScreenSetup and goes through execDetail, which shows the
 * unreadable-record message instead of the form when loading fails. File paths run from a
 * zero-delay timer so that the event loop is already running. The command-line path then closes
 * the practice window and ends the program.
 */
#include "app/record_detail_wiring.h"

#include "analysis/screens/form_d.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "practice/screens/practice_screen.h"
#include "practice/screens/screen_setup.h"
#include "records/program_state.h"
#include "records/screens/end_of_run_dialogs.h"
#include "ui/qt_bridge.h"
#include "ui/screen_links.h"
#include "ui/window_placing.h"

namespace kf {
namespace {

// Function-local statics set by setDetailHooksForTesting. When they are empty, the real message
// box and program exit are used.
std::function<void(const QString&)>& messageForTesting() {
    static std::function<void(const QString&)> message;
    return message;
}
std::function<void(int)>& endForTesting() {
    static std::function<void(int)> end;
    return end;
}

void showUnreadable(QWidget* parent) {
    if (messageForTesting()) {
        messageForTesting()(ui::qs(kDetailUnreadableMessage));
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, ui::qs("キーフォルン　　記録詳細"), ui::qs(kDetailUnreadableMessage), QMessageBox::Ok,
                    parent);
    box.exec();
}

// A one-to-one mapping. The trailing return covers a value outside the enumeration.
DetailSource sourceOf(screen_links::DetailOpener opener) {
    switch (opener) {
    case screen_links::DetailOpener::AfterRun: return DetailSource::AfterRun;
    case screen_links::DetailOpener::Past10: return DetailSource::Past10;
    case screen_links::DetailOpener::BestRecord: return DetailSource::BestRecord;
    case screen_links::DetailOpener::FewMissBest: return DetailSource::FewMissBest;
    case screen_links::DetailOpener::NoMissBest: return DetailSource::NoMissBest;
    }
    return DetailSource::AfterRun;
}

// A hidden practice screen is skipped. Returns null when none is visible.
PracticeScreen* practiceWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* screen = qobject_cast<PracticeScreen*>(w); screen && screen->isVisible()) return screen;
    return nullptr;
}

// FormD, modal; a record that cannot be read is said instead (false then).
bool execDetail(const DetailScreenSetup& setup, QWidget* parent, std::optional<QPoint> topLeft, ui::Placing placing) {
    FormD form(setup, parent);
    // A form that failed to load is never exec'd, and the caller gets false.
    if (form.failed()) {
        showUnreadable(parent);
        return false;
    }
    // An explicit top-left wins, so a detail opened after the top-15 list takes that list's place.
    // Otherwise the form is placed against the parent's window, and with neither it keeps its own
    // position.
    if (topLeft)
        form.move(*topLeft);
    else if (parent)
        ui::place(&form, parent->window(), placing);
    form.exec();
    return true;
}

// FormD on a detail file outside the data folder.
bool showDetailFile(ProgramState& state, const std::filesystem::path& file, PracticeMode mode, QWidget* window) {
    DetailScreenSetup setup;
    setup.state = &state;
    setup.mode = mode;
    setup.slot = BestRunRecord;
    setup.externalFile = file;
    setup.clock = state.clock;
    return execDetail(setup, window, std::nullopt, ui::Placing::AtWindow);
}

}  // namespace

QWidget* visiblePracticeScreen() { return practiceWindow(); }

bool openRecordDetail(ProgramState& state, PracticeMode mode, int slot, DetailSource source, int past10Index,
                      QWidget* parent, std::optional<QPoint> topLeft, ui::Placing placing) {
    DetailScreenSetup setup;
    setup.state = &state;
    setup.mode = mode;
    setup.slot = slot;
    setup.source = source;
    setup.past10Index = past10Index;
    setup.clock = state.clock;
    return execDetail(setup, parent, topLeft, placing);
}

void installRecordDetailCommands() {
    practice_setup::setSetup("recordDetail", [](PracticeScreen& practice) {
        // The state lives as long as the program; every practice screen shares it.
        ProgramState* state = &practice.state();
        screen_links::setDetailOpener([state](const screen_links::DetailRequest& r) {
            const DetailSource source = sourceOf(r.opener);
            // Only past-10 requests pass their slot on as past10Index. Every other source gets 0.
            openRecordDetail(*state, r.mode, r.slot, source, source == DetailSource::Past10 ? r.slot : 0, r.parent,
                             r.topLeft);
        });
        after_run::setOpener(AfterRunScreen::RecordDetail, [state](QWidget* window, bool) {
            auto* screen = qobject_cast<PracticeScreen*>(window);
            // A window that is not a PracticeScreen falls back to the state's first mode.
            openRecordDetail(*state, screen ? screen->mode() : state->firstMode, LastRunRecord, DetailSource::AfterRun,
                             0, window);
        });
        const struct {
            const char* command;
            int slot;
            DetailSource source;
        } menus[] = {{"mnuBest", BestRunRecord, DetailSource::BestRecord},
                     {"mnuFewMiss", FewMissRecord, DetailSource::FewMissBest},
                     {"mnuNoMiss", NoMissRecord, DetailSource::NoMissBest}};
        for (const auto& m : menus)
            practice.setCommandHandler(QString::fromLatin1(m.command), [m](const PracticeScreen::CommandContext& c) {
                openRecordDetail(c.window->state(), c.window->mode(), m.slot, m.source, 0, c.window, std::nullopt,
                                 c.placing);
            });
    });
}

void setDetailHooksForTesting(std::function<void(const QString&)> message, std::function<void(int)> endProgram) {
    messageForTesting() = std::move(message);
    endForTesting() = std::move(endProgram);
}

void openExternalRecordDetail(ProgramState& state, const ArgumentResult& argument) {
    const std::filesystem::path file(argument.file);
    const PracticeMode mode = argument.mode;
    // The state is captured by reference and must outlive the timer. The path and mode are copied.
    QTimer::singleShot(0, qApp, [&state, file, mode] {
        PracticeScreen* window = practiceWindow();
        const bool failed = !showDetailFile(state, file, mode, window);
        // The program was started only to show this file.
        if (window) window->close();
        // The status is 1 only when the file could not be shown. A test hook receives it instead
        // of QCoreApplication::exit.
        if (endForTesting())
            endForTesting()(failed ? 1 : 0);
        else
            QCoreApplication::exit(failed ? 1 : 0);
    });
}

void openHandedOverDetail(ProgramState& state, const std::filesystem::path& file, PracticeMode mode) {
    // This path neither closes the window nor ends the program, and the result is ignored.
    QTimer::singleShot(0, qApp, [&state, file, mode] { showDetailFile(state, file, mode, practiceWindow()); });
}

}  // namespace kf
