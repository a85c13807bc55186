/*
 * Makes Enter act as OK and Esc as Cancel in every option dialog. Keys reach handleKey by
 * keyPressEvent on the dialog itself, or by eventFilter once routeEnterAndEscape has made the
 * dialog a filter of its children, so a focused child never sees those two keys.
 */
#include "ui/option_dialog.h"

#include <QKeyEvent>

namespace kf::ui {

void OptionDialog::routeEnterAndEscape() {
    // Only children that exist at this call get the filter; a control added later handles Enter
    // and Esc itself.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

bool OptionDialog::handleKey(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        ok();
        return true;
    }
    if (key == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}

bool OptionDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event)->key())) return true;
    return QDialog::eventFilter(watched, event);
}

void OptionDialog::keyPressEvent(QKeyEvent* event) {
    if (!handleKey(event->key())) QDialog::keyPressEvent(event);
}

}  // namespace kf::ui
