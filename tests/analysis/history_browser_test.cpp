/*
 * Tests how a stored day of runs is read into column texts and shown. parseHistoryDay splits the
 * bytes into lines of fields and gives a capacity taken from the file size, with a flag when more
 * lines than that are kept. buildHistoryView filters those lines by mode, orders them and averages
 * them. individualView shows one run. Folder helpers create today's file, list and name the day
 * files, and map orders to settings slots. dayOf builds the bytes with test::historyBytes and
 * passes their real size.
 */
#include "analysis/history_browser.h"

#include <gtest/gtest.h>

#include "core/file_io.h"
#include "history_lines.h"
#include "practice/grading.h"
#include "records/history.h"
#include "support/temp_dir.h"

namespace kf {
namespace {

using M = PracticeMode;

HistoryDay dayOf(const std::vector<std::string>& lines, bool finished = true) {
    const std::string bytes = test::historyBytes(lines);
    // The byte count stands as the file size, so the capacity matches the lines actually given.
    return parseHistoryDay(bytes, finished, bytes.size());
}

TEST(HistoryDay, ColumnsOfAStoredLine) {
    const HistoryDay day = dayOf({test::runLine(M::Digits, {7.1f, 7.3f, 7.0f, 7.5f, 7.2f}, 99, 5, 2)});
    ASSERT_EQ(day.lines.size(), 1u);
    const HistoryLine& l = day.lines[0];
    EXPECT_EQ(l.number, "   1");
    EXPECT_EQ(l.date, "Oct.26.13");
    // The fifth argument of runLine becomes the minutes of the clock, and the sixth the misses.
    EXPECT_EQ(l.clock, "09:05:00");
    EXPECT_EQ(l.mode, " 数　字　");
    EXPECT_EQ(l.total, " 36.100");
    EXPECT_EQ(l.level, "SA");
    EXPECT_EQ(l.laps[0], " 7.100");
    EXPECT_EQ(l.laps[4], " 7.200");
    EXPECT_EQ(l.misses, " 2");
    EXPECT_EQ(l.rank, " -") << "rank 100 cut to \"00\"";
    EXPECT_EQ(l.stability.back(), '%');
    // One line in a file of its own size gives a capacity of 2, so grew stays false.
    EXPECT_EQ(day.capacity, 2u);
    EXPECT_FALSE(day.grew);
}

TEST(HistoryView, FiltersOrdersAndAverages) {
    const HistoryDay day = dayOf({
        test::runLine(M::LettersOnly, {5, 5, 5, 5, 5}, 0, 1, 1),    // 25.000
        test::runLine(M::Digits, {6, 6, 6, 6, 6}, 3, 2, 0),         // 30.000
        test::runLine(M::LettersOnly, {4, 4, 4, 4, 5}, 100, 3, 2),  // 21.000
        test::runLine(M::LettersOnly, {5, 5, 5, 5, 5}, 2, 4, 4),    // 25.000 again
    });
    // Filter 0 takes all modes and order 0 keeps file order; mixed modes give no grade in the
    // average.
    HistoryView all = buildHistoryView(day, 0, 0);
    EXPECT_EQ(all.lineOf, (std::vector<std::size_t>{0, 1, 2, 3}));
    EXPECT_EQ(all.caption, "日別練習履歴 - " + day.titleTag + "全種目時刻昇順リスト");
    EXPECT_EQ(all.average.level, " -");
    EXPECT_EQ(all.rows[1],
              "   2 数　字　    30.000   SA    6.000    6.000    6.000    6.000    6.000    0    4   100.000%");

    // Filter 1 keeps only LettersOnly; order 1 reverses file order.
    EXPECT_EQ(buildHistoryView(day, 1, 1).lineOf, (std::vector<std::size_t>{3, 2, 0}));
    const HistoryView byTime = buildHistoryView(day, 1, 2);
    // Order 2 sorts by total, 21, 25 and 25, and the two equal totals keep their file order.
    EXPECT_EQ(byTime.lineOf, (std::vector<std::size_t>{2, 0, 3})) << "equal times keep file order";
    // 23.667 is (21 + 25 + 25) / 3; values[5] is lap 5's mean, (5 + 5 + 5) / 3.
    EXPECT_EQ(byTime.average.values[0], "23.667");
    EXPECT_EQ(byTime.average.values[5], "5.000");
    EXPECT_EQ(byTime.average.misses, "2") << "(1 + 2 + 4) / 3";
    EXPECT_EQ(byTime.average.level, std::string(GradeTime(M::LettersOnly, 71.0f / 3.0f).code));
    EXPECT_EQ(viewListName(1, 2), "大（小）文字のみタイム順リスト");
    EXPECT_EQ(viewListName(4, 0), "数　字　時刻昇順リスト");

    const HistoryView none = buildHistoryView(day, 3, 0);
    EXPECT_TRUE(none.rows.empty());
    // With no run left after filtering, each average shows a dash in place of a number and
    // stability stays empty.
    EXPECT_EQ(none.average.values[0], "   -  ");
    EXPECT_EQ(none.average.stability, "");
}

TEST(HistoryView, IndividualAndClearedViews) {
    const HistoryDay day = dayOf({test::runLine(M::AllKeys, {8, 8, 8, 8, 8}, 4)});
    const IndividualView v = individualView(day, 0);
    EXPECT_EQ(v.figures[0], " 40.000");
    // 0.200 is 40.000 spread over 200 keys; figures[8] is lap 1.
    EXPECT_EQ(v.figures[7], "0.200");
    EXPECT_EQ(v.figures[8], "8.000");
    EXPECT_EQ(v.marks[1], " 5");
    EXPECT_EQ(v.recordNo, "個別記録　Record No. 1 / 1");
    // An empty day shows record 0 of 0, with dashes in place of figures.
    const IndividualView cleared = clearedIndividualView(HistoryDay{});
    EXPECT_EQ(cleared.recordNo, "個別記録　Record No. 0 / 0");
    EXPECT_EQ(cleared.figures[0], "-");
    EXPECT_EQ(cleared.figures[1], "-  ");
}

TEST(HistoryView, AbortedRunsHaveNoAverageOrPerKeyTimes) {
    TopRecord run;
    run.laps = {9, 9, 0, 0, 0};
    const std::string line = abortedRunLine(M::LettersOnly, run, 25.5f, {{2013, 10, 26}, 9, 0, 0, 0});
    const HistoryDay day = dayOf({line}, false);
    // An unfinished file gets its capacity from the line's UTF-8 length plus 6, in steps of 84.
    EXPECT_EQ(day.capacity, 1u + (utf8Length(line) + 4 + 2) / 84);
    const HistoryView v = buildHistoryView(day, 0, 0);
    ASSERT_EQ(v.rows.size(), 1u);
    EXPECT_EQ(v.average.values[0], "   -  ");
    EXPECT_EQ(individualView(day, 0).figures[7], "   -  ");
    // Laps 3 to 5 of the aborted run stand at zero and are shown as dashes, which also keeps them
    // out of the average and the per-key time.
    EXPECT_EQ(day.lines[0].laps[2], "   -  ");
}

TEST(HistoryDay, HandEditedFilesReadWhatTheyCan) {
    std::string good = toCp932(test::runLine(M::MixedCase, {9, 9, 9, 9, 9}));
    const std::string bytes =
        "\"Oct.26.13\",\"x\"\r\n"  // spreadsheet quoting
        "short\n"
        "\x82\xA0\x82\r\n"                                // a lead byte with nothing after it
        "Oct.26.13, 09:00:00, 大小混在,  nan, inf\r\n" +  // UTF-8, not code page 932
        good +
        "\r\n" + good;  // no end on the last line
    // A size as if the lines were long: the capacity is far below the lines.
    const HistoryDay day = parseHistoryDay(bytes, true, 10);
    ASSERT_EQ(day.lines.size(), 6u);
    EXPECT_TRUE(day.grew) << "rows beyond the size-based capacity are kept";
    // The final line has no line end and is still read.
    EXPECT_EQ(day.lines[5].total, " 45.000");
    for (int filter = 0; filter < kFilterCount; ++filter) {
        for (int order = 0; order < kOrderCount; ++order) {
            const HistoryView v = buildHistoryView(day, filter, order);
            for (const std::string& s : v.average.values) {
                EXPECT_EQ(s.find("nan"), std::string::npos) << s;
                EXPECT_EQ(s.find("inf"), std::string::npos) << s;
            }
            // Opening every row of every view must not fail on the damaged lines.
            for (std::size_t row = 0; row < v.rows.size(); ++row) individualView(day, v.lineOf[row]);
        }
    }
    // Filter 2 keeps only the two intact MixedCase lines.
    EXPECT_EQ(buildHistoryView(day, 2, 0).rows.size(), 2u);
}

TEST(HistoryFolder, TodaysFileAndDayList) {
    test::TempDir dir;
    const Date today{2013, 10, 26};
    const auto file = ensureTodaysFile(dir.path(), today);
    EXPECT_EQ(file.filename(), "131026t.txt");
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
    ASSERT_TRUE(appendToFile(file, "x\r\n"));
    ensureTodaysFile(dir.path(), today);
    // ensureTodaysFile creates the empty "t" file for the date and leaves an existing one alone.
    EXPECT_EQ(std::filesystem::file_size(file), 3u) << "an existing file is left alone";
    test::writeHistory(historyFolder(dir.path()), "131025E.txt", {});
    test::writeHistory(historyFolder(dir.path()), "131024t.TXT", {});
    test::writeHistory(historyFolder(dir.path()), "131027x.kfn", {});
    // The .kfn file is no day file. Uppercase "E" and ".TXT" are accepted, and days are listed
    // newest first.
    const auto days = listDayFiles(historyFolder(dir.path()));
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days[0].entry, "131026Record");
    EXPECT_EQ(days[1].entry, "131025Escape");
    EXPECT_EQ(days[2].fileName, "131024t.TXT");
    EXPECT_EQ(loadHistoryDay(historyFolder(dir.path()) / "131025E.txt").titleTag, "131025(Escape)");
}

TEST(HistoryFolder, NamesThatAreNoDayComeLastAndShowWholeCharacters) {
    test::TempDir dir;
    const auto folder = historyFolder(dir.path());
    for (const char* name : {"131026t.txt", "zzzzzzt.txt", "2612t.txt", "日記メモ2026.txt", "日記e.txt", "991231e.txt"})
        test::writeHistory(folder, name, {});
    const auto days = listDayFiles(folder);
    std::vector<std::string> entries;
    for (const DayFile& d : days) entries.push_back(d.entry);
    // Dated names come first. Other names follow, each shown as its first six characters, counted
    // as characters and not bytes, plus "Record".
    EXPECT_EQ(entries, (std::vector<std::string>{"991231Escape", "131026Record", "日記メモ20Record", "日記e.txRecord",
                                                 "zzzzzzRecord", "2612t.Record"}));
    EXPECT_EQ(loadHistoryDay(folder / "日記メモ2026.txt").titleTag, "日記メモ20");
    // A name that is no day counts as a finished file.
    EXPECT_TRUE(loadHistoryDay(folder / "日記メモ2026.txt").finished);

    const struct {
        const char* name;
        bool day, finished;
    } names[] = {{"131026t.txt", true, true}, {"131026E.TXT", true, false},     {"131326t.txt", false, true},
                 {"2612t.txt", false, true},  {"131026t.txt.bak", false, true}, {"131026x.txt", false, true}};
    for (const auto& n : names) {
        const auto parsed = parseHistoryFileName(n.name);
        EXPECT_EQ(parsed.has_value(), n.day) << n.name;
        if (parsed) {
            EXPECT_EQ(parsed->finished, n.finished) << n.name;
        }
    }
    EXPECT_EQ(parseHistoryFileName("131026t.txt")->day, (Date{2013, 10, 26}));
}

TEST(HistoryView, SettingsSlotsOfTheOrder) {
    for (int order = 0; order < kOrderCount; ++order) EXPECT_EQ(orderFromSlot(slotFromOrder(order)), order);
    // Slot 0, the value of a new settings file, maps to order 1, so the newest runs are listed
    // first.
    EXPECT_EQ(orderFromSlot(0), 1) << "a new settings file lists newest first";
    EXPECT_EQ(filterOfMode(M::AllKeys), 3);
}

}  // namespace
}  // namespace kf
