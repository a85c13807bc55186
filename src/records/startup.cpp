#include "records/startup.h"

#include "records/import_commit.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "core/file_io.h"
#include "core/format.h"
#include "records/detail_records.h"
#include "records/store/mode_store.h"

namespace kf {

namespace fs = std::filesystem;

namespace {

bool fileExists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

// Read-only data files would make every later save fail; they are opened up
// silently. A link is left alone: its target may lie outside the data folder,
// and a save replaces the target whole anyway.
void makeWritableIfReadOnly(const fs::path& folder, const char* name) {
    fs::path p = findNoCase(folder, name);
    std::error_code ec;
    if (fs::is_symlink(p, ec)) return;
    if (fileExists(p) && isReadOnly(p)) makeWritable(p);
}

// A data file that exists but cannot be read, or a folder where it should be,
// is told at once instead of after the next run.
void checkReadable(const fs::path& p, FileReport& failures) {
    FileRead read;
    (void)readFileChecked(p, read, 4096);  // opening and a first read tell it
    if (read.state != ReadState::Unreadable) return;
    const bool blocked = read.problem == FileProblem::NotAFile || read.problem == FileProblem::NotRegular;
    failures.add(FileResult::failure(p, blocked ? read.problem : FileProblem::CannotRead, read.systemError));
}

// Record files and settings that did not read whole (cut, bad lengths,
// values no run can leave): told once at start, before anything is written.
void tellDamaged(const fs::path& folder, FileReport& report) {
    auto tell = [&](const fs::path& file, const FileRead& read) {
        if (read.state == ReadState::Damaged) report.add(FileResult::damaged(file));
    };
    FileRead read;
    for (PracticeMode mode : kAllModes) {
        const ModeStore store(folder, mode);
        (void)store.loadTable(&read);
        tell(store.tablePath(), read);
        (void)store.loadDetails(&read);
        tell(store.detailPath(), read);
    }
    (void)ModeStore(folder, PracticeMode::LettersOnly).loadPastLog(&read);
    tell(pastLogPath(folder), read);

    const fs::path settings = findNoCase(folder, kSettingsFileName);
    const std::string bytes = readFileChecked(settings, read, kMaxSettingsBytes);
    if (read.state == ReadState::Whole && !settingsBytesWhole(bytes)) report.add(FileResult::damaged(settings));
}

struct Rename {
    const char* from;
    const char* to;
};
// Detail files of older versions; DtldLanS has no d after Lan.
constexpr std::array<Rename, 4> kDetailRenames{{
    {"DetailLorS.kfn", "DtldLorS.log"},
    {"DetailLandS.kfn", "DtldLanS.log"},
    {"DetailALL.kfn", "DtldAll.log"},
    {"DetailNum.kfn", "DtldNum.log"},
}};

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// "*log*log": ends in the word and holds it once more before that end.
bool twoNamesOf(std::string_view s, std::string_view word) {
    return endsWith(s, word) && s.substr(0, s.size() - word.size()).find(word) != std::string_view::npos;
}

void createEmptyIfMissing(const fs::path& p, FileReport& failures) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(p, ec))) return;
    failures.add(replaceFile(p, std::string_view{}));
}

}  // namespace

fs::path dataFolderFor(const char* keyfornHome, const char* xdgDataHome, const char* home) {
    if (keyfornHome && *keyfornHome) return fs::path(keyfornHome);
    // XDG: a relative XDG_DATA_HOME is invalid and ignored.
    if (xdgDataHome && *xdgDataHome && fs::path(xdgDataHome).is_absolute()) return fs::path(xdgDataHome) / "keyforn";
    if (home && *home) return fs::path(home) / ".local" / "share" / "keyforn";
    return fs::path(".local") / "share" / "keyforn";
}

