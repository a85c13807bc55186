// The record entry screen and its notice, through F9's command and directly.
#include "ranking/screens/form_soufu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QUrl>

#include "core/file_io.h"
#include "ranking/screens/ranking_fixture.h"
#include "ui/desktop_open.h"

namespace kf {
namespace {

using M = PracticeMode;

// Sets up records only in letters-only and digits, a stored handle, and a desktop-opener hook that
// records URLs instead of opening them. dir, state and navigator come from RankingScreenFixture.
class FormSoufuTest : public ::testing::Test, public test::RankingScreenFixture {
protected:
    void SetUp() override {
        // Letters-only gets a 20.0 s record with a date; mixed and all keys get none.
        test::writeTable(dir.path(), M::LettersOnly, 20.0f, {}, "26.12.01");
        test::writeTable(dir.path(), M::MixedCase, 0, {}, "");
        test::writeTable(dir.path(), M::AllKeys, 0, {}, "");
        // Digits is written field by field because the key-use counts, kept in the laps of
        // KeyUseSlot, decide the keyboard label in the preview's digits line.
        TopTable num;
        num[0].time = 25.0f;
        num[0].date = "26.12.03";
        num[KeyUseSlot].laps = {0, 200, 0, 19, 0};
        ASSERT_TRUE(WriteTopTable(dir.path(), M::Digits, num));
        // The stored handle comes with both choices at 0, so the form opens on the first mailer
        // and entry-type options.
        state.recordEntry = {"たろう", 0, 0};
        // Each URL the form asks to open is appended to opened. The returned program name, set per
        // test through openerProgram, decides whether an application takes it.
        ui::setDesktopOpenerForTesting([this](const QUrl& url) {
            opened << url.toString();
            return QStringList{openerProgram};
        });
    }
    // The hook captures this, so it is cleared before the fixture goes away.
    void TearDown() override { ui::setDesktopOpenerForTesting({}); }

    // A click on the mail address; the message or notice it shows is read and closed.
    QString sendAndRead(FormSoufu& form, const char* modalClass) {
        // The handler must be armed before the click, because the message or notice blocks inside
        // mouseClick until it is closed.
        QString said;
        test::onModal(modalClass, [&](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) said = box->text();
            if (auto* notice = qobject_cast<FrmCopyOK*>(w)) said = notice->messageLabel->text();
            w->close();
        });
        QTest::mouseClick(form.mailLink, Qt::LeftButton);
        return said;
    }

