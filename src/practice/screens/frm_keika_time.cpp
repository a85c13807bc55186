/*
 * Modal dialog with three show/hide radio pairs: one for elapsed time, one for lap times and one
 * for the miss count. They are laid out in twips scaled by the screen size. The constructor checks
 * "show" for a slot value of 0 and "hide" for any other. OK writes 0 or 1 per pair into m_slots
 * before accepting, while Cancel rejects and leaves the values passed in.
 */
#include "practice/screens/frm_keika_time.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

#include "core/screen_size.h"
#include "ui/qt_bridge.h"

namespace kf {
namespace {
constexpr double kInnerWidth = 3600;
constexpr double kInnerHeight = 3390;
}  // namespace

FrmKeikaTime::FrmKeikaTime(const std::array<int, 3>& slotValues, int screenSize, QWidget* parent)
    : OptionDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                               Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_slots(slotValues) {
    setObjectName("frmKeikaTime");
    setWindowTitle(QStringLiteral("経過タイム等表示設定"));
    setModal(true);

    const double s = size_scale::kDialog.at(screenSize);
    // Screen size 2 takes 10 pt, 4 takes 8 pt, and any other value 9 pt.
    const double pt = screenSize == 2 ? 10 : screenSize == 4 ? 8 : 9;
    auto at = [s](double l, double t, double w, double h) { return ui::twipsRect(l * s, t * s, w * s, h * s); };
    setFont(ui::makeFont(QStringLiteral("ＭＳ Ｐゴシック"), pt));

    const QString titles[3] = {QStringLiteral("経過タイム"), QStringLiteral("経過ラップタイム"),
                               QStringLiteral("経過ミス回数")};
    // Pointers to the members let one loop fill Frame1–3 and Option1–3.
    QGroupBox** frames[3] = {&Frame1, &Frame2, &Frame3};
    std::array<QRadioButton*, 2>* options[3] = {&Option1, &Option2, &Option3};
    for (int f = 0; f < 3; ++f) {
        QGroupBox* frame = new QGroupBox(titles[f], this);
        // Frames are stacked 960 twips apart, with tops at 90, 1050 and 2010 before scaling.
        frame->setGeometry(at(120, 90 + 960 * f, 3360, 855));
        (*options[f])[0] = new QRadioButton(QStringLiteral("表示する"), frame);
        (*options[f])[0]->setGeometry(at(300, 360, 1400, 315));
        (*options[f])[1] = new QRadioButton(QStringLiteral("表示しない"), frame);
        (*options[f])[1]->setGeometry(at(1800, 360, 1440, 315));
        // Any value but 0 hides.
        (*options[f])[slotValues[f] != 0 ? 1 : 0]->setChecked(true);
        *frames[f] = frame;
    }
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setGeometry(at(360, 2940, 1335, 375));
    Command2 = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    Command2->setGeometry(at(1905, 2940, 1335, 375));
    // With auto-default off, Enter does not press the focused button; routeEnterAndEscape handles
    // it instead.
    for (QPushButton* b : {Command1, Command2}) b->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, &FrmKeikaTime::ok);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);

    setFixedSize(ui::px(kInnerWidth * s), ui::px(kInnerHeight * s));
    routeEnterAndEscape();
}

void FrmKeikaTime::placeNextTo(const QRect& practiceFrame) {
    // These offsets are not scaled by the screen size.
    move(practiceFrame.left() + ui::px(4600), practiceFrame.top() + ui::px(750));
}

void FrmKeikaTime::ok() {
    // Index 0 is the "show" button, so a checked "show" gives 0 and anything else gives 1.
    m_slots = {Option1[0]->isChecked() ? 0 : 1, Option2[0]->isChecked() ? 0 : 1, Option3[0]->isChecked() ? 0 : 1};
    accept();
}

}  // namespace kf
