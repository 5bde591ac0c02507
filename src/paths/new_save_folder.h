#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The launcher's own save folders, "The Zora 2 Zel - " and a name or number, made empty in the Halcyon Games
// folder for the game to fill on its first start. Only the launcher links these.
namespace wrn::paths {

using std::filesystem::path;

// Exactly one member is set: the folder made, or the sentence why none was.
struct NewSaveFolder {
    path folder;
    std::string refusal;
};

inline constexpr std::size_t kMaxSaveFolderNameBytes = 64; // after trimming spaces
inline constexpr int kMaxSaveFolderNumber = 9999;
inline constexpr std::size_t kMaxListedEntries = 10000; // entries of eaGames looked at while listing or comparing

// Makes the folder in `eaGames`, named after `name` (UTF-8, as typed) or, when it is empty or only spaces, after
// the next free number. Never removes what it made, never throws.
NewSaveFolder makeNewSaveFolder(const path& eaGames, std::string_view name);

// The real folders in `eaGames` named with the prefix (in any letter case), work folders left out, sorted.
std::vector<path> zelSaveFolders(const path& eaGames);

} // namespace wrn::paths