    QStringList opened;
    QString openerProgram = QStringLiteral("true");  // "false": no application takes the address
};

TEST_F(FormSoufuTest, ThroughTheCommandStoresTheHandleAndCopiesTheEntry) {
    // The form is opened from the practice screen's mail command. The practice mode is all keys,
    // but the preview still lists all four modes.
    PracticeScreen* practice = openPracticeScreen(state, navigator, M::AllKeys, 1500, 1200);
    ASSERT_TRUE(practice->action("mnuMail")->isEnabled());
    QString notice;
    // The handler runs while the form is modal inside trigger(), so every check on the form
    // happens here, and the checks after trigger() run once it has closed.
    test::onModal("kf::FormSoufu", [&](QWidget* w) {
        auto& form = *static_cast<FormSoufu*>(w);
        EXPECT_EQ(form.handleBox->text(), QStringLiteral("たろう"));
        const QStringList preview = form.entryPreview->toPlainText().split('\n');
        ASSERT_EQ(preview.size(), 10);  // nine lines, each ended (the box keeps no CR)
        EXPECT_EQ(preview[0], QStringLiteral("◆掲載名（ハンドルネーム）: たろう"));
        EXPECT_EQ(preview[5], QStringLiteral("◇大文字小文字混在 : - 秒 -"));
        EXPECT_TRUE(preview[7].startsWith(QStringLiteral("◇数字（テンキーE） : 25.000秒 ")));
        EXPECT_EQ(preview[8], QStringLiteral("◆達成日 : 26.12.03 ◆チェックNO.XXXXXX"));
        // Both option groups start on their first entry because the stored choices are 0.
        EXPECT_TRUE(form.mailerOptions[0]->isChecked() && form.entryTypeOptions[0]->isChecked());
        EXPECT_EQ(form.entryTypeOptions[0]->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        EXPECT_FALSE(form.pageLink->isEnabled());  // no entry page in this build

        // A space-only handle is refused with a message; the form stays open and the box is
        // emptied.
        form.handleBox->setText(QStringLiteral("   "));
        EXPECT_EQ(sendAndRead(form, "QMessageBox"), QStringLiteral("掲載名を入力してください。"));
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.handleBox->text(), QString());

        form.handleBox->setText(QStringLiteral("はなこ"));
        // Entry-type option 1 gives the update banner seen in the clipboard below.
        QTest::mouseClick(form.entryTypeOptions[1], Qt::LeftButton);
        // With no mail address, the send copies the text and shows the notice, and nothing is
        // opened, as checked after trigger().
        notice = sendAndRead(form, "kf::FrmCopyOK");  // no mail address: pasted by hand
        EXPECT_FALSE(form.isVisible());
    });
    practice->action("mnuMail")->trigger();
    EXPECT_EQ(notice,
              QStringLiteral("記録がクリップボードにコピーされました。メーラーを手動で立ち上げた後、メール本文に"
                             "記録を貼り付けてください。"));
    EXPECT_TRUE(opened.isEmpty());

    // The clipboard holds the full entry text with the new handle and a real check number instead
    // of the placeholder.
    const QString text = QGuiApplication::clipboard()->text();
    const QString banner = QStringLiteral("------------　<　記録更新　>  ------------");
    EXPECT_TRUE(text.startsWith(banner + "\r\n◆掲載名（ハンドルネーム） :  はなこ\r\n"));
    EXPECT_TRUE(text.endsWith("\r\n" + banner));
    EXPECT_FALSE(text.contains(QStringLiteral("XXXXXX")));

    // Kept in memory and in the letters-only table, and shown at the next opening.
    EXPECT_EQ(state.recordEntry.handle, "はなこ");
    EXPECT_EQ(state.recordEntry.entryType, 1);
    const TopTable lorS = readTopTableFile(topTablePath(dir.path(), M::LettersOnly));
    // The handle goes into the name of BestLapsSlot1 and the entry type into its misses, while the
    // best time in slot 0 is left as it was.
    EXPECT_EQ(lorS[BestLapsSlot1].name, "はなこ");
    EXPECT_EQ(lorS[BestLapsSlot1].misses, 1);
    EXPECT_EQ(lorS[0].time, 20.0f);
    // A fresh form reads the handle and entry type back from state.
    FormSoufu again(state, EntryAddresses{});
    EXPECT_TRUE(again.entryTypeOptions[1]->isChecked());
    EXPECT_EQ(again.handleBox->text(), QStringLiteral("はなこ"));
}

TEST_F(FormSoufuTest, MailProgramOrCopyOnlyWithTheAddresses) {
    const EntryAddresses addresses{QStringLiteral("entry@example.org"), QStringLiteral("https://example.org/entry")};
    {
        // First block: mailer option 0 with a mail address opens the mailto URL and leaves the
        // address line out of the copied text.
        FormSoufu form(state, addresses);
        form.show();
        EXPECT_TRUE(form.mailLink->text().endsWith(QStringLiteral("entry@example.org")));
        // The page link is clicked before the send, so opened lists the page first.
        QTest::mouseClick(form.pageLink, Qt::LeftButton);
        form.handleBox->setText(QStringLiteral("taro"));
        QTest::mouseClick(form.mailLink, Qt::LeftButton);
        EXPECT_EQ(opened, QStringList({"https://example.org/entry", "mailto:entry@example.org"}));
        EXPECT_FALSE(QGuiApplication::clipboard()->text().contains(QStringLiteral("送付先")));
    }
    {
        // Second block: the handle kept from the first block lets the send go through without
        // typing.
        FormSoufu form(state, addresses);
        form.show();
        // Mailer option 1 is saved to state on the click, before any send. It also strikes out and
        // disables the label about the program starting.
        QTest::mouseClick(form.mailerOptions[1], Qt::LeftButton);
        EXPECT_EQ(state.recordEntry.mailerChoice, 1);  // kept at once
        EXPECT_TRUE(form.mailerStarts->font().strikeOut());
        EXPECT_FALSE(form.mailerStarts->isEnabled());
        // With option 1 the text is copied with the address line appended, and no second mailto is
        // opened.
        EXPECT_FALSE(sendAndRead(form, "kf::FrmCopyOK").isEmpty());
        EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith(
            QStringLiteral("------------\r\n送付先 Address : entry@example.org")));
        EXPECT_EQ(opened.size(), 2);
    }
    // The mailer choice is stored in the misses of BestLapsSlot2.
    EXPECT_EQ(readTopTableFile(topTablePath(dir.path(), M::LettersOnly))[BestLapsSlot2].misses, 1);

