// Damaged originals kept beside their files before they are written over.
#include "core/file_io.h"
#include "core/file_steps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace kf {

using namespace io;

namespace {

// Copies `size` bytes of `from` into the empty `to`, leaving the holes of a
// sparse file as holes. False with errno (readError when reading failed).
bool copyContents(int from, int to, off_t size, int& readError) {
    // Walks the file's data regions: SEEK_DATA finds the next data from `at` and SEEK_HOLE finds
    // where it ends. Only those bytes are read and written, at the same offsets, so skipped ranges
    // stay unwritten in `to`. When SEEK_DATA fails with anything but ENXIO, the rest is treated as
    // data. The final ftruncate gives `to` its full length, which leaves a trailing hole too: a 10
    // MiB file with data only in its first 1 MiB copies 1 MiB and is then extended to 10 MiB.
    std::vector<char> buf(1 << 20);
    off_t at = 0;
    while (at < size) {
        off_t data = ::lseek(from, at, SEEK_DATA);
        if (data < 0) data = errno == ENXIO ? size : at;  // ENXIO: only a hole is left
        off_t hole = data < size ? ::lseek(from, data, SEEK_HOLE) : size;
        if (hole < 0 || hole > size) hole = size;
        for (off_t pos = data; pos < hole;) {
            const auto want = static_cast<std::size_t>(std::min<off_t>(hole - pos, static_cast<off_t>(buf.size())));
            if (!readAt(from, buf.data(), want, pos)) {
                readError = errno;  // EIO: the file shrank while it was copied
                return false;
            }
            std::size_t done = 0;
            while (done < want) {
                const ssize_t w = ::pwrite(to, buf.data() + done, want - done, pos + static_cast<off_t>(done));
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) {
                    // A write of zero bytes would loop forever; setting ENOSPC gives the caller an
                    // errno to report.
                    if (w == 0) errno = ENOSPC;
                    return false;
                }
                done += static_cast<std::size_t>(w);
            }
            pos += static_cast<off_t>(want);
        }
        at = hole;
    }
    return ::ftruncate(to, size) == 0;
}

// "…-104501" sorts before "…-104501-2" and that before "…-104501-10".
bool olderCopy(const std::string& a, const std::string& b) {
    // The key is the 15-character stamp after ".damaged-" and the number after the following dash,
    // or 1 when there is none. atoi makes "-10" compare as 10, above 2, which plain text order
    // would not.
    auto key = [](const std::string& name) {
        const std::string rest = name.substr(name.rfind(".damaged-") + 9);
        int n = 1;
        if (rest.size() > 16) n = std::atoi(rest.c_str() + 16);
        return std::make_pair(rest.substr(0, 15), n);
    };
    return key(a) < key(b);
}

// Keeps the newest kKeptCopies copies of the file's damaged originals.
void pruneKeptCopies(const fs::path& path) {
    const std::string prefix = path.filename().string() + ".damaged-";
    const fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    std::vector<std::string> copies;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // Only names with the prefix and room for a whole stamp count as copies.
        if (name.size() >= prefix.size() + 15 && name.compare(0, prefix.size(), prefix) == 0)
            copies.push_back(std::move(name));
    }
    // When the folder cannot be listed fully, nothing is removed.
    if (ec || copies.size() <= static_cast<std::size_t>(kKeptCopies)) return;
    std::sort(copies.begin(), copies.end(), olderCopy);
    // Removes copies.size() − kKeptCopies names from the oldest end of the sorted list.
    for (std::size_t i = 0; i + kKeptCopies < copies.size(); ++i) ::unlink((dir / copies[i]).c_str());
}

}  // namespace

FileResult keepDamagedCopy(const fs::path& path) {
    FileRead read;
    Descriptor from = openRegular(path, read);
    // openRegular also fills read.size, the length copied below.
    if (!from.valid()) return FileResult::failure(path, FileProblem::CannotRead, read.systemError);
    const std::string base = path.filename().string() + ".damaged-" + stamp();
    // Copies made within the same second share a stamp. O_EXCL fails with EEXIST on a taken name,
    // and then the next suffix, from "-2" up to "-99", is tried.
    for (int n = 1; n < 100; ++n) {
        const fs::path copy = path.parent_path() / (n == 1 ? base : base + "-" + std::to_string(n));
        // The test hook is asked about both the original and the new name before each attempt.
        if (!stepAllowed(WriteStep::KeepCopy, path) || !stepAllowed(WriteStep::Create, copy))
            return FileResult::failure(path, errno);
        Descriptor to(::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!to.valid()) {
            if (errno == EEXIST) continue;
            return FileResult::failure(path, errno);
        }
        int readError = 0;
        bool ok = stepAllowed(WriteStep::Write, copy) &&
                  copyContents(from.get(), to.get(), static_cast<off_t>(read.size), readError);
        ok = ok && stepAllowed(WriteStep::Flush, copy) && ::fsync(to.get()) == 0;
        // errno is saved before close, which may change it; a failed close after an otherwise good
        // copy still fails the copy.
        int err = errno;
        if (!to.close() && ok) {
            ok = false;
            err = errno;
        }
        if (!ok) {
            ::unlink(copy.c_str());
            // The partial copy is removed, and a failure to read the original is told apart from a
            // failure to write the copy.
            return readError ? FileResult::failure(path, FileProblem::CannotRead, readError)
                             : FileResult::failure(path, err);
        }
        // Pruning runs only once a whole copy stands.
        pruneKeptCopies(path);
        syncFolder(path.parent_path());
        FileResult r;
        r.file = path;
        r.keptCopy = copy;
        return r;
    }
    // All 99 names were taken.
    return FileResult::failure(path, EEXIST);
}

}  // namespace kf
