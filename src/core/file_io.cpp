/*
 * Implements the data folder's low-level writes and the FileResult reporting they return. Appends
 * roll back torn writes, CR LF line files get their unfinished last line repaired, and an
 * interrupted journal append is finished by comparing what lies at its offset. Before every step
 * that changes the disk, stepAllowed consults the test hook with the caller's file name, so any
 * WriteStep can be made to fail or be killed. replaceFile stages and commits a one-file FileBatch,
 * and appendLine runs mendLineTail before appendToFile.
 */
#include "core/file_io.h"

#include "core/file_steps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>

namespace kf {
namespace io {

// A function-local static, built on first use; while it holds an empty std::function, stepAllowed
// lets every step run.
WriteStepHook& stepHook() {
    static WriteStepHook hook;
    return hook;
}

// Runs the test hook for a step; false (errno set) when it says the step fails.
bool stepAllowed(WriteStep step, const fs::path& file) {
    if (!stepHook()) return true;
    // A nonzero return becomes errno, so callers report a refused step exactly like a failed
    // system call.
    if (int err = stepHook()(step, file)) {
        errno = err;
        return false;
    }
    return true;
}

// Any errno not listed, 0 included, falls to Failed; for example EROFS gives NoPermission and
// EFBIG gives DiskFull.
FileProblem problemOf(int err) {
    switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return FileProblem::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS: return FileProblem::NoPermission;
    case EISDIR:
    case ENOTDIR: return FileProblem::NotAFile;
    default: return FileProblem::Failed;
    }
}

// write may accept fewer bytes than asked, so this loops until every byte is written. EINTR
// retries, and a zero-byte write is reported as ENOSPC so it surfaces as DiskFull. Empty input
// returns true without any call.
bool writeAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Flushing the folder makes a new or renamed entry survive a crash; an empty path means the
// current folder. Open or fsync errors are not reported.
void syncFolder(const fs::path& dir) {
    Descriptor fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) ::fsync(fd.get());
}

// pread at an absolute offset leaves the descriptor's position alone; an end of file before `size`
// bytes counts as an error.
bool readAt(int fd, char* out, std::size_t size, off_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, out + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;  // the file shrank under us
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The table is built once, on the first call. The running value starts with all bits set and is
// inverted at the end, so empty input gives 0.
std::uint32_t checksum(std::string_view bytes) {
    // CRC-32 (reflected, polynomial 0xEDB88320).
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (char ch : bytes) c = table[(c ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Only ASCII A to Z are lowered; every other byte, UTF-8 included, passes unchanged.
char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Appends ".tmp<pid>-<n>" with n below 100000, for example "a.dat.tmp4121-5307", which is the
// shape isTemporaryName accepts.
fs::path temporaryBeside(const fs::path& target) {
    static std::mt19937 rng{std::random_device{}()};
    fs::path temp = target;
    temp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(rng() % 100000);
    return temp;
}

// Creates missing parent folders, then accepts only a regular file or nothing at `target`. The
// result names `path`, the caller's name, not the resolved target.
FileResult prepareTarget(const fs::path& path, const fs::path& target) {
    const fs::path dir = target.parent_path();
    std::error_code ec;
    if (!dir.empty() && !fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec) return FileResult::failure(path, ec.value());
    }
    if (FileProblem blocked = nonFileAt(target); blocked != FileProblem::None) return blockedFailure(path, blocked);
    FileResult ok;
    ok.file = path;
    return ok;
}

// A failed stat, a missing target included, yields None, so a file not yet created passes. stat
// follows links.
FileProblem nonFileAt(const fs::path& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return FileProblem::None;
    return S_ISDIR(st.st_mode) ? FileProblem::NotAFile : FileProblem::NotRegular;
}

// Gives each blocked case a matching errno (EISDIR for a folder, ENXIO for anything else) so
// describe can add system text.
FileResult blockedFailure(const fs::path& file, FileProblem problem) {
    return FileResult::failure(file, problem, problem == FileProblem::NotAFile ? EISDIR : ENXIO);
}

// Writes a new file with O_EXCL and flushes it; false with errno on failure.
// `meant` is the file the caller writes for (the test hook sees that name).
bool writeNewFile(const fs::path& file, std::string_view bytes, mode_t mode, const fs::path& meant) {
    // The hook sees `meant`, so a probe's temporary file is tested under the name the caller
    // intends.
    if (!stepAllowed(WriteStep::Create, meant)) return false;
    // O_EXCL fails when the name already exists, so an existing file is never written through.
    Descriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (!fd.valid()) return false;
    bool ok = stepAllowed(WriteStep::Write, meant) && writeAll(fd.get(), bytes);
    ok = ok && stepAllowed(WriteStep::Flush, meant) && ::fsync(fd.get()) == 0;
    // errno is saved before close can change it; a close that fails after an otherwise good write
    // supplies the reported errno instead.
    int saved = errno;
    if (!fd.close() && ok) {
        saved = errno;
        ok = false;
    }
    errno = saved;
    // Any failure removes the partly written file.
    if (!ok) ::unlink(file.c_str());
    return ok;
}

// Local time as yyyymmdd-hhmmss, 15 characters, well within the 32-byte buffer.
std::string stamp() {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &t);
    return buf;
}

// Length of the bytes up to and including the last CR LF (0 when none).
std::size_t wholeLinesLength(const fs::path& file, off_t size, bool& ok) {
    ok = true;
    if (size <= 0) return 0;
    // O_NONBLOCK keeps the open from hanging if a pipe has replaced the file since it was stat'ed.
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) {
        ok = false;
        return 0;
    }
    // Lines are under 200 bytes; read backwards in blocks until a CR LF.
    constexpr off_t kBlock = 4096;
    off_t end = size;
    // A CR LF can straddle two blocks; the first byte of the block already read is kept for the
    // check below.
    char prevFirst = 0;  // the byte after the current block
    bool havePrev = false;
    while (end > 0) {
        off_t start = end > kBlock ? end - kBlock : 0;
        std::string block(static_cast<std::size_t>(end - start), '\0');
        if (!readAt(fd.get(), block.data(), block.size(), start)) {
            ok = false;
            return 0;
        }
        // Example: size 5000. The first block is 904..5000 with no CR LF. The next is 0..904; if
        // byte 903 is CR and byte 904 is LF, the result is 904 + 1 = 905.
        if (havePrev && block.back() == '\r' && prevFirst == '\n') return static_cast<std::size_t>(end) + 1;
        auto at = block.rfind("\r\n");
        // The +2 counts the CR LF itself; for a block at 0 holding "ab\r\ncd" the result is 4.
        if (at != std::string::npos) return static_cast<std::size_t>(start) + at + 2;
        prevFirst = block.front();
        havePrev = true;
        end = start;
    }
    return 0;
}

}  // namespace io

