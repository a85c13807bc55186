#include "ui/figure_label.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>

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
