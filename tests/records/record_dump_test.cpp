/*
 * Tests that record files are recognised by their name or by the shape of their bytes, and that
 * dumpRecordFile renders each kind as CSV or as readable text. The sample builders format an
 * in-memory top table, detail set or past log into file bytes, so every test starts from bytes the
 * writers themselves produce. csvLines splits the CSV output on CR LF, and each test then checks
 * whole lines or their UTF-8 byte prefixes. The last test checks that short named files still read
 * and that foreign content is refused with a one-line error.
 */
#include "records/record_dump.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "records/detail_records.h"
#include "records/past_log.h"
#include "records/top_table.h"

namespace kf {
namespace {

// Every line, the last one included, must end in CR LF. A tail without one records a failure and
// is dropped, and empty text gives no lines.
std::vector<std::string> csvLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) {
            ADD_FAILURE() << "CSV line without CR LF";
            break;
        }
        lines.push_back(text.substr(pos, end - pos));
        // Skips the two bytes of the CR LF separator, so the next search starts on the following
        // line.
        pos = end + 2;
    }
    return lines;
}

// Entries 0 and 1 tie at 30.5, and entry 2 has an empty name. Entry 1's name starts a formula and
// holds a comma and quotes, so it exercises CSV quoting and defusing.
std::string sampleTable() {
    TopTable t;
    prepareEmptyValues(t);
    t[0] = TopRecord{"たろう", 30.5f, "", {6.0f, 6.5f, 5.5f, 6.25f, 6.25f}, 3, "13.10.26"};
    t[1] = TopRecord{"=1+2, \"x\"", 30.5f, "", {6, 6, 6, 6, 6.5f}, 0, "13.10.27 *"};
    t[2] = TopRecord{"", 31.0f, "", {6, 6, 6, 6, 7}, 1, "13.10.28"};
    t.setRunCounter(12);
    return formatTopTable(t);
}

// Record 0 mixes a plain cell, a full-width underscore and a doubled ampersand. The CSV shows
// these as "A", a space and a single "&". Record 10 is a copy, so two records are stored.
std::string sampleDetails() {
    DetailRecords recs;
    recs[0].chars.fill("A");
    recs[0].chars[1] = "＿";
    recs[0].chars[2] = "&&";
    recs[0].intervals.fill(0.125f);
    recs[0].time = 25.0f;
    recs[0].date = "13.10.26";
    recs[10] = recs[0];
    return formatDetails(recs);
}

// The totals record's date "3" comes out in the CSV as "以前の3日". The mode-2 entry's -1 comes out as
// 1.
std::string samplePastLog() {
    PastLog log;
    log[0].date = "13.10.26";
    log[0].modes[2] = {44.5f, -1, 4};
    log[kPastTotalsRecord].date = "3";
    log[kPastTotalsRecord].modes[0].runs = 120;
    return formatPastLog(log);
}

// Only the file name decides the kind here: the directory part and letter case make no difference.
// Unknown names give nullopt.
TEST(RecordDump, KindByNameIgnoringCaseAndPath) {
    EXPECT_EQ(recordKindFromName("TimeALL.log"), RecordFileKind::TopTable);
    EXPECT_EQ(recordKindFromName("/home/u/data/timelors.LOG"), RecordFileKind::TopTable);
    EXPECT_EQ(recordKindFromName("DtldLanS.log"), RecordFileKind::Details);
    EXPECT_EQ(recordKindFromName("DetailNum.kfn"), RecordFileKind::Details);
    EXPECT_EQ(recordKindFromName("KFPast.log"), RecordFileKind::PastLog);
    EXPECT_EQ(recordKindFromName("ComKF.kfn"), std::nullopt);
}

TEST(RecordDump, KindByShapeForOtherNames) {
    EXPECT_EQ(recordKindFromShape(sampleTable()), RecordFileKind::TopTable);
    EXPECT_EQ(recordKindFromShape(sampleDetails()), RecordFileKind::Details);
    EXPECT_EQ(recordKindFromShape(samplePastLog()), RecordFileKind::PastLog);
    // A few leftover bytes after the records (a longer earlier write) are fine.
    EXPECT_EQ(recordKindFromShape(sampleTable() + std::string(40, 'x')), RecordFileKind::TopTable);
    // Text, an empty file and a cut file under a foreign name are not record files.
    EXPECT_EQ(recordKindFromShape("\"\"\r\n0\r\n0\r\n"), std::nullopt);
    EXPECT_EQ(recordKindFromShape(""), std::nullopt);
    // A table cut to 500 bytes, with no name to vouch for it, is not recognised by shape.
    EXPECT_EQ(recordKindFromShape(sampleTable().substr(0, 500)), std::nullopt);
}

