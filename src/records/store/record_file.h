#pragma once
// One record file of the data folder, read, judged and written the same way
// whatever its format. A Codec gives
//
//   using Value = ...;                          // the records in memory
//   static constexpr std::size_t kMaxBytes;     // the most its records can take
//   static Value parse(std::string_view bytes, bool* truncated);
//   static std::string format(const Value& value);
//
// and may give `static bool possible(const Value&)`: false for values that no
// run can leave, which makes the file count as damaged.
//
// Reading never writes and loads no more than its records take, at most
// kMaxBytes (bytes after the last record are ignored and are no damage); a
// missing file reads as empty.
// Writing goes through FileBatch::stageRecord: a file on disk that is not
// whole is kept aside before it is replaced.
#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "core/file_io.h"

namespace kf {

template <class Codec>
class RecordFile {
public:
    using Value = typename Codec::Value;

    struct Loaded {
        Value value{};
        FileRead read;           // Whole, Missing, Damaged or Unreadable
        bool truncated = false;  // records were missing bytes
    };

    static bool possible(const Value& value) {
        if constexpr (requires { Codec::possible(value); })
            return Codec::possible(value);
        else
            return true;
    }

    // Empty (a new file), or every record there and possible.
    static bool whole(std::string_view bytes) {
        if (bytes.empty()) return true;
        bool truncated = false;
        const Value value = Codec::parse(bytes.substr(0, std::min(bytes.size(), Codec::kMaxBytes)), &truncated);
        return !truncated && possible(value);
    }

    static Loaded read(const std::filesystem::path& file) {
        Loaded out;
        const std::string bytes = readFileHead(file, out.read, Codec::kMaxBytes, [](std::string_view head) {
            bool truncated = false;
            (void)Codec::parse(head, &truncated);
            return !truncated;
        });
        out.value = Codec::parse(bytes, &out.truncated);
        if (out.read.state == ReadState::Whole && !bytes.empty() && (out.truncated || !possible(out.value)))
            out.read.state = ReadState::Damaged;
        return out;
    }

    // The records alone, with whether bytes were missing or how the file read.
    static Value readValue(const std::filesystem::path& file, bool* truncated) {
        Loaded loaded = read(file);
        if (truncated) *truncated = loaded.truncated;
        return std::move(loaded.value);
    }
    static Value readValue(const std::filesystem::path& file, FileRead& how) {
        Loaded loaded = read(file);
        how = loaded.read;
        return std::move(loaded.value);
    }

    static FileResult stage(FileBatch& batch, const std::filesystem::path& file, const Value& value) {
        return batch.stageRecord(file, Codec::format(value), whole, Codec::kMaxBytes);
    }

    static FileResult write(const std::filesystem::path& file, const Value& value) {
        return FileBatch::writeAlone([&](FileBatch& batch) { return stage(batch, file, value); });
    }
};

// The most bytes a text of the formats can take: a 16-bit length and its bytes.
inline constexpr std::size_t kMaxTextBytes = 2 + 0xFFFF;

}  // namespace kf
