#pragma once
// Readable and CSV forms of the record files, for the keyforn-records tool:
// a top table, a detail file or the past-run log.
#include <optional>
#include <string>
#include <string_view>

namespace kf {

enum class RecordFileKind { TopTable, Details, PastLog };

// By the file name (ignoring case): TimeLorS.log …, DtldLorS.log … and the
// older DetailLorS.kfn …, KFPast.Log.
std::optional<RecordFileKind> recordKindFromName(std::string_view fileName);
// By size and shape, for a file under another name: the whole content must
// read as complete records with texts of sensible lengths.
std::optional<RecordFileKind> recordKindFromShape(std::string_view bytes);
// Whether bytes can be a file of that kind: texts of sensible lengths and at
// most a little left over after the last record. A short file is allowed
// (missing bytes read as empty), but only when it is named as such a file.
bool looksLikeRecordFile(RecordFileKind kind, std::string_view bytes, bool allowShort);

struct RecordDump {
    bool ok = false;
    std::string output;  // UTF-8
    std::string error;   // one line, when not ok
};

// Detects the kind (name first, then shape) and renders the file: a readable
// listing, or CSV with a header row.
RecordDump dumpRecordFile(std::string_view fileName, std::string_view bytes, bool csv);

}  // namespace kf
