#pragma once
// Files of the data folder. Record files are replaced whole so that a crash or
// a kill at any moment leaves either the old or the new file.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kf {

namespace fs = std::filesystem;

// Whole file, or nothing when it is missing or unreadable.
std::optional<std::string> readFile(const fs::path& path);

// Writes a temporary file in the same folder, flushes it to disk and renames
// it over `path`, then flushes the folder. A read-only file is made writable
// first. Returns false (old file untouched) on any failure; `error` says why.
bool replaceFile(const fs::path& path, std::string_view bytes, std::string* error = nullptr);

// Appends bytes in one write to the end of the file (created when missing,
// its folder too). Earlier content is never rewritten.
bool appendToFile(const fs::path& path, std::string_view bytes, std::string* error = nullptr);

// Removes what replaceFile leaves when the process is killed mid-write (the
// temporary files of `dir`, never the files they were meant to replace).
// Only safe while no other copy of the program writes into `dir`.
int removeInterruptedWrites(const fs::path& dir);

bool isReadOnly(const fs::path& path);
// Gives the owner write permission; true when the file is writable afterwards.
bool makeWritable(const fs::path& path);

// Windows matched file names without regard to case (TimeAll.log / TimeALL.log):
// the existing entry of `dir` whose name equals `name` ignoring ASCII case, an
// exact match first; dir / name when there is none.
fs::path findNoCase(const fs::path& dir, std::string_view name);

// Test hook: when set, replaceFile and appendToFile write only the first half
// of the data and then stop as if the process had been killed there.
void setInterruptedWriteForTesting(bool on);

}  // namespace kf
