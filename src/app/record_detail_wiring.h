#pragma once
// Where the record detail screen is opened from: after a run, the top-15 and
// past-10 screens, the three best-record menus and the command line.
#include "records/startup.h"  // records headers before Qt's "slots"

#include <QPoint>
#include <QString>
#include <functional>
#include <optional>

#include "analysis/detail_figures.h"
#include "ui/window_placing.h"

class QWidget;

namespace kf {

struct ProgramState;

// Registers every opener with the practice screens (the state is theirs).
void installRecordDetailCommands();

// Shows FormD modally. A record of the data folder that cannot be read shows
// the message and the program goes on. Returns false then.
bool openRecordDetail(ProgramState& state, PracticeMode mode, int slot, DetailSource source, int past10Index,
                      QWidget* parent, std::optional<QPoint> topLeft = std::nullopt,
                      ui::Placing placing = ui::Placing::AtWindow);

// The detail file named on the command line, once the event loop runs:
// closing the screen ends the program; an unreadable file shows the message
// and ends it with exit status 1.
void openExternalRecordDetail(ProgramState& state, const ArgumentResult& argument);

// A detail file handed over by a second start: the record detail screen on
// the practice window; the program goes on when it closes.
void openHandedOverDetail(ProgramState& state, const std::filesystem::path& file, PracticeMode mode);

// The practice screen on show, if any.
QWidget* visiblePracticeScreen();

// Replace the message box of an unreadable record and the end of the program
// after an external file (tests record them); empty: the real ones.
void setDetailHooksForTesting(std::function<void(const QString&)> message, std::function<void(int)> endProgram);

}  // namespace kf
