/*
 * Works out an import without changing any file. Both folders are read, then a Planner walks each
 * mode's ranked table and detail file, the past-run log, the history day files, and last the
 * settings, ranking list, memo and report files. Each kind adds one preview step and a planned
 * write for each file that changes. A kind is taken as it is when the current side holds none of
 * it, merged where both sides hold some, and left as it is when the current side already holds all
 * of it. One unreadable data file empties every write.
 */
#include "records/import_plan.h"

#include <set>

#include "core/cp932.h"
#include "practice/modes.h"
#include "records/detail_records.h"
#include "records/history.h"
#include "records/import_merge.h"
#include "records/past_log.h"
#include "records/settings.h"
#include "records/startup.h"
#include "records/top_table.h"

namespace kf {
namespace fs = std::filesystem;

namespace {

// The mode names shown in preview steps, indexed like the tables and kAllModes.
const char* const kModeNames[4] = {"大（小）文字のみ", "大文字小文字混在", "すべてのキー", "数字"};

bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length: 0xxxxxxx is one byte, 110xxxxx two, 1110xxxx
        // three, 11110xxx four, and anything else fails, such as a stray 10xxxxxx. For example
        // 0xE3 shifted right by 4 is 14, so three bytes, and each following byte must match
        // 10xxxxxx. A sequence running past the end also fails.
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// A name for the user: names in code page 932 bytes are shown decoded.
std::string shown(const fs::path& p) {
    // On POSIX a path's string is its raw bytes, so a name that is not valid UTF-8 is read as code
    // page 932 and decoded for display.
    const std::string s = p.string();
    return validUtf8(s) ? s : fromCp932(s);
}

// Any one sign is enough: a positive run counter, a ranked entry with a plausible time below the
// empty-entry time, or any detail record that is not empty.
bool holdsRuns(const TopTable& t, const DetailRecords& d) {
    if (t.runCounter() > 0) return true;
    for (int i = 0; i < kRankedEntries; ++i)
        if (isPlausibleRunTime(t[i].time) && t[i].time < kEmptyEntryTime) return true;
    for (const DetailRecord& r : d)
        if (!r.isEmpty()) return true;
    return false;
}

bool holdsDays(const PastLog& log) {
    for (int i = 0; i < kPastTotalsRecord; ++i)
        if (!log[i].date.empty()) return true;
    return false;
}

// A negative run counter shows as 0, and best stays 0 unless the first ranked entry holds a real
// time.
ModeFigures figures(const TopTable& t) {
    ModeFigures f;
    f.runs = std::max(t.runCounter(), 0);
    if (isPlausibleRunTime(t[0].time) && t[0].time < kEmptyEntryTime) f.best = t[0].time;
    return f;
}

// Counts distinct dates, not files, taken from the first six characters of each usable day file's
// name. So 123456t.txt and 123456e.txt count as one day.
int dayCount(const RecordFolder& side) {
    std::set<std::string> days;
    for (const auto& [name, file] : side.dayFiles)
        if (file.usable()) days.insert(name.substr(0, 6));
    return static_cast<int>(days.size());
}

class Planner {
public:
    // The imported folder's entries that are not taken are listed for the user from the start.
    Planner(ImportPlan& plan, const RecordFolder& cur, const RecordFolder& imp) : m_plan(plan), m_cur(cur), m_imp(imp) {
        for (const auto& p : imp.leftAlone) m_plan.preview.leftAlone.push_back(shown(p));
    }

    // Notes how an imported file read; false when it cannot be taken.
    bool takeable(const FoundFile& f) {
        // Damaged and unreadable imported files are listed by their path relative to the imported
        // folder; usable() alone decides whether the file is taken.
        if (f.state == ReadState::Damaged) m_plan.preview.damaged.push_back(shown(relativeImported(f)));
        if (f.state == ReadState::Unreadable) m_plan.preview.unreadable.push_back(shown(relativeImported(f)));
        return f.usable();
    }

    fs::path target(const FoundFile& current, const fs::path& programName) const {
        // An existing data file is written under the name it already has, whose letter case may
        // differ from the program's; a missing one gets the program's name in the data folder.
        return current.present() ? current.path : m_plan.dataFolder / programName;
    }

