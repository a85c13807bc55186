// What the practice window's menu items, READY and timers do.
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include "practice/screens/practice_menu_table.h"
#include "practice/screens/practice_screen_p.h"
#include "ui/desktop_open.h"

namespace kf {

using namespace practice_parts;
using ui::qs;

// Wires every named menu action, the READY button and the three timers to their handlers. It uses
// menus.act, which stops the program with qFatal on an unknown name, so each name used here must
// exist in the menus that build() made for this mode.
void PracticeScreenPrivate::connectCommands() {
    connectCommandItems();
    connectSettingItems();
    // Each connection uses q as its context object, so Qt drops it when the window is destroyed.
    // The helper captures by reference and is only called while this function runs.
    auto on = [&](const char* name, auto fn) { QObject::connect(menus.act(name), &QAction::triggered, q, fn); };
    // Handlers that only need the public window capture this pointer rather than the private
    // object.
    PracticeScreen* s = q;
    on("mnuYarinaoshi", [this] { engine->Restart(RestartCommand::Menu); });
    on("mnucc", [] {});
    on("mnuYarinaoshiP", [this] { engine->Restart(RestartCommand::PopupMenu); });
    on("mnuEnd", [s] { s->close(); });
    on("mnuEndb", [s] { s->close(); });
    // Each mode has a menu bar item and a pop-up twin whose name ends in P, and both map to the
    // same mode.
    const std::pair<const char*, PracticeMode> modeItems[] = {
        {"mnuNomi", PracticeMode::LettersOnly},  {"mnuLS", PracticeMode::MixedCase},
        {"mnuAll", PracticeMode::AllKeys},       {"mnuNum", PracticeMode::Digits},
        {"mnuNomiP", PracticeMode::LettersOnly}, {"mnuLSP", PracticeMode::MixedCase},
        {"mnuAllP", PracticeMode::AllKeys},      {"mnuNumP", PracticeMode::Digits},
    };
    for (auto [name, m] : modeItems) {
        QAction* a = menus.act(name);
        // Only the menu bar item of the mode already shown is made checked, and triggering it just
        // puts the mark back. The pop-up twin of that mode takes the else branch. For example, in
        // Digits mode "mnuNum" stays checked, and "mnuNumP" calls switchMode(Digits).
        if (m == mode && QString::fromLatin1(name).back() != QLatin1Char('P')) {
            a->setCheckable(true);
            a->setChecked(true);
            // Triggering a checkable action toggles it, so without this the mark on the current
            // mode would clear.
            QObject::connect(a, &QAction::triggered, q, [a] { a->setChecked(true); });
        } else {
            const PracticeMode target = m;
            on(name, [s, target] { s->switchMode(target); });
        }
    }
    on("mnuGuid", [this] { toggleGuide(); });
    on("mnuMokuhyou", [this] {
        // Ctrl+M reaches this handler even while setRunMenusEnabled(false) has disabled the Option
        // menu, so the handler checks that menu itself.
        if (menus.menuNamed("mnuOption")->isEnabled()) openTargetDialog();
    });
    on("mnuKeikaTime", [this] { openKeikaTimeDialog(); });
    on("mnuMissJougen", [this] { openMissDialog(); });
    on("mnuWeb", [this] {
        // The page opens only while the ranking menu is enabled and enableCommands has enabled the
        // item. If the open fails, tellOpenFailure shows the message together with the URL.
        if (menus.menuNamed("mnuSekai")->isEnabled() && menus.act("mnuWeb")->isEnabled())
            ui::openWithDesktop(QUrl(QString::fromUtf8(kRankingPageUrl)),
                                ui::tellOpenFailure(q, qs("ランキングのページを開けませんでした。ブラウザーが登録されて"
                                                          "いない可能性があります。\n") +
                                                           QString::fromUtf8(kRankingPageUrl)));
    });
    on("mnuReadMe", [this] { openReadMe(); });
    // mnuConti and mnuOnce form one exclusive group, so the session sees exactly one of the two
    // choices.
    on("mnuConti", [this] { session.setOnceMode(false); });
    on("mnuOnce", [this] { session.setOnceMode(true); });
    on("mnuNormal", [s] { s->setCompact(!s->isCompact()); });

    // READY starts the countdown only from Idle, so clicks during a countdown or a run are
    // ignored.
    QObject::connect(board.readyButton, &QPushButton::clicked, q, [this] {
        if (engine->state() == RunState::Idle) engine->StartCountdown();
    });
    // Each timer only forwards its timeout to the engine, which owns the run's timing.
    QObject::connect(elapsedClock, &QTimer::timeout, q, [this] { engine->elapsedTick(); });
    QObject::connect(countdownClock, &QTimer::timeout, q, [this] { engine->countdownTick(); });
    QObject::connect(paceClock, &QTimer::timeout, q, [this] { engine->paceTick(); });
}

// Commands whose screens come from elsewhere run only while enabled, so a
// shortcut of a disabled menu does nothing either.
void PracticeScreenPrivate::connectCommandItems() {
    for (const CommandItem& c : commandItems()) {
        const Command command = c.command;
        const char* owner = c.menu;
        const ui::Placing placing = c.placing;
        QObject::connect(menus.act(c.name), &QAction::triggered, q, [this, command, owner, placing] {
            // The owner can be "results", an alias that build() stores for the mode's results
            // menu. menuNamed resolves that alias.
            if (menus.menuNamed(owner)->isEnabled()) runCommand(command, placing);
        });
        // The pop-up twin skips the check on the owner menu and always opens Fitted. It can only
        // be reached through the pop-up or compactCommandKey, and that function triggers it only
        // while the twin itself is enabled.
        if (c.popup)
            QObject::connect(menus.act(c.popup), &QAction::triggered, q,
                             [this, command] { runCommand(command, ui::Placing::Fitted); });
    }
}

// The option items that only change a setting (and the engine's view of it).
void PracticeScreenPrivate::connectSettingItems() {
    auto on = [&](const char* name, auto fn) { QObject::connect(menus.act(name), &QAction::triggered, q, fn); };
    PracticeScreen* s = q;
    auto engineFollows = [this] { session.settingsChanged(); };
    // Only sizes 2 to 4 are connected. The size-1 items are built hidden and have no handler. The
    // flag tells setScreenSize whether the choice came from the pop-up copy.
    for (int k = 2; k <= 4; ++k) {
        on(qPrintable(numbered("mnuPoint", k)), [s, k] { s->setScreenSize(k, false); });
        on(qPrintable(numbered("mnuPointP", k)), [s, k] { s->setScreenSize(k, true); });
    }
    // Index 6 of the font list is a separator, not a font, so it gets no handler.
    for (int k = 0; k < 9; ++k)
        if (k != 6) on(qPrintable(numbered("mnuFontA", k)), [s, k] { s->chooseFont(k); });
    for (int k = 0; k < 4; ++k)
        on(kCountdownItems[k], [this, k, engineFollows] {
            st.settings.setCountdownChoice(k);
            engineFollows();
        });
    // These settings are only stored. Unlike the countdown, guide and sound items, they do not
    // call engineFollows.
    on("mnuHyoujiAri", [this] { st.settings.setDetailsEachRun(true); });
    on("mnuHyoujiNshi", [this] { st.settings.setDetailsEachRun(false); });
    on("mnuZenbuGuide", [this, engineFollows] {
        st.settings.setGuidesMissedOnly(false);
        engineFollows();
    });
    on("mnuMissGuide", [this, engineFollows] {
        st.settings.setGuidesMissedOnly(true);
        engineFollows();
    });
    on("mnuOtoY", [this, engineFollows] {
        st.settings.setMissSoundMuted(false);
        engineFollows();
    });
    on("mnuOtoN", [this, engineFollows] {
        st.settings.setMissSoundMuted(true);
        engineFollows();
    });
    on("mnuEscY", [this] { st.settings.setKeepsAbortedRuns(true); });
    on("mnuEscN", [this] { st.settings.setKeepsAbortedRuns(false); });
    on("mnuUwagaki", [this] { st.settings.setTop99Dated(false); });
    on("mnuHiduke", [this] { st.settings.setTop99Dated(true); });
    // The letter-case and keyboard items exist only in the modes whose menus build() creates them
    // for. Connecting them in any other mode would make act stop the program.
    if (mode == PracticeMode::LettersOnly) {
        on("mnuOmoji", [s] { s->setLetterCase(LetterCase::Capitals); });
        on("mnuKomoji", [s] { s->setLetterCase(LetterCase::Small); });
    }
    if (mode == PracticeMode::AllKeys) {
        on("mnuDos", [this] { st.settings.setKeyboard(KeyboardKind::DosV); });
        on("mnuNec", [this] { st.settings.setKeyboard(KeyboardKind::Pc98); });
    }
}

}  // namespace kf
