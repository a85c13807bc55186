/*
 * Decides in the running copy what to do with a second start's command line, and returns the reply
 * sent back to it. answerHandOver brings the front window forward, which is the active modal
 * screen if any or else the visible practice screen, then classifies the argument. It either
 * answers at once, tells the user through a notice that does not wait, or opens the detail file.
 * Hooks let the notice and the opening be replaced.
 */
#include "app/hand_over_wiring.h"

#include <QApplication>
#include <QMessageBox>

#include "app/app_navigator.h"
#include "practice/run_engine.h"
#include "practice/screens/practice_screen.h"
#include "ui/qt_bridge.h"

namespace kf {
namespace {

// Told without waiting: the reply to the second start goes out first.
void notice(const HandOverHooks& hooks, QWidget* parent, const QString& text) {
    if (hooks.notice) {
        hooks.notice(parent, text);
        return;
    }
    // open() returns at once instead of waiting for the box to close, and WA_DeleteOnClose frees
    // the box when it is closed.
    auto* box = new QMessageBox(QMessageBox::Information, ui::qs("キーフォルン　記録の表示"), text, QMessageBox::Ok,
                                parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void bringForward(QWidget* w) {
    if (!w) return;
    if (w->isMinimized()) w->showNormal();
    w->raise();
    w->activateWindow();
}

// False for a null window or one that is not a PracticeScreen.
bool runInProgress(QWidget* window) {
    auto* practice = qobject_cast<PracticeScreen*>(window);
    return practice && practice->engine().state() != RunState::Idle;
}

}  // namespace

HandOverReply answerHandOver(AppNavigator& navigator, const HandOver& request, const HandOverHooks& hooks) {
    QWidget* window = AppNavigator::visiblePracticeScreen();
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* front = modal ? modal : window;
    const ArgumentResult argument = request.argument ? classifyArgument(*request.argument) : ArgumentResult{};
    // Done before the switch, so even a refusal leaves the user facing the right window.
    bringForward(front);
    switch (argument.kind) {
    case ArgumentKind::None: return HandOverReply::Raised;
    case ArgumentKind::TwoFiles: notice(hooks, front, ui::qs(kOneFileOnlyMessage)); return HandOverReply::Told;
    case ArgumentKind::DetailFile: break;
    }
    // A modal screen is checked before a run, and the notice appears over it.
    if (modal) {
        notice(hooks, modal, ui::qs(kHandOverBusyMessage));
        return HandOverReply::Busy;
    }
    if (runInProgress(window)) {
        notice(hooks, window, ui::qs(kHandOverRunningMessage));
        return HandOverReply::Busy;
    }
    // A relative name is resolved against the second start's folder. Example: "DtldAll.log" given
    // in "/home/u/logs" becomes "/home/u/logs/DtldAll.log".
    std::filesystem::path file(argument.file);
    if (file.is_relative()) file = std::filesystem::path(request.workingFolder) / file;
    if (hooks.open)
        hooks.open(file, argument.mode);
    else
        navigator.openHandedOverDetail(file, argument.mode);
    return HandOverReply::Opened;
}

}  // namespace kf
