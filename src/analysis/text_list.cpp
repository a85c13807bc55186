/*
 * Keeps every text back to back in m_bytes and keeps in m_ends the running end offset of each
 * text, so text i covers m_ends[i − 1] up to m_ends[i], and text 0 starts at 0. The offsets are
 * 32-bit, so the whole buffer has to stay under 4 GiB.
 */
#include "analysis/text_list.h"

#include <algorithm>

#include "analysis/heavy_memory.h"

namespace kf {

TextList::TextList(std::initializer_list<std::string_view> texts) {
    for (std::string_view t : texts) push_back(t);
}

TextList::TextList(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) push_back(t);
}

void TextList::reserve(std::size_t count, std::size_t bytes) {
    m_ends.reserve(count);
    m_bytes.reserve(bytes);
    // Whole capacities, so later push_back calls up to these sizes land in memory that was already
    // touched.
    makeResident(m_ends.data(), m_ends.capacity() * sizeof(std::uint32_t));
    makeResident(m_bytes.data(), m_bytes.capacity());
}

void TextList::push_back(std::string_view text) {
    m_bytes.append(text);
    m_ends.push_back(static_cast<std::uint32_t>(m_bytes.size()));
}

void TextList::append(const TextList& other, std::size_t from, std::size_t to) {
    if (from >= to) return;
    // The unsigned shift may wrap when start is past this list's size, but adding it to each end
    // wraps back to the right offset. For example, with other's ends [3, 6, 9], from 1 and to 3,
    // and 4 bytes here, six bytes are copied and the new ends are 7 and 10.
    const std::uint32_t start = from == 0 ? 0 : other.m_ends[from - 1];
    const std::uint32_t shift = static_cast<std::uint32_t>(m_bytes.size()) - start;
    m_bytes.append(other.m_bytes, start, other.m_ends[to - 1] - start);
    const std::size_t at = m_ends.size();
    m_ends.resize(at + (to - from));
    for (std::size_t k = from; k < to; ++k) m_ends[at + (k - from)] = other.m_ends[k] + shift;
}

void TextList::truncate(std::size_t count) {
    if (count >= size()) return;
    m_ends.resize(count);
    // The bytes are cut at the end of the new last text.
    m_bytes.resize(count == 0 ? 0 : m_ends.back());
}

void TextList::sort() {
    if (std::is_sorted(begin(), end())) return;
    // The views point into m_bytes, so the sorted copy is built in full before it replaces this
    // list.
    std::vector<std::string_view> order(begin(), end());
    std::sort(order.begin(), order.end());
    TextList sorted;
    sorted.reserve(order.size(), m_bytes.size());
    for (std::string_view t : order) sorted.push_back(t);
    *this = std::move(sorted);
}

bool operator==(const TextList& a, const std::vector<std::string>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace kf