fs::path dataFolderFromEnvironment() {
    return dataFolderFor(std::getenv("KEYFORN_HOME"), std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

bool ensureDataFolder(const fs::path& folder, std::string* error) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return true;
    fs::create_directories(folder, ec);
    std::error_code isDirEc;
    if (fs::is_directory(folder, isDirEc)) {
        // Years of practice records are the user's own business.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
        return true;
    }
    if (error) *error = ec ? ec.message() : "not a folder";
    return false;
}

const char* noLockMessage(const fs::path& folder) {
    return probeFolderWrite(folder).problem == FileProblem::DiskFull ? kDiskFullAtStartMessage : kNoLockMessage;
}

Placement placeWindow(std::int32_t savedLeft, std::int32_t savedTop, std::int32_t screenWidth,
                      std::int32_t screenHeight, std::int32_t windowWidth, std::int32_t windowHeight) {
    // Wide arithmetic: a damaged settings file may hold any Long.
    const std::int64_t left = savedLeft, top = savedTop;
    const bool offScreen = top == 0 || top > std::int64_t{screenHeight} - 480 ||
                           left > std::int64_t{screenWidth} - 480 || top < 0 || left < 1020 - std::int64_t{windowWidth};
    if (!offScreen) return {savedLeft, savedTop, false};
    return {(screenWidth - windowWidth) / 2, (screenHeight - windowHeight) / 2, true};
}

ArgumentResult classifyArgument(std::string_view text) {
    ArgumentResult r;
    if (!text.empty() && text.back() == '"') {
        text.remove_prefix(1);
        text.remove_suffix(text.empty() ? 0 : 1);
    }
    if (twoNamesOf(text, "log") || twoNamesOf(text, "LOG")) {
        r.kind = ArgumentKind::TwoFiles;
        return r;
    }
    struct Accepted {
        const char* tail;
        PracticeMode mode;
    };
    static constexpr std::array<Accepted, 8> kAccepted{{
        {"DTLDLORS.LOG", PracticeMode::LettersOnly},
        {"DTLDLANS.LOG", PracticeMode::MixedCase},
        {"DTLDALL.LOG", PracticeMode::AllKeys},
        {"DTLDNUM.LOG", PracticeMode::Digits},
        {"DtldLorS.log", PracticeMode::LettersOnly},
        {"DtldLanS.log", PracticeMode::MixedCase},
        {"DtldAll.log", PracticeMode::AllKeys},
        {"DtldNum.log", PracticeMode::Digits},
    }};
    for (const Accepted& a : kAccepted) {
        if (endsWith(text, a.tail)) {
            r.kind = ArgumentKind::DetailFile;
            r.file = std::string(text);
            r.mode = a.mode;
            return r;
        }
    }
    return r;
}

StartUpResult StartUpFiles(ProgramState& state, const std::optional<std::string>& argument) {
    StartUpResult result;
    const fs::path& folder = state.dataFolder;

    // A run (or an import) whose storing was cut short by a kill is finished
    // or dropped whole before anything reads the files.
    result.failures.add(finishInterruptedCommit(folder).report);
    // A copy killed while replacing a record file left its temporary file;
    // a journal that could not be finished still needs its own.
    if (!fileExists(folder / kCommitJournalName)) {
        removeInterruptedWrites(folder);
        removeUnfinishedImport(folder);
    }

    for (const char* name : {"ComKF.kfn", "TimeLorS.log", "TimeLandS.log", "TimeAll.log", "TimeNum.log"})
        makeWritableIfReadOnly(folder, name);

    for (const Rename& r : kDetailRenames) {
        fs::path from = findNoCase(folder, r.from);
        if (!fileExists(from) || fileExists(findNoCase(folder, r.to))) continue;
        std::error_code ec;
        fs::rename(from, folder / r.to, ec);
        if (ec) result.failures.add(FileResult::failure(from, ec.value()));
    }

    for (const char* name : {"DtldLorS.log", "DtldLanS.log", "DtldAll.log", "DtldNum.log", "KFPast.Log"})
        makeWritableIfReadOnly(folder, name);

    {
        fs::path history = folder / kHistoryFolderName;
        std::error_code ec;
        if (!fs::is_directory(history, ec)) {
            if (fs::exists(fs::symlink_status(history, ec)))
                result.failures.add(FileResult::failure(history, FileProblem::NotAFile, ENOTDIR));
            else if (!fs::create_directory(history, ec) && ec)
                result.failures.add(FileResult::failure(history, ec.value()));
        }
    }

    // A data folder that cannot be written to fails every save.
    if (::access(folder.c_str(), W_OK) != 0)
        result.failures.add(FileResult::failure(folder, FileProblem::NoPermission, errno));
    for (const char* name : {"TimeLorS.log", "TimeLandS.log", "TimeAll.log", "TimeNum.log", "DtldLorS.log",
                             "DtldLanS.log", "DtldAll.log", "DtldNum.log", "KFPast.Log", kSettingsFileName})
        checkReadable(findNoCase(folder, name), result.failures);
    if (!state.firstLoadDone) tellDamaged(folder, result.failures);

    if (state.clock) state.practiceStartTime = static_cast<float>(state.clock->secondsSinceMidnight());

    // The letters-only records: both files are created empty when missing; the
    // table gives the letter case and the record entry values.
    TopTable lettersTable = LoadTopTable(folder, PracticeMode::LettersOnly);
    (void)LoadDetails(folder, PracticeMode::LettersOnly);
    createEmptyIfMissing(topTablePath(folder, PracticeMode::LettersOnly), result.failures);
    createEmptyIfMissing(detailFilePath(folder, PracticeMode::LettersOnly), result.failures);

    state.rankingListPresent = fileExists(findNoCase(folder, kRankingListFileName));

    // Settings; on a reload the ones in memory are current.
    if (!state.firstLoadDone) {
        const fs::path legacy = findNoCase(folder, kLegacySettingsFileName);
        const fs::path current = findNoCase(folder, kSettingsFileName);
        if (fileExists(legacy)) {
            // The eleven old items over the new-file values; a ComKF.kfn that
            // exists as well keeps its later items and slots rather than losing
            // them to the new-file values.
            Settings old = LoadSettingsFile(legacy, kLegacySettingsLines);
            Settings s = fileExists(current) ? LoadSettings(folder) : Settings{};
            takeLegacySettings(s, old);
            state.settings = std::move(s);
            // The old file goes only once the new one is safely written.
            FileResult written = WriteSettings(folder, state.settings);
            if (written) {
                std::error_code ec;
                fs::remove(legacy, ec);
            }
            result.failures.add(std::move(written));
        } else if (fileExists(current)) {
            state.settings = LoadSettings(folder);
        } else {
            state.settings = Settings{};
            result.failures.add(WriteSettings(folder, state.settings));
        }
    }
    Settings& s = state.settings;

    if (!state.firstLoadDone) {
        for (int i = slot::LaunchListFirst; i <= slot::LaunchListLast; ++i)
            if (!s.textSlots[i].empty()) result.launches.push_back({s.textSlots[i], s.numberSlots[i]});
    }

    s.applyDisplayDefaults();

    // Letter case from the table; StartMode 1 of older versions means small letters.
    state.letterCase = lettersTable.letterCase();
    if (s.startMode == 1) {
        state.letterCase = LetterCase::Small;
        s.startMode = 0;
    }

    if (s.settingsInitialised == 0) {
        s.settingsInitialised = -1;
        s.numberSlots[slot::MissLimit] = 49;
    }

    // The record entry screen may be used in any mode, while only the
    // letters-only table keeps its values: after the first load the values in
    // memory are newer than the file.
    if (!state.firstLoadDone) {
        state.recordEntry.handle = lettersTable[BestLapsSlot1].name;
        state.recordEntry.entryType = lettersTable[BestLapsSlot1].misses;
        state.recordEntry.mailerChoice = lettersTable[BestLapsSlot2].misses;
    }

    if (!state.firstLoadDone) {
        applyArgument(state, result, argument);
    } else {
        result.firstMode = PracticeMode::LettersOnly;
        state.firstMode = result.firstMode;
    }
    state.firstLoadDone = true;
    return result;
}

void applyArgument(ProgramState& state, StartUpResult& result, const std::optional<std::string>& argument) {
    result.oneFileOnly = false;
    result.externalDetail.reset();
    state.pendingFileArgument.reset();
    if (argument) {
        ArgumentResult arg = classifyArgument(*argument);
        if (arg.kind == ArgumentKind::TwoFiles) {
            result.oneFileOnly = true;
        } else if (arg.kind == ArgumentKind::DetailFile) {
            state.pendingFileArgument = fs::path(arg.file);
            result.externalDetail = arg;
        }
    }
    result.firstMode = PracticeMode::LettersOnly;
    if (!result.oneFileOnly && !result.externalDetail) {
        switch (state.settings.startMode) {
        case 2: result.firstMode = PracticeMode::MixedCase; break;
        case 3: result.firstMode = PracticeMode::AllKeys; break;
        case 4: result.firstMode = PracticeMode::Digits; break;
        default: break;
        }
    }
    state.firstMode = result.firstMode;
}

void StartUpWindow(ProgramState& state, const StartUpInput& input) {
    state.screenWidth = input.screenWidth;
    state.screenHeight = input.screenHeight;
    // Frame allowances of the letters-only screen as designed.
    state.heightAllowance = input.windowHeight - kDesignHeight;
    state.widthAllowance = input.windowWidth - kDesignWidth;
    const Settings& s = state.settings;
    Placement placed = placeWindow(s.windowLeft, s.windowTop, input.screenWidth, input.screenHeight, input.windowWidth,
                                   input.windowHeight);
    state.windowLeft = placed.left;
    state.windowTop = placed.top;
}

StartUpResult StartUp(ProgramState& state, const StartUpInput& input) {
    StartUpResult result = StartUpFiles(state, input.argument);
    StartUpWindow(state, input);
    return result;
}

StartUpResult ReloadLettersOnly(ProgramState& state) {
    StartUpInput input;
    input.screenWidth = state.screenWidth;
    input.screenHeight = state.screenHeight;
    input.windowWidth = kDesignWidth + state.widthAllowance;
    input.windowHeight = kDesignHeight + state.heightAllowance;
    return StartUp(state, input);
}

void applyModeState(ProgramState& state, PracticeMode mode, TopTable& table, const ModeStateValues& values) {
    TopRecord& modeSlot = table.modeState();
    storeTarget(values.target, modeSlot);
    modeSlot.misses = values.runCounter;
    modeSlot.name = values.lastName;

    if (mode == PracticeMode::LettersOnly) {
        table.setLetterCase(values.letterCase);
        table[BestLapsSlot2].misses = state.recordEntry.mailerChoice;
        table[BestLapsSlot1].name = state.recordEntry.handle;
        table[BestLapsSlot1].misses = state.recordEntry.entryType;
    }

    Settings& s = state.settings;
    s.windowTop = static_cast<std::int32_t>(roundToWhole(values.windowTopTwips));
    s.windowLeft = static_cast<std::int32_t>(roundToWhole(values.windowLeftTwips));
    s.setCountdownChoice(values.countdownChoice);
    s.setDotSize(values.dotSize);
}

FileReport SaveModeState(ProgramState& state, PracticeMode mode, TopTable& table, const ModeStateValues& values) {
    applyModeState(state, mode, table, values);
    FileReport report;
    // Nothing the user left unchanged is rewritten (a damaged file stays as it is).
    report.add(ModeStore(state.dataFolder, mode).writeTableIfChanged(table));
    report.add(WriteSettingsIfChanged(state.dataFolder, state.settings));
    return report;
}

FileReport closePracticeScreen(ProgramState& state, PracticeMode mode, TopTable& table, const ModeStateValues& values,
                               std::optional<PracticeMode> switchTo,
                               const std::function<void()>& logRunningRunAsAborted) {
    if (logRunningRunAsAborted) logRunningRunAsAborted();
    if (switchTo) state.settings.startMode = static_cast<std::uint8_t>(*switchTo);
    FileReport saved = SaveModeState(state, mode, table, values);
    if (!switchTo) {
        std::error_code ec;
        fs::remove(findNoCase(state.dataFolder, kDetailExportFileName), ec);
        if (state.quit) state.quit();
    }
    return saved;
}

}  // namespace kf
