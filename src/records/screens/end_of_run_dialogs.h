#pragma once
// The practice window's modal dialogs on Qt: frmDialog, frmDialog2,
// frmKeikoku, the file report and the result screens that open after a run
// (through the navigator). A practice window derives from EndOfRunDialogs and
// says where its window and marker lines are.
#include <QWidget>

#include "session/practice_dialogs.h"

namespace kf {

class Navigator;

// Where the dialogs go: the practice window and its layout at the current
// screen size, in twips; and who opens the result screens for its mode.
struct PracticeWindowPlacement {
    QWidget* window = nullptr;
    Navigator* navigator = nullptr;  // none: no result screen opens
    PracticeMode mode = PracticeMode::LettersOnly;
    int heightAllowanceTw = 0;   // window frame allowance measured at start-up
    int line12Tw = 3675;         // top of the board's last row rule Line12
    int picture1BottomTw = 675;  // bottom of the compact strip window Picture1
    int screenSize = 3;          // settings slot 102: 1 最大, 2 大, 3 中, 4 小
};

class EndOfRunDialogs : public PracticeDialogs {
public:
    std::optional<std::string> rankDialog(const RankDialogInfo& info) override;
    void resultLine(const ResultLineInfo& info) override;
    void warn(const std::string& text) override;
    void reportFiles(const FileReport& report) override;
    bool openTop15(int place, bool detailAfterwards) override;
    bool openRunDetail() override;
    // "終了します。" in a message box, then the practice window closes; its close
    // writes the mode's state and ends the program.
    void endProgram(const std::string& message) override;

protected:
    virtual PracticeWindowPlacement placement() const = 0;
};

}  // namespace kf
