// Every reader of the record files against random, truncated and damaged
// bytes: no crash, no hang, and nothing damaged ranks first.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/file_io.h"
#include "records/detail_records.h"
#include "records/past_log.h"
#include "records/record_dump.h"
#include "records/top_table.h"
#include "support/temp_dir.h"

namespace kf {
namespace {

std::string randomBytes(std::mt19937& rng, std::size_t n, bool smallLengths) {
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(rng() & 0xFF);
    // Half the time, make two-byte text lengths small so that the reader gets
    // deep into the data instead of stopping at the first length.
    if (smallLengths)
        for (std::size_t i = 1; i < n; i += 2) s[i] = 0;
    return s;
}

void checkPreparedTable(const TopTable& t) {
    for (int i = 0; i < kRankedEntries; ++i) {
        ASSERT_TRUE(std::isfinite(t[i].time) && t[i].time >= kShortestRunTime) << i;
        if (i > 0) {
            ASSERT_LE(t[i - 1].time, t[i].time) << i;
        }
    }
    for (float v : t.bestLaps()) ASSERT_TRUE(std::isfinite(v) && v >= kShortestRunTime / 5);
    for (float v : t.topSpeedList()) ASSERT_TRUE(std::isfinite(v) && v >= 0);
    for (float v : t.firstKeyList()) ASSERT_TRUE(std::isfinite(v) && v >= 0);
}

// What any reader must survive: the bytes of a table, a detail file and a log.
void readEverything(std::string_view bytes) {
    TopTable t = parseTopTable(bytes);
    prepareEmptyValues(t);
    checkPreparedTable(t);
    // A real run slower than every real entry can only go after them.
    TopTable copy = t;
    Ranking r = RankRun(
        copy,
        [] {
            TopRecord run;
            run.time = 998.0f;
            return run;
        }(),
        false);
    if (r.placed()) {
        for (int i = 0; i < r.place; ++i) ASSERT_LE(copy[i].time, 998.0f);
    }

    DetailRecords d = parseDetails(bytes);
    for (const auto& rec : d) (void)rec.isEmpty();
    PastLog log = parsePastLog(bytes);
    TopRecord run;
    run.time = 30.0f;
    run.date = "13.10.26";
    addRunToPastLog(log, PracticeMode::LettersOnly, run, 0);
    ASSERT_EQ(log[0].date, "13.10.26");

    for (bool csv : {false, true}) {
        for (const char* name : {"TimeLorS.log", "DtldNum.log", "KFPast.Log", "other.bin"}) {
            RecordDump dump = dumpRecordFile(name, bytes, csv);
            if (!dump.ok) {
                ASSERT_FALSE(dump.error.empty());
            }
        }
    }
}

TEST(RecordReading, RandomBytesOfManySizes) {
    std::mt19937 rng(20131026);
    const std::size_t sizes[] = {0, 1, 2, 3, 33, 34, 35, 48, 3774, 5000, 2389, 15162, 31057, 40000};
    for (std::size_t n : sizes) {
        for (int round = 0; round < 6; ++round) {
            SCOPED_TRACE(testing::Message() << n << " bytes, round " << round);
            readEverything(randomBytes(rng, n, round % 2 == 1));
            if (HasFatalFailure()) return;
        }
    }
}

TEST(RecordReading, EveryTruncationOfRealFiles) {
    TopTable t;
    prepareEmptyValues(t);
    for (int i = 0; i < 30; ++i) {
        t[i].time = 30.0f + static_cast<float>(i);
        t[i].name = "名前" + std::to_string(i);
        t[i].date = "13.10.26";
        t[i].laps = {6, 6, 6, 6, 6 + static_cast<float>(i)};
    }
    const std::string table = formatTopTable(t);

    DetailRecords recs;
    recs[0].chars.fill("＿");
    recs[0].time = 30.0f;
    recs[0].intervals.fill(0.15f);
    recs[0].date = "13.10.26";
    const std::string details = formatDetails(recs);

    PastLog log;
    log[0].date = "13.10.26";
    log[0].modes[0] = {30.0f, -1, 3};
    const std::string past = formatPastLog(log);

    // Each file through its own reader at every length up to a few records,
    // then at a stride; everything (the tool too) at a coarser stride.
    for (std::size_t n = 0; n <= table.size(); ++n) {
        TopTable back = parseTopTable(std::string_view(table).substr(0, n));
        prepareEmptyValues(back);
        checkPreparedTable(back);
        if (HasFatalFailure()) FAIL() << "table cut at " << n;
    }
    for (std::size_t n = 0; n <= details.size(); n += (n < 3000 ? 1 : 97)) {
        DetailRecords d = parseDetails(std::string_view(details).substr(0, n));
        ASSERT_TRUE(d[0].time == 0.0f || d[0].time == 30.0f) << n;
        ASSERT_TRUE(d[1].isEmpty()) << n;
    }
    for (std::size_t n = 0; n <= past.size(); n += (n < 1000 ? 1 : 13)) {
        PastLog back = parsePastLog(std::string_view(past).substr(0, n));
        ASSERT_TRUE(back[1] == PastDay{}) << n;
    }
    for (const std::string* file : {&table, &details, &past}) {
        for (std::size_t n = 0; n <= file->size(); n += 701) {
            readEverything(std::string_view(*file).substr(0, n));
            if (HasFatalFailure()) FAIL() << "cut at " << n;
        }
    }
}

TEST(RecordReading, ShortFilesReadAsEmptyRestAndDamagedLengthsEndTheData) {
    TopTable t;
    t[0].name = "ab";
    t[0].time = 30.0f;
    std::string bytes = formatTopTable(t);
    bytes[0] = '\xFF';  // a name length far past the end of the file
    bytes[1] = '\x7F';
    TopTable back = parseTopTable(bytes);
    prepareEmptyValues(back);
    EXPECT_EQ(back[0].name, "");
    EXPECT_EQ(back[0].time, kEmptyEntryTime);
    EXPECT_EQ(back.runCounter(), 0);
}

TEST(RecordReading, LoadingNeverWritesAndTellsAMissingFile) {
    test::TempDir dir;
    (void)readTopTableFile(dir / "TimeLorS.log");
    (void)readDetailFile(dir / "DtldLorS.log");
    (void)readPastLogFile(dir / "KFPast.Log");
    FileRead table, details, past;
    (void)LoadTopTable(dir.path(), PracticeMode::LettersOnly, &table);
    (void)LoadDetails(dir.path(), PracticeMode::LettersOnly, &details);
    (void)LoadPastLog(dir.path(), &past);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    for (const FileRead& r : {table, details, past}) EXPECT_EQ(r.state, ReadState::Missing);
}

// Bytes that do not decode as code page 932 (a stray byte, a lead byte with a
// bad trail) were written back as "?"; they come back as they were.
TEST(RecordFiles, UndecodableBytesSurviveASave) {
    const std::string odd[] = {"\xFD", "\x80x", "\x81\x20", "\xA0", "\xFF\xFE", "ok\x82\xA0"};  // the last: "okあ"
    for (const std::string& raw : odd) {
        SCOPED_TRACE(raw);
        DetailRecords details;
        details[3].chars[7] = "A";
        details[3].date = "x";
        std::string bytes = formatDetails(details);
        // The cell "A" and the date "x" replaced by the raw bytes (lengths patched).
        const auto put = [&](const std::string& marker) {
            const auto at = bytes.find(marker);
            ASSERT_NE(at, std::string::npos);
            bytes.replace(at, marker.size(), std::string{static_cast<char>(raw.size()), '\0'} + raw);
        };
        put(std::string("\x01\0A", 3));
        put(std::string("\x01\0x", 3));
        EXPECT_TRUE(formatDetails(parseDetails(bytes)) == bytes);

        PastLog past;
        past[5].date = "y";
        std::string pastBytes = formatPastLog(past);
        const auto at = pastBytes.find("y");
        pastBytes.replace(at - 2, 3, std::string{static_cast<char>(raw.size()), '\0'} + raw);
        EXPECT_TRUE(formatPastLog(parsePastLog(pastBytes)) == pastBytes);
    }
}

}  // namespace
}  // namespace kf
