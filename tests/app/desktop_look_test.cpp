// Under a dark desktop (a dark palette, and the Adwaita-Dark style where it is
// installed) the screens keep the light system colours they were drawn for:
// every text keeps its ink, its background and its contrast. Menus and dialogs
// draw their Japanese in the labels' gothic.
#include "analysis/screens/form_d.h"
#include "records/program_state.h"
#include "records/settings.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QLabel>
#include <QRawFont>
#include <QTextLayout>
#include <QStyle>
#include <QStyleFactory>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <functional>
#include <memory>

#include "app/app_fixture.h"
#include "practice/run_engine.h"
#include "practice/screens/practice_screen.h"
#include "records/screens/form_10.h"
#include "records/screens/form_t.h"
#include "ui/cell_array.h"
#include "ui/desktop_look.h"
#include "ui/qt_bridge.h"

namespace kf {
namespace {

double luminance(const QColor& c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}
double contrast(const QColor& a, const QColor& b) {
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

struct Text {
    QString where, text;
    QColor ink, back;
    // The drill and the figures differ from run to run; their colours do not.
    bool sameLook(const Text& o) const { return where == o.where && ink == o.ink && back == o.back; }
};

// The window's widgets in the order they are painted: a parent before its
// children, a child before the siblings stacked over it.
void paintOrder(QWidget* w, QWidget* window, std::vector<QWidget*>& order) {
    if (w != window && !w->isVisibleTo(window)) return;
    order.push_back(w);
    for (QObject* c : w->children())
        if (auto* child = qobject_cast<QWidget*>(c); child && !child->isWindow()) paintOrder(child, window, order);
}

// What is painted last under the middle of order[i] (the window at least).
QColor backgroundOf(const std::vector<QWidget*>& order, std::size_t i) {
    const QPoint middle = order[i]->mapToGlobal(order[i]->rect().center());
    for (std::size_t j = i + 1; j-- > 0;) {
        QWidget* w = order[j];
        const bool fills = w->autoFillBackground() || j == 0;
        if (fills && QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).contains(middle))
            return w->palette().color(w->backgroundRole());
    }
    return {};
}

// Every text a window shows, with the colours it is drawn in.
std::vector<Text> textsOf(QWidget* window) {
    std::vector<Text> texts;
    const QString screen = window->objectName() + '/';
    std::vector<QWidget*> order;
    paintOrder(window, window, order);
    for (std::size_t i = 0; i < order.size(); ++i) {
        QWidget* w = order[i];
        const QString where = screen + w->objectName();
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().trimmed().isEmpty()) {
            texts.push_back({where, l->text(), l->palette().color(l->foregroundRole()), backgroundOf(order, i)});
        } else if (auto* b = qobject_cast<QPushButton*>(w); b && !b->text().isEmpty()) {
            // The face as the style paints it, beside the caption.
            const QColor face = b->grab().toImage().pixelColor(5, b->height() / 2);
            texts.push_back({where, b->text(), b->palette().color(QPalette::ButtonText), face});
        } else if (auto* o = qobject_cast<QAbstractButton*>(w); o && !o->text().isEmpty()) {
            texts.push_back({where, o->text(), o->palette().color(QPalette::WindowText), backgroundOf(order, i)});
        }
    }
    for (ui::CellArray* cells : window->findChildren<ui::CellArray*>()) {
        if (!cells->isVisibleTo(window)) continue;
        for (int i = 0; i < cells->count(); ++i) {
            const ui::CellArray::Cell& c = cells->cell(i);
            if (c.visible && !c.text.isEmpty())
                texts.push_back({screen + cells->objectName() + QString("(%1)").arg(i), c.text, c.ink, c.background});
        }
    }
    return texts;
}

// Drawn to be faint or to stand out: a hidden figure (ink on its own
// background), the space mark "＿" in white, and the red of misses and marks.
bool designedFaint(const Text& t) {
    return t.ink == t.back || t.text == ui::qs("＿") || t.ink == QColor(255, 0, 0);
}

QPalette darkPalette() {
    QPalette p(QColor(53, 53, 53), QColor(42, 42, 42));
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(r, QColor(230, 230, 230));
    p.setColor(QPalette::Base, QColor(30, 30, 30));
    return p;
}

class DesktopLookTest : public ::testing::Test, protected test::AppFolder {
protected:
    static void SetUpTestSuite() { ui::installFontSubstitutions(); }

    void SetUp() override {
        savedStyle = QApplication::style()->name();
        savedPalette = QApplication::palette();
        savedFont = QApplication::font();
        writeRecords(PracticeMode::MixedCase);
    }
    void TearDown() override {
        QApplication::setStyle(savedStyle);
        QApplication::setPalette(savedPalette);
        QApplication::setFont(savedFont);
    }

