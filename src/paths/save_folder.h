#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

// Which folders may serve as save folders, and what a save folder holds. Every rule only looks at the file
// system; none creates, changes or removes anything, and none throws for file-system reasons.
namespace wrn::paths {

using std::filesystem::path;

enum class SaveFolderKind : int {
    MissingOrEmpty = 0, // nothing there, or a real folder with no entries
    Filled = 1,         // a real folder (not a link) with at least one entry
    Link = 2,           // a symbolic link to a folder that can be listed
    Unusable = 3,       // a file, a link to a file, a broken link, an unlistable folder, or any error
};

// The name endings of the work files and folders this program makes beside or inside a save folder.
inline constexpr std::string_view kStagingSuffix = ".wrenhold-setup"; // the sibling a new save folder is prepared in
inline constexpr std::string_view kNeighborhoodsStagingSuffix = ".wrenhold-neighborhoods";
inline constexpr std::string_view kLockSuffix = ".wrenhold-lock";
inline constexpr std::string_view kMarkSuffix = ".wrenhold-mark"; // proves a staging folder is ours
inline constexpr std::string_view kJournalSuffix = ".wrenhold-journal";
inline constexpr std::string_view kNewSuffix = ".wrenhold-new";
inline constexpr std::string_view kOldSuffix = ".wrenhold-old";

// The name prefix of the save folders the launcher makes, followed by a name or a number.
inline constexpr std::string_view kOwnSaveFolderPrefix = "The Zora 2 Zel - ";

// Absolute, lexically normal, no trailing separator; empty for a root or when no absolute form can be made.
path saveFolderPath(const path& folder);

// Whether `inner` is `outer` or lies inside it: by the spelling of the normalised paths, then by their weakly
// canonical forms.
bool isWithin(const path& inner, const path& outer);

// Looks at the path as given, without following a final link first.
SaveFolderKind inspectSaveFolder(const path& folder);

// True when the folder is filled but its "Neighborhoods" entry is missing or an empty real folder.
bool lacksNeighborhoods(const path& folder);

// True when the folder is, or may be, the save folder the original game keeps for itself.
bool isOriginalGamesFolder(const path& folder);

bool isSystemFolder(const path& folder);

// Whether a file name ends like the work files and folders this program makes beside or inside a save folder.
bool isWorkName(const path& name);

// A sentence saying why the folder can't be a save folder, or null when it may be one. The text is static.
const char* saveFolderRefusal(const path& folder, const path& install);

// The original game's own save-folder names: "The Zora 2" and "The Zora 2 Heritage".
std::vector<path> originalSaveFolderNames();

} // namespace wrn::paths
