/*
 * Shows the best time, level, points and date of four modes, the overall points with their
 * category, and a scale of how far the overall level is from the next one. Every position and font
 * is a twip design size multiplied by m_s, the dialog factor for the screen size. showVariant
 * builds the view from readModeBests each time it is called and writes it into the labels. F2,
 * caught by the dialog itself or by the filter installed on every child, moves to the next of
 * three variants and reads the bests again.
 */
#include "analysis/screens/frm_sougou.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "analysis/screens/label_style.h"
#include "ui/control_names.h"
#include "core/screen_size.h"
#include "ui/qt_bridge.h"

namespace kf {
namespace {

using analysis_ui::makeLabel;
using ui::qs;

constexpr double kDesignWidth = 8310;  // the part that scales; the border keeps its size
constexpr double kDesignHeight = 4440;
// Ink of the time, seconds and level texts of each mode column, in the order of kAllModes.
constexpr Bgr kModeInk[4] = {0x800000, 0x61370A, 0x4A4000, 0x580122};
constexpr const char* kModeNames[4] = {"大（小）文字のみ", "大小文字混在", "すべてのキー", "数字"};
constexpr const char* kCategories[4] = {"Machine", "Genius", "Professional", "Amateur"};
// The scale runs from the left tick (the next level just reached) to the
// right tick (this level just entered); the marker's left edge moves over it.
constexpr double kScaleLeft = 2430, kScaleWidth = 3180, kMarkerWidth = 240;

}  // namespace

FrmSougou::FrmSougou(std::filesystem::path dataFolder, int screenSize, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_dataFolder(std::move(dataFolder)) {
    setObjectName("frmSougou");
    setModal(true);
    // m_s scales every rectangle and font below, including the fixed window size at the end.
    m_s = size_scale::kDialog.at(screenSize);
    const double s = m_s;
    auto at = [s](double l, double t, double w, double h) { return ui::twipsRect(l * s, t * s, w * s, h * s); };
    auto font = [s](const char* face, double pt, bool bold = false) { return ui::makeFont(qs(face), pt * s, bold); };
    setFont(font("ＭＳ Ｐゴシック", 9));
    const Qt::Alignment centre = Qt::AlignCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;

    modesFrame = new QGroupBox(this);
    modesFrame->setGeometry(at(120, 60, 6060, 2700));
    for (int m = 0; m < 4; ++m) {
        // Columns sit 1470 twips apart from 180: column 3 starts at 180 + 3 × 1470 = 4590 and ends
        // at 5970, inside the 6060-wide frame.
        const double x = 180 + m * 1470;
        // The coloured band at index m and its white caption at 8 + m share one rectangle; the
        // caption is created later, so it is drawn above the band.
        modeBands[m] = makeLabel(modesFrame, {}, at(x, 330, 1380, 330));
        analysis_ui::setBack(modeBands[m], modeColour(kAllModes[static_cast<std::size_t>(m)], LetterCase::Capitals));
        modeBands[8 + m] = makeLabel(modesFrame, qs(kModeNames[m]), at(x, 330, 1380, 330), centre);
        analysis_ui::setInk(modeBands[8 + m], colours::kWhite);
        modeTimes[m] = makeLabel(modesFrame, {}, at(x, 780, 1020, 360), right);
        modeTimes[m]->setFont(font("ＭＳ Ｐゴシック", 12, true));
        secondsUnits[m] = makeLabel(modesFrame, qs("秒"), at(x + 1050, 810, 300, 330));
        levelTexts[m] = makeLabel(modesFrame, {}, at(x, 1200, 1380, 480), centre);
        modePoints[m] = makeLabel(modesFrame, {}, at(x, 1740, 780, 300), right);
        pointCaptions[m] = makeLabel(modesFrame, qs("ポイント"), at(x + 810, 1740, 600, 300));
        modeDates[m] = makeLabel(modesFrame, {}, at(x, 2070, 1380, 270), centre);
        for (QLabel* l : {modeTimes[m], secondsUnits[m], levelTexts[m]}) analysis_ui::setInk(l, kModeInk[m]);
    }
    hints[1] = makeLabel(modesFrame, qs(" [F2]で通常⇔ミス１％以内⇔ノーミス切替 "), at(180, 2400, 5820, 240), centre);
    hints[1]->setFont(font("ＭＳ Ｐゴシック", 8));

    // Four category boxes stacked 450 apart; showVariant disables all of them and enables only the
    // one at v.category.
    for (int i = 0; i < 4; ++i) {
        categories[i] = makeLabel(this, qs(kCategories[i]), at(6330, 150 + i * 450, 1860, 390), centre);
        categories[i]->setFont(font("ＭＳ Ｐゴシック", 12, true));
        categories[i]->setFrameShape(QFrame::Box);
    }
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setGeometry(at(6540, 2190, 1440, 450));
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

    overallFrame = new QGroupBox(this);
    overallFrame->setGeometry(at(120, 2820, 8070, 1560));
    pointCaptions[4] = makeLabel(overallFrame, qs("【ポイント】"), at(180, 270, 1500, 270));
    overallPointsLabel = makeLabel(overallFrame, {}, at(120, 570, 1560, 450), right);
    overallPointsLabel->setFont(font("ＭＳ Ｐゴシック", 16, true));
    latestDateLabel = makeLabel(overallFrame, {}, at(180, 1110, 1500, 270), right);
    levelCaption = makeLabel(overallFrame, qs("【レベル】"), at(1860, 270, 1200, 270));

    // The ticks sit half a marker right of kScaleLeft, at 2430 + 120 = 2550 and 2550 + 3180 =
    // 5730. A marker whose left edge is at kScaleLeft + x is therefore centred x twips right of
    // the left tick.
    const double tickLeft = kScaleLeft + kMarkerWidth / 2, tickRight = tickLeft + kScaleWidth;
    scaleLine = new QFrame(overallFrame);
    scaleLine->setFrameShape(QFrame::HLine);
    scaleLine->setGeometry(at(tickLeft, 1035, kScaleWidth, 30));
    scaleLeftTick = new QFrame(overallFrame);
    scaleLeftTick->setFrameShape(QFrame::VLine);
    scaleLeftTick->setGeometry(at(tickLeft - 15, 960, 30, 180));
    scaleRightTick = new QFrame(overallFrame);
    scaleRightTick->setFrameShape(QFrame::VLine);
    scaleRightTick->setGeometry(at(tickRight - 15, 960, 30, 180));
    // The higher level's name goes left of the scale, and the lower level's name goes right of the
    // right tick.
    levelTexts[5] = makeLabel(overallFrame, {}, at(1860, 900, 600, 330), right);
    levelTexts[6] = makeLabel(overallFrame, {}, at(tickRight + 180, 900, 600, 330));
    // Two boxes at 3180 and 4200, each holding a label that fills it. showVariant writes the level
    // into both and shows one of them, chosen by v.scale.rightBox.
    for (int b = 0; b < 2; ++b) {
        levelBoxes[b] = makeLabel(overallFrame, {}, at(b == 0 ? 3180 : 4200, 210, 960, 540));
        levelBoxes[b]->setFrameShape(QFrame::Box);
        overallLevels[b] = makeLabel(levelBoxes[b], {}, QRect(QPoint(0, 0), levelBoxes[b]->size()), centre);
    }
    scaleMarker = makeLabel(overallFrame, qs("▼"), at(kScaleLeft, 780, kMarkerWidth, 240), centre);
    analysis_ui::setInk(scaleMarker, colours::kRed);
    toNextCaption = makeLabel(overallFrame, qs("上のレベルまであと"), at(6330, 300, 1650, 270));
    pointsNeededLabels[0] = makeLabel(overallFrame, {}, at(6330, 600, 930, 360), right);
    pointsNeededLabels[0]->setFont(font("ＭＳ Ｐゴシック", 12, true));
    pointsNeededLabels[1] = makeLabel(overallFrame, qs("ポイント"), at(7290, 630, 720, 300));
    messageLabel = makeLabel(overallFrame, {}, at(1860, 570, 6090, 660));
    messageLabel->setWordWrap(true);
    analysis_ui::setInk(messageLabel, 0x000080);

    using ui::nameAs, ui::nameEach;
    nameAs(modesFrame, "Frame2");
    nameAs(overallFrame, "Frame1");
    nameEach(modeBands, "Label2");
    nameEach(modeTimes, "lblTopTime");
    nameEach(secondsUnits, "Label3");
    nameEach(levelTexts, "lblTopLevel");
    nameEach(modePoints, "lblPoint");
    nameEach(pointCaptions, "Label4");
    nameEach(modeDates, "lblDate");
    nameEach(categories, "Label11");
    nameEach(hints, "Label14");
    nameAs(overallPointsLabel, "Label1");
    nameAs(latestDateLabel, "Label13");
    nameAs(levelCaption, "Label12");
    nameAs(messageLabel, "Label10");
    nameAs(scaleMarker, "Label6");
    nameAs(toNextCaption, "Label7");
    nameEach(pointsNeededLabels, "Label8");
    nameEach(levelBoxes, "Label9");
    nameEach(overallLevels, "lblSougoLebel");
    nameAs(scaleLine, "Line1");
    nameAs(scaleLeftTick, "Line2");
    nameAs(scaleRightTick, "Line3");
    nameAs(okButton, "Command1");

    setFixedSize(ui::px(kDesignWidth * s), ui::px(kDesignHeight * s));
    // Every child passes its events through eventFilter first, so F2 works whichever child has
    // focus, including the OK button, which would otherwise take the key.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    // The first view is the normal variant, which reads the bests from the data folder straight
    // away.
    showVariant(SougouVariant::Normal);
    okButton->setFocus();
}

void FrmSougou::setScaleShown(bool shown) {
    for (QWidget* w : std::initializer_list<QWidget*>{levelTexts[5], levelTexts[6], levelBoxes[0], levelBoxes[1],
                                                      scaleLine, scaleLeftTick, scaleRightTick, toNextCaption,
                                                      pointsNeededLabels[0], pointsNeededLabels[1], scaleMarker})
        w->setVisible(shown);
}

void FrmSougou::showVariant(SougouVariant variant) {
    m_variant = variant;
    // The bests are read again on each call, so each F2 press shows the history files as they are
    // at that moment.
    const SougouView v = buildSougouView(variant, readModeBests(m_dataFolder, variant));
    setWindowTitle(qs(v.caption));
    modesFrame->setTitle(qs(v.frame2));
    overallFrame->setTitle(qs(v.frame1));
    for (int m = 0; m < 4; ++m) {
        const ModeColumn& c = v.columns[static_cast<std::size_t>(m)];
        modeTimes[m]->setText(qs(c.time));
        // The size given for the level grows with m_s, like the fonts.
        analysis_ui::showLevel(levelTexts[m], c.level.code, 20 * m_s);
        modePoints[m]->setText(qs(c.points));
        modeDates[m]->setText(qs(c.date));
    }
    latestDateLabel->setText(qs(v.latestDate));
    overallPointsLabel->setText(qs(v.overallPoints));

    // A negative category leaves every box disabled.
    for (QLabel* l : categories) l->setEnabled(false);
    if (v.category >= 0) categories[static_cast<std::size_t>(v.category)]->setEnabled(true);

    messageLabel->setText(qs(v.message));
    messageLabel->setVisible(!v.message.empty());
    setScaleShown(v.scaleShown);
    // With the scale hidden, the overall level boxes, the level names and the points needed keep
    // their earlier texts.
    if (!v.scaleShown) return;
    for (QLabel* l : overallLevels) analysis_ui::showLevel(l, v.level.code, 18 * m_s, true);
    analysis_ui::showLevel(levelTexts[5], v.scale.higher.code, 11 * m_s);
    analysis_ui::showLevel(levelTexts[6], v.scale.lower.code, 11 * m_s);
    pointsNeededLabels[0]->setText(qs(v.pointsNeeded));
    // Without a band ("-") the marker and the boxes stay where they were.
    if (v.scale.bandWidth <= 0) return;
    levelBoxes[0]->setVisible(!v.scale.rightBox);
    levelBoxes[1]->setVisible(v.scale.rightBox);
    // left = s × (2430 + 3180 × gap / bandWidth). With s = 1, gap 25 and bandWidth 100 that is
    // 2430 + 795 = 3225 twips, turned into pixels by ui::px; the marker's height on screen stays
    // the same.
    const double left = kScaleLeft * m_s +
                        kScaleWidth * m_s * static_cast<double>(v.scale.gap) / static_cast<double>(v.scale.bandWidth);
    scaleMarker->move(ui::px(left), scaleMarker->y());
}

bool FrmSougou::handleKey(int key) {
    // Any key that gets here moves focus to OK, whether or not it is F2.
    okButton->setFocus();
    if (key != Qt::Key_F2) return false;
    // (variant + 1) % 3 cycles through the three variants, for example 2 → 0.
    showVariant(static_cast<SougouVariant>((static_cast<int>(m_variant) + 1) % 3));
    return true;
}

bool FrmSougou::eventFilter(QObject* watched, QEvent* event) {
    // Key presses in any child are offered to handleKey first; F2 is consumed, and every other key
    // goes on to the child.
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event)->key())) return true;
    return QDialog::eventFilter(watched, event);
}

void FrmSougou::keyPressEvent(QKeyEvent* event) {
    if (handleKey(event->key())) return;
    QDialog::keyPressEvent(event);
}

}  // namespace kf
