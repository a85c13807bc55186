#pragma once
// KFlkg.csv, the copy of the national ranking that the user places in the data
// folder: a header whose first 8 characters are the list's date, the overall
// section (name, points, level) and the four mode sections (name, time or
// "999", level), separated by lines that begin with "--". Fields are split as
// CSV does (a quoted field may hold commas). The lists are taken in file
// order; the file is trusted to be sorted.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kf::national {

constexpr int kMaxParticipants = 5000;
// Larger files are not read at all (a ranking of 5000 lines is far smaller).
constexpr std::size_t kMaxRankingFileBytes = 64u << 20;

struct Participant {
    std::string name;   // first field
    std::string value;  // second field, as written (without its quotes)
    std::string level;  // the rest of the line after the second field's comma
    // Points (overall) or seconds (mode). A time of 999 or a non-positive
    // time counts as no time.
    double number = 0.0;
    bool hasTime = false;
    // False when the second field is no number: such a line is left out of
    // the lists, as taking it for 0 points would rank the user above it.
    bool readable = false;
};

struct RankingFile {
    std::string date;  // first 8 characters of the header
    std::vector<Participant> overall;
    std::array<std::vector<Participant>, 4> modes;  // LorS, LandS, All, Num
    bool readAsUtf8 = false;                        // the file was UTF-8, not code page 932
    bool cutAtMaximum = false;                      // more than kMaxParticipants overall lines
    bool modeSectionShort = false;                  // a mode section ended before n lines
    int unreadableLines = 0;                        // lines left out: their number could not be read
    bool empty() const { return overall.empty(); }
};

// Never fails: what cannot be read gives shorter lists. Lines end in CR LF
// or LF; blank lines are skipped.
RankingFile parseRankingFile(std::string_view bytes);

// What the user is told about a file read only in part (lines joined with
// "\n"), or nothing.
std::string rankingFileNotice(const RankingFile& file);

// One participant line split into its fields.
Participant parseParticipant(std::string_view line, bool modeSection);

// A list with the user's two marker rows in it.
enum class RowKind { Participant, Reachable, Current };
struct Row {
    RowKind kind = RowKind::Participant;
    int participant = -1;  // index in the participants for participant rows
    int rank = 0;
};
struct RankedList {
    std::vector<Row> rows;  // participants + 2
    int reachableRow = -1;
    int currentRow = -1;
    int reachablePosition() const { return rows[static_cast<std::size_t>(reachableRow)].rank; }
    int currentPosition() const { return rows[static_cast<std::size_t>(currentRow)].rank; }
};

// Overall list: the user is placed above the first participant whose points
// the user's points equal or beat.
RankedList rankOverall(const std::vector<Participant>& participants, double reachablePoints, double currentPoints);
// Mode list: above the first participant whose time the user's time equals
// or beats (within 0.0001 s); a user without a time goes above the first
// participant without one.
RankedList rankMode(const std::vector<Participant>& participants, float reachableTime, float currentTime);

// Mean and population standard deviation of the speeds (12000 ÷ time) of the
// participants with a time.
struct SpeedSpread {
    double mean = 0.0;
    double deviation = 0.0;
    int count = 0;
};
SpeedSpread speedSpread(const std::vector<Participant>& participants);
// 50 + 10 × (12000 ÷ t − M) ÷ S in single precision; nothing without a time
// or when the speeds do not spread (S = 0).
std::optional<float> deviationValue(const SpeedSpread& spread, double seconds);

}  // namespace kf::national
