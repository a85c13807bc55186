#include "ui/cell_array.h"

#include <gtest/gtest.h>

#include <string>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include "ui/qt_bridge.h"

namespace kf::ui {
namespace {

// The cells as QPainter::drawText draws them: what the array must look like.
class DrawnByText : public QWidget {
public:
    explicit DrawnByText(const CellArray& cells) : m_cells(cells) { resize(cells.size()); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window));
        for (int i = 0; i < m_cells.count(); ++i) {
            const CellArray::Cell& c = m_cells.cell(i);
            p.fillRect(c.rect, c.background);
            p.setFont(m_font);
            p.setPen(c.ink);
            p.drawText(c.rect, Qt::AlignHCenter | Qt::AlignTop, c.text == QLatin1String("&&") ? "&" : c.text);
        }
    }

public:
    QFont m_font;

private:
    const CellArray& m_cells;
};

QImage shot(QWidget& w) {
    QImage image(w.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    w.render(&image);
    return image;
}

// Where two shots first differ, for the failure message.
std::string firstDifference(const QImage& a, const QImage& b) {
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "at " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(a.pixel(x, y)) +
                       " instead of " + std::to_string(b.pixel(x, y));
    return "nowhere";
}

int inkedPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 100;
    return n;
}

// Every printable character, in the drill faces at the board's sizes, lands on
// the very pixels drawText gives it, cut at its cell's edges where the cells
// overlap (they run a pixel wider than their pitch).
TEST(CellArray, DrawsEachCharacterAsDrawTextWould) {
    const QString faces[] = {QStringLiteral("ＭＳ ゴシック"), QStringLiteral("ＭＳ 明朝"), QStringLiteral("MS UI Gothic"),
                             QStringLiteral("FixedSys"), QStringLiteral("ＭＳ Ｐゴシック")};
    QString texts;
    for (char c = 0x20; c <= 0x7E; ++c) texts += QLatin1Char(c);
    for (const QString& face : faces) {
        for (double points : {9.0, 12.0, 16.0}) {
            for (bool bold : {false, true}) {
                CellArray cells(static_cast<int>(texts.size()) + 1);
                DrawnByText reference(cells);
                const QFont font = makeFont(face, points, bold);
                cells.setCellFont(font);
                reference.m_font = font;
                const int width = static_cast<int>(points * 1.2), pitch = width - 1, height = width * 2;
                for (int i = 0; i < cells.count(); ++i) {
                    cells.setCellRect(i, QRect(2 + pitch * (i % 24), 2 + height * (i / 24), width, height));
                    const QString text = i < texts.size() ? QString(texts[i]) : QStringLiteral("&&");
                    cells.setCell(i, text, i % 3 ? Qt::black : Qt::red, Qt::lightGray);
                }
                cells.resize(4 + pitch * 24 + width, 4 + height * (cells.count() / 24 + 1));
                reference.resize(cells.size());
                const QImage ours = shot(cells), theirs = shot(reference);
                ASSERT_GT(inkedPixels(ours), 100);
                EXPECT_EQ(ours, theirs) << face.toStdString() << " " << points << (bold ? " bold" : "");
            }
        }
    }
}

// A key repaints its cell alone (and the pixel its neighbours share with it):
// what that paint leaves is what a paint of the whole board leaves, neighbours'
// glyphs and the row rules included.
TEST(CellArray, ACellRepaintedAloneLooksAsInAFullPaint) {
    QString texts;
    for (char c = 0x21; c <= 0x7E; ++c) texts += QLatin1Char(c);
    for (const QString& face : {QStringLiteral("ＭＳ ゴシック"), QStringLiteral("ＭＳ 明朝")}) {
        for (bool bold : {false, true}) {
            CellArray cells(static_cast<int>(texts.size()));
            cells.setCellFont(makeFont(face, 16, bold));
            const int width = 19, pitch = width - 1, height = 38;
            QVector<QLine> rules;
            for (int row = 0; row < 4; ++row) {
                const int bottom = 2 + height * (row + 1) - 1;
                rules.append(row % 2 ? QLine(2 + pitch * 24, bottom, 2, bottom) : QLine(2, bottom, 2 + pitch * 24, bottom));
            }
            cells.setRules(rules, Qt::black);
            for (int i = 0; i < cells.count(); ++i) {
                cells.setCellRect(i, QRect(2 + pitch * (i % 24), 2 + height * (i / 24), width, height));
                cells.setCell(i, QString(texts[i]), Qt::black, Qt::lightGray);
            }
            cells.resize(4 + pitch * 24 + width, 4 + height * 4);
            const QImage whole = shot(cells);
            for (int i = 0; i < cells.count(); ++i) {
                QImage part = whole;
                const QRect r = cells.cell(i).rect;
                {
                    QPainter p(&part);
                    p.fillRect(r, Qt::magenta);
                }
                cells.render(&part, r.topLeft(), QRegion(r));
                ASSERT_EQ(part, whole) << face.toStdString() << (bold ? " bold, cell " : ", cell ") << i << ", "
                                       << firstDifference(part, whole);
            }
        }
    }
}

// A cell given its own font again keeps one slot and draws in the new font.
TEST(CellArray, OwnFontSetAgainReplacesTheOldOne) {
    CellArray cells(2);
    DrawnByText reference(cells);
    cells.setCellRect(0, QRect(0, 0, 30, 40));
    cells.setCellRect(1, QRect(30, 0, 30, 40));
    cells.setCell(0, QStringLiteral("3"), Qt::red, Qt::white);
    cells.setCell(1, QStringLiteral("3"), Qt::red, Qt::white);
    const QFont small = makeFont(QStringLiteral("ＭＳ Ｐゴシック"), 9), large = makeFont(QStringLiteral("ＭＳ Ｐゴシック"), 20);
    cells.setOwnFont(0, small);
    cells.setOwnFont(1, small);
    cells.setOwnFont(0, large);
    cells.setOwnFont(1, large);
    cells.resize(60, 40);
    reference.resize(cells.size());
    reference.m_font = large;
    EXPECT_EQ(shot(cells), shot(reference));
}

// The pace dots are set 50 times a second: a dot that stays on its pixel
// costs no paint, one that moves repaints where it was and where it is.
TEST(CellArray, MarksSetAgainUnchangedPaintNothing) {
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } count;
    CellArray cells(1);
    cells.setCellRect(0, QRect(0, 0, 60, 40));
    cells.resize(60, 40);
    cells.show();
    QCoreApplication::processEvents();
    cells.installEventFilter(&count);
    const QVector<CellArray::Mark> dot{{QPoint(10, 10), Qt::red}};
    cells.setMarks(dot, 4);
    QCoreApplication::processEvents();
    ASSERT_EQ(count.paints, 1);
    cells.setMarks(dot, 4);
    QCoreApplication::processEvents();
    EXPECT_EQ(count.paints, 1);
    cells.setMarks({{QPoint(11, 10), Qt::red}}, 4);
    QCoreApplication::processEvents();
    EXPECT_EQ(count.paints, 2);
}

}  // namespace
}  // namespace kf::ui
