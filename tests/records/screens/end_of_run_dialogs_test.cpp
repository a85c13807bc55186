// Whole runs through the Qt dialogs: the run engine typed by script, the flow,
// the dialogs answered with real key and mouse events, then the files.
#include "session/session_rig.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "records/screens/end_of_run_dialogs.h"
#include "records/screens/frm_dialog.h"
#include "records/screens/frm_dialog2.h"
#include "records/screens/frm_keikoku.h"
#include "ui/navigator.h"
#include "ui/qt_bridge.h"

namespace kf {
namespace {

// Stands in for the practice window: counts the keys that reach it.
class PracticeWindow : public QWidget {
public:
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

class QtRig : public test::SessionRig<EndOfRunDialogs> {
public:
    QtRig() {
        window.setGeometry(100, 100, 660, 330);
        window.show();
    }
    PracticeWindowPlacement placement() const override {
        PracticeWindowPlacement p;
        p.window = const_cast<PracticeWindow*>(&window);
        p.navigator = navigator;
        p.heightAllowanceTw = 900;
        return p;
    }
    PracticeWindow window;
    Navigator* navigator = nullptr;
};

// Result screens after a run, as a list of what opened.
class AfterRunScreens : public Navigator {
public:
    std::function<void(const Top15AfterRun&)> onTop15;
    std::vector<std::string> order;

    bool canOpen(Command) const override { return false; }
    bool open(const ScreenRequest& request) override {
        if (const auto* top15 = std::get_if<Top15AfterRun>(&request)) {
            if (onTop15) onTop15(*top15);
            order.push_back("top15");
        } else if (std::holds_alternative<DetailRequest>(request)) {
            order.push_back("detail");
        }
        return true;
    }
};

// Runs `act` on the next modal dialog of type D once it is up.
template <class D>
void whenShown(std::function<void(D*)> act) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(d);
        }
    });
    poll->start();
}

TEST(EndOfRunDialogs, NewBestNameIsCheckedInCodePage932AndNoKeyLeaks) {
    QtRig rig;
    AfterRunScreens screens;
    rig.navigator = &screens;
    bool idleWhenTop15Opened = false;
    screens.onTop15 = [&](const Top15AfterRun& r) {
        EXPECT_EQ(r.window, &rig.window);
        EXPECT_TRUE(r.detailAfterwards);
        idleWhenTop15Opened = rig.engine.state() == RunState::Idle;
    };

    bool refused = false, spaceIgnored = false;
    whenShown<FrmDialog>([&](FrmDialog* d) {
        // The keys typed on after the drill: blocked from the practice
        // window, and a space does not press OK.
        QTest::keyClick(rig.window.windowHandle(), Qt::Key_A);
        QTest::keyClick(d->okButton, Qt::Key_Space);
        spaceIgnored = d->isVisible();
        d->nameBox->setText(QStringLiteral("ＡＢＣＤＥＦＧＨ"));  // 16 bytes
        QTest::mouseClick(d->okButton, Qt::LeftButton);
        refused = d->isVisible() && d->instructions->text() == QStringLiteral("半角15文字以内で入力してください。");
        d->nameBox->setText(QStringLiteral("ＡＢＣＤＥＦＧ1"));  // 15 bytes
        QTest::keyClick(d->nameBox, Qt::Key_Return);
    });
    // Without a dialog up the same key does reach the practice window.
    QTest::keyClick(rig.window.windowHandle(), Qt::Key_A);
    ASSERT_EQ(rig.window.keys, 1);
    rig.window.keys = 0;
    rig.typeRun(100);

    EXPECT_TRUE(spaceIgnored);
    EXPECT_TRUE(refused);
    EXPECT_EQ(rig.window.keys, 0);
    EXPECT_EQ(rig.lastResult().place, 0);
    EXPECT_EQ(screens.order, (std::vector<std::string>{"top15"}));  // the top-15 screen opens the detail itself
    EXPECT_TRUE(idleWhenTop15Opened);
    const TopTable t = LoadTopTable(rig.dir.path(), PracticeMode::LettersOnly);
    EXPECT_EQ(t[0].name, "ＡＢＣＤＥＦＧ1");
    EXPECT_EQ(t.lastName(), "ＡＢＣＤＥＦＧ1");
}

TEST(EndOfRunDialogs, CompactModeAsksNoNameAndIgnoresTheTrailingSpace) {
    QtRig rig;
    rig.state.settings.setCompactMode(true);
    rig.edit([](ModeState& s) { s.lastName = "daily"; });
    QString caption, rank;
    bool spaceIgnored = false;
    whenShown<FrmDialog2>([&](FrmDialog2* d) {
        caption = d->windowTitle();
        rank = d->rankText->text();
        QTest::keyClick(d->okButton, Qt::Key_Space);
        spaceIgnored = d->isVisible();
        QTest::keyClick(d->okButton, Qt::Key_Return);
    });
    rig.typeRun(100);
    EXPECT_EQ(caption, QStringLiteral("大文字のみ　成績"));
    EXPECT_EQ(rank, QStringLiteral("新記録！"));
    EXPECT_TRUE(spaceIgnored);
    EXPECT_EQ(LoadTopTable(rig.dir.path(), PracticeMode::LettersOnly)[0].name, "daily");
}

TEST(EndOfRunDialogs, RefusedRunWarnsOverThePracticeWindowAndOnceModeEnds) {
    QtRig rig;
    QString warning;
    QPoint at;
    whenShown<FrmKeikoku>([&](FrmKeikoku* box) {
        warning = box->message();
        at = box->pos();
        QTest::keyClick(box->okButton, Qt::Key_Return);
    });
    rig.typeRun(100, -1, 700);
    EXPECT_EQ(warning, QStringLiteral("動作が不安定になっています。記録の保存に失敗しました。"));
    EXPECT_EQ(at.y(), rig.window.frameGeometry().top() + ui::px(1770));

    rig.session.setOnceMode(true);
    QString ending;
    whenShown<FrmDialog>([&](FrmDialog* d) {
        QTest::mouseClick(d->okButton, Qt::LeftButton);
        whenShown<QMessageBox>([&](QMessageBox* box) {
            ending = box->text();
            box->accept();
        });
    });
    rig.clock.advance(60000);
    rig.typeRun(100);
    EXPECT_EQ(ending, QStringLiteral("終了します。"));
    EXPECT_FALSE(rig.window.isVisible());
    EXPECT_EQ(LoadTopTable(rig.dir.path(), PracticeMode::LettersOnly).runCounter(), 1);
}

}  // namespace
}  // namespace kf