    // The practice screen idle and with its drill shown, then the top-15,
    // past-10 and record detail screens of the mode.
    std::vector<Text> everyScreen() {
        clock = FakeClock{5000, {{2026, 12, 13}, 12, 30, 0, 0}};  // the same drill every time
        std::vector<Text> texts;
        auto add = [&](QWidget* w) {
            const std::vector<Text> more = textsOf(w);
            texts.insert(texts.end(), more.begin(), more.end());
        };
        PracticeScreen* practice = openPracticeScreen(state, navigator, PracticeMode::MixedCase, 1500, 1200);
        add(practice);
        QTest::mouseClick(practice->readyButton(), Qt::LeftButton);
        clock.advance(50);
        practice->engine().countdownTick();
        EXPECT_EQ(practice->engine().state(), RunState::Running);
        add(practice);
        practice->engine().Restart(RestartCommand::Escape);
        {
            FormT top(practice, dir.path(), PracticeMode::MixedCase, LetterCase::Capitals, 3);
            add(&top);
            Form10 past(practice, dir.path(), PracticeMode::MixedCase, LetterCase::Capitals, 3);
            add(&past);
            DetailScreenSetup setup;
            setup.state = &state;
            setup.mode = PracticeMode::MixedCase;
            setup.clock = &clock;
            FormD detail(setup, practice);
            EXPECT_FALSE(detail.failed());
            add(&detail);
        }
        practice->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return texts;
    }

    QString savedStyle;
    QPalette savedPalette;
    QFont savedFont;
};

TEST_F(DesktopLookTest, DarkDesktopsChangeNoInkNorBackground) {
    QApplication::setStyle(QStringLiteral("Fusion"));
    ui::applyDesignedLook(*qApp);
    const std::vector<Text> designed = everyScreen();
    ASSERT_GT(designed.size(), 400u);  // the drill is among them
    for (const Text& t : designed) {
        if (designedFaint(t)) continue;
        EXPECT_GE(contrast(t.ink, t.back), 4.5) << t.where.toStdString() << " " << t.text.toStdString() << " "
                                                << t.ink.name().toStdString() << " on " << t.back.name().toStdString();
    }

    struct Desktop {
        const char* style;
        bool darkPalette;
    } desktops[] = {{"Fusion", true}, {"Adwaita-Dark", false}};
    for (const Desktop& d : desktops) {
        SCOPED_TRACE(d.style);
        std::unique_ptr<QStyle> probe(QStyleFactory::create(QString::fromLatin1(d.style)));
        if (!probe) {
            std::printf("style %s not installed: not checked\n", d.style);
            continue;
        }
        // A desktop's own palette, or the style's.
        QApplication::setStyle(QString::fromLatin1(d.style));
        QApplication::setPalette(d.darkPalette ? darkPalette() : QApplication::style()->standardPalette());
        ASSERT_LT(luminance(QApplication::palette().color(QPalette::Window)), 0.1) << "the desktop is not dark";
        ui::applyDesignedLook(*qApp);
        const std::vector<Text> dark = everyScreen();
        ASSERT_EQ(dark.size(), designed.size());
        for (std::size_t i = 0; i < dark.size(); ++i)
            EXPECT_TRUE(dark[i].sameLook(designed[i]))
                << dark[i].where.toStdString() << " " << dark[i].ink.name().toStdString() << " on "
                << dark[i].back.name().toStdString() << " instead of " << designed[i].ink.name().toStdString()
                << " on " << designed[i].back.name().toStdString();
    }
}

TEST_F(DesktopLookTest, EveryWindowCarriesTheProgramIcon) {
    ui::applyDesignedLook(*qApp);
    ASSERT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_FALSE(QApplication::windowIcon().pixmap(48, 48).isNull());
    PracticeScreen* practice = openPracticeScreen(state, navigator, PracticeMode::MixedCase, 1500, 1200);
    {
        FormT top(practice, dir.path(), PracticeMode::MixedCase, LetterCase::Capitals, 3);
        for (QWidget* w : {static_cast<QWidget*>(practice), static_cast<QWidget*>(&top)})
            EXPECT_EQ(w->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey())
                << w->objectName().toStdString();
    }
    practice->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The face each glyph run of a text is drawn from, in the application font.
QStringList facesOf(const QString& text) {
    QTextLayout layout(text, QApplication::font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    for (const QGlyphRun& run : layout.glyphRuns()) faces << run.rawFont().familyName();
    return faces;
}

TEST_F(DesktopLookTest, MenusTakeTheirJapaneseFromTheLabelsGothic) {
    if (!QFontDatabase::hasFamily(QStringLiteral("IPAPGothic"))) GTEST_SKIP() << "IPA fonts not installed";
    ui::applyDesignedLook(*qApp);
    const QStringList menu = facesOf(ui::qs("練習モード(&T)"));
    EXPECT_TRUE(menu.contains(QStringLiteral("IPAPGothic"))) << menu.join(u',').toStdString();
    EXPECT_FALSE(menu.contains(QStringLiteral("IPAGothic"))) << "a second Japanese face";
    // Latin text keeps the desktop's own face.
    EXPECT_EQ(facesOf(QStringLiteral("Time")), QStringList{QFontInfo(savedFont).family()});
}

}  // namespace
}  // namespace kf

