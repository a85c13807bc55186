/*
 * Runs a small always-on-top tool window of kGuideKeyCount caption labels that lights keys for the
 * practice screen while handing the keyboard back to it. The engine-facing calls do nothing while
 * the window is hidden; otherwise they update m_lights, and paintKeys then repaints only the
 * labels whose colours changed. openAt lays the window out, places it, paints it, shows it and
 * gives activation back. event() does the same whenever the window is activated, and where that
 * fails forwardKey passes its key events on to the window that owns the keyboard. Closing clears
 * the lights and emits guideClosed.
 */
#include "practice/screens/key_guide_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>

#include "ui/figure_label.h"
#include "ui/qt_bridge.h"

namespace kf {

using ui::px;
using ui::qs;

// A tool window that stays on top, asks not to take focus, has a fixed size and offers only a
// title and a close button.
KeyGuid::KeyGuid(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("KeyGuid");
    setWindowTitle(QStringLiteral("キーのガイド"));
    // show() is asked not to activate the window; giveFocusBack still runs after show() and on
    // activation.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < kGuideKeyCount; ++i) {
        // All labels share one glyph cache. As children of the guide, they are deleted with it.
        auto* key = new ui::FigureLabel(qs(keyCaption(i)), &m_captionGlyphs, this);
        key->setObjectName(QStringLiteral("Key%1").arg(i));
        key->setAlignment(Qt::AlignCenter);
        key->setFrameStyle(QFrame::Panel | QFrame::Raised);
        key->setLineWidth(1);
        key->setAutoFillBackground(true);
        key->setFocusPolicy(Qt::NoFocus);
        m_keys[i] = key;
    }
    // Medium stands until openAt applies the chosen size, so a new window already has geometry and
    // fonts.
    applyLayout(ScreenSize::Medium);
    // Default-constructed QColor entries are invalid, so no label matches on this first pass and
    // every key is painted once.
    paintKeys();
}

KeyGuid::~KeyGuid() = default;

QString KeyGuid::menuCaption(bool guideOpen) {
    // Both captions use the same &G mnemonic, so the menu's access key stays the same whether the
    // guide is open or closed.
    return guideOpen ? QStringLiteral("キーのガイドを閉じる(&G)") : QStringLiteral("キーのガイドを表示(&G)");
}

void KeyGuid::applyLayout(ScreenSize size) {
    const GuideLayout layout = KeyGuideLayout(size);
    const QFont font = ui::makeFont(QStringLiteral("ＭＳ Ｐゴシック"), layout.fontSize);
    for (int i = 0; i < kGuideKeyCount; ++i) {
        const TwipsRect& r = layout.keys[i];
        m_keys[i]->setGeometry(ui::twipsRect(r.left, r.top, r.width, r.height));
        m_keys[i]->setFont(font);
    }
    // The fixed size is the layout's inner area, converted from twips, so the window cannot be
    // resized.
    setFixedSize(px(layout.innerWidth), px(layout.innerHeight));
}

void KeyGuid::paintKeys() {
    // The palette is read on every pass, so a theme change shows up at the next paint.
    const QColor face = QApplication::palette().color(QPalette::Button);
    const QColor text = QApplication::palette().color(QPalette::ButtonText);
    for (int i = 0; i < kGuideKeyCount; ++i) {
        const auto normal = keyColour(i);
        // Precedence: a lit key takes kLitKeyColour, then the key's own colour if keyColour gives
        // one, then the button face.
        const QColor back = m_lights.isLit(i) ? ui::toQColor(kLitKeyColour) : normal ? ui::toQColor(*normal) : face;
        // A changed text colour fails this test for every key, so each key is then repainted.
        if (m_shownFace[i] == back && m_shownText == text) continue;
        QPalette pal = m_keys[i]->palette();
        pal.setColor(QPalette::Window, back);
        pal.setColor(QPalette::WindowText, text);
        m_keys[i]->setPalette(pal);
        m_shownFace[i] = back;
    }
    // Set after the loop, so during the pass every key is compared with the previous text colour.
    m_shownText = text;
}

void KeyGuid::openAt(const QPoint& topLeft, int screenSize) {
    applyLayout(screenSizeFromSetting(screenSize));
    move(topLeft);
    paintKeys();
    show();
    giveFocusBack();
}

void KeyGuid::closeGuide() {
    // A hidden guide is not closed again, so guideClosed is not emitted twice.
    if (isVisible()) close();
}

void KeyGuid::setPracticeScreen(QWidget* practiceScreen) { m_practiceScreen = practiceScreen; }

void KeyGuid::RefreshGuide(PracticeMode mode, const Drill& drill, int position, const GuideOptions& options) {
    // While closed, the lights are not updated either; the opener has to refresh them after
    // openAt, as toggleGuide does during a run.
    if (!isOpen()) return;
    m_lights.RefreshGuide(mode, drill, position, options);
    paintKeys();
}

