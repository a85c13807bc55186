#pragma once
// The practice window's modal dialogs, as the mode's session asks for them.
// Each returns when the user has closed it.
#include <optional>
#include <string>

#include "core/file_io.h"
#include "records/end_of_run.h"

namespace kf {

class PracticeDialogs {
public:
    virtual ~PracticeDialogs() = default;

    // frmDialog. The text of the name box when the user accepted it, nothing
    // when the dialog was closed otherwise.
    virtual std::optional<std::string> rankDialog(const RankDialogInfo& info) = 0;
    // frmDialog2.
    virtual void resultLine(const ResultLineInfo& info) = 0;
    // frmKeikoku.
    virtual void warn(const std::string& text) = 0;
    // Files that could not be written, damaged originals kept aside: told in
    // one message.
    virtual void reportFiles(const FileReport& report) = 0;

    // The result screens after a run, marked as opened after a run; false
    // while the screen is not available. The top-15 screen marks the run's
    // Place and, with detailAfterwards, opens the record detail screen itself
    // when it closes.
    virtual bool openTop15(int place, bool detailAfterwards) = 0;
    virtual bool openRunDetail() = 0;

    // Once mode: shows the message and closes the practice window, which ends
    // the program.
    virtual void endProgram(const std::string& message) = 0;
};

}  // namespace kf
