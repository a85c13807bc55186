// Every screen at 大, 中 and 小 with the widest values a real user can have
// (the slowest typist's times and laps, the most misses, five-digit counts,
// 15-byte names, the longest captions): every label's text must fit its box.
#include "analysis/screens/form_d.h"
#include "records/past_log.h"
#include "records/settings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "analysis/history_lines.h"
#include "core/file_io.h"
#include "core/format.h"
#include "analysis/screens/frm_all_rireki.h"
#include "analysis/screens/frm_heavy.h"
#include "analysis/screens/frm_sougou.h"
#include "app/app_navigator.h"
#include "practice/screens/frm_keika_time.h"
#include "practice/run_engine.h"
#include "practice/screens/frm_miss.h"
#include "practice/screens/key_guide_window.h"
#include "practice/screens/practice_screen.h"
#include "ranking/national_ranking.h"
#include "ranking/screens/form_soufu.h"
#include "ranking/screens/frm_load.h"
#include "ranking/screens/frm_mokuhyou.h"
#include "ranking/screens/frm_webrkg.h"
#include "records/end_of_run.h"
#include "records/screens/form_10.h"
#include "records/screens/form_t.h"
#include "records/screens/frm_dialog.h"
#include "records/screens/frm_dialog2.h"
#include "records/screens/frm_keikoku.h"
#include "records/screens/frm_rireki.h"
#include "support/qt/fit_check.h"
#include "support/temp_dir.h"
#include "ui/qt_bridge.h"

