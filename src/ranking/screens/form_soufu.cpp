/*
 * Builds the dialog that enters the user's records into the national ranking, and the copy notice
 * that can follow it. The constructor reads the four modes' top tables through readEntryInput and
 * turns them into entry values once. It then lays out controls in twips scaled by the screen-size
 * factor, and optionsChanged keeps the radio colours and the struck-through mailer wording in step
 * with the choices. A left click on the mail link runs send, which checks the handle and that some
 * record exists, stores handle and entry type through storeRecordEntry and closes the dialog.
 * sendEntry then puts the entry text on the clipboard and either opens a mailto link or shows
 * FrmCopyOK. The mailer choice lives in the shared ProgramState and is written there as soon as it
 * is toggled.
 */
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
#include <utility>

#include "core/screen_size.h"
#include "ui/desktop_open.h"
#include "ui/control_names.h"
#include "ui/qt_bridge.h"
#include "ui/window_placing.h"

#ifndef KEYFORN_ENTRY_MAIL
// An unset macro becomes an empty QString in fromBuild, and the isEmpty checks throughout the
// dialog then take their no-address branches.
#define KEYFORN_ENTRY_MAIL ""
#endif
#ifndef KEYFORN_ENTRY_PAGE_URL
#define KEYFORN_ENTRY_PAGE_URL ""
#endif

namespace kf {

using ui::qs;

namespace {

// Inner size in twips at scale 1; build multiplies it by the size factor before converting to
// pixels.
constexpr double kInnerWidth = 11400, kInnerHeight = 7620;
const QColor kRed(255, 0, 0);
const QColor kLinkBlue(0, 0, 255);

// Sets both WindowText and ButtonText, so the same call colours labels and radio buttons alike.
void setInk(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

// Modal and plain text; exec blocks until OK, so callers return only after the user has dismissed
// the box.
void message(QWidget* parent, const char* text) {
    QMessageBox box(QMessageBox::NoIcon, qs("名前と記録のエントリー"), qs(text), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// Invalid makes QLineEdit refuse the keystroke or paste outright. Example: 15 half-width
// characters weigh 30 units and pass, and a 16th would make 32 and is refused.
class HandleValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return national::handleWidth(ui::us(input)) <= national::kMaxHandleWidth ? Acceptable : Invalid;
    }
};

// Shared by FormSoufu and FrmCopyOK so both screens scale alike for a given screen size.
double sizeFactor(int screenSize) { return size_scale::kEntry.at(screenSize); }

// The notice lives on the stack and exec blocks until OK. A null parent, as after the window
// behind the QPointer in sendEntry is gone, skips the placing.
void showCopyNotice(int screenSize, QWidget* parent) {
    FrmCopyOK notice(screenSize, parent);
    if (parent) ui::place(&notice, parent, ui::Placing::Centred);
    notice.exec();
}

}  // namespace

EntryAddresses EntryAddresses::fromBuild() {
    return {QString::fromUtf8(KEYFORN_ENTRY_MAIL), QString::fromUtf8(KEYFORN_ENTRY_PAGE_URL)};
}

// Index m follows kListModes, so in.modes[m] lines up with EntryInput's order. Slot 0 gives the
// best record, LastPlacesSlot's misses the new-best mark, and only the digits table supplies
// keyUse.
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

// Memory is updated before the file is touched, so the entry text built next uses the new handle
// even when nothing is written. Only three fields of a freshly read table change before it is
// written back.
bool storeRecordEntry(ProgramState& state, const std::string& handle, std::int32_t entryType) {
    state.recordEntry.handle = handle;
    state.recordEntry.entryType = entryType;
    const ModeStore store(state.dataFolder, PracticeMode::LettersOnly);
    FileRead read;
    TopTable table = store.readTable(&read);
    // A file not read whole is left for the practice screen's own save.
    if (!read.whole()) return true;
    // The handle and entry type go into BestLapsSlot1's name and misses, and the mailer choice
    // goes into BestLapsSlot2's misses.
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
    // Computed once here; the preview, send and sendEntry all reuse these values.
    m_values = national::entryValues(readEntryInput(state.dataFolder));
    build(state.settings.screenSize());

    handleBox->setText(qs(state.recordEntry.handle));
    entryPreview->setPlainText(qs(national::previewText(m_values, state.recordEntry.handle)));
    // Any stored value other than 1 selects the first option, so unexpected values read as
    // automatic start and 新規.
    mailerOptions[state.recordEntry.mailerChoice == 1 ? 1 : 0]->setChecked(true);
    entryTypeOptions[state.recordEntry.entryType == 1 ? 1 : 0]->setChecked(true);
    // The setChecked calls above run before the toggled connections below exist, so this call
    // gives the initial colours and strike-through.
    optionsChanged();
    for (QRadioButton* b : {mailerOptions[0], mailerOptions[1]})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            // In an exclusive group both the button turning off and the one turning on emit
            // toggled; handling only "on" does the work once.
            if (!on) return;
            // The mailer choice is kept as soon as it is made.
            m_state.recordEntry.mailerChoice = mailerOptions[1]->isChecked() ? 1 : 0;
            optionsChanged();
        });
    for (QRadioButton* b : {entryTypeOptions[0], entryTypeOptions[1]})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            // The entry type stays in the buttons only; it reaches memory and the file in send.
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
    clickLead = label("下記アドレスをクリックすると、", this);
    mailerStarts = label("メールソフトが立ち上がると同時に", this);
    copiedLead =
        label(small ? "記録と掲載名がクリップボードにコピー" : "記録と掲載名がクリップボードにコピーされ", this);
    copiedEnd = label(small ? "されます。" : "ます。", this);
    // Each label starts where the previous one's natural width ends, so the four read as one line
    // at any size factor.
    int x = ui::px(240 * s);
    for (QLabel* l : {clickLead, mailerStarts, copiedLead, copiedEnd}) {
        const int w = l->sizeHint().width();
        l->setGeometry(x, ui::px(150 * s), w, ui::px(285 * s));
        x += w;
    }
    // The wording depends on whether a mail address was built in, matching copyOnly in
    // optionsChanged.
    pasteNote = label(m_addresses.mail.isEmpty()
                          ? "送付先が未設定のため、メールソフトは起動しません。記録等を貼り付けて送ってください。"
                          : "メールソフトが起動したら、メール本文に記録等を貼り付けて送信してください。",
                      this);
    pasteNote->setGeometry(at(240, 480, 10900, 285));
    setInk(pasteNote, kRed);

