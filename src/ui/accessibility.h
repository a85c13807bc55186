#pragma once
// What a screen reader is given beyond Qt's own: the cell arrays read as the
// text they show, and a row of labels reads as one line.
#include <QWidget>

namespace kf::ui {

// Once, before the first window.
void installAccessibility();

// A band of labels (a row of a table drawn with labels) that a screen reader
// reads as one line: the labels placed in it are not read one by one.
class LabelRow : public QWidget {
    Q_OBJECT
public:
    explicit LabelRow(QWidget* parent);
    // Texts of the labels left to right, the empty ones left out, one blank between.
    QString text() const;
};

}  // namespace kf::ui
