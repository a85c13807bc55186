#pragma once
// The small steps that file_io.cpp and file_batch.cpp share. Not for use
// outside src/core.
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "core/descriptor.h"
#include "core/file_io.h"

namespace kf::io {

using kf::Descriptor;

// Runs the test hook for a step; false (errno set) when it says the step fails.
bool stepAllowed(WriteStep step, const fs::path& file);
FileProblem problemOf(int err);
// Every byte, EINTR retried; false with errno on failure.
bool writeAll(int fd, std::string_view bytes);
// Every byte from `offset` up to `size` bytes; false with errno on failure.
bool readAt(int fd, char* out, std::size_t size, off_t offset);
void syncFolder(const fs::path& dir);
fs::path temporaryBeside(const fs::path& target);
// What stands at `target` when it is not a regular file: NotAFile for a
// folder, NotRegular for a pipe, a device or a socket; None otherwise.
FileProblem nonFileAt(const fs::path& target);
// The failure of writing `file` where such a thing stands.
FileResult blockedFailure(const fs::path& file, FileProblem problem);
// The folder of `target` made when missing, and no folder or device standing
// where the file goes; failures name `path`.
FileResult prepareTarget(const fs::path& path, const fs::path& target);
// Writes a new file with O_EXCL and flushes it; false with errno on failure.
// `meant` is the file the caller writes for (the test hook sees that name).
bool writeNewFile(const fs::path& file, std::string_view bytes, mode_t mode, const fs::path& meant);
// "YYYYMMDD-hhmmss" of now, for the names of kept copies.
std::string stamp();
// A regular file opened for reading without blocking; an invalid descriptor,
// with `read` saying Missing or Unreadable and why, when it cannot be had.
Descriptor openRegular(const fs::path& path, FileRead& read);
// Length of the bytes up to and including the last CR LF (0 when none).
std::size_t wholeLinesLength(const fs::path& file, off_t size, bool& ok);

// A checksum of staged bytes, so that a start after a kill can tell a whole
// staged file from a torn one.
std::uint32_t checksum(std::string_view bytes);

}  // namespace kf::io