namespace kf {
namespace {

using M = PracticeMode;
// The four modes each test walks through; WidestData writes one top table and one detail set per
// mode, and its past log indexes modes 0 to 3 in this same order.
constexpr M kModes[] = {M::LettersOnly, M::MixedCase, M::AllKeys, M::Digits};
// Each size is passed to a screen's constructor or put in the settings slot, so every screen is
// checked at all three.
constexpr int kSizes[] = {kSizeLarge, kSizeMedium, kSizeSmall};
// Fifteen copies of the widest Latin glyph, so a name box that holds this holds any name of that
// length.
const char* const kWidestName = "WWWWWWWWWWWWWWW";  // 15 bytes, the widest glyphs

// The slowest runs a mode lets finish, in two shapes: laps 1–4 as slow as the
// limits allow, and a last lap of three digits after faster ones.
std::array<float, kLaps> slowLaps(M mode, int shape) {
    // Laps are built to add up to half a second under the mode's run limit, so the run still
    // counts as finished.
    const float run = runLimitSeconds(mode) - 0.5f;
    if (shape == 0) {
        // Shape 0: each of the first four laps is the lap limit or a quarter of what leaves lap 5
        // at least 10 seconds, whichever is smaller, less 1 ms. With a lap limit of 98 and a run
        // limit of 480: run 479.5, min(98, 117.375) - 0.001 = 97.999.
        const float lap = std::min(lapLimitSeconds(mode), (run - 10.0f) / 4.0f) - 0.001f;
        // Stepping down by 1.111 gives each lap different digits, so no column is measured with
        // one repeated value.
        const std::array<float, 4> first{lap, lap - 1.111f, lap - 2.222f, lap - 3.333f};
        // The fifth lap takes whatever is left, so the laps sum to the run value up to float
        // rounding.
        return {first[0], first[1], first[2], first[3], run - (first[0] + first[1] + first[2] + first[3])};
    }
    // Shape 1: four quick laps and a long fifth. With a run limit of 480 that gives 479.5 - 83.552
    // = 395.948, a three-digit lap.
    return {20.888f, 20.888f, 20.888f, 20.888f, run - 4 * 20.888f};
}

float total(const std::array<float, kLaps>& laps) {
    float t = 0;
    for (float lap : laps) t += lap;
    return t;
}

// Fills every ranked entry of a mode's table, and its place lists, with values as wide as a
// finished run allows.
TopTable widestTable(M mode) {
    TopTable t;
    PlaceList empty;
    empty.fill(kEmptyFirstKey);
    t.setFirstKeyList(empty);
    // Entries alternate between the two lap shapes, so both layouts appear in one table.
    for (int i = 0; i < kRankedEntries; ++i) {
        TopRecord& r = t[i];
        r.laps = slowLaps(mode, i % 2);
        // Each time is the lap total, capped one second under the run limit, then lowered by 0.05
        // for each place it stands above the last. Entry 0 is the fastest and every time differs,
        // so the table stays in order.
        r.time = std::min(total(r.laps), runLimitSeconds(mode) - 1.0f) - 0.05f * static_cast<float>(kRankedEntries - i);
        r.misses = 49;
        r.name = kWidestName;
        // The dotted date with a trailing mark, the longer of the two forms the date parser
        // accepts.
        r.date = "26.12.28 *";
    }
    PlaceList laps;
    // Place i sits 10 - i ms under the lap limit, so the best laps rise by 1 ms a place while all
    // staying valid.
    for (int i = 0; i < kListPlaces; ++i) laps[i] = lapLimitSeconds(mode) - 0.001f * static_cast<float>(10 - i);
    t.setBestLaps(laps);
    PlaceList speeds;
    // One speed fills every place of both speed lists.
    speeds.fill(12000.0f / (runLimitSeconds(mode) - 1.0f) * 1000.0f);
    t.setTopSpeedList(speeds);
    t.setSlowSpeedList(speeds);
    t[ModeStateSlot].name = kWidestName;
    return t;
}

// Builds one detail record for a mode in the given lap shape, with every count and time at its
// widest.
DetailRecord widestDetail(M mode, int shape) {
    DetailRecord r;
    const char* chars[] = {"W", "W", "W", "0"};
    // Digits mode shows "0" and AllKeys shows "@"; every other mode shows "W".
    r.chars.fill(mode == M::Digits ? chars[3] : mode == M::AllKeys ? "@" : chars[0]);
    r.laps = slowLaps(mode, shape);
    // Each lap's time is spread evenly over its kLapLength keys, so the intervals add back up to
    // the lap.
    for (int j = 0; j < kLaps; ++j)
        for (int i = j * kLapLength; i < (j + 1) * kLapLength; ++i) r.intervals[i] = r.laps[j] / kLapLength;
    // Two intervals are changed so the interval views do not all show one value.
    r.intervals[3] *= 3.0f;  // windows differ
    r.intervals[120] *= 0.5f;
    // Every fourth key gets a four-digit miss time.
    for (int i = 0; i < kDrillLength; i += 4) r.missTimes[i] = 9.999f;
    r.time = total(r.laps);
    r.misses = 49;
    r.date = "26.12.28";
    // The same statistics for every character, derived from the run time.
    for (auto& s : r.charStats) s = {r.time / 29.0f * 3.0f, 7, 1.5f};
    return r;
}

// One data folder for every screen, made once.
class WidestData {
public:
    // Writes all the files the screens read into dir. Any failed write throws, so the suite stops
    // at setup and does not go on to measure empty screens.
    WidestData() {
        for (M m : kModes) {
            if (!WriteTopTable(dir.path(), m, widestTable(m))) throw std::runtime_error("table not written");
            DetailRecords d{};
            // Detail records alternate shapes by index, so slot 0 has shape 0 and slot 1 has shape
            // 1.
            for (int i = 0; i < kDetailRecords; ++i) d[i] = widestDetail(m, i % 2);
            if (!writeDetails(dir.path(), m, d)) throw std::runtime_error("details not written");
        }
        // A day holds at most 86400 / 3.5 runs (five digits); years of them
        // are folded into the last record.
        PastLog log{};
        // One record for each day counting back from today, up to the totals record.
        for (int day = 0; day < kPastTotalsRecord; ++day) {
            const Date date = addDays(today, -day);
            log[day].date = formatYyMmDdDots(date);
            // 24685 is 86400 / 3.5 = 24685.7 rounded down, the five-digit most a day can hold.
            // Only the 24 most recent days get it.
            const std::int32_t runs = day < 24 ? 24685 : 50;
            for (int m = 0; m < 4; ++m) log[day].modes[m] = {runLimitSeconds(kModes[m]) - 1.0f, -1, runs};
        }
        // The totals record gets six-digit run counts in every mode.
        log[kPastTotalsRecord].date = "9999";
        for (int m = 0; m < 4; ++m) log[kPastTotalsRecord].modes[m] = {0.0f, 0, 999999};
        if (!writePastLog(dir.path(), log)) throw std::runtime_error("past log not written");

        // Sixty lines cycle through the four modes and both lap shapes. Every third one gets 100
        // instead of 99.
        std::vector<std::string> lines;
        for (int i = 0; i < 60; ++i) {
            const M m = kModes[i % 4];
            lines.push_back(test::runLine(m, slowLaps(m, i % 2), i % 3 == 0 ? 100 : 99, i % 60, 49));
        }
        // Forty day files named by date, plus one file whose name is not a date, so the history
        // screen also meets a name it cannot read as a day.
        for (int day = 0; day < 40; ++day)
            test::writeHistory(historyFolder(dir.path()), formatYyMmDd(addDays(today, -day)) + "t.txt", lines);
        test::writeHistory(historyFolder(dir.path()), "日記メモ2026ねん.txt", lines);

        // A ranking file with CRLF line ends: a heading line, a block of participants with
        // seven-digit counts, then one "--" block per mode with times to three decimals.
        std::string csv = "26.12.28 ranking\r\n";
        for (int i = 0; i < national::kMaxParticipants; ++i)
            csv += std::string(kWidestName) + "," + std::to_string(1999999 - i) + ",ZF\r\n";
        for (M m : kModes) {
            csv += "--\r\n";
            for (int i = 0; i < national::kMaxParticipants; ++i)
                csv += std::string(kWidestName) + "," + formatNumber(runLimitSeconds(m) - 1.0f, "#0.000") + ",J\r\n";
        }
        // RankingScreens reads this file back by the same name.
        if (!replaceFile(dir.path() / "KFlkg.csv", csv)) throw std::runtime_error("ranking list not written");
    }

