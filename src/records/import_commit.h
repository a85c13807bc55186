#pragma once
// Writing an import all or nothing. The whole data folder is first copied
// into its backup folder; then every file goes through one journaled
// FileBatch, which a start finishes or drops before anything reads. So a kill
// at any moment leaves the folder as before or as after.
#include <filesystem>
#include <functional>
#include <string>

#include "core/file_io.h"
#include "records/import_plan.h"
#include "records/program_state.h"

namespace kf {

struct ImportOutcome {
    bool written = false;          // every file is in place
    std::filesystem::path backup;  // the copy of the folder as it was (empty when none was made)
    FileResult failure;            // what failed
    // After a failure: true when the folder is as before (nothing was
    // renamed); false when the journal stays for the next start to finish.
    bool leftAsBefore = true;
};

// Copies the data folder as it is (without earlier backups and the lock
// file) into `backup`, which must not exist; the copy appears under its name
// only once it is complete.
FileResult backupDataFolder(const std::filesystem::path& dataFolder, const std::filesystem::path& backup);

// The backup, then the plan's files through the journal.
ImportOutcome commitImport(const ImportPlan& plan);

// What the running program takes over from a written import: the settings
// when the old folder's were taken (the window stays where it is), and the
// letter case and record entry values of an old letters-only table taken
// whole. Merged records keep this side's values, which memory holds already.
void adoptImport(ProgramState& state, const ImportPlan& plan);

// At start-up, once no commit journal is left: removes what a killed import
// leaves that no journal covers (an unfinished backup, files staged in the
// history and report folders).
void removeUnfinishedImport(const std::filesystem::path& dataFolder);

// Test hook, called with a running number before every step of the backup;
// the crash test ends the process from it (the commit has the write-step
// hook of core/file_io.h). Not for production code.
void setImportStepHookForTesting(std::function<void(int step)> hook);

}  // namespace kf
