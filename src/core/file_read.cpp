// Reading the files of the data folder: regular files only, never a
// blocking open, no further than the caller asks.
#include "core/file_io.h"
#include "core/file_steps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace kf {
namespace io {

Descriptor openRegular(const fs::path& path, FileRead& read) {
    read = FileRead{};
    // Non-blocking: a pipe standing where a file should be must not hang the program.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) {
        read.systemError = errno;
        read.state = errno == ENOENT ? ReadState::Missing : ReadState::Unreadable;
        if (read.state == ReadState::Unreadable) read.problem = problemOf(errno);
        return fd;
    }
    struct stat st {};
    const bool statOk = ::fstat(fd.get(), &st) == 0;
    if (!statOk || !S_ISREG(st.st_mode)) {
        read.systemError = !statOk ? errno : S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
        read.problem = !statOk               ? problemOf(errno)
                       : S_ISDIR(st.st_mode) ? FileProblem::NotAFile
                                             : FileProblem::NotRegular;
        read.state = ReadState::Unreadable;
        return Descriptor();
    }
    read.size = static_cast<std::uintmax_t>(st.st_size);
    return fd;
}

// Reads from `at` until the end or `limit` bytes; false with `read` set on an error.
bool readFrom(int fd, off_t at, std::size_t limit, std::string& out, FileRead& read) {
    // The size is only a hint (the file may grow or shrink while it is read).
    const std::uintmax_t expected = read.size > static_cast<std::uintmax_t>(at) ? read.size - at : 0;
    out.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(expected, std::min<std::size_t>(limit, 1u << 26))));
    while (out.size() < limit) {
        const std::size_t have = out.size();
        // One byte past the expected end, so a file read whole needs no further call.
        const std::size_t want = std::min<std::uintmax_t>(
            limit - have, std::clamp<std::uintmax_t>(expected > have ? expected - have + 1 : 0, 4096, 1u << 20));
        out.resize(have + want);  // read straight into the result: no copy
        const ssize_t n = ::pread(fd, out.data() + have, want, at + static_cast<off_t>(have));
        if (n < 0) {
            if (errno == EINTR) {
                out.resize(have);
                continue;
            }
            read.systemError = errno;
            read.problem = problemOf(errno);
            read.state = ReadState::Unreadable;
            out.clear();
            return false;
        }
        out.resize(have + static_cast<std::size_t>(n));
        // A regular file reads short only at its end.
        if (n == 0 || (expected > 0 && static_cast<std::size_t>(n) < want && out.size() >= expected)) return true;
    }
    return true;
}

}  // namespace io

using namespace io;

std::string readFileHead(const fs::path& path, FileRead& read, std::size_t limit,
                         const std::function<bool(std::string_view)>& enough) {
    Descriptor fd = openRegular(path, read);
    if (!fd.valid()) return {};
    std::string out;
    std::size_t step = std::min<std::size_t>(limit, 256u << 10);
    for (;;) {
        if (!readFrom(fd.get(), 0, step, out, read)) return {};
        const bool ended = out.size() < step;
        if (ended || step >= limit || enough(out)) {
            if (!ended) {
                char probe = 0;
                ssize_t n;
                do n = ::pread(fd.get(), &probe, 1, static_cast<off_t>(out.size()));
                while (n < 0 && errno == EINTR);
                read.cut = n > 0;
            }
            read.state = ReadState::Whole;
            return out;
        }
        step = limit / 8 < step ? limit : step * 8;
    }
}

std::string readFileChecked(const fs::path& path, FileRead& read, std::size_t limit) {
    return readFileHead(path, read, limit, [](std::string_view) { return false; });
}

std::string readFileTail(const fs::path& path, FileRead& read, std::size_t limit) {
    Descriptor fd = openRegular(path, read);
    if (!fd.valid()) return {};
    const std::uintmax_t start = read.size > limit ? read.size - limit : 0;
    std::string out;
    if (readFrom(fd.get(), static_cast<off_t>(start), limit, out, read)) {
        read.cut = start > 0;
        read.state = ReadState::Whole;
    }
    return out;
}

std::optional<std::string> readFile(const fs::path& path) {
    FileRead read;
    std::string bytes = readFileChecked(path, read);
    if (read.state != ReadState::Whole) return std::nullopt;
    return bytes;
}

}  // namespace kf
