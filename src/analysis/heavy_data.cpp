#include "analysis/heavy_data.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "analysis/heavy_memory.h"
#include "core/datetime.h"

namespace kf {

template <typename T>
void HeavyCollector::Smallest<T>::keep(T value) {
    // Packed times take their whole room at once: growing by doubling would
    // touch about three times the memory, fresh pages each time.
    if constexpr (std::is_same_v<T, std::uint64_t>)
        if (items.empty()) items.reserve(2 * kHeavyListCap);
    items.push_back(std::move(value));
    if (items.size() >= 2 * kHeavyListCap) trim();
}

template <typename T>
void HeavyCollector::Smallest<T>::trim() {
    if (items.size() <= kHeavyListCap) return;
    const auto last = items.begin() + static_cast<std::ptrdiff_t>(kHeavyListCap - 1);
    std::nth_element(items.begin(), last, items.end());
    items.resize(kHeavyListCap);
    limit = items.back();
    limited = true;
}

template <typename T>
std::vector<T> HeavyCollector::Smallest<T>::sorted() {
    trim();
    std::sort(items.begin(), items.end());
    return std::move(items);
}

template struct HeavyCollector::Smallest<std::uint64_t>;
template struct HeavyCollector::Smallest<std::string>;

namespace {

// Bytes in the high seven bytes, the length in the lowest: comparing the
// numbers compares the texts byte by byte, a prefix first.
constexpr std::size_t kPackedBytes = 7;
std::uint64_t pack(std::string_view text) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        v |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[i])) << (56 - 8 * i);
    return v | text.size();
}
std::string_view unpack(std::uint64_t v, char (&text)[kPackedBytes]) {
    const std::size_t n = static_cast<std::size_t>(v & 0xFF);
    for (std::size_t i = 0; i < n; ++i) text[i] = static_cast<char>(v >> (8 * (kPackedBytes - i)));
    return {text, n};
}

}  // namespace

void HeavyCollector::Bounded::add(std::string_view text) {
    if (text.size() <= kPackedBytes) {
        packed.add(pack(text));
    } else {
        texts.add(std::string(text));
    }
}

TextList HeavyCollector::Bounded::finish() {
    const std::vector<std::uint64_t> numbers = packed.sorted();
    const std::vector<std::string> longer = texts.sorted();
    TextList out;
    std::size_t bytes = numbers.size() * kPackedBytes;
    for (const std::string& t : longer) bytes += t.size();
    out.reserve(std::min(numbers.size() + longer.size(), kHeavyListCap), bytes);
    std::size_t a = 0, b = 0;
    char buffer[kPackedBytes];
    while (out.size() < kHeavyListCap && (a < numbers.size() || b < longer.size())) {
        const std::string_view next = a < numbers.size() ? unpack(numbers[a], buffer) : std::string_view();
        if (a < numbers.size() && (b >= longer.size() || !(std::string_view(longer[b]) < next))) {
            out.push_back(next);
            ++a;
        } else {
            out.push_back(longer[b++]);
        }
    }
    return out;
}

void HeavyCollector::addLap(int position, std::string_view text) {
    m_lists[static_cast<std::size_t>(std::clamp(position, 1, 5))].add(text);
}

void HeavyCollector::addToList(int list, std::string_view text) {
    m_lists[static_cast<std::size_t>(std::clamp(list, 0, 6))].add(text);
}

namespace {
void mergeInto(TextList& a, const TextList& b);
}  // namespace

HeavyLists HeavyCollector::finish() {
    HeavyLists lists;
    for (std::size_t i = 0; i < 7; ++i) {
        (i < 6 ? lists.byPosition[i] : lists.allLaps) = m_lists[i].finish();
        m_lists[i] = Bounded{};
    }
    // The 9999 smallest laps of all are among the 9999 smallest of their own
    // position, so the laps are kept by position alone while collecting.
    for (std::size_t j = 1; j <= 5; ++j) mergeInto(lists.allLaps, lists.byPosition[j]);
    return lists;
}

int heavyModeDigit(PracticeMode mode) { return modeIndex(mode); }

std::string heavyCacheName(const Date& written, PracticeMode mode) {
    return formatYyMmDd(written) + std::to_string(heavyModeDigit(mode)) + ".kfn";
}

