#pragma once
// frmMokuhyou: the target of the practice screen's mode and the dot size shared
// by all modes. Takes the current values and the mode's best time (the caller
// reads the top table); after OK the result says what to store and show.
#include "ui/option_dialog.h"
#include <array>
#include <vector>

#include "practice/modes.h"
#include "ranking/targets.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kf {

class frmMokuhyou : public ui::OptionDialog {
    Q_OBJECT
public:
    // best: time of the first entry of the mode's top table (999.9 or 0 when
    // there is none); screenSize: settings slot 102.
    frmMokuhyou(PracticeMode mode, LetterCase letterCase, const Target& current, const PaceValues& pace, float best,
                int dotSize, int screenSize, QWidget* parent = nullptr);

    // Top edge 750 twips below the practice window's top, centred on it.
    void placeOver(const QRect& practiceFrame);

    struct Result {
        Target target;      // store in the mode's slot 100
        TargetLabel label;  // Label8's caption and tooltip
        PaceValues pace;    // the mode's new pace values
        int dotSize = 3;    // 1 … 5, into CountdownAndDotSize
    };
    // Valid after exec() returned Accepted.
    const Result& choice() const { return m_result; }

    // The level entries shown in Combo1.
    const std::vector<LadderLevel>& levels() const { return m_levels; }

    QLabel* Label1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    std::array<QRadioButton*, 6> Option1{};
    QComboBox* Combo1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* Combo2 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

private:
    void ok() override;
    void optionChanged();

    PracticeMode m_mode;
    float m_best;
    PaceValues m_pace;
    std::vector<LadderLevel> m_levels;
    Result m_result;
};

}  // namespace kf
