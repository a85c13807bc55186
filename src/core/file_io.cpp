#include "core/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>

namespace kf {
namespace {

WriteStepHook& stepHook() {
    static WriteStepHook hook;
    return hook;
}

// Runs the test hook for a step; false (errno set) when it says the step fails.
bool stepAllowed(WriteStep step, const fs::path& file) {
    if (!stepHook()) return true;
    if (int err = stepHook()(step, file)) {
        errno = err;
        return false;
    }
    return true;
}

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

void syncFolder(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

fs::path temporaryBeside(const fs::path& target) {
    static std::mt19937 rng{std::random_device{}()};
    fs::path temp = target;
    temp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(rng() % 100000);
    return temp;
}

// Something other than a regular file stands at `target` (a folder, a device).
bool blockedByNonFile(const fs::path& target) {
    struct stat st {};
    return ::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

// Writes a new file with O_EXCL and flushes it; false with errno on failure.
// `meant` is the file the caller writes for (the test hook sees that name).
bool writeNewFile(const fs::path& file, std::string_view bytes, mode_t mode, const fs::path& meant) {
    if (!stepAllowed(WriteStep::Create, meant)) return false;
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return false;
    bool ok = stepAllowed(WriteStep::Write, meant) && writeAll(fd, bytes);
    ok = ok && stepAllowed(WriteStep::Flush, meant) && ::fsync(fd) == 0;
    int saved = errno;
    if (::close(fd) != 0 && ok) {
        saved = errno;
        ok = false;
    }
    errno = saved;
    if (!ok) ::unlink(file.c_str());
    return ok;
}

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
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        ok = false;
        return 0;
    }
    // Lines are under 200 bytes; read backwards in blocks until a CR LF.
    constexpr off_t kBlock = 4096;
    off_t end = size;
    char prevFirst = 0;  // the byte after the current block
    bool havePrev = false;
    std::size_t found = 0;
    while (end > 0) {
        off_t start = end > kBlock ? end - kBlock : 0;
        std::string block(static_cast<std::size_t>(end - start), '\0');
        if (::pread(fd, block.data(), block.size(), start) != static_cast<ssize_t>(block.size())) {
            ok = false;
            break;
        }
        if (havePrev && block.back() == '\r' && prevFirst == '\n') {
            found = static_cast<std::size_t>(end) + 1;
            break;
        }
        auto at = block.rfind("\r\n");
        if (at != std::string::npos) {
            found = static_cast<std::size_t>(start) + at + 2;
            break;
        }
        prevFirst = block.front();
        havePrev = true;
        end = start;
    }
    ::close(fd);
    return found;
}

}  // namespace

FileResult FileResult::failure(const fs::path& file, int systemError) {
    return failure(file, problemOf(systemError), systemError);
}

FileResult FileResult::failure(const fs::path& file, FileProblem problem, int systemError) {
    FileResult r;
    r.problem = problem == FileProblem::None ? FileProblem::Failed : problem;
    r.file = file;
    r.systemError = systemError;
    return r;
}

std::string describe(const FileResult& r) {
    if (r.ok()) return r.file.string() + ": ok";
    std::string what;
    switch (r.problem) {
    case FileProblem::DiskFull: what = "disk full"; break;
    case FileProblem::NoPermission: what = "no permission"; break;
    case FileProblem::NotAFile: what = "not a file"; break;
    case FileProblem::CannotRead: what = "cannot be read whole, not written over"; break;
    default: what = "failed"; break;
    }
    if (r.systemError) what += std::string(" (") + std::strerror(r.systemError) + ")";
    return r.file.string() + ": " + what;
}

std::string readFileChecked(const fs::path& path, FileRead& read) {
    read = FileRead{};
    // Non-blocking: a pipe standing where a record file should be must not hang the program.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        read.systemError = errno;
        read.state = errno == ENOENT ? ReadState::Missing : ReadState::Unreadable;
        return {};
    }
    struct stat st {};
    const bool statOk = ::fstat(fd, &st) == 0;
    if (!statOk || !S_ISREG(st.st_mode)) {
        read.systemError = !statOk ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        read.state = ReadState::Unreadable;
        ::close(fd);
        return {};
    }
    std::string out;
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            read.systemError = errno;
            read.state = ReadState::Unreadable;
            ::close(fd);
            return {};
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    read.state = ReadState::Whole;
    return out;
}

