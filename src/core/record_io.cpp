/*
 * Reads and writes the record fields whose inline parts the header declares. Each reader step
 * checks the bytes left before it moves. Any shortfall sets the truncated flag and puts the
 * position at the end, so every later read gives zeros or empty texts.
 */
#include "core/record_io.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/cp932.h"

static_assert(std::endian::native == std::endian::little, "record files are little-endian");

namespace kf {

std::string_view RecordReader::rawTextView() {
    // Checked before value(), which moves the position to the end on a shortfall.
    const bool cut = sizeof(std::uint16_t) > m_data.size() - m_pos;
    const std::uint16_t len = value<std::uint16_t>();
    if (cut) return {};
    // For example, a length of 300 with 10 bytes left marks the data truncated.
    if (len > m_data.size() - m_pos) {
        // A damaged length: nothing after it can be trusted.
        m_truncated = true;
        m_pos = m_data.size();
        return {};
    }
    const std::string_view s = m_data.substr(m_pos, len);
    m_pos += len;
    return s;
}

std::string RecordReader::rawText() { return std::string(rawTextView()); }

std::string RecordReader::text() { return fromCp932KeepingBytes(rawTextView()); }

void RecordReader::singles(float* out, std::size_t n) {
    const std::size_t whole = std::min(n, (m_data.size() - m_pos) / sizeof(float));
    if (whole > 0) std::memcpy(out, m_data.data() + m_pos, whole * sizeof(float));
    m_pos += whole * sizeof(float);
    if (whole < n) {
        std::fill(out + whole, out + n, 0.0f);
        m_truncated = true;
        m_pos = m_data.size();
    }
}

void RecordReader::skip(std::size_t n) {
    if (n > m_data.size() - m_pos) {
        m_truncated = true;
        m_pos = m_data.size();
    } else {
        m_pos += n;
    }
}

void RecordReader::seek(std::size_t offset) { m_pos = offset < m_data.size() ? offset : m_data.size(); }

// Room at least doubles, plus 64, so an empty writer making room for 4 bytes gets 64.
void RecordWriter::grow(std::size_t n) { m_out.resize(std::max(m_size + n, 2 * m_out.size() + 64)); }

void RecordWriter::rawText(std::string_view cp932) {
    // The count is 16 bits, so only the first 65535 bytes are kept.
    if (cp932.size() > 0xFFFF) cp932 = cp932.substr(0, 0xFFFF);
    putValue(static_cast<std::uint16_t>(cp932.size()));
    put(cp932.data(), cp932.size());
}

void RecordWriter::text(std::string_view utf8) { rawText(toCp932KeepingBytes(utf8)); }

void putLe32(std::string& buf, std::size_t at, std::uint32_t v) {
    if (at + 4 > buf.size()) buf.resize(at + 4, '\0');
    std::memcpy(buf.data() + at, &v, 4);
}

}  // namespace kf
