#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace app::crash {

// Writes this process's marker "running-PID.txt" into the folder and removes it again at normal exit; the marker's
// path, or an empty one (and no exit handler) when it can't be written.
std::filesystem::path markRunning(const std::filesystem::path& folder, std::string_view version,
                                  const std::filesystem::path& logFile);

// The "key=value" lines of a small file; a later key replaces an earlier one. Empty for a file over 4096 bytes or
// one whose size can't be read.
std::map<std::string, std::string> readFields(const std::filesystem::path& path);

// A moment as local "YYYY-MM-DD HH:MM:SS".
std::string localTime(std::time_t seconds);

// A time text as a name: its digits, each space as "-"; "unknown" when nothing is left.
std::string localTimeName(std::string_view text);

} // namespace app::crash
