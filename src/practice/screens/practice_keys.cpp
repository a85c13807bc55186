// Keys and mouse buttons of the practice screen: the run's keys go to the
// engine first; while idle, READY's keys, compact mode's stand-ins for the
// menu bar and the background's pop-up.
#include "practice/screens/practice_screen_p.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>

#include "practice/screens/practice_menu_table.h"
#include "ui/cell_array.h"
#include "ui/key_map.h"

namespace kf {

using namespace practice_parts;

bool PracticeScreenPrivate::handleKey(QObject* watched, QKeyEvent* event) {
    const int key = ui::virtualKey(*event);
    const int shift = ui::shiftState(event->modifiers());
    bool taken = false;
    const bool wasIdle = engine->state() == RunState::Idle;
    if (key != 0) taken = engine->keyDown(key, shift);
    if (judgesByCharacter(mode) && engine->state() == RunState::Running) {
        if (const int ch = ui::characterCode(*event)) taken = engine->character(ch) || taken;
    }
    if (taken || keysFirst) return true;
    if (!wasIdle || engine->state() != RunState::Idle) return false;
    QPushButton* ready = board.readyButton;
    if (watched == board.form && ready->isEnabled()) {
        // The form kept the focus from the last run (the window was not in
        // front when it ended): READY takes it back and the key counts as its own.
        ready->setFocus();
        if (ui::virtualKey(*event) == ui::vk::Space) {
            ready->click();
            return true;
        }
        return readyKey(event);
    }
    return watched == ready && readyKey(event);
}

// Keys of the READY button while the screen is idle.
bool PracticeScreenPrivate::readyKey(QKeyEvent* event) {
    const int key = ui::virtualKey(*event);
    const int shift = ui::shiftState(event->modifiers());
    if (key == ui::vk::F11 || key == ui::vk::Apps) {
        const QPoint at = compact() ? board.stripWindow->mapToGlobal(QPoint(0, 0))
                                    : board.grid->mapToGlobal(board.grid->cell(0).rect.topLeft());
        q->showTimePopup(at, false);
        return true;
    }
    if (key == ui::vk::Enter) {  // Enter presses the focused READY like Space
        board.readyButton->click();
        return true;
    }
    if (key == ui::vk::F2 && shift != 2) {
        q->setCompact(!compact());
        return true;
    }
    if (!compact()) return false;  // the menu bar's shortcuts do the rest
    if (shift == 2 && key >= ui::vk::F1 && key <= ui::vk::F1 + 3) {
        const PracticeMode modes[4] = {PracticeMode::LettersOnly, PracticeMode::MixedCase, PracticeMode::AllKeys,
                                       PracticeMode::Digits};
        q->switchMode(modes[key - ui::vk::F1]);
        return true;
    }
    return compactCommandKey(key, shift);
}

// Compact mode hides the menu bar, so its shortcuts reach the pop-up twins
// here: a Ctrl key needs Ctrl (held alone), a plain function key takes any
// shift state unless a Ctrl row claims it.
bool PracticeScreenPrivate::compactCommandKey(int key, int shift) {
    const CommandItem* hit = nullptr;
    for (const CommandItem& c : commandItems()) {
        if (!c.popup || ui::virtualKey(c.key.key(), {}) != key) continue;
        const bool ctrl = c.key.keyboardModifiers().testFlag(Qt::ControlModifier);
        if (ctrl && shift == 2) {
            hit = &c;
            break;
        }
        if (!ctrl && !hit) hit = &c;
    }
    if (!hit) return false;
    QAction* a = menus.act(hit->popup);
    if (a->isEnabled()) a->trigger();
    return true;
}

bool PracticeScreen::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(event);
        const int before = d->engine->position();
        const bool handled = d->handleKey(watched, ke);
        if (d->engine->position() != before && d->engine->position() > 0) Q_EMIT keyStamped(d->engine->position());
        return handled;
    }
    case QEvent::ShortcutOverride: {
        // While a run is going the keys belong to the run, except the Ctrl
        // shortcuts of the two menus that stay usable.
        auto* ke = static_cast<QKeyEvent*>(event);
        if (d->keysFirst && !(ke->modifiers() & Qt::ControlModifier)) {
            event->accept();
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::RightButton) return false;
        QWidget* w = static_cast<QWidget*>(watched);
        const QPoint local = me->position().toPoint();
        QWidget* hit = w == d->board.form ? d->board.form->childAt(local) : w;
        if (hit && !d->board.isFigure(hit)) return false;
        if (d->board.readyButton->isEnabled()) {
            showTimePopup(me->globalPosition().toPoint(), hit == nullptr);
        } else if (isCompact()) {
            d->menus.menuNamed("mnuEscape")->popup(me->globalPosition().toPoint());
        }
        return true;
    }
    default: return QMainWindow::eventFilter(watched, event);
    }
}

bool PracticeScreen::focusNextPrevChild(bool next) {
    if (d->keysFirst) return false;  // Tab is a key of the run
    return QMainWindow::focusNextPrevChild(next);
}

void PracticeScreen::inputMethodEvent(QInputMethodEvent* event) {
    d->engine->keyDown(ui::vk::ImeProcess, 0);
    event->accept();
}

}  // namespace kf
