#include "ui/figure_label.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <string>
#include <vector>

#include "ui/qt_bridge.h"

namespace kf::ui {
namespace {

// The rectangle of the pixels not in the background colour.
QRect inked(QLabel& label) {
    QImage image(label.size(), QImage::Format_RGB32);
    label.render(&image);
    const QRgb background = image.pixel(0, 0);
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) box |= QRect(x, y, 1, 1);
    return box;
}

void setUp(QLabel& label, const QString& text, Qt::Alignment alignment) {
    label.setText(text);
    label.setFont(makeFont(QStringLiteral("ＭＳ Ｐゴシック"), 14, true));
    label.setAlignment(alignment);
    label.setAutoFillBackground(true);
    label.setGeometry(0, 0, 120, 30);
}

// A figure stands where a label with the same text would stand, for the
// alignments the practice screen uses.
TEST(FigureLabel, DrawsWhereALabelWould) {
    for (const Qt::Alignment alignment :
         {Qt::AlignRight | Qt::AlignVCenter, Qt::Alignment(Qt::AlignCenter), Qt::AlignLeft | Qt::AlignVCenter}) {
        for (const char* text : {"123.4 ", " 0", "12.5 "}) {
            QLabel label;
            FigureLabel figure;
            setUp(label, QString::fromLatin1(text), alignment);
            setUp(figure, QString::fromLatin1(text), alignment);
            const QRect a = inked(label), b = inked(figure);
            ASSERT_FALSE(a.isEmpty()) << text;
            for (int d : {a.left() - b.left(), a.right() - b.right(), a.top() - b.top(), a.bottom() - b.bottom()})
                EXPECT_LE(std::abs(d), 1) << text << " " << alignment.toInt();
        }
    }
}

// The paints a widget receives, with the rectangles they cover.
class PaintSpy : public QObject {
public:
    std::vector<QRect> rects;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) rects.push_back(static_cast<QPaintEvent*>(event)->rect());
        return false;
    }
};

// What the window shows: the backing store, partial repaints included.
QImage onScreen(QWidget& w) { return w.screen()->grabWindow(w.winId()).toImage(); }

// A new tenth repaints the digit that changed, and the window then shows what
// a label painted whole with the new figure shows; a figure that changes its
// width is repainted where any glyph moved.
TEST(FigureLabel, ANewFigureRepaintsOnlyTheGlyphsThatChanged) {
    struct Case {
        const char *before, *after;
        int widest;  // pixels the paint may cover
    };
    for (const Case& c : {Case{"12.3 ", "12.4 ", 20}, Case{"9.9 ", "10.0 ", 120}, Case{"10.0 ", "9.9 ", 120}, Case{"10.0 ", "10.1 ", 20},
                          Case{" 3", " 4", 20}, Case{"7.5 ", "7.5 ", 0}}) {
        FigureLabel figure, fresh;
        setUp(figure, QString::fromLatin1(c.before), Qt::AlignRight | Qt::AlignVCenter);
        setUp(fresh, QString::fromLatin1(c.after), Qt::AlignRight | Qt::AlignVCenter);
        for (FigureLabel* f : {&figure, &fresh}) {
            f->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
        }
        QCoreApplication::processEvents();
        PaintSpy spy;
        figure.installEventFilter(&spy);
        figure.setFigure(QString::fromLatin1(c.after));
        figure.removeEventFilter(&spy);
        ASSERT_LE(spy.rects.size(), 1u) << c.after;
        if (std::string(c.before) == c.after) {
            EXPECT_TRUE(spy.rects.empty());
        }
        for (const QRect& r : spy.rects) EXPECT_LE(r.width(), c.widest) << c.after;
        EXPECT_EQ(onScreen(figure), onScreen(fresh)) << c.before << " to " << c.after;
    }
}

// A figure the user hides is drawn in its background colour: no ink at all.
TEST(FigureLabel, AHiddenFigureLeavesTheBackground) {
    FigureLabel figure;
    setUp(figure, QStringLiteral("45.6 "), Qt::AlignRight | Qt::AlignVCenter);
    QPalette p = figure.palette();
    p.setColor(QPalette::WindowText, p.color(QPalette::Window));
    figure.setPalette(p);
    EXPECT_TRUE(inked(figure).isEmpty());
}

}  // namespace
}  // namespace kf::ui