std::optional<std::string> readFile(const fs::path& path) {
    FileRead read;
    std::string bytes = readFileChecked(path, read);
    if (read.state != ReadState::Whole) return std::nullopt;
    return bytes;
}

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

bool isReadOnly(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    return (st.st_mode & S_IWUSR) == 0;
}

bool makeWritable(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    if (st.st_mode & S_IWUSR) return true;
    return ::chmod(path.c_str(), st.st_mode | S_IWUSR) == 0;
}

FileBatch::~FileBatch() { discard(); }

void FileBatch::discard() {
    for (const Staged& s : m_staged) ::unlink(s.temp.c_str());
    m_staged.clear();
}

FileResult FileBatch::stage(const fs::path& path, std::string_view bytes) {
    const fs::path target = resolveLinks(path);
    const fs::path dir = target.parent_path();
    std::error_code ec;
    if (!dir.empty() && !fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec) return FileResult::failure(path, ec.value());
    }
    if (blockedByNonFile(target)) return FileResult::failure(path, FileProblem::NotAFile, EISDIR);

    // A new file gets the old one's permission bits (a read-only one becomes
    // writable by its owner, as the Windows version cleared the flag).
    mode_t mode = 0644;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) mode = (st.st_mode & 07777) | S_IWUSR | S_IRUSR;

    const fs::path temp = temporaryBeside(target);
    if (!writeNewFile(temp, bytes, mode, path)) return FileResult::failure(path, errno);
    m_staged.push_back({path, target, temp});
    FileResult ok;
    ok.file = path;
    return ok;
}

FileResult FileBatch::stageRecord(const fs::path& path, std::string_view bytes,
                                  const std::function<bool(std::string_view)>& isWhole) {
    FileRead read;
    const std::string old = readFileChecked(path, read);
    fs::path kept;
    if (read.state == ReadState::Unreadable && read.systemError == EISDIR)
        return FileResult::failure(path, FileProblem::NotAFile, EISDIR);
    if (read.state == ReadState::Unreadable || (read.state == ReadState::Whole && !isWhole(old))) {
        FileResult copy = keepDamagedCopy(path);
        if (!copy) return copy;
        kept = copy.keptCopy;
    }
    FileResult r = stage(path, bytes);
    r.keptCopy = kept;
    return r;
}

FileResult FileBatch::writeAlone(const std::function<FileResult(FileBatch&)>& stage) {
    FileBatch batch;
    FileResult staged = stage(batch);
    if (!staged) return staged;
    FileResult done = batch.commit();
    done.keptCopy = staged.keptCopy;
    return done;
}

FileResult FileBatch::commit() {
    FileResult result;
    std::vector<fs::path> folders;
    for (std::size_t i = 0; i < m_staged.size(); ++i) {
        const Staged& s = m_staged[i];
        if (!stepAllowed(WriteStep::Rename, s.file) || ::rename(s.temp.c_str(), s.target.c_str()) != 0) {
            // Only a file system gone bad fails here (staging checked the
            // targets): what is renamed stays, the rest is given up.
            result = FileResult::failure(s.file, errno);
            for (std::size_t j = i; j < m_staged.size(); ++j) ::unlink(m_staged[j].temp.c_str());
            break;
        }
        const fs::path dir = s.target.parent_path();
        if (std::find(folders.begin(), folders.end(), dir) == folders.end()) folders.push_back(dir);
        result.file = s.file;
    }
    m_staged.clear();
    for (const fs::path& dir : folders) syncFolder(dir);
    return result;
}

