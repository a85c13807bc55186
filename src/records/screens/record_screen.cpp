/*
 * Base of the record screens. It takes a scale factor for the screen size and makes the dialog the
 * designed twips times that factor. scaled, scaledFont and addLabel apply the same factor, so
 * subclasses lay out in designed twips. addRow and putInRow move labels into full-width row
 * widgets and keep them where they were. keyPressEvent gives function keys to the subclass first,
 * then closes on Enter or Escape.
 */
#include "records/screens/record_screen.h"

#include <QKeyEvent>
#include <algorithm>

#include "core/screen_size.h"
#include "ui/accessibility.h"
#include "ui/qt_bridge.h"

namespace kf {

RecordScreen::RecordScreen(QWidget* parent, int screenSize, int designedWidthTw, int designedHeightTw)
    : QDialog(parent) {
    m_scale = size_scale::kRecordScreen.at(screenSize);
    setWindowTitle(QStringLiteral("キーフォルン"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    // E.g. a designed width of 9840 twips at scale 1.2 gives 11808 twips.
    setFixedSize(ui::px(designedWidthTw * m_scale), ui::px(designedHeightTw * m_scale));
}

QRect RecordScreen::scaled(int leftTw, int topTw, int widthTw, int heightTw) const {
    return ui::twipsRect(leftTw * m_scale, topTw * m_scale, widthTw * m_scale, heightTw * m_scale);
}

QFont RecordScreen::scaledFont(std::string_view face, double points, bool bold) const {
    return ui::makeFont(ui::qs(face), points * m_scale, bold);
}

QLabel* RecordScreen::addLabel(const QString& name, int leftTw, int topTw, int widthTw, int heightTw,
                               const QString& text, Qt::Alignment align, double points, std::string_view face) {
    auto* l = new QLabel(text, this);
    l->setObjectName(name);
    l->setGeometry(scaled(leftTw, topTw, widthTw, heightTw));
    l->setAlignment(align);
    l->setFont(scaledFont(face, points));
    // "&" in names and symbols is shown as it is.
    l->setTextFormat(Qt::PlainText);
    return l;
}

QWidget* RecordScreen::addRow(int topTw, int heightTw) {
    auto* row = new ui::LabelRow(this);
    // Only the scaled top and height are used; the row always spans the dialog's full width.
    const QRect band = scaled(0, topTw, 0, heightTw);
    row->setGeometry(0, band.top(), width(), band.height());
    return row;
}

void RecordScreen::putInRow(QWidget* row, QLabel* label) {
    const QRect at = label->geometry();
    label->setParent(row);
    // The label's position is moved into the row's coordinates, so it stays on the same spot in
    // the dialog.
    label->setGeometry(at.translated(-row->pos()));
    // Shown again because a widget given a new parent is hidden.
    label->show();
}

QLabel* RecordScreen::labelNamed(const QString& name) const { return findChild<QLabel*>(name); }

void RecordScreen::setInk(QLabel* label, Bgr colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, ui::toQColor(colour));
    label->setPalette(p);
}

void RecordScreen::setInkAndBack(QLabel* label, Bgr ink, Bgr back) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, ui::toQColor(ink));
    p.setColor(QPalette::Window, ui::toQColor(back));
    label->setPalette(p);
    label->setAutoFillBackground(true);
}

void RecordScreen::keyPressEvent(QKeyEvent* event) {
    // Only keys without modifiers reach functionKey; keys it takes go no further.
    if (event->modifiers() == Qt::NoModifier && functionKey(event->key())) return;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    // Escape accepts like Enter, so a screen closed from the keyboard always returns Accepted.
    case Qt::Key_Escape: accept(); return;
    default: QDialog::keyPressEvent(event);
    }
}

}  // namespace kf
