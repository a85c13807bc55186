#include "ranking/screens/form_soufu.h"

#include "records/top_table.h"
#include "records/store/mode_store.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QValidator>

#include "core/screen_size.h"
#include "ui/desktop_open.h"
#include "ui/qt_bridge.h"
#include "ui/window_placing.h"

#ifndef KEYFORN_ENTRY_MAIL
#define KEYFORN_ENTRY_MAIL ""
#endif
#ifndef KEYFORN_ENTRY_PAGE_URL
#define KEYFORN_ENTRY_PAGE_URL ""
#endif

namespace kf {

using ui::qs;

namespace {

constexpr double kInnerWidth = 11400, kInnerHeight = 7620;
const QColor kRed(255, 0, 0);
const QColor kLinkBlue(0, 0, 255);

void setInk(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

void message(QWidget* parent, const char* text) {
    QMessageBox box(QMessageBox::NoIcon, qs("名前と記録のエントリー"), qs(text), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

class HandleValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return national::handleWidth(ui::us(input)) <= national::kMaxHandleWidth ? Acceptable : Invalid;
    }
};

double sizeFactor(int screenSize) { return size_scale::kEntry.at(screenSize); }

void showCopyNotice(int screenSize, QWidget* parent) {
    frmCopyOK notice(screenSize, parent);
    if (parent) ui::place(&notice, parent, ui::Placing::Centred);
    notice.exec();
}

}  // namespace

EntryAddresses EntryAddresses::fromBuild() {
    return {QString::fromUtf8(KEYFORN_ENTRY_MAIL), QString::fromUtf8(KEYFORN_ENTRY_PAGE_URL)};
}

national::EntryInput readEntryInput(const std::filesystem::path& dataFolder) {
    national::EntryInput in;
    for (std::size_t m = 0; m < 4; ++m) {
        const PracticeMode mode = national::kListModes[m];
        const TopTable table = ModeStore(dataFolder, mode).loadTable();
        in.modes[m].best = table[0];
        in.modes[m].newBestMark = table[LastPlacesSlot].misses;
        if (mode == PracticeMode::Digits) in.keyUse = table[KeyUseSlot].laps;
    }
    return in;
}

bool storeRecordEntry(ProgramState& state, const std::string& handle, std::int32_t entryType) {
    state.recordEntry.handle = handle;
    state.recordEntry.entryType = entryType;
    const ModeStore store(state.dataFolder, PracticeMode::LettersOnly);
    FileRead read;
    TopTable table = store.readTable(&read);
    // A file not read whole is left for the practice screen's own save.
    if (!read.whole()) return true;
    table[BestLapsSlot1].name = handle;
    table[BestLapsSlot1].misses = entryType;
    table[BestLapsSlot2].misses = state.recordEntry.mailerChoice;
    return store.writeTable(table).ok();
}

FormSoufu::FormSoufu(ProgramState& state, const EntryAddresses& addresses, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_state(state),
      m_addresses(addresses) {
    setObjectName(QStringLiteral("FormSoufu"));
    setModal(true);
    setWindowTitle(qs("名前と記録のエントリー"));
    m_values = national::entryValues(readEntryInput(state.dataFolder));
    build(state.settings.screenSize());

    Text2->setText(qs(state.recordEntry.handle));
    Text1->setPlainText(qs(national::previewText(m_values, state.recordEntry.handle)));
    Option1[state.recordEntry.mailerChoice == 1 ? 1 : 0]->setChecked(true);
    Option2[state.recordEntry.entryType == 1 ? 1 : 0]->setChecked(true);
    optionsChanged();
    for (QRadioButton* b : {Option1[0], Option1[1]})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (!on) return;
            // The mailer choice is kept as soon as it is made.
            m_state.recordEntry.mailerChoice = Option1[1]->isChecked() ? 1 : 0;
            optionsChanged();
        });
    for (QRadioButton* b : {Option2[0], Option2[1]})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on) optionsChanged();
        });
}