    // Both members are set before the constructor body runs, so the body can already use dir and
    // today.
    test::TempDir dir;
    Date today{2026, 12, 28};
};

class ScreenFit : public ::testing::Test {
protected:
    // Font substitutions go in before any widget exists. The data is built once and shared by
    // every test in the suite.
    static void SetUpTestSuite() {
        ui::installFontSubstitutions();
        data = new WidestData;
    }
    static void TearDownTestSuite() {
        delete data;
        data = nullptr;
    }
    // Closes what a test left open and runs the deferred deletes, so no window carries over into
    // the next test.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Shows the window and collects what does not fit, named by the size.
    static QStringList check(QWidget& w, int size, const char* what = "") {
        // Showing the window and running pending events lets the layout settle before any label is
        // measured.
        w.show();
        QCoreApplication::processEvents();
        // For looking at them: KEYFORN_FIT_SHOTS=folder keeps a picture of each.
        if (const char* shots = std::getenv("KEYFORN_FIT_SHOTS"))
            w.grab().save(QStringLiteral("%1/%2-%3%4.png")
                              .arg(QString::fromLocal8Bit(shots), w.objectName())
                              .arg(size)
                              .arg(QString::fromLatin1(what).trimmed()));
        // Each misfit is labelled with the window's object name, the size and the view, so the
        // report says which screen and state failed.
        QStringList out;
        for (const QString& m : test::misfits(&w))
            out << QStringLiteral("%1 at %2%3: %4").arg(w.objectName()).arg(size).arg(QString::fromLatin1(what)).arg(m);
        return out;
    }

    static std::string report(const QStringList& problems) { return problems.join('\n').toStdString(); }

    // Points a program state at the shared data and the fake clock with the given size. The record
    // entry name is long on purpose.
    ProgramState state(int size) {
        ProgramState s;
        s.dataFolder = data->dir.path();
        s.clock = &clock;
        s.settings.numberSlots[slot::ScreenSize] = size;
        s.recordEntry = {"たろうたろうたろうた", 0, 0};
        return s;
    }