void KeyGuid::LightMiss(PracticeMode mode, const Drill& drill, int position, const GuideOptions& options) {
    if (!isOpen()) return;
    m_lights.LightMiss(mode, drill, position, options);
    paintKeys();
}

void KeyGuid::ResetGuide() {
    if (!isOpen()) return;
    m_lights.ResetGuide();
    paintKeys();
}

void KeyGuid::refresh(PracticeMode mode, std::string_view cell, bool lightCurrent, KeyboardKind keyboard) {
    if (!isOpen()) return;
    m_lights.refresh(mode, cell, lightCurrent, keyboard);
    paintKeys();
}

void KeyGuid::lightMiss(PracticeMode mode, std::string_view cell, bool lightBackSpace, bool lightKey,
                        KeyboardKind keyboard) {
    if (!isOpen()) return;
    m_lights.lightMiss(mode, cell, lightBackSpace, lightKey, keyboard);
    paintKeys();
}

void KeyGuid::closeEvent(QCloseEvent* event) {
    // Lights from a closed guide must not show up when it opens again.
    m_lights.ResetGuide();
    paintKeys();
    // Accepting lets the close go ahead; toggleGuide sets WA_DeleteOnClose, so the window is then
    // destroyed.
    event->accept();
    Q_EMIT guideClosed();
}

bool KeyGuid::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
        // Typing goes on in the practice screen even when the guide gets clicked.
        giveFocusBack();
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // A forwarded key is consumed here. Without an owner it falls through to the guide's own
        // handling.
        if (forwardKey(static_cast<QKeyEvent*>(event))) return true;
        break;
    default: break;
    }
    return QWidget::event(event);
}

QWidget* KeyGuid::keyboardOwner() const {
    // While a modal dialog is up, no owner is returned, so the guide leaves activation and keys
    // alone.
    if (QApplication::activeModalWidget()) return nullptr;
    QWidget* owner = m_practiceScreen;
    if (owner && owner->window()->isVisible()) return owner;
    // The screen that opened the guide has been replaced by another mode's:
    // the keyboard belongs to the program's other visible window.
    owner = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && !(w->windowFlags() & Qt::Tool) && w->windowType() == Qt::Window) owner = w;
    return owner;
}

void KeyGuid::giveFocusBack() {
    QWidget* owner = keyboardOwner();
    if (!owner) return;
    owner->window()->activateWindow();
    // A child owner also needs the focus inside its window; for a window owner, activation alone
    // is enough.
    if (owner != owner->window()) owner->setFocus(Qt::ActiveWindowFocusReason);
}

// Where a client cannot hand the activation back (Wayland without the
// activation protocol), the guide keeps the keyboard; its keys then go on to
// the practice screen as if typed there, menu shortcuts included.
bool KeyGuid::forwardKey(QKeyEvent* key) {
    QWidget* owner = keyboardOwner();
    if (!owner) return false;
    QWidget* window = owner->window();
    QWidget* target = window->focusWidget() ? window->focusWidget() : owner;
    // A new event with the original key, modifiers, native codes, text, auto-repeat and count, so
    // the target cannot tell it from a real key.
    auto copy = [&](QEvent::Type type) {
        return QKeyEvent(type, key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                         key->nativeModifiers(), key->text(), key->isAutoRepeat(), key->count());
    };
    if (key->type() == QEvent::KeyPress) {
        // As Qt does before a press, the target first gets an ignored ShortcutOverride. If it
        // accepts, it wants the key itself and the shortcut search is skipped.
        QKeyEvent override = copy(QEvent::ShortcutOverride);
        override.ignore();
        QCoreApplication::sendEvent(target, &override);
        if (!override.isAccepted()) {
            const QKeySequence pressed(key->keyCombination());
            // The first enabled QAction under the owner window whose shortcut matches wins, and
            // only it is triggered.
            for (QAction* action : window->findChildren<QAction*>()) {
                if (action->isEnabled() && action->shortcut() == pressed) {
                    action->trigger();
                    return true;
                }
            }
            if (auto* bar = window->findChild<QMenuBar*>(); bar && bar->isVisible()) {
                for (QAction* menu : bar->actions()) {
                    // QKeySequence::mnemonic turns the '&' letter of a menu title into Alt plus
                    // that letter. A match opens that menu, as pressing it in the window would.
                    if (menu->isEnabled() && QKeySequence::mnemonic(menu->text()) == pressed) {
                        bar->setActiveAction(menu);
                        return true;
                    }
                }
            }
        }
    }
    // Releases, and presses that matched no shortcut or menu, reach the target as plain key
    // events; the result is always true once an owner exists.
    QKeyEvent forwarded = copy(key->type());
    QCoreApplication::sendEvent(target, &forwarded);
    return true;
}

}  // namespace kf