    // Escape throws away the typed handle and the changed entry type, so state keeps the values
    // from the earlier sends.
    FormSoufu cancelled(state, addresses);
    cancelled.show();
    cancelled.handleBox->setText(QStringLiteral("other"));
    QTest::mouseClick(cancelled.entryTypeOptions[1], Qt::LeftButton);
    QTest::keyClick(cancelled.handleBox, Qt::Key_Escape);
    EXPECT_FALSE(cancelled.isVisible());
    EXPECT_EQ(state.recordEntry.handle, "taro");
    EXPECT_EQ(state.recordEntry.entryType, 0);
}

TEST_F(FormSoufuTest, RefusedHandlesAndNoRecordsStoreNothing) {
    // The letters-only table with its record is read first; the end compares it to show that the
    // later rewrite really changed the file.
    const auto before = readFile(topTablePath(dir.path(), M::LettersOnly));
    struct Case {
        const char* handle;
        const char* message;
    } cases[] = {
        {"taro😀", "掲載名に使えない文字が含まれています。"},
        {"たろうたろうたろうたろ", "掲載名は半角英数１５文字以内、全角日本語１０文字以内で入力してください。"},
    };
    // Each refused handle shows its message and keeps the form open, so nothing is saved. The
    // handle check at the end covers these cases too.
    for (const Case& c : cases) {
        FormSoufu form(state, EntryAddresses{});
        form.show();
        form.handleBox->setText(QString::fromUtf8(c.handle));
        EXPECT_EQ(sendAndRead(form, "QMessageBox"), QString::fromUtf8(c.message));
        EXPECT_TRUE(form.isVisible());
    }
    // Mixed and all keys are already empty from SetUp, so clearing these two leaves no record at
    // all.
    for (M m : {M::LettersOnly, M::Digits}) test::writeTable(dir.path(), m, 0, {}, "");
    const auto empty = readFile(topTablePath(dir.path(), M::LettersOnly));
    FormSoufu form(state, EntryAddresses{});
    form.show();
    EXPECT_EQ(form.entryPreview->toPlainText(), QStringLiteral("記録がありません。"));
    // Sending without records only shows the message: the table stays byte for byte the same and
    // the stored handle is unchanged.
    EXPECT_EQ(sendAndRead(form, "QMessageBox"), QStringLiteral("記録がありません。"));
    EXPECT_EQ(readFile(topTablePath(dir.path(), M::LettersOnly)), empty);
    EXPECT_EQ(state.recordEntry.handle, "たろう");
    EXPECT_NE(before, empty);
}

TEST_F(FormSoufuTest, TheHandleBoxStopsAtTheNoticesLimit) {
    FormSoufu form(state, EntryAddresses{});
    form.show();
    form.handleBox->clear();
    // Typing stops at 15 half-width characters.
    QTest::keyClicks(form.handleBox, QStringLiteral("1234567890123456"));
    EXPECT_EQ(form.handleBox->text(), QStringLiteral("123456789012345"));
    form.handleBox->clear();
    // insert() is likewise held to ten full-width characters, and that handle passes checkHandle,
    // so the box limit and the check agree.
    for (int i = 0; i < 11; ++i) form.handleBox->insert(QStringLiteral("た"));
    EXPECT_EQ(form.handleBox->text(), QString(10, QChar(0x305F)));
    EXPECT_EQ(national::checkHandle(ui::us(form.handleBox->text())), national::HandleProblem::None);
    // A longer handle kept from before can still be shortened.
    form.handleBox->setText(QString(12, QChar(0x305F)));
    form.handleBox->end(false);
    QTest::keyClick(form.handleBox, Qt::Key_Backspace);
    EXPECT_EQ(form.handleBox->text().size(), 11);
}

