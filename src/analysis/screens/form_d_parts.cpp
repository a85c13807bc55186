/*
 * Holds the label and colour helpers shared by FormD's panels. makeLabel scales a twips rectangle
 * by s into a plain-text label, and makeLabels does the same for a table, writing each result
 * through its row's slot. The ink helpers turn the stored button-face and button-text colours into
 * the widget's palette colours. setLevel shows a level code in its own font family and skips
 * repeats.
 */
#include "analysis/screens/form_d_parts.h"

#include <QLabel>
#include <QPalette>

#include "analysis/detail_figures.h"
#include "ui/qt_bridge.h"

namespace kf::form_d {

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, double s, double left, double top,
                  double width, double height, Qt::Alignment align) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(align);
    // A replay file named on the command line may hold any text.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(ui::px(left * s), ui::px(top * s), ui::px(width * s), ui::px(height * s));
    return label;
}

void makeLabels(QWidget* parent, double s, std::initializer_list<LabelRow> rows) {
    for (const LabelRow& r : rows)
        *r.slot = makeLabel(parent, QString::fromLatin1(r.name), r.text ? ui::qs(r.text) : QString(), s, r.left, r.top,
                            r.width, r.height, r.align);
}

// kButtonFace and kButtonText are resolved from the widget's palette, so they follow the style.
// Any other value is converted as stored.
QColor colourOn(const QWidget* w, Bgr bgr) {
    if (bgr == kButtonFace) return w->palette().color(QPalette::Button);
    if (bgr == kButtonText) return w->palette().color(QPalette::ButtonText);
    return ui::toQColor(bgr);
}

void setInk(QWidget* w, Bgr bgr) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colourOn(w, bgr));
    w->setPalette(p);
}

// The requested font family is stored in the "levelFont" property, so a repeat call can be caught
// by comparing it with the text.
void setLevel(QLabel* label, const LevelGrade& level) {
    const QString code = ui::qs(level.code), family = ui::qs(level.font);
    // Replay ticks set the same level again and again: leave the label alone then.
    if (label->text() == code && label->property("levelFont").toString() == family) return;
    label->setText(code);
    // Only the family changes; the label keeps its current point size.
    label->setFont(ui::makeFont(family, label->font().pointSizeF()));
    label->setProperty("levelFont", family);
}

}  // namespace kf::form_d
