#pragma once
// The practice window's menu bar and pop-ups: built once, checked from the
// settings, enabled, captioned for the mode, and the menu bar hidden in
// compact mode. What the items do is connected by the screen.
#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "practice/modes.h"

class QAction;
class QActionGroup;
class QMainWindow;
class QMenu;

namespace kf {

struct CommandItem;
struct Settings;

class PracticeMenus {
public:
    PracticeMenus(QMainWindow* window, PracticeMode mode);

    // Items and menus by name; a name that was never built is a programming
    // error and stops the program rather than yielding a null.
    QAction* act(const char* name) const;
    QMenu* menuNamed(const char* name) const;
    // The same, nullptr for a name that was never built.
    QAction* findAction(const char* name) const;
    QMenu* findMenu(const char* name) const;

    // Check marks and captions from the settings; font items enabled by the
    // installed families.
    void applySettings(const Settings& settings, LetterCase letterCase, int size, const QStringList& families,
                       bool rankingListPresent);
    void checkSize(int size);
    void checkFont(int item);
    // The table's commands enabled by `usable`, the ranking page by its address.
    void enableCommands(const std::function<bool(const CommandItem&)>& usable);
    // The mode's prefix on its item captions and the letter case's check mark.
    void showModeTexts(PracticeMode mode, LetterCase letterCase);
    // The menu bar (and its keys) in normal mode; its pop-up stand-ins in compact mode.
    void showFor(bool compact);
    // 結果表示, オプション, ランキング, ヘルプ.
    void setRunMenusEnabled(bool enabled);

private:
    void build();
    QAction* item(QMenu* menu, const char* name, const char* caption, const QKeySequence& key = {});
    QMenu* subMenu(QMenu* parent, const char* name, const char* caption);
    QAction* choice(QMenu* menu, QActionGroup* group, const char* name, const char* caption);
    QAction* separator(QMenu* menu, const char* name);
    void addCommandItems(QMenu* menu, const char* owner, bool popup);

    QMainWindow* m_window;
    PracticeMode m_mode;
    std::map<QString, QAction*> m_actions;
    std::map<QString, QMenu*> m_menus;
    std::array<QAction*, 9> m_fontItems{};
    std::array<QAction*, 5> m_sizeItems{};   // mnuPoint(1 … 4)
    std::array<QAction*, 5> m_sizeItemsP{};  // mnuPointP(1 … 4)
    std::vector<std::pair<QAction*, QKeySequence>> m_menuBarKeys;
    std::vector<QAction*> m_compactOnlyItems;
};

}  // namespace kf
