// Record headers first: they use names (slots) that Qt defines as macros.
#include "records/detail_records.h"
#include "records/end_of_run.h"
#include "records/program_state.h"
#include "records/startup.h"
#include "records/top_table.h"

#include "practice/screens/practice_screen.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <cmath>
#include <map>

#include "core/format.h"
#include "practice/grading.h"
#include "practice/key_guide.h"
#include "practice/run_engine.h"
#include "practice/screens/frm_keika_time.h"
#include "practice/screens/frm_miss.h"
#include "practice/screens/key_guide_window.h"
#include "practice/screens/readme_location.h"
#include "ui/text_viewer.h"
#include "practice/screens/screen_setup.h"
#include "ranking/screens/frm_mokuhyou.h"
#include "records/screens/end_of_run_dialogs.h"
#include "records/screens/frm_keikoku.h"
#include "ui/cell_array.h"
#include "ui/key_map.h"
#include "ui/qt_bridge.h"

namespace kf {

using ui::px;
using ui::qs;

namespace {

constexpr Bgr kCountdownInk = 0x580122;
constexpr Bgr kDigitsLabel7Ink = 0x800000;
const char* const kLabelFont = "ＭＳ Ｐゴシック";
const char* const kVersionText = "キーフォルン Ver 0.1.0";
// The ranking site is the maintainer's; set the real address here.
// The ranking site's page is the project's to name at build time
// (-DKEYFORN_RANKING_URL=…); without one the command stays disabled.
#ifndef KEYFORN_RANKING_URL
#define KEYFORN_RANKING_URL ""
#endif
const char* const kRankingPageUrl = KEYFORN_RANKING_URL;

struct FontItem {
    const char* caption;
    const char* face;  // empty: the separator
    bool bold;
};
constexpr FontItem kFontItems[9] = {
    {"ゴシック標準(&G)", "ＭＳ ゴシック", false}, {"ゴシック太字(&H)", "ＭＳ ゴシック", true},
    {"明朝標準(&M)", "ＭＳ 明朝", false},         {"明朝太字(&N)", "ＭＳ 明朝", true},
    {"UI Gothic標準(&U)", "MS UI Gothic", false}, {"UI Gothic太字(&R)", "MS UI Gothic", true},
    {"-", "", false},                             {"FixedSys14p標準(&E)", "FixedSys", false},
    {"FixedSys14p太字(&F)", "FixedSys", true},
};

// The guide window outlives the practice screens: it stays open across mode switches.
QPointer<KeyGuid>& guideWindow() {
    static QPointer<KeyGuid> guide;
    return guide;
}

QColor buttonFace() { return QApplication::palette().color(QPalette::Button); }
QColor buttonText() { return QApplication::palette().color(QPalette::ButtonText); }
QColor windowBackground() { return QApplication::palette().color(QPalette::Window); }

Bgr toBgr(const QColor& c) {
    return static_cast<Bgr>(c.red()) | (static_cast<Bgr>(c.green()) << 8) |
           (static_cast<Bgr>(c.blue()) << 16);
}

QRect box(const TwipBox& b) { return ui::twipsRect(b.left, b.top, b.width, b.height); }

bool isSpaceCell(const std::string& cell) { return cell == kSpaceCell; }

}  // namespace

// The practice screen's state and its two faces towards the logic: the run
// engine's listener and the end-of-run flow's screen.
class PracticeScreenPrivate final : public RunListener {
public:
    PracticeScreenPrivate(PracticeScreen* q, ProgramState& state, PracticeMode mode);

    // Building.
    void buildControls();
    void buildMenus();
    QAction* item(QMenu* menu, const char* name, const char* caption, const QKeySequence& key = {});
    QMenu* subMenu(QMenu* parent, const char* name, const char* caption);
    QAction* choice(QMenu* menu, QActionGroup* group, const char* name, const char* caption);
    void loadRecords();
    void applySettingsToMenus();
    void connectCommands();

    // Layout and looks.
    void applyLayout();
    void layoutNormal();
    void layoutCompact();
    void resetStrip();
    void setLabelFont(QLabel* label, double points, bool bold = false);
    void paintFigureLabels();
    void paintLabel(QLabel* label, bool hidden);
    void setLabelInk(QLabel* label, Bgr ink);
    void applyCellFont();
    void updateModeTexts();
    void updateCommandStates();
    void setMenuBarShown(bool shown);
    Bgr colour() const { return modeColour(mode, letterCase()); }
    LetterCase letterCase() const {
        return mode == PracticeMode::LettersOnly ? st.letterCase : LetterCase::Capitals;
    }
    EngineOptions engineOptions() const;
    GuideOptions guideOptions() const;
    int size() const { return validSize(st.settings.numberSlots[slot::ScreenSize]); }
    bool compact() const { return st.settings.numberSlots[slot::CompactMode] == 1; }

    // Keys and commands.
    bool handleKey(QObject* watched, QKeyEvent* event);
    bool readyKey(QKeyEvent* event);
    void runCommand(const QString& name, ui::Placing placing);
    void openReadMe();
    void toggleGuide();
    void attachGuide();
    void openTargetDialog();
    void openKeikaTimeDialog();
    void openMissDialog();
    void closeFor(std::optional<PracticeMode> switchTo);
    ModeStateValues modeStateValues() const;
    void drawPaceDots(float elapsed);
    void erasePaceDots();

    // RunListener.
    void cellsHidden(const Drill& drill) override;
    void cellsRevealed(const Drill& drill) override;
    void cellTyped(int index) override;
    void cellMissed(int index) override;
    void cellMissCleared(int index) override;
    void countdownChanged(int n, std::string_view text) override;
    void elapsedChanged(std::string_view text) override;
    void lapClosed(int lap, std::string_view text) override;
    void missesChanged(int misses, std::string_view text) override;
    void labelsReset() override;
    void idleReset() override;
    void countdownTimer(bool run) override;
    void elapsedTimer(bool run) override;
    void paceTimer(bool run) override;
    void runMenusEnabled(bool enabled) override;
    void readyEnabled(bool enabled) override;
    void keysTakenFirst(bool on) override { keysFirst = on; }
    void readyPressed() override;
    void movePointerOffBoard() override;
    void guideRefresh(int position, bool lightCurrent) override;
    void guideLightMiss(int position, bool lightBackSpace, bool lightKey) override;
    void guideReset() override;
    void beep() override { QApplication::beep(); }
    void inputMethodOff() override;
    void paceDotsErased() override { erasePaceDots(); }
    void paceDotsMoved(float elapsedSeconds) override { drawPaceDots(elapsedSeconds); }
    void warning(std::string_view text) override;
    void abortedRun(TopRecord& currentRun, float secondsSinceGo) override;
    void finishRun(const RunLog& log, TopRecord& currentRun) override;

    class FlowScreen;

    PracticeScreen* q;
    ProgramState& st;
    PracticeMode mode;
    std::unique_ptr<RunEngine> engine;

    // The mode's records, held while the screen is open.
    TopTable table;
    DetailRecords details;
    Target target;
    PaceValues pace;
    int dotSize = 3;
    std::int32_t runCounter = 0;
    std::string lastName;

    bool onceMode = false;
    bool runStored = false;  // a run was stored since the screen loaded
    bool keysFirst = false;
    bool figuresForced = false;  // after a finished run, until idle
    bool closed = false;         // the close-down has run
    bool running = false;        // elapsed timer on
    PracticeScreen::FinishHandler finishHandler;
    std::map<QString, PracticeScreen::CommandHandler> handlers;
    std::optional<PracticeScreen::DotPositions> dots;
    QStringList families;
    QPointer<KeyGuid> connectedGuide;

    // Controls.
    QWidget* form = nullptr;
    ui::CellArray* board = nullptr;
    QWidget* picture1 = nullptr;
    ui::CellArray* picture2 = nullptr;  // cells 0 … 199 the strip, 200 the countdown (Gyou(400))
    QPushButton* start = nullptr;
    QLabel *label1 = nullptr, *label2 = nullptr, *label3 = nullptr, *label4 = nullptr,
           *label5 = nullptr, *label6 = nullptr, *label7 = nullptr, *label8 = nullptr,
           *label9 = nullptr, *label10 = nullptr, *label11 = nullptr, *label12 = nullptr,
           *label13 = nullptr, *keikaTime = nullptr;
    std::array<QLabel*, 5> lapTime{};
    QTimer *timer1 = nullptr, *timer2 = nullptr, *timer3 = nullptr;
    int stripPitchPx = 0;
    int stripOffsetPx = 0;

