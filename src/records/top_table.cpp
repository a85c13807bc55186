/*
 * Reads, checks, repairs and updates a mode's top table of 111 TopRecords. readRecord and
 * writeRecord fix the field order, and parseTopTable and formatTopTable apply them to every slot.
 * Texts whose code page 932 bytes would not survive a round trip through UTF-8 keep their bytes in
 * the table for the next write. prepareEmptyValues turns zeros and damage into the empty markers
 * that RankRun, UpdateSpeedLists and UpdateBestLaps compare against. Each ten-place list spans two
 * slots, reached through list and setList.
 */
#include "records/top_table.h"

#include <algorithm>
#include <cmath>

#include "core/cp932.h"
#include "core/file_io.h"
#include "core/record_io.h"
#include "ranking/targets.h"
#include "records/detail_records.h"
#include "records/store/record_file.h"

namespace kf {
namespace {

// The shortest lap is a fifth of the shortest run; the last lap has no limit
// of its own and may take nearly the whole run.
bool isPlausibleLap(float t) { return t >= kShortestRunTime / 5.0f && t <= kLongestRunTime; }

// Any byte of 0x80 or above means the text needs code page 932 conversion.
bool isAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// ASCII is taken as it stands. Other text is converted to UTF-8, and when converting it back does
// not give the same bytes, those bytes are kept in the table under the converted text. A null
// table, as readStoredBest passes, keeps nothing.
std::string readText(RecordReader& in, TopTable* table) {
    std::string raw = in.rawText();
    if (isAscii(raw)) return raw;
    std::string text = fromCp932(raw);
    if (table && toCp932(text) != raw) table->keepRawText(text, std::move(raw));
    return text;
}

// The reverse of readText: kept original bytes come before conversion, so a text read from the
// file goes back with the bytes it had.
void writeText(RecordWriter& out, const std::string& text, const TopTable* table) {
    if (isAscii(text)) {
        out.rawText(text);
    } else if (const std::string* raw = table ? table->rawText(text) : nullptr) {
        out.rawText(*raw);
    } else {
        out.text(text);
    }
}

// Field order must match writeRecord: name, time, reserved text, five laps, misses, date.
TopRecord readRecord(RecordReader& in, TopTable* table = nullptr) {
    TopRecord r;
    r.name = readText(in, table);
    r.time = in.single();
    r.reserved = readText(in, table);
    for (float& lap : r.laps) lap = in.single();
    r.misses = in.long32();
    r.date = readText(in, table);
    return r;
}

void writeRecord(RecordWriter& out, const TopRecord& r, const TopTable& table) {
    writeText(out, r.name, &table);
    out.single(r.time);
    writeText(out, r.reserved, &table);
    for (float lap : r.laps) out.single(lap);
    out.long32(r.misses);
    writeText(out, r.date, &table);
}

// Moves places j … 8 one down (place 9 drops out) and stores v at j.
void insertAt(PlaceList& list, int j, float v) {
    for (int k = kListPlaces - 1; k > j; --k) list[k] = list[k - 1];
    list[j] = v;
}

}  // namespace

const char* topTableFileName(PracticeMode mode) {
    switch (mode) {
    case PracticeMode::LettersOnly: return "TimeLorS.log";
    case PracticeMode::MixedCase: return "TimeLandS.log";
    case PracticeMode::AllKeys: return "TimeAll.log";
    case PracticeMode::Digits: return "TimeNum.log";
    }
    return "TimeLorS.log";
}

std::filesystem::path topTablePath(const std::filesystem::path& dataFolder, PracticeMode mode) {
    return findNoCase(dataFolder, topTableFileName(mode));
}

// Places 0 to 4 are the five laps of the first slot, places 5 to 9 those of the second.
PlaceList TopTable::list(int first, int second) const {
    PlaceList l{};
    for (int k = 0; k < 5; ++k) {
        l[k] = records[first].laps[k];
        l[k + 5] = records[second].laps[k];
    }
    return l;
}

void TopTable::setList(int first, int second, const PlaceList& l) {
    for (int k = 0; k < 5; ++k) {
        records[first].laps[k] = l[k];
        records[second].laps[k] = l[k + 5];
    }
}

LetterCase TopTable::letterCase() const {
    float v = records[LastPlacesSlot].laps[4];
    // Only a value near 1 means small letters; 0, any other value or NaN reads as capitals.
    return (v >= 0.5f && v < 1.5f) ? LetterCase::Small : LetterCase::Capitals;
}

void TopTable::setLetterCase(LetterCase c) { records[LastPlacesSlot].laps[4] = c == LetterCase::Small ? 1.0f : 0.0f; }

TopTable parseTopTable(std::string_view bytes, bool* truncated) {
    TopTable table;
    RecordReader in(bytes);
    for (auto& slot : table.records) slot = readRecord(in, &table);
    if (truncated) *truncated = in.truncated();
    return table;
}

std::string formatTopTable(const TopTable& table) {
    RecordWriter out(kTopTableSlots * 64);
    for (const auto& slot : table.records) writeRecord(out, slot, table);
    return out.take();
}

void prepareEmptyValues(TopTable& table) {
    // A slot 0 time of 0 marks a table never prepared, so all 100 entries become empty.
    if (table[0].time == 0.0f) {
        for (int i = 0; i < kRankedEntries; ++i) table[i].time = kEmptyEntryTime;
    }
    // A short or damaged file leaves zero, tiny, negative, NaN or infinite times.
    // They become empty entries and sink below the real ones, keeping the
    // order of the rest.
    bool damaged = false;
    for (int i = 0; i < kRankedEntries; ++i) {
        if (table[i].time != kEmptyEntryTime && !isPlausibleRunTime(table[i].time)) {
            table[i].time = kEmptyEntryTime;
            damaged = true;
        }
    }
    if (damaged) {
        std::stable_sort(table.records.begin(), table.records.begin() + kRankedEntries,
                         [](const TopRecord& a, const TopRecord& b) { return a.time < b.time; });
    }

    for (int s : {BestLapsSlot1, BestLapsSlot2}) {
        // A slot whose first lap is 0 has never held best laps, so its five places become empty.
        if (table[s].laps[0] == 0.0f) table[s].laps.fill(kEmptyBestLap);
    }
    PlaceList best = table.bestLaps();
    // A damaged place becomes empty where it stands; the list is not reordered.
    for (float& v : best)
        if (!isPlausibleLap(v)) v = kEmptyBestLap;
    table.setBestLaps(best);

    // NaN, infinite or negative places become 0, the empty value of these lists.
    auto clean = [](PlaceList l) {
        for (float& v : l)
            if (!std::isfinite(v) || v < 0.0f) v = 0.0f;
        return l;
    };
    table.setTopSpeedList(clean(table.topSpeedList()));
    table.setSlowSpeedList(clean(table.slowSpeedList()));
    table.setFirstKeyList(clean(table.firstKeyList()));
}

bool topTablePossible(const TopTable& t) {
    auto seconds = [](float v) { return std::isfinite(v) && v >= 0.0f && v <= kLongestRunTime; };
    // Empty entries (999.9, or 0 in a table never prepared) only follow the real ones.
    // Real ones stand in rank order, as ranking a run leaves them.
    bool emptySeen = false;
    float previous = 0.0f;
    for (int i = 0; i < kRankedEntries; ++i) {
        const TopRecord& e = t[i];
        if (e.time == kEmptyEntryTime || e.time == 0.0f) {
            emptySeen = true;
            continue;
        }
        // A real entry after an empty one, an implausible time, a time below the entry above, or
        // misses outside 0 to kDrillLength make the table impossible.
        if (emptySeen || !isPlausibleRunTime(e.time) || e.time < previous || e.misses < 0 || e.misses > kDrillLength)
            return false;
        previous = e.time;
        if (!std::all_of(e.laps.begin(), e.laps.end(), seconds)) return false;
    }
    if (t.runCounter() < 0) return false;
    // The target in a copy of slot 100 is decoded and stored again; laps that do not come back the
    // same could not have been stored by storeTarget.
    TopRecord target = t.modeState();
    storeTarget(targetFromRecord(target), target);
    if (target.laps != t.modeState().laps) return false;

    auto placesClean = [](const PlaceList& l) {
        return std::all_of(l.begin(), l.end(), [](float v) { return std::isfinite(v) && v >= 0.0f; });
    };
    if (!placesClean(t.topSpeedList()) || !placesClean(t.slowSpeedList()) || !placesClean(t.firstKeyList()))
        return false;
    for (int s : {BestLapsSlot1, BestLapsSlot2}) {
        const auto& laps = t[s].laps;
        if (laps[0] == 0.0f) continue;  // not used yet: reads as empty places
        for (float v : laps)
            if (v != kEmptyBestLap && !isPlausibleLap(v)) return false;
    }
    for (float count : t[KeyUseSlot].laps)
        if (!(count >= 0.0f && count <= static_cast<float>(kDrillLength))) return false;
    return true;
}

using TopTableFile = RecordFile<TopTableCodec>;

bool topTableBytesWhole(std::string_view bytes) { return TopTableFile::whole(bytes); }

// Read without the empty-value preparation, which callers such as WriteTop99 apply themselves.
TopTable readTopTableFile(const std::filesystem::path& file, bool* truncated) {
    return TopTableFile::readValue(file, truncated);
}

TopTable readTopTableFile(const std::filesystem::path& file, FileRead& read) {
    return TopTableFile::readValue(file, read);
}

TopTable LoadTopTable(const std::filesystem::path& dataFolder, PracticeMode mode, FileRead* read) {
    auto loaded = TopTableFile::read(topTablePath(dataFolder, mode));
    prepareEmptyValues(loaded.value);
    if (read) *read = loaded.read;
    return std::move(loaded.value);
}

TopRecord readStoredBest(const std::filesystem::path& dataFolder, PracticeMode mode) {
    FileRead read;
    // Slot 0 is the first record: its three texts bound what is worth reading.
    const std::string bytes = readFileChecked(topTablePath(dataFolder, mode), read, 3 * (2 + 0xFFFF) + 7 * 4);
    RecordReader in(bytes);
    TopRecord best = readRecord(in);
    if (!isPlausibleRunTime(best.time)) best.time = kEmptyEntryTime;
    return best;
}

FileResult stageTopTable(FileBatch& batch, const std::filesystem::path& dataFolder, PracticeMode mode,
                         const TopTable& table) {
    return TopTableFile::stage(batch, topTablePath(dataFolder, mode), table);
}

FileResult WriteTopTable(const std::filesystem::path& dataFolder, PracticeMode mode, const TopTable& table) {
    return TopTableFile::write(topTablePath(dataFolder, mode), table);
}

Ranking RankRun(TopTable& table, const TopRecord& currentRun, bool backSpaceOnMiss) {
    Ranking r;
    const float t = currentRun.time;
    if (!isPlausibleRunTime(t) || !(t < table[kRankedEntries - 1].time)) return r;

    int place = 0;
    while (place < kRankedEntries - 1 && t >= table[place].time) ++place;
    r.place = place;

    // Example: times 20, 21, 21, 22 and a run of 21 give place 3; above stops at 0, tieCount is 2
    // and ShownRank is 3 − 2 + 1 = 2.
    if (place > 0 && table[place - 1].time == t) {
        r.tie = true;
        int above = place - 1;
        while (above >= 0 && table[above].time == t) --above;
        r.tieCount = place - 1 - above;
    }

    // Copying from the bottom up moves each entry before it is overwritten; entry 99 is lost.
    for (int i = kRankedEntries - 2; i >= place; --i) table[i + 1] = table[i];
    TopRecord& entry = table[place];
    // The reset clears the copied name and reserved text, so the new entry starts without a name.
    entry = TopRecord{};
    entry.time = t;
    entry.laps = currentRun.laps;
    entry.misses = currentRun.misses;
    entry.date = currentRun.date + (backSpaceOnMiss ? " *" : "");

    if (place == 0) {
        TopRecord& marks = table[LastPlacesSlot];
        marks.time = t;
        marks.misses = 2;
        marks.date = "200";
    }
    return r;
}

void nameEntry(TopTable& table, int place, const std::string& entered, const std::string& openedAt) {
    if (place < 0 || place > kLastNamedPlace) return;
    table[place].name = entered.empty() ? openedAt : entered;
    // Set even when empty, so that a later compact entry falls back to the time.
    table.setLastName(entered);
}

void nameEntryCompact(TopTable& table, int place, const std::string& now) {
    if (place < 0 || place > kLastNamedPlace) return;
    table[place].name = table.lastName().empty() ? now : table.lastName();
}

void storeKeyUse(TopTable& table, PracticeMode mode, const Ranking& ranking,
                 const std::array<std::int32_t, 5>& keyUse) {
    if (mode != PracticeMode::Digits || ranking.place != 0) return;
    for (int k = 0; k < 5; ++k) table[KeyUseSlot].laps[k] = static_cast<float>(keyUse[k]);
}

SpeedListPlaces UpdateSpeedLists(TopTable& table, const DetailRecord& run) {
    SpeedListPlaces places;
    const auto& iv = run.intervals;

    // With any NaN, infinite or negative interval, both window sums stay 0, which the kNoWindow
    // tests treat as no speed.
    bool sane = std::all_of(iv.begin(), iv.end(), [](float v) { return std::isfinite(v) && v >= 0.0f; });
    double sMin = 0.0, sMax = 0.0;
    if (sane) {
        // A sliding window of ten intervals: sMin is the quickest ten keys of the run, sMax the
        // slowest. A window of 1.2 s goes into the list as 600000 / 1.2 = 500000.
        double sum = 0.0;
        for (int i = 0; i < 10; ++i) sum += iv[i];
        sMin = sMax = sum;
        for (int i = 10; i < kDrillLength; ++i) {
            sum = sum - iv[i - 10] + iv[i];
            sMin = std::min(sMin, sum);
            sMax = std::max(sMax, sum);
        }
    }
    // Under half a millisecond means ten keys in one clock tick: the speed of
    // that window cannot be measured, and an infinite or absurd value would
    // hold first place of the list for good.
    constexpr double kNoWindow = 0.0005;

    // v goes in front of the first place holding less, so equal values stay ahead of it, and empty
    // places, holding 0, take any speed. With no such place the list comes back unchanged and
    // place stays 100.
    auto insertDescending = [](PlaceList list, float v, int& place) {
        for (int j = 0; j < kListPlaces; ++j) {
            if (list[j] < v) {
                insertAt(list, j, v);
                place = j;
                return list;
            }
        }
        return list;
    };

    if (sMin >= kNoWindow)
        table.setTopSpeedList(
            insertDescending(table.topSpeedList(), static_cast<float>(600000.0 / sMin), places.topSpeed));
    if (sMax >= kNoWindow)
        table.setSlowSpeedList(
            insertDescending(table.slowSpeedList(), static_cast<float>(600000.0 / sMax), places.slowSpeed));

    PlaceList first = table.firstKeyList();
    // Empty places may read 0; as 999 they rank last in the ascending search below and are stored
    // back as 999.
    for (float& v : first)
        if (v == 0.0f) v = kEmptyFirstKey;
    float firstKey = iv[0];
    if (std::isfinite(firstKey) && firstKey >= 0.0f) {
        // A first key of 0 becomes 0.001, so it is not stored as a 0 that reads as an empty place.
        if (firstKey == 0.0f) firstKey = 0.001f;
        for (int j = 0; j < kListPlaces; ++j) {
            if (first[j] > firstKey) {
                insertAt(first, j, firstKey);
                places.firstKey = j;
                break;
            }
        }
    }
    table.setFirstKeyList(first);

    TopRecord& last = table[LastPlacesSlot];
    // Places are stored as floats in laps 1 to 3 of slot 107, with 100 for a list not entered.
    last.laps[0] = static_cast<float>(places.topSpeed);
    last.laps[1] = static_cast<float>(places.slowSpeed);
    last.laps[2] = static_cast<float>(places.firstKey);
    return places;
}

void UpdateBestLaps(TopTable& table, const TopRecord& currentRun) {
    PlaceList best = table.bestLaps();
    for (float lap : currentRun.laps) {
        // Implausible laps are skipped; the rest go in one by one, lap 1 first, before the first
        // place holding a longer lap.
        if (!isPlausibleLap(lap)) continue;
        for (int j = 0; j < kListPlaces; ++j) {
            if (best[j] > lap) {
                insertAt(best, j, lap);
                break;
            }
        }
    }
    table.setBestLaps(best);
}

}  // namespace kf
