#pragma once
// FrmKeikaTime: whether the elapsed time, the lap times and the miss count are
// shown during a run (settings slots 11, 12, 13: 0 shown, anything else hidden).
#include "ui/option_dialog.h"
#include <array>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace kf {

class FrmKeikaTime : public ui::OptionDialog {
    Q_OBJECT
public:
    // slotValues: the current values of settings slots 11, 12, 13.
    FrmKeikaTime(const std::array<int, 3>& slotValues, int screenSize, QWidget* parent = nullptr);

    // 750 twips below and 4600 twips right of the practice window's top-left corner.
    void placeNextTo(const QRect& practiceFrame);

    // Valid after exec() returned Accepted: 0 (shown) or 1 (hidden) for slots
    // 11 (elapsed time), 12 (lap times), 13 (miss count).
    const std::array<int, 3>& slotValues() const { return m_slots; }

    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame3 = nullptr;
    std::array<QRadioButton*, 2> Option1{};
    std::array<QRadioButton*, 2> Option2{};
    std::array<QRadioButton*, 2> Option3{};
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

private:
    void ok() override;
    std::array<int, 3> m_slots;
};

}  // namespace kf
