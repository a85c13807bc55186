/*
 * Copies the data folder to a backup, then writes an import plan through a journaled FileBatch.
 * backupDataFolder builds the copy under a name ending in ".unfinished", flushes it with syncfs,
 * and renames it to the backup name only once it is complete. commitImport picks a free backup
 * name, deletes the plan's removals, stages every write, and commits. adoptImport then reloads
 * what was written into the running program. removeUnfinishedImport clears what a killed import
 * leaves behind. A test hook sees a running step number throughout the backup.
 */
#include "records/import_commit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string_view>
#include <vector>

#include "records/history.h"
#include "records/settings.h"
#include "records/startup.h"
#include "records/top_table.h"

namespace kf {
namespace fs = std::filesystem;

namespace {

// Marks a copy in progress. removeUnfinishedImport deletes any backup-prefixed entry that ends
// with it.
constexpr std::string_view kUnfinishedSuffix = ".unfinished";

// A function-local static, so it exists before its first use; it stays empty until the test setter
// fills it.
std::function<void(int)>& hook() {
    static std::function<void(int)> h;
    return h;
}

// Each call reports the current number, then advances it. One Steps object is passed by reference
// through the recursion, so the numbers run across the whole backup.
struct Steps {
    int next = 0;
    void operator()() {
        if (hook()) hook()(next);
        ++next;
    }
};

// Flushes the folder's entries so that created names and renames persist. A folder that cannot be
// opened is skipped without reporting anything.
void syncFolder(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Retries on EINTR and continues after short writes. A zero-byte write counts as failure, so the
// loop cannot spin forever.
bool writeAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// Flushes every file written under the folders at once: thousands of day
// files take one flush instead of one each.
bool syncFileSystems(const std::set<fs::path>& folders) {
    for (const fs::path& dir : folders) {
        int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return false;
        // syncfs flushes the whole file system that holds the folder. errno is saved across close
        // so the caller reports the syncfs error.
        const bool ok = ::syncfs(fd) == 0;
        const int saved = errno;
        ::close(fd);
        errno = saved;
        if (!ok) return false;
    }
    return true;
}

// Copies a regular file in pieces, so a large one costs no memory; the
// caller flushes.
bool copyFile(const fs::path& from, const fs::path& to, mode_t mode) {
    // O_NONBLOCK keeps the open from waiting on special files.
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) return false;
    // O_EXCL refuses an existing target, so a copy never overwrites a file.
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (out < 0) {
        int saved = errno;
        ::close(in);
        errno = saved;
        return false;
    }
    char buf[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        if (!writeAll(out, buf, static_cast<std::size_t>(n))) {
            ok = false;
            break;
        }
    }
    int saved = errno;
    ::close(in);
    // Closing the output can report a write error late, so a failed close also fails the copy. Its
    // errno replaces the earlier one only when nothing failed before it.
    if (::close(out) != 0 && ok) {
        saved = errno;
        ok = false;
    }
    errno = saved;
    return ok;
}

// At the top level this skips earlier backups and the lock file, so backups never nest inside one
// another.
bool isOurs(const std::string& name) { return name.rfind(kBackupPrefix, 0) == 0 || name == kLockFileName; }

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

FileResult copyTree(const fs::path& from, const fs::path& to, bool top, Steps& step) {
    // mkdir fails if the folder already exists, so a copy never merges into an old folder.
    if (::mkdir(to.c_str(), 0700) != 0) return FileResult::failure(to, errno);
    std::error_code ec;
    fs::directory_iterator it(from, ec), end;
    if (ec) return FileResult::failure(from, ec.value());
    for (; it != end; it.increment(ec)) {
        const fs::path p = it->path();
        const std::string name = p.filename().string();
        if (top && isOurs(name)) continue;
        struct stat st {};
        // lstat rather than stat, so a symbolic link is copied as a link and never followed.
        if (::lstat(p.c_str(), &st) != 0) return FileResult::failure(p, errno);
        step();
        if (S_ISDIR(st.st_mode)) {
            FileResult r = copyTree(p, to / p.filename(), false, step);
            if (!r) return r;
        } else if (S_ISREG(st.st_mode)) {
            if (!copyFile(p, to / p.filename(), st.st_mode & 0777)) return FileResult::failure(p, errno);
        } else if (S_ISLNK(st.st_mode)) {
            std::error_code lec;
            fs::copy_symlink(p, to / p.filename(), lec);
            if (lec) return FileResult::failure(p, lec.value());
        }
        // Sockets and pipes are no records.
    }
    if (ec) return FileResult::failure(from, ec.value());
    // Entries are flushed per folder here; file contents wait for the single syncfs in
    // backupDataFolder.
    syncFolder(to);
    return {};
}

}  // namespace

void setImportStepHookForTesting(std::function<void(int step)> h) { hook() = std::move(h); }

FileResult backupDataFolder(const fs::path& dataFolder, const fs::path& backup) {
    Steps step;
    const fs::path partial = fs::path(backup.string() + std::string(kUnfinishedSuffix));
    std::error_code ec;
    // Clears a partial copy left by an earlier attempt, so copyTree's mkdir can succeed.
    fs::remove_all(partial, ec);
    FileResult r = copyTree(dataFolder, partial, true, step);
    if (r && !syncFileSystems({partial})) r = FileResult::failure(backup, errno);
    if (!r) {
        fs::remove_all(partial, ec);
        return r;
    }
    // The last step number falls just before the rename, between a complete copy and its final
    // name.
    step();
    if (::rename(partial.c_str(), backup.c_str()) != 0) {
        const int err = errno;
        fs::remove_all(partial, ec);
        return FileResult::failure(backup, err);
    }
    // Persists the data folder's entries after the rename.
    syncFolder(dataFolder);
    return {};
}

ImportOutcome commitImport(const ImportPlan& plan) {
    ImportOutcome out;
    const fs::path& folder = plan.dataFolder;
    fs::path backup = backupFolderFor(folder, plan.stamp);
    std::error_code ec;
    // Tries the stamp, then the stamp with "-2" up to "-99". symlink_status treats even a dangling
    // link as a taken name.
    for (int n = 2; fs::exists(fs::symlink_status(backup, ec)) && n < 100; ++n)
        backup = backupFolderFor(folder, plan.stamp + "-" + std::to_string(n));
    out.failure = backupDataFolder(folder, backup);
    // A failed backup returns with the backup path still empty, and nothing in the folder is
    // touched.
    if (!out.failure) return out;
    out.backup = backup;

    // A cache of the heavy-user statistics is only a shortcut that is built
    // again from the day files: gone first, it never outlives days it misses.
    for (const fs::path& r : plan.removals) fs::remove(r, ec);

    FileBatch batch;
    // The journal lives in the data folder, so a start-up can finish or drop the commit.
    batch.journalIn(folder);
    for (const PlannedWrite& w : plan.writes) {
        // A staging failure returns before commit, so nothing is renamed and leftAsBefore stays
        // true.
        out.failure = batch.stage(w.target, w.bytes);
        if (!out.failure) return out;
    }
    out.failure = batch.commit();
    if (!out.failure) {
        // partlyDone tells whether any rename already happened, in which case the journal is left
        // for the next start.
        out.leftAsBefore = !batch.partlyDone();
        return out;
    }
    out.written = true;
    return out;
}

void adoptImport(ProgramState& state, const ImportPlan& plan) {
    if (plan.settingsReplaced) {
        Settings s = LoadSettings(state.dataFolder);
        // The window keeps its current position; only the rest of the settings comes from disk.
        s.windowTop = state.settings.windowTop;
        s.windowLeft = state.settings.windowLeft;
        s.applyDisplayDefaults();
        // Settings still marked 0 are treated as uninitialised: they are marked −1 and the miss
        // limit slot gets 49.
        if (s.settingsInitialised == 0) {
            s.settingsInitialised = -1;
            s.numberSlots[slot::MissLimit] = 49;
        }
        state.settings = std::move(s);
    }
    if (plan.lettersTableTaken) {
        const TopTable letters = LoadTopTable(state.dataFolder, PracticeMode::LettersOnly);
        state.letterCase = letters.letterCase();
        state.recordEntry.handle = letters[BestLapsSlot1].name;
        // The record entry values are stored in the misses fields of the two best-lap slots.
        state.recordEntry.entryType = letters[BestLapsSlot1].misses;
        state.recordEntry.mailerChoice = letters[BestLapsSlot2].misses;
    }
    // StartMode 1 of the oldest versions: letters only with small letters.
    if (plan.settingsReplaced && state.settings.startMode == 1) {
        // This runs after the table step, so it overrides the letter case taken from the table.
        state.letterCase = LetterCase::Small;
        state.settings.startMode = 0;
    }
}

void removeUnfinishedImport(const fs::path& dataFolder) {
    std::error_code ec;
    // The history and KFTOP99 folders are cleaned of interrupted writes before the unfinished
    // backups are removed.
    for (const char* sub : {kHistoryFolderName, "KFTOP99"}) removeInterruptedWrites(dataFolder / sub);
    fs::directory_iterator it(dataFolder, ec), end;
    // Names are collected first and removed afterwards, so no entry is removed during the scan. A
    // scan error simply ends the scan.
    std::vector<fs::path> unfinished;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(kBackupPrefix, 0) == 0 && endsWith(name, kUnfinishedSuffix)) unfinished.push_back(it->path());
    }
    for (const fs::path& p : unfinished) fs::remove_all(p, ec);
}

}  // namespace kf
