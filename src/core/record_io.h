#pragma once
// Fixed-layout little-endian record files: texts are a 16-bit byte count and
// that many code page 932 bytes; Single, Long (int32), Integer (int16), Byte.
// Reading never fails: bytes missing at the end read as zero numbers and empty
// texts, and a text length that runs past the end ends the data.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kf {

class RecordReader {
public:
    explicit RecordReader(std::string_view bytes) : m_data(bytes) {}

    std::string text();                        // decoded to UTF-8, undecodable bytes kept (fromCp932KeepingBytes)
    std::string rawText();                     // code page 932 bytes as stored
    std::string_view rawTextView();            // the same, valid as long as the bytes read
    float single() { return value<float>(); }  // may be NaN or infinite: callers that rank sanitise
    // `n` Singles in a row, read in one go; those past the end read as zero.
    void singles(float* out, std::size_t n);
    std::int32_t long32() { return value<std::int32_t>(); }
    std::int16_t integer() { return value<std::int16_t>(); }
    std::uint8_t byte() { return value<std::uint8_t>(); }
    void skip(std::size_t n);
    void seek(std::size_t offset);

    std::size_t offset() const { return m_pos; }
    std::size_t size() const { return m_data.size(); }
    bool atEnd() const { return m_pos >= m_data.size(); }
    // True once a read had to make up bytes (short or damaged data).
    bool truncated() const { return m_truncated; }

private:
    // Numbers are read inline, a fixed-size copy each: a file holds thousands.
    // Reading stops at the end (m_pos never passes it).
    template <class T>
    T value() {
        T v{};
        if (sizeof v <= m_data.size() - m_pos) {
            std::memcpy(&v, m_data.data() + m_pos, sizeof v);
            m_pos += sizeof v;
        } else {
            m_truncated = true;
            m_pos = m_data.size();
        }
        return v;
    }
    std::string_view m_data;
    std::size_t m_pos = 0;
    bool m_truncated = false;
};

class RecordWriter {
public:
    // `expected`: the bytes a whole file takes, so that writing it grows no buffer.
    explicit RecordWriter(std::size_t expected = 0) { m_out.resize(expected); }

    // UTF-8 in, written as code page 932 (kept bytes as they were read); a
    // text longer than 65535 bytes is cut.
    void text(std::string_view utf8);
    void rawText(std::string_view cp932);
    void single(float v) { putValue(v); }
    void singles(const float* v, std::size_t n) { put(v, n * sizeof(float)); }
    void long32(std::int32_t v) { putValue(v); }
    void integer(std::int16_t v) { putValue(v); }
    void byte(std::uint8_t v) { putValue(v); }

    std::string_view bytes() const { return {m_out.data(), m_size}; }
    std::string take() {
        m_out.resize(m_size);
        return std::move(m_out);
    }
    std::size_t size() const { return m_size; }

private:
    // A file is thousands of small fields: each is copied into room made
    // ahead, not appended.
    void put(const void* p, std::size_t n) {
        if (n > m_out.size() - m_size) grow(n);
        std::memcpy(m_out.data() + m_size, p, n);
        m_size += n;
    }
    template <class T>
    void putValue(T v) {
        if (sizeof v > m_out.size() - m_size) grow(sizeof v);
        std::memcpy(m_out.data() + m_size, &v, sizeof v);
        m_size += sizeof v;
    }
    void grow(std::size_t n);
    std::string m_out;  // m_size bytes written, the rest room
    std::size_t m_size = 0;
};

// Little-endian helpers for code that patches a record in place.
void putLe32(std::string& buf, std::size_t at, std::uint32_t v);

}  // namespace kf
