#include "records/screens/end_of_run_dialogs.h"

#include <QMessageBox>
#include <map>

#include "records/screens/frm_dialog.h"
#include "records/screens/frm_dialog2.h"
#include "records/screens/frm_keikoku.h"
#include "ui/file_messages.h"
#include "ui/qt_bridge.h"

namespace kf {

namespace after_run {
namespace {
std::map<AfterRunScreen, PlacedOpener>& openers() {
    static std::map<AfterRunScreen, PlacedOpener> o;
    return o;
}
}  // namespace

void setOpener(AfterRunScreen screen, Opener opener) {
    if (!opener) {
        openers()[screen] = nullptr;
        return;
    }
    openers()[screen] = [o = std::move(opener)](QWidget* w, bool detailAfterwards, int) { o(w, detailAfterwards); };
}
void setOpener(AfterRunScreen screen, PlacedOpener opener) { openers()[screen] = std::move(opener); }
void setOpener(AfterRunScreen screen, std::nullptr_t) { openers()[screen] = nullptr; }

bool isAvailable(AfterRunScreen screen) {
    auto it = openers().find(screen);
    return it != openers().end() && it->second;
}

bool open(AfterRunScreen screen, QWidget* practiceWindow, bool detailAfterwards, int place) {
    if (!isAvailable(screen)) return false;
    openers()[screen](practiceWindow, detailAfterwards, place);
    return true;
}
}  // namespace after_run

std::optional<std::string> EndOfRunDialogs::rankDialog(const RankDialogInfo& info) {
    const PracticeWindowPlacement where = placement();
    frmDialog dialog(where.window, where.screenSize);
    dialog.setup(info);
    if (where.window) dialog.placeOver(where.window->frameGeometry(), where.heightAllowanceTw, where.line12Tw);
    dialog.exec();
    if (!dialog.acceptedName()) return std::nullopt;
    return ui::us(*dialog.acceptedName());
}

void EndOfRunDialogs::resultLine(const ResultLineInfo& info) {
    const PracticeWindowPlacement where = placement();
    frmDialog2 dialog(where.window, where.screenSize);
    dialog.setup(info);
    if (where.window)
        dialog.placeOver(where.window->frameGeometry(), where.window->geometry(), where.heightAllowanceTw,
                         where.picture1BottomTw);
    dialog.exec();
}

void EndOfRunDialogs::warn(const std::string& text) { frmKeikoku::warn(placement().window, ui::qs(text)); }

void EndOfRunDialogs::reportFiles(const FileReport& report) { ui::showFileReport(placement().window, report); }

bool EndOfRunDialogs::openAfterRun(AfterRunScreen screen, bool detailAfterwards) {
    return after_run::open(screen, placement().window, detailAfterwards);
}

bool EndOfRunDialogs::openAfterRun(AfterRunScreen screen, bool detailAfterwards, int place) {
    return after_run::open(screen, placement().window, detailAfterwards, place);
}

void EndOfRunDialogs::endProgram(const std::string& message) {
    QWidget* window = placement().window;
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("キーフォルン　　終了"), ui::qs(message), QMessageBox::Ok,
                    window);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    if (window) window->close();
}

}  // namespace kf