    // Menus.
    std::map<QString, QAction*> actions;
    std::map<QString, QMenu*> menus;
    std::array<QAction*, 9> fontItems{};
    std::array<QAction*, 5> sizeItems{};   // mnuPoint(1 … 4)
    std::array<QAction*, 5> sizeItemsP{};  // mnuPointP(1 … 4)
    std::vector<std::pair<QAction*, QKeySequence>> menuBarKeys;
    std::vector<QAction*> compactOnlyItems;
};

// ---- construction ----

PracticeScreenPrivate::PracticeScreenPrivate(PracticeScreen* q, ProgramState& state, PracticeMode mode)
    : q(q), st(state), mode(mode) {}

QAction* PracticeScreenPrivate::item(QMenu* menu, const char* name, const char* caption,
                                     const QKeySequence& key) {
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

QAction* PracticeScreenPrivate::choice(QMenu* menu, QActionGroup* group, const char* name,
                                       const char* caption) {
    QAction* a = item(menu, name, caption);
    a->setCheckable(true);
    if (group) group->addAction(a);
    return a;
}

void PracticeScreenPrivate::buildControls() {
    form = new QWidget(q);
    form->setObjectName(QStringLiteral("form"));
    form->setFocusPolicy(Qt::StrongFocus);
    form->setAttribute(Qt::WA_InputMethodEnabled, false);
    q->setCentralWidget(form);

    board = new ui::CellArray(kDrillLength, form);
    board->setObjectName(QStringLiteral("Gyou"));
    board->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto makeLabel = [&](const char* name, const char* text = "") {
        auto* l = new QLabel(qs(text), form);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextFormat(Qt::PlainText);
        l->setAutoFillBackground(true);
        return l;
    };
    label5 = makeLabel("Label5");
    label6 = makeLabel("Label6");
    for (QLabel* bar : {label5, label6}) {
        QPalette p = bar->palette();
        p.setColor(QPalette::Window, QApplication::palette().color(QPalette::Dark));
        bar->setPalette(p);
    }
    label3 = makeLabel("Label3");
    label2 = makeLabel("Label2", "Time");
    keikaTime = makeLabel("KeikaTime", "0.0 ");
    keikaTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label1 = makeLabel("Label1", "Lap");
    for (int k = 0; k < 5; ++k) {
        lapTime[k] = makeLabel(qPrintable(QStringLiteral("LapTime(%1)").arg(k)));
        lapTime[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    label12 = makeLabel("Label12", "Level");
    label10 = makeLabel("Label10", " ");
    label10->setAlignment(Qt::AlignCenter);
    label13 = makeLabel("Label13", "Miss");
    label11 = makeLabel("Label11", " 0");
    label11->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label7 = makeLabel("Label7");
    label8 = makeLabel("Label8");
    label9 = makeLabel("Label9");
    label9->hide();
    label4 = makeLabel("Label4", kVersionText);
    setLabelInk(label8, colours::kRed);

    start = new QPushButton(QStringLiteral("READY"), form);
    start->setObjectName(QStringLiteral("Start"));
    start->setFocusPolicy(Qt::StrongFocus);
    start->setAttribute(Qt::WA_InputMethodEnabled, false);
    start->setAutoDefault(false);

    picture1 = new QWidget(form);
    picture1->setObjectName(QStringLiteral("Picture1"));
    picture1->setAutoFillBackground(true);
    picture2 = new ui::CellArray(kDrillLength + 1, picture1);
    picture2->setObjectName(QStringLiteral("Picture2"));
    picture2->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture2->setOwnFont(kDrillLength, ui::makeFont(qs(kLabelFont), 14));
    picture1->hide();

    form->installEventFilter(q);
    start->installEventFilter(q);
    picture1->installEventFilter(q);

    auto makeTimer = [&](int ms) {
        auto* t = new QTimer(q);
        t->setTimerType(Qt::PreciseTimer);
        t->setInterval(ms);
        return t;
    };
    timer1 = makeTimer(50);
    timer2 = makeTimer(50);
    timer3 = makeTimer(20);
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
    const bool letters = mode == PracticeMode::LettersOnly;

    QMenu* file = top("mnuFile", "ファイル(&F)");
    item(file, "mnuYarinaoshi", "やり直し     Esc");
    file->addSeparator()->setObjectName(QStringLiteral("mnuKugiriC"));
    item(file, "mnuEnd", "終了(&X)");

    QMenu* trial = top("mnuTrial", "練習モード(&T)");
    item(trial, "mnuNomi", "大（小）文字のみ(&1)", QKeySequence(Qt::CTRL | Qt::Key_F1));
    item(trial, "mnuLS", "大小文字混在(&2)", QKeySequence(Qt::CTRL | Qt::Key_F2));
    item(trial, "mnuAll", "すべてのキー(&3)", QKeySequence(Qt::CTRL | Qt::Key_F3));
    item(trial, "mnuNum", "数字(&4)", QKeySequence(Qt::CTRL | Qt::Key_F4));

    QMenu* results = top(letters ? "mnuShousai" : "mnuKekka", "結果表示(&K)");
    menus["results"] = results;
    item(results, "mnuTopL", "トップ15(&T)...", QKeySequence(Qt::Key_F5));
    item(results, "mnuTop99", "トップ99出力(&Q)", QKeySequence(Qt::CTRL | Qt::Key_F5));
    results->addSeparator()->setObjectName(QStringLiteral("mnu103"));
    item(results, "mnuKako10", "過去10回の記録他(&S)...", QKeySequence(Qt::CTRL | Qt::Key_S));
    item(results, "mnuBest", "最高記録詳細(&B)", QKeySequence(Qt::CTRL | Qt::Key_B));
    item(results, "mnuFewMiss", "１-２ミス最高記録詳細(&F)", QKeySequence(Qt::CTRL | Qt::Key_F));
    item(results, "mnuNoMiss", "ノーミス最高記録詳細(&O)", QKeySequence(Qt::CTRL | Qt::Key_O));
    results->addSeparator()->setObjectName(QStringLiteral("mnu102"));
    item(results, "mnuSougou", "総合成績(&G)", QKeySequence(Qt::Key_F6));
    item(results, "mnuRenshuu", "練習実績(&R)", QKeySequence(Qt::Key_F7));
    item(results, "mnuZenrireki", "日別練習履歴(&D)", QKeySequence(Qt::CTRL | Qt::Key_F7));
    QAction* z = results->addSeparator();
    z->setObjectName(QStringLiteral("mnuz"));
    actions["mnuz"] = z;
    item(results, "mnuZenkoku", "全国ランキング(&Z)", QKeySequence(Qt::CTRL | Qt::Key_Z));

    QMenu* option = top("mnuOption", "オプション(&O)");
    item(option, "mnuGuid", "キーのガイドを表示(&G)");
    option->addSeparator()->setObjectName(QStringLiteral("mnuSepa96"));
    QMenu* sizes = subMenu(option, "mnuSizes", "文字・画面サイズ設定(&S)");
    auto* sizeGroup = new QActionGroup(q);
    const char* sizeCaptions[5] = {nullptr, "最大(&G)", "大(&L)", "中(&M)", "小(&S)"};
    for (int k = 1; k <= 4; ++k) {
        sizeItems[k] = choice(sizes, sizeGroup, qPrintable(QStringLiteral("mnuPoint(%1)").arg(k)),
                              sizeCaptions[k]);
    }
    sizeItems[1]->setVisible(false);
    QMenu* fonts = subMenu(option, "mnuFont", "フォント設定(&F)");
    auto* fontGroup = new QActionGroup(q);
    for (int k = 0; k < 9; ++k) {
        if (k == 6) {
            fontItems[k] = fonts->addSeparator();
            fontItems[k]->setObjectName(QStringLiteral("mnuFontA(6)"));
            continue;
        }
        fontItems[k] = choice(fonts, fontGroup, qPrintable(QStringLiteral("mnuFontA(%1)").arg(k)),
                              kFontItems[k].caption);
    }
    QMenu* count = subMenu(option, "mnuCountDown", "カウントダウン設定(&C)");
    auto* countGroup = new QActionGroup(q);
    choice(count, countGroup, "mnu3", "３秒後にスタート(&3)");
    choice(count, countGroup, "mnu2", "２秒後にスタート(&2)");
    choice(count, countGroup, "mnu1", "１秒後にスタート(&1)");
    choice(count, countGroup, "mnu0", "すぐにスタート(&0)");
    QMenu* kekka = subMenu(option, "mnuKekkaSettei", "結果表示設定(&K)");
    auto* kekkaGroup = new QActionGroup(q);
    choice(kekka, kekkaGroup, "mnuHyoujiAri", "一回ごとに詳細を表示する(&Y)");
    choice(kekka, kekkaGroup, "mnuHyoujiNshi", "一回ごとに詳細を表示しない(&N)");
    QMenu* waku = subMenu(option, "mnuWaku", "文字枠設定(&W)");
    item(waku, "mnuWakunAri", "文字枠あり(&Y)");
    item(waku, "mnuWakuNashi", "文字枠なし(&N)");
    waku->menuAction()->setVisible(false);
    QMenu* guide = subMenu(option, "mnuGuideSettei", "キーのガイド設定(&D)");
    auto* guideGroup = new QActionGroup(q);
    choice(guide, guideGroup, "mnuZenbuGuide", "全文字ガイドする(&A)");
    choice(guide, guideGroup, "mnuMissGuide", "ミスした文字だけガイドする(&M)");
    QMenu* sound = subMenu(option, "mnuMissOto", "ミスの音設定(&O)");
    auto* soundGroup = new QActionGroup(q);
    choice(sound, soundGroup, "mnuOtoY", "音を出す(&Y)");
    choice(sound, soundGroup, "mnuOtoN", "音を出さない(&N)");
    QMenu* esc = subMenu(option, "mnuEsc", "Esc等履歴設定(&E)");
    auto* escGroup = new QActionGroup(q);
    choice(esc, escGroup, "mnuEscY", "中断した記録も保存する(&Y)");
    choice(esc, escGroup, "mnuEscN", "中断した記録は保存しない(&N)");
    QMenu* tp99 = subMenu(option, "mnuTP99", "TOP99保存設定(&T)");
    auto* tp99Group = new QActionGroup(q);
    choice(tp99, tp99Group, "mnuUwagaki", "常に上書き保存する(&U)");
    choice(tp99, tp99Group, "mnuHiduke", "日付単位で保存する(&H)");
    if (letters) {
        QMenu* nomi = subMenu(option, "mnuNomiSettei", "大文字・小文字設定(&L)");
        auto* g = new QActionGroup(q);
        choice(nomi, g, "mnuOmoji", "大文字のみ(&L)");
        choice(nomi, g, "mnuKomoji", "小文字のみ(&S)");
    }
    if (mode == PracticeMode::AllKeys) {
        QMenu* kankyou = subMenu(option, "mnuKankyou", "環境設定(&S)");
        auto* g = new QActionGroup(q);
        choice(kankyou, g, "mnuDos", "DOS/V系(&D)");
        choice(kankyou, g, "mnuNec", "NEC98系(&N)");
    }
    option->addSeparator()->setObjectName(QString::fromLatin1(letters ? "mnu104" : "mnuQQ"));
    QAction* target = item(option, mode == PracticeMode::Digits ? "mnuMokuHyou" : "mnuMokuhyou",
                           "目標設定(&M)...", QKeySequence(Qt::CTRL | Qt::Key_M));
    actions["mnuMokuhyou"] = target;
    item(option, "mnuKeikaTime", "経過タイム等表示設定(&Q)...");
    item(option, "mnuMissJougen", "ミス制限設定(&U)...");

    QMenu* sekai = top("mnuSekai", "ランキング(&W)");
    item(sekai, "mnuWeb", "ネットランキングに接続(&H)...", QKeySequence(Qt::Key_F8));
    item(sekai, "mnuMail", "記録を送付してエントリーする(&E)...", QKeySequence(Qt::Key_F9));

    QMenu* help = top("mnuHelp", "ヘルプ(&H)");
    item(help, "mnuReadMe", "ReadMe(&R)");

    // Pop-up mnuTimea.
    auto* timea = new QMenu(q);
    timea->setObjectName(QStringLiteral("mnuTimea"));
    menus["mnuTimea"] = timea;
    QMenu* timeb = subMenu(timea, "mnuTimeb", "00時間 00分 経過(&J)");
    auto* onceGroup = new QActionGroup(q);
    choice(timeb, onceGroup, "mnuConti", "練習続行(&C)")->setChecked(true);
    choice(timeb, onceGroup, "mnuOnce", "あと１回で終了(&O)");
    timeb->addSeparator()->setObjectName(QStringLiteral("mnuKugiriZ"));
    item(timeb, "mnuEndb", "終了(&X)");
    timea->addSeparator()->setObjectName(QStringLiteral("mnuaa"));
    item(timea, "mnuNormal", "コンパクトモード(&C)        F2");
    compactOnlyItems.push_back(item(timea, "mnucc", "やり直し                     Esc"));
    QAction* bb = timea->addSeparator();
    bb->setObjectName(QStringLiteral("mnubb"));
    compactOnlyItems.push_back(bb);
    QMenu* dd = subMenu(timea, "mnudd", "練習モード(&T)");
    compactOnlyItems.push_back(dd->menuAction());
    item(dd, "mnuNomiP", "大（小）文字のみ(&1)           Ctrl+F1");
    item(dd, "mnuLSP", "大小文字混在(&2)              Ctrl+F2");
    item(dd, "mnuAllP", "すべてのキー(&3)                 Ctrl+F3");
    item(dd, "mnuNumP", "数字(&4)                          Ctrl+F4");
    QMenu* shousaiP = subMenu(timea, "mnuShousaiP", "結果表示(&K)");
    compactOnlyItems.push_back(shousaiP->menuAction());
    item(shousaiP, "mnuTopLP", "トップ15(&T)...                       F5");
    item(shousaiP, "mnuTop99P", "トップ99(&Q)                        Ctrl+F5");
    shousaiP->addSeparator()->setObjectName(QStringLiteral("mnuff"));
    item(shousaiP, "mnuKako10P", "過去10回の記録他(&S)...        Ctrl+S");
    item(shousaiP, "mnuBestP", "最高記録詳細(&B)               Ctrl+B");
    item(shousaiP, "mnuFewMissP", "１-２ミス最高記録詳細(&F)      Ctrl+F");
    item(shousaiP, "mnuNoMissP", "ノーミス最高記録詳細(&O)       Ctrl+O");
    shousaiP->addSeparator()->setObjectName(QStringLiteral("mnugg"));
    item(shousaiP, "mnuSougouP", "総合成績(&G)                      F6");
    item(shousaiP, "mnuRenJissekiP", "練習実績(&R)                      F7");
    QAction* hh = timea->addSeparator();
    hh->setObjectName(QStringLiteral("mnuhh"));
    compactOnlyItems.push_back(hh);
    QMenu* sizeP = subMenu(timea, "mnuSizeP", "文字・画面サイズ設定(&S)");
    compactOnlyItems.push_back(sizeP->menuAction());
    auto* sizeGroupP = new QActionGroup(q);
    for (int k = 1; k <= 4; ++k) {
        sizeItemsP[k] = choice(sizeP, sizeGroupP, qPrintable(QStringLiteral("mnuPointP(%1)").arg(k)),
                               sizeCaptions[k]);
    }
    sizeItemsP[1]->setVisible(false);

    auto* escape = new QMenu(q);
    escape->setObjectName(QStringLiteral("mnuEscape"));
    menus["mnuEscape"] = escape;
    item(escape, "mnuYarinaoshiP", "やり直し     Esc");
}

// ---- records, settings and menus ----

void PracticeScreenPrivate::loadRecords() {
    std::error_code ec;
    st.rankingListPresent = std::filesystem::exists(st.dataFolder / kRankingListFileName, ec);
    table = LoadTopTable(st.dataFolder, mode);
    details = LoadDetails(st.dataFolder, mode);
    target = TargetFromRecord(table.modeState());
    runCounter = table.runCounter();
    lastName = table.lastName();
    dotSize = DotSize(st.settings.countdownAndDotSize);
    pace = ComputePaceValues(mode, target);
    const DescribedTarget described = DescribeTarget(mode, target, table[0].time);
    target = described.target;
    label8->setText(qs(described.label.caption));
    label8->setToolTip(qs(described.label.tooltip));
}

EngineOptions PracticeScreenPrivate::engineOptions() const {
    const Settings& s = st.settings;
    EngineOptions o;
    o.letterCase = letterCase();
    o.missLimit = s.numberSlots[slot::MissLimit];
    o.backSpaceOnMiss = s.backSpaceOnMiss == -1;
    o.missSoundOff = s.missSoundOff != 0;
    o.countdownChoice = s.countdownChoice();
    o.paceDots = target.isSet();
    o.guideMissedOnly = s.guideMissedOnly != 0;
    return o;
}

GuideOptions PracticeScreenPrivate::guideOptions() const {
    GuideOptions g;
    g.missedOnly = st.settings.guideMissedOnly != 0;
    g.backSpaceOnMiss = st.settings.backSpaceOnMiss == -1;
    g.keyboard = keyboardKindFromSetting(st.settings.keyboardLayout);
    return g;
}

void PracticeScreenPrivate::applySettingsToMenus() {
    const Settings& s = st.settings;
    const char* counts[4] = {"mnu3", "mnu2", "mnu1", "mnu0"};
    actions[counts[qBound(0, s.countdownChoice(), 3)]]->setChecked(true);
    actions[s.noDetailsEachRun == -1 ? "mnuHyoujiNshi" : "mnuHyoujiAri"]->setChecked(true);
    actions[s.guideMissedOnly != 0 ? "mnuMissGuide" : "mnuZenbuGuide"]->setChecked(true);
    actions[s.missSoundOff != 0 ? "mnuOtoN" : "mnuOtoY"]->setChecked(true);
    actions[s.saveAbortedRuns == -1 ? "mnuEscY" : "mnuEscN"]->setChecked(true);
    actions[s.top99ByDate == -1 ? "mnuHiduke" : "mnuUwagaki"]->setChecked(true);
    if (mode == PracticeMode::AllKeys)
        actions[s.keyboardLayout == -1 ? "mnuNec" : "mnuDos"]->setChecked(true);
    if (mode == PracticeMode::LettersOnly)
        actions[st.letterCase == LetterCase::Small ? "mnuKomoji" : "mnuOmoji"]->setChecked(true);
    sizeItems[size()]->setChecked(true);
    sizeItemsP[size()]->setChecked(true);

    // The drill font's item; an unknown stored font checks nothing.
    const QString face = qs(s.textSlots[slot::DrillFont]);
    const bool bold = s.textSlots[slot::DrillFontBold] == "True";
    for (int k = 0; k < 9; ++k) {
        if (k == 6) continue;
        fontItems[k]->setEnabled(k < 2 || ui::isFontAvailable(qs(kFontItems[k].face), families));
        if (face == qs(kFontItems[k].face) && bold == kFontItems[k].bold) fontItems[k]->setChecked(true);
    }
    const QString sizeCaption = face == QLatin1String("FixedSys") ? qs("画面サイズ設定(&S)")
                                                                   : qs("文字・画面サイズ設定(&S)");
    menus["mnuSizes"]->setTitle(sizeCaption);
    menus["mnuSizeP"]->setTitle(sizeCaption);

    actions["mnuz"]->setVisible(st.rankingListPresent);
    actions["mnuZenkoku"]->setVisible(st.rankingListPresent);
    if (auto* g = guideWindow().data()) actions["mnuGuid"]->setText(KeyGuid::menuCaption(g->isOpen()));
}

// A command is usable when its screen is there and the records it shows exist.
void PracticeScreenPrivate::updateCommandStates() {
    auto has = [&](const char* name) { return handlers.count(QString::fromLatin1(name)) > 0; };
    const bool tableRun = runStored || (table[0].time > 0 && table[0].time < kEmptyEntryTime);
    const bool lastRun = runStored || !details[0].isEmpty();
    struct Rule {
        const char* item;
        const char* popup;
        bool records;
    };
    const Rule rules[] = {
        {"mnuTopL", "mnuTopLP", tableRun},         {"mnuTop99", "mnuTop99P", tableRun},
        {"mnuKako10", "mnuKako10P", lastRun},       {"mnuBest", "mnuBestP", !details[10].isEmpty()},
        {"mnuFewMiss", "mnuFewMissP", !details[11].isEmpty()},
        {"mnuNoMiss", "mnuNoMissP", !details[12].isEmpty()},
        {"mnuSougou", "mnuSougouP", true},          {"mnuRenshuu", "mnuRenJissekiP", true},
    };
    for (const Rule& r : rules) {
        const bool on = has(r.item) && r.records;
        actions[r.item]->setEnabled(on);
        actions[r.popup]->setEnabled(on);
    }
    const bool small = size() == kSizeSmall;
    actions["mnuZenrireki"]->setEnabled(has("mnuZenrireki") && !small);
    actions["mnuZenkoku"]->setEnabled(has("mnuZenkoku") && !small);
    actions["mnuMail"]->setEnabled(has("mnuMail"));
    actions["mnuWeb"]->setEnabled(kRankingPageUrl[0] != '\0');
}

void PracticeScreenPrivate::updateModeTexts() {
    const LetterCase lc = letterCase();
    q->setWindowTitle(qs(modeWindowCaption(mode, lc)));
    label7->setText(qs(modeLabelCaption(mode, lc)));
    setLabelInk(label7, mode == PracticeMode::Digits ? kDigitsLabel7Ink : modeColour(mode, lc));
    const QString prefix = qs(modeMenuPrefix(mode, lc));
    actions["mnuTopL"]->setText(prefix + qs("トップ15(&T)..."));
    actions["mnuTop99"]->setText(prefix + qs("トップ99出力(&Q)"));
    actions["mnuMokuhyou"]->setText(prefix + qs("目標設定(&M)..."));
    if (mode == PracticeMode::LettersOnly)
        actions[lc == LetterCase::Small ? "mnuKomoji" : "mnuOmoji"]->setChecked(true);
}

// ---- looks ----

void PracticeScreenPrivate::setLabelFont(QLabel* label, double points, bool bold) {
    label->setFont(ui::makeFont(qs(kLabelFont), points, bold));
}

void PracticeScreenPrivate::setLabelInk(QLabel* label, Bgr ink) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, ui::toQColor(ink));
    label->setPalette(p);
}

// A hidden figure keeps its text, drawn in the button face on the button face.
void PracticeScreenPrivate::paintLabel(QLabel* label, bool hidden) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, hidden ? buttonFace() : buttonText());
    p.setColor(QPalette::Window, hidden ? buttonFace() : windowBackground());
    label->setPalette(p);
}

