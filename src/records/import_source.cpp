/*
 * Reads a folder into a RecordFolder. Each entry whose name matches a known file, ignoring letter
 * case, is read into its slot with a read state, and record files are also checked by their
 * format's reader. The history and report subfolders fill maps keyed by a normalized name. Entries
 * not taken, duplicates that lose, and older detail files shadowed by new ones all go to leftAlone
 * for the preview. Every read is bounded in size and does not wait on non-regular files.
 */
#include "records/import_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "core/cp932.h"
#include "practice/modes.h"
#include "records/detail_records.h"
#include "records/history.h"
#include "records/import_merge.h"
#include "records/past_log.h"
#include "records/settings.h"
#include "records/startup.h"
#include "records/store/record_file.h"
#include "records/top_table.h"

namespace kf {
namespace fs = std::filesystem;

namespace {

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// At most `bound` bytes of a regular file, without blocking on anything else.
FoundFile readBounded(const fs::path& path, std::size_t bound) {
    FoundFile f;
    f.path = path;
    // O_NONBLOCK keeps open from waiting on a FIFO or device, which fstat then rejects as not a
    // regular file.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        f.systemError = errno;
        // Only a missing file reads as Missing; any other failure to open is Unreadable.
        f.state = errno == ENOENT ? ReadState::Missing : ReadState::Unreadable;
        return f;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // EINVAL is reported when errno holds zero.
        f.systemError = errno ? errno : EINVAL;
        f.state = ReadState::Unreadable;
        ::close(fd);
        return f;
    }
    // Only as much memory as the file holds, and never more than the bound.
    f.bytes.reserve(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), bound) + 1);
    char buf[65536];
    // Reads up to bound + 1 bytes, where the extra byte tells an over-long file from one exactly
    // at the bound. With a bound of 100 and a 150-byte file, reading stops at 101 bytes, the state
    // becomes Damaged and 100 bytes are kept.
    while (f.bytes.size() <= bound) {
        ssize_t n = ::read(fd, buf, std::min(sizeof buf, bound + 1 - f.bytes.size()));
        // An interrupted read is retried.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            f.systemError = errno;
            f.state = ReadState::Unreadable;
            f.bytes.clear();
            ::close(fd);
            return f;
        }
        if (n == 0) break;
        f.bytes.append(buf, static_cast<std::size_t>(n));
    }
    const std::size_t got = f.bytes.size();
    ::close(fd);
    f.state = got > bound ? ReadState::Damaged : ReadState::Whole;
    if (got > bound) f.bytes.resize(bound);
    return f;
}

// As the record store reads its files: at most what the format can hold
// (bytes beyond are no records and no damage), judged by the format's reader.
template <class Codec>
FoundFile readRecord(const fs::path& path) {
    FoundFile f = readBounded(path, Codec::kMaxBytes);
    if (f.state == ReadState::Damaged) f.state = ReadState::Whole;  // only longer than its records
    // A file within the format's size passes only when RecordFile::whole accepts its bytes;
    // otherwise it becomes Damaged with its bytes kept.
    if (f.state == ReadState::Whole && !RecordFile<Codec>::whole(f.bytes)) f.state = ReadState::Damaged;
    return f;
}

// Of two entries whose names differ only in case, the program's own spelling wins.
bool takes(const FoundFile& held, const fs::path& candidate, std::string_view programName) {
    // The slot is replaced when it is still empty or when the candidate has the program's exact
    // spelling. So timeall.log is left alone whether it comes before or after TimeAll.log.
    return !held.present() || candidate.filename().string() == programName;
}

struct Named {
    const char* name;
    int mode;  // modeIndex, or -1
};

void readHistory(RecordFolder& out, const fs::path& dir) {
    out.historyFolder = dir;
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path p = it->path();
        const std::string name = dayFileName(p.filename().string());
        const fs::path relative = dir.filename() / p.filename();
        std::error_code tec;
        // Entries that are not day files, not regular files, or a second spelling of an already
        // read date are left alone, the first in listing order winning. For example 123456T.txt
        // after 123456t.txt is left alone. Cache files among these are also collected for removal.
        if (name.empty() || !it->is_regular_file(tec) || out.dayFiles.count(name)) {
            if (isHistoryCacheName(p.filename().string()) && it->is_regular_file(tec)) out.historyCaches.push_back(p);
            out.leftAlone.push_back(relative);
            continue;
        }
        FoundFile f = readBounded(p, kTextFileBound);
        // A day file ending in bytes that cannot be a line counts as Damaged.
        if (f.state == ReadState::Whole && dayFileTornTail(f.bytes)) f.state = ReadState::Damaged;
        out.dayFiles.emplace(name, std::move(f));
    }
}

void readReports(RecordFolder& out, const fs::path& dir) {
    out.reportFolder = dir;
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path p = it->path();
        const std::string name = reportFileName(p.filename().string());
        std::error_code tec;
        // Same rule as for history: the first report of each normalized name is read, and the rest
        // are left alone.
        if (name.empty() || !it->is_regular_file(tec) || out.reports.count(name)) {
            out.leftAlone.push_back(dir.filename() / p.filename());
            continue;
        }
        out.reports.emplace(name, readBounded(p, kTextFileBound));
    }
}

}  // namespace

std::string dayFileName(std::string_view name) {
    // Accepts exactly six digits then t.txt or e.txt in any case, and gives the suffix in lower
    // case: 123456T.TXT becomes 123456t.txt.
    if (name.size() != 11) return {};
    for (int i = 0; i < 6; ++i)
        if (name[i] < '0' || name[i] > '9') return {};
    const std::string rest = lowerAscii(name.substr(6));
    if (rest != "t.txt" && rest != "e.txt") return {};
    return std::string(name.substr(0, 6)) + rest;
}

