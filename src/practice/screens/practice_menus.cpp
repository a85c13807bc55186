// The practice screen's menu bar and pop-ups: built, checked from the
// settings, enabled and connected.
#include "practice/screens/practice_screen_p.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include "practice/screens/practice_menu_table.h"
#include "ui/desktop_open.h"

namespace kf {

using namespace practice_parts;
using ui::qs;

namespace {

// The ranking site's page is the project's to name at build time
// (-DKEYFORN_RANKING_URL=…); without one the command stays disabled.
#ifndef KEYFORN_RANKING_URL
#define KEYFORN_RANKING_URL ""
#endif
const char* const kRankingPageUrl = KEYFORN_RANKING_URL;

const char* const kSizeCaptions[5] = {nullptr, "最大(&G)", "大(&L)", "中(&M)", "小(&S)"};
const char* const kCountdownItems[4] = {"mnu3", "mnu2", "mnu1", "mnu0"};

QString numbered(const char* name, int k) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(k); }

}  // namespace

QAction* PracticeScreenPrivate::act(const char* name) const {
    auto it = actions.find(QString::fromLatin1(name));
    if (it == actions.end()) qFatal("practice screen: no menu item %s", name);
    return it->second;
}

QMenu* PracticeScreenPrivate::menuNamed(const char* name) const {
    auto it = menus.find(QString::fromLatin1(name));
    if (it == menus.end()) qFatal("practice screen: no menu %s", name);
    return it->second;
}

QAction* PracticeScreenPrivate::item(QMenu* menu, const char* name, const char* caption, const QKeySequence& key) {
    QAction* a = menu->addAction(qs(caption));
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        menuBarKeys.emplace_back(a, key);
    }
    actions[a->objectName()] = a;
    return a;
}

QMenu* PracticeScreenPrivate::subMenu(QMenu* parent, const char* name, const char* caption) {
    QMenu* m = parent->addMenu(qs(caption));
    m->setObjectName(QString::fromLatin1(name));
    m->menuAction()->setObjectName(QString::fromLatin1(name));
    menus[m->objectName()] = m;
    actions[m->objectName()] = m->menuAction();
    return m;
}

QAction* PracticeScreenPrivate::choice(QMenu* menu, QActionGroup* group, const char* name, const char* caption) {
    QAction* a = item(menu, name, caption);
    a->setCheckable(true);
    if (group) group->addAction(a);
    return a;
}

QAction* PracticeScreenPrivate::separator(QMenu* menu, const char* name) {
    QAction* s = menu->addSeparator();
    s->setObjectName(QString::fromLatin1(name));
    actions[s->objectName()] = s;
    return s;
}

// The rows of the command table that belong to `owner`, as menu bar items or
// as their pop-up twins.
void PracticeScreenPrivate::addCommandItems(QMenu* menu, const char* owner, bool popup) {
    for (const CommandItem& c : commandItems()) {
        if (qstrcmp(c.menu, owner) != 0 || (popup && !c.popup)) continue;
        if (popup) {
            if (c.popupSeparatorBefore) separator(menu, c.popupSeparatorBefore);
            item(menu, c.popup, c.popupCaption);
        } else {
            if (c.separatorBefore) separator(menu, c.separatorBefore);
            item(menu, c.name, c.caption, c.key.key() == Qt::Key_unknown ? QKeySequence() : QKeySequence(c.key));
        }
    }
}

