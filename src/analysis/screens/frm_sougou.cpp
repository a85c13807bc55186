#include "analysis/screens/frm_sougou.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "analysis/screens/label_style.h"
#include "core/screen_size.h"
#include "ui/qt_bridge.h"

namespace kf {
namespace {

using analysis_ui::makeLabel;
using ui::qs;

constexpr double kDesignWidth = 8310;  // the part that scales; the border keeps its size
constexpr double kDesignHeight = 4440;
constexpr Bgr kModeInk[4] = {0x800000, 0x61370A, 0x4A4000, 0x580122};
constexpr const char* kModeNames[4] = {"大（小）文字のみ", "大小文字混在", "すべてのキー", "数字"};
constexpr const char* kCategories[4] = {"Machine", "Genius", "Professional", "Amateur"};
// The scale runs from the left tick (the next level just reached) to the
// right tick (this level just entered); the marker's left edge moves over it.
constexpr double kScaleLeft = 2430, kScaleWidth = 3180, kMarkerWidth = 240;

}  // namespace

frmSougou::frmSougou(std::filesystem::path dataFolder, int screenSize, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_dataFolder(std::move(dataFolder)) {
    setObjectName("frmSougou");
    setModal(true);
    m_s = size_scale::kDialog.at(screenSize);
    const double s = m_s;
    auto at = [s](double l, double t, double w, double h) { return ui::twipsRect(l * s, t * s, w * s, h * s); };
    auto font = [s](const char* face, double pt, bool bold = false) { return ui::makeFont(qs(face), pt * s, bold); };
    setFont(font("ＭＳ Ｐゴシック", 9));
    const Qt::Alignment centre = Qt::AlignCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;

    Frame2 = new QGroupBox(this);
    Frame2->setGeometry(at(120, 60, 6060, 2700));
    for (int m = 0; m < 4; ++m) {
        const double x = 180 + m * 1470;
        Label2[m] = makeLabel(Frame2, {}, at(x, 330, 1380, 330));
        analysis_ui::setBack(Label2[m], modeColour(kAllModes[static_cast<std::size_t>(m)], LetterCase::Capitals));
        Label2[8 + m] = makeLabel(Frame2, qs(kModeNames[m]), at(x, 330, 1380, 330), centre);
        analysis_ui::setInk(Label2[8 + m], colours::kWhite);
        lblTopTime[m] = makeLabel(Frame2, {}, at(x, 780, 1020, 360), right);
        lblTopTime[m]->setFont(font("ＭＳ Ｐゴシック", 12, true));
        Label3[m] = makeLabel(Frame2, qs("秒"), at(x + 1050, 810, 300, 330));
        lblTopLevel[m] = makeLabel(Frame2, {}, at(x, 1200, 1380, 480), centre);
        lblPoint[m] = makeLabel(Frame2, {}, at(x, 1740, 780, 300), right);
        Label4[m] = makeLabel(Frame2, qs("ポイント"), at(x + 810, 1740, 600, 300));
        lblDate[m] = makeLabel(Frame2, {}, at(x, 2070, 1380, 270), centre);
        for (QLabel* l : {lblTopTime[m], Label3[m], lblTopLevel[m]}) analysis_ui::setInk(l, kModeInk[m]);
    }
    Label14[1] = makeLabel(Frame2, qs(" [F2]で通常⇔ミス１％以内⇔ノーミス切替 "), at(180, 2400, 5820, 240), centre);
    Label14[1]->setFont(font("ＭＳ Ｐゴシック", 8));

    for (int i = 0; i < 4; ++i) {
        Label11[i] = makeLabel(this, qs(kCategories[i]), at(6330, 150 + i * 450, 1860, 390), centre);
        Label11[i]->setFont(font("ＭＳ Ｐゴシック", 12, true));
        Label11[i]->setFrameShape(QFrame::Box);
    }
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setGeometry(at(6540, 2190, 1440, 450));
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);

    Frame1 = new QGroupBox(this);
    Frame1->setGeometry(at(120, 2820, 8070, 1560));
    Label4[4] = makeLabel(Frame1, qs("【ポイント】"), at(180, 270, 1500, 270));
    Label1 = makeLabel(Frame1, {}, at(120, 570, 1560, 450), right);
    Label1->setFont(font("ＭＳ Ｐゴシック", 16, true));
    Label13 = makeLabel(Frame1, {}, at(180, 1110, 1500, 270), right);
    Label12 = makeLabel(Frame1, qs("【レベル】"), at(1860, 270, 1200, 270));

    const double tickLeft = kScaleLeft + kMarkerWidth / 2, tickRight = tickLeft + kScaleWidth;
    Line1 = new QFrame(Frame1);
    Line1->setFrameShape(QFrame::HLine);
    Line1->setGeometry(at(tickLeft, 1035, kScaleWidth, 30));
    Line2 = new QFrame(Frame1);
    Line2->setFrameShape(QFrame::VLine);
    Line2->setGeometry(at(tickLeft - 15, 960, 30, 180));
    Line3 = new QFrame(Frame1);
    Line3->setFrameShape(QFrame::VLine);
    Line3->setGeometry(at(tickRight - 15, 960, 30, 180));
    lblTopLevel[5] = makeLabel(Frame1, {}, at(1860, 900, 600, 330), right);
    lblTopLevel[6] = makeLabel(Frame1, {}, at(tickRight + 180, 900, 600, 330));
    for (int b = 0; b < 2; ++b) {
        Label9[b] = makeLabel(Frame1, {}, at(b == 0 ? 3180 : 4200, 210, 960, 540));
        Label9[b]->setFrameShape(QFrame::Box);
        lblSougoLebel[b] = makeLabel(Label9[b], {}, QRect(QPoint(0, 0), Label9[b]->size()), centre);
    }
    Label6 = makeLabel(Frame1, qs("▼"), at(kScaleLeft, 780, kMarkerWidth, 240), centre);
    analysis_ui::setInk(Label6, colours::kRed);
    Label7 = makeLabel(Frame1, qs("上のレベルまであと"), at(6330, 300, 1650, 270));
    Label8[0] = makeLabel(Frame1, {}, at(6330, 600, 930, 360), right);
    Label8[0]->setFont(font("ＭＳ Ｐゴシック", 12, true));
    Label8[1] = makeLabel(Frame1, qs("ポイント"), at(7290, 630, 720, 300));
    Label10 = makeLabel(Frame1, {}, at(1860, 570, 6090, 660));
    Label10->setWordWrap(true);
    analysis_ui::setInk(Label10, 0x000080);

    setFixedSize(ui::px(kDesignWidth * s), ui::px(kDesignHeight * s));
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    showVariant(SougouVariant::Normal);
    Command1->setFocus();
}

void frmSougou::setScaleShown(bool shown) {
    for (QWidget* w : std::initializer_list<QWidget*>{lblTopLevel[5], lblTopLevel[6], Label9[0], Label9[1], Line1,
                                                      Line2, Line3, Label7, Label8[0], Label8[1], Label6})
        w->setVisible(shown);
}

void frmSougou::showVariant(SougouVariant variant) {
    m_variant = variant;
    const SougouView v = buildSougouView(variant, readModeBests(m_dataFolder, variant));
    setWindowTitle(qs(v.caption));
    Frame2->setTitle(qs(v.frame2));
    Frame1->setTitle(qs(v.frame1));
    for (int m = 0; m < 4; ++m) {
        const ModeColumn& c = v.columns[static_cast<std::size_t>(m)];
        lblTopTime[m]->setText(qs(c.time));
        analysis_ui::showLevel(lblTopLevel[m], c.level.code, 20 * m_s);
        lblPoint[m]->setText(qs(c.points));
        lblDate[m]->setText(qs(c.date));
    }
    Label13->setText(qs(v.latestDate));
    Label1->setText(qs(v.overallPoints));

    for (QLabel* l : Label11) l->setEnabled(false);
    if (v.category >= 0) Label11[static_cast<std::size_t>(v.category)]->setEnabled(true);

    Label10->setText(qs(v.message));
    Label10->setVisible(!v.message.empty());
    setScaleShown(v.scaleShown);
    if (!v.scaleShown) return;
    for (QLabel* l : lblSougoLebel) analysis_ui::showLevel(l, v.level.code, 18 * m_s, true);
    analysis_ui::showLevel(lblTopLevel[5], v.scale.higher.code, 11 * m_s);
    analysis_ui::showLevel(lblTopLevel[6], v.scale.lower.code, 11 * m_s);
    Label8[0]->setText(qs(v.pointsNeeded));
    // Without a band ("-") the marker and the boxes stay where they were.
    if (v.scale.bandWidth <= 0) return;
    Label9[0]->setVisible(!v.scale.rightBox);
    Label9[1]->setVisible(v.scale.rightBox);
    const double left = kScaleLeft * m_s +
                        kScaleWidth * m_s * static_cast<double>(v.scale.gap) / static_cast<double>(v.scale.bandWidth);
    Label6->move(ui::px(left), Label6->y());
}

bool frmSougou::handleKey(int key) {
    Command1->setFocus();
    if (key != Qt::Key_F2) return false;
    showVariant(static_cast<SougouVariant>((static_cast<int>(m_variant) + 1) % 3));
    return true;
}

bool frmSougou::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event)->key())) return true;
    return QDialog::eventFilter(watched, event);
}

void frmSougou::keyPressEvent(QKeyEvent* event) {
    if (handleKey(event->key())) return;
    QDialog::keyPressEvent(event);
}

}  // namespace kf