bool isHistoryCacheName(std::string_view name) {
    // Eleven characters: six digits, one digit from 0 to 3, then .kfn in any case.
    if (name.size() != 11 || lowerAscii(name.substr(7)) != ".kfn" || name[6] < '0' || name[6] > '3') return false;
    for (int i = 0; i < 6; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

std::string reportFileName(std::string_view name) {
    // Eight is the shortest length possible: three prefix letters, at least one middle character,
    // and .txt.
    if (name.size() < 8) return {};
    const std::string lower = lowerAscii(name);
    const std::string prefix = lower.substr(0, 3);
    if (prefix != "los" && prefix != "lns" && prefix != "all" && prefix != "num") return {};
    if (lower.substr(lower.size() - 4) != ".txt") return {};
    const std::string middle = lower.substr(3, lower.size() - 7);
    std::string out;
    // The prefix comes out in upper case and the extension in lower case: all123456.TXT becomes
    // ALL123456.txt, and lnstp99.txt becomes LNSTP99.txt.
    for (char c : prefix) out += static_cast<char>(c - 'a' + 'A');
    if (middle == "tp99") {
        out += "TP99";
    } else {
        if (middle.size() != 6) return {};
        for (char c : middle)
            if (c < '0' || c > '9') return {};
        out += middle;
    }
    return out + ".txt";
}

bool isHistoryFolderName(std::string_view name, bool anyEncoding) {
    const std::string wanted = lowerAscii(kHistoryFolderName);
    if (lowerAscii(name) == wanted) return true;
    // With anyEncoding, the raw bytes are also decoded as code page 932 before comparing.
    return anyEncoding && lowerAscii(fromCp932(name)) == wanted;
}

RecordFolder readRecordFolder(const fs::path& folder, bool anyHistoryName) {
    RecordFolder out;
    out.folder = folder;
    static constexpr Named kTables[] = {
        {"TimeLorS.log", 0}, {"TimeLandS.log", 1}, {"TimeAll.log", 2}, {"TimeNum.log", 3}};
    static constexpr Named kDetails[] = {
        {"DtldLorS.log", 0}, {"DtldLanS.log", 1}, {"DtldAll.log", 2}, {"DtldNum.log", 3}};
    static constexpr Named kLegacyDetails[] = {
        {"DetailLorS.kfn", 0}, {"DetailLandS.kfn", 1}, {"DetailALL.kfn", 2}, {"DetailNum.kfn", 3}};

    std::array<FoundFile, 4> legacyDetails;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path p = it->path();
        const std::string raw = p.filename().string();
        const std::string name = lowerAscii(raw);
        // Puts a read file in its slot by the rule of takes and lists whichever entry loses.
        auto claim = [&](FoundFile& slot, std::string_view programName, FoundFile read) {
            if (takes(slot, p, programName)) {
                if (slot.present()) out.leftAlone.push_back(slot.path.filename());
                slot = std::move(read);
            } else {
                out.leftAlone.push_back(p.filename());
            }
        };
        bool taken = true;
        if (name == lowerAscii(kSettingsFileName)) {
            claim(out.settings, kSettingsFileName, readBounded(p, kRecordFileBound));
        } else if (name == lowerAscii(kLegacySettingsFileName)) {
            claim(out.legacySettings, kLegacySettingsFileName, readBounded(p, kRecordFileBound));
        } else if (name == lowerAscii(kPastLogFileName)) {
            claim(out.pastLog, kPastLogFileName, readRecord<PastLogCodec>(p));
        } else if (name == lowerAscii(kRankingListFileName)) {
            claim(out.rankingList, kRankingListFileName, readBounded(p, kTextFileBound));
        } else if (name == "kfmemo.txt") {
            claim(out.memo, "KFmemo.txt", readBounded(p, kTextFileBound));
        } else {
            taken = false;
            // Each match reads through that format's codec into the mode's slot.
            for (const Named& n : kTables)
                if (name == lowerAscii(n.name)) {
                    claim(out.tables[n.mode], n.name, readRecord<TopTableCodec>(p));
                    taken = true;
                }
            for (const Named& n : kDetails)
                if (name == lowerAscii(n.name)) {
                    claim(out.details[n.mode], n.name, readRecord<DetailCodec>(p));
                    taken = true;
                }
            for (const Named& n : kLegacyDetails)
                if (name == lowerAscii(n.name)) {
                    claim(legacyDetails[n.mode], n.name, readRecord<DetailCodec>(p));
                    taken = true;
                }
        }
        if (taken) continue;
        // A folder under a record file's name reads as a file that cannot be read.
        std::error_code tec;
        // Only the first matching history folder and the first kftop99 folder are read; later
        // ones, like other unmatched entries, are left alone.
        if (it->is_directory(tec) && out.historyFolder.empty() && isHistoryFolderName(raw, anyHistoryName))
            readHistory(out, p);
        else if (it->is_directory(tec) && out.reportFolder.empty() && name == "kftop99")
            readReports(out, p);
        else
            out.leftAlone.push_back(p.filename());
    }
    // As at start-up: an older detail file counts only where the new one is missing.
    for (std::size_t m = 0; m < 4; ++m) {
        // Older detail files fill only empty mode slots; where a new detail file exists, the older
        // one is listed as left alone.
        if (!legacyDetails[m].present()) continue;
        if (out.details[m].present())
            out.leftAlone.push_back(legacyDetails[m].path.filename());
        else
            out.details[m] = std::move(legacyDetails[m]);
    }
    return out;
}

}  // namespace kf