    // `bytes` over the data folder's file; damaged originals of either side
    // are kept beside it, a data file that cannot be read blocks the import.
    void write(const fs::path& target, std::string bytes, const FoundFile& current, const FoundFile* imported) {
        // Only the first unreadable data file sets the blocking message; planImport later drops
        // every write once a block is set.
        if (current.state == ReadState::Unreadable) {
            if (m_plan.preview.blocked.empty())
                m_plan.preview.blocked =
                    "今のデータフォルダの " + shown(target.filename()) + " を読めないため、取り込みできません。";
            return;
        }
        // The kept copies are queued before the target write, so each damaged original survives
        // under its stamped name beside the new bytes.
        if (current.state == ReadState::Damaged)
            m_plan.writes.push_back({fs::path(target.string() + ".damaged-" + m_plan.stamp), current.bytes});
        if (imported && imported->state == ReadState::Damaged)
            m_plan.writes.push_back({fs::path(target.string() + ".damaged-import-" + m_plan.stamp), imported->bytes});
        m_plan.writes.push_back({target, std::move(bytes)});
    }

    void step(std::string text) { m_plan.preview.steps.push_back(std::move(text)); }

    void modeFiles(int m) {
        const FoundFile &ct = m_cur.tables[m], &it = m_imp.tables[m];
        const FoundFile &cd = m_cur.details[m], &id = m_imp.details[m];
        const bool tableOk = takeable(it), detailsOk = takeable(id);
        // An imported file that cannot be taken is parsed from no bytes instead of from what was
        // read.
        TopTable curTable = parseTopTable(ct.bytes), impTable = parseTopTable(tableOk ? it.bytes : std::string());
        prepareEmptyValues(curTable);
        prepareEmptyValues(impTable);
        const DetailRecords curDetails = parseDetails(cd.bytes);
        const DetailRecords impDetails = parseDetails(detailsOk ? id.bytes : std::string());
        m_plan.preview.current[m] = figures(curTable);
        m_plan.preview.imported[m] = figures(impTable);
        const std::string mode = std::string(kModeNames[m]) + ": ";
        const PracticeMode pm = kAllModes[static_cast<std::size_t>(m)];
        const fs::path tablePath = target(ct, topTableFileName(pm)), detailPath = target(cd, detailFileName(pm));

        // Set before any early return, so the later settings decision sees current runs in any
        // mode.
        if (holdsRuns(curTable, curDetails)) m_currentRuns = true;
        if (!holdsRuns(impTable, impDetails)) {
            if (tableOk || detailsOk) step(mode + "取り込む記録はありません。");
            return;
        }
        // With no current runs, the imported files replace the current ones; through asRead, a
        // file read whole is copied byte for byte.
        if (!holdsRuns(curTable, curDetails)) {
            m_anyTaken = true;
            step(mode + "取り込むフォルダの記録をそのまま使います。");
            if (tableOk) write(tablePath, asRead(it, formatTopTable(impTable)), ct, &it);
            // Mode 0 is the letters-only table; the plan records when that table comes from the
            // imported folder.
            if (tableOk && m == 0) m_plan.lettersTableTaken = true;
            if (detailsOk) write(detailPath, asRead(id, formatDetails(impDetails)), cd, &id);
            return;
        }
        // Only the table is checked here. When it passes, neither file of the mode is written, the
        // details included.
        if (tableHoldsAll(curTable, impTable)) {
            step(mode + "取り込み済みです（今の記録のまま）。");
            return;
        }
        m_anyTaken = true;
        step(mode + "両方の記録をまとめます。");
        // Each file is written only when its imported counterpart could be taken. So a mode whose
        // imported table cannot be taken keeps its table while its details may still merge.
        if (tableOk) write(tablePath, formatTopTable(mergeTopTables(curTable, impTable)), ct, &it);
        if (detailsOk) write(detailPath, formatDetails(mergeDetails(curDetails, impDetails)), cd, &id);
    }