    clickArrow = label("click →", this);
    clickArrow->setGeometry(at(240, 900, 900, 300));
    mailLink = new QLabel(this);
    QFont link = ui::makeFont(QStringLiteral("ＭＳ Ｐゴシック"), 11 * s);
    link.setUnderline(true);
    mailLink->setFont(link);
    mailLink->setTextFormat(Qt::PlainText);
    // Plain text rather than a rich-text link: clicks are caught in eventFilter and lead to send.
    mailLink->setText(QStringLiteral("E-mail : ") +
                      (m_addresses.mail.isEmpty() ? qs("（送付先アドレスは未設定です）") : m_addresses.mail));
    mailLink->setGeometry(at(1140, 840, 7200, 375));
    mailLink->setToolTip(qs(" クリック！"));

    handleCaption = label("掲載名（ハンドル名）　：", this);
    handleCaption->setGeometry(at(240, 1395, 2160, 285));
    handleBox = new QLineEdit(this);
    handleBox->setGeometry(at(2400, 1350, 2580, 375));
    // The box stops where the notice says. An edit past the limit is taken
    // back; a longer handle stored by an earlier version can still be shortened.
    handleBox->setValidator(new HandleValidator(handleBox));
    handleBox->setAccessibleName(qs("掲載名（ハンドル名）"));

    entryTypeFrame = new QGroupBox(this);
    entryTypeFrame->setGeometry(at(5160, 1230, 2040, 540));
    entryTypeOptions[0] = new QRadioButton(qs("新規"), entryTypeFrame);
    entryTypeOptions[1] = new QRadioButton(qs("更新"), entryTypeFrame);
    entryTypeOptions[0]->setGeometry(at(150, 165, 840, 285));
    entryTypeOptions[1]->setGeometry(at(1080, 165, 840, 285));
    entryTypeWarning = label("← 新規・更新の選択を間違えないように！", this);
    entryTypeWarning->setGeometry(at(7320, 1395, 3900, 285));

    entryPreview = new QPlainTextEdit(this);
    entryPreview->setGeometry(at(240, 1920, 6720, 2640));
    entryPreview->setFont(font);
    entryPreview->setLineWrapMode(QPlainTextEdit::NoWrap);
    entryPreview->setAccessibleName(qs("エントリーの文面"));
    // Disabled, so the preview only shows the text and cannot be edited.
    entryPreview->setEnabled(false);

    mailerFrame = new QGroupBox(this);
    mailerFrame->setGeometry(at(7200, 1920, 3960, 1080));
    mailerOptions[0] = new QRadioButton(qs("メーラーを自動起動させる"), mailerFrame);
    mailerOptions[1] = new QRadioButton(qs("メーラーを手動で起動する"), mailerFrame);
    mailerOptions[0]->setGeometry(at(180, 210, 3600, 300));
    mailerOptions[1]->setGeometry(at(180, 600, 3600, 300));

