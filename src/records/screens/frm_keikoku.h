#pragma once
// The warning box of the practice screens: aborted runs, refused results.
#include <QDialog>
#include <QRect>
#include <QString>

class QLabel;
class QPushButton;

namespace kf {

class FrmKeikoku : public QDialog {
    Q_OBJECT
public:
    explicit FrmKeikoku(QWidget* parent = nullptr);

    void setMessage(const QString& text);
    QString message() const;

    // Centred horizontally on the practice window, 1770 twips below its top
    // edge (the outer frame, as the window is placed on the desktop).
    void placeOver(const QRect& practiceFrame);

    // Sets the text, places the box over the practice window and runs it modal.
    static void warn(QWidget* practiceWindow, const QString& text);

    QLabel* messageLabel = nullptr;   // objectName Label1
    QPushButton* okButton = nullptr;  // objectName Command1

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace kf
