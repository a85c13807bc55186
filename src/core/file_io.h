#pragma once
// Files of the data folder. Record files are replaced whole so that a crash or
// a kill at any moment leaves either the old or the new file; a file that was
// not read whole is copied aside before it is first written over.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kf {

namespace fs = std::filesystem;

// Why a file operation failed, in terms the user can act on.
enum class FileProblem {
    None,
    DiskFull,      // no space left (or quota)
    NoPermission,  // access denied, or a read-only file system
    NotAFile,      // a folder stands where the file should be (ENOTDIR: a file where a folder should be)
    NotRegular,    // something else stands there: a pipe, a device, a socket
    CannotRead,    // exists but could not be read whole, so it is not written over
    Failed,        // any other system error
};

struct [[nodiscard]] FileResult {
    FileProblem problem = FileProblem::None;
    fs::path file;        // the file as the program names it, never a temporary one
    int systemError = 0;  // errno, for logs and tests
    // A damaged original kept before this write (empty when none was needed).
    fs::path keptCopy;

    bool ok() const { return problem == FileProblem::None; }
    explicit operator bool() const { return ok(); }

    static FileResult failure(const fs::path& file, int systemError);
    static FileResult failure(const fs::path& file, FileProblem problem, int systemError = 0);
};

// What the user must hear of one or more file operations: the failures and
// the damaged originals kept aside. Empty when all went quietly.
struct [[nodiscard]] FileReport {
    std::vector<FileResult> items;
    // Set when a failure left every file of the operation as it was.
    bool leftAsBefore = false;

    // Keeps only what is worth telling.
    void add(FileResult r) {
        if (!r.ok() || !r.keptCopy.empty()) items.push_back(std::move(r));
    }
    void add(const FileReport& other) { items.insert(items.end(), other.items.begin(), other.items.end()); }
    bool failed() const {
        for (const FileResult& r : items)
            if (!r.ok()) return true;
        return false;
    }
    bool empty() const { return items.empty(); }
    // True when nothing failed (kept copies are no failure).
    explicit operator bool() const { return !failed(); }
};

// One line of English for logs and the records tool (the screens build Japanese).
std::string describe(const FileResult& result);

// How a file read: Whole and Missing are safe to write over; Damaged means the
// bytes were read but did not parse whole; Unreadable that they could not be read.
enum class ReadState { Whole, Missing, Damaged, Unreadable };

struct FileRead {
    ReadState state = ReadState::Missing;
    int systemError = 0;
    FileProblem problem = FileProblem::None;  // why it was Unreadable
    std::uintmax_t size = 0;                  // the file's size when it was opened
    bool cut = false;                         // only the first `limit` bytes were read
    bool whole() const { return state == ReadState::Whole || state == ReadState::Missing; }
};

constexpr std::size_t kNoReadLimit = static_cast<std::size_t>(-1);

// The file, or its first `limit` bytes (`cut` tells); empty with state
// Missing or Unreadable when it cannot be had. Only a regular file is read,
// and the open never blocks: a folder, a pipe or a device standing there is
// Unreadable (NotAFile, NotRegular) at once.
std::string readFileChecked(const fs::path& path, FileRead& read, std::size_t limit = kNoReadLimit);
// The same from the end: the last `limit` bytes of the file (`cut` tells
// that bytes before them were left unread).
std::string readFileTail(const fs::path& path, FileRead& read, std::size_t limit);
// The first bytes of the file, read in growing steps until `enough` says the
// records are all there, the file ends or `limit` is reached: a valid file
// padded to gigabytes costs what its records take. `cut`: bytes were left.
std::string readFileHead(const fs::path& path, FileRead& read, std::size_t limit,
                         const std::function<bool(std::string_view)>& enough);
// Whole file, or nothing when it is missing or unreadable.
std::optional<std::string> readFile(const fs::path& path);

// Through symbolic links to the file they name (relative links from the
// link's folder); the path itself when it is no link.
fs::path resolveLinks(const fs::path& path);

// The name of the journal that a journaled FileBatch keeps in its folder
// while it commits.
inline constexpr const char* kCommitJournalName = "KFCommit.jnl";

using LineCheck = std::function<bool(std::string_view)>;

// What a start did with a journal left by a kill.
struct JournalRecovery {
    bool found = false;      // there was one
    bool completed = false;  // its commit is now whole in every file
    // A dropped commit is told as a failure naming the journal.
    FileReport report;
};

// Files written together: each is staged (written to a temporary file beside
// its target and flushed), and only when all are staged are they renamed into
// place, then the staged appends are made. A batch destroyed before commit
// removes its temporary files and leaves every file as it was.
//
// With journalIn(folder) the commit is recorded first in kCommitJournalName
// there (what goes where, with checksums, and the bytes to append) and the
// journal is removed after the last step; a start that finds it calls
// finishInterruptedCommit before anything reads the files, so a kill at any
// moment leaves the batch in all of its files or in none.
class FileBatch {
public:
    FileBatch() = default;
    FileBatch(const FileBatch&) = delete;
    FileBatch& operator=(const FileBatch&) = delete;
    ~FileBatch();

    void journalIn(const fs::path& folder) { m_journalFolder = folder; }

