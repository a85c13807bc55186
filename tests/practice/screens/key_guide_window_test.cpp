/*
 * Exercises the on-screen key guide window against a real, shown Qt practice screen. A fixture
 * builds a window holding a line edit, hands that edit to the guide as its practice screen, and
 * closes the guide on teardown. Tests drive the guide the way a practice engine would: they open
 * it at a point and a screen size, then refresh it with a drill and a position. They read back
 * each key's background colour, its repaint events and its rendered pixels. Other tests cover
 * sizing, closed-state behaviour, the menu caption, and keeping keyboard focus and typed keys on
 * the practice screen rather than the guide.
 */
#include "practice/screens/key_guide_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <map>
#include <set>

#include "ui/qt_bridge.h"

namespace kf {
namespace {

// Reads the colour a key label fills its background with; a key counts as lit when this equals
// pure red.
QColor background(const KeyGuid& guide, int key) { return guide.Key(key)->palette().color(QPalette::Window); }
const QColor kRed(255, 0, 0);

// Collects lit key indices in ascending order, so ElementsAre checks both the exact set and its
// order.
std::vector<int> redKeys(const KeyGuid& guide) {
    std::vector<int> out;
    for (int i = 0; i < kGuideKeyCount; ++i)
        if (background(guide, i) == kRed) out.push_back(i);
    return out;
}

class KeyGuidTest : public ::testing::Test {
protected:
    // The drill is all "a" except its first two entries, so position 0 needs a shifted H and
    // position 1 a plain b. The practice window is shown and its edit focused before the guide is
    // attached, so focus tests start from the practice screen.
    KeyGuidTest() {
        drill.fill("a");
        drill[0] = "H";
        drill[1] = "b";
        practice.resize(600, 300);
        typing = new QLineEdit(&practice);
        practice.show();
        practice.activateWindow();
        typing->setFocus();
        guide.setPracticeScreen(typing);
    }
    // Closing here keeps a guide left open by a test from outliving the run's windows.
    ~KeyGuidTest() override { guide.closeGuide(); }

    Drill drill;
    QWidget practice;
    QLineEdit* typing;
    // Declared last, so it is destroyed first, before the practice widget and line edit it was
    // given.
    KeyGuid guide;
};

TEST_F(KeyGuidTest, LightsTheCurrentKeyAndShiftInRedAndRestoresThem) {
    guide.openAt(QPoint(10, 20), 3);
    ASSERT_TRUE(guide.isOpen());
    EXPECT_EQ(guide.Key(30)->text(), "H");
    EXPECT_EQ(guide.Key(kBackSpaceKey)->text(), "BS");

    // Position 0 is the uppercase H, which lights its own key and a Shift key together.
    guide.RefreshGuide(PracticeMode::MixedCase, drill, 0, GuideOptions{});
    EXPECT_THAT(redKeys(guide), ::testing::ElementsAre(30, 48));

    // Moving on must unlight both earlier keys, each returning to its own colour rather than a
    // shared one.
    guide.RefreshGuide(PracticeMode::MixedCase, drill, 1, GuideOptions{});
    EXPECT_THAT(redKeys(guide), ::testing::ElementsAre(41));
    EXPECT_EQ(background(guide, 30), ui::toQColor(0xF4AEDE));  // back to its finger colour
    EXPECT_EQ(background(guide, 48), QApplication::palette().color(QPalette::Button));

    // A miss keeps the current key lit and adds Backspace; the reset then clears both and leaves
    // Backspace white.
    guide.lightMiss(PracticeMode::MixedCase, "b", true, false, KeyboardKind::DosV);  // listener form
    EXPECT_THAT(redKeys(guide), ::testing::ElementsAre(41, kBackSpaceKey));
    guide.ResetGuide();
    EXPECT_THAT(redKeys(guide), ::testing::IsEmpty());
    EXPECT_EQ(background(guide, kBackSpaceKey), QColor(255, 255, 255));
}

// The picture's keys that received a paint event while it was installed.
class PaintedKeys : public QObject {
public:
    // Maps each key widget back to its index so the filter can report which keys were painted.
    explicit PaintedKeys(const KeyGuid& guide) {
        for (int i = 0; i < kGuideKeyCount; ++i) {
            guide.Key(i)->installEventFilter(this);
            m_index[guide.Key(i)] = i;
        }
    }
    std::set<int> keys;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) keys.insert(m_index.at(watched));
        // Returning false only observes the paint and lets it go ahead.
        return false;
    }

private:
    std::map<QObject*, int> m_index;
};

