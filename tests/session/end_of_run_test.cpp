/*
 * Runs whole practice runs through a SessionRig and checks what happens at the end of each one:
 * the result-line texts, the rank outcome, the plausibility check, the order of dialogs and saves,
 * and the records stored. ScriptedDialogs answers each dialog from test-set fields and logs every
 * call through the pure virtual log. Rig appends those calls to events, so tests compare positions
 * to prove order. Other tests fail chosen write steps through setWriteStepHookForTesting, or plant
 * damaged, unreadable, linked or non-file records. They then check that the run is stored in all
 * its records or none, with a single report.
 */
#include "session/mode_session.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cerrno>
#include <map>
#include <regex>
#include <functional>
#include <optional>

#include "core/cp932.h"
#include "core/file_io.h"
#include "records/detail_records.h"
#include "session/session_rig.h"
#include "practice/grading.h"
#include "records/past_log.h"
#include "records/settings.h"
#include "records/top_table.h"

namespace kf {
namespace {

// The dialogs of the flow, answered by the test.
class ScriptedDialogs : public PracticeDialogs {
public:
    // With no answerName the offered name comes back unchanged; a test answering nullopt stands
    // for closing the dialog without OK.
    std::optional<std::string> rankDialog(const RankDialogInfo& info) override {
        log("rankDialog");
        rankInfos.push_back(info);
        return answerName ? answerName(info) : std::optional<std::string>(info.name);
    }
    void resultLine(const ResultLineInfo& info) override {
        log("resultLine");
        lines.push_back(info);
    }
    void warn(const std::string& text) override {
        log("warn");
        warnings.push_back(text);
    }
    // The flow passes whether the record detail screen should follow the top-15 screen; the event
    // name keeps that flag for order checks.
    bool openTop15(int place, bool detailAfterwards) override {
        top15Places.push_back(place);
        log(detailAfterwards ? "top15+detail" : "top15");
        return top15Available;
    }
    bool openRunDetail() override {
        log("detail");
        return false;
    }
    // onEnd runs while endProgram is being called, so a test can look at the files at the moment
    // the program would end.
    void endProgram(const std::string& message) override {
        log("endProgram");
        endMessage = message;
        if (onEnd) onEnd();
    }

    virtual void log(const std::string& what) = 0;

    std::function<std::optional<std::string>(const RankDialogInfo&)> answerName;
    std::function<void()> onEnd;
    std::vector<RankDialogInfo> rankInfos;
    std::vector<ResultLineInfo> lines;
    std::vector<std::string> warnings;
    std::vector<int> top15Places;  // the Place the top-15 screen is opened with
    std::string endMessage;
    bool top15Available = false;
};

class Rig : public test::SessionRig<ScriptedDialogs> {
public:
    using SessionRig::SessionRig;
    // Every dialog call lands in events in call order; at() and count() read this list.
    void log(const std::string& what) override { events.push_back(what); }

