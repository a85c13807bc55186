/*
 * Lets the user set a practice mode's typing-pace target: none, a level from a ladder, the best
 * time, or the best minus a margin, plus the dot size shared by all modes. The constructor builds
 * the controls and fills the level list from targetLevelList. It disables the best-based options
 * when the best is not a record time, selects the option matching the current target, and presets
 * m_result to the current values, so Cancel leaves them unchanged. ok rebuilds target, label, pace
 * values and dot size into m_result before accepting.
 */
#include "ranking/screens/frm_mokuhyou.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <utility>

#include "core/screen_size.h"
#include "ui/control_names.h"
#include "ui/qt_bridge.h"

namespace kf {
namespace {
constexpr double kInnerWidth = 5160;
constexpr double kInnerHeight = 4380;
}  // namespace

using ui::qs;

FrmMokuhyou::FrmMokuhyou(PracticeMode mode, LetterCase letterCase, const Target& current, const PaceValues& pace,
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
    // Point size by screen size: 2 gives 10, 4 gives 8, and any other size 9.
    const double pt = screenSize == 2 ? 10 : screenSize == 4 ? 8 : 9;
    auto at = [s](double l, double t, double w, double h) { return ui::twipsRect(l * s, t * s, w * s, h * s); };
    setFont(ui::makeFont(QStringLiteral("ＭＳ Ｐゴシック"), pt));

    explanation = new QLabel(
        QStringLiteral("目標を設定すると、３点のドットの動作により打鍵速度をリアルタイムでガイドします。"), this);
    explanation->setWordWrap(true);
    explanation->setGeometry(at(180, 120, 4800, 480));

    targetFrame = new QGroupBox(this);
    targetFrame->setGeometry(at(180, 720, 4800, 2520));
    const QString captions[6] = {QStringLiteral("設定しない"),     QStringLiteral("レベルで設定"),
                                 QStringLiteral("自己ベスト"),     QStringLiteral("ベスト(-)0.5秒"),
                                 QStringLiteral("ベスト(-)1.0秒"), QStringLiteral("ベスト(-)2.0秒")};
    const double tops[6] = {180, 540, 1080, 1410, 1740, 2070};
    for (int i = 0; i < 6; ++i) {
        targetOptions[i] = new QRadioButton(captions[i], targetFrame);
        targetOptions[i]->setGeometry(at(240, tops[i], 1800, 315));
        // Every toggle re-runs optionChanged, which enables the level controls only for the level
        // option.
        connect(targetOptions[i], &QRadioButton::toggled, this, &FrmMokuhyou::optionChanged);
    }
    levelChoice = new QComboBox(targetFrame);
    levelChoice->setGeometry(at(2160, 525, 1560, 345));
    levelChoice->setAccessibleName(QStringLiteral("目標レベル"));
    levelLimitNote = new QLabel(QStringLiteral("（上限は成績による）"), targetFrame);
    levelLimitNote->setGeometry(at(2160, 900, 2520, 255));

    dotSizeCaption = new QLabel(QStringLiteral("ドットサイズ（全モード共通）"), this);
    dotSizeCaption->setGeometry(at(180, 3405, 2880, 255));
    dotSizeChoice = new QComboBox(this);
    dotSizeChoice->setGeometry(at(3120, 3360, 1320, 345));
    dotSizeChoice->setAccessibleName(QStringLiteral("ドットサイズ"));
    // Items 0 to 4 hold 1 to 5 pixels, so a size maps to index size minus 1.
    for (int i = 1; i <= 5; ++i) dotSizeChoice->addItem(QStringLiteral(" %1 pixel").arg(i));

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setGeometry(at(960, 3870, 1335, 375));
    cancelButton = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancelButton->setGeometry(at(2760, 3870, 1335, 375));
    for (QPushButton* b : {okButton, cancelButton}) b->setAutoDefault(false);
    connect(okButton, &QPushButton::clicked, this, &FrmMokuhyou::ok);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(ui::px(kInnerWidth * s), ui::px(kInnerHeight * s));

    // The earlier version's control names, by which tests and its readers find them.
    const std::pair<QWidget*, const char*> earlierNames[] = {
        {explanation, "Label1"},    {targetFrame, "Frame1"},   {levelChoice, "Combo1"}, {levelLimitNote, "Label3"},
        {dotSizeCaption, "Label2"}, {dotSizeChoice, "Combo2"}, {okButton, "Command1"},  {cancelButton, "Command2"},
    };
    for (const auto& [widget, earlier] : earlierNames) ui::nameAs(widget, earlier);
    ui::nameEach(targetOptions, "Option1");

    // The level list reaches one level beyond what the best has reached.
    m_levels = targetLevelList(mode, best);
    for (const auto& level : m_levels) levelChoice->addItem(qs(level.entry));
    levelChoice->setCurrentIndex(0);
    const bool record = isRecordTime(best);
    // Options 2 to 5 are built on the best time and need a record time.
    for (int i = 2; i < 6; ++i) targetOptions[i]->setEnabled(record);

    const TargetOption option = optionOf(current);
    // TargetOption values index targetOptions directly, so the enum order must match the captions'
    // order.
    targetOptions[static_cast<int>(option)]->setChecked(true);
    if (option == TargetOption::Level) {
        auto it = std::find_if(m_levels.begin(), m_levels.end(),
                               [&](const LadderLevel& l) { return l.value == current.value; });
        // A level value missing from the list leaves the combo on index 0.
        if (it != m_levels.end()) levelChoice->setCurrentIndex(static_cast<int>(it - m_levels.begin()));
    }
    optionChanged();
    // A size outside 1 … 5 reads as 3, as the settings digit does.
    const int size = dotSize >= 1 && dotSize <= 5 ? dotSize : 3;
    dotSizeChoice->setCurrentIndex(size - 1);

    // Until OK the result is what was there.
    m_result = {current, DescribeTarget(mode, current, best).label, pace, size};

    routeEnterAndEscape();
}

// Centred horizontally on the practice frame: a frame at 100 with width 800 and a dialog 400 wide
// gives left 300, with a fixed ui::px(750) offset below the frame's top.
void FrmMokuhyou::placeOver(const QRect& practiceFrame) {
    const int left = practiceFrame.left() + (practiceFrame.width() - frameGeometry().width()) / 2;
    move(left, practiceFrame.top() + ui::px(750));
}

void FrmMokuhyou::optionChanged() {
    const bool level = targetOptions[1]->isChecked();
    levelChoice->setEnabled(level);
    levelLimitNote->setEnabled(level);
}

void FrmMokuhyou::ok() {
    int chosen = 0;
    // The group is exclusive, so at most one button matches; with none checked, the choice stays
    // 0.
    for (int i = 0; i < 6; ++i)
        if (targetOptions[i]->isChecked()) chosen = i;
    const auto option = static_cast<TargetOption>(chosen);
    const Target current = m_result.target;
    DescribedTarget d;
    if (chosen >= 2 && !isRecordTime(m_best)) {
        // A best-based target kept from a table whose records are gone stays as it was.
        d = {current, m_result.label};
    } else {
        const int index = levelChoice->currentIndex();
        // An empty combo reports index -1, which gives a null level.
        const LadderLevel* level = index >= 0 && index < static_cast<int>(m_levels.size()) ? &m_levels[index] : nullptr;
        d = chooseTarget(m_mode, option, level, m_best);
    }
    m_result.target = d.target;
    m_result.label = d.label;
    // The pace values are recomputed for the chosen target, starting from the ones passed in.
    m_result.pace = ComputePaceValues(m_mode, d.target, m_pace);
    m_result.dotSize = dotSizeChoice->currentIndex() + 1;
    accept();
}

}  // namespace kf
