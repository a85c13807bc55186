// ヘルプ → ReadMe shows the code page 932 file in the program's own viewer.
#include "records/program_state.h"
#include "records/settings.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>

#include "core/cp932.h"
#include "core/file_io.h"
#include "practice/screens/practice_screen.h"
#include "support/qt/test_navigator.h"
#include "support/temp_dir.h"
#include "ui/qt_bridge.h"

namespace kf {
namespace {

TEST(ReadMeViewer, ShowsTheFileDecoded) {
    ui::installFontSubstitutions();
    test::TempDir dir;
    // The file is written as code page 932 with CR LF endings and non-ASCII characters, so the
    // viewer has to decode it rather than show the raw bytes.
    ASSERT_TRUE(replaceFile(dir / "ReadMe.txt", toCp932("キーフォルンの使い方\r\n～ 二行目 ～\r\n")));
    FakeClock clock;
    ProgramState state;
    test::TestNavigator nav;
    state.dataFolder = dir.path();
    state.clock = &clock;
    state.settings.numberSlots[slot::ScreenSize] = 3;
    PracticeScreen* s = openPracticeScreen(state, nav, PracticeMode::LettersOnly, 1500, 1200);
    s->action("mnuReadMe")->trigger();
    QPlainTextEdit* text = nullptr;
    // The viewer is the visible top-level window named TextViewer; its QPlainTextEdit child named
    // Text holds the shown content.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "TextViewer" && w->isVisible()) text = w->findChild<QPlainTextEdit*>("Text");
    ASSERT_TRUE(text);
    // Each CR LF pair comes back as a single line feed.
    EXPECT_EQ(text->toPlainText(), QStringLiteral("キーフォルンの使い方\n～ 二行目 ～\n"));
    // Closing every window and flushing deferred deletes keeps this screen and its viewer out of
    // later tests.
    for (QWidget* w : QApplication::topLevelWidgets()) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace kf