void FormSoufu::build(int screenSize) {
    const double s = sizeFactor(screenSize);
    auto at = [s](double l, double t, double w, double h) { return ui::twipsRect(l * s, t * s, w * s, h * s); };
    const QFont font = ui::makeFont(QStringLiteral("ＭＳ Ｐゴシック"), 9 * s);
    setFont(font);
    auto label = [&](const char* text, QWidget* parent) {
        QLabel* l = new QLabel(qs(text), parent);
        l->setFont(font);
        l->setTextFormat(Qt::PlainText);
        return l;
    };

    // The first line is four labels, so that the struck-through part can be its own.
    const bool small = screenSize == 4;
    Label5 = label("下記アドレスをクリックすると、", this);
    Label4 = label("メールソフトが立ち上がると同時に", this);
    Label6 = label(small ? "記録と掲載名がクリップボードにコピー" : "記録と掲載名がクリップボードにコピーされ", this);
    Label3 = label(small ? "されます。" : "ます。", this);
    int x = ui::px(240 * s);
    for (QLabel* l : {Label5, Label4, Label6, Label3}) {
        const int w = l->sizeHint().width();
        l->setGeometry(x, ui::px(150 * s), w, ui::px(285 * s));
        x += w;
    }
    Label2 = label(m_addresses.mail.isEmpty()
                       ? "送付先が未設定のため、メールソフトは起動しません。記録等を貼り付けて送ってください。"
                       : "メールソフトが起動したら、メール本文に記録等を貼り付けて送信してください。",
                   this);
    Label2->setGeometry(at(240, 480, 10900, 285));
    setInk(Label2, kRed);

    Label9 = label("click →", this);
    Label9->setGeometry(at(240, 900, 900, 300));
    Label1 = new QLabel(this);
    QFont link = ui::makeFont(QStringLiteral("ＭＳ Ｐゴシック"), 11 * s);
    link.setUnderline(true);
    Label1->setFont(link);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setText(QStringLiteral("E-mail : ") +
                    (m_addresses.mail.isEmpty() ? qs("（送付先アドレスは未設定です）") : m_addresses.mail));
    Label1->setGeometry(at(1140, 840, 7200, 375));
    Label1->setToolTip(qs(" クリック！"));

    Label7 = label("掲載名（ハンドル名）　：", this);
    Label7->setGeometry(at(240, 1395, 2160, 285));
    Text2 = new QLineEdit(this);
    Text2->setGeometry(at(2400, 1350, 2580, 375));
    // The box stops where the notice says. An edit past the limit is taken
    // back; a longer handle stored by an earlier version can still be shortened.
    Text2->setValidator(new HandleValidator(Text2));
    Text2->setAccessibleName(qs("掲載名（ハンドル名）"));

    Frame2 = new QGroupBox(this);
    Frame2->setGeometry(at(5160, 1230, 2040, 540));
    Option2[0] = new QRadioButton(qs("新規"), Frame2);
    Option2[1] = new QRadioButton(qs("更新"), Frame2);
    Option2[0]->setGeometry(at(150, 165, 840, 285));
    Option2[1]->setGeometry(at(1080, 165, 840, 285));
    Label13 = label("← 新規・更新の選択を間違えないように！", this);
    Label13->setGeometry(at(7320, 1395, 3900, 285));

    Text1 = new QPlainTextEdit(this);
    Text1->setGeometry(at(240, 1920, 6720, 2640));
    Text1->setFont(font);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setAccessibleName(qs("エントリーの文面"));
    Text1->setEnabled(false);

    Frame1 = new QGroupBox(this);
    Frame1->setGeometry(at(7200, 1920, 3960, 1080));
    Option1[0] = new QRadioButton(qs("メーラーを自動起動させる"), Frame1);
    Option1[1] = new QRadioButton(qs("メーラーを手動で起動する"), Frame1);
    Option1[0]->setGeometry(at(180, 210, 3600, 300));
    Option1[1]->setGeometry(at(180, 600, 3600, 300));

    Command1 = new QPushButton(qs("ｷｬﾝｾﾙ"), this);
    Command1->setGeometry(at(8520, 4080, 1335, 420));
    Command1->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, &QDialog::reject);

    Frame3 = new QGroupBox(qs("お願い"), this);
    Frame3->setGeometry(at(240, 4740, 10920, 2700));
    auto note = [&](const char* text, double top, double height) {
        QLabel* l = label(text, Frame3);
        l->setWordWrap(true);
        l->setGeometry(at(180, top, 10560, height));
        return l;
    };
    Label10 = note(
        "　ネットランキングに初めて参加される方は、必ず下のＵＲＬにアクセスして参加者リストをご覧になってください。",
        300, 540);
    Label11[0] = note(
        "　参加者リストに、普段お使いのハンドル名がすでに登録されていた場合は、登録されていないＨＮを考えて"
        "入力してください。",
        840, 540);
    Label8 = new QLabel(Frame3);
    QFont pageFont = font;
    pageFont.setUnderline(true);
    Label8->setFont(pageFont);
    Label8->setTextFormat(Qt::PlainText);
    Label8->setText(m_addresses.page.isEmpty() ? qs("（参加方法のページは未設定です）") : m_addresses.page);
    Label8->setGeometry(at(480, 1395, 8000, 285));
    Label8->setEnabled(!m_addresses.page.isEmpty());
    Label11[1] = note(
        "　掲載名（ＨＮ）は、ランキングのレイアウトの都合上、半角英数１５文字以内、全角日本語１０文字以内で入力して"
        "ください。",
        1740, 540);
    Label12 = note("　記録を送信する前に、必ず「参加方法」等もお読みください。", 2280, 300);

    setMouseTracking(true);
    Frame3->setMouseTracking(true);
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label8), static_cast<QWidget*>(this),
                       static_cast<QWidget*>(Frame3)})
        w->installEventFilter(this);
    setLinkHover(Label1, false);
    setLinkHover(Label8, false);
    setFixedSize(ui::px(kInnerWidth * s), ui::px(kInnerHeight * s));
}