TEST_F(FormSoufuTest, WithoutAMailAddressNothingPromisesTheMailProgram) {
    // With no mail address, the note drops the promise that a program will start and the mailer
    // label is struck out. An address alone, without a page URL, brings both back.
    FormSoufu form(state, EntryAddresses{});
    EXPECT_FALSE(form.pasteNote->text().contains(QStringLiteral("起動したら")));
    EXPECT_TRUE(form.mailerStarts->font().strikeOut());
    FormSoufu withMail(state, EntryAddresses{QStringLiteral("entry@example.org"), {}});
    EXPECT_EQ(withMail.pasteNote->text(),
              QStringLiteral("メールソフトが起動したら、メール本文に記録等を貼り付けて送信してください。"));
    EXPECT_FALSE(withMail.mailerStarts->font().strikeOut());
}

TEST_F(FormSoufuTest, AMailProgramThatDoesNotStartLeavesTheTextToPaste) {
    // The hook now returns "false", so every open fails.
    openerProgram = QStringLiteral("false");
    const EntryAddresses addresses{QStringLiteral("entry@example.org"), QStringLiteral("https://example.org/entry")};
    FormSoufu form(state, addresses);
    form.show();
    QTest::mouseClick(form.pageLink, Qt::LeftButton);
    QMessageBox* failure = nullptr;
    // The failure box is not modal and appears later, so it is found by its object name and polled
    // for with QTRY_VERIFY.
    QTRY_VERIFY((failure = form.findChild<QMessageBox*>(QStringLiteral("OpenFailure"))) != nullptr);
    EXPECT_TRUE(failure->text().contains(QStringLiteral("https://example.org/entry")));
    failure->close();

    QString notice;
    // The copy notice's handler is armed before the send's click.
    test::onModal("kf::FrmCopyOK", [&](QWidget* w) {
        notice = static_cast<FrmCopyOK*>(w)->messageLabel->text();
        w->close();
    });
    form.handleBox->setText(QStringLiteral("taro"));
    QTest::mouseClick(form.mailLink, Qt::LeftButton);
    // The mailto URL is still requested. When it fails, the text with the address line is left in
    // the clipboard and the copy notice appears.
    EXPECT_EQ(opened.last(), QStringLiteral("mailto:entry@example.org"));
    QTRY_VERIFY(!notice.isEmpty());
    EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith(QStringLiteral("送付先 Address : entry@example.org")));
}

TEST_F(FormSoufuTest, SizesFollowTheScreenSize) {
    // Screen size 3 is the reference. Size 2 is larger by about 1.143 and size 4 smaller by about
    // 0.94, within 1.5 px for rounding.
    const QSize normal = FrmCopyOK(3).size();
    EXPECT_NEAR(FrmCopyOK(2).width(), normal.width() * 1.143, 1.5);
    EXPECT_NEAR(FrmCopyOK(4).height(), normal.height() * 0.94, 1.5);
    // At size 4 the copied message is split over two labels, a lead and "されます。".
    state.settings.numberSlots[slot::ScreenSize] = 4;
    FormSoufu small(state, EntryAddresses{});
    EXPECT_EQ(small.copiedLead->text(), QStringLiteral("記録と掲載名がクリップボードにコピー"));
    EXPECT_EQ(small.copiedEnd->text(), QStringLiteral("されます。"));
    // The first line fits the window at every size.
    for (int size : {2, 3, 4}) {
        state.settings.numberSlots[slot::ScreenSize] = size;
        FormSoufu form(state, EntryAddresses{});
        EXPECT_LE(form.copiedEnd->geometry().right(), form.width()) << size;
    }
}

}  // namespace
}  // namespace kf