void PracticeScreenPrivate::buildMenus() {
    QMenuBar* bar = q->menuBar();
    auto top = [&](const char* name, const char* caption) {
        QMenu* m = bar->addMenu(qs(caption));
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        menus[m->objectName()] = m;
        return m;
    };
    auto group = [&] { return new QActionGroup(q); };
    const bool letters = mode == PracticeMode::LettersOnly;

    QMenu* file = top("mnuFile", "ファイル(&F)");
    item(file, "mnuYarinaoshi", "やり直し     Esc");
    addCommandItems(file, "mnuFile", false);
    separator(file, "mnuKugiriC");
    item(file, "mnuEnd", "終了(&X)");

    QMenu* trial = top("mnuTrial", "練習モード(&T)");
    item(trial, "mnuNomi", "大（小）文字のみ(&1)", QKeySequence(Qt::CTRL | Qt::Key_F1));
    item(trial, "mnuLS", "大小文字混在(&2)", QKeySequence(Qt::CTRL | Qt::Key_F2));
    item(trial, "mnuAll", "すべてのキー(&3)", QKeySequence(Qt::CTRL | Qt::Key_F3));
    item(trial, "mnuNum", "数字(&4)", QKeySequence(Qt::CTRL | Qt::Key_F4));

    QMenu* results = top(letters ? "mnuShousai" : "mnuKekka", "結果表示(&K)");
    menus[QStringLiteral("results")] = results;
    addCommandItems(results, "results", false);

    QMenu* option = top("mnuOption", "オプション(&O)");
    item(option, "mnuGuid", "キーのガイドを表示(&G)");
    separator(option, "mnuSepa96");
    QMenu* sizes = subMenu(option, "mnuSizes", "文字・画面サイズ設定(&S)");
    QActionGroup* sizeGroup = group();
    for (int k = 1; k <= 4; ++k)
        sizeItems[k] = choice(sizes, sizeGroup, qPrintable(numbered("mnuPoint", k)), kSizeCaptions[k]);
    sizeItems[1]->setVisible(false);
    QMenu* fonts = subMenu(option, "mnuFont", "フォント設定(&F)");
    QActionGroup* fontGroup = group();
    for (int k = 0; k < 9; ++k) {
        fontItems[k] = k == 6 ? separator(fonts, "mnuFontA(6)")
                              : choice(fonts, fontGroup, qPrintable(numbered("mnuFontA", k)), kFontItems[k].caption);
    }
    QMenu* count = subMenu(option, "mnuCountDown", "カウントダウン設定(&C)");
    QActionGroup* countGroup = group();
    const char* countCaptions[4] = {"３秒後にスタート(&3)", "２秒後にスタート(&2)", "１秒後にスタート(&1)",
                                    "すぐにスタート(&0)"};
    for (int k = 0; k < 4; ++k) choice(count, countGroup, kCountdownItems[k], countCaptions[k]);
    QMenu* kekka = subMenu(option, "mnuKekkaSettei", "結果表示設定(&K)");
    QActionGroup* kekkaGroup = group();
    choice(kekka, kekkaGroup, "mnuHyoujiAri", "一回ごとに詳細を表示する(&Y)");
    choice(kekka, kekkaGroup, "mnuHyoujiNshi", "一回ごとに詳細を表示しない(&N)");
    QMenu* waku = subMenu(option, "mnuWaku", "文字枠設定(&W)");
    item(waku, "mnuWakunAri", "文字枠あり(&Y)");
    item(waku, "mnuWakuNashi", "文字枠なし(&N)");
    waku->menuAction()->setVisible(false);
    QMenu* guide = subMenu(option, "mnuGuideSettei", "キーのガイド設定(&D)");
    QActionGroup* guideGroup = group();
    choice(guide, guideGroup, "mnuZenbuGuide", "全文字ガイドする(&A)");
    choice(guide, guideGroup, "mnuMissGuide", "ミスした文字だけガイドする(&M)");
    QMenu* sound = subMenu(option, "mnuMissOto", "ミスの音設定(&O)");
    QActionGroup* soundGroup = group();
    choice(sound, soundGroup, "mnuOtoY", "音を出す(&Y)");
    choice(sound, soundGroup, "mnuOtoN", "音を出さない(&N)");
    QMenu* esc = subMenu(option, "mnuEsc", "Esc等履歴設定(&E)");
    QActionGroup* escGroup = group();
    choice(esc, escGroup, "mnuEscY", "中断した記録も保存する(&Y)");
    choice(esc, escGroup, "mnuEscN", "中断した記録は保存しない(&N)");
    QMenu* tp99 = subMenu(option, "mnuTP99", "TOP99保存設定(&T)");
    QActionGroup* tp99Group = group();
    choice(tp99, tp99Group, "mnuUwagaki", "常に上書き保存する(&U)");
    choice(tp99, tp99Group, "mnuHiduke", "日付単位で保存する(&H)");
    if (letters) {
        QMenu* nomi = subMenu(option, "mnuNomiSettei", "大文字・小文字設定(&L)");
        QActionGroup* g = group();
        choice(nomi, g, "mnuOmoji", "大文字のみ(&L)");
        choice(nomi, g, "mnuKomoji", "小文字のみ(&S)");
    }
    if (mode == PracticeMode::AllKeys) {
        QMenu* kankyou = subMenu(option, "mnuKankyou", "環境設定(&S)");
        QActionGroup* g = group();
        choice(kankyou, g, "mnuDos", "DOS/V系(&D)");
        choice(kankyou, g, "mnuNec", "NEC98系(&N)");
    }
    separator(option, letters ? "mnu104" : "mnuQQ");
    // The digits screen's item is spelt differently; both names find it.
    QAction* target = item(option, mode == PracticeMode::Digits ? "mnuMokuHyou" : "mnuMokuhyou", "目標設定(&M)...",
                           QKeySequence(Qt::CTRL | Qt::Key_M));
    actions[QStringLiteral("mnuMokuhyou")] = target;
    item(option, "mnuKeikaTime", "経過タイム等表示設定(&Q)...");
    item(option, "mnuMissJougen", "ミス制限設定(&U)...");

    QMenu* sekai = top("mnuSekai", "ランキング(&W)");
    item(sekai, "mnuWeb", "ネットランキングに接続(&H)...", QKeySequence(Qt::Key_F8));
    addCommandItems(sekai, "mnuSekai", false);

    QMenu* help = top("mnuHelp", "ヘルプ(&H)");
    item(help, "mnuReadMe", "ReadMe(&R)");

    // Pop-up mnuTimea: the background's menu, and in compact mode the menu bar's stand-in.
    auto* timea = new QMenu(q);
    timea->setObjectName(QStringLiteral("mnuTimea"));
    menus[QStringLiteral("mnuTimea")] = timea;
    QMenu* timeb = subMenu(timea, "mnuTimeb", "00時間 00分 経過(&J)");
    QActionGroup* onceGroup = group();
    choice(timeb, onceGroup, "mnuConti", "練習続行(&C)")->setChecked(true);
    choice(timeb, onceGroup, "mnuOnce", "あと１回で終了(&O)");
    separator(timeb, "mnuKugiriZ");
    item(timeb, "mnuEndb", "終了(&X)");
    separator(timea, "mnuaa");
    item(timea, "mnuNormal", "コンパクトモード(&C)        F2");
    compactOnlyItems.push_back(item(timea, "mnucc", "やり直し                     Esc"));
    compactOnlyItems.push_back(separator(timea, "mnubb"));
    QMenu* dd = subMenu(timea, "mnudd", "練習モード(&T)");
    compactOnlyItems.push_back(dd->menuAction());
    item(dd, "mnuNomiP", "大（小）文字のみ(&1)           Ctrl+F1");
    item(dd, "mnuLSP", "大小文字混在(&2)              Ctrl+F2");
    item(dd, "mnuAllP", "すべてのキー(&3)                 Ctrl+F3");
    item(dd, "mnuNumP", "数字(&4)                          Ctrl+F4");
    QMenu* shousaiP = subMenu(timea, "mnuShousaiP", "結果表示(&K)");
    compactOnlyItems.push_back(shousaiP->menuAction());
    addCommandItems(shousaiP, "results", true);
    compactOnlyItems.push_back(separator(timea, "mnuhh"));
    QMenu* sizeP = subMenu(timea, "mnuSizeP", "文字・画面サイズ設定(&S)");
    compactOnlyItems.push_back(sizeP->menuAction());
    QActionGroup* sizeGroupP = group();
    for (int k = 1; k <= 4; ++k)
        sizeItemsP[k] = choice(sizeP, sizeGroupP, qPrintable(numbered("mnuPointP", k)), kSizeCaptions[k]);
    sizeItemsP[1]->setVisible(false);

    auto* escape = new QMenu(q);
    escape->setObjectName(QStringLiteral("mnuEscape"));
    menus[QStringLiteral("mnuEscape")] = escape;
    item(escape, "mnuYarinaoshiP", "やり直し     Esc");
}

