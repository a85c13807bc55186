/*
 * Shows one row of result texts (rank, time, a boxed level, misses) with an OK button at the
 * right, in a modal dialog whose fonts, box size and gaps come from one of four screen-size rows.
 * The constructor creates the controls and picks the row. setup fills the texts and lays the row
 * out. placeOver sizes the dialog over the practice window and lays it out again. layoutRow
 * centres the row in m_bandTw, which is 600 twips until placeOver sets it to the bottom of
 * Picture1. Space on OK and Escape on the dialog are swallowed, so neither ends it.
 */
#include "records/screens/frm_dialog2.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "ui/qt_bridge.h"

namespace kf {

namespace {
// One row per screen size: label and button points, then the level box's width and height and the
// gap between controls, in twips.
struct SizeRow {
    double labelPoints, buttonPoints;
    int boxWidthTw, boxHeightTw, gapTw;
};
// 最大, 大, 中, 小
constexpr SizeRow kSizes[4] = {
    {14, 12, 420, 315, 300},
    {12, 11, 360, 270, 390},
    {11, 10, 330, 255, 270},
    {10, 9, 300, 225, 240},
};
}  // namespace

FrmDialog2::FrmDialog2(QWidget* parent, int screenSize) : QDialog(parent) {
    // Sizes 1–4 map to rows 0–3; anything outside is clamped, so 0 gives 最大 and 7 gives 小.
    m_sizeIndex = std::clamp(screenSize, 1, 4) - 1;
    // Not in the task bar: a tool-like dialog owned by the practice window.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    const SizeRow& row = kSizes[m_sizeIndex];
    // All four labels share this font, so they line up on one baseline height.
    const QFont labelFont = ui::makeFont(QStringLiteral("ＭＳ ゴシック"), row.labelPoints);
    auto label = [&](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(labelFont);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    rankText = label("lbl1");
    timeText = label("lbl2");
    levelBox = label("lbl3");
    missText = label("lbl4");
    levelBox->setFrameShape(QFrame::Box);
    levelBox->setAlignment(Qt::AlignCenter);
    // Only the level box has a fixed size from the table; the other labels are fitted to their
    // text in layoutRow.
    levelBox->setFixedSize(ui::px(row.boxWidthTw), ui::px(row.boxHeightTw));

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("Command1"));
    okButton->setFont(ui::makeFont(QStringLiteral("ＭＳ Ｐゴシック"), row.buttonPoints));
    okButton->setDefault(true);
    // The filter sees OK's key events before the button itself, which would otherwise turn a space
    // into a click.
    okButton->installEventFilter(this);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

    // Band used until placeOver replaces it with the bottom of Picture1.
    m_bandTw = 600;
    // Provisional size only; placeOver fixes the real one.
    resize(ui::px(7000), ui::px(m_bandTw));
}

void FrmDialog2::setup(const ResultLineInfo& info) {
    setWindowTitle(ui::qs(info.caption));
    rankText->setText(ui::qs(info.rank));
    timeText->setText(ui::qs(info.time));
    levelBox->setText(ui::qs(info.level));
    missText->setText(ui::qs(info.misses));
    // Laid out after the texts are set, because adjustSize measures the new text.
    layoutRow();
    // Focus on OK, so Enter accepts at once.
    okButton->setFocus();
}

void FrmDialog2::placeOver(const QRect& practiceFrame, const QRect& practiceClient, int heightAllowanceTw,
                           int picture1BottomTw) {
    // Outer height of title, menu and strip; e.g. an allowance of 900 and a Picture1 bottom of
    // 1200 give 1800 twips.
    const int outerHeight = ui::px(heightAllowanceTw - 300 + picture1BottomTw);
    const int titleHeight = std::max(0, practiceClient.top() - practiceFrame.top());
    const int sideBorders = std::max(0, practiceFrame.width() - practiceClient.width());
    const int bottomBorder = std::max(0, practiceFrame.bottom() - practiceClient.bottom());
    // The labels are centred in the strip's height (outer height − allowance + 300).
    m_bandTw = picture1BottomTw;
    // The frame's borders are taken off so the whole window, borders included, fits the practice
    // window's width. The height never drops below half the band, and the width never below 1.
    setFixedSize(std::max(1, practiceFrame.width() - sideBorders),
                 std::max(ui::px(m_bandTw) / 2, outerHeight - titleHeight - bottomBorder));
    move(practiceFrame.topLeft());
    layoutRow();
}

void FrmDialog2::layoutRow() {
    const SizeRow& row = kSizes[m_sizeIndex];
    const int gap = ui::px(row.gapTw);
    // The row is centred in the band, or in the dialog when the dialog is lower than the band.
    const int centre = std::min(height(), ui::px(m_bandTw)) / 2;
    int x = gap;
    for (QLabel* l : {rankText, timeText, levelBox, missText}) {
        if (l != levelBox) l->adjustSize();
        const int lift = l == levelBox ? 1 : 0;  // the boxed level sits 15 twips higher
        l->move(x, centre - l->height() / 2 - lift);
        // Each control starts one gap after the previous one's right edge.
        x += l->width() + gap;
    }
    okButton->adjustSize();
    // OK is kept one gap from the right edge, whatever the labels' total width.
    okButton->move(width() - gap - okButton->width(), centre - okButton->height() / 2);
}

bool FrmDialog2::eventFilter(QObject* watched, QEvent* event) {
    // Both press and release are dropped; the release alone would also click the button.
    if (watched == okButton && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space)
        return true;  // a space typed after the drill does not close the line
    return QDialog::eventFilter(watched, event);
}

void FrmDialog2::keyPressEvent(QKeyEvent* event) {
    // Escape is marked handled without closing, so QDialog never turns it into reject.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace kf
