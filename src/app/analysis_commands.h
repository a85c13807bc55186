#pragma once
// The result-analysis screens on the practice screens' commands: overall
// results (mnuSougou), the daily history browser (mnuZenrireki), and the
// heavy-user screen behind the record detail screen's F6.

namespace kf {

void installAnalysisCommands();

}  // namespace kf
