// The practice screen's own commands: ReadMe, the key guide, the option
// dialogs, and the close-down that saves the mode's state.
#include "practice/screens/practice_screen_p.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QMessageBox>

#include "practice/screens/frm_keika_time.h"
#include "practice/screens/frm_miss.h"
#include "practice/screens/readme_location.h"
#include "ranking/screens/frm_mokuhyou.h"
#include "ui/file_messages.h"
#include "ui/text_viewer.h"

namespace kf {

using namespace practice_parts;
using ui::px;
using ui::qs;

QPointer<KeyGuid>& practice_parts::guideWindow() {
    static QPointer<KeyGuid> guide;
    return guide;
}

void PracticeScreenPrivate::runCommand(Command command, ui::Placing placing) {
    if (navigator.canOpen(command)) navigator.open(CommandRequest{command, q, mode, placing});
}

void PracticeScreenPrivate::openReadMe() {
    const QString file = findReadMe(QString::fromStdString(st.dataFolder.string()));
    if (file.isEmpty()) {
        QMessageBox::information(q, qs("キーフォルン　　説明書"), qs("ReadMe.txtが見つかりません。"));
        return;
    }
    // Code page 932: shown by the program, as desktop editors take it for UTF-8.
    if (!ui::showTextFile(q, file.toStdString(), qs("キーフォルン　ReadMe")))
        QMessageBox::information(q, qs("キーフォルン　　説明書"), qs("ReadMe.txtを開けません。"));
}

// The open guide follows the screen in front: keys light for it and the focus
// comes back to it.
void PracticeScreenPrivate::attachGuide() {
    KeyGuid* g = guideWindow().data();
    if (!g) return;
    g->setPracticeScreen(q);
    if (connectedGuide != g) {
        connectedGuide = g;
        QObject::connect(g, &KeyGuid::guideClosed, q,
                         [this] { menus.act("mnuGuid")->setText(KeyGuid::menuCaption(false)); });
    }
    menus.act("mnuGuid")->setText(KeyGuid::menuCaption(g->isOpen()));
}

void PracticeScreenPrivate::toggleGuide() {
    QPointer<KeyGuid>& g = guideWindow();
    if (g && g->isOpen()) {
        g->closeGuide();
    } else {
        if (!g) {
            g = new KeyGuid();
            // Closed, it is made again when asked for: its key labels kept
            // hidden were about 300 kB of idle memory.
            g->setAttribute(Qt::WA_DeleteOnClose);
        }
        const NormalLayout& L = normalLayout(size());
        const QPoint origin = board.form->mapToGlobal(QPoint(0, px(L.label6.top)));
        attachGuide();
        g->openAt(QPoint(q->frameGeometry().left(), origin.y()), size());
        if (engine->state() == RunState::Running) guideRefresh(engine->position(), !st.settings.guidesMissedOnly());
    }
    menus.act("mnuGuid")->setText(KeyGuid::menuCaption(g && g->isOpen()));
    q->activateWindow();
    (board.readyButton->isEnabled() ? static_cast<QWidget*>(board.readyButton) : board.form)->setFocus();
}

void PracticeScreenPrivate::openTargetDialog() {
    const ModeState& r = session.records();
    FrmMokuhyou dialog(mode, letterCase(), r.target, r.pace, r.table[0].time, session.dotSize(), size(), q);
    dialog.placeOver(q->frameGeometry());
    if (dialog.exec() != QDialog::Accepted) return;
    const auto& chosen = dialog.choice();
    session.setTarget({chosen.target, chosen.label}, chosen.pace, chosen.dotSize);
}

void PracticeScreenPrivate::openKeikaTimeDialog() {
    Settings& s = st.settings;
    FrmKeikaTime dialog({s.elapsedHidden(), s.lapsHidden(), s.missesHidden()}, size(), q);
    dialog.placeNextTo(q->frameGeometry());
    if (dialog.exec() != QDialog::Accepted) return;
    const auto& hidden = dialog.slotValues();
    s.setFiguresHidden(hidden[0] != 0, hidden[1] != 0, hidden[2] != 0);
    paintFigureLabels();
}

void PracticeScreenPrivate::openMissDialog() {
    Settings& s = st.settings;
    FrmMiss dialog(s.missLimit(), s.backSpaceAfterMiss(), size(), q);
    dialog.placeNextTo(q->frameGeometry());
    if (dialog.exec() != QDialog::Accepted) return;
    s.setMissLimit(dialog.missLimit());
    s.setBackSpaceAfterMiss(dialog.backSpaceOnMiss());
    session.settingsChanged();
}

// Saves the mode's state; a close that is no mode switch ends the program.
void PracticeScreenPrivate::closeFor(std::optional<PracticeMode> switchTo) {
    if (closed) return;
    closed = true;
    ui::showFileReport(q, session.close(switchTo));
}

}  // namespace kf
