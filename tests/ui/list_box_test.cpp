#include "ui/list_box.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include "ui/accessibility.h"

namespace kf::ui {
namespace {

class ListBoxTest : public ::testing::Test {
protected:
    // Before the list is made: its interface is cached once asked for.
    static void SetUpTestSuite() { installAccessibility(); }
    void SetUp() override {
        for (int i = 0; i < 50; ++i) rows << QStringLiteral("行 %1").arg(i);
        list.addRows(rows);
        // Ten whole rows in sight and a part of the next.
        list.resize(200, 10 * list.rowHeight() + 2 * list.frameWidth() + list.rowHeight() / 2);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    }
    QStringList rows;
    ListBox list;
};

// Each key moves the current row as list boxes do, clamped at the ends, and
// the current row is always brought into sight.
TEST_F(ListBoxTest, KeysMoveTheCurrentRowAndKeepItInSight) {
    struct Case {
        int from;
        Qt::Key key;
        int to;
    };
    const Case cases[] = {
        {-1, Qt::Key_Down, 0},     {-1, Qt::Key_Up, 0},      {-1, Qt::Key_PageDown, 0}, {0, Qt::Key_Up, 0},
        {0, Qt::Key_Down, 1},      {3, Qt::Key_PageDown, 13}, {45, Qt::Key_PageDown, 49}, {49, Qt::Key_Down, 49},
        {20, Qt::Key_PageUp, 10},  {4, Qt::Key_PageUp, 0},   {7, Qt::Key_End, 49},     {30, Qt::Key_Home, 0},
    };
    for (const Case& c : cases) {
        list.setCurrentRow(c.from);
        QSignalSpy changed(&list, &ListBox::currentRowChanged);
        QTest::keyClick(&list, c.key);
        const QString where = QStringLiteral("from %1 key %2").arg(c.from).arg(int(c.key));
        EXPECT_EQ(list.currentRow(), c.to) << where.toStdString();
        EXPECT_TRUE(list.isRowInSight(c.to)) << where.toStdString();
        EXPECT_EQ(changed.count(), c.from == c.to ? 0 : 1) << where.toStdString();
        if (!changed.isEmpty()) {
            EXPECT_EQ(changed.at(0).at(0).toInt(), c.to);
        }
    }
}

// A press makes the row current, a release on the same row is a click; a
// double-click and Enter activate; Enter with no row, and keys the list
// does not use, go on to the window.
TEST_F(ListBoxTest, ClicksAndEnterTellTheirRow) {
    QSignalSpy changed(&list, &ListBox::currentRowChanged);
    QSignalSpy clicked(&list, &ListBox::rowClicked);
    QSignalSpy activated(&list, &ListBox::rowActivated);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.rowRect(4).center());
    EXPECT_EQ(list.currentRow(), 4);
    ASSERT_EQ(changed.count(), 1);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 4);

    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, list.rowRect(2).center());
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, list.rowRect(6).center());
    EXPECT_EQ(list.currentRow(), 2);
    EXPECT_EQ(clicked.count(), 1) << "released on another row: no click";

    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(5, list.viewport()->height() - 1));
    EXPECT_EQ(list.currentRow(), 10) << "the part-shown row below the last whole one";
    EXPECT_TRUE(list.isRowInSight(10));

    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, list.rowRect(5).center());
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toInt(), 5);
    QTest::keyClick(&list, Qt::Key_Return);
    ASSERT_EQ(activated.count(), 2);
    EXPECT_EQ(activated.at(1).at(0).toInt(), list.currentRow());

    list.clear();
    EXPECT_EQ(list.currentRow(), -1);
    EXPECT_EQ(changed.last().at(0).toInt(), -1);
    EXPECT_EQ(list.count(), 0);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QKeyEvent withAlt(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
    for (QKeyEvent* e : {&enter, &letter, &withAlt}) {
        e->setAccepted(true);
        QCoreApplication::sendEvent(&list, e);
        EXPECT_FALSE(e->isAccepted()) << e->key();
    }
    EXPECT_EQ(activated.count(), 2);
}