void PracticeScreenPrivate::applySettingsToMenus() {
    const Settings& s = st.settings;
    act(kCountdownItems[s.countdownChoice()])->setChecked(true);
    act(s.detailsEachRun() ? "mnuHyoujiAri" : "mnuHyoujiNshi")->setChecked(true);
    act(s.guidesMissedOnly() ? "mnuMissGuide" : "mnuZenbuGuide")->setChecked(true);
    act(s.missSoundMuted() ? "mnuOtoN" : "mnuOtoY")->setChecked(true);
    act(s.keepsAbortedRuns() ? "mnuEscY" : "mnuEscN")->setChecked(true);
    act(s.top99Dated() ? "mnuHiduke" : "mnuUwagaki")->setChecked(true);
    if (mode == PracticeMode::AllKeys) act(s.keyboard() == KeyboardKind::Pc98 ? "mnuNec" : "mnuDos")->setChecked(true);
    if (mode == PracticeMode::LettersOnly)
        act(st.letterCase == LetterCase::Small ? "mnuKomoji" : "mnuOmoji")->setChecked(true);
    sizeItems[size()]->setChecked(true);
    sizeItemsP[size()]->setChecked(true);

    // The drill font's item; an unknown stored font checks nothing.
    const QString face = qs(s.drillFont());
    const bool bold = s.drillFontBold();
    for (int k = 0; k < 9; ++k) {
        if (k == 6) continue;
        fontItems[k]->setEnabled(k < 2 || ui::isFontAvailable(qs(kFontItems[k].face), families));
        if (face == qs(kFontItems[k].face) && bold == kFontItems[k].bold) fontItems[k]->setChecked(true);
    }
    const QString sizeCaption =
        face == QLatin1String("FixedSys") ? qs("画面サイズ設定(&S)") : qs("文字・画面サイズ設定(&S)");
    menuNamed("mnuSizes")->setTitle(sizeCaption);
    menuNamed("mnuSizeP")->setTitle(sizeCaption);

    act("mnuz")->setVisible(st.rankingListPresent);
    act("mnuZenkoku")->setVisible(st.rankingListPresent);
    if (auto* g = guideWindow().data()) act("mnuGuid")->setText(KeyGuid::menuCaption(g->isOpen()));
}

