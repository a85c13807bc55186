#pragma once
// A mode's top table: 100 ranked entries and eleven records of mode state and
// ten-place lists, stored as 111 TopRecords back to back in TimeLorS.log,
// TimeLandS.log, TimeAll.log or TimeNum.log.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "core/file_io.h"
#include "core/top_record.h"
#include "practice/modes.h"

namespace kf {

struct DetailRecord;

constexpr int kTopTableSlots = 111;
constexpr int kRankedEntries = 100;
constexpr int kListPlaces = 10;
constexpr int kLastNamedPlace = 14;  // places 0–14 (ranks 1–15) get a name
constexpr int kNotPlaced = 100;      // Place of a run that is not placed, and "took no place" in slot 107

constexpr float kEmptyEntryTime = 999.9f;  // time of an empty ranked entry
constexpr float kEmptyBestLap = 99.999f;   // empty place of BestLaps
constexpr float kEmptyFirstKey = 999.0f;   // empty place of FirstKeyList (0 reads the same)

// No run of 200 keys takes less than a second (the fastest grade begins at
// 3.5 s) or longer than the run-time limit: any other time in a file, NaN
// and infinities included, is damage and is treated as no time at all. The
// limit is checked on the 50 ms display tick, so the last key may land a
// little after it; a second of grace covers that.
constexpr float kShortestRunTime = 1.0f;
constexpr float kRunLimitGrace = 1.0f;
constexpr float kLongestRunTime = runLimitSeconds(PracticeMode::AllKeys) + kRunLimitGrace;
inline bool isPlausibleRunTime(float t) { return t >= kShortestRunTime && t <= kLongestRunTime; }
// The same within the limit of one mode.
inline bool isPlausibleRunTime(PracticeMode mode, float t) {
    return isPlausibleRunTime(t) && t <= runLimitSeconds(mode) + kRunLimitGrace;
}

// The special slots.
constexpr int ModeStateSlot = 100;   // name: last entered name; lap 1/2: target; misses: RunCounter
constexpr int TopSpeedSlot1 = 101;   // TopSpeedList places 1–5 (laps 1–5)
constexpr int TopSpeedSlot2 = 102;   //   places 6–10
constexpr int SlowSpeedSlot1 = 103;  // SlowSpeedList places 1–5
constexpr int SlowSpeedSlot2 = 104;  //   places 6–10
constexpr int FirstKeySlot1 = 105;   // FirstKeyList places 1–5
constexpr int KeyUseSlot = 106;      // digits table: key-use counts of the last new best
constexpr int LastPlacesSlot = 107;  // places taken by the last run; letter case; new-best marks
constexpr int BestLapsSlot1 = 108;   // BestLaps places 1–5
constexpr int BestLapsSlot2 = 109;   //   places 6–10
constexpr int FirstKeySlot2 = 110;   // FirstKeyList places 6–10

using PlaceList = std::array<float, kListPlaces>;

// "TimeLorS.log" …; the file itself is looked up ignoring case.
const char* topTableFileName(PracticeMode mode);
std::filesystem::path topTablePath(const std::filesystem::path& dataFolder, PracticeMode mode);

class TopTable {
public:
    std::array<TopRecord, kTopTableSlots> records{};

    TopRecord& operator[](int i) { return records[static_cast<std::size_t>(i)]; }
    const TopRecord& operator[](int i) const { return records[static_cast<std::size_t>(i)]; }

    // Slot 100 as a whole (the target lives in laps 1 and 2, see ranking/targets.h).
    TopRecord& modeState() { return records[ModeStateSlot]; }
    const TopRecord& modeState() const { return records[ModeStateSlot]; }

    std::int32_t runCounter() const { return records[ModeStateSlot].misses; }
    void setRunCounter(std::int32_t n) { records[ModeStateSlot].misses = n; }
    const std::string& lastName() const { return records[ModeStateSlot].name; }
    void setLastName(std::string name) { records[ModeStateSlot].name = std::move(name); }

    // The ten-place lists, place 0 first.
    PlaceList topSpeedList() const { return list(TopSpeedSlot1, TopSpeedSlot2); }
    PlaceList slowSpeedList() const { return list(SlowSpeedSlot1, SlowSpeedSlot2); }
    PlaceList firstKeyList() const { return list(FirstKeySlot1, FirstKeySlot2); }
    PlaceList bestLaps() const { return list(BestLapsSlot1, BestLapsSlot2); }
    void setTopSpeedList(const PlaceList& l) { setList(TopSpeedSlot1, TopSpeedSlot2, l); }
    void setSlowSpeedList(const PlaceList& l) { setList(SlowSpeedSlot1, SlowSpeedSlot2, l); }
    void setFirstKeyList(const PlaceList& l) { setList(FirstKeySlot1, FirstKeySlot2, l); }
    void setBestLaps(const PlaceList& l) { setList(BestLapsSlot1, BestLapsSlot2, l); }

    // Slot 107 lap 5 of the letters-only table: 0 capitals, 1 small letters.
    LetterCase letterCase() const;
    void setLetterCase(LetterCase c);

    friend bool operator==(const TopTable& a, const TopTable& b) { return a.records == b.records; }