using namespace io;

FileResult FileResult::failure(const fs::path& file, int systemError) {
    return failure(file, problemOf(systemError), systemError);
}

// A problem of None becomes Failed, so a failure result never reads as ok.
FileResult FileResult::failure(const fs::path& file, FileProblem problem, int systemError) {
    FileResult r;
    r.problem = problem == FileProblem::None ? FileProblem::Failed : problem;
    r.file = file;
    r.systemError = systemError;
    return r;
}

// Under NotAFile, ENOTDIR is phrased as a file blocking a folder; any nonzero systemError adds
// strerror text.
std::string describe(const FileResult& r) {
    if (r.ok()) return r.file.string() + ": ok";
    std::string what;
    switch (r.problem) {
    case FileProblem::DiskFull: what = "disk full"; break;
    case FileProblem::NoPermission: what = "no permission"; break;
    case FileProblem::NotAFile:
        what = r.systemError == ENOTDIR ? "a file stands where a folder should be" : "a folder";
        break;
    case FileProblem::NotRegular: what = "not a regular file"; break;
    case FileProblem::CannotRead: what = "cannot be read whole, not written over"; break;
    default: what = "failed"; break;
    }
    if (r.systemError) what += std::string(" (") + std::strerror(r.systemError) + ")";
    return r.file.string() + ": " + what;
}