    void pastLog() {
        const FoundFile &c = m_cur.pastLog, &i = m_imp.pastLog;
        if (!takeable(i)) return;
        const PastLog cur = parsePastLog(c.bytes), imp = parsePastLog(i.bytes);
        if (!holdsDays(imp)) return;
        const fs::path t = target(c, kPastLogFileName);
        // Counts as taken unless the current log already holds every imported day.
        m_anyTaken = m_anyTaken || !holdsDays(cur) || !pastLogHoldsAll(cur, imp);
        if (!holdsDays(cur)) {
            step("練習実績 (KFPast.Log): 取り込むフォルダのものをそのまま使います。");
            write(t, asRead(i, formatPastLog(imp)), c, &i);
        } else if (pastLogHoldsAll(cur, imp)) {
            step("練習実績 (KFPast.Log): 取り込み済みです（今のまま）。");
        } else {
            step("練習実績 (KFPast.Log): 日付ごとにまとめます。");
            write(t, formatPastLog(mergePastLogs(cur, imp)), c, &i);
        }
    }

    void history() {
        // The data folder's history folder as found, whatever its letter case, or the program's
        // folder name inside the data folder when none was found.
        const fs::path folder =
            m_cur.historyFolder.empty() ? m_plan.dataFolder / kHistoryFolderName : m_cur.historyFolder;
        int added = 0, joined = 0;
        for (const auto& [name, imp] : m_imp.dayFiles) {
            if (!takeable(imp)) continue;
            auto found = m_cur.dayFiles.find(name);
            const FoundFile none;
            // A date missing from the current folder gets an empty FoundFile, so target falls back
            // to the folder path and write neither blocks nor keeps a copy for it.
            const FoundFile& cur = found == m_cur.dayFiles.end() ? none : found->second;
            const fs::path t = target(cur, folder / name);
            if (!cur.present()) {
                // A whole imported day file is copied as read; a damaged one keeps only its whole
                // lines.
                write(t, imp.state == ReadState::Whole ? imp.bytes : wholeDayLines(imp.bytes).bytes, cur, &imp);
                ++added;
                continue;
            }
            std::string bytes = joinDayFiles(cur.bytes, imp.bytes).bytes;
            if (bytes == cur.bytes && imp.state == ReadState::Whole) continue;  // imported before
            write(t, std::move(bytes), cur, &imp);
            ++joined;
        }
        if (added + joined == 0) return;
        m_anyTaken = true;
        // Once any day file is added or joined, the current history caches are planned for
        // removal.
        m_plan.removals = m_cur.historyCaches;
        std::string text = "履歴 (" + std::string(kHistoryFolderName) + "): ";
        // For example, 3 files added and 2 joined make one step: the added count, a comma, then
        // the joined count.
        if (added) text += std::to_string(added) + " ファイルを加え";
        if (added && joined) text += "、";
        if (joined) text += std::to_string(joined) + " ファイルを同じ日の履歴と時刻順につなぎ";
        step(text + "ます。");
    }

    void otherFiles(bool currentHoldsRuns) {
        settings(currentHoldsRuns);
        // An existing ranking list is never replaced; only a missing one is copied.
        if (takeable(m_imp.rankingList)) {
            if (!m_cur.rankingList.present()) {
                write(m_plan.dataFolder / kRankingListFileName, m_imp.rankingList.bytes, m_cur.rankingList, nullptr);
                step(std::string(kRankingListFileName) + ": 取り込みます。");
            } else {
                step(std::string(kRankingListFileName) + ": 今のものを使います。");
            }
        }
        if (takeable(m_imp.memo)) {
            const FoundFile& c = m_cur.memo;
            if (!c.present()) {
                write(m_plan.dataFolder / "KFmemo.txt", m_imp.memo.bytes, c, nullptr);
                step("KFmemo.txt: 取り込みます。");
            } else if (c.bytes.compare(0, m_imp.memo.bytes.size(), m_imp.memo.bytes) != 0) {
                write(c.path, m_imp.memo.bytes + c.bytes, c, nullptr);
                step("KFmemo.txt: 取り込むメモの後に今のメモを続けます。");
            }
        }
        int reports = 0;
        const fs::path folder = m_cur.reportFolder.empty() ? m_plan.dataFolder / "KFTOP99" : m_cur.reportFolder;
        for (const auto& [name, f] : m_imp.reports) {
            // Only report names the current folder lacks are added; a report with the same name is
            // never overwritten.
            if (!takeable(f) || m_cur.reports.count(name)) continue;
            write(folder / name, f.bytes, FoundFile{}, nullptr);
            ++reports;
        }
        if (reports) step("KFTOP99: 今のフォルダにない " + std::to_string(reports) + " ファイルを加えます。");
    }

