/*
 * Reads and writes the settings file as one fixed sequence of 416 values: forEachLine visits every
 * field in file order, parseSettings feeds each visited field one line of the bytes, and
 * formatSettings writes each field back as one line in that same order. Numbers are parsed by hand
 * and range-checked against the field's own type. Texts are taken from between quotes, converted
 * from code page 932, and their raw bytes are kept so that unchanged texts are written back byte
 * for byte. WriteSettings stages the formatted text through FileBatch, with settingsBytesWhole as
 * the check on the file already there; WriteSettingsIfChanged loads the file first and writes only
 * when the values differ.
 */
#include "records/settings.h"

#include <algorithm>
#include <limits>
#include <type_traits>

#include "core/cp932.h"
#include "core/file_io.h"

namespace kf {

namespace {

// Visits the values of all 416 lines in file order.
template <class S, class F>
void forEachLine(S& s, F&& f) {
    // Reading and writing both follow this order, so moving or adding a field shifts every later
    // line of the file: 16 items here, then 200 number/text pairs, for 416 lines.
    f(s.reservedText);
    f(s.reservedInt1);
    f(s.startMode);
    f(s.windowTop);
    f(s.windowLeft);
    f(s.keyboardLayout);
    f(s.countdownAndDotSize);
    f(s.noDetailsEachRun);
    f(s.reservedInt2);
    f(s.guideMissedOnly);
    f(s.missSoundOff);
    f(s.settingsInitialised);
    f(s.saveAbortedRuns);
    f(s.reservedInt3);
    f(s.top99ByDate);
    f(s.backSpaceOnMiss);
    // The slots are interleaved, the number line of slot i and then its text line.
    for (int i = 0; i < kSettingsSlots; ++i) {
        f(s.numberSlots[i]);
        f(s.textSlots[i]);
    }
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// A whole number, optionally with a fraction (halves to the even neighbour,
// as a conversion to a whole number does); nothing else may stand on the line.
// Parsed by hand: strtod would follow the user's locale once Qt has set it.
template <class T>
bool parseNumber(std::string_view line, T& out) {
    std::string_view s = trimmed(line);
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    std::int64_t whole = 0;
    std::size_t i = 0, digits = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) {
        // Stops before the int64 could overflow; every target field is at most 32 bits, so such a
        // value would fail the range check anyway.
        if (whole > (std::int64_t{1} << 40)) return false;
        whole = whole * 10 + (s[i] - '0');
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        std::size_t start = i;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) ++digits;
        std::string_view fraction = s.substr(start, i - start);
        if (!fraction.empty()) {
            // Rounds halves to even, checking the digits after the first: "2.5" gives 2, "3.5"
            // gives 4, "2.51" gives 3. A sign is applied afterwards, so "-3.5" gives -4.
            bool restZero = fraction.find_first_not_of('0', 1) == std::string_view::npos;
            char first = fraction[0];
            if (first > '5' || (first == '5' && (!restZero || whole % 2 == 1))) ++whole;
        }
    }
    // digits counts both whole and fraction digits, so ".5" reads as 0, while "-", "." or trailing
    // text such as "3x" are rejected.
    if (digits == 0 || i != s.size()) return false;
    if (negative) whole = -whole;
    // For example "300" fails for the uint8 startMode; on any failure out is left untouched, so
    // the field keeps its new-file value.
    if (whole < std::numeric_limits<T>::min() || whole > std::numeric_limits<T>::max()) return false;
    out = static_cast<T>(whole);
    return true;
}

// The characters between the first and the last double quote; a line without
// quotes is taken whole.
std::string_view textOfLine(std::string_view line) {
    std::string_view s = trimmed(line);
    // If the line opens with a quote but has none after it, the rest of the line is the text;
    // "\"a\"b\"" gives a"b.
    if (s.empty() || s.front() != '"') return s;
    s.remove_prefix(1);
    std::size_t close = s.rfind('"');
    if (close == std::string_view::npos) return s;
    return s.substr(0, close);
}

// A CR or LF inside a text would split its line and shift every following line on the next read.
std::string cleanForLine(std::string bytes) {
    for (char& c : bytes)
        if (c == '\r' || c == '\n') c = ' ';
    return bytes;
}

}  // namespace

