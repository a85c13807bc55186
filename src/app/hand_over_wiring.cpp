#include "app/hand_over_wiring.h"

#include <QApplication>
#include <QMessageBox>

#include "app/record_detail_wiring.h"
#include "practice/run_engine.h"
#include "practice/screens/practice_screen.h"
#include "ui/qt_bridge.h"

namespace kf {
namespace {

std::function<void(QWidget*, const QString&)>& noticeForTesting() {
    static std::function<void(QWidget*, const QString&)> notice;
    return notice;
}
std::function<void(const std::filesystem::path&, PracticeMode)>& openForTesting() {
    static std::function<void(const std::filesystem::path&, PracticeMode)> open;
    return open;
}

// Told without waiting: the reply to the second start goes out first.
void notice(QWidget* parent, const QString& text) {
    if (noticeForTesting()) {
        noticeForTesting()(parent, text);
        return;
    }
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

bool runInProgress(QWidget* window) {
    auto* practice = qobject_cast<PracticeScreen*>(window);
    return practice && practice->engine().state() != RunState::Idle;
}

}  // namespace

void setHandOverHooksForTesting(std::function<void(QWidget*, const QString&)> notice,
                                std::function<void(const std::filesystem::path&, PracticeMode)> open) {
    noticeForTesting() = std::move(notice);
    openForTesting() = std::move(open);
}

HandOverReply answerHandOver(ProgramState& state, const HandOver& request) {
    QWidget* window = visiblePracticeScreen();
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* front = modal ? modal : window;
    const ArgumentResult argument = request.argument ? classifyArgument(*request.argument) : ArgumentResult{};
    bringForward(front);
    switch (argument.kind) {
    case ArgumentKind::None: return HandOverReply::Raised;
    case ArgumentKind::TwoFiles: notice(front, ui::qs(kOneFileOnlyMessage)); return HandOverReply::Told;
    case ArgumentKind::DetailFile: break;
    }
    if (modal) {
        notice(modal, ui::qs(kHandOverBusyMessage));
        return HandOverReply::Busy;
    }
    if (runInProgress(window)) {
        notice(window, ui::qs(kHandOverRunningMessage));
        return HandOverReply::Busy;
    }
    std::filesystem::path file(argument.file);
    if (file.is_relative()) file = std::filesystem::path(request.workingFolder) / file;
    if (openForTesting())
        openForTesting()(file, argument.mode);
    else
        openHandedOverDetail(state, file, argument.mode);
    return HandOverReply::Opened;
}

}  // namespace kf
