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

frmKeikoku::frmKeikoku(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("キーフォルン　　警告"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setModal(true);
    setFixedSize(px(kWidthTw), px(kHeightTw));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(ui::twipsRect(240, 180, kWidthTw - 480, 600));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setFont(ui::makeFont(QStringLiteral("ＭＳ Ｐゴシック"), 11));
    QPalette pal = Label1->palette();
    pal.setColor(QPalette::WindowText, ui::toQColor(0x0000FF));
    Label1->setPalette(pal);

    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(ui::twipsRect((kWidthTw - 1215) / 2, 900, 1215, 375));
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
}

void frmKeikoku::setMessage(const QString& text) { Label1->setText(text); }
QString frmKeikoku::message() const { return Label1->text(); }

void frmKeikoku::placeOver(const QRect& practiceFrame) {
    const QSize outer = frameGeometry().size().expandedTo(size());
    const int left = practiceFrame.left() + (practiceFrame.width() - outer.width()) / 2;
    move(left, practiceFrame.top() + px(kTopBelowPracticeTw));
}

void frmKeikoku::keyPressEvent(QKeyEvent* event) {
    // Escape closes the box like OK; nothing typed here reaches the practice screen.
    if (event->key() == Qt::Key_Escape) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
    event->accept();
}

void frmKeikoku::warn(QWidget* practiceWindow, const QString& text) {
    frmKeikoku box(practiceWindow);
    box.setMessage(text);
    if (practiceWindow) box.placeOver(practiceWindow->frameGeometry());
    box.exec();
}

}  // namespace kf
