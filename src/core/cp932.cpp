#include "core/cp932.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <memory>
#include <mutex>

namespace kf {
namespace {

// The system's converter is asked once per character and its answer kept:
// calling it for every text of a record file made reading and writing them
// slow. A table row (256 characters) is filled the first time one of its
// characters is met, so only the rows a user's texts use are ever asked.
//
// An entry: bits 24–25 the length of the bytes (0: no form), bits 0–23 the
// bytes, first byte highest. Decoding a single byte may also say "lead byte".
using Entry = std::uint32_t;
constexpr Entry kLeadByte = 0xFF000000u;
using Row = std::array<Entry, 256>;

Entry pack(const char* bytes, std::size_t n) {
    Entry e = static_cast<Entry>(n) << 24;
    for (std::size_t i = 0; i < n; ++i)
        e |= static_cast<Entry>(static_cast<unsigned char>(bytes[i])) << (8 * (n - 1 - i));
    return e;
}

void appendEntry(std::string& out, Entry e) {
    const std::size_t n = (e >> 24) & 3;
    char bytes[3];
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((e >> (8 * (n - 1 - i))) & 0xFF);
    out.append(bytes, n);
}

// The length of the ASCII run at the start of `in`, eight bytes at a time.
std::size_t asciiPrefix(std::string_view in) {
    std::size_t i = 0;
    for (std::uint64_t word; i + 8 <= in.size(); i += 8) {
        std::memcpy(&word, in.data() + i, 8);
        if (word & 0x8080808080808080u) break;
    }
    while (i < in.size() && static_cast<unsigned char>(in[i]) < 0x80) ++i;
    return i;
}

// One character through iconv: its bytes, nothing when it has no form, or
// kLeadByte when the input is the start of a longer character.
Entry askIconv(iconv_t cd, std::string_view in) {
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char buffer[8];
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    const std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    const auto n = static_cast<std::size_t>(dst - buffer);
    if (rc == static_cast<std::size_t>(-1)) return errno == EINVAL && n == 0 ? kLeadByte : 0;
    // One character in, at most three bytes out: anything else is no form.
    return srcLeft == 0 && n >= 1 && n <= 3 ? pack(buffer, n) : 0;
}

// Writes the input that stands for (high, low) into `buf`, returns its length.
using KeyOf = std::size_t (*)(unsigned high, unsigned low, char* buf);

class Table {
public:
    Table(const char* to, const char* from, KeyOf key) : m_to(to), m_from(from), m_key(key) {}
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const Row& row(unsigned high) {
        if (const Row* r = m_rows[high].load(std::memory_order_acquire)) return *r;
        std::lock_guard guard(m_fill);
        if (const Row* r = m_rows[high].load(std::memory_order_relaxed)) return *r;
        auto r = std::make_unique<Row>();
        const iconv_t cd = iconv_open(m_to, m_from);
        char buf[4];
        for (unsigned low = 0; low < 256; ++low) (*r)[low] = askIconv(cd, std::string_view(buf, m_key(high, low, buf)));
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
        m_owned[high] = std::move(r);
        m_rows[high].store(m_owned[high].get(), std::memory_order_release);
        return *m_owned[high];
    }

private:
    const char* m_to;
    const char* m_from;
    KeyOf m_key;
    std::mutex m_fill;
    std::array<std::atomic<const Row*>, 256> m_rows{};
    std::array<std::unique_ptr<Row>, 256> m_owned;
};

// Code page 932 to UTF-8: row 0 of `singles` is every byte alone, row b of
// `pairs` the pairs led by b.
struct Decoder {
    Table singles{"UTF-8", "CP932", [](unsigned, unsigned b, char* buf) {
                      buf[0] = static_cast<char>(b);
                      return std::size_t{1};
                  }};
    Table pairs{"UTF-8", "CP932", [](unsigned lead, unsigned trail, char* buf) {
                    buf[0] = static_cast<char>(lead);
                    buf[1] = static_cast<char>(trail);
                    return std::size_t{2};
                }};