    // Reads today's history file, converts it from CP932, and returns each CRLF-terminated line; a
    // missing file gives no lines, and any text after the last CRLF is not counted.
    std::vector<std::string> historyLines(bool finished = true) const {
        auto bytes = readFile(dir.path() / historyFile(finished));
        std::vector<std::string> lines;
        if (!bytes) return lines;
        std::string text = fromCp932(*bytes);
        // Each pass takes the text before the first CRLF, then erases through that CRLF, so `at`
        // is always searched from the start of what is left.
        for (std::size_t at = 0; (at = text.find("\r\n")) != std::string::npos; text.erase(0, at + 2))
            lines.push_back(text.substr(0, at));
        return lines;
    }
    // KF全履歴/yymmddt.txt or …e.txt of today (history.h and startup.h cannot
    // share a translation unit yet: both define the folder name).
    std::string historyFile(bool finished) const {
        // Today's date from the rig's clock, then "t.txt" for finished runs or "e.txt" for aborted
        // ones.
        return std::string("KF全履歴/") + formatYyMmDd(clock.today()) + (finished ? "t.txt" : "e.txt");
    }
    TopTable storedTable() const { return LoadTopTable(dir.path(), mode); }
    DetailRecords storedDetails() const { return LoadDetails(dir.path(), mode); }
    bool has(const std::string& name) const { return std::filesystem::exists(dir.path() / name); }
    int count(const std::string& event) const {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }
    // Position of an event in the order of the flow (-1 when it did not come).
    int at(const std::string& event) const {
        // Only the first occurrence counts, so an event that comes twice is placed by its first
        // time.
        auto it = std::find(events.begin(), events.end(), event);
        return it == events.end() ? -1 : static_cast<int>(it - events.begin());
    }
};

// The rank text takes the place and the shown rank: place 0 gives the new-best text, place 100 the
// outside text, anything else the shown rank right-aligned. rankOutcome puts place 14 among the
// top ones and place 15 among the lower ones.
TEST(EndOfRunTexts, ResultLineAndOutcomes) {
    EXPECT_EQ(resultLineCaption(PracticeMode::LettersOnly, LetterCase::Capitals), "大文字のみ　成績");
    EXPECT_EQ(resultLineCaption(PracticeMode::LettersOnly, LetterCase::Small), "小文字のみ　成績");
    EXPECT_EQ(resultLineCaption(PracticeMode::MixedCase, LetterCase::Capitals), "大文字小文字混在　成績");
    EXPECT_EQ(resultLineCaption(PracticeMode::AllKeys, LetterCase::Capitals), "すべてのキー　成績");
    EXPECT_EQ(resultLineCaption(PracticeMode::Digits, LetterCase::Capitals), "数字　成績");

    EXPECT_EQ(resultLineRank(0, 1), "新記録！");
    EXPECT_EQ(resultLineRank(100, 100), "100 位外");
    EXPECT_EQ(resultLineRank(1, 1), "    1 位");  // a tie with the best
    EXPECT_EQ(resultLineRank(42, 40), "   40 位");
    // The time is padded to seven characters with three decimals, so 12.3456 prints as " 12.346"
    // and 123.5 as "123.500"; misses are padded to two characters.
    EXPECT_EQ(resultLineTime(12.3456f), "Time: 12.346s");
    EXPECT_EQ(resultLineTime(123.5f), "Time:123.500s");
    EXPECT_EQ(resultLineMisses(3), "Ms: 3");
    EXPECT_EQ(resultLineMisses(49), "Ms:49");

    EXPECT_EQ(rankOutcome(100, false), RankOutcome::NotPlaced);
    EXPECT_EQ(rankOutcome(0, false), RankOutcome::NewBest);
    EXPECT_EQ(rankOutcome(1, true), RankOutcome::TopTie);
    EXPECT_EQ(rankOutcome(14, false), RankOutcome::TopNoTie);
    EXPECT_EQ(rankOutcome(15, false), RankOutcome::LowerNoTie);
    EXPECT_EQ(rankOutcome(99, true), RankOutcome::LowerTie);
}

// Under a per-mode time limit, the wall-clock gap between GO and the end must match the run time
// to within 0.5 s. In the first case, 1029.6 − 1000 is 29.6 against 29.0, so 0.6 off fails. Runs
// at or above the limit are not checked.
TEST(EndOfRunTexts, PlausibilityByModeAndMidnight) {
    struct Case {
        PracticeMode mode;
        float time;
        double go, now;
        bool plausible;
    };
    // The midnight cases wrap the gap over a day of 86400 s: 86390 to 10 is 20 s and matches,
    // 86390 to 11 is 21 s and is 1 s off.
    const Case cases[] = {
        {PracticeMode::LettersOnly, 29.0f, 1000.0, 1029.6, false},  // 0.6 s off
        {PracticeMode::LettersOnly, 29.0f, 1000.0, 1029.5, true},   // 0.5 s is still fine
        {PracticeMode::LettersOnly, 31.0f, 1000.0, 1031.6, true},   // at or above the limit: unchecked
        {PracticeMode::LettersOnly, 30.0f, 1000.0, 1040.0, true},
        {PracticeMode::MixedCase, 34.9f, 1000.0, 1000.0, false},
        {PracticeMode::MixedCase, 35.0f, 1000.0, 1000.0, true},
        {PracticeMode::AllKeys, 44.0f, 1000.0, 1000.0, false},
        {PracticeMode::Digits, 27.0f, 1000.0, 1000.0, false},
        {PracticeMode::Digits, 28.0f, 1000.0, 1000.0, true},
        {PracticeMode::LettersOnly, 20.0f, 86390.0, 10.0, true},  // over midnight
        {PracticeMode::LettersOnly, 20.0f, 86390.0, 11.0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isPlausible(c.mode, c.time, c.go, c.now), c.plausible)
            << static_cast<int>(c.mode) << " " << c.time << " " << c.now - c.go;
}

// 200 keys at 100 ms make 20.0 s in five 4.0 s laps, the first stored run, so it is a new best and
// the name is asked.
TEST(EndOfRunFlow, FirstRunInEmptyFolderIsNewBestWithEveryFileWritten) {
    Rig rig;
    rig.answerName = [](const RankDialogInfo&) { return std::string("たろう"); };
    rig.typeRun(100);  // 200 keys at 100 ms: 20.0 s

    EXPECT_EQ(rig.lastResult().place, 0);
    EXPECT_EQ(rig.lap5Text, "4.0 ");
    EXPECT_EQ(rig.elapsedText, "20.0 ");
    EXPECT_EQ(rig.levelText, std::string(GradeTime(PracticeMode::LettersOnly, 20.0).code));
    ASSERT_EQ(rig.rankInfos.size(), 1u);
    EXPECT_EQ(rig.rankInfos[0].outcome, RankOutcome::NewBest);
    EXPECT_TRUE(rig.lines.empty());
    EXPECT_TRUE(rig.warnings.empty());

    // The order of the flow: figures before ranking, idle before the top 15,
    // the top 15 asked for with the record detail screen after it.
    EXPECT_LT(rig.at("stopElapsedTimer"), rig.at("stopKeys"));
    // The run's files are stored once, after the name; the commands follow them.
    EXPECT_LT(rig.at("rankDialog"), rig.at("saveModeState"));
    EXPECT_LT(rig.at("saveModeState"), rig.at("enableResultCommands"));
    EXPECT_LT(rig.at("showRunFigures"), rig.at("rankDialog"));
    EXPECT_LT(rig.at("rankDialog"), rig.at("prepareIdle"));
    EXPECT_LT(rig.at("prepareIdle"), rig.at("top15+detail"));
    EXPECT_EQ(rig.top15Places, std::vector<int>{0});
    EXPECT_EQ(rig.count("prepareIdle"), 1);
    EXPECT_EQ(rig.count("saveModeState"), 1);
    // The top-15 screen opens the record detail screen itself.
    EXPECT_EQ(rig.count("detail"), 0);
    EXPECT_TRUE(rig.bestDetail);
    EXPECT_TRUE(rig.noMissDetail);
    EXPECT_EQ(rig.engine.state(), RunState::Idle);

    const TopTable t = rig.storedTable();
    EXPECT_EQ(t[0].name, "たろう");
    EXPECT_FLOAT_EQ(t[0].time, 20.0f);
    EXPECT_EQ(t[0].date, "13.10.26");
    EXPECT_FLOAT_EQ(t[1].time, kEmptyEntryTime);
    EXPECT_EQ(t.runCounter(), 1);
    EXPECT_EQ(t.lastName(), "たろう");
    EXPECT_FLOAT_EQ(t[LastPlacesSlot].time, 20.0f);  // new-best mark
    EXPECT_FLOAT_EQ(t.bestLaps()[0], 4.0f);

    const DetailRecords d = rig.storedDetails();
    EXPECT_FLOAT_EQ(d[LastRunRecord].time, 20.0f);
    EXPECT_FLOAT_EQ(d[BestRunRecord].time, 20.0f);
    EXPECT_FLOAT_EQ(d[NoMissRecord].time, 20.0f);
    EXPECT_TRUE(d[FewMissRecord].isEmpty());

    ASSERT_EQ(rig.historyLines().size(), 1u);
    EXPECT_TRUE(rig.has("Detail.txt"));
    const PastLog past = LoadPastLog(rig.dir.path());
    EXPECT_EQ(past[0].date, "13.10.26");
    EXPECT_EQ(past[0].modes[0].runs, 1);
    EXPECT_TRUE(rig.has(kSettingsFileName));
    EXPECT_EQ(rig.engine.currentRun().laps, (std::array<float, 5>{}));  // laps cleared at the end
}

// The same 20 s with one miss ties the stored best: it goes after it at place 1, shown as rank 1,
// and both runs open the top-15 screen with their own place.
TEST(EndOfRunFlow, TieWithTheBestIsRankOneTiedAndNoNewBest) {
    Rig rig;
    rig.answerName = [](const RankDialogInfo&) { return std::string("first"); };
    rig.typeRun(100);
    const DetailRecords before = rig.storedDetails();
    rig.answerName = [](const RankDialogInfo&) { return std::string("second"); };
    rig.clock.advance(60000);
    rig.typeRun(100, 5);  // same time, one miss

    EXPECT_EQ(rig.lastResult().place, 1);
    EXPECT_EQ(rig.lastResult().tieCount, 1);
    EXPECT_EQ(rig.top15Places, (std::vector<int>{0, 1}));
    ASSERT_EQ(rig.rankInfos.size(), 2u);
    EXPECT_EQ(rig.rankInfos[1].outcome, RankOutcome::TopTie);
    EXPECT_EQ(rig.rankInfos[1].shownRank, 1);
    EXPECT_EQ(rig.rankInfos[1].name, "first");  // the last entered name is offered

    const TopTable t = rig.storedTable();
    EXPECT_EQ(t[0].name, "first");
    EXPECT_EQ(t[1].name, "second");
    EXPECT_EQ(t[0].misses, 0);
    EXPECT_EQ(t[1].misses, 1);
    // The best record stays the first run: equal is not better.
    EXPECT_EQ(rig.storedDetails()[BestRunRecord], before[BestRunRecord]);
    EXPECT_FLOAT_EQ(rig.storedDetails()[FewMissRecord].time, 20.0f);
    EXPECT_EQ(t.runCounter(), 2);
    EXPECT_EQ(rig.historyLines().size(), 2u);
}

// A table whose first n entries are faster than any run of the tests.
void fillTable(Rig& rig, int n) {
    // Times 10.00, 10.01 … are all faster than any run these tests type; only the first 15 get
    // names. session.load() then makes the session's memory match the written file.
    TopTable t = LoadTopTable(rig.dir.path(), PracticeMode::LettersOnly);
    for (int i = 0; i < n; ++i) {
        t[i].name = i < 15 ? "p" + std::to_string(i + 1) : "";
        t[i].time = 10.0f + 0.01f * static_cast<float>(i);
        t[i].laps = {2, 2, 2, 2, 2};
        t[i].date = "13.10.01";
    }
    ASSERT_TRUE(WriteTopTable(rig.dir.path(), PracticeMode::LettersOnly, t));
    rig.session.load();
}

// With 15 faster entries, the 20 s run is at place 15, rank 16. It gets no name, so the last name
// stays, and it is behind the best by 20 − 10 = 10 and behind 15th by 20 − 10.14 = 9.86.
TEST(EndOfRunFlow, RunPlacedSixteenthGetsNoNameButIsStored) {
    Rig rig;
    fillTable(rig, 15);
    rig.edit([](ModeState& s) { s.lastName = "kept"; });
    rig.typeRun(100);

    EXPECT_EQ(rig.lastResult().place, 15);
    ASSERT_EQ(rig.rankInfos.size(), 1u);
    EXPECT_EQ(rig.rankInfos[0].outcome, RankOutcome::LowerNoTie);
    EXPECT_EQ(rig.rankInfos[0].shownRank, 16);
    EXPECT_NEAR(rig.rankInfos[0].behindBest, 10.0f, 1e-4);
    EXPECT_NEAR(rig.rankInfos[0].behind15th, 9.86f, 1e-4);

    const TopTable t = rig.storedTable();
    EXPECT_EQ(t[15].name, "");
    EXPECT_FLOAT_EQ(t[15].time, 20.0f);
    EXPECT_EQ(t[14].name, "p15");
    EXPECT_EQ(t.lastName(), "kept");
    // Not a top-15 run: nothing to ask, so stored before the dialog; then the
    // record detail screen, then idle.
    EXPECT_EQ(rig.count("top15+detail"), 0);
    EXPECT_LT(rig.at("saveModeState"), rig.at("rankDialog"));
    EXPECT_LT(rig.at("detail"), rig.at("prepareIdle"));
    EXPECT_EQ(rig.count("saveModeState"), 1);
    EXPECT_EQ(rig.historyLines().size(), 1u);
}

// A full table of faster entries gives place 100. The ranked entries stay as they were, but the
// run still counts, fills the last-run record, and adds its history line and past-log run.
TEST(EndOfRunFlow, RunNotPlacedLeavesRankedEntriesAlone) {
    Rig rig;
    fillTable(rig, 100);
    rig.state.settings.setDetailsEachRun(false);
    const TopTable before = rig.storedTable();
    rig.typeRun(100);

    EXPECT_EQ(rig.lastResult().place, 100);
    ASSERT_EQ(rig.rankInfos.size(), 1u);
    EXPECT_EQ(rig.rankInfos[0].outcome, RankOutcome::NotPlaced);
    EXPECT_NEAR(rig.rankInfos[0].behindBest, 10.0f, 1e-4);
    EXPECT_EQ(rig.count("detail"), 0);  // no detail screen after each run
    EXPECT_EQ(rig.count("saveModeState"), 1);

    const TopTable t = rig.storedTable();
    for (int i = 0; i < kRankedEntries; ++i) EXPECT_EQ(t[i], before[i]) << i;
    EXPECT_EQ(t.runCounter(), 1);
    EXPECT_FLOAT_EQ(rig.storedDetails()[LastRunRecord].time, 20.0f);
    EXPECT_EQ(rig.historyLines().size(), 1u);
    EXPECT_EQ(LoadPastLog(rig.dir.path())[0].modes[0].runs, 1);
}

// The stored first run makes every file exist, so the byte snapshot covers them all. The clock
// then runs 0.6 s ahead of a 20 s run that is under the letters-only limit.
TEST(EndOfRunFlow, ImplausibleRunChangesNoFile) {
    Rig rig;
    rig.typeRun(100);  // a stored run first, so that every kind of file exists
    ASSERT_TRUE(rig.has("KFPast.Log"));
    const auto before = test::snapshot(rig.dir.path());
    const int counter = rig.records().runCounter;
    rig.events.clear();
    rig.rankInfos.clear();

    rig.clock.advance(60000);
    rig.typeRun(100, -1, 600);  // the wall clock is 0.6 s ahead of the 20 s total

    EXPECT_FALSE(rig.lastResult().stored);
    ASSERT_EQ(rig.warnings.size(), 1u);
    EXPECT_EQ(rig.warnings[0], "動作が不安定になっています。記録の保存に失敗しました。");
    EXPECT_LT(rig.at("warn"), rig.at("prepareIdle"));
    // An implausible run only warns before going idle: no save, no rank dialog and no counted run.
    EXPECT_EQ(rig.count("saveModeState"), 0);
    EXPECT_TRUE(rig.rankInfos.empty());
    EXPECT_EQ(rig.records().runCounter, counter);
    EXPECT_EQ(rig.engine.state(), RunState::Idle);
    EXPECT_EQ(test::snapshot(rig.dir.path()), before);
}

TEST(EndOfRunFlow, SlowRunWithTheSameClockGapIsStored) {
    Rig rig;
    // 160 ms per key gives 32 s, above the letters-only limit, so the same 0.6 s gap is not
    // checked.
    rig.typeRun(160, -1, 600);  // 32 s: above the letters-only limit, not checked
    EXPECT_TRUE(rig.lastResult().stored);
    EXPECT_TRUE(rig.warnings.empty());
    EXPECT_EQ(rig.historyLines().size(), 1u);
}

// Esc during the second run may change only today's aborted-run history file, and only when
// keeping aborted runs is on; the run counter stays at the first run's 1.
TEST(EndOfRunFlow, AbortedRunWritesOnlyItsHistoryLineWhenWanted) {
    for (bool save : {false, true}) {
        SCOPED_TRACE(save);
        Rig rig;
        rig.typeRun(100);
        const auto before = test::snapshot(rig.dir.path());
        rig.state.settings.setKeepsAbortedRuns(save);
        rig.clock.advance(60000);
        rig.typeRun(100, -1, 0, 50);
        rig.engine.keyDown(27);  // Esc in the middle of lap 2
        EXPECT_EQ(rig.engine.state(), RunState::Idle);

        auto after = test::snapshot(rig.dir.path());
        const std::string aborted = rig.historyFile(false);
        if (save) {
            ASSERT_EQ(after.count(aborted), 1u);
            EXPECT_EQ(rig.historyLines(false).size(), 1u);
            after.erase(aborted);
        }
        EXPECT_EQ(after, before);
        EXPECT_EQ(rig.records().runCounter, 1);
    }
}

// The end message comes last, and onEnd proves that every file of the run was already written when
// it came.
TEST(EndOfRunFlow, OnceModeEndsTheProgramAfterEveryFileIsWritten) {
    Rig rig;
    rig.session.setOnceMode(true);
    bool filesThere = false;
    rig.onEnd = [&] {
        filesThere = rig.has("Detail.txt") && rig.has("KFPast.Log") && rig.historyLines().size() == 1 &&
                     rig.storedTable().runCounter() == 1;
    };
    rig.typeRun(100);
    EXPECT_EQ(rig.endMessage, "終了します。");
    EXPECT_TRUE(filesThere);
    EXPECT_EQ(rig.events.back(), "endProgram");
}

// Compact mode asks nothing and opens no screens; it shows only result lines. The first run has no
// name known, so it gets the time of day; the second takes the last entered name.
TEST(EndOfRunFlow, CompactModeShowsOnlyTheResultLine) {
    Rig rig;
    rig.state.settings.setCompactMode(true);
    rig.state.settings.setDetailsEachRun(true);
    rig.typeRun(100);  // new best, no name known: the time of day
    rig.edit([](ModeState& s) { s.lastName = "ハナコ"; });
    rig.clock.advance(60000);
    rig.typeRun(90, 3);  // 18 s with one miss: the new best again

    EXPECT_TRUE(rig.rankInfos.empty());
    EXPECT_EQ(rig.count("detail") + rig.count("top15") + rig.count("top15+detail"), 0);
    ASSERT_EQ(rig.lines.size(), 2u);
    EXPECT_EQ(rig.lines[1].caption, "大文字のみ　成績");
    EXPECT_EQ(rig.lines[1].rank, "新記録！");
    EXPECT_EQ(rig.lines[1].time, "Time: 18.000s");
    EXPECT_EQ(rig.lines[1].misses, "Ms: 1");
    EXPECT_EQ(rig.lines[1].level, rig.levelText);

    const TopTable t = rig.storedTable();
    EXPECT_EQ(t[0].name, "ハナコ");
    EXPECT_EQ(t[1].name, "12:00:21");  // the first run ended 21 s after noon
    EXPECT_EQ(t.lastName(), "ハナコ");
}

// An empty answer stores the time of day and empties the last name; no answer at all keeps the
// name buffer for the entry and as the last name.
TEST(EndOfRunFlow, NameOfATopFifteenRun) {
    // An empty name stores the time the dialog opened; closing the dialog
    // without OK keeps the name buffer, which the entry then gets.
    Rig rig;
    rig.edit([](ModeState& s) { s.lastName = "old"; });
    rig.answerName = [](const RankDialogInfo&) { return std::string(); };
    rig.typeRun(100);
    EXPECT_EQ(rig.storedTable()[0].name, "12:00:21");
    EXPECT_EQ(rig.records().lastName, "");

    rig.edit([](ModeState& s) { s.lastName = "buffer"; });
    rig.answerName = [](const RankDialogInfo&) { return std::nullopt; };
    rig.clock.advance(60000);
    rig.typeRun(95);
    EXPECT_EQ(rig.storedTable()[0].name, "buffer");
    EXPECT_EQ(rig.records().lastName, "buffer");
}

TEST(EndOfRunFlow, DigitsModeRunKeepsItsKeyUseWithTheNewBest) {
    Rig rig(PracticeMode::Digits);
    rig.state.settings.setCompactMode(true);
    rig.typeRun(100);
    ASSERT_EQ(rig.lastResult().place, 0);
    // Blank drill cells are typed with the space bar, so key use counts 200 − blanks digits in
    // laps[0] and the blanks in laps[2].
    int blanks = 0;
    for (const auto& cell : rig.engine.finishedLog().drill) blanks += cell == "＿";
    const TopTable t = LoadTopTable(rig.dir.path(), PracticeMode::Digits);
    EXPECT_FLOAT_EQ(t[KeyUseSlot].laps[0], static_cast<float>(200 - blanks));  // main-row digits
    EXPECT_FLOAT_EQ(t[KeyUseSlot].laps[2], static_cast<float>(blanks));        // space bar
    EXPECT_EQ(rig.lines.at(0).caption, "数字　成績");
    EXPECT_TRUE(std::filesystem::exists(rig.dir.path() / "DtldNum.log"));
}

// The record files of the mode, without the temporary files of a batch.
std::map<std::string, std::string> recordFiles(const Rig& rig) {
    auto files = test::snapshot(rig.dir.path());
    std::erase_if(files, [](const auto& f) { return f.first.find(".tmp") != std::string::npos; });
    files.erase("Detail.txt");
    return files;
}

// Each case fails one write step of one record file with the given errno. The whole batch must
// roll back, in the files and in memory, with one report naming that file first and no temporary
// file left.
TEST(EndOfRunFlow, AFailedWriteStoresNoneOfTheRunAndSaysSo) {
    const struct {
        WriteStep step;
        const char* file;
        int err;
    } cases[] = {
        {WriteStep::Write, "KFPast.Log", ENOSPC},
        {WriteStep::Flush, "DtldLorS.log", EIO},
        {WriteStep::Create, "TimeLorS.log", EACCES},
        {WriteStep::Rename, "DtldLorS.log", EIO},  // the first rename: nothing is in place yet
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(writeStepName(c.step)) + " " + c.file);
        Rig rig;
        rig.typeRun(100);  // a stored run first, so that every file exists
        rig.reports.clear();
        const auto before = recordFiles(rig);
        // A best-based target, which the new best below would move with its
        // pace, and a name the rank-in dialog would replace.
        rig.edit([&](ModeState& s) {
            // A best-based target and a last name give the new 18 s best something to move and the
            // name dialog something to replace, so the rollback of memory can be seen.
            s.target = Target{4.0f, TargetKind::Best};
            s.pace = ComputePaceValues(rig.mode, s.target, {});
            s.lastName = "まえ";
        });
        rig.answerName = [](const RankDialogInfo&) { return std::string("あと"); };
        const TopTable tableBefore = rig.records().table;
        const int counterBefore = rig.records().runCounter;
        const Target targetBefore = rig.records().target;
        const PaceValues paceBefore = rig.records().pace;

        setWriteStepHookForTesting([&](WriteStep step, const std::filesystem::path& file) {
            return step == c.step && file.filename() == c.file ? c.err : 0;
        });
        rig.clock.advance(60000);
        rig.typeRun(90);
        setWriteStepHookForTesting({});

        EXPECT_TRUE(recordFiles(rig) == before);
        EXPECT_TRUE(rig.records().table == tableBefore) << "memory keeps no trace of the run either";
        EXPECT_EQ(rig.records().runCounter, counterBefore);
        EXPECT_EQ(rig.records().target, targetBefore);
        EXPECT_EQ(rig.records().pace, paceBefore);
        EXPECT_EQ(rig.records().lastName, "まえ");
        ASSERT_EQ(rig.reports.size(), 1u);
        EXPECT_TRUE(rig.reports[0].failed());
        EXPECT_TRUE(rig.reports[0].leftAsBefore);
        EXPECT_EQ(rig.reports[0].items.at(0).file.filename(), c.file);
        for (const auto& e : std::filesystem::directory_iterator(rig.dir.path()))
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
        // The failure first, and nothing that shows the run as stored; only a
        // rename failing after the name was asked comes later.
        if (c.step == WriteStep::Rename) continue;
        // base() of the reverse iterator at the last finishRun points one past it, so `after`
        // holds only the events that followed the last run.
        const auto run = std::find(rig.events.rbegin(), rig.events.rend(), "finishRun").base();
        const std::vector<std::string> after(run, rig.events.end());
        EXPECT_NE(std::find(after.begin(), after.end(), "reportFiles"), after.end());
        for (const char* success : {"rankDialog", "resultLine", "top15", "top15+detail", "detail"})
            EXPECT_EQ(std::find(after.begin(), after.end(), success), after.end()) << success;
    }
}

// A record file that cannot be read is never written over; the run is not
// stored, and that is the first thing the user hears.
TEST(EndOfRunFlow, AnUnreadableRecordFileIsToldFirstAndLeftAsItIs) {
    // A symlink to itself cannot be opened, so reading reports CannotRead; the link must stay, no
    // rank dialog comes, and the counter and history keep only the first run.
    Rig rig;
    rig.typeRun(100);
    rig.reports.clear();
    rig.events.clear();
    const auto past = rig.dir.path() / "KFPast.Log";
    std::filesystem::remove(past);
    std::filesystem::create_symlink("KFPast.Log", past);  // a link to itself cannot be opened

    rig.clock.advance(60000);
    rig.typeRun(90);  // a new best

    EXPECT_EQ(std::filesystem::read_symlink(past), "KFPast.Log");
    ASSERT_EQ(rig.reports.size(), 1u);
    EXPECT_TRUE(rig.reports[0].leftAsBefore);
    EXPECT_EQ(rig.reports[0].items.at(0).problem, FileProblem::CannotRead);
    EXPECT_EQ(std::count(rig.events.begin(), rig.events.end(), "rankDialog"), 0);
    EXPECT_EQ(rig.storedTable().runCounter(), 1);
    EXPECT_EQ(rig.historyLines().size(), 1u);
}

// A settings file that cannot be created is reported, but with leftAsBefore false: the run's
// records are stored anyway.
TEST(EndOfRunFlow, SettingsThatCannotBeWrittenDoNotKeepTheRunFromBeingStored) {
    Rig rig;
    setWriteStepHookForTesting([](WriteStep step, const std::filesystem::path& file) {
        return step == WriteStep::Create && file.filename() == kSettingsFileName ? EACCES : 0;
    });
    rig.typeRun(100);
    setWriteStepHookForTesting({});
    ASSERT_EQ(rig.reports.size(), 1u);
    ASSERT_EQ(rig.reports[0].items.size(), 1u);
    EXPECT_EQ(rig.reports[0].items[0].file.filename(), kSettingsFileName);
    EXPECT_FALSE(rig.reports[0].leftAsBefore);
    EXPECT_FLOAT_EQ(rig.storedTable()[0].time, 20.0f);
    EXPECT_EQ(rig.historyLines().size(), 1u);
}

// Inside the name dialog, the record files must still equal their state before the run; the new
// run is written only after the answer.
TEST(EndOfRunFlow, NoRecordFileChangesWhileTheNameIsAsked) {
    Rig rig;
    rig.typeRun(100);
    const auto before = recordFiles(rig);
    bool asked = false;
    rig.answerName = [&](const RankDialogInfo&) {
        asked = true;
        EXPECT_TRUE(recordFiles(rig) == before);  // a kill now loses the run, and only the run
        return std::optional<std::string>("じろう");
    };
    rig.clock.advance(60000);
    rig.typeRun(90);
    ASSERT_TRUE(asked);
    EXPECT_EQ(rig.storedTable()[0].name, "じろう");
    EXPECT_EQ(rig.storedTable().runCounter(), 2);
    EXPECT_EQ(rig.historyLines().size(), 2u);
}

// A folder named Detail.txt cannot take the export; this is reported as NotAFile while all the
// records still get the run.
TEST(EndOfRunFlow, AnExportThatCannotBeWrittenIsReportedAndTheRunIsStored) {
    Rig rig;
    std::filesystem::create_directory(rig.dir.path() / "Detail.txt");
    rig.typeRun(100);
    ASSERT_EQ(rig.reports.size(), 1u);
    ASSERT_EQ(rig.reports[0].items.size(), 1u);
    EXPECT_EQ(rig.reports[0].items[0].problem, FileProblem::NotAFile);
    EXPECT_FALSE(rig.reports[0].leftAsBefore);
    EXPECT_FLOAT_EQ(rig.storedTable()[0].time, 20.0f);
    EXPECT_FLOAT_EQ(rig.storedDetails()[LastRunRecord].time, 20.0f);
    EXPECT_EQ(LoadPastLog(rig.dir.path())[0].modes[0].runs, 1);
    EXPECT_EQ(rig.historyLines().size(), 1u);
}

// Bytes of a record file with one text length (just before `marker`) broken.
std::string withBrokenLength(std::string bytes, const std::string& marker) {
    // The marker must be in the bytes; the two bytes before it, the length of that text, are set
    // to 0xFF so reading stops there as damaged.
    const auto at = bytes.find(marker);
    EXPECT_NE(at, std::string::npos) << marker;
    bytes[at - 2] = '\xFF';
    bytes[at - 1] = '\xFF';
    return bytes;
}

// A damaged file used to be read up to the damage and then written over: a
// whole table, the detail records or a year of day counts were gone.
TEST(DamagedRecordFiles, TheReadablePartIsKeptAndTheOriginalSetAsideOnce) {
    Rig rig;
    const auto& dir = rig.dir;
    TopTable table;
    for (int i = 0; i < 30; ++i) {
        table[i].name = "name" + std::to_string(i);
        table[i].time = 30.0f + static_cast<float>(i);
        table[i].laps = {6, 6, 6, 6, 6};
        table[i].date = "13.09.01";
    }
    DetailRecords details;
    for (int i = 0; i < 10; ++i) {
        details[i].time = 30.0f + static_cast<float>(i);
        details[i].date = "13.09." + std::string(i < 9 ? "0" : "") + std::to_string(i + 1);
    }
    PastLog past;
    for (int i = 0; i < 200; ++i) past[i].date = "d" + std::to_string(1000 + i);

    const std::map<std::string, std::string> damaged = {
        {"TimeLorS.log", withBrokenLength(formatTopTable(table), "name20")},
        {"DtldLorS.log", withBrokenLength(formatDetails(details), "13.09.06")},
        {"KFPast.Log", withBrokenLength(formatPastLog(past), "d1100")},
    };
    for (const auto& [name, bytes] : damaged) ASSERT_TRUE(replaceFile(dir / name, bytes));

    FileRead read;
    rig.edit([&](ModeState& s) { s.table = LoadTopTable(dir.path(), PracticeMode::LettersOnly, &read); });
    EXPECT_EQ(read.state, ReadState::Damaged);
    EXPECT_EQ(rig.records().table[19].name, "name19");
    (void)LoadDetails(dir.path(), PracticeMode::LettersOnly, &read);
    EXPECT_EQ(read.state, ReadState::Damaged);
    (void)LoadPastLog(dir.path(), &read);
    EXPECT_EQ(read.state, ReadState::Damaged);

    // Storing the run must set aside each damaged original once, as a kept copy holding exactly
    // the damaged bytes, and must write whole files in its place.
    rig.typeRun(100);  // 20 s: a new best

    ASSERT_EQ(rig.reports.size(), 1u);
    std::map<std::string, std::string> copies;
    for (const FileResult& r : rig.reports[0].items) {
        EXPECT_TRUE(r.ok()) << describe(r);
        copies[r.file.filename().string()] = readFile(r.keptCopy).value_or("<none>");
    }
    EXPECT_EQ(copies, damaged);

    const TopTable t = rig.storedTable();
    EXPECT_TRUE(topTableBytesWhole(*readFile(dir / "TimeLorS.log")));
    // The new best at slot 0 moves every kept entry down one, so entry 19, the last before the
    // damage, is now at 20.
    EXPECT_EQ(t[20].name, "name19");  // below the new best, everything before the damage
    const DetailRecords d = rig.storedDetails();
    EXPECT_EQ(d[5].date, "13.09.05");
    EXPECT_FLOAT_EQ(d[LastRunRecord].time, 20.0f);
    const PastLog p = LoadPastLog(dir.path(), &read);
    EXPECT_EQ(read.state, ReadState::Whole);
    // Past-log entries are read up to the damaged one at index 100; today's entry goes in front,
    // so the old index 99 is now at 100.
    EXPECT_EQ(p[100].date, "d1099");

    // Told once: the next run finds whole files.
    rig.reports.clear();
    rig.clock.advance(60000);
    rig.typeRun(100);
    EXPECT_TRUE(rig.reports.empty());
}

// A pipe or a folder where the detail file belongs must never be written over: its type stays, the
// records stay as they were, and the first report item names it with its problem.
TEST(DamagedRecordFiles, AFileThatCannotBeReadIsNeverWrittenOver) {
    const struct {
        const char* what;
        FileProblem problem;
    } cases[] = {{"pipe", FileProblem::NotRegular}, {"folder", FileProblem::NotAFile}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        const auto path = rig.dir / "DtldLorS.log";
        std::filesystem::remove(path);
        if (std::string(c.what) == "pipe")
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        else
            std::filesystem::create_directory(path);
        const auto before = recordFiles(rig);

        rig.typeRun(100);

        EXPECT_EQ(std::filesystem::symlink_status(path).type(), std::string(c.what) == "pipe"
                                                                    ? std::filesystem::file_type::fifo
                                                                    : std::filesystem::file_type::directory);
        EXPECT_TRUE(recordFiles(rig) == before);
        ASSERT_EQ(rig.reports.size(), 1u);
        ASSERT_FALSE(rig.reports[0].items.empty());
        EXPECT_EQ(rig.reports[0].items[0].problem, c.problem);
        EXPECT_EQ(rig.reports[0].items[0].file, path);
    }
}

// Record files that are symlinks stay symlinks after a run, and the files they point to receive
// the data.
TEST(LinkedRecordFiles, LinksSurviveARunAndTheirTargetsGetIt) {
    Rig rig;
    test::TempDir synced;
    for (const char* name : {"TimeLorS.log", "DtldLorS.log", "KFPast.Log"}) {
        ASSERT_TRUE(replaceFile(synced / name, ""));
        std::filesystem::remove(rig.dir / name);
        std::filesystem::create_symlink(synced / name, rig.dir / name);
    }
    rig.typeRun(100);
    EXPECT_TRUE(rig.reports.empty());
    for (const char* name : {"TimeLorS.log", "DtldLorS.log", "KFPast.Log"}) {
        EXPECT_TRUE(std::filesystem::is_symlink(rig.dir / name)) << name;
        EXPECT_GT(std::filesystem::file_size(synced / name), 0u) << name;
    }
    EXPECT_FLOAT_EQ(readTopTableFile(synced / "TimeLorS.log")[0].time, 20.0f);
}

// QApplication takes the user's locale into the C library: under a
// comma-decimal locale "46.700" once read back as 46, a level too good.
TEST(EndOfRunFlow, NumbersIgnoreACommaDecimalLocale) {
    // The current locale is saved and restored before any assertion runs, so a failure cannot
    // leave the comma locale for later tests.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        ADD_FAILURE() << "de_DE.UTF-8 is missing: scripts/install-deps generates it";
        return;
    }
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    Rig rig(PracticeMode::MixedCase);
    rig.engine.StartCountdown();
    rig.clock.advance(1000);
    rig.engine.countdownTick();
    // 199 keys at 233 ms take 46.367 s, and the last at 333 ms brings the total to 46.700 s;
    // keyDown gets the upper-case key and character the typed character, with a blank cell typed
    // as a space.
    for (int i = 0; i < 200; ++i) {  // 199 keys at 233 ms, the last after 333 ms: 46.700 s
        rig.clock.advance(i == 199 ? 333 : 233);
        const std::string cell = rig.engine.drill()[i];
        const char c = cell == "＿" ? ' ' : cell[0];
        rig.engine.keyDown(std::toupper(static_cast<unsigned char>(c)));
        rig.engine.character(static_cast<unsigned char>(c));  // judged by the character typed
    }
    std::setlocale(LC_ALL, previous.c_str());

