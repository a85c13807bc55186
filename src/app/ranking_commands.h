#pragma once
// The national ranking (mnuZenkoku) and the record entry (mnuMail) of the
// practice screens.

namespace kf {

void installRankingCommands();

}  // namespace kf