// A command is usable when its screen is there and the records it shows exist.
bool PracticeScreenPrivate::commandUsable(const CommandItem& c) const {
    if (!navigator.canOpen(c.command)) return false;
    switch (c.rule) {
    case CommandRule::Always: return true;
    case CommandRule::TableHasRun: return session.tableHasRun();
    case CommandRule::LastRunStored: return session.lastRunStored();
    case CommandRule::BestRecord: return session.hasDetail(BestRunRecord);
    case CommandRule::FewMissRecord: return session.hasDetail(FewMissRecord);
    case CommandRule::NoMissRecord: return session.hasDetail(NoMissRecord);
    case CommandRule::NotSmallSize: return size() != kSizeSmall;
    }
    return false;
}

void PracticeScreenPrivate::updateCommandStates() {
    for (const CommandItem& c : commandItems()) {
        const bool on = commandUsable(c);
        act(c.name)->setEnabled(on);
        if (c.popup) act(c.popup)->setEnabled(on);
    }
    act("mnuWeb")->setEnabled(kRankingPageUrl[0] != '\0');
}

void PracticeScreenPrivate::updateModeTexts() {
    const LetterCase lc = letterCase();
    q->setWindowTitle(qs(modeWindowCaption(mode, lc)));
    label7->setText(qs(modeLabelCaption(mode, lc)));
    setLabelInk(label7, mode == PracticeMode::Digits ? kDigitsLabel7Ink : modeColour(mode, lc));
    const QString prefix = qs(modeMenuPrefix(mode, lc));
    for (const CommandItem& c : commandItems())
        if (c.modePrefixed) act(c.name)->setText(prefix + qs(c.caption));
    act("mnuMokuhyou")->setText(prefix + qs("目標設定(&M)..."));
    if (mode == PracticeMode::LettersOnly) act(lc == LetterCase::Small ? "mnuKomoji" : "mnuOmoji")->setChecked(true);
}

// ---- connecting ----

