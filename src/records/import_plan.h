#pragma once
// What importing an old folder into the data folder will do: the figures the
// user sees before anything changes, and every file to write. A side that
// holds no run of a kind takes the other side's file as it is; where both
// hold runs the records are merged (records/import_merge.h).
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "records/import_source.h"

namespace kf {

struct ModeFigures {
    std::int32_t runs = 0;  // finished runs (the run counter)
    float best = 0.0f;      // best time, 0 when none
};

struct ImportPreview {
    std::array<ModeFigures, 4> current;  // by modeIndex
    std::array<ModeFigures, 4> imported;
    int currentDays = 0;  // days with a history file
    int importedDays = 0;
    std::vector<std::string> damaged;     // files read only in part (kept aside as found)
    std::vector<std::string> unreadable;  // files that could not be read: not taken
    std::vector<std::string> leftAlone;   // files of the old folder that are not taken
    std::vector<std::string> steps;       // what the import will do, one line each
    bool nothingToImport = false;
    // A file of the data folder that cannot be read: nothing may be written.
    std::string blocked;
};

struct PlannedWrite {
    std::filesystem::path target;
    std::string bytes;
};

struct ImportPlan {
    std::filesystem::path dataFolder;
    std::filesystem::path importFolder;
    std::string stamp;  // "YYYYMMDD-HHMMSS": the backup folder and the kept copies
    ImportPreview preview;
    std::vector<PlannedWrite> writes;
    // Files that the new records make stale: the caches of the heavy-user
    // statistics, which would not see the days brought over.
    std::vector<std::filesystem::path> removals;
    bool settingsReplaced = false;   // the old folder's settings are taken
    bool lettersTableTaken = false;  // the letters-only table is the old folder's
};

inline constexpr const char* kBackupPrefix = "backup-";
std::filesystem::path backupFolderFor(const std::filesystem::path& dataFolder, const std::string& stamp);

// Reads both folders and works out the import. `stamp` names the backup
// folder and the copies kept of damaged files.
ImportPlan planImport(const std::filesystem::path& dataFolder, const std::filesystem::path& importFolder,
                      const std::string& stamp);

}  // namespace kf
