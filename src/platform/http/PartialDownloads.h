// Partial downloads ("<file>.part", see HttpClient::download) left behind by a process that was
// killed or lost power mid-download. A download in flight rewrites its file all the time, so one
// untouched for a while belongs to nobody.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace zantiro {

// Removes every "*.part" regular file (or link) directly in `folder` not modified for `minAge`.
// Returns the names removed; never throws.
std::vector<std::string> removeStalePartialDownloads(const std::filesystem::path& folder,
                                                     std::chrono::seconds minAge = std::chrono::seconds(60));

}  // namespace zantiro