FileResult replaceFile(const fs::path& path, std::string_view bytes) {
    FileBatch batch;
    FileResult staged = batch.stage(path, bytes);
    if (!staged) return staged;
    return batch.commit();
}

bool replaceFile(const fs::path& path, std::string_view bytes, std::string* error) {
    FileResult r = replaceFile(path, bytes);
    if (!r && error) *error = describe(r);
    return r.ok();
}

FileResult appendToFile(const fs::path& path, std::string_view bytes) {
    const fs::path target = resolveLinks(path);
    const fs::path dir = target.parent_path();
    std::error_code ec;
    if (!dir.empty() && !fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec) return FileResult::failure(path, ec.value());
    }
    if (blockedByNonFile(target)) return FileResult::failure(path, FileProblem::NotAFile, EISDIR);
    // A read-only history file of the Windows version is opened up; a link's
    // target is the user's business.
    if (!fs::is_symlink(path, ec)) makeWritable(target);
    if (!stepAllowed(WriteStep::Append, path)) return FileResult::failure(path, errno);
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return FileResult::failure(path, errno);
    struct stat st {};
    const off_t before = ::fstat(fd, &st) == 0 ? st.st_size : -1;
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const int err = errno;
    // A short write (full disk) would leave a torn line: take it back.
    if (!ok && before >= 0) {
        if (::ftruncate(fd, before) == 0) ::fsync(fd);
    }
    ::close(fd);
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

FileResult appendLine(const fs::path& path, std::string_view line) {
    const fs::path target = resolveLinks(path);
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        bool readOk = true;
        const std::size_t keep = wholeLinesLength(target, st.st_size, readOk);
        if (!readOk) return FileResult::failure(path, FileProblem::CannotRead, errno);
        if (keep < static_cast<std::size_t>(st.st_size)) {
            if (!stepAllowed(WriteStep::Cut, path) || ::truncate(target.c_str(), static_cast<off_t>(keep)) != 0)
                return FileResult::failure(path, errno);
        }
    }
    return appendToFile(path, line);
}

FileResult keepDamagedCopy(const fs::path& path) {
    FileRead read;
    const std::string bytes = readFileChecked(path, read);
    if (read.state != ReadState::Whole) return FileResult::failure(path, FileProblem::CannotRead, read.systemError);
    const std::string base = path.filename().string() + ".damaged-" + stamp();
    for (int n = 1; n < 100; ++n) {
        fs::path copy = path.parent_path() / (n == 1 ? base : base + "-" + std::to_string(n));
        if (!stepAllowed(WriteStep::KeepCopy, path)) return FileResult::failure(path, errno);
        if (writeNewFile(copy, bytes, 0600, copy)) {
            syncFolder(path.parent_path());
            FileResult r;
            r.file = path;
            r.keptCopy = copy;
            return r;
        }
        if (errno != EEXIST) return FileResult::failure(path, errno);
    }
    return FileResult::failure(path, EEXIST);
}

fs::path findNoCase(const fs::path& dir, std::string_view name) {
    std::error_code ec;
    fs::path exact = dir / std::string(name);
    if (fs::exists(fs::symlink_status(exact, ec))) return exact;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::string candidate = entry.path().filename().string();
        if (candidate.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i) same = asciiLower(candidate[i]) == asciiLower(name[i]);
        if (same) return entry.path();
    }
    return exact;
}

namespace {
// "<name>.tmp<pid>-<n>", as FileBatch names them.
bool isTemporaryName(const std::string& name) {
    auto at = name.rfind(".tmp");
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

int removeInterruptedWrites(const fs::path& dir) {
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file(ec) || entry.is_symlink(ec) || !isTemporaryName(entry.path().filename().string()))
            continue;
        if (fs::remove(entry.path(), ec)) ++removed;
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
    }
    return "?";
}

void setWriteStepHookForTesting(WriteStepHook hook) { stepHook() = std::move(hook); }

}  // namespace kf