int Settings::countdownChoice() const {
    // For a stored value of 23, tens is 2 and units is 3; a tens value above 3 (the byte allows up
    // to 25) reads as 0.
    const int tens = countdownAndDotSize / 10;
    return tens <= 3 ? tens : 0;
}

int Settings::dotSize() const {
    const int units = countdownAndDotSize % 10;
    return units >= 1 && units <= 5 ? units : 3;
}

void Settings::setCountdownChoice(int choice) {
    // Keeps the units digit: a stored 23 with choice 5 is clamped to 3 and gives 33.
    countdownAndDotSize = static_cast<std::uint8_t>(std::clamp(choice, 0, 3) * 10 + countdownAndDotSize % 10);
}

void Settings::setFiguresHidden(bool elapsed, bool laps, bool misses) {
    numberSlots[slot::HideElapsed] = elapsed ? 1 : 0;
    numberSlots[slot::HideLaps] = laps ? 1 : 0;
    numberSlots[slot::HideMisses] = misses ? 1 : 0;
}

void Settings::setDotSize(int size) {
    // Keeps the tens digit; a size of 0 is clamped to 1.
    countdownAndDotSize = static_cast<std::uint8_t>(countdownAndDotSize / 10 * 10 + std::clamp(size, 1, 5));
}

int Settings::screenSize() const {
    const int size = numberSlots[slot::ScreenSize];
    return size >= 1 && size <= 4 ? size : 3;
}

std::string Settings::drillFont() const {
    return textSlots[slot::DrillFont].empty() ? std::string(kDefaultDrillFont) : textSlots[slot::DrillFont];
}

// Only the exact text "False" means not bold; an empty slot reads as bold.
bool Settings::drillFontBold() const { return textSlots[slot::DrillFontBold] != "False"; }

void Settings::setDrillFont(const std::string& face, bool bold) {
    textSlots[slot::DrillFont] = face;
    textSlots[slot::DrillFontBold] = bold ? "True" : "False";
}

void Settings::applyDisplayDefaults() {
    if (numberSlots[slot::ScreenSize] == 0) numberSlots[slot::ScreenSize] = 3;
    // setDrillFont also writes "True" into the bold slot.
    if (textSlots[slot::DrillFont].empty()) setDrillFont(kDefaultDrillFont, true);
}

bool Settings::operator==(const Settings& o) const {
    // rawTextLines is left out, so texts whose bytes differ but decode the same compare equal.
    return reservedText == o.reservedText && reservedInt1 == o.reservedInt1 && startMode == o.startMode &&
           windowTop == o.windowTop && windowLeft == o.windowLeft && keyboardLayout == o.keyboardLayout &&
           countdownAndDotSize == o.countdownAndDotSize && noDetailsEachRun == o.noDetailsEachRun &&
           reservedInt2 == o.reservedInt2 && guideMissedOnly == o.guideMissedOnly && missSoundOff == o.missSoundOff &&
           settingsInitialised == o.settingsInitialised && saveAbortedRuns == o.saveAbortedRuns &&
           reservedInt3 == o.reservedInt3 && top99ByDate == o.top99ByDate && backSpaceOnMiss == o.backSpaceOnMiss &&
           numberSlots == o.numberSlots && textSlots == o.textSlots;
}

Settings parseSettings(std::string_view bytes, int lines, SettingsLoadReport* report) {
    Settings s;
    // Always sized to the full file, even when fewer lines are wanted, so formatSettings and
    // takeLegacySettings can index it.
    s.rawTextLines.assign(kSettingsLines, std::string());
    SettingsLoadReport r;
    r.fileFound = true;

    std::size_t pos = 0;
    int index = 0;
    // Splits on LF and drops one trailing CR; a final CR LF at the end of the bytes does not yield
    // an extra empty line.
    auto nextLine = [&](std::string_view& line) {
        if (pos >= bytes.size()) return false;
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        line = bytes.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos = end + 1;
        return true;
    };

    forEachLine(s, [&](auto& value) {
        const int lineIndex = index++;
        std::string_view line;
        // index advances even for skipped lines, so lineIndex stays the file line number. Lines
        // past `lines` or past the end of the bytes leave their new-file values; the legacy file,
        // for example, supplies only 11.
        if (lineIndex >= lines || !nextLine(line)) return;
        ++r.linesRead;
        using T = std::remove_reference_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::string>) {
            std::string_view raw = textOfLine(line);
            s.rawTextLines[lineIndex] = std::string(raw);
            // Text lines are never counted as rejected.
            value = fromCp932(raw);
        } else {
            if (!parseNumber(line, value)) ++r.linesRejected;
        }
    });
    if (report) *report = r;
    return s;
}

