// What a screen reader finds: a name on every control that takes the focus, a
// title that says what each dialog is, the drill as text once it is shown, and
// the top-15 table row by row.
#include "analysis/screens/form_d.h"
#include "records/program_state.h"
#include "records/settings.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "app/app_fixture.h"
#include "analysis/screens/frm_all_rireki.h"
#include "analysis/screens/frm_heavy.h"
#include "analysis/screens/frm_sougou.h"
#include "practice/run_engine.h"
#include "practice/screens/frm_keika_time.h"
#include "practice/screens/frm_miss.h"
#include "practice/screens/key_guide_window.h"
#include "practice/screens/practice_screen.h"
#include "ranking/screens/form_soufu.h"
#include "ranking/screens/frm_mokuhyou.h"
#include "records/screens/form_10.h"
#include "records/screens/form_t.h"
#include "records/screens/frm_dialog.h"
#include "records/screens/frm_dialog2.h"
#include "records/screens/frm_keikoku.h"
#include "records/screens/frm_rireki.h"
#include "ui/accessibility.h"
#include "ui/cell_array.h"
#include "ui/qt_bridge.h"

namespace kf {
namespace {

using ui::qs;

// An object without an accessible interface gives an empty name and so counts as unnamed.
QString nameOf(QObject* o) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
    return a ? a->text(QAccessible::Name) : QString();
}

// Controls of a window that take the focus and would be announced without a name.
QStringList unnamedControls(QWidget* window) {
    // Only focusable widgets visible within the window are checked; names are trimmed, so a
    // whitespace-only name counts as unnamed. Each offender is reported as class name plus object
    // name.
    QStringList unnamed;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus && w->isVisibleTo(window) && nameOf(w).trimmed().isEmpty())
            unnamed << QString::fromLatin1(w->metaObject()->className()) + ' ' + w->objectName();
    return unnamed;
}

class AccessibilityTest : public ::testing::Test, protected test::AppFolder {
protected:
    // Font substitutions and the accessibility setup are installed once for the whole suite.
    static void SetUpTestSuite() {
        ui::installFontSubstitutions();
        ui::installAccessibility();
    }
    void SetUp() override {
        // Every test starts with letters-only records on disk and a practice screen, which
        // TearDown closes and flushes.
        writeRecords(PracticeMode::LettersOnly);
        practice = openPracticeScreen(state, navigator, PracticeMode::LettersOnly, 1500, 1200);
    }
    void TearDown() override {
        practice->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    PracticeScreen* practice = nullptr;
};

// Builds each dialog with the practice screen as parent. None may have unnamed controls, and each
// needs a non-empty title that differs from the program's own caption.
TEST_F(AccessibilityTest, EveryControlHasANameAndEveryDialogATitleOfItsOwn) {
    DetailScreenSetup detail;
    detail.state = &state;
    detail.clock = &clock;
    const Target noTarget{};
    const std::vector<std::function<QDialog*()>> dialogs = {
        [&] { return new FormT(practice, dir.path(), PracticeMode::LettersOnly, LetterCase::Capitals, 3); },
        [&] { return new Form10(practice, dir.path(), PracticeMode::LettersOnly, LetterCase::Capitals, 3); },
        [&] { return new FrmRireki(practice, dir.path(), 3); },
        [&] { return new FormD(detail, practice); },
        [&] { return new FrmDialog(practice, 3); },
        [&] { return new FrmDialog2(practice, 3); },
        [&] { return new FrmKeikoku(practice); },
        [&] { return new FrmMiss(49, false, 3, practice); },
        [&] { return new FrmKeikaTime({0, 0, 0}, 3, practice); },
        [&] {
            return new FrmMokuhyou(PracticeMode::LettersOnly, LetterCase::Capitals, noTarget, PaceValues{}, 30.0f, 3,
                                   3, practice);
        },
        [&] { return new FormSoufu(state, EntryAddresses{}, practice); },
        [&] { return new FrmSougou(dir.path(), 3, practice); },
        [&] { return new FrmAllRireki(dir.path(), {2026, 12, 13}, PracticeMode::LettersOnly, state.settings, practice); },
        [&] { return new FrmHeavy(dir.path(), {2026, 12, 13}, HeavyRunTexts{}, qs("大小のみ"), practice); },
    };
    EXPECT_EQ(unnamedControls(practice), QStringList{});
    for (const auto& make : dialogs) {
        // The unique_ptr deletes each dialog before the next one is built.
        std::unique_ptr<QDialog> d(make());
        SCOPED_TRACE(d->metaObject()->className());
        EXPECT_EQ(unnamedControls(d.get()), QStringList{});
        // The result line takes the caption of its run when it is filled.
        if (qobject_cast<FrmDialog2*>(d.get())) continue;
        EXPECT_FALSE(d->windowTitle().isEmpty());
        EXPECT_NE(d->windowTitle(), qs("キーフォルン"));
    }
    // The key guide is checked for control names only, with no title check.
    KeyGuid guide(practice);
    EXPECT_EQ(unnamedControls(&guide), QStringList{});
}

TEST_F(AccessibilityTest, DrillIsTextOnlyOnceShown) {
    auto* board = practice->findChild<ui::CellArray*>(QStringLiteral("Gyou"));
    ASSERT_NE(board, nullptr);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(board);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->textInterface(), nullptr);
    EXPECT_EQ(a->text(QAccessible::Name), qs("練習文字列"));
    // Before a run the board exposes no characters and an empty value.
    EXPECT_EQ(a->textInterface()->characterCount(), 0) << "the idle drill is hidden";
    EXPECT_TRUE(a->text(QAccessible::Value).isEmpty());

