/*
 * Shows a borderless, stay-on-top loading box over the practice window, with a label and a row of
 * twenty framed blocks. ProgressBlocks creates the frames, fills each one once with a colour, and
 * repaints it at once so progress shows while the caller keeps the event loop busy. FrmLoad
 * centres itself on the practice window, and showCentred forces painting before returning.
 */
#include "ranking/screens/frm_load.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>

#include "ui/qt_bridge.h"
#include "ui/window_placing.h"

namespace kf {

namespace {
// In twips. The step is 15 wider than a block, leaving a gap; block 3 starts 630 twips right of
// left.
constexpr int kBlockWidthTw = 195, kBlockHeightTw = 240, kBlockStepTw = 210;
}

void ProgressBlocks::create(QWidget* parent, int left, int top) {
    for (int i = 0; i < 20; ++i) {
        QFrame* b = new QFrame(parent);
        b->setObjectName(QStringLiteral("Shape1(%1)").arg(i));
        b->setFrameShape(QFrame::Box);
        b->setGeometry(left + ui::px(i * kBlockStepTw), top, ui::px(kBlockWidthTw), ui::px(kBlockHeightTw));
        b->setAutoFillBackground(true);
        squares[static_cast<std::size_t>(i)] = b;
    }
    // create must run before fill, clear or setVisible, which all dereference squares.
    clear();
}

void ProgressBlocks::fill(int block, const QColor& colour) {
    // Out-of-range or already filled blocks are ignored, so a block keeps its first colour until
    // clear.
    if (block < 0 || block >= 20 || m_filled[static_cast<std::size_t>(block)]) return;
    QFrame* b = squares[static_cast<std::size_t>(block)];
    QPalette p = b->palette();
    p.setColor(QPalette::Window, colour);
    b->setPalette(p);
    m_filled[static_cast<std::size_t>(block)] = true;
    // repaint draws immediately instead of waiting for the event loop, as update would.
    if (b->isVisible()) b->repaint();
}

void ProgressBlocks::clear() {
    for (std::size_t i = 0; i < 20; ++i) {
        QPalette p = squares[i]->palette();
        p.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
        squares[i]->setPalette(p);
        m_filled[i] = false;
    }
}

void ProgressBlocks::setVisible(bool visible) {
    for (QFrame* b : squares) b->setVisible(visible);
}

FrmLoad::FrmLoad(QWidget* practiceWindow)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_practice(practiceWindow) {
    setObjectName(QStringLiteral("frmLoad"));
    // Showing the box leaves focus with the practice window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setGeometry(ui::twipsRect(0, 0, 4680, 1020));
    loadingText = new QLabel(QStringLiteral("Now Loading ...."), this);
    loadingText->setObjectName(QStringLiteral("Label1"));
    loadingText->setFont(ui::makeFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    loadingText->setGeometry(ui::twipsRect(240, 150, 4200, 300));
    m_blocks.create(this, ui::px(240), ui::px(570));
    setFixedSize(ui::px(4680), ui::px(1020));
}

void FrmLoad::showCentred() {
    if (m_practice) ui::place(this, m_practice, ui::Placing::Centred);
    show();
    repaint();
    // Flushes posted events for the box so it is drawn before the caller's long work begins.
    QApplication::sendPostedEvents(this);
}

}  // namespace kf