    static inline WidestData* data = nullptr;
    // The clock reads the last second of the same day WidestData uses as today.
    FakeClock clock{5000, {{2026, 12, 28}, 23, 59, 59, 0}};
};

// Form10 is checked in its values view, then in levels, then in graphs 2 and 3, in that order. The
// totals screen does not depend on mode, so it is checked once per size.
TEST_F(ScreenFit, RecordLists) {
    QStringList problems;
    for (int size : kSizes)
        for (M m : kModes) {
            Form10 past(nullptr, data->dir.path(), m, LetterCase::Capitals, size);
            problems << check(past, size, " values");
            past.toggleLevels();
            problems << check(past, size, " levels");
            for (int graph : {2, 3}) {
                past.showGraph(graph);
                problems << check(past, size, " graph");
            }
            FormT top(nullptr, data->dir.path(), m, LetterCase::Capitals, size);
            problems << check(top, size);
        }
    for (int size : kSizes) {
        FrmRireki totals(nullptr, data->dir.path(), size);
        problems << check(totals, size);
    }
    EXPECT_TRUE(problems.isEmpty()) << report(problems);
}

// Slots 0 and 1 hold the two lap shapes WidestData wrote. ASSERT_FALSE stops at the first form
// that fails to load rather than measuring an empty one.
TEST_F(ScreenFit, RecordDetail) {
    QStringList problems;
    for (int size : kSizes)
        for (M m : kModes)
            for (int slot : {0, 1}) {
                ProgramState s = state(size);
                DetailScreenSetup setup;
                setup.state = &s;
                setup.mode = m;
                setup.slot = slot;
                setup.clock = &clock;
                FormD form(setup);
                ASSERT_FALSE(form.failed());
                problems << check(form, size);
            }
    EXPECT_TRUE(problems.isEmpty()) << report(problems);
}

TEST_F(ScreenFit, AnalysisScreens) {
    QStringList problems;
    for (int size : kSizes) {
        FrmSougou overall(data->dir.path(), size);
        problems << check(overall, size);
        ProgramState s = state(size);
        FrmAllRireki history(data->dir.path(), data->today, M::AllKeys, s.settings);
        problems << check(history, size);
        // Texts filled in by hand at the widest values the heavy screen shows.
        HeavyRunTexts run;
        run.mode = M::AllKeys;
        run.time = "479.999 秒";
        run.grade = "J";
        run.laps = {"97.999", "97.999", "97.999", "97.999", "388.123"};
        run.lapLevels = {"J", "J", "J", "J", "J"};
        FrmHeavy heavy(data->dir.path(), data->today, run, QStringLiteral("キーフォルン"));
        problems << check(heavy, size);
    }
    EXPECT_TRUE(problems.isEmpty()) << report(problems);
}

TEST_F(ScreenFit, RankingScreens) {
    QStringList problems;
    for (int size : kSizes) {
        ProgramState s = state(size);
        FormSoufu entry(s, EntryAddresses{QStringLiteral("entry.for.the.national.ranking@example.org"),
                                          QStringLiteral("https://example.org/ranking/entry/index.html")});
        problems << check(entry, size);
        FrmCopyOK copied(size);
        problems << check(copied, size);
        FrmMokuhyou target(M::AllKeys, LetterCase::Capitals, Target{}, PaceValues{}, 479.999f, 5, size);
        problems << check(target, size);
        FrmKeikaTime elapsed({-1, -1, -1}, size);
        problems << check(elapsed, size);
        FrmMiss misses(49, true, size);
        problems << check(misses, size);
        const UserTimes times = readUserTimes(data->dir.path());
        // Parses the file WidestData wrote; the dereference relies on that file being there.
        FrmWebrkg ranking(
            s,
            national::NationalRanking(national::parseRankingFile(*readFile(data->dir.path() / "KFlkg.csv")),
                                      times.current, times.reachable),
            M::AllKeys, nullptr);
        problems << check(ranking, size);
    }
    EXPECT_TRUE(problems.isEmpty()) << report(problems);
}

TEST_F(ScreenFit, PracticeScreensAndTheirDialogs) {
    QStringList problems;
    for (int size : kSizes) {
        ProgramState s = state(size);
        for (M m : kModes) {
            AppNavigator navigator(s);
            PracticeScreen* practice = openPracticeScreen(s, navigator, m, 1500, 1200);
            problems << check(*practice, size);
            // Each practice screen is closed and deleted before the next mode opens another.
            practice->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        for (RankOutcome outcome : {RankOutcome::NotPlaced, RankOutcome::NewBest, RankOutcome::TopTie,
                                    RankOutcome::LowerTie, RankOutcome::LowerNoTie}) {
            FrmDialog dialog(nullptr, size);
            RankDialogInfo info;
            info.outcome = outcome;
            // The two lower outcomes show a three-digit rank; the others show two digits.
            info.shownRank = outcome == RankOutcome::LowerTie || outcome == RankOutcome::LowerNoTie ? 100 : 15;
            info.behindBest = 399.999f;
            info.behind15th = 399.999f;
            info.name = kWidestName;
            dialog.setup(info);
            problems << check(dialog, size);
        }
        FrmDialog2 line(nullptr, size);
        line.setup({resultLineCaption(M::MixedCase, LetterCase::Capitals), resultLineRank(100, 100),
                    resultLineTime(479.999f), "J", resultLineMisses(49)});
        problems << check(line, size);
    }
    EXPECT_TRUE(problems.isEmpty()) << report(problems);
}

// The windows a run brings up on its way: the key guide at each size, the
// loading box, and the warning with each text it is given.
TEST_F(ScreenFit, GuideLoadingAndWarnings) {
    QStringList problems;
    for (int size : kSizes) {
        KeyGuid guide;
        // The name is set by hand because check uses it in reports and picture names.
        guide.setObjectName(QStringLiteral("KeyGuid"));
        guide.openAt(QPoint(0, 0), size);
        problems << check(guide, size);
        ProgramState s = state(size);
        AppNavigator navigator(s);
        PracticeScreen* practice = openPracticeScreen(s, navigator, M::AllKeys, 1500, 1200);
        // The loading box is shown over a practice screen, which is closed again at the end of
        // each size.
        FrmLoad load(practice);
        load.showCentred();
        problems << check(load, size);
        practice->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    for (std::string_view text : {kTooSlowMessage, kTooManyMissesMessage, kFirstMissMessage,
                                  std::string_view(kUnstableMessage)}) {
        FrmKeikoku warning;
        warning.setMessage(ui::qs(text));
        // Warnings take no size, so they are checked once and reported at size 0.
        problems << check(warning, 0);
    }
    FrmKeikoku limit;
    limit.setMessage(ui::qs(missLimitMessage(48)));
    problems << check(limit, 0);
    EXPECT_TRUE(problems.isEmpty()) << report(problems);
}

}  // namespace
}  // namespace kf
