#pragma once
// Writing an import all or nothing. The whole data folder is first copied
// into its backup folder; then every file is staged beside its target and
// flushed, the list of targets goes into a journal, and the staged files are
// renamed into place. A start that finds the journal finishes the renames
// before anything reads; one that finds staged files without a journal drops
// them. So a kill at any moment leaves the folder as before or as after.
#include <filesystem>
#include <functional>
#include <string>

#include "core/file_io.h"
#include "records/import_plan.h"
#include "records/program_state.h"

namespace kf {

inline constexpr const char* kImportJournalName = "import-journal";
inline constexpr const char* kImportStagedSuffix = ".import-staged";

struct ImportOutcome {
    bool written = false;          // every file is in place
    std::filesystem::path backup;  // the copy of the folder as it was (empty when none was made)
    FileResult failure;            // what failed
    // After a failure: true when the folder is as before (nothing was
    // renamed); false when the journal stays for the next start to finish.
    bool leftAsBefore = true;
};

// Copies the data folder as it is (without earlier backups, an import in
// progress and the lock file) into `backup`, which must not exist; the copy
// appears under its name only once it is complete.
FileResult backupDataFolder(const std::filesystem::path& dataFolder, const std::filesystem::path& backup);

// The backup, then the plan's files through the journal.
ImportOutcome commitImport(const ImportPlan& plan);

// What the running program takes over from a written import: the settings
// when the old folder's were taken (the window stays where it is), and the
// letter case and record entry values of an old letters-only table taken
// whole. Merged records keep this side's values, which memory holds already.
void adoptImport(ProgramState& state, const ImportPlan& plan);

// At start-up, before anything reads: completes an import whose journal is
// there, removes the staged files and unfinished backup of one that was not.
// True when an import was completed.
bool finishInterruptedImport(const std::filesystem::path& dataFolder);

// Test hook, called with a running number before every step that changes a
// file; the crash test ends the process from it. Not for production code.
void setImportStepHookForTesting(std::function<void(int step)> hook);

}  // namespace kf
