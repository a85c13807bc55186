#pragma once
// Text is UTF-8 in memory and Windows code page 932 on disk; convert only at
// the file boundary.
#include <cstddef>
#include <string>
#include <string_view>

namespace kf {

// A character that code page 932 cannot hold becomes "?", as the Windows
// conversion does.
std::string toCp932(std::string_view utf8);

// Bytes that are not valid code page 932 become U+FFFD.
std::string fromCp932(std::string_view cp932);

// Lossless forms for record files: bytes that do not decode are kept as
// private characters (U+F780–U+F7FF) and written back as the same bytes.
std::string fromCp932KeepingBytes(std::string_view cp932);
std::string toCp932KeepingBytes(std::string_view utf8);

// Length in code page 932 bytes ("at most 15 bytes" limits).
std::size_t cp932Length(std::string_view utf8);

// Number of characters (code points) of a UTF-8 text.
std::size_t utf8Length(std::string_view utf8);

}  // namespace kf