void FormSoufu::optionsChanged() {
    const QColor normal = QApplication::palette().color(QPalette::WindowText);
    for (int i = 0; i < 2; ++i) {
        setInk(Option1[static_cast<std::size_t>(i)], Option1[static_cast<std::size_t>(i)]->isChecked() ? kRed : normal);
        setInk(Option2[static_cast<std::size_t>(i)], Option2[static_cast<std::size_t>(i)]->isChecked() ? kRed : normal);
    }
    // Without an address no mail program starts, whatever the choice.
    const bool copyOnly = Option1[1]->isChecked() || m_addresses.mail.isEmpty();
    QFont f = Label4->font();
    f.setStrikeOut(copyOnly);
    Label4->setFont(f);
    Label4->setEnabled(!copyOnly);
}

// The links read blue, and white on blue while the pointer is over them.
void FormSoufu::setLinkHover(QLabel* link, bool over) {
    if (!link->isEnabled()) return;
    QPalette p = link->palette();
    p.setColor(QPalette::WindowText, over ? QColor(Qt::white) : kLinkBlue);
    p.setColor(QPalette::Window, over ? kLinkBlue : QApplication::palette().color(QPalette::Window));
    link->setPalette(p);
    link->setAutoFillBackground(over);
    link->setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool FormSoufu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label1 || watched == Label8) {
        auto* link = static_cast<QLabel*>(watched);
        if (event->type() == QEvent::Enter) setLinkHover(link, true);
        if (event->type() == QEvent::Leave) setLinkHover(link, false);
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            if (link == Label1)
                send();
            else if (!m_addresses.page.isEmpty())
                ui::openWithDesktop(QUrl(m_addresses.page),
                                    ui::tellOpenFailure(this, qs("参加方法のページを開けませんでした。ブラウザーが"
                                                                 "登録されていない可能性があります。\n") +
                                                                  m_addresses.page));
            return true;
        }
    } else if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        setLinkHover(Label1, false);
        setLinkHover(Label8, false);
    }
    return QDialog::eventFilter(watched, event);
}

void FormSoufu::send() {
    const std::string handle = ui::us(Text2->text());
    switch (national::checkHandle(handle)) {
    case national::HandleProblem::Empty:
        Text2->clear();
        Text2->setFocus();
        message(this, "掲載名を入力してください。");
        return;
    case national::HandleProblem::TooLong:
        Text2->setFocus();
        message(this, std::string(national::kHandleTooLongMessage).c_str());
        return;
    case national::HandleProblem::NotStorable:
        Text2->setFocus();
        message(this, "掲載名に使えない文字が含まれています。");
        return;
    case national::HandleProblem::None: break;
    }
    if (!m_values.anyRecord) {
        message(this, "記録がありません。");
        return;
    }
    if (m_beforeSending) m_beforeSending();
    const std::int32_t type = Option2[1]->isChecked() ? 1 : 0;
    if (!storeRecordEntry(m_state, handle, type))
        message(this, "掲載名を記録ファイルに保存できませんでした。エントリーは続けます。");
    QGuiApplication::clipboard()->clear();
    accept();
    sendEntry();
}

void FormSoufu::sendEntry() {
    const bool copyOnly = m_state.recordEntry.mailerChoice == 1;
    const bool update = m_state.recordEntry.entryType == 1;
    const std::string address = ui::us(m_addresses.mail);
    const std::string handle = m_state.recordEntry.handle;
    QGuiApplication::clipboard()->setText(
        qs(national::entryText(m_values, handle, update, copyOnly && !address.empty(), address)));
    const int screenSize = m_state.settings.screenSize();
    QPointer<QWidget> parent = parentWidget();
    // Without an address, or when no mail program answers, the user pastes by hand.
    if (!copyOnly && !address.empty()) {
        // The opener answers later, when this screen may be gone: what it needs is copied.
        const QString byHand = qs(national::entryText(m_values, handle, update, true, address));
        ui::openWithDesktop(QUrl(QStringLiteral("mailto:") + m_addresses.mail), [parent, screenSize, byHand] {
            // The text on the clipboard gets the address, as when copying only.
            QGuiApplication::clipboard()->setText(byHand);
            showCopyNotice(screenSize, parent);
        });
        return;
    }
    showCopyNotice(screenSize, parent);
}

frmCopyOK::frmCopyOK(int screenSize, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmCopyOK"));
    setModal(true);
    setWindowTitle(qs("記録をお待ちしています"));
    const double s = sizeFactor(screenSize);
    auto at = [s](double l, double t, double w, double h) { return ui::twipsRect(l * s, t * s, w * s, h * s); };
    setFont(ui::makeFont(QStringLiteral("ＭＳ Ｐゴシック"), 9 * s));
    Label1 = new QLabel(qs("記録がクリップボードにコピーされました。メーラーを手動で立ち上げた後、メール本文に記録を"
                           "貼り付けてください。"),
                        this);
    Label1->setWordWrap(true);
    Label1->setGeometry(at(240, 240, 4800, 600));
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setGeometry(at(1980, 1020, 1335, 420));
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(ui::px(5280 * s), ui::px(1620 * s));
}

}  // namespace kf