    cancelButton = new QPushButton(qs("ｷｬﾝｾﾙ"), this);
    cancelButton->setGeometry(at(8520, 4080, 1335, 420));
    // With auto-default off, Enter in the handle box does not press Cancel.
    cancelButton->setAutoDefault(false);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    requestFrame = new QGroupBox(qs("お願い"), this);
    requestFrame->setGeometry(at(240, 4740, 10920, 2700));
    auto note = [&](const char* text, double top, double height) {
        QLabel* l = label(text, requestFrame);
        l->setWordWrap(true);
        l->setGeometry(at(180, top, 10560, height));
        return l;
    };
    firstTimeNote = note(
        "　ネットランキングに初めて参加される方は、必ず下のＵＲＬにアクセスして参加者リストをご覧になってください。",
        300, 540);
    handleNotes[0] = note(
        "　参加者リストに、普段お使いのハンドル名がすでに登録されていた場合は、登録されていないＨＮを考えて"
        "入力してください。",
        840, 540);
    pageLink = new QLabel(requestFrame);
    QFont pageFont = font;
    pageFont.setUnderline(true);
    pageLink->setFont(pageFont);
    pageLink->setTextFormat(Qt::PlainText);
    pageLink->setText(m_addresses.page.isEmpty() ? qs("（参加方法のページは未設定です）") : m_addresses.page);
    pageLink->setGeometry(at(480, 1395, 8000, 285));
    // A disabled link is skipped by setLinkHover, so it keeps its default look, and eventFilter
    // also refuses to open an empty page.
    pageLink->setEnabled(!m_addresses.page.isEmpty());
    handleNotes[1] = note(
        "　掲載名（ＨＮ）は、ランキングのレイアウトの都合上、半角英数１５文字以内、全角日本語１０文字以内で入力して"
        "ください。",
        1740, 540);
    readFirstNote = note("　記録を送信する前に、必ず「参加方法」等もお読みください。", 2280, 300);

    // The earlier version's control names, by which tests and its readers find them.
    const std::pair<QWidget*, const char*> earlierNames[] = {
        {clickLead, "Label5"},
        {mailerStarts, "Label4"},
        {copiedLead, "Label6"},
        {copiedEnd, "Label3"},
        {pasteNote, "Label2"},
        {clickArrow, "Label9"},
        {mailLink, "Label1"},
        {handleCaption, "Label7"},
        {handleBox, "Text2"},
        {entryPreview, "Text1"},
        {requestFrame, "Frame3"},
        {firstTimeNote, "Label10"},
        {handleNotes[0], "Label11(0)"},
        {handleNotes[1], "Label11(1)"},
        {pageLink, "Label8"},
        {readFirstNote, "Label12"},
        {entryTypeFrame, "Frame2"},
        {entryTypeOptions[0], "Option2(0)"},
        {entryTypeOptions[1], "Option2(1)"},
        {entryTypeWarning, "Label13"},
        {mailerFrame, "Frame1"},
        {mailerOptions[0], "Option1(0)"},
        {mailerOptions[1], "Option1(1)"},
        {cancelButton, "Command1"},
    };
    for (const auto& [widget, name] : earlierNames) ui::nameAs(widget, name);

    // Tracking lets the filter see MouseMove without a pressed button. A move over the dialog or
    // the request frame then resets both links to their plain look.
    setMouseTracking(true);
    requestFrame->setMouseTracking(true);
    for (QWidget* w : {static_cast<QWidget*>(mailLink), static_cast<QWidget*>(pageLink), static_cast<QWidget*>(this),
                       static_cast<QWidget*>(requestFrame)})
        w->installEventFilter(this);
    setLinkHover(mailLink, false);
    setLinkHover(pageLink, false);
    // The fixed size is computed last, at the same scale as the controls.
    setFixedSize(ui::px(kInnerWidth * s), ui::px(kInnerHeight * s));
}

void FormSoufu::optionsChanged() {
    // The checked option of each pair is drawn red and the other in the application's normal text
    // colour.
    const QColor normal = QApplication::palette().color(QPalette::WindowText);
    for (int i = 0; i < 2; ++i) {
        setInk(mailerOptions[static_cast<std::size_t>(i)],
               mailerOptions[static_cast<std::size_t>(i)]->isChecked() ? kRed : normal);
        setInk(entryTypeOptions[static_cast<std::size_t>(i)],
               entryTypeOptions[static_cast<std::size_t>(i)]->isChecked() ? kRed : normal);
    }
    // Without an address no mail program starts, whatever the choice.
    const bool copyOnly = mailerOptions[1]->isChecked() || m_addresses.mail.isEmpty();
    QFont f = mailerStarts->font();
    f.setStrikeOut(copyOnly);
    mailerStarts->setFont(f);
    // Disabling greys the label on top of striking it through.
    mailerStarts->setEnabled(!copyOnly);
}