// Dark pixels inside a key's frame: its caption, drawn in the button text colour.
int captionPixels(QLabel* key) {
    // Grabs the key as rendered; the 3-pixel margin skips the frame, so only dark caption pixels
    // are counted.
    const QImage image = key->grab().toImage();
    int dark = 0;
    for (int y = 3; y < image.height() - 3; ++y)
        for (int x = 3; x < image.width() - 3; ++x) dark += qGray(image.pixel(x, y)) < 60;
    return dark;
}

TEST_F(KeyGuidTest, AKeyRepaintsOnlyTheKeysWhoseLightChangedWithTheirCaptions) {
    guide.openAt(QPoint(10, 20), 3);
    // Waiting for exposure and processing events lets the first paints finish before the spy is
    // installed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&guide));
    guide.RefreshGuide(PracticeMode::MixedCase, drill, 0, GuideOptions{});
    QCoreApplication::processEvents();

    PaintedKeys painted(guide);
    guide.RefreshGuide(PracticeMode::MixedCase, drill, 1, GuideOptions{});  // H and its Shift out, B lit
    QCoreApplication::processEvents();
    // Only the keys whose light changed repaint: 30 and 48 go out and 41 comes on.
    EXPECT_THAT(painted.keys, ::testing::ElementsAre(30, 41, 48));
    painted.keys.clear();
    guide.RefreshGuide(PracticeMode::MixedCase, drill, 1, GuideOptions{});  // no change, no paint
    QCoreApplication::processEvents();
    EXPECT_THAT(painted.keys, ::testing::IsEmpty());

    // More than 4 dark pixels shows a caption is drawn whether the key is red or not.
    for (int key : {30, 41, kBackSpaceKey}) EXPECT_GT(captionPixels(guide.Key(key)), 4) << key;  // lit and unlit
    EXPECT_EQ(captionPixels(guide.Key(48)), 0);  // a Shift key has no caption
}

TEST_F(KeyGuidTest, ClosedGuideIgnoresTheEngineAndClosingResetsTheMenuCaption) {
    // Before openAt the guide is closed, so a refresh lights nothing.
    guide.RefreshGuide(PracticeMode::MixedCase, drill, 0, GuideOptions{});
    EXPECT_THAT(redKeys(guide), ::testing::IsEmpty());

    QSignalSpy closed(&guide, &KeyGuid::guideClosed);
    guide.openAt(QPoint(0, 0), 3);
    guide.RefreshGuide(PracticeMode::MixedCase, drill, 0, GuideOptions{});
    // Closing through the window itself still emits guideClosed once, and the next open starts
    // unlit.
    guide.close();  // the user closes the window
    EXPECT_FALSE(guide.isOpen());
    EXPECT_EQ(closed.count(), 1);
    guide.openAt(QPoint(0, 0), 3);  // opens clean
    EXPECT_THAT(redKeys(guide), ::testing::IsEmpty());

    // The caption depends only on whether the guide is open.
    EXPECT_EQ(KeyGuid::menuCaption(false), QStringLiteral("キーのガイドを表示(&G)"));
    EXPECT_EQ(KeyGuid::menuCaption(true), QStringLiteral("キーのガイドを閉じる(&G)"));
}