std::string formatHeavyCache(const HeavyLists& lists) {
    std::size_t size = kHeavyCacheEntries * kHeavyCacheFields * 2;
    for (const auto& list : lists.byPosition)
        for (std::size_t k = 0; k < std::min(list.size(), kHeavyCacheEntries); ++k) size += list[k].size();
    for (std::size_t k = 0; k < std::min(lists.allLaps.size(), kHeavyCacheEntries); ++k)
        size += lists.allLaps[k].size();
    std::string out;
    out.reserve(size);
    makeResident(out.data(), size);
    out.resize(size);
    char* at = out.data();
    auto field = [&at](const TextList* list, std::size_t k) {
        std::string_view text = list && k < list->size() ? (*list)[k] : std::string_view();
        if (text.size() > 0xFFFF) text = std::string_view(text.data(), 0xFFFF);
        *at++ = static_cast<char>(text.size() & 0xFF);
        *at++ = static_cast<char>(text.size() >> 8);
        if (!text.empty()) std::memcpy(at, text.data(), text.size());
        at += text.size();
    };
    // Past the longest list every field is empty: two zero bytes, as the
    // buffer already is.
    std::size_t longest = lists.allLaps.size();
    for (const auto& list : lists.byPosition) longest = std::max(longest, list.size());
    for (std::size_t k = 0; k < std::min(longest, kHeavyCacheEntries); ++k) {
        for (const auto& list : lists.byPosition) field(&list, k);
        for (int f = 6; f < 9; ++f) field(nullptr, k);
        field(&lists.allLaps, k);
    }
    return out;
}

namespace {

// Sorted and within the cap, as lists built by addition are.
void normalise(TextList& list) {
    list.sort();
    list.truncate(kHeavyListCap);
}

}  // namespace

HeavyLists parseHeavyCache(std::string_view bytes, bool* whole) {
    HeavyLists lists;
    // A whole cache of full lists holds 7 × 9999 texts of six or seven bytes;
    // room for the days after it, merged in place.
    const std::size_t expected = std::min(kHeavyListCap, bytes.size() / (kHeavyCacheFields * 2 + 40)) + 1024;
    for (auto& list : lists.byPosition) list.reserve(expected, expected * 7);
    lists.allLaps.reserve(expected, expected * 7);
    std::array<bool, kHeavyCacheFields> ended{};
    std::size_t pos = 0;
    bool complete = true;
    bool cut = false;
    for (std::size_t k = 0; k < kHeavyCacheEntries && !cut; ++k) {
        for (std::size_t f = 0; f < kHeavyCacheFields; ++f) {
            if (pos + 2 > bytes.size()) {
                cut = true;
                break;
            }
            const std::size_t n = static_cast<unsigned char>(bytes[pos]) |
                                  (static_cast<std::size_t>(static_cast<unsigned char>(bytes[pos + 1])) << 8);
            pos += 2;
            // A length running past the end ends the data.
            if (pos + n > bytes.size()) {
                cut = true;
                break;
            }
            const std::string_view text(bytes.data() + pos, n);
            pos += n;
            if (f >= 6 && f <= 8) continue;
            if (text.empty()) ended[f] = true;
            if (ended[f]) continue;
            // A time no run can have would become the best record for good.
            if (!isRunTimeText(text)) {
                complete = false;
                continue;
            }
            (f == 9 ? lists.allLaps : lists.byPosition[f]).push_back(text);
        }
    }
    for (auto& list : lists.byPosition) normalise(list);
    normalise(lists.allLaps);
    if (whole) *whole = complete && !cut;
    return lists;
}

namespace {

// b's texts merged into a, the 9999 smallest kept. Once a is full only
// texts below its largest can enter (an equal one would follow it), so a
// day's runs that are no best of all move nothing.
void mergeInto(TextList& a, const TextList& b) {
    std::size_t entering = b.size();
    if (a.size() >= kHeavyListCap)
        entering = static_cast<std::size_t>(std::lower_bound(b.begin(), b.end(), a[kHeavyListCap - 1]) - b.begin());
    a.truncate(kHeavyListCap);
    if (entering == 0) return;
    const std::size_t count = std::min(a.size() + entering, kHeavyListCap);
    std::size_t bytes = 0;
    for (std::size_t j = 0; j < entering; ++j) bytes += b[j].size();
    TextList merged;
    merged.reserve(count, bytes + a.bytes());
    // Runs of a between the entering texts are copied whole; of equal
    // texts those of a come first.
    std::size_t i = 0;
    for (std::size_t j = 0; j < entering && merged.size() < count; ++j) {
        const auto next = std::upper_bound(a.begin() + static_cast<std::ptrdiff_t>(i), a.end(), b[j]);
        const std::size_t k = std::min(static_cast<std::size_t>(next - a.begin()), i + (count - merged.size()));
        merged.append(a, i, k);
        i = k;
        if (merged.size() < count) merged.push_back(b[j]);
    }
    merged.append(a, i, std::min(a.size(), i + (count - merged.size())));
    a = std::move(merged);
}

}  // namespace

HeavyLists mergeCapped(HeavyLists a, const HeavyLists& b) {
    for (std::size_t m = 0; m < 6; ++m) mergeInto(a.byPosition[m], b.byPosition[m]);
    mergeInto(a.allLaps, b.allLaps);
    return a;
}

}  // namespace kf