void PracticeScreenPrivate::paintFigureLabels() {
    const auto& n = st.settings.numberSlots;
    paintLabel(keikaTime, !figuresForced && n[slot::HideElapsed] != 0);
    for (QLabel* l : lapTime) paintLabel(l, !figuresForced && n[slot::HideLaps] != 0);
    paintLabel(label11, !figuresForced && n[slot::HideMisses] != 0);
}

void PracticeScreenPrivate::applyCellFont() {
    const Settings& s = st.settings;
    const NormalLayout& L = normalLayout(size());
    const QString face = s.textSlots[slot::DrillFont].empty() ? qs("ＭＳ ゴシック")
                                                              : qs(s.textSlots[slot::DrillFont]);
    const bool bold = s.textSlots[slot::DrillFontBold] != "False";
    board->setCellFont(ui::makeFont(face, L.cellPoints, bold));
    picture2->setCellFont(ui::makeFont(face, L.stripPoints, bold));
    picture2->setOwnFont(kDrillLength, ui::makeFont(qs(kLabelFont), L.countdownCell.points));
}

void PracticeScreenPrivate::setMenuBarShown(bool shown) {
    q->menuBar()->setVisible(shown);
    // Hidden menus take no keys: the compact mode's own keys stand in.
    for (auto& [a, key] : menuBarKeys) a->setShortcut(shown ? key : QKeySequence());
}