TEST(RecordDump, TopTableCsvHasAHeaderAndOneRowPerEntry) {
    RecordDump d = dumpRecordFile("TimeLorS.log", sampleTable(), true);
    ASSERT_TRUE(d.ok) << d.error;
    auto lines = csvLines(d.output);
    // A header and three rows. Empty table entries produce no row.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "順位,名前,タイム,ラップ1,ラップ2,ラップ3,ラップ4,ラップ5,ミス,日付");
    EXPECT_EQ(lines[1], "1,たろう,30.5,6,6.5,5.5,6.25,6.25,3,13.10.26");
    // A tie shows the rank of the group; quotes, commas and a formula start are defused.
    EXPECT_EQ(lines[2], "1,\"'=1+2, \"\"x\"\"\",30.5,6,6,6,6,6.5,0,13.10.27 *");
    // After the two-way tie at rank 1, the next entry is rank 3. Times drop trailing zeros, so
    // 31.0 prints as "31".
    EXPECT_EQ(lines[3], "3,,31,6,6,6,6,7,1,13.10.28");
}

TEST(RecordDump, ReadableTopTable) {
    // The name matches no kind, so the shape decides. The false flag selects the readable layout.
    RecordDump d = dumpRecordFile("anything.dat", sampleTable(), false);
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_NE(d.output.find("   1   30.500   6.000   6.500   5.500   6.250   6.250    3  13.10.26    たろう"),
              std::string::npos)
        << d.output;
    EXPECT_NE(d.output.find("完走回数: 12"), std::string::npos);

    TopTable t;
    prepareEmptyValues(t);
    // The escape and bell bytes in the name must not reach the output. Each one prints as '?'.
    t[0] = TopRecord{"\x1b]0;x\x07name", 30.0f, "", {6, 6, 6, 6, 6}, 0, "13.10.26"};
    d = dumpRecordFile("TimeNum.log", formatTopTable(t), false);
    EXPECT_EQ(d.output.find('\x1b'), std::string::npos);
    EXPECT_NE(d.output.find("?]0;x?name"), std::string::npos);
}

TEST(RecordDump, DetailCsvListsEveryKeystrokeOfStoredRecords) {
    RecordDump d = dumpRecordFile("DtldAll.log", sampleDetails(), true);
    ASSERT_TRUE(d.ok) << d.error;
    auto lines = csvLines(d.output);
    // One header line, plus 200 keystroke rows for each of the two stored records. Empty records
    // add nothing.
    ASSERT_EQ(lines.size(), 1u + 2 * 200);
    EXPECT_EQ(lines[0], "記録,日付,タイム,ミス,位置,文字,間隔,ミス時間");
    EXPECT_EQ(lines[1], "最新,13.10.26,25,0,1,A,0.125,0");
    EXPECT_EQ(lines[2], "最新,13.10.26,25,0,2, ,0.125,0");
    EXPECT_EQ(lines[3], "最新,13.10.26,25,0,3,&,0.125,0");
    // The 13 bytes are four three-byte UTF-8 characters plus the comma, so the row at 201 starts
    // the second stored record.
    EXPECT_EQ(lines[201].substr(0, 13), "最高記録,");
}

TEST(RecordDump, PastLogCsvIncludesTheTotalsOfOlderDays) {
    RecordDump d = dumpRecordFile("KFPast.Log", samplePastLog(), true);
    ASSERT_TRUE(d.ok) << d.error;
    auto lines = csvLines(d.output);
    ASSERT_EQ(lines.size(), 3u);
    // Seven bytes: two three-byte UTF-8 characters and a comma.
    EXPECT_EQ(lines[0].substr(0, 7), "日付,");
    EXPECT_EQ(lines[1], "13.10.26,0,0,0,0,0,0,44.5,1,4,0,0,0");
    EXPECT_EQ(lines[2], "以前の3日,0,0,120,0,0,0,0,0,0,0,0,0");
}

TEST(RecordDump, NamedShortFileReadsButForeignContentIsRefused) {
    // An empty file under a record file's name still reads, and it reports that there are no
    // records.
    RecordDump empty = dumpRecordFile("TimeNum.log", "", false);
    EXPECT_TRUE(empty.ok);
    EXPECT_NE(empty.output.find("（記録なし）"), std::string::npos);
    RecordDump cut = dumpRecordFile("KFPast.Log", samplePastLog().substr(0, 100), true);
    EXPECT_TRUE(cut.ok);

    // A settings file under a record file's name: text lengths make no sense.
    std::string settings;
    // 416 lines alternate an eight-digit number with a quoted full-width font name, so the length
    // fields read from them are nonsense.
    for (int i = 0; i < 416; ++i) settings += i % 2 ? "\"ＭＳ ゴシック\"\r\n" : "12345678\r\n";
    for (const char* name : {"TimeLorS.log", "ComKF.kfn"}) {
        RecordDump d = dumpRecordFile(name, settings, false);
        EXPECT_FALSE(d.ok) << name;
        // Whether the kind comes from the name or from shape, the refusal is a single non-empty
        // line.
        EXPECT_EQ(d.error.find('\n'), std::string::npos);
        EXPECT_FALSE(d.error.empty());
    }
}

}  // namespace
}  // namespace kf
