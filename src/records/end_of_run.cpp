#include "records/end_of_run.h"

#include <cmath>
#include <string>
#include <utility>

#include "core/datetime.h"
#include "core/format.h"
#include "practice/grading.h"
#include "ranking/targets.h"
#include "records/detail_records.h"
#include "records/history.h"
#include "records/past_log.h"
#include "records/settings.h"
#include "records/store/mode_store.h"
#include "records/top_table.h"

namespace kf {

RankOutcome rankOutcome(int place, bool tie) {
    if (place >= kNotPlaced) return RankOutcome::NotPlaced;
    if (place <= kLastNamedPlace) {
        if (tie) return RankOutcome::TopTie;
        return place == 0 ? RankOutcome::NewBest : RankOutcome::TopNoTie;
    }
    return tie ? RankOutcome::LowerTie : RankOutcome::LowerNoTie;
}

std::string resultLineCaption(PracticeMode mode, LetterCase letterCase) {
    switch (mode) {
    case PracticeMode::LettersOnly: return letterCase == LetterCase::Small ? "小文字のみ　成績" : "大文字のみ　成績";
    case PracticeMode::MixedCase: return "大文字小文字混在　成績";
    case PracticeMode::AllKeys: return "すべてのキー　成績";
    case PracticeMode::Digits: return "数字　成績";
    }
    return {};
}

std::string resultLineRank(int place, int shownRank) {
    if (place == 0) return "新記録！";
    if (place >= kNotPlaced) return "100 位外";
    return alignRight(std::to_string(shownRank), 5) + " 位";
}

std::string resultLineTime(float time) { return "Time:" + alignRight(formatNumber(time, "#0.000"), 7) + "s"; }

std::string resultLineMisses(int misses) { return "Ms:" + alignRight(std::to_string(misses), 2); }

RunOptions RunOptions::from(const Settings& settings, bool onceMode) {
    RunOptions o;
    o.compact = settings.compactMode();
    o.detailsEachRun = settings.detailsEachRun();
    o.saveAbortedRuns = settings.keepsAbortedRuns();
    o.backSpaceOnMiss = settings.backSpaceAfterMiss();
    o.onceMode = onceMode;
    return o;
}

float plausibilityLimit(PracticeMode mode) {
    switch (mode) {
    case PracticeMode::LettersOnly: return 30.0f;
    case PracticeMode::MixedCase: return 35.0f;
    case PracticeMode::AllKeys: return 45.0f;
    case PracticeMode::Digits: return 28.0f;
    }
    return 30.0f;
}

bool isPlausible(PracticeMode mode, float time, double wallSecondsAtGo, double wallSecondsNow) {
    if (time >= plausibilityLimit(mode)) return true;
    double elapsed = wallSecondsNow - wallSecondsAtGo;
    if (elapsed < 0) elapsed += 86400;  // the run went over midnight
    return !(std::fabs(elapsed - time) > 0.5);
}

EndOfRunFlow::EndOfRunFlow(std::filesystem::path dataFolder, const Clock& clock, EndOfRunScreen& screen)
    : m_folder(std::move(dataFolder)), m_clock(clock), m_screen(screen) {}

FinishResult EndOfRunFlow::finishRun(ModeRecords& records, const RunOptions& options, const RunLog& log,
                                     TopRecord& currentRun) {
    const PracticeMode mode = records.mode;
    TopTable& table = *records.table;
    FinishResult result;

    // Lap 5 from a fresh clock reading: the key that ended the drill has already
    // been drawn, and this is the moment the clock stops.
    const std::uint32_t now = m_clock.milliseconds();
    currentRun.laps[4] = elapsedSeconds(now, log.lapMark[4]);
    m_screen.showLap5(formatNumber(currentRun.laps[4], "#0.0") + " ");
    m_screen.stopElapsedTimer();
    double sum = 0;
    for (float lap : currentRun.laps) sum += lap;
    currentRun.time = static_cast<float>(sum);
    m_screen.showElapsed(formatNumber(currentRun.time, "#00.0") + " ");

    if (!isPlausible(mode, currentRun.time, log.goWallTime, m_clock.secondsSinceMidnight())) {
        m_screen.warn(kUnstableMessage);
        m_screen.prepareIdle();
        currentRun.laps = {};
        return result;
    }
    result.stored = true;

    m_screen.stopKeys();
    const LevelGrade grade = gradeShown(mode, currentRun.time);
    result.levelCode = std::string(grade.code);
    m_screen.showLevel(result.levelCode);

    currentRun.date = formatYyMmDdDots(m_clock.today());
    const Target& target = *records.target;
    const Outcome targetOutcome = TargetOutcome(target.value, currentRun.time);
    m_screen.showTargetOutcome(target.isSet(), targetOutcome.reached, targetOutcome.message);
    m_screen.stopPaceDots();

    // What the mode held before the run: a run whose files cannot be stored
    // leaves no trace in them, in memory either.
    const TopTable tableBefore = table;
    const std::int32_t counterBefore = *records.runCounter;
    const Target targetBefore = *records.target;
    const PaceValues paceBefore = *records.pace;

    const ModeStore store(m_folder, mode);
    ModeStore::RunCommit run = store.beginRun();
    FileBatch& batch = run.batch();
    FileReport report;
    const StoredDetails stored = StoreRunDetails(m_folder, mode, records.letterCase, currentRun, log, table, &batch);
    report.add(stored.result);

    ++*records.runCounter;
    UpdateSpeedLists(table, stored.records[LastRunRecord]);
    UpdateBestLaps(table, currentRun);

    m_screen.showRunFigures();
    const Ranking ranking = RankRun(table, currentRun, options.backSpaceOnMiss);
    storeKeyUse(table, mode, ranking, log.keyUse);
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
    // withModeState false: the table as ranked, only to learn before the
    // name is asked whether it can be stored; staged again with the name.
    auto stageRun = [&](bool withModeState) {
        if (stored.written) {
            if (withModeState)
                report.add(m_screen.saveModeState(batch));
            else
                report.add(run.stageTable(table));
            report.add(run.stagePastLog(currentRun, ranking.place));
            report.add(run.stageHistoryLine(m_clock, currentRun, result.levelCode, ranking.place, ranking.tieCount));
        }
        return !blocked();
    };
    auto showCommands = [&] {
        const DetailRecords& shownRecords = runStored ? stored.records : LoadDetails(m_folder, mode);
        m_screen.enableResultCommands(!shownRecords[BestRunRecord].isEmpty(), !shownRecords[FewMissRecord].isEmpty(),
                                      !shownRecords[NoMissRecord].isEmpty());
    };
    auto giveUp = [&] {
        run.discard();
        report.leftAsBefore = true;
        table = tableBefore;
        *records.runCounter = counterBefore;
        *records.target = targetBefore;
        *records.pace = paceBefore;
        m_screen.reportFiles(report);
        report = FileReport{};
        showCommands();
        m_screen.prepareIdle();
    };
    // Files already in place when the commit failed are finished by the next start.
    auto commitRun = [&] {
        report.add(run.commit());
        if (blocked() && !run.partlyDone()) return false;
        runStored = true;
        showCommands();
        return true;
    };

    ResultLineInfo line;
    if (options.compact) {
        line.caption = resultLineCaption(mode, records.letterCase);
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
                m_screen.resultLine(line);
            } else {
                RankDialogInfo info;
                info.outcome = outcome;
                info.shownRank = ranking.placed() ? ranking.shownRank() : kNotPlaced;
                info.behindBest = currentRun.time - table[0].time;
                info.behind15th = currentRun.time - table[kLastNamedPlace].time;
                info.name = *records.lastName;
                m_screen.rankDialog(info);
            }
            if (options.detailsEachRun && !options.compact) m_screen.openAfterRun(AfterRunScreen::RecordDetail, false);
            m_screen.prepareIdle();
        }
    } else if (!stageRun(false)) {
        // Staged before the name is asked: a full disk or an unreadable file
        // shows before "新記録樹立！".
        giveUp();
    } else {
        const LocalDateTime opened = m_clock.localNow();
        const std::string openedAt = formatHhMmSs(opened.hour, opened.minute, opened.second);
        std::string entered = *records.lastName;
        if (options.compact) {
            m_screen.resultLine(line);
        } else {
            RankDialogInfo info;
            info.outcome = outcome;
            info.shownRank = ranking.shownRank();
            info.name = *records.lastName;
            if (auto name = m_screen.rankDialog(info)) entered = *name;
        }
        nameEntry(table, ranking.place, entered, openedAt);
        *records.lastName = entered;
        if (ranking.newBest()) {
            const RefreshedTarget refreshed = RefreshBestTarget(*records.target, currentRun.time);
            *records.target = refreshed.target;
            if (refreshed.tooltip) m_screen.targetChanged();
        }
        *records.pace = ComputePaceValues(mode, *records.target, *records.pace);
        m_screen.prepareIdle();
        // The table again, now with the name.
        report.add(m_screen.saveModeState(batch));
        if (blocked() || !commitRun()) {
            giveUp();
        } else if (!options.compact) {
            m_screen.openAfterRun(AfterRunScreen::Top15, options.detailsEachRun, ranking.place);
        }
    }

    if (runStored) report.add(WriteDetailExport(m_folder, mode, stored.records[LastRunRecord]));
    if (!report.empty()) m_screen.reportFiles(report);

    if (options.onceMode) m_screen.endProgram(kEndingMessage);
    currentRun.laps = {};
    return result;
}

void EndOfRunFlow::runAborted(PracticeMode mode, const RunOptions& options, TopRecord& currentRun,
                              float elapsedSeconds) {
    if (!options.saveAbortedRuns) return;
    FileReport report;
    report.add(AppendAbortedRun(m_folder, m_clock, mode, currentRun, elapsedSeconds));
    if (!report.empty()) m_screen.reportFiles(report);
}

}  // namespace kf