Settings LoadSettingsFile(const std::filesystem::path& file, int lines, SettingsLoadReport* report) {
    FileRead read;
    const std::string bytes = readFileChecked(file, read, kMaxSettingsBytes);
    // Any read that is not whole gives the new-file values. The report is reset so fileFound is
    // false, and unreadable is set only for an unreadable file.
    if (read.state != ReadState::Whole) {
        if (report) {
            *report = SettingsLoadReport{};
            report->unreadable = read.state == ReadState::Unreadable;
        }
        return Settings{};
    }
    return parseSettings(bytes, lines, report);
}

bool settingsBytesWhole(std::string_view bytes) {
    // An empty file counts as whole.
    if (bytes.empty()) return true;
    SettingsLoadReport r;
    (void)parseSettings(bytes, kSettingsLines, &r);
    // Whole means all 416 lines are present and none was rejected.
    return r.linesRead == kSettingsLines && r.linesRejected == 0;
}

Settings LoadSettings(const std::filesystem::path& folder, SettingsLoadReport* report) {
    return LoadSettingsFile(findNoCase(folder, kSettingsFileName), kSettingsLines, report);
}

void takeLegacySettings(Settings& s, const Settings& old) {
    s.reservedText = old.reservedText;
    s.reservedInt1 = old.reservedInt1;
    s.startMode = old.startMode;
    s.windowTop = old.windowTop;
    s.windowLeft = old.windowLeft;
    s.keyboardLayout = old.keyboardLayout;
    s.countdownAndDotSize = old.countdownAndDotSize;
    s.noDetailsEachRun = old.noDetailsEachRun;
    s.reservedInt2 = old.reservedInt2;
    s.guideMissedOnly = old.guideMissedOnly;
    s.missSoundOff = old.missSoundOff;
    if (s.rawTextLines.empty()) s.rawTextLines.assign(kSettingsLines, std::string());
    s.rawTextLines[0] = old.rawTextLines.empty() ? std::string() : old.rawTextLines[0];
}

std::string formatSettings(const Settings& settings) {
    std::string out;
    out.reserve(4096);
    int index = 0;
    forEachLine(settings, [&](const auto& value) {
        const int lineIndex = index++;
        using T = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::string>) {
            out += '"';
            // The raw bytes are reused only while they still decode to the current value, so a
            // changed text is re-encoded.
            const std::string* raw = lineIndex < static_cast<int>(settings.rawTextLines.size())
                                         ? &settings.rawTextLines[lineIndex]
                                         : nullptr;
            if (raw && fromCp932(*raw) == value)
                out += cleanForLine(*raw);
            else
                out += cleanForLine(toCp932(value));
            out += '"';
        } else {
            // Widened so that the uint8 fields print as numbers rather than characters.
            out += std::to_string(static_cast<long long>(value));
        }
        // CR LF follows every line, including the last one.
        out += "\r\n";
    });
    return out;
}

FileResult WriteSettings(const std::filesystem::path& folder, const Settings& settings) {
    // The guarded path of the record files: a file that cannot be read is
    // never written over, a damaged one is kept aside first.
    return FileBatch::writeAlone([&](FileBatch& batch) {
        // settingsBytesWhole judges the file already on disk, so that one which is not whole is
        // kept aside before it is replaced.
        return batch.stageRecord(findNoCase(folder, kSettingsFileName), formatSettings(settings), settingsBytesWhole,
                                 kMaxSettingsBytes);
    });
}

FileResult WriteSettingsIfChanged(const std::filesystem::path& folder, const Settings& settings) {
    SettingsLoadReport report;
    const Settings stored = LoadSettings(folder, &report);
    // No write happens when the stored file was found, was readable and holds equal values; an
    // empty FileResult is returned.
    if (report.fileFound && !report.unreadable && stored == settings) return {};
    return WriteSettings(folder, settings);
}

}  // namespace kf
