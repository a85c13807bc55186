#pragma once
// The record list screens' commands of the practice screens: top 15 (also
// after a run), past 10, practice totals and the top-99 report.

namespace kf {

void installRecordCommands();

}  // namespace kf