// Typing a row's start goes to it (a pause starts again, the same letter
// steps on); a choice by key or click is told once, a move to the same row
// not at all.
TEST_F(ListBoxTest, TypingTheStartOfARowGoesToItAndChoicesAreTold) {
    ListBox folders;
    folders.addRows({QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("Bravo"), QStringLiteral("berg"),
                     QStringLiteral("charlie")});
    folders.resize(200, 200);
    folders.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&folders));
    QSignalSpy chosen(&folders, &ListBox::rowChosen);
    struct Case {
        const char* typed;
        bool pauseFirst;
        int to;
    } cases[] = {
        {"b", true, 1},   {"r", false, 2},  // "br": Bravo, in either case
        {"b", true, 3},   {"b", false, 1},  // a pause, then b again: the next b row, round past the end
        {"c", true, 4},   {"x", true, 4},   // nothing starts with x: stays
        {"A", true, 0},
    };
    int told = 0;
    for (const Case& c : cases) {
        if (c.pauseFirst) QTest::qWait(QApplication::keyboardInputInterval() + 50);
        const int before = folders.currentRow();
        QTest::keyClicks(&folders, QString::fromLatin1(c.typed));
        EXPECT_EQ(folders.currentRow(), c.to) << c.typed;
        if (c.to != before) ++told;
        EXPECT_EQ(chosen.count(), told) << c.typed;
    }
    QTest::keyClick(&folders, Qt::Key_Down);
    EXPECT_EQ(chosen.count(), told + 1);
    EXPECT_EQ(chosen.last().at(0).toInt(), 1);
    QTest::keyClick(&folders, Qt::Key_Home);
    QTest::keyClick(&folders, Qt::Key_Home);
    EXPECT_EQ(chosen.count(), told + 2) << "Home on the first row chooses nothing new";
    QTest::mouseClick(folders.viewport(), Qt::LeftButton, {}, folders.rowRect(0).center());
    EXPECT_EQ(chosen.count(), told + 3) << "a click on the current row is a choice all the same";
}

// A row out of sight comes to the nearest edge or to the middle; a row in
// sight does not move the list; the wheel scrolls by rows.
TEST_F(ListBoxTest, ScrollsARowIntoSight) {
    list.scrollToRow(30);
    EXPECT_EQ(list.topRow(), 21) << "nearest: row 30 becomes the last whole row";
    list.scrollToRow(25);
    EXPECT_EQ(list.topRow(), 21) << "in sight: nothing moves";
    list.scrollToRow(40, ListBox::Place::Centre);
    EXPECT_EQ(list.topRow(), 35);
    EXPECT_EQ(list.rowRect(40).top(), 5 * list.rowHeight());
    list.scrollToRow(1, ListBox::Place::Centre);
    EXPECT_EQ(list.topRow(), 0) << "clamped at the top";
    list.scrollToRow(48, ListBox::Place::Centre);
    EXPECT_EQ(list.topRow(), 40) << "clamped at the bottom: the last row is the last whole row";
    EXPECT_TRUE(list.isRowInSight(49));
    EXPECT_TRUE(list.rowRect(39).isEmpty());
    EXPECT_EQ(list.rowAt(list.rowRect(45).center()), 45);

    // Asked for before the list is first shown (a screen filled before it
    // opens): the place is kept until the list has its size.
    ListBox fresh;
    fresh.addRows(rows);
    fresh.setGeometry(list.geometry());
    fresh.scrollToRow(40, ListBox::Place::Centre);
    fresh.setCurrentRow(40);
    fresh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
    EXPECT_EQ(fresh.topRow(), 35);

    list.scrollToRow(0);
    const QPoint at = list.viewport()->rect().center();
    QWheelEvent down(at, list.viewport()->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(list.viewport(), &down);
    EXPECT_EQ(list.topRow(), QApplication::wheelScrollLines());
}

// The horizontal bar reaches the widest row, also one that comes after
// thousands of narrow ones, and goes when the rows are cleared.
TEST_F(ListBoxTest, HorizontalBarReachesTheWidestRow) {
    QStringList narrow;
    for (int i = 0; i < 3000; ++i) narrow << QString::number(i % 10);
    list.addRows(narrow);
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
    const QString wide(60, QChar(0x3042));
    list.addRow(wide);
    EXPECT_GE(list.horizontalScrollBar()->maximum() + list.viewport()->width(),
              list.fontMetrics().horizontalAdvance(wide));
    list.clear();
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
}

// A screen reader finds a named list whose children are the rows, the
// current one selected and, with the keys in the list, focused.
TEST_F(ListBoxTest, ScreenReadersReadTheRows) {
    list.setAccessibleName(QStringLiteral("練習履歴"));
    list.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    list.setCurrentRow(12);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&list);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::List);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("練習履歴"));
    ASSERT_EQ(face->childCount(), 50);
    QAccessibleInterface* row = face->child(12);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->role(), QAccessible::ListItem);
    EXPECT_EQ(row->text(QAccessible::Name), QStringLiteral("行 12"));
    EXPECT_TRUE(row->state().selected);
    EXPECT_TRUE(row->state().focused);
    EXPECT_EQ(face->focusChild(), row);
    EXPECT_EQ(face->indexOfChild(row), 12);
    EXPECT_EQ(row->parent(), face);
    EXPECT_EQ(face->child(12), row) << "one interface per row, kept";
    EXPECT_FALSE(face->child(13)->state().selected);
    EXPECT_TRUE(face->child(40)->state().offscreen);
    EXPECT_EQ(face->childAt(row->rect().center().x(), row->rect().center().y()), row);

    list.clear();
    list.addRow(QStringLiteral("新しい行"));
    EXPECT_EQ(face->childCount(), 1);
    EXPECT_EQ(face->child(0)->text(QAccessible::Name), QStringLiteral("新しい行")) << "rows read the list as it is now";
    EXPECT_FALSE(row->isValid());
}

}  // namespace
}  // namespace kf::ui
