// Qt's own dialogs (a file dialog here) and the standard buttons speak Japanese
// like the program's own texts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>

#include "ui/qt_japanese.h"

namespace kf {
namespace {

TEST(QtJapanese, TheFolderDialogAndStandardButtonsShowJapanese) {
    // installQtJapanese returns true here only when Qt's own translations were found and loaded,
    // so the message names the package that supplies them.
    ASSERT_TRUE(ui::installQtJapanese(*qApp)) << "qt6-translations-l10n is not installed";
    QFileDialog dialog(nullptr, QStringLiteral("フォルダを選ぶ"));
    // Qt's widget-based dialog is forced so that its buttons and labels are child widgets that
    // findChildren can collect.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    QStringList texts;
    for (const QPushButton* b : dialog.findChildren<QPushButton*>())
        if (!b->text().isEmpty()) texts << b->text();
    for (const QLabel* l : dialog.findChildren<QLabel*>())
        if (!l->text().isEmpty()) texts << l->text();
    ASSERT_FALSE(texts.isEmpty());
    for (const QString& t : texts) {
        // A text fails only if it is all ASCII and holds three lowercase letters in a row, as an
        // untranslated English word would; ASCII paths and short symbols pass.
        const bool latinOnly = std::all_of(t.begin(), t.end(), [](QChar c) { return c.unicode() < 0x80; });
        EXPECT_FALSE(latinOnly && t.contains(QRegularExpression(QStringLiteral("[a-z]{3}")))) << t.toStdString();
    }
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
}

}  // namespace
}  // namespace kf