    bool anyTaken() const { return m_anyTaken; }
    bool currentRuns() const { return m_currentRuns; }

private:
    // A file read whole is taken byte for byte; a damaged one as its reader took it.
    static std::string asRead(const FoundFile& f, std::string parsed) {
        return f.state == ReadState::Whole ? f.bytes : std::move(parsed);
    }

    fs::path relativeImported(const FoundFile& f) const { return f.path.lexically_relative(m_imp.folder); }

    void settings(bool currentHoldsRuns) {
        const FoundFile &s = m_imp.settings, &legacy = m_imp.legacySettings;
        const bool have = takeable(s), haveLegacy = takeable(legacy);
        if (!have && !haveLegacy) return;
        // Called last because m_anyTaken must already show whether the modes, past log or history
        // took anything. The imported settings replace the current ones only when the current
        // folder holds no runs and something else is imported.
        if (currentHoldsRuns || !m_anyTaken) {
            step("設定: 今の設定をそのまま使います。");
            return;
        }
        const FoundFile& c = m_cur.settings;
        const fs::path t = target(c, kSettingsFileName);
        // Without an older settings file, the new one is copied byte for byte. With one, its
        // values are laid over the parsed new settings, or over defaults when the new file cannot
        // be taken.
        if (!haveLegacy) {
            write(t, s.bytes, c, nullptr);
        } else {
            Settings merged = have ? parseSettings(s.bytes) : Settings{};
            takeLegacySettings(merged, parseSettings(legacy.bytes, kLegacySettingsLines));
            write(t, formatSettings(merged), c, nullptr);
        }
        m_plan.settingsReplaced = true;
        step("設定: 取り込むフォルダの設定を使います。");
    }

    ImportPlan& m_plan;
    const RecordFolder& m_cur;
    const RecordFolder& m_imp;
    bool m_anyTaken = false;
    bool m_currentRuns = false;
};

}  // namespace

fs::path backupFolderFor(const fs::path& dataFolder, const std::string& stamp) {
    // A stamp of the form YYYYMMDD-HHMMSS gives the folder backup-YYYYMMDD-HHMMSS inside the data
    // folder.
    return dataFolder / (std::string(kBackupPrefix) + stamp);
}

ImportPlan planImport(const fs::path& dataFolder, const fs::path& importFolder, const std::string& stamp) {
    ImportPlan plan;
    plan.dataFolder = dataFolder;
    plan.importFolder = importFolder;
    plan.stamp = stamp;
    std::error_code ec;
    // With an error code, a folder that does not exist makes equivalent return false, so the next
    // check reports it.
    if (fs::equivalent(dataFolder, importFolder, ec)) {
        plan.preview.blocked = "取り込むフォルダが今のデータフォルダと同じです。Windows 版のフォルダを選んでください。";
        return plan;
    }
    if (!fs::is_directory(importFolder, ec)) {
        plan.preview.blocked = "フォルダ " + shown(importFolder) + " が見つかりません。";
        return plan;
    }
    // Only for the imported folder may the history folder's name match through code page 932.
    const RecordFolder cur = readRecordFolder(dataFolder, false);
    const RecordFolder imp = readRecordFolder(importFolder, true);

    Planner planner(plan, cur, imp);
    for (int m = 0; m < 4; ++m) planner.modeFiles(m);
    // Past-log days and any non-empty day file also count as current runs for the settings
    // decision, beyond what the modes found.
    bool currentHoldsRuns = planner.currentRuns();
    if (holdsDays(parsePastLog(cur.pastLog.bytes))) currentHoldsRuns = true;
    for (const auto& [name, f] : cur.dayFiles)
        if (!f.bytes.empty()) currentHoldsRuns = true;
    // Order matters: settings, in otherFiles, reads m_anyTaken, which the modes, past log and
    // history set first.
    planner.pastLog();
    planner.history();
    planner.otherFiles(currentHoldsRuns);

    plan.preview.currentDays = dayCount(cur);
    plan.preview.importedDays = dayCount(imp);
    // Writes of the ranking list, memo, reports or settings do not count toward this.
    plan.preview.nothingToImport = !planner.anyTaken();
    // A block set during planning drops every write and removal, while the steps stay for display.
    if (!plan.preview.blocked.empty()) {
        plan.writes.clear();
        plan.removals.clear();
    }
    return plan;
}

}  // namespace kf
