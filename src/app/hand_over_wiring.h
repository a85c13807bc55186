#pragma once
// What the running copy does with the command line of a second start.
#include <QString>
#include <functional>

#include "app/hand_over.h"
#include "records/startup.h"

class QWidget;

namespace kf {

class AppNavigator;

inline constexpr const char* kHandOverBusyMessage =
    "ほかの画面が開いているため、記録を表示できません。\nその画面を閉じてから、もう一度開いてください。";
inline constexpr const char* kHandOverRunningMessage =
    "練習中のため、記録を表示できません。\n練習が終わってから、もう一度開いてください。";

// Replace the notice box and the opening of the file (tests record them);
// empty: the real ones.
struct HandOverHooks {
    std::function<void(QWidget*, const QString&)> notice;
    std::function<void(const std::filesystem::path&, PracticeMode)> open;
};

// A detail file opens in the record detail screen unless a modal screen or a
// run is in the way (the user is told so); no file brings the window forward.
HandOverReply answerHandOver(AppNavigator& navigator, const HandOver& request, const HandOverHooks& hooks = {});

}  // namespace kf
