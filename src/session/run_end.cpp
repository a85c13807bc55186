// What happens between the 200th correct key and the next READY: timing
// check, grading, storing, ranking, the result dialogs, history and logs.
#include <string>

#include "core/datetime.h"
#include "core/format.h"
#include "practice/grading.h"
#include "records/detail_records.h"
#include "records/settings.h"
#include "records/store/mode_store.h"
#include "session/mode_session.h"

namespace kf {

FinishResult ModeSession::finishRun(const RunLog& log, TopRecord& currentRun) {
    const Clock& clock = *m_program.clock;
    const std::filesystem::path& folder = m_program.dataFolder;
    const RunOptions options = RunOptions::from(m_program.settings, m_onceMode);
    FinishResult result;

    // Lap 5 from a fresh clock reading: the key that ended the drill has already
    // been drawn, and this is the moment the clock stops.
    const std::uint32_t now = clock.milliseconds();
    currentRun.laps[4] = elapsedSeconds(now, log.lapMark[4]);
    m_view->lapClosed(4, formatNumber(currentRun.laps[4], "#0.0") + " ");
    m_view->elapsedTimer(false);
    double sum = 0;
    for (float lap : currentRun.laps) sum += lap;
    currentRun.time = static_cast<float>(sum);
    m_view->elapsedChanged(formatNumber(currentRun.time, "#00.0") + " ");

    if (!isPlausible(m_mode, currentRun.time, log.goWallTime, clock.secondsSinceMidnight())) {
        m_dialogs->warn(kUnstableMessage);
        m_engine.PrepareIdle();
        currentRun.laps = {};
        return result;
    }
    result.stored = true;

    m_view->keysTakenFirst(true);  // no key is judged any more
    const LevelGrade grade = gradeShown(m_mode, currentRun.time);
    result.levelCode = std::string(grade.code);
    m_view->levelShown(result.levelCode);

    currentRun.date = formatYyMmDdDots(clock.today());
    const Outcome targetOutcome = TargetOutcome(m_state.target.value, currentRun.time);
    if (m_state.target.isSet()) m_view->targetOutcomeShown(targetOutcome.reached, targetOutcome.message);
    m_view->paceTimer(false);

    // What the mode held before the run: a run whose files cannot be stored
    // leaves no trace in them, in memory either.
    const ModeState before = m_state;
    TopTable& table = m_state.table;

    const ModeStore store(folder, m_mode);
    ModeStore::RunCommit run = store.beginRun();
    FileReport report;
    const StoredDetails stored = StoreRunDetails(folder, m_mode, letterCase(), currentRun, log, table, &run.batch());
    report.add(stored.result);

    ++m_state.runCounter;
    UpdateSpeedLists(table, stored.records[LastRunRecord]);
    UpdateBestLaps(table, currentRun);

    m_view->runFiguresShown();
    const Ranking ranking = RankRun(table, currentRun, options.backSpaceOnMiss);
    storeKeyUse(table, m_mode, ranking, log.keyUse);
    result.place = ranking.place;
    result.tieCount = ranking.tieCount;
    result.shownRank = ranking.shownRank();
    const RankOutcome outcome = rankOutcome(ranking.place, ranking.tie);

    // The detail file, the table with the run counter, KFPast.Log and the
    // history line are one commit: all of them or none, even after a kill.
    // A run that cannot be stored is told before anything that would show
    // it as stored.
    bool runStored = false;
    // The settings are no record of the run: their failure is told but does
    // not keep the run from being stored.
    auto blocked = [&] {
        for (const FileResult& r : report.items)
            if (!r.ok() && r.file.filename() != kSettingsFileName) return true;
        return false;
    };
    // The table with the mode's state in its slots, and the settings (with the
    // window position).
    auto stageModeState = [&] {
        applyModeState(m_program, m_mode, table, stateValues());
        report.add(run.stageTable(table));
        report.add(WriteSettings(folder, m_program.settings));
    };
    // withModeState false: the table as ranked, only to learn before the
    // name is asked whether it can be stored; staged again with the name.
    auto stageRun = [&](bool withModeState) {
        if (stored.written) {
            if (withModeState)
                stageModeState();
            else
                report.add(run.stageTable(table));
            report.add(run.stagePastLog(currentRun, ranking.place));
            report.add(run.stageHistoryLine(clock, currentRun, result.levelCode, ranking.place, ranking.tieCount));
        }
        return !blocked();
    };
    auto giveUp = [&] {
        run.discard();
        report.leftAsBefore = true;
        m_state = before;
        m_dialogs->reportFiles(report);
        report = FileReport{};
        m_view->resultCommandsChanged();
        m_engine.PrepareIdle();
    };
    // Files already in place when the commit failed are finished by the next start.
    auto commitRun = [&] {
        report.add(run.commit());
        if (blocked() && !run.partlyDone()) return false;
        runStored = true;
        m_runStored = true;
        m_state.details = stored.records;
        m_view->resultCommandsChanged();
        return true;
    };

    ResultLineInfo line;
    if (options.compact) {
        line.caption = resultLineCaption(m_mode, letterCase());
        line.rank = resultLineRank(ranking.place, ranking.shownRank());
        line.time = resultLineTime(currentRun.time);
        line.level = result.levelCode;
        line.misses = resultLineMisses(currentRun.misses);
    }

    if (!ranking.getsName()) {
        // Nothing to ask: stored before the dialog, so a kill while it waits
        // loses nothing.
        if (!stageRun(true) || !commitRun()) {
            giveUp();
        } else {
            if (options.compact) {
                m_dialogs->resultLine(line);
            } else {
                RankDialogInfo info;
                info.outcome = outcome;
                info.shownRank = ranking.placed() ? ranking.shownRank() : kNotPlaced;
                info.behindBest = currentRun.time - table[0].time;
                info.behind15th = currentRun.time - table[kLastNamedPlace].time;
                info.name = m_state.lastName;
                m_dialogs->rankDialog(info);
            }
            if (options.detailsEachRun && !options.compact) m_dialogs->openRunDetail();
            m_engine.PrepareIdle();
        }
    } else if (!stageRun(false)) {
        // Staged before the name is asked: a full disk or an unreadable file
        // shows before "新記録樹立！".
        giveUp();
    } else {
        const LocalDateTime opened = clock.localNow();
        const std::string openedAt = formatHhMmSs(opened.hour, opened.minute, opened.second);
        std::string entered = m_state.lastName;
        if (options.compact) {
            m_dialogs->resultLine(line);
        } else {
            RankDialogInfo info;
            info.outcome = outcome;
            info.shownRank = ranking.shownRank();
            info.name = m_state.lastName;
            if (auto name = m_dialogs->rankDialog(info)) entered = *name;
        }
        nameEntry(table, ranking.place, entered, openedAt);
        m_state.lastName = entered;
        if (ranking.newBest()) {
            const RefreshedTarget refreshed = RefreshBestTarget(m_state.target, currentRun.time);
            m_state.target = refreshed.target;
            if (refreshed.tooltip) showTargetLabel();
        }
        m_state.pace = ComputePaceValues(m_mode, m_state.target, m_state.pace);
        m_engine.PrepareIdle();
        // The table again, now with the name.
        stageModeState();
        if (blocked() || !commitRun()) {
            giveUp();
        } else if (!options.compact) {
            m_dialogs->openTop15(ranking.place, options.detailsEachRun);
        }
    }

    if (runStored) report.add(WriteDetailExport(folder, m_mode, stored.records[LastRunRecord]));
    if (!report.empty()) m_dialogs->reportFiles(report);

    if (options.onceMode) m_dialogs->endProgram(kEndingMessage);
    currentRun.laps = {};
    return result;
}

}  // namespace kf