TEST_F(KeyGuidTest, SizeAndPlaceFollowTheScreenSize) {
    struct Case {
        int size;
        double scale;
        double key13Left, key13Top, keySide;
    };
    // Sizes 1 and 3 give the same layout; 2 and 4 use the listed scale for the window and their
    // own twip geometry for key 13.
    for (const Case& c : {Case{3, 1.0, 360, 420, 255}, Case{1, 1.0, 360, 420, 255}, Case{2, 1.143, 405, 480, 285},
                          Case{4, 0.94, 330, 390, 240}}) {
        SCOPED_TRACE(c.size);
        guide.openAt(QPoint(40, 50), c.size);
        EXPECT_EQ(guide.size(), QSize(ui::px(4635 * c.scale), ui::px(1665 * c.scale)));
        EXPECT_EQ(guide.Key(13)->geometry(), ui::twipsRect(c.key13Left, c.key13Top, c.keySide, c.keySide));
        EXPECT_EQ(guide.pos(), QPoint(40, 50));
        // Closing between cases makes each openAt lay the window out afresh.
        guide.closeGuide();
    }
    EXPECT_TRUE(guide.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(KeyGuidTest, NeverTakesTheKeyboardFromThePracticeScreen) {
    guide.openAt(QPoint(0, 0), 3);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&guide));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == typing; }));

    // Clicking a key must not move focus, so the next keypress still reaches the edit.
    QTest::mouseClick(guide.Key(25), Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
    EXPECT_EQ(typing->text(), "a");

    // Even when the window system hands the guide the activation, it goes back.
    guide.activateWindow();
    // The wait gives the guide time to hand activation back.
    QTest::qWait(100);
    EXPECT_EQ(QApplication::activeWindow(), &practice);
    EXPECT_EQ(QApplication::focusWidget(), typing);
}

// Under Wayland the compositor gives a newly shown window the keyboard and
// the program cannot take it back: keys then arrive at the guide itself.
TEST_F(KeyGuidTest, KeysThatReachTheGuideGoOnToThePracticeScreen) {
    // An F5 shortcut on the practice window checks that keys forwarded from the guide reach its
    // actions as well as its edit.
    auto* topList = new QAction(&practice);
    topList->setShortcut(QKeySequence(Qt::Key_F5));
    practice.addAction(topList);
    QSignalSpy triggered(topList, &QAction::triggered);
    guide.openAt(QPoint(0, 0), 3);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&guide));

    QTest::keyClick(&guide, Qt::Key_A);
    QTest::keyClick(&guide, Qt::Key_B);
    QTest::keyClick(&guide, Qt::Key_Space);
    EXPECT_EQ(typing->text(), "ab ");
    QTest::keyClick(&guide, Qt::Key_F5);
    EXPECT_EQ(triggered.count(), 1);
    // F5 triggers the action once and adds no text.
    EXPECT_EQ(typing->text(), "ab ");
}

TEST(KeyGuidModeSwitch, KeyboardGoesToTheNextModesScreenOnceTheOpenerIsGone) {
    KeyGuid guide;
    auto* opener = new QWidget;
    opener->show();
    guide.setPracticeScreen(opener);
    guide.openAt(QPoint(0, 0), 3);
    // With the opener deleted, the guide has no screen of its own to return focus to.
    delete opener;  // a mode switch replaces the screen; the guide stays open

    QWidget next;
    auto* typing = new QLineEdit(&next);
    next.show();
    next.activateWindow();
    typing->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &next; }));
    EXPECT_TRUE(guide.isOpen());
    guide.activateWindow();
    QTest::qWait(100);
    // Activation still goes to the new window, although it was never passed to setPracticeScreen.
    EXPECT_EQ(QApplication::activeWindow(), &next);
    EXPECT_EQ(QApplication::focusWidget(), typing);
    guide.closeGuide();
}

}  // namespace
}  // namespace kf
