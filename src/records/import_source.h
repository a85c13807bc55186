#pragma once
// The record files of a folder as found and read: names in any letter case,
// the legacy names of older versions, and a history folder whose name is
// UTF-8 or code page 932 bytes (as a folder copied from a Windows drive or
// unpacked from an archive without conversion has it).
#include <array>
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_io.h"

namespace kf {

struct FoundFile {
    std::filesystem::path path;  // as on disk; empty when there is none
    ReadState state = ReadState::Missing;
    int systemError = 0;
    std::string bytes;  // what was read, never more than the file's kind can hold

    bool present() const { return state != ReadState::Missing; }
    bool usable() const { return state == ReadState::Whole || state == ReadState::Damaged; }
};

// Largest settings and text files read; beyond these a file counts as
// damaged and only its beginning is taken. Record files are read as far as
// their format can hold records.
constexpr std::size_t kRecordFileBound = 4u << 20;
constexpr std::size_t kTextFileBound = 64u << 20;

struct RecordFolder {
    std::filesystem::path folder;
    FoundFile settings;                // ComKF.kfn
    FoundFile legacySettings;          // Com.kfn
    std::array<FoundFile, 4> tables;   // by modeIndex
    std::array<FoundFile, 4> details;  // DtldX.log, or the legacy DetailX.kfn when that is missing
    FoundFile pastLog;
    std::filesystem::path historyFolder;               // empty when there is none
    std::map<std::string, FoundFile> dayFiles;         // by the program's name, "131026t.txt"
    std::vector<std::filesystem::path> historyCaches;  // the heavy-user statistics' "1310260.kfn"
    FoundFile rankingList;                             // KFlkg.csv
    FoundFile memo;                                    // KFmemo.txt
    std::filesystem::path reportFolder;                // KFTOP99, empty when there is none
    std::map<std::string, FoundFile> reports;          // by the program's spelling, "LOSTP99.txt"
    std::vector<std::filesystem::path> leftAlone;      // relative to the folder: what is not taken
};

// Reads every record file of the folder; a record or day file that its
// reader does not take whole is marked Damaged. `anyHistoryName`: a history folder
// named in code page 932 bytes counts too (a folder to import; the data
// folder's own is always the UTF-8 KF全履歴).
RecordFolder readRecordFolder(const std::filesystem::path& folder, bool anyHistoryName);

// A day file's name in the program's spelling ("131026t.txt"), or empty when
// the name is not one.
std::string dayFileName(std::string_view name);
// True for the name of a cache that the heavy-user statistics keep beside
// the day files ("yymmdd", the mode digit 0–3, ".kfn").
bool isHistoryCacheName(std::string_view name);
// A top-99 report's name in the program's spelling, or empty.
std::string reportFileName(std::string_view name);
// True when the folder name is KF全履歴 in UTF-8 or in code page 932 bytes
// (the ASCII letters in any case).
bool isHistoryFolderName(std::string_view name, bool anyEncoding);

}  // namespace kf
