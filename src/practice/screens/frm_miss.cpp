/*
 * Modal dialog for the miss limit and for whether a miss waits for BackSpace. ok() checks the
 * text: readNumber first turns full-width input into ASCII and must find a finite decimal, then
 * the length and range are checked. A refusal paints the hint label red with the reason, clears
 * the field and keeps the dialog open. An accepted value is rounded and stored for the getters.
 */
#include "practice/screens/frm_miss.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "core/format.h"
#include "core/screen_size.h"
#include "ui/qt_bridge.h"

namespace kf {
namespace {

constexpr double kInnerWidth = 4545;
constexpr double kInnerHeight = 2625;
constexpr Bgr kNavy = 0x800000;

// Full-width digits and signs count as the ASCII ones: they are what the input
// method gives when the user forgets to switch it off.
QString narrowed(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        // The block U+FF01–U+FF5E maps onto ASCII 0x21–0x7E by subtracting 0xFEE0, so full-width
        // '７' (U+FF17) becomes '7'; U+3000 becomes a plain space.
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(u - 0xFEE0);
        else if (u == 0x3000)
            c = QChar(' ');
    }
    return out;
}

// A decimal number such as "7", " 7", ".5", "-1" or "1e1"; nothing else.
bool readNumber(const QString& text, double& value) {
    const QString t = narrowed(text).trimmed();
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (!(c.isDigit() || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E')) return false;
    bool ok = false;
    value = t.toDouble(&ok);
    // Infinite or NaN results count as no number.
    return ok && std::isfinite(value);
}

void setTextColour(QLabel* label, Bgr colour) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, ui::toQColor(colour));
    label->setPalette(pal);
}

}  // namespace

FrmMiss::FrmMiss(int missLimit, bool backSpaceOnMiss, int screenSize, QWidget* parent)
    : OptionDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                               Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_missLimit(missLimit),
      m_backSpaceOnMiss(backSpaceOnMiss) {
    setObjectName("frmMiss");
    setWindowTitle(QStringLiteral("ミス制限設定"));
    setModal(true);

    const double s = size_scale::kMissDialog.at(screenSize);
    const double pt = screenSize == 2 ? 10 : screenSize == 4 ? 8 : 9;
    auto at = [s](double l, double t, double w, double h) { return ui::twipsRect(l * s, t * s, w * s, h * s); };
    setFont(ui::makeFont(QStringLiteral("ＭＳ Ｐゴシック"), pt));

    Frame1 = new QGroupBox(QStringLiteral("ミスできる回数の上限を設定します。"), this);
    Frame1->setGeometry(at(120, 60, 4305, 1560));
    Label2 = new QLabel(QStringLiteral("0回 ～ 49回の間で設定してください。"), Frame1);
    Label2->setGeometry(at(240, 360, 3960, 255));
    setTextColour(Label2, kNavy);
    Text1 = new QLineEdit(Frame1);
    Text1->setGeometry(at(480, 750, 615, 330));
    Text1->setAlignment(Qt::AlignRight);
    Text1->setAccessibleName(QStringLiteral("ミスできる回数の上限"));
    Label4 = new QLabel(QStringLiteral("回"), Frame1);
    Label4->setGeometry(at(1170, 795, 300, 255));
    Label3 = new QLabel(QStringLiteral("デフォルトは 49回です。"), Frame1);
    Label3->setGeometry(at(240, 1200, 3960, 255));
    Check1 = new QCheckBox(QStringLiteral("ミスした時 [BackSpace] を使用します。"), this);
    Check1->setGeometry(at(240, 1740, 4185, 315));
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setGeometry(at(1080, 2160, 1335, 375));
    Command2 = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    Command2->setGeometry(at(2640, 2160, 1335, 375));
    for (QPushButton* b : {Command1, Command2}) b->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, &FrmMiss::ok);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);

    setFixedSize(ui::px(kInnerWidth * s), ui::px(kInnerHeight * s));

    // The current limit starts selected, so typing replaces it.
    Text1->setText(QString::number(missLimit));
    Text1->selectAll();
    Text1->setFocus();
    Check1->setChecked(backSpaceOnMiss);
    // Enter and Esc act for the whole dialog, whatever control has the focus.
    routeEnterAndEscape();
}

void FrmMiss::placeNextTo(const QRect& practiceFrame) {
    move(practiceFrame.left() + ui::px(4600), practiceFrame.top() + ui::px(750));
}

void FrmMiss::refuse(const QString& message) {
    // The hint label stays red after a refusal, even once a valid value is entered.
    setTextColour(Label2, colours::kRed);
    Label2->setText(message);
    Text1->clear();
    Text1->setFocus();
}

void FrmMiss::ok() {
    const QString t = Text1->text();
    double number = 0;
    if (!readNumber(t, number)) {
        refuse(QStringLiteral("数値を入れてください。"));
        return;
    }
    // The length test uses the raw text: "-1" passes the length but fails the range, "50" fails
    // the range, and "7.5" or "1e1" fail the length.
    if (t.size() > 2 || number > 49 || number < 0) {
        refuse(QStringLiteral("0回 ～ 49回の間で設定してください。"));
        return;
    }
    // A value such as ".5" reaches this line and is rounded by roundToWhole.
    m_missLimit = static_cast<int>(roundToWhole(number));
    m_backSpaceOnMiss = Check1->isChecked();
    accept();
}

}  // namespace kf