void PracticeScreenPrivate::applyLayout() {
    applyCellFont();
    if (compact())
        layoutCompact();
    else
        layoutNormal();
}

void PracticeScreenPrivate::layoutNormal() {
    const NormalLayout& L = normalLayout(size());
    setMenuBarShown(true);
    for (auto* a : compactOnlyItems) a->setVisible(false);
    actions["mnuNormal"]->setText(qs("コンパクトモード(&C)        F2"));

    form->setFixedSize(px(L.innerWidth), px(L.innerHeight));
    board->setGeometry(0, 0, px(L.innerWidth), px(L.innerHeight));
    board->show();
    for (int i = 0; i < kDrillLength; ++i) board->setCellRect(i, box(L.boardCell(i)));
    QVector<QLine> rules;
    for (double y : L.ruleY) rules.append(QLine(px(L.ruleFrom), px(y), px(L.ruleTo), px(y)));
    board->setRules(rules, buttonText());

    auto place = [&](QLabel* l, const FontBox& f, bool bold = false) {
        l->setGeometry(box(f.box));
        setLabelFont(l, f.points, bold);
        l->show();
    };
    place(label3, L.label3);
    place(label2, L.label2);
    place(keikaTime, L.keikaTime, true);
    place(label1, L.label1);
    place(label7, L.label7);
    place(label8, L.label8);
    label9->setGeometry(box(L.label9.box));
    setLabelFont(label9, L.label9.points);
    place(label12, L.label12);
    place(label10, L.label10);
    place(label13, L.label13);
    place(label11, L.label11);
    place(label4, L.label4);
    for (int k = 0; k < 5; ++k) {
        lapTime[k]->setGeometry(box(L.lap(k)));
        setLabelFont(lapTime[k], L.lapPoints, true);
        lapTime[k]->show();
    }
    label5->setGeometry(box(L.label5));
    label6->setGeometry(box(L.label6));
    label5->show();
    label6->show();
    start->setGeometry(box(L.start.box));
    start->setFont(ui::makeFont(qs(kLabelFont), L.start.points, true));
    start->setText(QStringLiteral("READY"));
    picture1->hide();

    // The strip keeps its geometry so that a switch to compact mode mid-run shows it right.
    picture2->setGeometry(0, 0, px(L.stripWidth()), px(L.countdownCell.box.bottom()) + 1);
    for (int i = 0; i < kDrillLength; ++i) picture2->setCellRect(i, box(L.stripCell(i)));
    picture2->setCellRect(kDrillLength, box(L.countdownCell.box));
    stripPitchPx = px(L.stripPitch);

    q->menuBar()->adjustSize();
    q->setFixedSize(form->width(), form->height() + q->menuBar()->sizeHint().height());
}

void PracticeScreenPrivate::layoutCompact() {
    const NormalLayout& L = normalLayout(size());
    const CompactLayout& C = compactLayout(size());
    setMenuBarShown(false);
    for (auto* a : compactOnlyItems) a->setVisible(true);
    actions["mnuNormal"]->setText(qs("通常モード(&N)              F2"));

    for (QWidget* w : std::initializer_list<QWidget*>{board, label1, label2, label3, label4, label5,
                                                       label6, label7, label10, label11, label12,
                                                       label13, label8, label9})
        w->hide();
    picture1->setGeometry(box(C.picture()));
    picture1->show();
    picture1->raise();
    const int stripHeight = px(C.pictureHeight);
    picture2->resize(px(L.stripWidth()), stripHeight);
    for (int i = 0; i < kDrillLength; ++i) picture2->setCellRect(i, box(L.stripCell(i)));
    picture2->setCellRect(kDrillLength, box(L.countdownCell.box));
    stripPitchPx = px(L.stripPitch);

    start->setGeometry(box(C.start()));
    start->setFont(ui::makeFont(qs(kLabelFont), C.startPoints, false));
    start->setText(QStringLiteral("ready"));
    keikaTime->setGeometry(box(C.keikaTime()));
    setLabelFont(keikaTime, C.keikaPoints);
    keikaTime->show();
    for (int k = 0; k < 5; ++k) {
        lapTime[k]->setGeometry(box(C.lap(k)));
        setLabelFont(lapTime[k], C.lapPoints);
        lapTime[k]->show();
    }
    form->setFixedSize(px(C.innerWidth()), px(C.innerHeight()));
    q->setFixedSize(form->size());
    if (engine && engine->state() == RunState::Idle) resetStrip();
}

