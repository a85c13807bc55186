#pragma once
// Picture2 of the record detail screen: the speed graph, drawn once into a
// pixmap and grown point by point during a replay.
#include <QPixmap>
#include <QWidget>
#include <array>
#include <optional>

class QPainter;

#include "analysis/replay.h"

namespace kf {

class SpeedGraph : public QWidget {
    Q_OBJECT
public:
    SpeedGraph(QWidget* parent, const GraphGeometry& geometry, const std::array<float, kDrillLength>& cs,
               const QColor& averageColour);

    const GraphGeometry& geometry() const { return m_geo; }

    void drawBackground();
    void drawCurves();
    // The points of keystroke i and their joins toward i + 1 (i = 9 … 198).
    void drawCurvePoint(int i);
    // A horizontal line from keystroke k to 199 at the height of the speed.
    void drawProjection(int k, double speed, const QColor& colour);

    const QPixmap& picture() const { return m_picture; }

Q_SIGNALS:
    // Pointer position in twips of the graph.
    void pointerMoved(double xTwips, double yTwips);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void dot(QPainter& p, int column, int fill, double yTwips, const QColor& colour);
    void join(QPainter& p, int column, double fromTwips, double toTwips, const QColor& colour);
    void plot(QPainter& p, int i, bool joins);

    GraphGeometry m_geo;
    std::array<float, kDrillLength> m_cs;
    QColor m_averageColour;
    QPixmap m_picture;
};

}  // namespace kf
