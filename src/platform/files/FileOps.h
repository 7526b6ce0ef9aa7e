// File operations the stores share: rewriting a file atomically, and moving a damaged file aside
// so that it is kept for inspection instead of being overwritten.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zantiro {

// Writes a temporary file beside `file`, syncs it and renames it over `file`, so a reader sees
// the old or the new contents, never a mix. Returns false with `error` set on failure.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view contents, std::string& error);

// Renames `file` to `<file>.corrupt-<YYYYMMDD-HHMMSS>` (local time; "-2", "-3"... appended when
// that name is taken). Returns the new path, or an empty path with `error` set.
std::filesystem::path moveAside(const std::filesystem::path& file, std::string& error);

// Opens a regular file for reading: opened without blocking (opening a pipe waits for a writer)
// and checked to be regular on the open descriptor (the name may have been swapped for a pipe or
// device since it was looked at), then switched back to blocking reads. The descriptor, or -1
// with `error` set ("cannot open <file>: <reason>" / "... not a regular file"); `notRegular`
// (may be null) tells the two apart.
int openRegularFile(const std::filesystem::path& file, std::string& error, bool* notRegular = nullptr);

// Reads a whole regular file; false with `error` set when it cannot be read or is no regular file
// (a pipe would block, a device never end).
bool readFile(const std::filesystem::path& file, std::string& contents, std::string& error);

}  // namespace zantiro