    FileResult stage(const fs::path& path, std::string_view bytes);
    // Like stage, for a record file: when the file now on disk is not whole by
    // `isWhole` (or cannot be read at all), its original is first kept beside
    // it (see keepDamagedCopy); when that is impossible nothing is staged. At
    // most `maxBytes` of the old file are read.
    FileResult stageRecord(const fs::path& path, std::string_view bytes,
                           const std::function<bool(std::string_view)>& isWhole, std::size_t maxBytes = SIZE_MAX);
    // Bytes (whole lines) to append to `path` once the files are renamed. The
    // file's last line is mended now (see mendLineTail).
    FileResult stageAppend(const fs::path& path, std::string_view bytes, const LineCheck& wholeLine);
    // Renames every staged file into place, in the order staged, then appends.
    // A failure before the first rename leaves every file as it was; after it,
    // a journaled batch keeps its journal (partlyDone) for the next start.
    FileResult commit();
    bool partlyDone() const { return m_partial; }
    void discard();
    bool empty() const { return m_staged.empty(); }

    // Stages with `stage` into a batch of its own and commits it: one record
    // file written alone, still with the damaged-copy rule of stageRecord.
    static FileResult writeAlone(const std::function<FileResult(FileBatch&)>& stage);

private:
    friend JournalRecovery finishInterruptedCommit(const fs::path& folder);
    struct Staged {
        fs::path file;    // as named by the caller
        fs::path target;  // where the bytes go (the link's target)
        fs::path temp;    // empty for an append
        bool append = false;
        std::uint64_t size = 0;
        std::uint32_t sum = 0;
        std::uint64_t offset = 0;  // an append: the file's size before it
        std::string appendBytes;
    };
    std::string encodeJournal(const fs::path& folder) const;
    static std::optional<std::vector<Staged>> decodeJournal(const fs::path& folder, std::string_view bytes);

    std::vector<Staged> m_staged;
    fs::path m_journalFolder;
    bool m_partial = false;
};

// Finishes or drops the commit of a journal in `folder` (see FileBatch);
// nothing when there is none. Only while no other copy of the program writes.
JournalRecovery finishInterruptedCommit(const fs::path& folder);

// Writes `bytes` over `path` through a temporary file in the same folder
// (fsync, rename, folder fsync). A read-only file is made writable first.
// On any failure the old file is untouched.
FileResult replaceFile(const fs::path& path, std::string_view bytes);
[[nodiscard]] bool replaceFile(const fs::path& path, std::string_view bytes, std::string* error);

// A file of CR LF lines whose last line has no CR LF: when `wholeLine` takes
// that tail for a whole line it gets its CR LF; otherwise (a line torn by a
// crash or a full disk) it is cut, the file first kept aside as a damaged one
// (result.keptCopy), so readers never take it for a line of its own.
FileResult mendLineTail(const fs::path& path, const LineCheck& wholeLine);
// Appends one whole line (bytes ending in CR LF) after mendLineTail; created
// when missing with its folder. A failed append leaves the file as it was.
FileResult appendLine(const fs::path& path, std::string_view line, const LineCheck& wholeLine);
// The append of an interrupted commit: `bytes` at `offset` unless they are
// there already; a torn part of them is replaced.
FileResult finishAppend(const fs::path& path, std::uint64_t offset, std::string_view bytes);
// Appends bytes in one write (created when missing, its folder too).
FileResult appendToFile(const fs::path& path, std::string_view bytes);
[[nodiscard]] bool appendToFile(const fs::path& path, std::string_view bytes, std::string* error);

// Copies the file byte for byte (a piece at a time, whatever its size) to
// "<name>.damaged-YYYYMMDD-hhmmss" in its folder (a number added when that
// exists). The copy's name lands in result.keptCopy. Of the copies of one
// name only the newest kKeptCopies stay; older ones are removed.
constexpr int kKeptCopies = 3;
FileResult keepDamagedCopy(const fs::path& path);

// Removes what replaceFile leaves when the process is killed mid-write (the
// temporary files of `dir`, never the files they were meant to replace).
// Only safe while no other copy of the program writes into `dir`.
int removeInterruptedWrites(const fs::path& dir);

// Writes a small file into `dir` and removes it again: why files cannot be
// written there (ok when they can).
FileResult probeFolderWrite(const fs::path& dir);

bool isReadOnly(const fs::path& path);
// Gives the owner write permission; true when the file is writable afterwards.
bool makeWritable(const fs::path& path);

// Windows matched file names without regard to case (TimeAll.log / TimeALL.log):
// the existing entry of `dir` whose name equals `name` ignoring ASCII case, an
// exact match first; dir / name when there is none.
fs::path findNoCase(const fs::path& dir, std::string_view name);

// Every step that changes a file on disk, in the order a write takes them.
enum class WriteStep { Create, Write, Flush, Rename, Cut, Append, KeepCopy, Remove };
const char* writeStepName(WriteStep step);

// Test hook, called before each step: returning an errno makes the step fail
// as if the system had said so; 0 lets it run. The crash test kills the
// process from here. Not for production code.
using WriteStepHook = std::function<int(WriteStep step, const fs::path& file)>;
void setWriteStepHookForTesting(WriteStepHook hook);

}  // namespace kf
