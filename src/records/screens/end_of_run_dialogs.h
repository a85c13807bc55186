#pragma once
// The user's side of the end-of-run flow on Qt: frmDialog, frmDialog2,
// frmKeikoku and the result screens that open after a run. A practice screen
// derives from EndOfRunDialogs, says where its window and marker lines are,
// and implements the rest of EndOfRunScreen (labels, timers, idle state).
#include <QPointer>
#include <QWidget>
#include <cstddef>
#include <functional>

#include "records/end_of_run.h"

namespace kf {

// Where the dialogs go: the practice window and its layout at the current
// screen size, in twips.
struct PracticeWindowPlacement {
    QWidget* window = nullptr;
    int heightAllowanceTw = 0;   // window frame allowance measured at start-up
    int line12Tw = 3675;         // top of the board's last row rule Line12
    int picture1BottomTw = 675;  // bottom of the compact strip window Picture1
    int screenSize = 3;          // settings slot 102: 1 最大, 2 大, 3 中, 4 小
};

// The result screens that open after a run are registered here by the screens
// that provide them; until then they are not available. The opener runs the
// screen modal at the practice window's position, marked as opened after a
// run; for Top15 with detailAfterwards it opens the record detail screen at
// its own position when it closes.
namespace after_run {
using Opener = std::function<void(QWidget* practiceWindow, bool detailAfterwards)>;
// The top-15 screen also takes the run's Place (0–99, 100 when not placed).
using PlacedOpener = std::function<void(QWidget* practiceWindow, bool detailAfterwards, int place)>;
void setOpener(AfterRunScreen screen, Opener opener);
void setOpener(AfterRunScreen screen, PlacedOpener opener);
void setOpener(AfterRunScreen screen, std::nullptr_t);  // not available any more
bool isAvailable(AfterRunScreen screen);
bool open(AfterRunScreen screen, QWidget* practiceWindow, bool detailAfterwards, int place = 100);
}  // namespace after_run

class EndOfRunDialogs : public EndOfRunScreen {
public:
    std::optional<std::string> rankDialog(const RankDialogInfo& info) override;
    void resultLine(const ResultLineInfo& info) override;
    void warn(const std::string& text) override;
    void reportFiles(const FileReport& report) override;
    bool openAfterRun(AfterRunScreen screen, bool detailAfterwards) override;
    bool openAfterRun(AfterRunScreen screen, bool detailAfterwards, int place) override;
    // "終了します。" in a message box, then the practice window closes; its close
    // writes the mode's state and ends the program.
    void endProgram(const std::string& message) override;

protected:
    virtual PracticeWindowPlacement placement() const = 0;
};

}  // namespace kf
