/*
 * Holds the fixed table of the practice screens' commands whose screens the Navigator opens, one
 * row per command in menu order. Each row carries both the menu bar item and, for the first eight
 * rows, its pop-up twin whose caption spells out the key. The last four rows have no twin, so
 * compact mode gives them neither a pop-up item nor a key. Only the two Top rows take a mode
 * prefix. commandItems exposes the table to building, enabling, connecting and compact key
 * routing.
 */
#include "practice/screens/practice_menu_table.h"

#include <array>

namespace kf {

namespace {

using P = ui::Placing;
using R = CommandRule;
using C = Command;

// In menu order. The pop-up captions keep their column of keys as designed.
const std::array<CommandItem, 12> kCommands = {{
    {C::Top15, "mnuTopL", "トップ15(&T)...", Qt::Key_F5, "results", nullptr, P::AtWindow, R::TableHasRun, true,
     "mnuTopLP", "トップ15(&T)...                       F5", nullptr},
    {C::Top99Report, "mnuTop99", "トップ99出力(&Q)", Qt::CTRL | Qt::Key_F5, "results", nullptr, P::AtWindow,
     R::TableHasRun, true, "mnuTop99P", "トップ99(&Q)                        Ctrl+F5", nullptr},
    {C::Past10, "mnuKako10", "過去10回の記録他(&S)...", Qt::CTRL | Qt::Key_S, "results", "mnu103", P::AtWindow,
     R::LastRunStored, false, "mnuKako10P", "過去10回の記録他(&S)...        Ctrl+S", "mnuff"},
    {C::BestDetail, "mnuBest", "最高記録詳細(&B)", Qt::CTRL | Qt::Key_B, "results", nullptr, P::AtWindow, R::BestRecord,
     false, "mnuBestP", "最高記録詳細(&B)               Ctrl+B", nullptr},
    {C::FewMissDetail, "mnuFewMiss", "１-２ミス最高記録詳細(&F)", Qt::CTRL | Qt::Key_F, "results", nullptr, P::AtWindow,
     R::FewMissRecord, false, "mnuFewMissP", "１-２ミス最高記録詳細(&F)      Ctrl+F", nullptr},
    {C::NoMissDetail, "mnuNoMiss", "ノーミス最高記録詳細(&O)", Qt::CTRL | Qt::Key_O, "results", nullptr, P::AtWindow,
     R::NoMissRecord, false, "mnuNoMissP", "ノーミス最高記録詳細(&O)       Ctrl+O", nullptr},
    {C::Overall, "mnuSougou", "総合成績(&G)", Qt::Key_F6, "results", "mnu102", P::TopCentred, R::Always, false,
     "mnuSougouP", "総合成績(&G)                      F6", "mnugg"},
    {C::Totals, "mnuRenshuu", "練習実績(&R)", Qt::Key_F7, "results", nullptr, P::AtWindow, R::Always, false,
     "mnuRenJissekiP", "練習実績(&R)                      F7", nullptr},
    {C::DailyHistory, "mnuZenrireki", "日別練習履歴(&D)", Qt::CTRL | Qt::Key_F7, "results", nullptr, P::Centred,
     R::NotSmallSize, false, nullptr, nullptr, nullptr},
    {C::NationalRanking, "mnuZenkoku", "全国ランキング(&Z)", Qt::CTRL | Qt::Key_Z, "results", "mnuz", P::Centred,
     R::NotSmallSize, false, nullptr, nullptr, nullptr},
    {C::Import, "mnuTorikomi", "Windows版の記録を取り込む(&I)...", Qt::Key_unknown, "mnuFile", "mnuKugiriI", P::Centred,
     R::Always, false, nullptr, nullptr, nullptr},
    {C::RecordEntry, "mnuMail", "記録を送付してエントリーする(&E)...", Qt::Key_F9, "mnuSekai", nullptr, P::AtWindow,
     R::Always, false, nullptr, nullptr, nullptr},
}};

}  // namespace

// The span views a static array, so row pointers such as the one compactCommandKey keeps stay
// valid for the whole program.
std::span<const CommandItem> commandItems() { return kCommands; }

}  // namespace kf
