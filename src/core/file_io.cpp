#include "core/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

namespace kf {
namespace {

std::atomic<bool> g_interruptWrites{false};

bool fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}

bool writeAll(int fd, std::string_view bytes) {
    std::size_t limit = g_interruptWrites ? bytes.size() / 2 : bytes.size();
    std::size_t done = 0;
    while (done < limit) {
        ssize_t n = ::write(fd, bytes.data() + done, limit - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (g_interruptWrites) {
        errno = EIO;
        return false;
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

}  // namespace

std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(ss).str();
}

bool isReadOnly(const fs::path& path) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return false;
    return (st.st_mode & S_IWUSR) == 0;
}

bool makeWritable(const fs::path& path) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return false;
    if (st.st_mode & S_IWUSR) return true;
    return ::chmod(path.c_str(), st.st_mode | S_IWUSR) == 0;
}

bool replaceFile(const fs::path& path, std::string_view bytes, std::string* error) {
    fs::path dir = path.parent_path();
    std::error_code ec;
    if (!dir.empty()) fs::create_directories(dir, ec);
    if (fs::exists(path, ec)) makeWritable(path);

    static std::mt19937 rng{std::random_device{}()};
    fs::path temp = path;
    temp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(rng() % 100000);

    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(error, "cannot create " + temp.string());
    if (!writeAll(fd, bytes)) {
        auto r = fail(error, "cannot write " + temp.string());
        ::close(fd);
        if (!g_interruptWrites) ::unlink(temp.c_str());  // a real kill leaves it; so does the test
        return r;
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        auto r = fail(error, "cannot flush " + temp.string());
        ::unlink(temp.c_str());
        return r;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        auto r = fail(error, "cannot replace " + path.string());
        ::unlink(temp.c_str());
        return r;
    }
    syncFolder(dir);
    return true;
}

bool appendToFile(const fs::path& path, std::string_view bytes, std::string* error) {
    fs::path dir = path.parent_path();
    std::error_code ec;
    if (!dir.empty()) fs::create_directories(dir, ec);
    if (fs::exists(path, ec)) makeWritable(path);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return fail(error, "cannot open " + path.string());
    bool ok = writeAll(fd, bytes);
    if (!ok) fail(error, "cannot append to " + path.string());
    ::fsync(fd);
    ::close(fd);
    return ok;
}

fs::path findNoCase(const fs::path& dir, std::string_view name) {
    std::error_code ec;
    fs::path exact = dir / std::string(name);
    if (fs::exists(exact, ec)) return exact;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::string candidate = entry.path().filename().string();
        if (candidate.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i)
            same = asciiLower(candidate[i]) == asciiLower(name[i]);
        if (same) return entry.path();
    }
    return exact;
}

namespace {
// "<name>.tmp<pid>-<n>", as replaceFile names them.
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
        if (!entry.is_regular_file(ec) || !isTemporaryName(entry.path().filename().string())) continue;
        if (fs::remove(entry.path(), ec)) ++removed;
    }
    return removed;
}

void setInterruptedWriteForTesting(bool on) { g_interruptWrites = on; }

}  // namespace kf
