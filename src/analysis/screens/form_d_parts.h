#pragma once
// What FormD and its panels share: labels made at places in twips, inks and
// level codes.
#include <QColor>
#include <QString>
#include <Qt>
#include <initializer_list>

#include "core/colour.h"
#include "practice/grading.h"

class QLabel;
class QWidget;

namespace kf::form_d {

// A plain-text label at a rectangle in twips of its parent at the normal
// size; s scales it to the screen size.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, double s, double left, double top,
                  double width, double height, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);

// One label of a table: where its pointer goes, its earlier name, its text.
struct LabelRow {
    QLabel** slot;
    const char* name;
    const char* text;
    double left, top, width, height;
    Qt::Alignment align;
};
void makeLabels(QWidget* parent, double s, std::initializer_list<LabelRow> rows);

// The button face and text colours follow the style; others are as stored.
QColor colourOn(const QWidget* w, Bgr bgr);
void setInk(QWidget* w, Bgr bgr);
// A level code in its own font.
void setLevel(QLabel* label, const LevelGrade& level);

}  // namespace kf::form_d