    // Texts read from the file whose code page 932 bytes do not come back
    // from UTF-8 unchanged (duplicate codes, stray bytes) are written back
    // with the bytes they were read with.
    void keepRawText(const std::string& text, std::string raw) { m_rawTexts[text] = std::move(raw); }
    const std::string* rawText(const std::string& text) const {
        auto it = m_rawTexts.find(text);
        return it == m_rawTexts.end() ? nullptr : &it->second;
    }
    // The raw bytes of the other table's texts too (entries taken from it).
    void adoptRawTexts(const TopTable& other) { m_rawTexts.insert(other.m_rawTexts.begin(), other.m_rawTexts.end()); }

private:
    PlaceList list(int first, int second) const;
    void setList(int first, int second, const PlaceList& l);
    std::map<std::string, std::string> m_rawTexts;
};

// The 111 records from file bytes, without the empty-value preparation. Never
// fails: missing bytes read as zero numbers and empty texts, bytes after the
// 111th record are ignored. `truncated` tells whether bytes were missing.
TopTable parseTopTable(std::string_view bytes, bool* truncated = nullptr);
// The 111 records in file form.
std::string formatTopTable(const TopTable& table);

// Empty values and damaged data: ranked entries get 999.9 when slot 0 is 0,
// and also where a time is not plausible (so a damaged entry can never rank
// above a real run); empty or damaged list places read as
// empty (0 in the speed lists, 999 in FirstKeyList, 99.999 in BestLaps).
void prepareEmptyValues(TopTable& table);

// The file format for RecordFile (records/store/record_file.h).
struct TopTableCodec {
    using Value = TopTable;
    // Three texts and seven numbers a record.
    static constexpr std::size_t kMaxBytes = kTopTableSlots * (3 * (2 + 0xFFFF) + 7 * 4);
    static TopTable parse(std::string_view bytes, bool* truncated) { return parseTopTable(bytes, truncated); }
    static std::string format(const TopTable& table) { return formatTopTable(table); }
};

// True when the bytes hold all 111 records (an empty, new file counts as whole).
bool topTableBytesWhole(std::string_view bytes);

// Reads the mode's table file and prepares the empty values; never writes (a
// missing file reads as empty and is created by the first store). `read`
// tells whether the file was read whole; a damaged one keeps what parses
// before the damage.
TopTable LoadTopTable(const std::filesystem::path& dataFolder, PracticeMode mode, FileRead* read = nullptr);
// Reads any top-table file (the file named by the user).
TopTable readTopTableFile(const std::filesystem::path& file, bool* truncated = nullptr);
TopTable readTopTableFile(const std::filesystem::path& file, FileRead& read);
// Slot 0 of the mode's file as stored now, prepared (0 or damaged → 999.9).
TopRecord readStoredBest(const std::filesystem::path& dataFolder, PracticeMode mode);

// Replaces the mode's table file with the 111 records (temp file, fsync,
// rename); a damaged file on disk is kept aside first. On failure the old
// file is intact.
FileResult WriteTopTable(const std::filesystem::path& dataFolder, PracticeMode mode, const TopTable& table);
// The same as one file of a batch stored together.
FileResult stageTopTable(FileBatch& batch, const std::filesystem::path& dataFolder, PracticeMode mode,
                         const TopTable& table);

// ShownRank: the rank of the first entry of a tied group.
constexpr int ShownRank(int place, int tieCount) { return place - tieCount + 1; }

// The outcome of ranking a finished run.
struct Ranking {
    int place = kNotPlaced;  // Place: 0–99, or 100 when not placed
    int tieCount = 0;        // TieCount: equal entries directly above Place
    bool tie = false;

    int shownRank() const { return ShownRank(place, tieCount); }
    bool placed() const { return place < kNotPlaced; }
    bool newBest() const { return place == 0; }
    bool getsName() const { return place <= kLastNamedPlace; }
};

// Places the finished run (CurrentRun: time, laps, misses, date) in the table:
// entries below move down, entry 99 drops out, the new entry has an empty name
// and the date with " *" when backSpaceOnMiss. A new best (Place 0) also sets
// the marks of slot 107 (time, misses 2, date "200"). A run whose time is not
// plausible is never placed.
Ranking RankRun(TopTable& table, const TopRecord& currentRun, bool backSpaceOnMiss);

// Name of a rank 1–15 entry after the rank-in dialog: the text entered, or the
// time the dialog opened ("hh:mm:ss") when it is empty; the last entered name
// becomes the text entered, empty or not.
void nameEntry(TopTable& table, int place, const std::string& entered, const std::string& openedAt);
// Compact mode asks nothing: the entry gets the last entered name, or the time
// ("hh:mm:ss") when there is none.
void nameEntryCompact(TopTable& table, int place, const std::string& now);

// Digits mode, Place 0: slot 106 laps 1–5 ← the run's key-use counts. Does
// nothing in other modes or places.
void storeKeyUse(TopTable& table, PracticeMode mode, const Ranking& ranking, const std::array<std::int32_t, 5>& keyUse);

// Places the run took in the lists (0–9, or 100).
struct SpeedListPlaces {
    int topSpeed = kNotPlaced;
    int slowSpeed = kNotPlaced;
    int firstKey = kNotPlaced;
};

// Top and slow speed over ten keystrokes (×1000 keys per minute) and the
// first-key time of the run into their lists; slot 107 laps 1–3 ← the places.
// Ten keys within one clock tick (a window sum of 0) give no speed: that list
// is left unchanged and its place is 100.
SpeedListPlaces UpdateSpeedLists(TopTable& table, const DetailRecord& run);

// The five laps of the run into BestLaps, lap 1 first, equal laps after the
// existing ones. The caller writes the table afterwards (SaveModeState).
void UpdateBestLaps(TopTable& table, const TopRecord& currentRun);

}  // namespace kf