// Idle strip: offset 0, cells 0 … V − 1 visible, Line1 under them.
void PracticeScreenPrivate::resetStrip() {
    const NormalLayout& L = normalLayout(size());
    const int visible = compactLayout(size()).visibleCells;
    stripOffsetPx = 0;
    picture2->move(0, 0);
    for (int i = 0; i < kDrillLength; ++i) picture2->setCellVisible(i, i < visible);
    const TwipBox first = L.stripCell(0), last = L.stripCell(visible - 1);
    picture2->setLine(px(first.left), px(last.right()), px(first.bottom()), buttonText());
}

// ---- the run engine's calls ----

void PracticeScreenPrivate::cellsHidden(const Drill&) {
    const QColor c = ui::toQColor(colour());
    for (int i = 0; i < kDrillLength; ++i) {
        board->setCell(i, QString(), c, c);
        picture2->setCell(i, QString(), c, c);
    }
}

void PracticeScreenPrivate::cellsRevealed(const Drill& drill) {
    const QColor ink = ui::toQColor(colour()), white = ui::toQColor(colours::kWhite), face = buttonFace();
    for (int i = 0; i < kDrillLength; ++i) {
        const QString text = qs(drill[i]);
        const QColor& c = isSpaceCell(drill[i]) ? white : ink;
        board->setCell(i, text, c, face);
        picture2->setCell(i, text, c, face);
    }
}

// Runs before the key's time stamp: only the two cells and the strip move.
void PracticeScreenPrivate::cellTyped(int p) {
    board->setText(p, QString());
    picture2->setText(p, QString());
    const NormalLayout& L = normalLayout(size());
    const int visible = compactLayout(size()).visibleCells;
    int from = picture2->lineFrom(), to = picture2->lineTo();
    if (p + visible <= kDrillLength - 1) {
        picture2->setCellVisible(p + visible, true);
        to = px(L.stripCell(p + visible).right());
    }
    if (p > 1) from = px(L.stripCell(p - 1).left);
    if (from != picture2->lineFrom() || to != picture2->lineTo())
        picture2->setLine(from, to, px(L.stripCell(0).bottom()), buttonText());
    stripOffsetPx -= stripPitchPx;
    picture2->move(stripOffsetPx, 0);
}

void PracticeScreenPrivate::cellMissed(int i) {
    const QColor red = ui::toQColor(colours::kRed);
    board->setInk(i, red);
    picture2->setInk(i, red);
}

void PracticeScreenPrivate::cellMissCleared(int i) {
    const bool space = isSpaceCell(engine->drill()[i]);
    board->setInk(i, ui::toQColor(space ? colours::kWhite : colour()));
}

void PracticeScreenPrivate::countdownChanged(int n, std::string_view text) {
    label3->setText(qs(text));
    setLabelInk(label3, n == 0 ? colours::kRed : kCountdownInk);
    const QString digit = n >= 1 && n <= 3 ? QString::number(n) : QString();
    picture2->setCell(kDrillLength, digit, ui::toQColor(colours::kRed), windowBackground());
}

void PracticeScreenPrivate::elapsedChanged(std::string_view text) { keikaTime->setText(qs(text)); }

void PracticeScreenPrivate::lapClosed(int lap, std::string_view text) {
    if (lap >= 0 && lap < 5) lapTime[lap]->setText(qs(text));
}

void PracticeScreenPrivate::missesChanged(int, std::string_view text) { label11->setText(qs(text)); }

void PracticeScreenPrivate::labelsReset() {
    label10->setText(QStringLiteral(" "));
    label11->setText(QStringLiteral(" 0"));
    keikaTime->setText(QStringLiteral("0.0 "));
    for (QLabel* l : lapTime) l->clear();
    label9->hide();
    figuresForced = false;
    paintFigureLabels();
    applySettingsToMenus();
}

void PracticeScreenPrivate::idleReset() {
    running = false;
    resetStrip();
    updateModeTexts();
    if (compact() && !picture1->isVisible()) layoutCompact();
}

void PracticeScreenPrivate::countdownTimer(bool run) { run ? timer2->start() : timer2->stop(); }

void PracticeScreenPrivate::elapsedTimer(bool run) {
    running = run;
    run ? timer1->start() : timer1->stop();
}

void PracticeScreenPrivate::paceTimer(bool run) {
    if (run) dots.reset();
    run ? timer3->start() : timer3->stop();
}

void PracticeScreenPrivate::runMenusEnabled(bool enabled) {
    for (const char* m : {"results", "mnuOption", "mnuSekai", "mnuHelp"}) menus[m]->setEnabled(enabled);
}

void PracticeScreenPrivate::readyEnabled(bool enabled) {
    start->setEnabled(enabled);
    // The input method stays off from READY until the screen is idle again.
    form->setAttribute(Qt::WA_InputMethodEnabled, false);
    start->setAttribute(Qt::WA_InputMethodEnabled, false);
    if (enabled) {
        if (q->isActiveWindow() || !form->hasFocus()) start->setFocus();
    } else {
        form->setFocus();
    }
}

void PracticeScreenPrivate::readyPressed() { inputMethodOff(); }

void PracticeScreenPrivate::movePointerOffBoard() {
    if (compact()) return;
    const QPoint pointer = QCursor::pos();
    const QPoint origin = form->mapToGlobal(QPoint(0, 0));
    const QRect frame = q->frameGeometry();
    const int top = origin.y() + start->geometry().bottom();
    const int bottom = origin.y() + board->cell(kDrillLength - 1).rect.bottom();
    if (pointer.x() >= frame.left() && pointer.x() <= frame.right() && pointer.y() >= top &&
        pointer.y() <= bottom)
        QCursor::setPos(pointer.x(), origin.y());
}

namespace {
std::string_view cellAt(const Drill& drill, int position) {
    return position >= 0 && position < kDrillLength ? std::string_view(drill[position]) : std::string_view();
}
}  // namespace

void PracticeScreenPrivate::guideRefresh(int position, bool lightCurrent) {
    if (KeyGuid* g = guideWindow().data(); g && g->isOpen())
        g->refresh(mode, cellAt(engine->drill(), position), lightCurrent,
                   keyboardKindFromSetting(st.settings.keyboardLayout));
}

void PracticeScreenPrivate::guideLightMiss(int position, bool lightBackSpace, bool lightKey) {
    if (KeyGuid* g = guideWindow().data(); g && g->isOpen())
        g->lightMiss(mode, cellAt(engine->drill(), position), lightBackSpace, lightKey,
                     keyboardKindFromSetting(st.settings.keyboardLayout));
}

void PracticeScreenPrivate::guideReset() {
    if (KeyGuid* g = guideWindow().data(); g && g->isOpen()) g->ResetGuide();
}

void PracticeScreenPrivate::inputMethodOff() {
    if (QInputMethod* im = QGuiApplication::inputMethod()) im->reset();
}

void PracticeScreenPrivate::warning(std::string_view text) { frmKeikoku::warn(q, qs(text)); }

// ---- pace dots ----

void PracticeScreenPrivate::erasePaceDots() {
    board->setMarks({}, dotSize);
    picture2->setMarks({}, dotSize);
    dots.reset();
}

// Timer3 runs only while the mode has a target, so the dots follow the pace values.
void PracticeScreenPrivate::drawPaceDots(float e) {
    const PaceDotLayout& G = paceDotLayout(size());
    const NormalLayout& L = normalLayout(size());
    const Bgr inks[3] = {0xFF0000, 0x00FFFF, 0x0000FF};
    const double stripFrom = L.stripCell(0).left;
    const double stripLength = L.stripCell(kDrillLength - 1).right() - stripFrom;
    PracticeScreen::DotPositions at;
    QVector<ui::CellArray::Mark> boardMarks, stripMarks;
    for (int k = 0; k < 3; ++k) {
        const double p = pace[k];
        if (!(p > 0)) continue;
        const double r = e / p;
        const double row = std::floor(r);
        const double f = r - row;
        const double x = std::round(f * 8400 * G.scale + 240 * G.scale);
        const double y = e >= 5 * p ? -5000.0 : G.rowZeroY + G.rowPitch * row;
        at.board[k] = QPointF(x, y);
        const double sx = std::round(stripFrom + stripLength * e / p / 5);
        at.strip[k] = QPointF(sx, G.stripY);
        const int sxPx = px(sx);
        at.stripShown[k] = sxPx > picture2->lineFrom() && sxPx < picture2->lineTo();
        const QColor c = ui::toQColor(inks[k]);
        boardMarks.append({QPoint(px(x), px(y)), c});
        if (at.stripShown[k]) stripMarks.append({QPoint(sxPx, px(G.stripY)), c});
    }
    board->setMarks(boardMarks, dotSize);
    picture2->setMarks(stripMarks, dotSize);
    dots = at;
}

// ---- keys ----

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
    if (wasIdle && watched == start && engine->state() == RunState::Idle) return readyKey(event);
    return false;
}

