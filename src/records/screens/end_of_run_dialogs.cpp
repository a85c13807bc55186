/*
 * Shows the practice window's end-of-run dialogs and opens the result screens. Each method first
 * asks the derived window for its placement, which gives the parent window, the navigator, the
 * mode and layout measures in twips. The method then builds a modal dialog sized for that screen
 * size, positions it over the window when there is one, and runs it. The result screens open
 * through the navigator, and nothing opens when no navigator is set.
 */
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
    // Without a window the dialog is not positioned over anything.
    if (where.window) dialog.placeOver(where.window->frameGeometry(), where.heightAllowanceTw, where.line12Tw);
    dialog.exec();
    // Closing without accepting a name gives nullopt; an accepted name is converted to std::string
    // by ui::us.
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

bool EndOfRunDialogs::openTop15(int place, bool detailAfterwards) {
    const PracticeWindowPlacement where = placement();
    // With no navigator, false is returned and no screen opens.
    if (!where.navigator) return false;
    return where.navigator->open(Top15AfterRun{where.window, where.mode, place, detailAfterwards});
}

bool EndOfRunDialogs::openRunDetail() {
    const PracticeWindowPlacement where = placement();
    if (!where.navigator) return false;
    DetailRequest detail;
    detail.parent = where.window;
    detail.mode = where.mode;
    // The detail screen opens on the slot of the run that just ended, with AfterRun as the opener.
    detail.slot = LastRunRecord;
    detail.opener = DetailOpener::AfterRun;
    return where.navigator->open(detail);
}

void EndOfRunDialogs::endProgram(const std::string& message) {
    QWidget* window = placement().window;
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("キーフォルン　　終了"), ui::qs(message), QMessageBox::Ok,
                    window);
    // The message is shown as plain text, so markup in it is not interpreted.
    box.setTextFormat(Qt::PlainText);
    box.exec();
    // The window closes only after the user dismisses the box, because exec blocks until then.
    if (window) window->close();
}

}  // namespace kf
