#pragma once
// The practice screens' commands whose screens come from elsewhere (the
// Navigator opens them). One row per command is read when the menus are
// built, when the items are enabled, when they are connected and when compact
// mode routes its keys.
#include <QKeyCombination>
#include <span>

#include "ui/navigator.h"
#include "ui/window_placing.h"

namespace kf {

// What must hold, besides the navigator having the screen, for a command to be usable.
enum class CommandRule {
    Always,
    TableHasRun,    // the top table holds a run, or one was stored since loading
    LastRunStored,  // detail record 0 holds a run, or one was stored since loading
    BestRecord,     // detail record 10
    FewMissRecord,  // detail record 11
    NoMissRecord,   // detail record 12
    NotSmallSize,   // the screen size is not 小
};

struct CommandItem {
    Command command;
    const char* name;  // the menu bar item
    const char* caption;
    QKeyCombination key;  // the menu bar's shortcut (none: Qt::Key_unknown)
    const char* menu;     // "results", "mnuSekai" or "mnuFile"; its shortcut acts only while that menu is enabled
    const char* separatorBefore;  // in the menu bar, or nullptr
    ui::Placing placing;          // from the menu bar; the pop-up twin opens Fitted
    CommandRule rule;
    bool modePrefixed;         // the caption starts with the mode's name
    const char* popup;         // the twin in the compact pop-up, or nullptr
    const char* popupCaption;  // shows its key, since the pop-up has no shortcuts
    const char* popupSeparatorBefore;
};

std::span<const CommandItem> commandItems();

}  // namespace kf