// Keys of the READY button while the screen is idle.
bool PracticeScreenPrivate::readyKey(QKeyEvent* event) {
    const int key = ui::virtualKey(*event);
    const int shift = ui::shiftState(event->modifiers());
    if (key == ui::vk::F11 || key == ui::vk::Apps) {
        const QWidget* anchor = compact() ? picture1 : static_cast<QWidget*>(board);
        QPoint at = compact() ? picture1->mapToGlobal(QPoint(0, 0))
                              : anchor->mapToGlobal(board->cell(0).rect.topLeft());
        q->showTimePopup(at, false);
        return true;
    }
    if (key == ui::vk::Enter) {  // Enter presses the focused READY like Space
        start->click();
        return true;
    }
    if (key == ui::vk::F2 && shift != 2) {
        q->setCompact(!compact());
        return true;
    }
    if (!compact()) return false;  // the menu bar's shortcuts do the rest
    if (shift == 2 && key >= ui::vk::F1 && key <= ui::vk::F1 + 3) {
        const PracticeMode modes[4] = {PracticeMode::LettersOnly, PracticeMode::MixedCase,
                                       PracticeMode::AllKeys, PracticeMode::Digits};
        q->switchMode(modes[key - ui::vk::F1]);
        return true;
    }
    struct CompactKey {
        int key;
        int shift;  // -1: any
        const char* item;
    };
    const CompactKey keys[] = {
        {ui::vk::F5, 2, "mnuTop99P"},  {ui::vk::F5, -1, "mnuTopLP"},  {'S', 2, "mnuKako10P"},
        {'B', 2, "mnuBestP"},          {'F', 2, "mnuFewMissP"},       {'O', 2, "mnuNoMissP"},
        {ui::vk::F6, -1, "mnuSougouP"}, {ui::vk::F7, -1, "mnuRenJissekiP"},
    };
    for (const CompactKey& k : keys) {
        if (k.key != key || (k.shift >= 0 && k.shift != shift)) continue;
        if (actions[k.item]->isEnabled()) actions[k.item]->trigger();
        return true;
    }
    return false;
}

// ---- commands ----

void PracticeScreenPrivate::runCommand(const QString& name, ui::Placing placing) {
    auto it = handlers.find(name);
    if (it != handlers.end() && it->second) it->second({q, placing});
}

void PracticeScreenPrivate::openReadMe() {
    const QString file = findReadMe(QString::fromStdString(st.dataFolder.string()));
    if (file.isEmpty()) {
        QMessageBox::information(q, qs("キーフォルン"), qs("ReadMe.txtが見つかりません。"));
        return;
    }
    // Code page 932: shown by the program, as desktop editors take it for UTF-8.
    if (!ui::showTextFile(q, file.toStdString(), qs("キーフォルン　ReadMe")))
        QMessageBox::information(q, qs("キーフォルン"), qs("ReadMe.txtを開けません。"));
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
                         [this] { actions["mnuGuid"]->setText(KeyGuid::menuCaption(false)); });
    }
    actions["mnuGuid"]->setText(KeyGuid::menuCaption(g->isOpen()));
}

void PracticeScreenPrivate::toggleGuide() {
    QPointer<KeyGuid>& g = guideWindow();
    if (g && g->isOpen()) {
        g->closeGuide();
    } else {
        if (!g) g = new KeyGuid();
        const NormalLayout& L = normalLayout(size());
        const QPoint origin = form->mapToGlobal(QPoint(0, px(L.label6.top)));
        attachGuide();
        g->openAt(QPoint(q->frameGeometry().left(), origin.y()), size());
        if (engine->state() == RunState::Running)
            guideRefresh(engine->position(), st.settings.guideMissedOnly == 0);
    }
    actions["mnuGuid"]->setText(KeyGuid::menuCaption(g && g->isOpen()));
    q->activateWindow();
    (start->isEnabled() ? static_cast<QWidget*>(start) : form)->setFocus();
}

void PracticeScreenPrivate::openTargetDialog() {
    frmMokuhyou dialog(mode, letterCase(), target, pace, table[0].time, dotSize, size(), q);
    dialog.placeOver(q->frameGeometry());
    if (dialog.exec() != QDialog::Accepted) return;
    const auto& r = dialog.choice();
    target = r.target;
    StoreTarget(target, table.modeState());
    pace = r.pace;
    dotSize = r.dotSize;
    st.settings.countdownAndDotSize =
        static_cast<std::uint8_t>(WithDotSize(st.settings.countdownAndDotSize, dotSize));
    label8->setText(qs(r.label.caption));
    label8->setToolTip(qs(r.label.tooltip));
    engine->setOptions(engineOptions());
}

void PracticeScreenPrivate::openKeikaTimeDialog() {
    auto& n = st.settings.numberSlots;
    frmKeikaTime dialog({n[slot::HideElapsed], n[slot::HideLaps], n[slot::HideMisses]}, size(), q);
    dialog.placeNextTo(q->frameGeometry());
    if (dialog.exec() != QDialog::Accepted) return;
    n[slot::HideElapsed] = dialog.slotValues()[0];
    n[slot::HideLaps] = dialog.slotValues()[1];
    n[slot::HideMisses] = dialog.slotValues()[2];
    paintFigureLabels();
}

void PracticeScreenPrivate::openMissDialog() {
    Settings& s = st.settings;
    frmMiss dialog(s.numberSlots[slot::MissLimit], s.backSpaceOnMiss == -1, size(), q);
    dialog.placeNextTo(q->frameGeometry());
    if (dialog.exec() != QDialog::Accepted) return;
    s.numberSlots[slot::MissLimit] = dialog.missLimit();
    s.backSpaceOnMiss = dialog.backSpaceOnMiss() ? -1 : 0;
    engine->setOptions(engineOptions());
}

ModeStateValues PracticeScreenPrivate::modeStateValues() const {
    ModeStateValues v;
    v.target = target;
    v.runCounter = runCounter;
    v.lastName = lastName;
    v.letterCase = st.letterCase;
    const QPoint at = q->frameGeometry().topLeft();
    v.windowLeftTwips = pixelsToTwips(at.x());
    v.windowTopTwips = pixelsToTwips(at.y());
    v.countdownChoice = st.settings.countdownChoice();
    v.dotSize = dotSize;
    return v;
}

// Saves the mode's state; a close that is no mode switch ends the program.
void PracticeScreenPrivate::closeFor(std::optional<PracticeMode> switchTo) {
    if (closed) return;
    closed = true;
    std::string error;
    closePracticeScreen(
        st, mode, table, modeStateValues(), switchTo, [this] { engine->closeScreen(); }, &error);
    if (!error.empty())
        QMessageBox::warning(q, qs("キーフォルン"), qs(error));
}