    QTest::mouseClick(practice->readyButton(), Qt::LeftButton);
    EXPECT_EQ(a->textInterface()->characterCount(), 0) << "the countdown hides it too";
    clock.advance(50);
    practice->engine().countdownTick();
    // After the ready click, a clock advance and one countdown tick, the engine must be running
    // before the drill text can be read.
    ASSERT_EQ(practice->engine().state(), RunState::Running);

    // Five rows of 40, as the board shows them.
    const Drill& drill = practice->engine().drill();
    QString expected;
    for (int i = 0; i < kDrillLength; ++i) {
        // A newline goes before every kLapLength-th cell; with rows of 40, that is before cells
        // 40, 80, 120 and 160.
        if (i > 0 && i % kLapLength == 0) expected += '\n';
        // The ampersand cell is read as "&"; every other cell is converted as it stands.
        expected += drill[i] == kAmpersandCell ? QStringLiteral("&") : qs(drill[i]);
    }
    EXPECT_EQ(a->textInterface()->text(0, a->textInterface()->characterCount()), expected);
    EXPECT_EQ(a->text(QAccessible::Value), expected);
    // A character of the text lies on its cell.
    const QRect second = a->textInterface()->characterRect(1);
    EXPECT_EQ(second.topLeft(), board->mapToGlobal(board->cell(1).rect.topLeft()));
    EXPECT_EQ(a->textInterface()->offsetAtPoint(second.center()), 1);

    // Typed characters leave the text.
    clock.advance(100);
    const std::string first = drill[0];
    // The key for the first cell is a space for the space cell, "&" for the ampersand cell, and
    // otherwise the cell's first byte.
    QTest::keyClick(practice->focusWidget(), first == kSpaceCell ? ' ' : first == kAmpersandCell ? '&' : first[0]);
    ASSERT_EQ(practice->engine().position(), 1);
    // Once one character is typed, the value drops exactly its first character.
    EXPECT_EQ(a->text(QAccessible::Value), expected.mid(1));
}

TEST_F(AccessibilityTest, TopFifteenReadsRowByRow) {
    FormT top(practice, dir.path(), PracticeMode::LettersOnly, LetterCase::Capitals, 3);
    QList<ui::LabelRow*> rows = top.findChildren<ui::LabelRow*>();
    // Sorted by height so index 0 is the header row, followed by the ranked rows in order.
    std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
    ASSERT_EQ(rows.size(), 1 + kTop15Rows);
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(&top);
    for (int r = 0; r <= kTop15Rows; ++r) {
        QAccessibleInterface* row = QAccessible::queryAccessibleInterface(rows[r]);
        // Rows are read as one line each, so they expose no children.
        EXPECT_EQ(row->childCount(), 0) << "cells are not read one by one";
        EXPECT_GE(dialog->indexOfChild(row), 0);
        if (r == 0) continue;
        const QString name = row->text(QAccessible::Name);
        // Row r's name starts with its rank and a space, then contains entry r-1's name and the
        // time text shown on that row.
        EXPECT_TRUE(name.startsWith(QString::number(r) + ' ')) << name.toStdString();
        EXPECT_TRUE(name.contains(qs(table[r - 1].name))) << name.toStdString();
        EXPECT_TRUE(name.contains(top.labelNamed(QString("lblTime(%1)").arg(r - 1))->text())) << name.toStdString();
    }
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(rows[0])->text(QAccessible::Name).startsWith("Rk Name"));
    // The table's cells are not among the dialog's own parts.
    const QRegularExpression cell(QStringLiteral("^lbl(Juni|Name|Time|Lebel|Lap\\d|Miss|Date)\\("));
    for (int i = 0; i < dialog->childCount(); ++i) {
        const QString name = dialog->child(i)->object()->objectName();
        EXPECT_FALSE(cell.match(name).hasMatch()) << name.toStdString();
    }
}

}  // namespace
}  // namespace kf
