#pragma once
// FrmDialog2: the one-line result of a run in compact mode, laid over the
// upper part of the practice window.
#include <QDialog>
#include <QRect>

#include "records/end_of_run.h"

class QLabel;
class QPushButton;

namespace kf {

class FrmDialog2 : public QDialog {
    Q_OBJECT
public:
    explicit FrmDialog2(QWidget* parent = nullptr, int screenSize = 3);

    void setup(const ResultLineInfo& info);
    // Left, top and width of the practice window; as high as its title, menu
    // and strip (height allowance − 300 + bottom of Picture1). practiceClient is
    // the practice window's inner area, to tell its frame from its contents.
    void placeOver(const QRect& practiceFrame, const QRect& practiceClient, int heightAllowanceTw,
                   int picture1BottomTw);

    // The controls keep the earlier version's names as their objectName.
    QLabel* rankText = nullptr;       // lbl1
    QLabel* timeText = nullptr;       // lbl2
    QLabel* levelBox = nullptr;       // lbl3
    QLabel* missText = nullptr;       // lbl4
    QPushButton* okButton = nullptr;  // Command1

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutRow();

    int m_sizeIndex = 2;  // 0 最大 … 3 小
    int m_bandTw = 0;     // height of the band the row is centred in
};

}  // namespace kf