void PracticeScreenPrivate::connectCommands() {
    auto on = [&](const char* name, auto fn) {
        QObject::connect(actions.at(QString::fromLatin1(name)), &QAction::triggered, q, fn);
    };
    PracticeScreen* s = q;
    on("mnuYarinaoshi", [this] { engine->Restart(RestartCommand::Menu); });
    on("mnucc", [] {});
    on("mnuYarinaoshiP", [this] { engine->Restart(RestartCommand::PopupMenu); });
    on("mnuEnd", [s] { s->close(); });
    on("mnuEndb", [s] { s->close(); });
    const std::pair<const char*, PracticeMode> modeItems[] = {
        {"mnuNomi", PracticeMode::LettersOnly}, {"mnuLS", PracticeMode::MixedCase},
        {"mnuAll", PracticeMode::AllKeys},      {"mnuNum", PracticeMode::Digits},
        {"mnuNomiP", PracticeMode::LettersOnly}, {"mnuLSP", PracticeMode::MixedCase},
        {"mnuAllP", PracticeMode::AllKeys},      {"mnuNumP", PracticeMode::Digits},
    };
    for (auto [name, m] : modeItems) {
        QAction* a = actions[name];
        if (m == mode && QString::fromLatin1(name).back() != QLatin1Char('P')) {
            a->setCheckable(true);
            a->setChecked(true);
            QObject::connect(a, &QAction::triggered, q, [a] { a->setChecked(true); });
        } else {
            PracticeMode target = m;
            on(name, [s, target] { s->switchMode(target); });
        }
    }
    // Commands whose screens come from elsewhere run only while enabled, so a
    // shortcut of a disabled menu does nothing either.
    const char* external[] = {"mnuTopL",   "mnuTop99",    "mnuKako10",   "mnuBest",    "mnuFewMiss",
                              "mnuNoMiss", "mnuSougou",   "mnuRenshuu",  "mnuZenrireki", "mnuZenkoku",
                              "mnuMail"};
    const std::pair<const char*, const char*> popups[] = {
        {"mnuTopLP", "mnuTopL"},      {"mnuTop99P", "mnuTop99"},  {"mnuKako10P", "mnuKako10"},
        {"mnuBestP", "mnuBest"},      {"mnuFewMissP", "mnuFewMiss"}, {"mnuNoMissP", "mnuNoMiss"},
        {"mnuSougouP", "mnuSougou"},  {"mnuRenJissekiP", "mnuRenshuu"},
    };
    for (const char* name : external) {
        QString n = QString::fromLatin1(name);
        const ui::Placing placing = n == QLatin1String("mnuSougou") ? ui::Placing::TopCentred
                                    : n == QLatin1String("mnuZenrireki") || n == QLatin1String("mnuZenkoku")
                                        ? ui::Placing::Centred
                                        : ui::Placing::AtWindow;
        const char* menu = n == QLatin1String("mnuMail") ? "mnuSekai" : "results";
        on(name, [this, n, placing, menu] {
            if (menus[menu]->isEnabled()) runCommand(n, placing);
        });
    }
    for (auto [popup, name] : popups) {
        QString n = QString::fromLatin1(name);
        on(popup, [this, n] { runCommand(n, ui::Placing::Fitted); });
    }

    on("mnuGuid", [this] { toggleGuide(); });
    for (int k = 2; k <= 4; ++k) {
        on(qPrintable(QStringLiteral("mnuPoint(%1)").arg(k)), [s, k] { s->setScreenSize(k, false); });
        on(qPrintable(QStringLiteral("mnuPointP(%1)").arg(k)), [s, k] { s->setScreenSize(k, true); });
    }
    for (int k = 0; k < 9; ++k)
        if (k != 6) on(qPrintable(QStringLiteral("mnuFontA(%1)").arg(k)), [s, k] { s->chooseFont(k); });
    const char* counts[4] = {"mnu3", "mnu2", "mnu1", "mnu0"};
    for (int k = 0; k < 4; ++k)
        on(counts[k], [this, k] {
            st.settings.countdownAndDotSize = static_cast<std::uint8_t>(k * 10 + st.settings.countdownAndDotSize % 10);
            engine->setOptions(engineOptions());
        });
    on("mnuHyoujiAri", [this] { st.settings.noDetailsEachRun = 0; });
    on("mnuHyoujiNshi", [this] { st.settings.noDetailsEachRun = -1; });
    on("mnuZenbuGuide", [this] {
        st.settings.guideMissedOnly = 0;
        engine->setOptions(engineOptions());
    });
    on("mnuMissGuide", [this] {
        st.settings.guideMissedOnly = -1;
        engine->setOptions(engineOptions());
    });
    on("mnuOtoY", [this] {
        st.settings.missSoundOff = 0;
        engine->setOptions(engineOptions());
    });
    on("mnuOtoN", [this] {
        st.settings.missSoundOff = -1;
        engine->setOptions(engineOptions());
    });
    on("mnuEscY", [this] { st.settings.saveAbortedRuns = -1; });
    on("mnuEscN", [this] { st.settings.saveAbortedRuns = 0; });
    on("mnuUwagaki", [this] { st.settings.top99ByDate = 0; });
    on("mnuHiduke", [this] { st.settings.top99ByDate = -1; });
    if (mode == PracticeMode::LettersOnly) {
        on("mnuOmoji", [s] { s->setLetterCase(LetterCase::Capitals); });
        on("mnuKomoji", [s] { s->setLetterCase(LetterCase::Small); });
    }
    if (mode == PracticeMode::AllKeys) {
        on("mnuDos", [this] { st.settings.keyboardLayout = 0; });
        on("mnuNec", [this] { st.settings.keyboardLayout = -1; });
    }
    on("mnuMokuhyou", [this] {
        if (menus["mnuOption"]->isEnabled()) openTargetDialog();
    });
    on("mnuKeikaTime", [this] { openKeikaTimeDialog(); });
    on("mnuMissJougen", [this] { openMissDialog(); });
    on("mnuWeb", [this] {
        if (menus["mnuSekai"]->isEnabled() && actions["mnuWeb"]->isEnabled())
            QDesktopServices::openUrl(QUrl(QString::fromUtf8(kRankingPageUrl)));
    });
    on("mnuReadMe", [this] { openReadMe(); });
    on("mnuConti", [this] { onceMode = false; });
    on("mnuOnce", [this] { onceMode = true; });
    on("mnuNormal", [s] { s->setCompact(!s->isCompact()); });

    QObject::connect(start, &QPushButton::clicked, q, [this] {
        if (engine->state() == RunState::Idle) engine->StartCountdown();
    });
    QObject::connect(timer1, &QTimer::timeout, q, [this] { engine->elapsedTick(); });
    QObject::connect(timer2, &QTimer::timeout, q, [this] { engine->countdownTick(); });
    QObject::connect(timer3, &QTimer::timeout, q, [this] { engine->paceTick(); });
}

// ---- the end-of-run flow's view of the screen ----

class PracticeScreenPrivate::FlowScreen final : public EndOfRunDialogs {
public:
    explicit FlowScreen(PracticeScreenPrivate& d) : d(d) {}

    void stopElapsedTimer() override { d.timer1->stop(); }
    void showLap5(const std::string& text) override { d.lapTime[4]->setText(qs(text)); }
    void showElapsed(const std::string& text) override { d.keikaTime->setText(qs(text)); }
    void stopKeys() override { d.keysFirst = true; }
    void showLevel(const std::string& code) override {
        d.label10->setText(qs(code));
        d.label10->setFont(ui::makeFont(qs(levelFont(code)), d.label10->font().pointSizeF()));
    }
    void showTargetOutcome(bool targetSet, const std::string& message) override {
        if (!targetSet) return;
        d.label9->setText(qs(message));
        d.setLabelInk(d.label9, message == "目標達成！" ? colours::kRed : d.colour());
        d.label9->setVisible(!d.compact());
        d.label9->raise();
    }
    void stopPaceDots() override { d.timer3->stop(); }
    void enableResultCommands(bool, bool, bool) override {
        d.runStored = true;
        d.details = LoadDetails(d.st.dataFolder, d.mode);
        d.updateCommandStates();
    }
    void showRunFigures() override {
        d.figuresForced = true;
        d.paintFigureLabels();
        d.picture2->setLine(0, 0, 0, buttonText());
    }
    void targetChanged() override {
        const DescribedTarget t = DescribeTarget(d.mode, d.target, d.table[0].time);
        d.label8->setText(qs(t.label.caption));
        d.label8->setToolTip(qs(t.label.tooltip));
    }
    void prepareIdle() override { d.engine->PrepareIdle(); }
    void saveModeState() override {
        std::string error;
        if (!SaveModeState(d.st, d.mode, d.table, d.modeStateValues(), &error))
            QMessageBox::warning(d.q, qs("キーフォルン"), qs(error));
    }
protected:
    PracticeWindowPlacement placement() const override {
        PracticeWindowPlacement p;
        p.window = d.q;
        p.heightAllowanceTw = d.st.heightAllowance;
        p.line12Tw = static_cast<int>(normalLayout(d.size()).ruleY[4]);
        p.picture1BottomTw = static_cast<int>(compactLayout(d.size()).picture().bottom());
        p.screenSize = d.size();
        return p;
    }

private:
    PracticeScreenPrivate& d;
};

void PracticeScreenPrivate::abortedRun(TopRecord& currentRun, float secondsSinceGo) {
    FlowScreen screen(*this);
    EndOfRunFlow flow(st.dataFolder, *st.clock, screen);
    flow.runAborted(mode, RunOptions::from(st.settings, onceMode), currentRun, secondsSinceGo);
}

// The hand-off runs inside the key event that completed the drill, after its
// time stamp; lap 5 is closed by the flow at once.
void PracticeScreenPrivate::finishRun(const RunLog& log, TopRecord& currentRun) {
    if (finishHandler) {
        finishHandler(log, currentRun);
        return;
    }
    FlowScreen screen(*this);
    EndOfRunFlow flow(st.dataFolder, *st.clock, screen);
    const RunOptions o = RunOptions::from(st.settings, onceMode);
    ModeRecords records;
    records.mode = mode;
    records.letterCase = letterCase();
    records.table = &table;
    records.target = &target;
    records.pace = &pace;
    records.runCounter = &runCounter;
    records.lastName = &lastName;
    flow.finishRun(records, o, log, currentRun);
    engine->setOptions(engineOptions());
}

// ---- PracticeScreen ----

PracticeScreen::PracticeScreen(ProgramState& state, PracticeMode mode, QWidget* parent)
    : QMainWindow(parent), d(std::make_unique<PracticeScreenPrivate>(this, state, mode)) {
    setAttribute(Qt::WA_InputMethodEnabled, false);
    d->families = QFontDatabase::families();
    d->buildControls();
    d->buildMenus();
    d->loadRecords();
    d->connectCommands();
    Settings& s = state.settings;
    if (s.numberSlots[slot::ScreenSize] == 0) s.numberSlots[slot::ScreenSize] = kSizeMedium;
    if (s.textSlots[slot::DrillFont].empty()) {
        s.textSlots[slot::DrillFont] = "ＭＳ ゴシック";
        s.textSlots[slot::DrillFontBold] = "True";
    }
    d->engine = std::make_unique<RunEngine>(mode, *state.clock, d.get(), d->engineOptions());
    d->applySettingsToMenus();
    d->updateCommandStates();
    d->attachGuide();
    d->applyLayout();
    d->engine->PrepareIdle();
    d->start->setFocus();
}

PracticeScreen::~PracticeScreen() {
    // The children outlive d by a moment: nothing may reach it from them.
    for (QObject* watched : {static_cast<QObject*>(d->form), static_cast<QObject*>(d->start),
                             static_cast<QObject*>(d->picture1)})
        watched->removeEventFilter(this);
    for (QTimer* t : {d->timer1, d->timer2, d->timer3}) {
        t->stop();
        t->disconnect();
    }
    if (d->engine) d->engine->setListener(nullptr);
}

PracticeMode PracticeScreen::mode() const { return d->mode; }
ProgramState& PracticeScreen::state() const { return d->st; }
RunEngine& PracticeScreen::engine() const { return *d->engine; }

