#pragma once
// What the record list screens share: a fixed-size modal window laid out in
// the designed twips and scaled by the screen size, labels named like their
// controls ("lblTime(3)"), and Enter/Esc closing it.
#include <QDialog>
#include <QLabel>
#include <QString>
#include <string_view>

#include "core/colour.h"
#include "ui/control_names.h"

namespace kf {

class RecordScreen : public QDialog {
    Q_OBJECT
public:
    // screenSize: settings slot 102 (1 最大, 2 大, 3 中, 4 小).
    RecordScreen(QWidget* parent, int screenSize, int designedWidthTw, int designedHeightTw);

    double scale() const { return m_scale; }
    // A label by its control name, "Label5" or "lblTime(3)".
    QLabel* labelNamed(const QString& name) const;

protected:
    QRect scaled(int leftTw, int topTw, int widthTw, int heightTw) const;
    QFont scaledFont(std::string_view face, double points, bool bold = false) const;
    QLabel* addLabel(const QString& name, int leftTw, int topTw, int widthTw, int heightTw, const QString& text = {},
                     Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, double points = 9,
                     std::string_view face = "ＭＳ Ｐゴシック");
    static QString indexed(const char* name, int i) { return ui::indexedName(name, i); }
    // A band across the screen whose labels a screen reader reads as one line;
    // the labels keep their place on the screen.
    QWidget* addRow(int topTw, int heightTw);
    static void putInRow(QWidget* row, QLabel* label);
    static void setInk(QLabel* label, Bgr colour);
    static void setInkAndBack(QLabel* label, Bgr ink, Bgr back);

    void keyPressEvent(QKeyEvent* event) override;
    // F1 … F4 and the like; true when taken.
    virtual bool functionKey(int key) { return false; }

private:
    double m_scale = 1.0;
};

}  // namespace kf
