/*
 * Draws the speed graph of one run into the pixmap m_picture and lets paintEvent copy that pixmap
 * to the widget, so nothing is recomputed on a repaint. drawBackground fills the pixmap and draws
 * the three horizontal guide lines, so it must come before drawCurves, drawCurvePoint or
 * drawProjection, or the fill would wipe their points. Each keystroke i from 9 to kDrillLength − 1
 * has a pixel column from m_geo.x(i). plot draws the instant and average points there and, where
 * asked, vertical joins toward keystroke i + 1. Pointer moves go out as twips through
 * pointerMoved.
 */
#include "analysis/screens/speed_graph.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "core/units.h"
#include "ui/qt_bridge.h"

namespace kf {

SpeedGraph::SpeedGraph(QWidget* parent, const GraphGeometry& geometry, const std::array<float, kDrillLength>& cs,
                       const QColor& averageColour)
    : QWidget(parent), m_geo(geometry), m_cs(cs), m_averageColour(averageColour) {
    setObjectName(QStringLiteral("Picture2"));
    setMouseTracking(true);
    // paintEvent always covers the whole widget with a pixmap of the widget's size, so Qt need not
    // erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(ui::px(m_geo.width()), ui::px(m_geo.height()));
    // Taken after the resize, so the pixmap has exactly the widget's pixel size.
    m_picture = QPixmap(size());
}

// A horizontal segment from column − fill to column on one row, with the row clamped into the
// pixmap so a speed above or below the graph sits on the edge row. Only that strip is marked for
// repaint, which keeps replay updates small.
void SpeedGraph::dot(QPainter& p, int column, int fill, double yTwips, const QColor& colour) {
    p.setPen(colour);
    const int y = std::clamp(ui::px(yTwips), 0, m_picture.height() - 1);
    p.drawLine(std::max(column - fill, 0), y, std::max(column, 0), y);
    update(column - fill, y, fill + 1, 1);
}

void SpeedGraph::join(QPainter& p, int column, double fromTwips, double toTwips, const QColor& colour) {
    const int a = std::clamp(ui::px(fromTwips), 0, m_picture.height() - 1);
    const int b = std::clamp(ui::px(toTwips), 0, m_picture.height() - 1);
    // Equal rows need no join, because dot has already drawn that pixel.
    if (a == b) return;
    p.setPen(colour);
    p.drawLine(column, a, column, b);
    update(column, std::min(a, b), 1, std::abs(a - b) + 1);
}

void SpeedGraph::drawBackground() {
    m_picture.fill(palette().color(QPalette::Window));
    QPainter p(&m_picture);
    // The silver line's height comes from the last entry of m_cs as 12000 / cs; for example a last
    // entry of 60 gives a speed of 200 for m_geo.y.
    const double average = m_geo.y(12000.0 / static_cast<double>(m_cs[kDrillLength - 1]));
    const QColor grey = ui::toQColor(0x808080), black = ui::toQColor(0), silver = ui::toQColor(0xC0C0C0);
    for (int i = 9; i < kDrillLength; ++i) {
        const int column = GraphGeometry::pixelColumn(m_geo.x(i));
        // Keystroke 9 is a single pixel, and each later keystroke fills back over the gap toward
        // the previous column.
        const int fill = i == 9 ? 0 : m_geo.fill(i);
        dot(p, column, fill, m_geo.top(), grey);
        dot(p, column, fill, m_geo.baseline(), black);
        dot(p, column, fill, average, silver);
    }
    update();
}

void SpeedGraph::plot(QPainter& p, int i, bool joins) {
    const QColor red = ui::toQColor(colours::kRed);
    const int column = GraphGeometry::pixelColumn(m_geo.x(i));
    const int fill = i == 9 ? 0 : m_geo.fill(i);
    const double vi = m_geo.y(instantSpeed(m_cs, i)), va = m_geo.y(averageSpeed(m_cs, i));
    dot(p, column, fill, vi, red);
    dot(p, column, fill, va, m_averageColour);
    // The last keystroke has no i + 1 to join to.
    if (!joins || i >= kDrillLength - 1) return;
    // Keystroke 9's joins stand at the column of joinX9 rather than its own column.
    const int at = i == 9 ? GraphGeometry::pixelColumn(m_geo.joinX9()) : column;
    join(p, at, vi, m_geo.y(instantSpeed(m_cs, i + 1)), red);
    join(p, at, va, m_geo.y(averageSpeed(m_cs, i + 1)), m_averageColour);
}

void SpeedGraph::drawCurves() {
    QPainter p(&m_picture);
    for (int i = 9; i < kDrillLength; ++i) plot(p, i, true);
}

void SpeedGraph::drawCurvePoint(int i) {
    // Indices outside 9 … kDrillLength − 1 draw nothing.
    if (i < 9 || i >= kDrillLength) return;
    QPainter p(&m_picture);
    plot(p, i, true);
}

void SpeedGraph::drawProjection(int k, double speed, const QColor& colour) {
    const double y = m_geo.y(speed);
    QPainter p(&m_picture);
    // Starts at 9 at the earliest, because no column is drawn before keystroke 9.
    for (int i = std::max(k, 9); i < kDrillLength; ++i)
        dot(p, GraphGeometry::pixelColumn(m_geo.x(i)), i == 9 ? 0 : m_geo.fill(i), y, colour);
}

void SpeedGraph::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
}

void SpeedGraph::mouseMoveEvent(QMouseEvent* event) {
    const QPointF pos = event->position();
    // Widget pixels become twips through kTwipsPerPixel, the unit GraphGeometry works in.
    Q_EMIT pointerMoved(pos.x() * kTwipsPerPixel, pos.y() * kTwipsPerPixel);
    // Taken here: the form behind would hide the point box again.
    event->accept();
}

}  // namespace kf
