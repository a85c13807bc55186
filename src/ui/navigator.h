#pragma once
// How a screen opens another without knowing it: the practice menus name a
// Command, the result screens ask for the screen they link to with a small
// request. src/app implements the Navigator once for the program.
#include <QPoint>
#include <QString>
#include <array>
#include <optional>
#include <variant>

#include "practice/modes.h"
#include "ui/window_placing.h"

class QWidget;

namespace kf {

// The practice menus' commands whose screens live in other subsystems.
enum class Command {
    Top15,            // mnuTopL
    Top99Report,      // mnuTop99
    Past10,           // mnuKako10
    BestDetail,       // mnuBest, detail record 10
    FewMissDetail,    // mnuFewMiss, detail record 11
    NoMissDetail,     // mnuNoMiss, detail record 12
    Overall,          // mnuSougou
    Totals,           // mnuRenshuu
    DailyHistory,     // mnuZenrireki
    NationalRanking,  // mnuZenkoku
    Import,           // mnuTorikomi, the Windows version's records
    RecordEntry,      // mnuMail
};

// A command from the practice window's menu bar, pop-up menu or compact keys.
struct CommandRequest {
    Command command = Command::Top15;
    QWidget* window = nullptr;  // the practice window
    PracticeMode mode = PracticeMode::LettersOnly;
    ui::Placing placing = ui::Placing::AtWindow;
};

// The top-15 screen after a run, marking the run's Place (100: not placed);
// with detailAfterwards the record detail screen follows at its position.
struct Top15AfterRun {
    QWidget* window = nullptr;  // the practice window
    PracticeMode mode = PracticeMode::LettersOnly;
    int place = 100;
    bool detailAfterwards = false;
};

// Who opens the record detail screen; it decides the captions.
enum class DetailOpener {
    AfterRun,     // slot 0, the run just finished
    Past10,       // slot n = 0 … 9 of the past-10 screen
    BestRecord,   // slot 10, 最高記録詳細
    FewMissBest,  // slot 11, １-２ミス最高記録詳細
    NoMissBest,   // slot 12, ノーミス最高記録詳細
};

struct DetailRequest {
    QWidget* parent = nullptr;  // the window it opens in front of
    PracticeMode mode = PracticeMode::LettersOnly;
    int slot = 0;
    DetailOpener opener = DetailOpener::AfterRun;
    // Top-left corner of the frame in global pixels; unset: placed at the parent.
    std::optional<QPoint> topLeft;
    ui::Placing placing = ui::Placing::AtWindow;
};

// What the heavy-user screen takes from the record detail screen.
struct HeavyRequest {
    QWidget* parent = nullptr;  // the record detail screen, to centre over
    PracticeMode mode = PracticeMode::LettersOnly;
    QString caption;                   // the record detail screen's window caption
    QString timeText;                  // lblTime
    QString gradeText;                 // lblGrade
    std::array<QString, 5> lapTexts;   // lblLap(0 … 4)
    std::array<QString, 5> lapLevels;  // Label2(0 … 4)
};

using ScreenRequest = std::variant<CommandRequest, Top15AfterRun, DetailRequest, HeavyRequest>;

class Navigator {
public:
    virtual ~Navigator() = default;
    // Whether the command's screen exists; its menu items stay disabled otherwise.
    virtual bool canOpen(Command command) const = 0;
    // Opens the screen modal and returns when it has closed. False when it did
    // not open (a record that cannot be read is told to the user first).
    virtual bool open(const ScreenRequest& request) = 0;
};

}  // namespace kf