// Stops after 40 hops, at a read error or at a non-link, and returns the last path reached, which
// need not exist.
fs::path resolveLinks(const fs::path& path) {
    fs::path p = path;
    std::error_code ec;
    for (int hops = 0; hops < 40 && fs::is_symlink(p, ec); ++hops) {
        fs::path to = fs::read_symlink(p, ec);
        if (ec) break;
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return p;
}

// Failure is reported against the folder, with the errno that writeNewFile left.
FileResult probeFolderWrite(const fs::path& dir) {
    const fs::path meant = dir / ".keyforn-probe";
    const fs::path temp = temporaryBeside(meant);
    // A block's worth: a full disk may still have room for an empty file.
    if (!writeNewFile(temp, std::string(4096, '\0'), 0600, meant)) return FileResult::failure(dir, errno);
    ::unlink(temp.c_str());
    FileResult ok;
    ok.file = dir;
    return ok;
}

// An unstatable or missing path gives false; only the owner's write bit is checked.
bool isReadOnly(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    return (st.st_mode & S_IWUSR) == 0;
}

// Adds only the owner's write bit, keeping the other mode bits.
bool makeWritable(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    if (st.st_mode & S_IWUSR) return true;
    return ::chmod(path.c_str(), st.st_mode | S_IWUSR) == 0;
}

// A failed stage returns before commit; the batch's destructor then removes its temporary file.
FileResult replaceFile(const fs::path& path, std::string_view bytes) {
    FileBatch batch;
    FileResult staged = batch.stage(path, bytes);
    if (!staged) return staged;
    return batch.commit();
}

// The error string is filled only on failure and only when a pointer is given.
bool replaceFile(const fs::path& path, std::string_view bytes, std::string* error) {
    FileResult r = replaceFile(path, bytes);
    if (!r && error) *error = describe(r);
    return r.ok();
}

FileResult appendToFile(const fs::path& path, std::string_view bytes) {
    const fs::path target = resolveLinks(path);
    if (FileResult ready = prepareTarget(path, target); !ready) return ready;
    std::error_code ec;
    // A read-only history file of the Windows version is opened up; a link's
    // target is the user's business.
    if (!fs::is_symlink(path, ec)) makeWritable(target);
    // Checked after the folder and target are prepared but before the file is opened.
    if (!stepAllowed(WriteStep::Append, path)) return FileResult::failure(path, errno);
    // O_NONBLOCK: a pipe put there since the test above must not hang the program.
    Descriptor fd(::open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644));
    if (!fd.valid()) return FileResult::failure(path, errno);
    struct stat st {};
    // -1 when fstat fails, and then no rollback is attempted.
    const off_t before = ::fstat(fd.get(), &st) == 0 ? st.st_size : -1;
    bool ok = writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    // Saved before ftruncate, fsync and close can overwrite it.
    const int err = errno;
    // A short write (full disk) would leave a torn line: take it back.
    if (!ok && before >= 0) {
        if (::ftruncate(fd.get(), before) == 0) ::fsync(fd.get());
    }
    // The close result is ignored; success rests on the write and the fsync.
    fd.close();
    if (!ok) return FileResult::failure(path, err);
    FileResult r;
    r.file = path;
    return r;
}

bool appendToFile(const fs::path& path, std::string_view bytes, std::string* error) {
    FileResult r = appendToFile(path, bytes);
    if (!r && error) *error = describe(r);
    return r.ok();
}

