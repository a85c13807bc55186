// The practice window's menu bar and pop-ups.
#include "practice/screens/practice_menus.h"

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "practice/screens/practice_menu_table.h"
#include "practice/screens/practice_parts.h"
#include "records/settings.h"

namespace kf {

using namespace practice_parts;
using ui::qs;

namespace {

// Indexed by screen size 1 to 4, and slot 0 is never read. The size-1 items are built with this
// caption but then hidden.
const char* const kSizeCaptions[5] = {nullptr, "最大(&G)", "大(&L)", "中(&M)", "小(&S)"};

}  // namespace

// All items are built in the constructor, so every lookup by name works as soon as the object
// exists.
PracticeMenus::PracticeMenus(QMainWindow* window, PracticeMode mode) : m_window(window), m_mode(mode) { build(); }

// Looks the action up by object name and returns nullptr if none is registered. A later
// registration under the same name replaces the earlier one.
QAction* PracticeMenus::findAction(const char* name) const {
    auto it = m_actions.find(QString::fromLatin1(name));
    return it == m_actions.end() ? nullptr : it->second;
}

QMenu* PracticeMenus::findMenu(const char* name) const {
    auto it = m_menus.find(QString::fromLatin1(name));
    return it == m_menus.end() ? nullptr : it->second;
}

// Unlike findAction, this never returns null. An unknown name stops the program with qFatal, so a
// misspelt name fails at once rather than later.
QAction* PracticeMenus::act(const char* name) const {
    QAction* a = findAction(name);
    if (!a) qFatal("practice screen: no menu item %s", name);
    return a;
}

QMenu* PracticeMenus::menuNamed(const char* name) const {
    QMenu* m = findMenu(name);
    if (!m) qFatal("practice screen: no menu %s", name);
    return m;
}

// Only items that have a shortcut are recorded in m_menuBarKeys, so that showFor can clear those
// shortcuts in compact mode and restore them afterwards. The window shortcut context lets the key
// work anywhere in the window while the menu is closed.
QAction* PracticeMenus::item(QMenu* menu, const char* name, const char* caption, const QKeySequence& key) {
    QAction* a = menu->addAction(qs(caption));
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        m_menuBarKeys.emplace_back(a, key);
    }
    m_actions[a->objectName()] = a;
    return a;
}

// Registers the menu and its menu action under the same name, so menuNamed and act can both find a
// submenu. Top-level menus made in build() register only the menu.
QMenu* PracticeMenus::subMenu(QMenu* parent, const char* name, const char* caption) {
    QMenu* m = parent->addMenu(qs(caption));
    m->setObjectName(QString::fromLatin1(name));
    m->menuAction()->setObjectName(QString::fromLatin1(name));
    m_menus[m->objectName()] = m;
    m_actions[m->objectName()] = m->menuAction();
    return m;
}

// A QActionGroup is exclusive by default, so checking one choice clears the others in its group.
// With a null group the action is only made checkable.
QAction* PracticeMenus::choice(QMenu* menu, QActionGroup* group, const char* name, const char* caption) {
    QAction* a = item(menu, name, caption);
    a->setCheckable(true);
    if (group) group->addAction(a);
    return a;
}

// Separators are registered too, so that act can show or hide them, as applySettings does with
// "mnuz".
QAction* PracticeMenus::separator(QMenu* menu, const char* name) {
    QAction* s = menu->addSeparator();
    s->setObjectName(QString::fromLatin1(name));
    m_actions[s->objectName()] = s;
    return s;
}

