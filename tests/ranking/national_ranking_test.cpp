/*
 * Checks the national ranking: points from mode times, parsing of the published list file into an
 * overall section and four mode sections, placement of the user's reachable and current markers
 * among the participants, the speed spread with its deviation values, and the texts, panels and
 * memo plans NationalRanking builds. Raw lines go through parseParticipant and parseRankingFile
 * into a RankingFile. rankOverall and rankMode merge its participants with the user's two values
 * into RankedList rows. NationalRanking combines the file with four current and four reachable
 * times to produce lines, panels and summaries, and planMemo compares those summaries with what
 * was written before.
 */
#include "ranking/national_ranking.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/cp932.h"

namespace kf::national {
namespace {

using ::testing::ElementsAre;
using M = PracticeMode;

// A list file as the ranking publishes it: code page 932, CR LF.
std::string csv(const std::vector<std::string>& lines) {
    // Each line is encoded on its own and ended with CR LF, so the text has no BOM and ends with a
    // line break.
    std::string s;
    for (const auto& l : lines) s += toCp932(l) + "\r\n";
    return s;
}

// kinds and ranks flatten a RankedList's rows, markers included, so a whole placement can be
// compared with one expected vector.
std::vector<RowKind> kinds(const RankedList& l) {
    std::vector<RowKind> out;
    for (const Row& r : l.rows) out.push_back(r.kind);
    return out;
}
std::vector<int> ranks(const RankedList& l) {
    std::vector<int> out;
    for (const Row& r : l.rows) out.push_back(r.rank);
    return out;
}
// Name and level are fixed placeholders; false reads the middle field as points, while times
// passes true to read it as seconds.
std::vector<Participant> overall(std::vector<std::string> points) {
    std::vector<Participant> out;
    for (auto& p : points) out.push_back(parseParticipant("n," + p + ",A", false));
    return out;
}
std::vector<Participant> times(std::vector<std::string> ts) {
    std::vector<Participant> out;
    for (auto& t : ts) out.push_back(parseParticipant("n," + t + ",A", true));
    return out;
}

constexpr auto P = RowKind::Participant, R = RowKind::Reachable, C = RowKind::Current;

TEST(RankingPoints, ProductRoundedFirstSumRoundedLast) {
    // The LettersOnly values fit 2 × (280000 − 2000 × t): 20 s gives 2 × 240000 = 480000, and
    // 140.5 s would go below zero and gives 0 instead.
    EXPECT_EQ(ModePoints(M::LettersOnly, 20.0f), 480000.0);
    EXPECT_EQ(ModePoints(M::MixedCase, 30.0f), 230000.0);
    EXPECT_EQ(ModePoints(M::MixedCase, 45.0f), 200000.0);
    EXPECT_NEAR(ModePoints(M::MixedCase, 50.0f), 193333.3333, 1e-3);  // not rounded per mode
    EXPECT_EQ(ModePoints(M::AllKeys, 70.0f), 180000.0);
    EXPECT_EQ(ModePoints(M::Digits, 25.0f), 226000.0);
    EXPECT_EQ(ModePoints(M::LettersOnly, 140.5f), 0.0);
    // kNoTime scores 0, so a missing mode only lowers the sum.
    EXPECT_EQ(ModePoints(M::Digits, kNoTime), 0.0);
    // The four modes give 480000 + 230000 + 240000 + 226000 = 1176000, the same parts userStanding
    // adds below.
    EXPECT_EQ(OverallPoints({20.0f, 30.0f, 35.0f, 25.0f}), 1176000);
    // 198666.67 twice: rounding each mode would give 397334.
    EXPECT_EQ(OverallPoints({kNoTime, 46.0f, 56.0f, kNoTime}), 397333);
}

TEST(RankingPoints, UserTimesLevelsAndMissingValues) {
    TopRecord best;
    // A stored 999.9 and a stored 0 both read as no time.
    best.time = 999.9f;  // an empty table
    EXPECT_EQ(currentTime(best), kNoTime);
    best.time = 0.0f;
    EXPECT_EQ(currentTime(best), kNoTime);
    best.time = 31.5f;
    EXPECT_EQ(currentTime(best), 31.5f);
    TopRecord laps;
    laps.laps = {99.999f, 99.999f, 99.999f, 99.999f, 99.999f};  // empty BestLaps: 499.995
    EXPECT_EQ(reachableTime(laps), kNoTime);
    laps.laps = {6.0f, 5.5f, 6.5f, 6.0f, 6.0f};
    // Reachable is the sum of the five laps: 6 + 5.5 + 6.5 + 6 + 6 = 30.
    EXPECT_EQ(reachableTime(laps), 30.0f);

    const UserStanding full = userStanding({20.0f, 30.0f, 35.0f, 25.0f});
    EXPECT_EQ(full.points, 1176000);
    EXPECT_EQ(full.level, "ZF");
    const UserStanding partial = userStanding({20.0f, kNoTime, 35.0f, 25.0f});
    EXPECT_EQ(partial.points, 480000 + 240000 + 226000);
    // With one mode missing, the overall level becomes " -" and that mode's level "-", while the
    // points still add the three present modes.
    EXPECT_EQ(partial.level, " -");
    EXPECT_EQ(partial.levels[1], "-");
}

// The date is the front of the first line, cut here at the comma; separators of two or eight
// dashes both start a new section.
TEST(RankingFileParse, SectionsFieldsAndDate) {
    const RankingFile f = parseRankingFile(csv({
        "26.12.01,national list",
        "たろう,1176000,ZF",
        "hanako,900000,A",
        "--",
        "たろう,20.000,M2",
        "hanako,999,-",
        "--------",
        "hanako,31.000,SB",
        "たろう,32,SA",
        "--",
        "たろう,40.000,A",
        "hanako,999,-",
        "--",
        "たろう,20.000,XX",
        "hanako,21.000,XS",
    }));
    EXPECT_EQ(f.date, "26.12.01");
    ASSERT_EQ(f.overall.size(), 2u);
    EXPECT_EQ(f.overall[0].name, "たろう");
    EXPECT_EQ(f.overall[0].value, "1176000");
    EXPECT_EQ(f.overall[0].number, 1176000.0);
    EXPECT_EQ(f.overall[0].level, "ZF");
    for (const auto& m : f.modes) ASSERT_EQ(m.size(), 2u);
    // A 999 time reads as no time.
    EXPECT_FALSE(f.modes[0][1].hasTime);
    // A time written without decimals, such as 32, is still read.
    EXPECT_EQ(f.modes[1][1].number, 32.0);
    EXPECT_EQ(f.modes[3][1].level, "XS");
    // A clean code page 932 file sets none of the three flags.
    EXPECT_FALSE(f.readAsUtf8 || f.cutAtMaximum || f.modeSectionShort);
}

TEST(RankingFileParse, BadInputGivesShorterListsNeverACrash) {
    // Fields: a line without commas, non-numeric values, a level holding commas.
    const Participant noComma = parseParticipant("lonely", true);
    EXPECT_EQ(noComma.name, "lonely");
    EXPECT_EQ(noComma.value, "");
    EXPECT_FALSE(noComma.hasTime);
    // Without commas the whole line becomes the name and the row is unreadable.
    EXPECT_FALSE(noComma.readable);
    const Participant words = parseParticipant("x,fast,A,B", true);
    EXPECT_FALSE(words.readable);
    // Fields after the second are joined into the level, commas kept.
    EXPECT_EQ(words.level, "A,B");
    EXPECT_FALSE(parseParticipant("x,lots,A", false).readable);
    const Participant negative = parseParticipant("x,-3,A", true);
    // A negative time is readable, yet it counts as no time.
    EXPECT_TRUE(negative.readable);
    EXPECT_FALSE(negative.hasTime);
    EXPECT_EQ(parseParticipant("x, 30.5 ,A", true).number, 30.5);

    // An empty file and a file holding only the date line both give an empty RankingFile.
    EXPECT_TRUE(parseRankingFile("").empty());
    EXPECT_TRUE(parseRankingFile("26.12.01\r\n").empty());

    // A mode section shorter than n lines at the end of the file.
    const RankingFile shortMode = parseRankingFile(csv({"26.12.01", "a,3,A", "b,2,A", "c,1,A", "--", "a,30,A"}));
    EXPECT_EQ(shortMode.overall.size(), 3u);
    EXPECT_EQ(shortMode.modes[0].size(), 1u);
    EXPECT_TRUE(shortMode.modes[1].empty());
    // The section ends at the end of the file after one row, and the next mode gets nothing.
    EXPECT_TRUE(shortMode.modeSectionShort);

    // UTF-8 instead of code page 932 is read as UTF-8, with or without a BOM.
    for (std::string prefix : {"", "\xEF\xBB\xBF"}) {
        const RankingFile utf8 = parseRankingFile(prefix + "26.12.01\r\nたろう,5,A\r\n--\r\nたろう,30,A\r\n");
        // Text that decodes as UTF-8 sets readAsUtf8; the date matches with and without the BOM,
        // so the BOM is not kept in the first field.
        EXPECT_TRUE(utf8.readAsUtf8);
        EXPECT_EQ(utf8.date, "26.12.01");
        ASSERT_EQ(utf8.modes[0].size(), 1u);
        EXPECT_EQ(utf8.modes[0][0].name, "たろう");
    }
}

TEST(RankingFileParse, QuotedFieldsAsCsvReadsThem) {
    const struct {
        const char* line;
        const char* name;
        const char* value;
        const char* level;
    } cases[] = {
        {"\"Smith, John\",1295700,M4", "Smith, John", "1295700", "M4"},
        {"\"say \"\"hi\"\"\",\"900000\",A", "say \"hi\"", "900000", "A"},
        {"a,1000,\"S,B\"", "a", "1000", "S,B"},
        {"\"open, never closed", "open, never closed", "", ""},
    };
    // Doubled quotes inside a quoted field become one quote, commas inside quotes stay in the
    // field, and an unclosed quote runs to the end of the line, leaving value and level empty.
    for (const auto& c : cases) {
        const Participant p = parseParticipant(c.line, false);
        EXPECT_EQ(p.name, c.name) << c.line;
        EXPECT_EQ(p.value, c.value) << c.line;
        EXPECT_EQ(p.level, c.level) << c.line;
    }
    // The value parses to a number once its quotes are removed.
    EXPECT_EQ(parseParticipant("\"Smith, John\",1295700,M4", false).number, 1295700.0);
}

TEST(RankingFileParse, LinesWithUnreadableNumbersAreLeftOutAndCounted) {
    // Undecodable bytes in a points field and a time field; the sections keep
    // their length, so the next section still starts at its own lines.
    const RankingFile f = parseRankingFile(
        csv({"26.12.01", "a,1300000,ZA"}) + "b,12\x81\x7f,A\r\n" +
        csv({"c,900000,A", "--", "a,20.000,M2", "c,31.000,SB"}) + "b,3\xff.0,A\r\n" +
        csv({"--", "a,40,A", "b,41,A", "c,42,A", "--", "a,1,A", "b,1,A", "c,1,A", "--", "c,1,A", "a,1,A", "b,1,A"}));
    // b is dropped from the overall list and from mode 0; mode 1 keeps all three rows, and
    // unreadableLines counts both dropped lines.
    ASSERT_EQ(f.overall.size(), 2u);
    EXPECT_EQ(f.overall[1].name, "c");
    ASSERT_EQ(f.modes[0].size(), 2u);
    ASSERT_EQ(f.modes[1].size(), 3u);
    EXPECT_EQ(f.modes[1][0].name, "a");
    EXPECT_EQ(f.unreadableLines, 2);
    EXPECT_FALSE(f.modeSectionShort);
    // The user with 1000000 points stands below the 1300000 line only.
    EXPECT_EQ(rankOverall(f.overall, 1000000, 1000000).currentPosition(), 2);
    // The notice reports the dropped count; a file with nothing dropped gives an empty notice.
    EXPECT_EQ(rankingFileNotice(f), "点数やタイムを読み取れない行が2行あったため、その行を除いて表示します。");
    EXPECT_EQ(rankingFileNotice(parseRankingFile(
                  csv({"26.12.01", "a,1,A", "--", "a,1,A", "--", "a,1,A", "--", "a,1,A", "--", "a,1,A"}))),
              "");
}

TEST(RankingFileParse, MoreThanTheMaximumKeepsTheFirstOfEverySection) {
    std::string text = "26.12.01\r\n";
    // Seven more rows than allowed in every section.
    const int n = kMaxParticipants + 7;
    for (int i = 0; i < n; ++i) text += "p" + std::to_string(i) + "," + std::to_string(2000000 - i) + ",A\r\n";
    for (int m = 0; m < 4; ++m) {
        text += "--\r\n";
        for (int i = 0; i < n; ++i) text += "m" + std::to_string(m) + "p" + std::to_string(i) + ",30,A\r\n";
    }
    const RankingFile f = parseRankingFile(text);
    // Each section is cut to kMaxParticipants and the extra rows are skipped up to the next "--",
    // so every mode still begins with its own p0 row.
    EXPECT_TRUE(f.cutAtMaximum);
    EXPECT_EQ(f.overall.size(), std::size_t(kMaxParticipants));
    for (int m = 0; m < 4; ++m) {
        ASSERT_EQ(f.modes[m].size(), std::size_t(kMaxParticipants));
        EXPECT_EQ(f.modes[m][0].name, "m" + std::to_string(m) + "p0");
    }
}

TEST(RankingMarkers, OverallPlacesAndSharedRanks) {
    struct Case {
        const char* what;
        std::vector<std::string> points;
        double reachable, current;
        std::vector<RowKind> kinds;
        std::vector<int> ranks;
    };
    // Ranks follow the points text: equal texts share a rank and the next one skips, as in 1, 2,
    // 2, 4. A marker equal to a participant goes above that row and takes its rank, and reachable
    // comes before current when they tie.
    const Case cases[] = {
        {"equal points: above that participant, same rank",
         {"300", "200", "100"},
         250,
         200,
         {P, R, C, P, P},
         {1, 2, 2, 2, 3}},
        {"same points text shares a rank, the next counts both",
         {"300", "200", "200", "100"},
         0,
         0,
         {P, P, P, P, R, C},
         {1, 2, 2, 4, 5, 5}},
        {"equal reachable and current: reachable first", {"300", "100"}, 200, 200, {P, R, C, P}, {1, 2, 2, 2}},
        {"below everyone: after the last, reachable first", {"300"}, 5, 10, {P, R, C}, {1, 2, 2}},
        {"above everyone", {"300"}, 400, 300, {R, C, P}, {1, 1, 1}},
        {"no participants", {}, 1, 1, {R, C}, {1, 1}},
    };
    for (const Case& c : cases) {
        const RankedList l = rankOverall(overall(c.points), c.reachable, c.current);
        EXPECT_EQ(kinds(l), c.kinds) << c.what;
        EXPECT_EQ(ranks(l), c.ranks) << c.what;
    }
}

TEST(RankingMarkers, ModeTimesTiesAndNoRecord) {
    struct Case {
        const char* what;
        std::vector<std::string> times;
        float reachable, current;
        std::vector<RowKind> kinds;
    };
    // Times rank ascending and a tied marker goes above the participant. A kNoTime marker goes
    // before the first 999 row, or after every row when there is none. "fast" counts as no time,
    // so 50 s goes above it.
    const Case cases[] = {
        {"equal time goes above", {"20.000", "30.123", "40.000"}, 25.0f, 30.123f, {P, R, C, P, P}},
        {"no record goes before the first 999", {"20.000", "999", "999"}, kNoTime, kNoTime, {P, R, C, P, P}},
        {"no record with no 999 in the list goes last", {"20.000"}, kNoTime, 10.0f, {C, P, R}},
        {"unreadable time counts as no time", {"20.000", "fast"}, 50.0f, 50.0f, {P, R, C, P}},
    };
    for (const Case& c : cases) EXPECT_EQ(kinds(rankMode(times(c.times), c.reachable, c.current)), c.kinds) << c.what;
}

TEST(RankingSpread, DeviationValuesLeaveOutNoRecordsAndNeedASpread) {
    const SpeedSpread s = speedSpread(times({"20", "30", "40", "999", "999"}));
    EXPECT_EQ(s.count, 3);
    // The expected values fit speeds of 12000 / t (600, 400, 300 for 20, 30, 40 s) with the 999
    // rows left out: mean 433.333, population deviation 124.722, and 30 s gives 50 + 10 × (400 −
    // 433.333) / 124.722 ≈ 47.327.
    EXPECT_NEAR(s.mean, 433.333, 1e-3);
    EXPECT_NEAR(s.deviation, 124.722, 1e-3);
    EXPECT_NEAR(*deviationValue(s, 30.0), 47.327f, 1e-3);
    // A 999 time has no deviation value.
    EXPECT_FALSE(deviationValue(s, 999.0));

    EXPECT_FALSE(deviationValue(speedSpread(times({"25", "25.000", "999"})), 25.0));  // S = 0
    EXPECT_FALSE(deviationValue(speedSpread(times({"999"})), 25.0));                  // nobody has a time
}

class NationalRankingTest : public ::testing::Test {
protected:
    // Four participants, with bravo and たろう tied at 1000000; each mode section lists its rows in
    // its own order, and 999 marks no time.
    RankingFile file = parseRankingFile(csv({
        "26.12.01 list",
        "alpha,1200000,M2",
        "bravo,1000000,SS",
        "たろう,1000000,SS",
        "delta,500000,F",
        "--",
        "alpha,20.000,M2",
        "bravo,30.000,SB",
        "たろう,40.000,A",
        "delta,999,-",
        "--",
        "alpha,25,XX",
        "bravo,35,SA",
        "たろう,999,-",
        "delta,999,-",
        "--",
        "alpha,30.000,ZZ",
        "bravo,999,-",
        "たろう,999,-",
        "delta,999,-",
        "--",
        "alpha,20.000,ZZ",
        "たろう,22.000,ZZ",
        "bravo,999,-",
        "delta,999,-",
    }));
    // Current: 30 s in LorS only; reachable: every mode.
    NationalRanking ranking{file, {30.0f, kNoTime, kNoTime, kNoTime}, {25.0f, 40.0f, 50.0f, 30.0f}};
};

TEST_F(NationalRankingTest, CaptionAndLineTexts) {
    // The caption takes the date from the first line and counts the four overall rows.
    EXPECT_EQ(ranking.caption(), "全国ランキング　26.12.01現在　参加者4名  [F1]：成績メモ  [F2]：タイム⇔偏差値切替");
    // Current 2 * (280000 - 60000) = 440000; reachable 460000 + 210000 + 210000 + 216000.
    EXPECT_THAT(
        ranking.lines(kOverallList),
        ElementsAre("   1 1200000 M2 alpha", "*** 到達可位置（1096000点 XB    2位）***", "   2 1000000 SS bravo",
                    "   2 1000000 SS たろう", "   4  500000  F delta", "*** 現在の位置（ 440000点  -    5位）***"));
    // In mode 0 the current 30 s ties bravo, goes above that row and takes rank 2, just below the
    // reachable 25 s; delta's 999 shows as dashes.
    EXPECT_THAT(ranking.lines(1), ElementsAre("   1  20.000 M2 alpha", "*** 到達可位置（ 25.000秒 ZI    2位）***",
                                              "*** 現在の位置（ 30.000秒 XB    2位）***", "   2  30.000 SB bravo",
                                              "   3  40.000  A たろう", "   4    -     - delta"));
    // Row 3 of mode 1 is the current marker: with no time it sits before the first 999 row, after
    // alpha, bravo and the reachable 40 s, at rank 3.
    EXPECT_EQ(ranking.line(2, 3), "*** 現在の位置（    -   秒  -    3位）***");
}

TEST_F(NationalRankingTest, PanelsOfTheUserAndOfAParticipant) {
    // The first flag picks reachable over current, and the second shows deviation values instead
    // of times.
    const Panel current = ranking.userPanel(false, false);
    EXPECT_EQ(current[0].value, "440000");
    EXPECT_EQ(current[0].level, " -");
    EXPECT_EQ(current[0].rank, "5位");
    EXPECT_EQ(current[1].value, "30.000秒");
    EXPECT_EQ(current[1].ink, Ink::Blue);  // 30 ≤ t < 40
    EXPECT_EQ(current[2].value, "-   秒");
    EXPECT_EQ(current[2].ink, Ink::Normal);
    // A missing time shows as "-   偏" in the deviation view.
    EXPECT_EQ(ranking.userPanel(false, true)[2].value, "-   偏");
    EXPECT_EQ(ranking.userPanel(true, false)[0].ink, Ink::Blue);  // 1096000

    // LorS speeds 600, 400, 300: 30 s is 47.33. Only alpha has an All time, so S = 0 there.
    const Panel reachableDv = ranking.userPanel(true, true);
    // 25 s is speed 480, so 50 + 10 × (480 − 433.333) / 124.722 ≈ 53.74.
    EXPECT_EQ(reachableDv[1].value, "53.74偏");
    EXPECT_EQ(reachableDv[3].value, "-   偏");

    // rowOfName counts marker rows, so the index can be passed straight to participantPanel.
    const int row = *ranking.rowOfName(kOverallList, "たろう");
    EXPECT_EQ(row, 3);  // below the reachable marker
    const Panel times = ranking.participantPanel(row, false);
    EXPECT_EQ(times[0].value, "1000000");
    EXPECT_EQ(times[0].rank, "   2位");
    EXPECT_EQ(times[1].value, "40.000秒");
    EXPECT_EQ(times[1].rank, "3位");
    EXPECT_EQ(times[2].value, "-   秒");
    EXPECT_EQ(times[4].level, "ZZ");
    const Panel dv = ranking.participantPanel(row, true);  // F2 in the participant view
    // 40 s is speed 300, so 50 + 10 × (300 − 433.333) / 124.722 ≈ 39.31.
    EXPECT_EQ(dv[1].value, "39.31偏");
    EXPECT_EQ(dv[2].value, "-   偏");
    // The last mode's times 20 and 22 give speeds 600 and 545.45, a mean of 572.73 and a deviation
    // of 27.27, so 22 s lies exactly one deviation below the mean: 40.00.
    EXPECT_EQ(dv[4].value, "40.00偏");
    // A marker row has no participant, so its panel is empty.
    EXPECT_EQ(ranking.participantPanel(ranking.list(kOverallList).currentRow, false)[0].value, "");
}

TEST_F(NationalRankingTest, MemoWritesOnlyWhatChangedOrWhatIsMissing) {
    // A summary holds one parenthesised group for the overall list, then one for each mode.
    const std::string cur = ranking.summary(false), reach = ranking.summary(true);
    EXPECT_EQ(cur,
              " ( 440000点  -    5位) ( 30.000秒 XB    2位)(   -   秒  -    3位)(   -   秒  -    2位)"
              "(   -   秒  -    3位)");
    const std::string header = ranking.memoHeader(Date{2026, 12, 13});
    EXPECT_EQ(header,
              "-------- ランキング更新日：26.12.01、参加者：   4名、出力日：26.12.13 "
              "---------------------------------------------");

    // With nothing written before, the plan writes a blank line, the header and both summaries,
    // and returns them to be kept for the next comparison.
    const MemoPlan first = planMemo(cur, reach, "", "", false, header);
    EXPECT_THAT(first.lines, ElementsAre("", header, cur + "カレント", reach + "到達可能"));
    EXPECT_EQ(first.keepCurrent, cur);
    EXPECT_EQ(first.keepReachable, reach);

    // Unchanged texts with the memo still present write nothing and return nothing to keep.
    const MemoPlan again = planMemo(cur, reach, cur, reach, true, header);  // F1 twice
    EXPECT_TRUE(again.lines.empty());
    EXPECT_FALSE(again.keepCurrent || again.keepReachable);

    // Only the reachable text differs, so only its line is written, under a fresh header.
    const MemoPlan onlyReachable = planMemo(cur, reach, cur, "old", true, header);
    EXPECT_THAT(onlyReachable.lines, ElementsAre("", header, reach + "到達可能"));
    EXPECT_FALSE(onlyReachable.keepCurrent);

    // A missing memo forces both lines even though neither text changed.
    const MemoPlan deleted = planMemo(cur, reach, cur, reach, false, header);  // memo deleted meanwhile
    EXPECT_THAT(deleted.lines, ElementsAre("", header, cur + "カレント", reach + "到達可能"));
}

}  // namespace
}  // namespace kf::national
