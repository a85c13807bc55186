#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/file_io.h"
#include "core/file_steps.h"

namespace kf {

using namespace io;

namespace {

constexpr std::string_view kJournalMagic = "KFJ1";
// An import commits years of day files at once, some 130 bytes each here.
constexpr std::size_t kJournalLimit = 64u << 20;
// The fixed fields of an entry: kind, two name lengths, size, sum, offset,
// append length.
constexpr std::size_t kJournalEntryFixedBytes = 7 * 8;

// Paths inside the journal's folder are kept relative to it, so a folder
// reached by another path at the next start still matches.
std::string storedPath(const fs::path& folder, const fs::path& p) {
    const fs::path rel = p.lexically_relative(folder);
    if (!rel.empty() && *rel.begin() != "..") return rel.string();
    return p.string();
}

fs::path loadedPath(const fs::path& folder, const std::string& s) {
    const fs::path p(s);
    return p.is_absolute() ? p : folder / p;
}

void put64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void putText(std::string& out, std::string_view s) {
    put64(out, s.size());
    out += s;
}

class JournalReader {
public:
    explicit JournalReader(std::string_view in) : m_in(in) {}
    bool get64(std::uint64_t& v) {
        if (m_in.size() - m_pos < 8) return false;
        v = 0;
        for (int i = 0; i < 8; ++i) v |= std::uint64_t(static_cast<unsigned char>(m_in[m_pos + i])) << (8 * i);
        m_pos += 8;
        return true;
    }
    bool getText(std::string& s) {
        std::uint64_t n = 0;
        if (!get64(n) || n > m_in.size() - m_pos) return false;
        s.assign(m_in.substr(m_pos, n));
        m_pos += n;
        return true;
    }
    bool atEnd() const { return m_pos == m_in.size(); }

private:
    std::string_view m_in;
    std::size_t m_pos = 0;
};

// The bytes of `file`, when it is a regular file of exactly `size` bytes.
bool holds(const fs::path& file, std::uint64_t size, std::uint32_t sum) {
    FileRead read;
    const std::string bytes = readFileChecked(file, read, size + 1);
    return read.state == ReadState::Whole && bytes.size() == size && checksum(bytes) == sum;
}

bool removeJournal(const fs::path& journal) {
    if (!stepAllowed(WriteStep::Remove, journal)) return false;
    if (::unlink(journal.c_str()) != 0 && errno != ENOENT) return false;
    syncFolder(journal.parent_path());
    return true;
}

}  // namespace

std::string FileBatch::encodeJournal(const fs::path& folder) const {
    std::string out(kJournalMagic);
    put64(out, m_staged.size());
    for (const Staged& s : m_staged) {
        put64(out, s.append ? 1 : 0);
        putText(out, storedPath(folder, s.target));
        putText(out, storedPath(folder, s.temp));
        put64(out, s.size);
        put64(out, s.sum);
        put64(out, s.offset);
        putText(out, s.appendBytes);
    }
    put64(out, checksum(out));
    return out;
}

std::optional<std::vector<FileBatch::Staged>> FileBatch::decodeJournal(const fs::path& folder, std::string_view in) {
    if (in.size() < kJournalMagic.size() + 16 || in.substr(0, kJournalMagic.size()) != kJournalMagic)
        return std::nullopt;
    const std::string_view body = in.substr(0, in.size() - 8);
    JournalReader tail(in.substr(in.size() - 8));
    std::uint64_t sum = 0;
    if (!tail.get64(sum) || sum != checksum(body)) return std::nullopt;
    JournalReader r(body.substr(kJournalMagic.size()));
    std::uint64_t count = 0;
    if (!r.get64(count) || count > body.size() / kJournalEntryFixedBytes) return std::nullopt;
    std::vector<Staged> staged(count);
    for (Staged& s : staged) {
        std::uint64_t kind = 0, entrySum = 0;
        std::string target, temp;
        if (!r.get64(kind) || !r.getText(target) || !r.getText(temp) || !r.get64(s.size) || !r.get64(entrySum) ||
            !r.get64(s.offset) || !r.getText(s.appendBytes))
            return std::nullopt;
        s.append = kind == 1;
        s.sum = static_cast<std::uint32_t>(entrySum);
        s.target = loadedPath(folder, target);
        s.file = s.target;
        if (!s.append) s.temp = loadedPath(folder, temp);
    }
    if (!r.atEnd()) return std::nullopt;
    return staged;
}

FileBatch::~FileBatch() { discard(); }

void FileBatch::discard() {
    for (const Staged& s : m_staged)
        if (!s.append) ::unlink(s.temp.c_str());
    m_staged.clear();
}

FileResult FileBatch::stage(const fs::path& path, std::string_view bytes) {
    const fs::path target = resolveLinks(path);
    if (FileResult ready = prepareTarget(path, target); !ready) return ready;

    // A new file gets the old one's permission bits (a read-only one becomes
    // writable by its owner, as the Windows version cleared the flag).
    mode_t mode = 0644;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) mode = (st.st_mode & 07777) | S_IWUSR | S_IRUSR;