void PracticeScreenPrivate::connectCommands() {
    connectCommandItems();
    connectSettingItems();
    auto on = [&](const char* name, auto fn) { QObject::connect(act(name), &QAction::triggered, q, fn); };
    PracticeScreen* s = q;
    on("mnuYarinaoshi", [this] { engine->Restart(RestartCommand::Menu); });
    on("mnucc", [] {});
    on("mnuYarinaoshiP", [this] { engine->Restart(RestartCommand::PopupMenu); });
    on("mnuEnd", [s] { s->close(); });
    on("mnuEndb", [s] { s->close(); });
    const std::pair<const char*, PracticeMode> modeItems[] = {
        {"mnuNomi", PracticeMode::LettersOnly},  {"mnuLS", PracticeMode::MixedCase},
        {"mnuAll", PracticeMode::AllKeys},       {"mnuNum", PracticeMode::Digits},
        {"mnuNomiP", PracticeMode::LettersOnly}, {"mnuLSP", PracticeMode::MixedCase},
        {"mnuAllP", PracticeMode::AllKeys},      {"mnuNumP", PracticeMode::Digits},
    };
    for (auto [name, m] : modeItems) {
        QAction* a = act(name);
        if (m == mode && QString::fromLatin1(name).back() != QLatin1Char('P')) {
            a->setCheckable(true);
            a->setChecked(true);
            QObject::connect(a, &QAction::triggered, q, [a] { a->setChecked(true); });
        } else {
            const PracticeMode target = m;
            on(name, [s, target] { s->switchMode(target); });
        }
    }
    on("mnuGuid", [this] { toggleGuide(); });
    on("mnuMokuhyou", [this] {
        if (menuNamed("mnuOption")->isEnabled()) openTargetDialog();
    });
    on("mnuKeikaTime", [this] { openKeikaTimeDialog(); });
    on("mnuMissJougen", [this] { openMissDialog(); });
    on("mnuWeb", [this] {
        if (menuNamed("mnuSekai")->isEnabled() && act("mnuWeb")->isEnabled())
            ui::openWithDesktop(QUrl(QString::fromUtf8(kRankingPageUrl)),
                                ui::tellOpenFailure(q, qs("ランキングのページを開けませんでした。ブラウザーが登録されて"
                                                          "いない可能性があります。\n") +
                                                           QString::fromUtf8(kRankingPageUrl)));
    });
    on("mnuReadMe", [this] { openReadMe(); });
    on("mnuConti", [this] { session.setOnceMode(false); });
    on("mnuOnce", [this] { session.setOnceMode(true); });
    on("mnuNormal", [s] { s->setCompact(!s->isCompact()); });

    QObject::connect(start, &QPushButton::clicked, q, [this] {
        if (engine->state() == RunState::Idle) engine->StartCountdown();
    });
    QObject::connect(timer1, &QTimer::timeout, q, [this] { engine->elapsedTick(); });
    QObject::connect(timer2, &QTimer::timeout, q, [this] { engine->countdownTick(); });
    QObject::connect(timer3, &QTimer::timeout, q, [this] { engine->paceTick(); });
}

// Commands whose screens come from elsewhere run only while enabled, so a
// shortcut of a disabled menu does nothing either.
void PracticeScreenPrivate::connectCommandItems() {
    for (const CommandItem& c : commandItems()) {
        const Command command = c.command;
        const char* owner = c.menu;
        const ui::Placing placing = c.placing;
        QObject::connect(act(c.name), &QAction::triggered, q, [this, command, owner, placing] {
            if (menuNamed(owner)->isEnabled()) runCommand(command, placing);
        });
        if (c.popup)
            QObject::connect(act(c.popup), &QAction::triggered, q,
                             [this, command] { runCommand(command, ui::Placing::Fitted); });
    }
}

// The option items that only change a setting (and the engine's view of it).
void PracticeScreenPrivate::connectSettingItems() {
    auto on = [&](const char* name, auto fn) { QObject::connect(act(name), &QAction::triggered, q, fn); };
    PracticeScreen* s = q;
    auto engineFollows = [this] { session.settingsChanged(); };
    for (int k = 2; k <= 4; ++k) {
        on(qPrintable(numbered("mnuPoint", k)), [s, k] { s->setScreenSize(k, false); });
        on(qPrintable(numbered("mnuPointP", k)), [s, k] { s->setScreenSize(k, true); });
    }
    for (int k = 0; k < 9; ++k)
        if (k != 6) on(qPrintable(numbered("mnuFontA", k)), [s, k] { s->chooseFont(k); });
    for (int k = 0; k < 4; ++k)
        on(kCountdownItems[k], [this, k, engineFollows] {
            st.settings.setCountdownChoice(k);
            engineFollows();
        });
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