    ASSERT_TRUE(rig.lastResult().stored);
    // 46.7 and 46.0 must give different levels, or reading "46.700" as 46 would go unnoticed.
    ASSERT_NE(GradeTime(PracticeMode::MixedCase, 46.7f).code, GradeTime(PracticeMode::MixedCase, 46.0f).code);
    EXPECT_EQ(rig.levelText, std::string(GradeTime(PracticeMode::MixedCase, 46.7f).code));
    ASSERT_EQ(rig.historyLines().size(), 1u);
    EXPECT_NE(rig.historyLines()[0].find(" 46.700,"), std::string::npos) << rig.historyLines()[0];
    const std::string detail = readFile(rig.dir / "Detail.txt").value_or("");
    EXPECT_NE(detail.find("Total   46.700"), std::string::npos);
    EXPECT_FALSE(std::regex_search(detail, std::regex("[0-9],[0-9]"))) << "no decimal comma in Detail.txt";
}

// A best-based target of 4.0 per lap means 20 s in all. An 18 s run reaches it and moves the
// target and its pace to 18 / 5 = 3.6 per lap, both in memory and in the stored table's mode
// state.
TEST(EndOfRunFlow, NewBestMovesABestBasedTargetAndItsPace) {
    Rig rig;
    rig.edit([](ModeState& s) { s.target = Target{4.0f, TargetKind::Best}; });  // 20 s target total
    rig.typeRun(90);                                                            // 18 s
    EXPECT_EQ(rig.targetMessage, "目標達成！");
    EXPECT_TRUE(rig.targetReached);
    EXPECT_FLOAT_EQ(rig.records().target.value, 3.6f);
    EXPECT_EQ(rig.targetChanges, 1);
    EXPECT_FLOAT_EQ(rig.records().pace.p1, 3.6f);
    EXPECT_EQ(targetFromRecord(rig.storedTable().modeState()).value, 3.6f);
}

}  // namespace
}  // namespace kf