CellLook PracticeScreen::boardCell(int i) const {
    const auto& c = d->board->cell(i);
    return {c.text, toBgr(c.ink), toBgr(c.background), c.visible && d->board->isVisible()};
}
CellLook PracticeScreen::stripCell(int i) const {
    const auto& c = d->picture2->cell(i);
    return {c.text, toBgr(c.ink), toBgr(c.background), c.visible};
}
CellLook PracticeScreen::countdownCell() const {
    const auto& c = d->picture2->cell(kDrillLength);
    return {c.text, toBgr(c.ink), toBgr(c.background), c.visible};
}
TwipBox PracticeScreen::boardCellBox(int i) const {
    const QRect r = d->board->cell(i).rect;
    return {double(pixelsToTwips(r.x())), double(pixelsToTwips(r.y())), double(pixelsToTwips(r.width())),
            double(pixelsToTwips(r.height()))};
}
TwipBox PracticeScreen::stripCellBox(int i) const {
    const QRect r = d->picture2->cell(i).rect;
    return {double(pixelsToTwips(r.x())), double(pixelsToTwips(r.y())), double(pixelsToTwips(r.width())),
            double(pixelsToTwips(r.height()))};
}
double PracticeScreen::stripOffset() const { return pixelsToTwips(d->picture2->x()); }
std::pair<double, double> PracticeScreen::line1() const {
    return {pixelsToTwips(d->picture2->lineFrom()), pixelsToTwips(d->picture2->lineTo())};
}
int PracticeScreen::screenSize() const { return d->size(); }
bool PracticeScreen::isCompact() const { return d->compact(); }
bool PracticeScreen::onceMode() const { return d->onceMode; }

void PracticeScreen::setPaceValues(const PaceValues& paces, int dotSize) {
    d->pace = paces;
    d->dotSize = dotSize;
}
std::optional<PracticeScreen::DotPositions> PracticeScreen::paceDots() const { return d->dots; }

void PracticeScreen::setScreenSize(int size, bool fromPopup) {
    if (size < 2 || size > 4) return;
    d->st.settings.numberSlots[slot::ScreenSize] = size;
    d->sizeItems[size]->setChecked(true);
    d->sizeItemsP[size]->setChecked(true);
    d->updateCommandStates();
    d->applyLayout();
    if (!d->engine || d->engine->state() == RunState::Idle) d->resetStrip();
}

void PracticeScreen::setCompact(bool compact) {
    d->st.settings.numberSlots[slot::CompactMode] = compact ? 1 : 0;
    if (compact) {
        d->sizeItemsP[d->size()]->setChecked(true);
        d->layoutCompact();
    } else {
        d->sizeItems[d->size()]->setChecked(true);
        d->layoutNormal();
        // Back in normal mode the board shows hidden bars in the mode colour.
        if (d->engine->state() == RunState::Idle) d->cellsHidden(d->engine->drill());
    }
    d->readyEnabled(d->engine->state() == RunState::Idle);
}

void PracticeScreen::chooseFont(int item) {
    if (item < 0 || item > 8 || item == 6) return;
    Settings& s = d->st.settings;
    s.textSlots[slot::DrillFont] = kFontItems[item].face;
    s.textSlots[slot::DrillFontBold] = kFontItems[item].bold ? "True" : "False";
    d->fontItems[item]->setChecked(true);
    d->applyLayout();
    d->engine->PrepareIdle();
}

void PracticeScreen::switchMode(PracticeMode mode) {
    if (mode == d->mode || d->closed) return;
    const QPoint at = frameGeometry().topLeft();
    d->closeFor(mode);
    // The letters-only screen runs the start-up sequence again whenever it
    // loads (practice time, letter case, house-keeping of the files).
    if (mode == PracticeMode::LettersOnly) ReloadLettersOnly(d->st);
    openPracticeScreen(d->st, mode, pixelsToTwips(at.x()), pixelsToTwips(at.y()));
    close();
}

void PracticeScreen::setLetterCase(LetterCase letterCase) {
    if (d->mode != PracticeMode::LettersOnly) return;
    d->st.letterCase = letterCase;
    d->engine->setOptions(d->engineOptions());
    d->engine->PrepareIdle();
}

QString PracticeScreen::practiceTimeCaption(bool fromBackground) const {
    double seconds = d->st.clock->secondsSinceMidnight() - d->st.practiceStartTime;
    if (seconds < 0) seconds += 86400;
    const std::int64_t whole = roundToWhole(seconds);
    const std::int64_t hours = whole / 3600, minutes = (whole / 60) % 60;
    return qs(formatNumber(double(hours), "00")) + qs("時間 ") + qs(formatNumber(double(minutes), "00")) +
           (fromBackground ? qs("分 経過(&T)  F11") : qs("分 経過(&J)"));
}

void PracticeScreen::showTimePopup(const QPoint& globalPos, bool fromBackground) {
    d->menus["mnuTimeb"]->setTitle(practiceTimeCaption(fromBackground));
    d->actions["mnuNormal"]->setText(isCompact() ? qs("通常モード(&N)              F2")
                                                 : qs("コンパクトモード(&C)        F2"));
    d->menus["mnuTimea"]->popup(globalPos);
}

void PracticeScreen::setInstalledFamilies(const QStringList& families) {
    d->families = families;
    d->applySettingsToMenus();
}

void PracticeScreen::setCommandHandler(const QString& name, CommandHandler handler) {
    if (handler)
        d->handlers[name] = std::move(handler);
    else
        d->handlers.erase(name);
    d->updateCommandStates();
}

void PracticeScreen::setCommandHandler(const QString& name, std::function<void()> handler) {
    if (!handler) {
        setCommandHandler(name, CommandHandler());
        return;
    }
    setCommandHandler(name, CommandHandler([h = std::move(handler)](const CommandContext&) { h(); }));
}

void PracticeScreen::setFinishHandler(FinishHandler handler) { d->finishHandler = std::move(handler); }

QTimer* PracticeScreen::timer(int number) const {
    return number == 1 ? d->timer1 : number == 2 ? d->timer2 : d->timer3;
}
QAction* PracticeScreen::action(const char* name) const {
    auto it = d->actions.find(QString::fromLatin1(name));
    return it == d->actions.end() ? nullptr : it->second;
}
QMenu* PracticeScreen::menu(const char* name) const {
    auto it = d->menus.find(QString::fromLatin1(name));
    return it == d->menus.end() ? nullptr : it->second;
}
QLabel* PracticeScreen::label(const char* name) const {
    return d->form->findChild<QLabel*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}
QPushButton* PracticeScreen::readyButton() const { return d->start; }

void PracticeScreen::closeEvent(QCloseEvent* event) {
    d->closeFor(std::nullopt);
    QMainWindow::closeEvent(event);
}

bool PracticeScreen::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(event);
        const int before = d->engine->position();
        const bool handled = d->handleKey(watched, ke);
        if (d->engine->position() != before && d->engine->position() > 0)
            emit keyStamped(d->engine->position());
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
        QWidget* hit = w == d->form ? d->form->childAt(local) : w;
        const bool onFigures = hit == d->keikaTime || hit == d->picture1 ||
                               std::find(d->lapTime.begin(), d->lapTime.end(), hit) != d->lapTime.end();
        if (hit && !onFigures) return false;
        if (d->start->isEnabled()) {
            showTimePopup(me->globalPosition().toPoint(), hit == nullptr);
        } else if (isCompact()) {
            d->menus["mnuEscape"]->popup(me->globalPosition().toPoint());
        }
        return true;
    }
    default:
        return QMainWindow::eventFilter(watched, event);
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

FormL::FormL(ProgramState& state, QWidget* parent) : PracticeScreen(state, PracticeMode::LettersOnly, parent) {
    setObjectName(QStringLiteral("FormL"));
}
FormLS::FormLS(ProgramState& state, QWidget* parent) : PracticeScreen(state, PracticeMode::MixedCase, parent) {
    setObjectName(QStringLiteral("FormLS"));
}
FormAll::FormAll(ProgramState& state, QWidget* parent) : PracticeScreen(state, PracticeMode::AllKeys, parent) {
    setObjectName(QStringLiteral("FormAll"));
}
FormNo::FormNo(ProgramState& state, QWidget* parent) : PracticeScreen(state, PracticeMode::Digits, parent) {
    setObjectName(QStringLiteral("FormNo"));
}

PracticeScreen* openPracticeScreen(ProgramState& state, PracticeMode mode, int leftTwips, int topTwips) {
    PracticeScreen* screen = nullptr;
    switch (mode) {
    case PracticeMode::LettersOnly: screen = new FormL(state); break;
    case PracticeMode::MixedCase: screen = new FormLS(state); break;
    case PracticeMode::AllKeys: screen = new FormAll(state); break;
    case PracticeMode::Digits: screen = new FormNo(state); break;
    }
    screen->setAttribute(Qt::WA_DeleteOnClose);
    practice_setup::runSetups(*screen);
    screen->move(px(leftTwips), px(topTwips));
    screen->show();
    screen->activateWindow();
    screen->raise();
    return screen;
}

PracticeScreen* openPracticeScreen(ProgramState& state, PracticeMode mode) {
    return openPracticeScreen(state, mode, state.windowLeft, state.windowTop);
}

}  // namespace kf