    const fs::path temp = temporaryBeside(target);
    if (!writeNewFile(temp, bytes, mode, path)) return FileResult::failure(path, errno);
    // Staged again (a table with the name entered since): the newer bytes go.
    auto same = std::find_if(m_staged.begin(), m_staged.end(),
                             [&](const Staged& s) { return !s.append && s.target == target; });
    if (same != m_staged.end()) {
        ::unlink(same->temp.c_str());
        m_staged.erase(same);
    }
    Staged s;
    s.file = path;
    s.target = target;
    s.temp = temp;
    s.size = bytes.size();
    s.sum = checksum(bytes);
    m_staged.push_back(std::move(s));
    FileResult ok;
    ok.file = path;
    return ok;
}

FileResult FileBatch::stageRecord(const fs::path& path, std::string_view bytes,
                                  const std::function<bool(std::string_view)>& isWhole, std::size_t maxBytes) {
    // Already staged once: the file on disk was judged (and kept) then.
    const fs::path target = resolveLinks(path);
    if (std::any_of(m_staged.begin(), m_staged.end(), [&](const Staged& s) { return !s.append && s.target == target; }))
        return stage(path, bytes);
    FileRead read;
    const std::string old = readFileHead(path, read, maxBytes, isWhole);
    fs::path kept;
    if (read.problem == FileProblem::NotAFile || read.problem == FileProblem::NotRegular)
        return blockedFailure(path, read.problem);
    if (read.state == ReadState::Unreadable || (read.state == ReadState::Whole && !isWhole(old))) {
        FileResult copy = keepDamagedCopy(path);
        if (!copy) return copy;
        kept = copy.keptCopy;
    }
    FileResult r = stage(path, bytes);
    r.keptCopy = kept;
    return r;
}

