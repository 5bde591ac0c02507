#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <limits>
#include <string_view>
#include <system_error>

namespace wrn::paths {

// One entry met by walkFolder: its folder's path (the walked folder, then one name after another, as
// std::filesystem builds them), its name, how deep it lies (0 for the walked folder's own entries) and its type
// as the listing gives it (`none` when the file system doesn't say, `symlink` for a link, never followed).
struct FolderEntry {
    const std::filesystem::path& folder;
    std::string_view name;
    std::size_t depth;
    std::filesystem::file_type type;

    std::filesystem::path path() const { return folder / name; }
    // As std::filesystem::directory_entry answers them: a listed type is taken as it is, anything else asks the
    // file system.
    bool isRegularFile(std::error_code& error) const;
    bool isSymlink(std::error_code& error) const;
};

struct WalkOptions {
    bool skipPermissionDenied = false; // folders that refuse to be listed are passed over, without an error
    // Folders met at this depth or deeper are visited as entries but not entered.
    std::size_t noEntryFromDepth = std::numeric_limits<std::size_t>::max();
    // Told of each folder whose listing came to its end (not one an error cut short), with the depth of its
    // entries, before the walk goes back up.
    std::function<void(const std::filesystem::path& folder, std::size_t depth)> finished;
};

// Walks the folder and everything below it in the order std::filesystem::recursive_directory_iterator gives:
// each folder's entries as listed, a folder's contents right after the folder itself, links to folders not
// entered. It asks the file system nothing per entry, opens each folder through its parent and builds paths only
// for the folders it enters. `visit` returns false to end the walk. A folder that can't be opened or listed ends
// the walk: with `error` it is set there, without it the walk throws std::filesystem::filesystem_error.
void walkFolder(const std::filesystem::path& folder, const WalkOptions& options, std::error_code* error,
                const std::function<bool(const FolderEntry&)>& visit);

// The folder's own entries, as std::filesystem::directory_iterator meets them (a folder that is a link is
// followed): `visit` takes each name with its listed type and returns false to stop. Returns the error that
// ended the listing early, if any.
std::error_code listFolder(const std::filesystem::path& folder,
                           const std::function<bool(std::string_view name, std::filesystem::file_type type)>& visit);

} // namespace wrn::paths