// Leaves a missing, non-regular or empty file alone, and a file whose bytes all end in CR LF.
// Otherwise the tail after the last CR LF either gets a CR LF or is cut. Example: 1000 bytes whose
// last CR LF ends at 950 leaves a 50-byte tail for wholeLine to judge.
FileResult mendLineTail(const fs::path& path, const LineCheck& wholeLine) {
    const fs::path target = resolveLinks(path);
    struct stat st {};
    FileResult r;
    r.file = path;
    if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return r;
    bool readOk = true;
    const std::size_t keep = wholeLinesLength(target, st.st_size, readOk);
    // CannotRead keeps the file from being cut while it could not be read.
    if (!readOk) return FileResult::failure(path, FileProblem::CannotRead, errno);
    const std::size_t size = static_cast<std::size_t>(st.st_size);
    if (keep == size) return r;

    // A tail longer than any line is no line at all.
    std::string tail;
    // A tail over 4096 bytes skips the line check and goes straight to the cut.
    if (size - keep <= 4096) {
        Descriptor fd(::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        tail.resize(size - keep);
        if (!fd.valid() || !readAt(fd.get(), tail.data(), tail.size(), static_cast<off_t>(keep)))
            return FileResult::failure(path, FileProblem::CannotRead, errno);
        // An editor may leave the last line without its line end: it is a
        // run all the same.
        if (wholeLine && wholeLine(tail)) {
            FileResult ended = appendToFile(path, "\r\n");
            if (!ended) return ended;
            return r;
        }
    }
    // The copy is made before the truncate so the cut bytes stay recoverable; if copying fails the
    // file is left untouched. The returned result carries keptCopy.
    FileResult kept = keepDamagedCopy(path);
    if (!kept) return kept;
    if (!stepAllowed(WriteStep::Cut, path) || ::truncate(target.c_str(), static_cast<off_t>(keep)) != 0)
        return FileResult::failure(path, errno);
    return kept;
}

FileResult appendLine(const fs::path& path, std::string_view line, const LineCheck& wholeLine) {
    FileResult mended = mendLineTail(path, wholeLine);
    if (!mended) return mended;
    FileResult r = appendToFile(path, line);
    // Passes on the damaged copy made while mending, so the caller can tell the user of it.
    if (r) r.keptCopy = mended.keptCopy;
    return r;
}

FileResult finishAppend(const fs::path& path, std::uint64_t offset, std::string_view bytes) {
    const fs::path target = resolveLinks(path);
    struct stat st {};
    // A missing or unstatable file counts as size 0.
    const std::uint64_t size = ::stat(target.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    std::string there;
    if (size > offset) {
        Descriptor fd(::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        // At most bytes.size() of what lies past the offset is read.
        there.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size - offset, bytes.size())));
        if (!fd.valid() || !readAt(fd.get(), there.data(), there.size(), static_cast<off_t>(offset)))
            return FileResult::failure(path, FileProblem::CannotRead, errno);
    }
    // Example: offset 100 with 20 bytes, and a 120-byte file holding those same 20 bytes there
    // means the append is already done.
    if (there == bytes) {  // appended before the kill
        FileResult r;
        r.file = path;
        return r;
    }
    // The file ends inside the bytes, for example size 110 holding their first 10: it is cut back
    // to 100 and all 20 are appended. At size == offset nothing is cut.
    if (size >= offset && size - offset == there.size() && bytes.substr(0, there.size()) == there) {
        // Torn by the kill: the part written goes, the whole is appended.
        if (size > offset &&
            (!stepAllowed(WriteStep::Cut, path) || ::truncate(target.c_str(), static_cast<off_t>(offset)) != 0))
            return FileResult::failure(path, errno);
        return appendToFile(path, bytes);
    }
    // The file changed otherwise: the line is appended as any line is.
    return appendLine(path, bytes, {});
}

// symlink_status makes a dangling link count as an exact match. Otherwise the first entry in
// directory order whose name matches wins, with names compared byte for byte in length.
fs::path findNoCase(const fs::path& dir, std::string_view name) {
    std::error_code ec;
    fs::path exact = dir / std::string(name);
    if (fs::exists(fs::symlink_status(exact, ec))) return exact;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string candidate = it->path().filename().string();
        if (candidate.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i) same = asciiLower(candidate[i]) == asciiLower(name[i]);
        if (same) return it->path();
    }
    return exact;
}

namespace {
// "<name>.tmp<pid>-<n>", as FileBatch names them.
bool isTemporaryName(const std::string& name) {
    auto at = name.rfind(".tmp");
    // at == 0 rejects a name that is only the suffix; "a.log.tmp12-345" passes, "a.log.tmp12-"
    // fails.
    if (at == std::string::npos || at == 0) return false;
    std::size_t i = at + 4, digits = 0;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i, ++digits;
    if (digits == 0 || i >= name.size() || name[i] != '-') return false;
    ++i;
    digits = 0;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i, ++digits;
    return digits > 0 && i == name.size();
}
}  // namespace

// Symbolic links are skipped even when they name regular files; a failing entry is passed over.
// Iteration stops at the first iterator error, and the count of removed files is returned.
int removeInterruptedWrites(const fs::path& dir) {
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code entryEc;
        if (!it->is_regular_file(entryEc) || it->is_symlink(entryEc) ||
            !isTemporaryName(it->path().filename().string()))
            continue;
        if (fs::remove(it->path(), entryEc)) ++removed;
    }
    return removed;
}

const char* writeStepName(WriteStep step) {
    switch (step) {
    case WriteStep::Create: return "create";
    case WriteStep::Write: return "write";
    case WriteStep::Flush: return "flush";
    case WriteStep::Rename: return "rename";
    case WriteStep::Cut: return "cut";
    case WriteStep::Append: return "append";
    case WriteStep::KeepCopy: return "keep-copy";
    case WriteStep::Remove: return "remove";
    }
    // Reached only for a value outside the listed steps.
    return "?";
}

// Passing an empty function turns the hook off again.
void setWriteStepHookForTesting(WriteStepHook hook) { stepHook() = std::move(hook); }

}  // namespace kf
