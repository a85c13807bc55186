#pragma once
// frmDialog2: the one-line result of a run in compact mode, laid over the
// upper part of the practice window.
#include <QDialog>
#include <QRect>

#include "records/end_of_run.h"

class QLabel;
class QPushButton;

namespace kf {

class frmDialog2 : public QDialog {
    Q_OBJECT
public:
    explicit frmDialog2(QWidget* parent = nullptr, int screenSize = 3);

    void setup(const ResultLineInfo& info);
    // Left, top and width of the practice window; as high as its title, menu
    // and strip (height allowance − 300 + bottom of Picture1). practiceClient is
    // the practice window's inner area, to tell its frame from its contents.
    void placeOver(const QRect& practiceFrame, const QRect& practiceClient, int heightAllowanceTw,
                   int picture1BottomTw);

    QLabel* lbl1 = nullptr;
    QLabel* lbl2 = nullptr;
    QLabel* lbl3 = nullptr;
    QLabel* lbl4 = nullptr;
    QPushButton* Command1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutRow();

    int m_sizeIndex = 2;  // 0 最大 … 3 小
    int m_bandTw = 0;     // height of the band the row is centred in
};

}  // namespace kf
