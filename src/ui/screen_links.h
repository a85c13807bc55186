#pragma once
// Screens that open other screens without knowing them: the record detail
// screen is opened from the top-15 and past-10 screens, the practice menus and
// the command line; the heavy-user screen from the record detail screen.
// src/app registers the openers; until one is registered the link is absent
// and the commands that need it stay disabled.
#include <QPoint>
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "practice/modes.h"

class QWidget;

namespace kf::screen_links {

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
    // Top-left corner of the frame in global pixels; unset: the parent's corner.
    std::optional<QPoint> topLeft;
};
using DetailOpenerFn = std::function<void(const DetailRequest&)>;
void setDetailOpener(DetailOpenerFn opener);
bool detailAvailable();
// Runs the registered opener (modal: returns when the screen has closed).
// False when none is registered.
bool openDetail(const DetailRequest& request);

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
using HeavyOpenerFn = std::function<void(const HeavyRequest&)>;
void setHeavyOpener(HeavyOpenerFn opener);
bool heavyAvailable();
bool openHeavy(const HeavyRequest& request);

}  // namespace kf::screen_links