// The rows of the command table that belong to `owner`, as menu bar items or
// as their pop-up twins.
void PracticeMenus::addCommandItems(QMenu* menu, const char* owner, bool popup) {
    // A row belongs here when its menu field equals owner. Pop-up twins are added only for rows
    // that have one and get no shortcut. A menu bar row whose key is Qt::Key_unknown, the import
    // item, gets an empty sequence, so it is not recorded in m_menuBarKeys.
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

void PracticeMenus::build() {
    QMenuBar* bar = m_window->menuBar();
    auto top = [&](const char* name, const char* caption) {
        QMenu* m = bar->addMenu(qs(caption));
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        m_menus[m->objectName()] = m;
        return m;
    };
    // Groups are children of the window, so Qt frees them with it.
    auto group = [&] { return new QActionGroup(m_window); };
    const bool letters = m_mode == PracticeMode::LettersOnly;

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

    // The results menu's object name depends on the mode, so it is also stored under the alias
    // "results" used by the table rows and setRunMenusEnabled.
    QMenu* results = top(letters ? "mnuShousai" : "mnuKekka", "結果表示(&K)");
    m_menus[QStringLiteral("results")] = results;
    addCommandItems(results, "results", false);

    QMenu* option = top("mnuOption", "オプション(&O)");
    item(option, "mnuGuid", "キーのガイドを表示(&G)");
    separator(option, "mnuSepa96");
    QMenu* sizes = subMenu(option, "mnuSizes", "文字・画面サイズ設定(&S)");
    QActionGroup* sizeGroup = group();
    for (int k = 1; k <= 4; ++k)
        m_sizeItems[k] = choice(sizes, sizeGroup, qPrintable(numbered("mnuPoint", k)), kSizeCaptions[k]);
    // Size 1 keeps an item so that checkSize(1) has something to check, but it stays hidden.
    m_sizeItems[1]->setVisible(false);
    QMenu* fonts = subMenu(option, "mnuFont", "フォント設定(&F)");
    QActionGroup* fontGroup = group();
    // Index 6 is a separator, so the indices of m_fontItems line up with kFontItems from 0 to 8.
    // The other font loops skip 6.
    for (int k = 0; k < 9; ++k) {
        m_fontItems[k] = k == 6 ? separator(fonts, "mnuFontA(6)")
                                : choice(fonts, fontGroup, qPrintable(numbered("mnuFontA", k)), kFontItems[k].caption);
    }
    QMenu* count = subMenu(option, "mnuCountDown", "カウントダウン設定(&C)");
    QActionGroup* countGroup = group();
    const char* countCaptions[4] = {"３秒後にスタート(&3)", "２秒後にスタート(&2)", "１秒後にスタート(&1)",
                                    "すぐにスタート(&0)"};
    // The items are named from kCountdownItems, so item k matches countdown choice k in both
    // applySettings and connectSettingItems.
    for (int k = 0; k < 4; ++k) choice(count, countGroup, kCountdownItems[k], countCaptions[k]);
    QMenu* kekka = subMenu(option, "mnuKekkaSettei", "結果表示設定(&K)");
    QActionGroup* kekkaGroup = group();
    choice(kekka, kekkaGroup, "mnuHyoujiAri", "一回ごとに詳細を表示する(&Y)");
    choice(kekka, kekkaGroup, "mnuHyoujiNshi", "一回ごとに詳細を表示しない(&N)");
    QMenu* waku = subMenu(option, "mnuWaku", "文字枠設定(&W)");
    item(waku, "mnuWakunAri", "文字枠あり(&Y)");
    item(waku, "mnuWakuNashi", "文字枠なし(&N)");
    // Only the submenu's action is hidden. Its two items stay registered and can still be looked
    // up by name.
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
    if (m_mode == PracticeMode::AllKeys) {
        QMenu* kankyou = subMenu(option, "mnuKankyou", "環境設定(&S)");
        QActionGroup* g = group();
        choice(kankyou, g, "mnuDos", "DOS/V系(&D)");
        choice(kankyou, g, "mnuNec", "NEC98系(&N)");
    }
    separator(option, letters ? "mnu104" : "mnuQQ");
    // The digits screen's item is spelt differently; both names find it.
    QAction* target = item(option, m_mode == PracticeMode::Digits ? "mnuMokuHyou" : "mnuMokuhyou", "目標設定(&M)...",
                           QKeySequence(Qt::CTRL | Qt::Key_M));
    // In Digits mode item() registered the action as "mnuMokuHyou". This line adds "mnuMokuhyou"
    // as well, so connectCommands and showModeTexts find it in every mode. In other modes it
    // rewrites the same entry.
    m_actions[QStringLiteral("mnuMokuhyou")] = target;
    item(option, "mnuKeikaTime", "経過タイム等表示設定(&Q)...");
    item(option, "mnuMissJougen", "ミス制限設定(&U)...");

    QMenu* sekai = top("mnuSekai", "ランキング(&W)");
    item(sekai, "mnuWeb", "ネットランキングに接続(&H)...", QKeySequence(Qt::Key_F8));
    addCommandItems(sekai, "mnuSekai", false);

    QMenu* help = top("mnuHelp", "ヘルプ(&H)");
    item(help, "mnuReadMe", "ReadMe(&R)");

    // Pop-up mnuTimea: the background's menu, and in compact mode the menu bar's stand-in.
    auto* timea = new QMenu(m_window);
    // The pop-up is parented to the window rather than the menu bar, so it stays usable when
    // compact mode hides the bar.
    timea->setObjectName(QStringLiteral("mnuTimea"));
    m_menus[QStringLiteral("mnuTimea")] = timea;
    QMenu* timeb = subMenu(timea, "mnuTimeb", "00時間 00分 経過(&J)");
    QActionGroup* onceGroup = group();
    // The continue choice starts checked, so the once/continue group always has one choice set.
    choice(timeb, onceGroup, "mnuConti", "練習続行(&C)")->setChecked(true);
    choice(timeb, onceGroup, "mnuOnce", "あと１回で終了(&O)");
    separator(timeb, "mnuKugiriZ");
    item(timeb, "mnuEndb", "終了(&X)");
    separator(timea, "mnuaa");
    item(timea, "mnuNormal", "コンパクトモード(&C)        F2");
    // Items in m_compactOnlyItems are shown only in compact mode by showFor. The mode switch, the
    // end item and the time submenu above them stay visible in both modes.
    m_compactOnlyItems.push_back(item(timea, "mnucc", "やり直し                     Esc"));
    m_compactOnlyItems.push_back(separator(timea, "mnubb"));
    QMenu* dd = subMenu(timea, "mnudd", "練習モード(&T)");
    m_compactOnlyItems.push_back(dd->menuAction());
    item(dd, "mnuNomiP", "大（小）文字のみ(&1)           Ctrl+F1");
    item(dd, "mnuLSP", "大小文字混在(&2)              Ctrl+F2");
    item(dd, "mnuAllP", "すべてのキー(&3)                 Ctrl+F3");
    item(dd, "mnuNumP", "数字(&4)                          Ctrl+F4");
    QMenu* shousaiP = subMenu(timea, "mnuShousaiP", "結果表示(&K)");
    m_compactOnlyItems.push_back(shousaiP->menuAction());
    addCommandItems(shousaiP, "results", true);
    m_compactOnlyItems.push_back(separator(timea, "mnuhh"));
    QMenu* sizeP = subMenu(timea, "mnuSizeP", "文字・画面サイズ設定(&S)");
    m_compactOnlyItems.push_back(sizeP->menuAction());
    QActionGroup* sizeGroupP = group();
    for (int k = 1; k <= 4; ++k)
        m_sizeItemsP[k] = choice(sizeP, sizeGroupP, qPrintable(numbered("mnuPointP", k)), kSizeCaptions[k]);
    // The pop-up size group mirrors the menu bar one, and checkSize keeps the two in step.
    m_sizeItemsP[1]->setVisible(false);

    // This one-item pop-up offers only a restart. Right-clicking the figures in compact mode opens
    // it when READY is disabled.
    auto* escape = new QMenu(m_window);
    escape->setObjectName(QStringLiteral("mnuEscape"));
    m_menus[QStringLiteral("mnuEscape")] = escape;
    item(escape, "mnuYarinaoshiP", "やり直し     Esc");
}

// Checks one choice of each exclusive group from the stored settings, and the group clears the
// others. The keyboard and letter-case choices are set only in the modes that built them.
void PracticeMenus::applySettings(const Settings& s, LetterCase letterCase, int size, const QStringList& families,
                                  bool rankingListPresent) {
    act(kCountdownItems[s.countdownChoice()])->setChecked(true);
    act(s.detailsEachRun() ? "mnuHyoujiAri" : "mnuHyoujiNshi")->setChecked(true);
    act(s.guidesMissedOnly() ? "mnuMissGuide" : "mnuZenbuGuide")->setChecked(true);
    act(s.missSoundMuted() ? "mnuOtoN" : "mnuOtoY")->setChecked(true);
    act(s.keepsAbortedRuns() ? "mnuEscY" : "mnuEscN")->setChecked(true);
    act(s.top99Dated() ? "mnuHiduke" : "mnuUwagaki")->setChecked(true);
    if (m_mode == PracticeMode::AllKeys)
        act(s.keyboard() == KeyboardKind::Pc98 ? "mnuNec" : "mnuDos")->setChecked(true);
    if (m_mode == PracticeMode::LettersOnly)
        act(letterCase == LetterCase::Small ? "mnuKomoji" : "mnuOmoji")->setChecked(true);
    // checkSize indexes the size arrays directly, so size must be one of the built sizes, 1 to 4.
    checkSize(size);

    // The drill font's item; an unknown stored font checks nothing.
    const QString face = qs(s.drillFont());
    const bool bold = s.drillFontBold();
    // Fonts 0 and 1 are always enabled. The others are enabled only when ui::isFontAvailable
    // reports their face among the given families. A font is checked only when both its face and
    // its boldness match. With no match, the earlier check is left as it was.
    for (int k = 0; k < 9; ++k) {
        if (k == 6) continue;
        m_fontItems[k]->setEnabled(k < 2 || ui::isFontAvailable(qs(kFontItems[k].face), families));
        if (face == qs(kFontItems[k].face) && bold == kFontItems[k].bold) m_fontItems[k]->setChecked(true);
    }
    // When the stored face is FixedSys, both size menus, in the bar and in the pop-up, are titled
    // for screen size only.
    const QString sizeCaption =
        face == QLatin1String("FixedSys") ? qs("画面サイズ設定(&S)") : qs("文字・画面サイズ設定(&S)");
    menuNamed("mnuSizes")->setTitle(sizeCaption);
    menuNamed("mnuSizeP")->setTitle(sizeCaption);

    // The ranking item and its separator appear or disappear together.
    act("mnuz")->setVisible(rankingListPresent);
    act("mnuZenkoku")->setVisible(rankingListPresent);
    // The guide item's caption follows the guide window's open state, but only when such a window
    // exists.
    if (auto* g = guideWindow().data()) act("mnuGuid")->setText(KeyGuid::menuCaption(g->isOpen()));
}

void PracticeMenus::checkSize(int size) {
    m_sizeItems[size]->setChecked(true);
    m_sizeItemsP[size]->setChecked(true);
}

void PracticeMenus::checkFont(int item) { m_fontItems[item]->setChecked(true); }

// A menu bar item and its pop-up twin always get the same enabled state from the same rule. The
// web item is enabled only when the ranking URL constant has at least one character.
void PracticeMenus::enableCommands(const std::function<bool(const CommandItem&)>& usable) {
    for (const CommandItem& c : commandItems()) {
        const bool on = usable(c);
        act(c.name)->setEnabled(on);
        if (c.popup) act(c.popup)->setEnabled(on);
    }
    act("mnuWeb")->setEnabled(kRankingPageUrl[0] != '\0');
}

// Each caption is rebuilt from the table's base caption, so calling this again replaces the prefix
// rather than adding another.
void PracticeMenus::showModeTexts(PracticeMode mode, LetterCase lc) {
    const QString prefix = qs(modeMenuPrefix(mode, lc));
    for (const CommandItem& c : commandItems())
        if (c.modePrefixed) act(c.name)->setText(prefix + qs(c.caption));
    act("mnuMokuhyou")->setText(prefix + qs("目標設定(&M)..."));
    // Letters mode also checks the current letter case, which applySettings checks too.
    if (mode == PracticeMode::LettersOnly) act(lc == LetterCase::Small ? "mnuKomoji" : "mnuOmoji")->setChecked(true);
}

void PracticeMenus::showFor(bool compact) {
    // The menu bar is shown only outside compact mode. In compact mode the mnuTimea pop-up and
    // compactCommandKey stand in for it.
    m_window->menuBar()->setVisible(!compact);
    // Hidden menus take no keys: the compact mode's own keys stand in.
    for (auto& [a, key] : m_menuBarKeys) a->setShortcut(compact ? QKeySequence() : key);
    for (auto* a : m_compactOnlyItems) a->setVisible(compact);
    // The same item switches both ways, so its caption names the mode it will switch to.
    act("mnuNormal")->setText(compact ? qs("通常モード(&N)              F2") : qs("コンパクトモード(&C)        F2"));
}

// The results, option, ranking and help menus follow this flag, while the file and mode menus stay
// enabled. The handlers for the Ctrl+M and F8 shortcuts check these menus' enabled state before
// acting.
void PracticeMenus::setRunMenusEnabled(bool enabled) {
    for (const char* m : {"results", "mnuOption", "mnuSekai", "mnuHelp"}) menuNamed(m)->setEnabled(enabled);
}

}  // namespace kf
