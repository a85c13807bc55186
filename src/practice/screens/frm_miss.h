#pragma once
// FrmMiss: the miss limit of a run (0 … 49) and whether a miss waits for
// BackSpace. Takes the current values, hands the new ones back after OK; the
// caller stores them into the settings.
#include "ui/option_dialog.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kf {

class FrmMiss : public ui::OptionDialog {
    Q_OBJECT
public:
    // screenSize: settings slot 102 (2 大 and 4 小 rescale the dialog).
    FrmMiss(int missLimit, bool backSpaceOnMiss, int screenSize, QWidget* parent = nullptr);

    // 750 twips below and 4600 twips right of the practice window's top-left
    // corner (its frame, as placed on the desktop).
    void placeNextTo(const QRect& practiceFrame);

    // Valid after exec() returned Accepted.
    int missLimit() const { return m_missLimit; }
    bool backSpaceOnMiss() const { return m_backSpaceOnMiss; }

    QGroupBox* Frame1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLabel* Label4 = nullptr;
    QCheckBox* Check1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

private:
    void ok() override;
    void refuse(const QString& message);

    int m_missLimit;
    bool m_backSpaceOnMiss;
};

}  // namespace kf
