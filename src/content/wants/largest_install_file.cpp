#include "content/wants/largest_install_file.h"

#include "paths/folder_walk.h"
#include "paths/install_bounds.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <system_error>

namespace wrn::content {

namespace {

namespace fs = std::filesystem;

bool equalsLowered(std::string_view text, std::string_view lower) {
    return text.size() == lower.size() && std::equal(text.begin(), text.end(), lower.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
}

// The last and the second-last components of the path's text, without making paths of them.
struct Names {
    std::string_view file;
    std::string_view folder;
};

Names namesOf(const std::string& text) {
    std::string_view whole = text;
    std::size_t slash = whole.rfind('/');
    if (slash == std::string_view::npos) return {whole, {}};
    std::string_view before = whole.substr(0, slash);
    std::size_t folderSlash = before.rfind('/');
    return {whole.substr(slash + 1), folderSlash == std::string_view::npos ? before : before.substr(folderSlash + 1)};
}

} // namespace

std::optional<fs::path> largestInstallFile(const fs::path& install, std::string_view lowerName,
                                           std::string_view lowerFolder, SizeFailure sizeFailure) {
    // A link is followed only to a file of the install itself: what the finders pick is loaded and run.
    const paths::InstallBounds bounds(install);
    std::error_code error;

    std::optional<fs::path> largest;
    std::uintmax_t largestSize = 0;
    paths::walkFolder(install, {}, &error, [&](const paths::FolderEntry& entry) {
        if (!equalsLowered(entry.name, lowerName)) return true;
        const fs::path path = entry.path();
        Names names = namesOf(path.native());
        if (!lowerFolder.empty() && !equalsLowered(names.folder, lowerFolder)) return true;
        std::error_code status;
        if (!entry.isRegularFile(status)) return true;
        if (entry.isSymlink(status) && !bounds.holds(path)) return true;
        std::error_code sizeError;
        std::uintmax_t size = fs::file_size(path, sizeError);
        if (sizeError) return sizeFailure != SizeFailure::endWalk;
        if (size > largestSize) {
            largest = path;
            largestSize = size;
        }
        return true;
    });
    return largest;
}

} // namespace wrn::content