FileResult FileBatch::stageAppend(const fs::path& path, std::string_view bytes, const LineCheck& wholeLine) {
    FileResult mended = mendLineTail(path, wholeLine);
    if (!mended) return mended;
    const fs::path target = resolveLinks(path);
    if (FileResult ready = prepareTarget(path, target); !ready) return ready;
    struct stat st {};
    Staged s;
    s.file = path;
    s.target = target;
    s.append = true;
    s.offset = ::stat(target.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    s.appendBytes.assign(bytes);
    s.size = bytes.size();
    s.sum = checksum(bytes);
    m_staged.push_back(std::move(s));
    FileResult r = mended;
    r.file = path;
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
    m_partial = false;
    const bool journaled = !m_journalFolder.empty() && !m_staged.empty();
    const fs::path journal = journaled ? m_journalFolder / kCommitJournalName : fs::path();
    if (journaled) {
        // Written whole beside its place and renamed there: a journal on disk
        // is always one that a start can act on. Its failure is told as the
        // first record file's: that is what the user knows.
        const fs::path temp = temporaryBeside(journal);
        const std::string journalBytes = encodeJournal(m_journalFolder);
        // One the next start could not read whole would leave a kill's files half in place.
        if (journalBytes.size() > kJournalLimit) {
            const FileResult failed = FileResult::failure(m_staged.front().file, FileProblem::Failed);
            discard();
            return failed;
        }
        if (!writeNewFile(temp, journalBytes, 0600, journal)) {
            const FileResult failed = FileResult::failure(m_staged.front().file, errno);
            discard();
            return failed;
        }
        if (!stepAllowed(WriteStep::Rename, journal) || ::rename(temp.c_str(), journal.c_str()) != 0) {
            const FileResult failed = FileResult::failure(m_staged.front().file, errno);
            ::unlink(temp.c_str());
            discard();
            return failed;
        }
        syncFolder(m_journalFolder);
    }

    FileResult result;
    std::vector<fs::path> folders;
    std::size_t done = 0;
    for (; done < m_staged.size(); ++done) {
        const Staged& s = m_staged[done];
        if (s.append) continue;
        if (!stepAllowed(WriteStep::Rename, s.file) || ::rename(s.temp.c_str(), s.target.c_str()) != 0) {
            result = FileResult::failure(s.file, errno);
            break;
        }
        const fs::path dir = s.target.parent_path();
        if (std::find(folders.begin(), folders.end(), dir) == folders.end()) folders.push_back(dir);
        result.file = s.file;
    }
    for (const fs::path& dir : folders) syncFolder(dir);
    if (result.ok()) {
        for (const Staged& s : m_staged) {
            if (!s.append) continue;
            FileResult appended = appendToFile(s.file, s.appendBytes);
            if (!appended) {
                result = appended;
                break;
            }
        }
    }
    if (!result.ok()) {
        if (folders.empty()) {
            // Nothing is in place yet: the batch is given up whole.
            discard();
            if (!journal.empty()) removeJournal(journal);
        } else if (!journal.empty()) {
            // Some files are in place: the journal and the rest stay, and the
            // next start finishes the commit.
            m_partial = true;
            m_staged.clear();
        } else {
            discard();
        }
        return result;
    }
    m_staged.clear();
    // A journal left behind finds every file done at the next start.
    if (!journal.empty()) removeJournal(journal);
    return result;
}

JournalRecovery finishInterruptedCommit(const fs::path& folder) {
    JournalRecovery out;
    const fs::path journal = folder / kCommitJournalName;
    FileRead read;
    const std::string bytes = readFileChecked(journal, read, kJournalLimit);
    if (read.state == ReadState::Missing) return out;
    out.found = true;
    auto staged = read.state == ReadState::Whole ? FileBatch::decodeJournal(folder, bytes) : std::nullopt;

    bool complete = staged.has_value();
    if (staged) {
        for (const auto& s : *staged) {
            if (s.append) continue;
            if (!holds(s.temp, s.size, s.sum) && !holds(s.target, s.size, s.sum)) complete = false;
        }
    }
    if (!complete) {
        // A staged file went missing or torn: the run is dropped whole.
        if (staged)
            for (const auto& s : *staged)
                if (!s.append) ::unlink(s.temp.c_str());
        if (!removeJournal(journal)) out.report.add(FileResult::failure(journal, errno));
        out.report.add(FileResult::failure(journal, FileProblem::Failed));
        return out;
    }

    for (const auto& s : *staged) {
        if (s.append || !holds(s.temp, s.size, s.sum)) continue;
        if (::rename(s.temp.c_str(), s.target.c_str()) != 0) {
            out.report.add(FileResult::failure(s.target, errno));
            return out;  // the journal stays for the next start
        }
        syncFolder(s.target.parent_path());
    }
    for (const auto& s : *staged) {
        if (!s.append) continue;
        FileResult r = finishAppend(s.target, s.offset, s.appendBytes);
        if (!r) {
            out.report.add(std::move(r));
            return out;
        }
    }
    // A journal that stays finds every piece done at the next start.
    removeJournal(journal);
    out.completed = true;
    return out;
}

}  // namespace kf
