#pragma once
// FrmMokuhyou: the target of the practice screen's mode and the dot size shared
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

class FrmMokuhyou : public ui::OptionDialog {
    Q_OBJECT
public:
    // best: time of the first entry of the mode's top table (999.9 or 0 when
    // there is none); screenSize: settings slot 102.
    FrmMokuhyou(PracticeMode mode, LetterCase letterCase, const Target& current, const PaceValues& pace, float best,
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

    // The controls carry the earlier version's names as their objectName.
    QLabel* explanation = nullptr;                 // Label1
    QGroupBox* targetFrame = nullptr;              // Frame1
    std::array<QRadioButton*, 6> targetOptions{};  // Option1(0) … Option1(5)
    QComboBox* levelChoice = nullptr;              // Combo1
    QLabel* levelLimitNote = nullptr;              // Label3: "（上限は成績による）"
    QLabel* dotSizeCaption = nullptr;              // Label2
    QComboBox* dotSizeChoice = nullptr;            // Combo2
    QPushButton* okButton = nullptr;               // Command1
    QPushButton* cancelButton = nullptr;           // Command2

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
