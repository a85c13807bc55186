/*
 * Shows a fixed-size modal warning with a centred, wrapped message and an OK button. warn is the
 * usual entry: it builds a box on the stack, sets the text, places it over the practice window
 * when there is one, and returns when exec ends. The message is drawn as plain text in the colour
 * 0x0000FF. Escape and OK both accept.
 */
#include "records/screens/frm_keikoku.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "ui/qt_bridge.h"

namespace kf {

using ui::px;

namespace {
constexpr int kWidthTw = 6600;
constexpr int kHeightTw = 1500;
constexpr int kTopBelowPracticeTw = 1770;
}  // namespace

FrmKeikoku::FrmKeikoku(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("キーフォルン　　警告"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setModal(true);
    setFixedSize(px(kWidthTw), px(kHeightTw));

    messageLabel = new QLabel(this);
    messageLabel->setObjectName(QStringLiteral("Label1"));
    // The message has 240-twip margins on each side, so it is 6120 twips wide.
    messageLabel->setGeometry(ui::twipsRect(240, 180, kWidthTw - 480, 600));
    messageLabel->setAlignment(Qt::AlignCenter);
    messageLabel->setWordWrap(true);
    messageLabel->setTextFormat(Qt::PlainText);
    messageLabel->setFont(ui::makeFont(QStringLiteral("ＭＳ Ｐゴシック"), 11));
    QPalette pal = messageLabel->palette();
    pal.setColor(QPalette::WindowText, ui::toQColor(0x0000FF));
    messageLabel->setPalette(pal);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("Command1"));
    // The button is centred: (6600 − 1215) / 2 = 2692 twips from the left.
    okButton->setGeometry(ui::twipsRect((kWidthTw - 1215) / 2, 900, 1215, 375));
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
}

void FrmKeikoku::setMessage(const QString& text) { messageLabel->setText(text); }
QString FrmKeikoku::message() const { return messageLabel->text(); }

void FrmKeikoku::placeOver(const QRect& practiceFrame) {
    // Before the box is shown its frame geometry can be smaller than its client size; expandedTo
    // keeps the width at least the client width.
    const QSize outer = frameGeometry().size().expandedTo(size());
    // Centred on the practice frame's width, e.g. 1000 px wide and a 440 px box give left + 280.
    const int left = practiceFrame.left() + (practiceFrame.width() - outer.width()) / 2;
    move(left, practiceFrame.top() + px(kTopBelowPracticeTw));
}

void FrmKeikoku::keyPressEvent(QKeyEvent* event) {
    // Escape closes the box like OK; nothing typed here reaches the practice screen.
    if (event->key() == Qt::Key_Escape) {
        // Escape accepts instead of rejecting, so exec returns the same result as OK.
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
    // Every key is marked handled after the base class, so none travels on to the parent window.
    event->accept();
}

void FrmKeikoku::warn(QWidget* practiceWindow, const QString& text) {
    FrmKeikoku box(practiceWindow);
    box.setMessage(text);
    // With no practice window the box keeps the window system's placement.
    if (practiceWindow) box.placeOver(practiceWindow->frameGeometry());
    box.exec();
}

}  // namespace kf