    // The character at the start of `in` (its UTF-8 bytes, 0 when it does not
    // decode) and in `used` the bytes it takes.
    Entry next(std::string_view in, std::size_t& used) {
        const auto b = static_cast<unsigned char>(in[0]);
        const Entry single = singles.row(0)[b];
        used = 1;
        if (single != kLeadByte) return single;
        if (in.size() < 2) return 0;
        used = 2;
        const Entry pair = pairs.row(b)[static_cast<unsigned char>(in[1])];
        return pair == kLeadByte ? 0 : pair;
    }
};

std::size_t writeUtf8(char32_t cp, char* buf) {
    if (cp < 0x80) {
        buf[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        buf[0] = static_cast<char>(0xC0 | (cp >> 6));
        buf[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    buf[0] = static_cast<char>(0xE0 | (cp >> 12));
    buf[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    buf[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
}

// The code point of a well-formed UTF-8 character of the basic plane at the
// start of `in`, with its length; 0 bytes for anything else (no character of
// code page 932 lies outside that plane).
char32_t readBmpChar(std::string_view in, std::size_t& used) {
    used = 0;
    const auto b0 = static_cast<unsigned char>(in[0]);
    auto cont = [&](std::size_t i) {
        return i < in.size() && (static_cast<unsigned char>(in[i]) & 0xC0) == 0x80
                   ? static_cast<unsigned char>(in[i]) & 0x3F
                   : 0x100u;
    };
    if (b0 < 0x80) {
        used = 1;
        return b0;
    }
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        const unsigned c1 = cont(1);
        if (c1 > 0x3F) return 0;
        used = 2;
        return static_cast<char32_t>(((b0 & 0x1F) << 6) | c1);
    }
    if ((b0 >> 4) == 0xE) {
        const unsigned c1 = cont(1), c2 = cont(2);
        if (c1 > 0x3F || c2 > 0x3F) return 0;
        const auto cp = static_cast<char32_t>(((b0 & 0x0F) << 12) | (c1 << 6) | c2);
        if (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000)) return 0;
        used = 3;
        return cp;
    }
    return 0;
}

// UTF-8 to code page 932: row h holds the code points h·256 … h·256+255.
struct Encoder {
    Table points{"CP932", "UTF-8", [](unsigned high, unsigned low, char* buf) {
                     return writeUtf8(static_cast<char32_t>(high << 8 | low), buf);
                 }};

    Entry next(std::string_view in, std::size_t& used) {
        const char32_t cp = readBmpChar(in, used);
        if (used == 0) return 0;
        const Entry e = points.row(cp >> 8)[cp & 0xFF];
        return e == kLeadByte ? 0 : e;
    }
};

Decoder& decoder() {
    static Decoder d;
    return d;
}
Encoder& encoder() {
    static Encoder e;
    return e;
}

std::size_t utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

// A character without a form goes to `onInvalid`, which appends what stands
// for it and returns how many input bytes that took.
template <typename Coder, typename OnInvalid>
std::string convert(Coder& coder, std::string_view in, OnInvalid onInvalid) {
    // ASCII is the same in both: most texts (dates, names, cells) need no table.
    std::size_t ascii = asciiPrefix(in);
    if (ascii == in.size()) return std::string(in);
    std::string out;
    out.reserve(in.size() * 2 + 8);
    while (!in.empty()) {
        if (ascii > 0) {
            out.append(in.data(), ascii);
            in.remove_prefix(ascii);
            if (in.empty()) break;
        }
        std::size_t used = 0;
        const Entry e = coder.next(in, used);
        if ((e >> 24) != 0) {
            appendEntry(out, e);
        } else {
            used = std::min(onInvalid(out, in), in.size());
        }
        in.remove_prefix(used);
        ascii = asciiPrefix(in);
    }
    return out;
}

}  // namespace

std::string toCp932(std::string_view utf8) {
    return convert(encoder(), utf8, [](std::string& out, std::string_view rest) {
        out += '?';
        return utf8SequenceLength(static_cast<unsigned char>(rest[0]));
    });
}

std::string fromCp932(std::string_view cp932) {
    return convert(decoder(), cp932, [](std::string& out, std::string_view) {
        out += "\xEF\xBF\xBD";
        return std::size_t{1};
    });
}

namespace {

// A byte b that does not decode stands for U+F700 + b (80–FF), a private
// code that code page 932 does not use: EF 9E 80 … EF 9F BF in UTF-8.
void appendKeptByte(std::string& out, unsigned char b) {
    out += '\xEF';
    out += static_cast<char>(0x9C | (b >> 6));
    out += static_cast<char>(0x80 | (b & 0x3F));
}

// Each byte of a character written back in another form, kept.
void appendBytesKept(std::string& out, std::string_view ch) {
    for (char b : ch) {
        // A trail byte may be ASCII, which stands for itself.
        if (static_cast<unsigned char>(b) < 0x80)
            out += b;
        else
            appendKeptByte(out, static_cast<unsigned char>(b));
    }
}

std::string decodeKeepingBytes(std::string_view cp932) {
    return convert(decoder(), cp932, [](std::string& out, std::string_view rest) {
        appendKeptByte(out, static_cast<unsigned char>(rest[0]));
        return std::size_t{1};
    });
}

bool startsWithKeptByte(std::string_view utf8) {
    return utf8.size() >= 3 && utf8[0] == '\xEF' && (utf8[1] == '\x9E' || utf8[1] == '\x9F');
}

bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Lead bytes of the rows that hold a second form of a character: the NEC
// row 13, the NEC-selected and the IBM extensions.
bool mayHoldSecondForm(std::string_view cp932) {
    return std::any_of(cp932.begin(), cp932.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b == 0x87 || b == 0xED || b == 0xEE || b >= 0xFA;
    });
}

}  // namespace

std::string fromCp932KeepingBytes(std::string_view cp932) {
    std::string utf8 = decodeKeepingBytes(cp932);
    if (!mayHoldSecondForm(cp932) || toCp932KeepingBytes(utf8) == cp932) return utf8;
    // Some characters have two byte forms (the NEC and IBM rows) and are
    // written back in one of them: those keep their bytes, so that a record
    // is written back exactly as it was read.
    utf8.clear();
    for (std::size_t i = 0; i < cp932.size();) {
        const auto lead = static_cast<unsigned char>(cp932[i]);
        const std::string_view ch = cp932.substr(i, isLeadByte(lead) ? 2 : 1);
        // The usual cases straight from the tables.
        std::size_t used = 0;
        const Entry e = decoder().next(ch, used);
        if ((e >> 24) == 0) {
            // Not a character (not a pair): the lead byte alone is kept; the
            // next byte starts afresh.
            appendKeptByte(utf8, lead);
            i += 1;
            continue;
        }
        if (used == ch.size()) {
            char decoded[3];
            const std::size_t n = (e >> 24) & 3;
            for (std::size_t k = 0; k < n; ++k) decoded[k] = static_cast<char>((e >> (8 * (n - 1 - k))) & 0xFF);
            std::size_t back = 0;
            const Entry form = encoder().next(std::string_view(decoded, n), back);
            if ((form >> 24) == ch.size() && back == n &&
                (ch.size() == 1 ? (form & 0xFF) == Entry{lead}
                                : (form & 0xFFFF) == (Entry{lead} << 8 | static_cast<unsigned char>(ch[1]))))
                utf8.append(decoded, n);
            else
                appendBytesKept(utf8, ch);
            i += ch.size();
            continue;
        }
        // A lead byte that is a character of its own: the long way.
        const std::string decoded = decodeKeepingBytes(ch);
        if (ch.size() == 2 && startsWithKeptByte(decoded)) {
            // Not a pair: the lead byte alone; the next byte starts afresh.
            utf8.append(decoded, 0, 3);
            i += 1;
            continue;
        }
        if (toCp932KeepingBytes(decoded) == ch)
            utf8 += decoded;
        else
            appendBytesKept(utf8, ch);
        i += ch.size();
    }
    return utf8;
}

std::string toCp932KeepingBytes(std::string_view utf8) {
    return convert(encoder(), utf8, [](std::string& out, std::string_view rest) {
        const auto lead = static_cast<unsigned char>(rest[0]);
        if (rest.size() >= 3 && lead == 0xEF) {
            const auto b1 = static_cast<unsigned char>(rest[1]), b2 = static_cast<unsigned char>(rest[2]);
            if ((b1 == 0x9E || b1 == 0x9F) && (b2 & 0xC0) == 0x80) {
                out += static_cast<char>(((b1 & 0x03) << 6) | (b2 & 0x3F));
                return std::size_t{3};
            }
        }
        out += '?';
        return utf8SequenceLength(lead);
    });
}

std::size_t cp932Length(std::string_view utf8) { return toCp932(utf8).size(); }

std::size_t utf8Length(std::string_view utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace kf
