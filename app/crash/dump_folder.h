#pragma once

#include "app/crash/catcher.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace app::crash {

// The catcher's database: "new" holds dumps being written, "pending" the finished ones (UUID + ".dmp", beside
// UUID + ".meta" with the creation time in seconds), "completed" those a later version has dealt with.
inline constexpr std::string_view kNewFolder = "new";
inline constexpr std::string_view kPendingFolder = "pending";
inline constexpr std::string_view kCompletedFolder = "completed";
inline constexpr std::string_view kSettingsFile = "settings";

// Whether the text is a UUID in its usual form: 8-4-4-4-12 lower- or upper-case hexadecimal digits.
bool isUuid(std::string_view text);

// Makes the database's folders and its settings file (uploads off) where missing; whether they're there.
bool makeDumpFolder(const std::filesystem::path& databaseFolder);

// The pending dumps, then the completed ones; only names that read as UUIDs count.
std::vector<CaughtDump> listDumps(const std::filesystem::path& databaseFolder);

// Removes the dump and its side file; an id that isn't a UUID removes nothing.
void removeDump(const std::filesystem::path& databaseFolder, std::string_view id);

} // namespace app::crash
