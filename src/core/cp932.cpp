#include "core/cp932.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <mutex>

namespace kf {
namespace {

// iconv descriptors are not re-entrant; one pair serves the single UI thread,
// the mutex keeps tools and tests honest.
struct Converter {
    iconv_t cd;
    std::mutex lock;
    explicit Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~Converter() {
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
};

Converter& encoder() {
    static Converter c("CP932", "UTF-8");
    return c;
}
Converter& decoder() {
    static Converter c("UTF-8", "CP932");
    return c;
}

std::size_t utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

template <typename OnInvalid>
std::string convert(Converter& conv, std::string_view in, OnInvalid onInvalid) {
    // ASCII is the same in both: most texts (dates, names, cells) need no converter.
    if (std::all_of(in.begin(), in.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(in);
    std::lock_guard guard(conv.lock);
    std::string out;
    if (conv.cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    out.reserve(in.size() * 2 + 8);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char buffer[512];
    while (srcLeft > 0) {
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        std::size_t rc = iconv(conv.cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (rc == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL (a cut sequence at the end): replace and go on.
            std::size_t skip = onInvalid(out, std::string_view(src, srcLeft));
            if (skip > srcLeft) skip = srcLeft;
            src += skip;
            srcLeft -= skip;
            iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
        }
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
        const std::string_view ch = cp932.substr(i, isLeadByte(static_cast<unsigned char>(cp932[i])) ? 2 : 1);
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
            for (char b : ch) {
                // A trail byte may be ASCII, which stands for itself.
                if (static_cast<unsigned char>(b) < 0x80)
                    utf8 += b;
                else
                    appendKeptByte(utf8, static_cast<unsigned char>(b));
            }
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
