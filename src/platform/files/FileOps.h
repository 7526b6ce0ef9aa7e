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

// Reads a whole regular file; false with `error` set when it cannot be read or is no regular file
// (a pipe would block, a device never end).
bool readFile(const std::filesystem::path& file, std::string& contents, std::string& error);

}  // namespace zantiro
