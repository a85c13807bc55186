#include "ranking/screens/frm_mokuhyou.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "core/screen_size.h"
#include "ui/qt_bridge.h"

namespace kf {
namespace {
constexpr double kInnerWidth = 5160;
constexpr double kInnerHeight = 4380;
}  // namespace

using ui::qs;

frmMokuhyou::frmMokuhyou(PracticeMode mode, LetterCase letterCase, const Target& current, const PaceValues& pace,
                         float best, int dotSize, int screenSize, QWidget* parent)
    : OptionDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                               Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_mode(mode),
      m_best(best),
      m_pace(pace) {
    setObjectName("frmMokuhyou");
    setModal(true);
    setWindowTitle(qs(targetDialogCaption(mode, letterCase)));

    const double s = size_scale::kDialog.at(screenSize);
    const double pt = screenSize == 2 ? 10 : screenSize == 4 ? 8 : 9;
    auto at = [s](double l, double t, double w, double h) { return ui::twipsRect(l * s, t * s, w * s, h * s); };
    setFont(ui::makeFont(QStringLiteral("ＭＳ Ｐゴシック"), pt));

    Label1 = new QLabel(
        QStringLiteral("目標を設定すると、３点のドットの動作により打鍵速度をリアルタイムでガイドします。"), this);
    Label1->setWordWrap(true);
    Label1->setGeometry(at(180, 120, 4800, 480));

    Frame1 = new QGroupBox(this);
    Frame1->setGeometry(at(180, 720, 4800, 2520));
    const QString captions[6] = {QStringLiteral("設定しない"),     QStringLiteral("レベルで設定"),
                                 QStringLiteral("自己ベスト"),     QStringLiteral("ベスト(-)0.5秒"),
                                 QStringLiteral("ベスト(-)1.0秒"), QStringLiteral("ベスト(-)2.0秒")};
    const double tops[6] = {180, 540, 1080, 1410, 1740, 2070};
    for (int i = 0; i < 6; ++i) {
        Option1[i] = new QRadioButton(captions[i], Frame1);
        Option1[i]->setGeometry(at(240, tops[i], 1800, 315));
        connect(Option1[i], &QRadioButton::toggled, this, &frmMokuhyou::optionChanged);
    }
    Combo1 = new QComboBox(Frame1);
    Combo1->setGeometry(at(2160, 525, 1560, 345));
    Combo1->setAccessibleName(QStringLiteral("目標レベル"));
    Label3 = new QLabel(QStringLiteral("（上限は成績による）"), Frame1);
    Label3->setGeometry(at(2160, 900, 2520, 255));

    Label2 = new QLabel(QStringLiteral("ドットサイズ（全モード共通）"), this);
    Label2->setGeometry(at(180, 3405, 2880, 255));
    Combo2 = new QComboBox(this);
    Combo2->setGeometry(at(3120, 3360, 1320, 345));
    Combo2->setAccessibleName(QStringLiteral("ドットサイズ"));
    for (int i = 1; i <= 5; ++i) Combo2->addItem(QStringLiteral(" %1 pixel").arg(i));

    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setGeometry(at(960, 3870, 1335, 375));
    Command2 = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    Command2->setGeometry(at(2760, 3870, 1335, 375));
    for (QPushButton* b : {Command1, Command2}) b->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, &frmMokuhyou::ok);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(ui::px(kInnerWidth * s), ui::px(kInnerHeight * s));

    // The level list reaches one level beyond what the best has reached.
    m_levels = targetLevelList(mode, best);
    for (const auto& level : m_levels) Combo1->addItem(qs(level.entry));
    Combo1->setCurrentIndex(0);
    const bool record = isRecordTime(best);
    for (int i = 2; i < 6; ++i) Option1[i]->setEnabled(record);

    const TargetOption option = optionOf(current);
    Option1[static_cast<int>(option)]->setChecked(true);
    if (option == TargetOption::Level) {
        auto it = std::find_if(m_levels.begin(), m_levels.end(),
                               [&](const LadderLevel& l) { return l.value == current.value; });
        if (it != m_levels.end()) Combo1->setCurrentIndex(static_cast<int>(it - m_levels.begin()));
    }
    optionChanged();
    // A size outside 1 … 5 reads as 3, as the settings digit does.
    const int size = dotSize >= 1 && dotSize <= 5 ? dotSize : 3;
    Combo2->setCurrentIndex(size - 1);

    // Until OK the result is what was there.
    m_result = {current, DescribeTarget(mode, current, best).label, pace, size};

    routeEnterAndEscape();
}

void frmMokuhyou::placeOver(const QRect& practiceFrame) {
    const int left = practiceFrame.left() + (practiceFrame.width() - frameGeometry().width()) / 2;
    move(left, practiceFrame.top() + ui::px(750));
}

void frmMokuhyou::optionChanged() {
    const bool level = Option1[1]->isChecked();
    Combo1->setEnabled(level);
    Label3->setEnabled(level);
}

void frmMokuhyou::ok() {
    int chosen = 0;
    for (int i = 0; i < 6; ++i)
        if (Option1[i]->isChecked()) chosen = i;
    const auto option = static_cast<TargetOption>(chosen);
    const Target current = m_result.target;
    DescribedTarget d;
    if (chosen >= 2 && !isRecordTime(m_best)) {
        // A best-based target kept from a table whose records are gone stays as it was.
        d = {current, m_result.label};
    } else {
        const int index = Combo1->currentIndex();
        const LadderLevel* level = index >= 0 && index < static_cast<int>(m_levels.size()) ? &m_levels[index] : nullptr;
        d = chooseTarget(m_mode, option, level, m_best);
    }
    m_result.target = d.target;
    m_result.label = d.label;
    m_result.pace = ComputePaceValues(m_mode, d.target, m_pace);
    m_result.dotSize = Combo2->currentIndex() + 1;
    accept();
}

}  // namespace kf
