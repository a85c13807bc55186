#pragma once
// How the records of two folders become one, when both hold runs: the folder
// in use ("current") and a folder of the Windows version being brought over
// ("imported"). Pure functions over the records in memory.
//
// Where two runs are equal in time, the one achieved earlier (by its date)
// ranks first, as a later equal run is placed after the existing ones; on the
// same date the imported run counts as the earlier one.
#include <string>
#include <string_view>

#include "records/detail_records.h"
#include "records/past_log.h"
#include "records/top_table.h"

namespace kf {

// Days since 1970 of a "yy.mm.dd" date (a " *" mark ignored); `ifUnknown`
// for a date that does not parse.
long long recordDayNumber(std::string_view date, long long ifUnknown);

// Tables prepared for use (prepareEmptyValues). The ranked entries of both
// sides ranked by time; the run counters added; the ten-place lists merged
// (speeds descending, first-key times and best laps ascending); the mode's
// target, last name, letter case, record entry values and last-run places
// of the current side; the new-best marks of slot 107 and the key-use counts
// of slot 106 from the side whose run is the merged best.
TopTable mergeTopTables(const TopTable& current, const TopTable& imported);

// The ten most recent runs of both sides, newest first by date (on one date
// the current side's first, each side's own order kept); in records 10–12
// the faster of the two sides' best records.
DetailRecords mergeDetails(const DetailRecords& current, const DetailRecords& imported);

// Days of both sides merged by date, newest first: run counts added, the
// day's best the faster one, a new-best mark kept when either side has it.
// The days beyond the 360th fold into the totals record like days that drop
// out; the two totals records are added.
PastLog mergePastLogs(const PastLog& current, const PastLog& imported);

// Whether the current side already holds everything of the imported one (a
// folder imported before, or an older copy of it): each imported ranked
// entry stands in the current table as it is or would no longer rank, and
// the current run counter is not smaller. Such a mode is left as it is.
bool tableHoldsAll(const TopTable& current, const TopTable& imported);
// The same for the past-run log: each imported day is there with at least as
// many runs in every mode.
bool pastLogHoldsAll(const PastLog& current, const PastLog& imported);

// Two history files of the same day (code page 932 bytes, CR LF lines)
// joined in the order of their time-of-day column; an imported line that the
// current file already holds is left out. A last line without its CR LF is
// kept when it has a whole line's width, otherwise left out and counted.
struct JoinedDay {
    std::string bytes;
    int cutTails = 0;
};
JoinedDay joinDayFiles(std::string_view current, std::string_view imported);

// True when the day file ends in bytes that cannot be a line (a write cut off).
bool dayFileTornTail(std::string_view bytes);

// The history lines of a day file with a torn tail cut: what joinDayFiles
// would keep of a file joined with nothing.
JoinedDay wholeDayLines(std::string_view bytes);

}  // namespace kf
