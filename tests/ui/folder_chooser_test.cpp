/*
 * Drives FolderChooser over a temporary tree of folders, a hidden folder and one file. It checks
 * which names its ListBox shows and how Enter, the up button and a typed path change the shown
 * folder. It also checks what the static choose returns for each button. The first test works on a
 * shown chooser directly; the second runs the modal choose and answers it from a zero-delay timer.
 */
#include "ui/folder_chooser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "ui/list_box.h"

namespace kf::ui {
namespace {

// Reads the rows back in order, so a whole listing is compared in a single check.
QStringList shown(const ListBox* list) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i) names << list->text(i);
    return names;
}

class FolderChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        // Windows版 gets a subfolder, so entering it shows one known row; .hidden and the file must
        // both be left out of the list.
        for (const char* d : {"Windows版", "b", ".hidden", "Windows版/KF全履歴"}) ASSERT_TRUE(QDir(root.path()).mkpath(d));
        QFile file(root.filePath("TimeLorS.log"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QTemporaryDir root;
};

// Subfolders only, hidden ones left out; Enter on one goes into it, Enter on
// a typed path goes there, up goes back; the dialog stays open throughout.
TEST_F(FolderChooserTest, WalksByKeysAndShowsOnlyFolders) {
    FolderChooser chooser(nullptr, QStringLiteral("取り込むフォルダ"), root.path());
    chooser.show();
    auto* list = chooser.findChild<ListBox*>();
    auto* path = chooser.findChild<QLineEdit*>();
    // b comes before Windows版 in this order, so row 1 below is Windows版.
    EXPECT_EQ(shown(list), (QStringList{QStringLiteral("b"), QStringLiteral("Windows版")}));

    list->setFocus();
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(chooser.folder(), root.filePath(QStringLiteral("Windows版")));
    EXPECT_EQ(shown(list), QStringList{QStringLiteral("KF全履歴")});
    EXPECT_TRUE(chooser.isVisible());

    QPushButton* up = nullptr;
    for (QPushButton* b : chooser.findChildren<QPushButton*>())
        if (b->text().startsWith(QStringLiteral("上へ"))) up = b;
    ASSERT_NE(up, nullptr);
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(chooser.folder(), QDir(root.path()).absolutePath());

    path->setText(root.filePath(QStringLiteral("b")));
    QTest::keyClick(path, Qt::Key_Return);
    EXPECT_EQ(chooser.folder(), root.filePath(QStringLiteral("b")));
    path->setText(root.filePath(QStringLiteral("none")));
    QTest::keyClick(path, Qt::Key_Return);
    EXPECT_EQ(chooser.folder(), root.filePath(QStringLiteral("b"))) << "a folder that is not there is not shown";
    // The message is found by its exact text in any of the chooser's labels.
    bool told = false;
    for (const QLabel* l : chooser.findChildren<QLabel*>()) told = told || l->text() == QStringLiteral("そのフォルダはありません。");
    EXPECT_TRUE(told);
    EXPECT_TRUE(chooser.isVisible());
}

// The selected subfolder is the choice, else the folder shown; cancelling
// chooses nothing. The buttons speak Japanese.
TEST_F(FolderChooserTest, ChoosesTheSelectedOrShownFolder) {
    auto answer = [&](const char* button, int row) {
        // The timer fires after choose has started its modal loop, so the chooser is then the
        // active modal widget; a negative row selects nothing, and the shown folder becomes the
        // answer.
        QTimer::singleShot(0, [=] {
            auto* chooser = dynamic_cast<FolderChooser*>(QApplication::activeModalWidget());
            if (!chooser) return;
            if (row >= 0) chooser->findChild<ListBox*>()->setCurrentRow(row);
            for (QPushButton* b : chooser->findChildren<QPushButton*>())
                if (b->text() == QString::fromUtf8(button)) QTest::mouseClick(b, Qt::LeftButton);
        });
        return FolderChooser::choose(nullptr, QStringLiteral("取り込むフォルダ"), root.path());
    };
    EXPECT_EQ(answer("選択", 1), root.filePath(QStringLiteral("Windows版")));
    EXPECT_EQ(answer("選択", -1), QDir(root.path()).absolutePath());
    EXPECT_EQ(answer("キャンセル", 1), QString());
}

}  // namespace
}  // namespace kf::ui
