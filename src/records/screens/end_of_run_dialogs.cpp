#include "records/screens/end_of_run_dialogs.h"

#include <QMessageBox>

#include "records/detail_records.h"

#include "records/screens/frm_dialog.h"
#include "records/screens/frm_dialog2.h"
#include "records/screens/frm_keikoku.h"
#include "ui/file_messages.h"
#include "ui/navigator.h"
#include "ui/qt_bridge.h"

namespace kf {

std::optional<std::string> EndOfRunDialogs::rankDialog(const RankDialogInfo& info) {
    const PracticeWindowPlacement where = placement();
    FrmDialog dialog(where.window, where.screenSize);
    dialog.setup(info);
    if (where.window) dialog.placeOver(where.window->frameGeometry(), where.heightAllowanceTw, where.line12Tw);
    dialog.exec();
    if (!dialog.acceptedName()) return std::nullopt;
    return ui::us(*dialog.acceptedName());
}

void EndOfRunDialogs::resultLine(const ResultLineInfo& info) {
    const PracticeWindowPlacement where = placement();
    FrmDialog2 dialog(where.window, where.screenSize);
    dialog.setup(info);
    if (where.window)
        dialog.placeOver(where.window->frameGeometry(), where.window->geometry(), where.heightAllowanceTw,
                         where.picture1BottomTw);
    dialog.exec();
}

void EndOfRunDialogs::warn(const std::string& text) { FrmKeikoku::warn(placement().window, ui::qs(text)); }

void EndOfRunDialogs::reportFiles(const FileReport& report) { ui::showFileReport(placement().window, report); }

bool EndOfRunDialogs::openAfterRun(AfterRunScreen screen, bool detailAfterwards) {
    return openAfterRun(screen, detailAfterwards, 100);
}

bool EndOfRunDialogs::openAfterRun(AfterRunScreen screen, bool detailAfterwards, int place) {
    const PracticeWindowPlacement where = placement();
    if (!where.navigator) return false;
    if (screen == AfterRunScreen::Top15)
        return where.navigator->open(Top15AfterRun{where.window, where.mode, place, detailAfterwards});
    DetailRequest detail;
    detail.parent = where.window;
    detail.mode = where.mode;
    detail.slot = LastRunRecord;
    detail.opener = DetailOpener::AfterRun;
    return where.navigator->open(detail);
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
