#pragma once
// Base of the small option dialogs: Enter means OK and Esc means Cancel
// whichever control has the focus, as users of the option boxes expect.
#include <QDialog>

namespace kf::ui {

class OptionDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

protected:
    // Called for OK and Enter; validates and accepts, or keeps the box open.
    virtual void ok() = 0;
    // Call once all child controls exist.
    void routeEnterAndEscape();

    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleKey(int key);
};

}  // namespace kf::ui