// The links read blue, and white on blue while the pointer is over them.
void FormSoufu::setLinkHover(QLabel* link, bool over) {
    // Disabled links keep their look and cursor untouched.
    if (!link->isEnabled()) return;
    QPalette p = link->palette();
    p.setColor(QPalette::WindowText, over ? QColor(Qt::white) : kLinkBlue);
    p.setColor(QPalette::Window, over ? kLinkBlue : QApplication::palette().color(QPalette::Window));
    link->setPalette(p);
    // The Window colour is painted only while auto-fill is on, so turning it off restores the
    // plain background.
    link->setAutoFillBackground(over);
    link->setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool FormSoufu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mailLink || watched == pageLink) {
        auto* link = static_cast<QLabel*>(watched);
        if (event->type() == QEvent::Enter) setLinkHover(link, true);
        if (event->type() == QEvent::Leave) setLinkHover(link, false);
        // Only a left-button release counts as a click; other buttons fall through to the base
        // filter.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            if (link == mailLink)
                send();
            else if (!m_addresses.page.isEmpty())
                ui::openWithDesktop(QUrl(m_addresses.page),
                                    ui::tellOpenFailure(this, qs("参加方法のページを開けませんでした。ブラウザーが"
                                                                 "登録されていない可能性があります。\n") +
                                                                  m_addresses.page));
            // Consumed, so the label does no further handling of the click.
            return true;
        }
    } else if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        setLinkHover(mailLink, false);
        setLinkHover(pageLink, false);
    }
    return QDialog::eventFilter(watched, event);
}

// The order is handle check, record check, hook, store, close, send; each failed check shows a
// message and leaves the dialog open.
void FormSoufu::send() {
    const std::string handle = ui::us(handleBox->text());
    switch (national::checkHandle(handle)) {
    case national::HandleProblem::Empty:
        // A handle of spaces only counts as empty, so the box is cleared before the message.
        handleBox->clear();
        handleBox->setFocus();
        message(this, "掲載名を入力してください。");
        return;
    case national::HandleProblem::TooLong:
        handleBox->setFocus();
        // kHandleTooLongMessage is a string_view, so it is copied into a std::string to get a
        // terminated c_str.
        message(this, std::string(national::kHandleTooLongMessage).c_str());
        return;
    case national::HandleProblem::NotStorable:
        handleBox->setFocus();
        message(this, "掲載名に使えない文字が含まれています。");
        return;
    case national::HandleProblem::None: break;
    }
    if (!m_values.anyRecord) {
        message(this, "記録がありません。");
        return;
    }
    if (m_beforeSending) m_beforeSending();
    const std::int32_t type = entryTypeOptions[1]->isChecked() ? 1 : 0;
    // A failed write is reported, but the entry still goes out from the values already in memory.
    if (!storeRecordEntry(m_state, handle, type))
        message(this, "掲載名を記録ファイルに保存できませんでした。エントリーは続けます。");
    QGuiApplication::clipboard()->clear();
    // accept closes the dialog before sendEntry, so the mail program or notice appears over the
    // window behind it.
    accept();
    sendEntry();
}

void FormSoufu::sendEntry() {
    // All three values are read from m_state: the mailer choice stored on toggle, the handle and
    // entry type stored by storeRecordEntry.
    const bool copyOnly = m_state.recordEntry.mailerChoice == 1;
    const bool update = m_state.recordEntry.entryType == 1;
    const std::string address = ui::us(m_addresses.mail);
    const std::string handle = m_state.recordEntry.handle;
    QGuiApplication::clipboard()->setText(
        qs(national::entryText(m_values, handle, update, copyOnly && !address.empty(), address)));
    const int screenSize = m_state.settings.screenSize();
    // A QPointer turns null if the parent is destroyed before the opener answers, and
    // showCopyNotice then skips the placing.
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
    // Reached for by-hand or when no address exists: the notice shows at once.
    showCopyNotice(screenSize, parent);
}

// A fixed-size modal notice; OK is the default button, so Enter accepts it.
FrmCopyOK::FrmCopyOK(int screenSize, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmCopyOK"));
    setModal(true);
    setWindowTitle(qs("記録をお待ちしています"));
    const double s = sizeFactor(screenSize);
    auto at = [s](double l, double t, double w, double h) { return ui::twipsRect(l * s, t * s, w * s, h * s); };
    setFont(ui::makeFont(QStringLiteral("ＭＳ Ｐゴシック"), 9 * s));
    messageLabel =
        new QLabel(qs("記録がクリップボードにコピーされました。メーラーを手動で立ち上げた後、メール本文に記録を"
                      "貼り付けてください。"),
                   this);
    messageLabel->setObjectName(QStringLiteral("Label1"));
    messageLabel->setWordWrap(true);
    messageLabel->setGeometry(at(240, 240, 4800, 600));
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("Command1"));
    okButton->setGeometry(at(1980, 1020, 1335, 420));
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(ui::px(5280 * s), ui::px(1620 * s));
}

}  // namespace kf
