/*
 * Decides whether a folder may hold saves and tells what is in it now, without changing anything
 * on disk. saveFolderPath gives the absolute, tidied form, and isWithin compares two of those, by
 * spelling first and then with links resolved. saveFolderRefusal puts the system, install and
 * work-name checks in a row and returns the first sentence that applies. What inspectSaveFolder
 * and lacksNeighborhoods report holds for the moment of the look, so a caller that acts later may
 * find the folder changed.
 */
#include "paths/save_folder.h"

#include "paths/path_text.h"

#include <array>
#include <string>

namespace wrn::paths {

namespace {

namespace fs = std::filesystem;

// These are matched against folded names, so an entry with a capital letter or a trailing dot
// would match nothing. The count must equal the list: a spare slot would be an empty suffix, which
// every name ends with.
constexpr std::array<std::string_view, 7> kWorkNameSuffixes = {
    kStagingSuffix, kNeighborhoodsStagingSuffix, kLockSuffix, kMarkSuffix, kJournalSuffix, kNewSuffix, kOldSuffix,
};

constexpr std::array<const char*, 12> kSystemFolders = {
    "/bin", "/boot", "/dev", "/etc", "/lib", "/lib64", "/proc", "/sbin", "/sys", "/usr", "/System", "/Library",
};

constexpr std::string_view kOriginalNameStart = "the zora";
constexpr std::string_view kPublisherFolder = "halcyon games";

bool isRealFolder(fs::file_status ownStatus) { return ownStatus.type() == fs::file_type::directory; }

bool isEmptyFolder(const fs::path& folder, bool& failed) {
    std::error_code error;
    // is_empty returns false on an error as well, so `failed` is what tells an unreadable folder
    // from a filled one.
    bool empty = fs::is_empty(folder, error);
    failed = static_cast<bool>(error);
    return empty;
}

path weaklyCanonical(const path& p, std::error_code& error) {
    path canonical = fs::weakly_canonical(p, error);
    if (error) return {};
    return canonical;
}

bool isOwnOriginalName(const path& candidate) {
    // The name counts only directly inside the publisher's folder: "Halcyon Games/The Zora 2"
    // matches, "Backup/The Zora 2" doesn't.
    if (foldedName(candidate.parent_path().filename()) != kPublisherFolder) return false;
    std::string name = foldedName(candidate.filename());
    // The launcher's own save folders are never the original game's.
    static const std::string ownPrefix = foldedName(path(std::string(kOwnSaveFolderPrefix)));
    if (name.starts_with(kOriginalNameStart) && !name.starts_with(ownPrefix)) return true;
    for (const path& original : originalSaveFolderNames()) {
        if (name == foldedName(original)) return true;
    }
    return false;
}

} // namespace

path saveFolderPath(const path& folder) {
    std::error_code error;
    // An empty input names the current folder.
    path absolute = folder.empty() ? fs::current_path(error) : fs::absolute(folder, error);
    if (error) return {};
    path normal = absolute.lexically_normal();
    // "/saves/a/../b/" normalizes to "/saves/b/", whose last element is empty; its parent is
    // "/saves/b", which has a name to check.
    if (normal.filename().empty()) normal = normal.parent_path();
    // A root has no name and no parent but itself, so it is refused as a save folder.
    if (normal.filename().empty() || normal.parent_path().empty() || normal.parent_path() == normal) return {};
    return normal;
}

bool isWithin(const path& inner, const path& outer) {
    path normalInner = saveFolderPath(inner);
    path normalOuter = saveFolderPath(outer);
    if (normalInner.empty() || normalOuter.empty()) return false;
    if (spelledWithin(normalInner, normalOuter)) return true;
    std::error_code innerError;
    std::error_code outerError;
    // Spelling alone misses a link that leads into `outer`, so both are compared again with links
    // resolved. If either can't be resolved, the answer is false.
    path canonicalInner = weaklyCanonical(normalInner, innerError);
    path canonicalOuter = weaklyCanonical(normalOuter, outerError);
    if (innerError || outerError) return false;
    return spelledWithin(canonicalInner, canonicalOuter);
}

SaveFolderKind inspectSaveFolder(const path& folder) {
    std::error_code error;
    fs::file_status own = fs::symlink_status(folder, error);
    // This comes before the error test, because a missing path may set the error code too and is
    // still a usable answer.
    if (own.type() == fs::file_type::not_found) return SaveFolderKind::MissingOrEmpty;
    if (error) return SaveFolderKind::Unusable;
    if (isRealFolder(own)) {
        bool failed = false;
        bool empty = isEmptyFolder(folder, failed);
        if (failed) return SaveFolderKind::Unusable;
        return empty ? SaveFolderKind::MissingOrEmpty : SaveFolderKind::Filled;
    }
    // What is left is a link, a file or something else. status follows links, so a link to a
    // folder passes, while a file or a broken link is Unusable.
    fs::file_status target = fs::status(folder, error);
    if (error || target.type() != fs::file_type::directory) return SaveFolderKind::Unusable;
    // Opening the listing proves that the linked folder can be read; whether it is empty makes no
    // difference to the answer.
    fs::directory_iterator listing(folder, error);
    return error ? SaveFolderKind::Unusable : SaveFolderKind::Link;
}

bool lacksNeighborhoods(const path& folder) {
    if (inspectSaveFolder(folder) != SaveFolderKind::Filled) return false;
    path neighborhoods = folder / "Neighborhoods";
    std::error_code error;
    fs::file_status own = fs::symlink_status(neighborhoods, error);
    // A filled folder lacks them when "Neighborhoods" is missing or is a real, empty folder. A
    // link, a file or a failed look there gives false.
    if (own.type() == fs::file_type::not_found) return true;
    if (error || !isRealFolder(own)) return false;
    bool failed = false;
    bool empty = isEmptyFolder(neighborhoods, failed);
    return !failed && empty;
}

bool isOriginalGamesFolder(const path& folder) {
    path normal = saveFolderPath(folder);
    // In doubt the answer is yes: a path that names no folder or can't be resolved is treated as
    // the original game's.
    if (normal.empty()) return true;
    std::error_code error;
    path canonical = weaklyCanonical(normal, error);
    if (error) return true;
    // Both forms are needed: the resolved one catches a link with another name that leads to the
    // original folder.
    return isOwnOriginalName(normal) || isOwnOriginalName(canonical);
}

bool isSystemFolder(const path& folder) {
    for (const char* systemFolder : kSystemFolders) {
        // This works one way: a folder below "/usr" counts, a folder that merely holds a system
        // folder doesn't.
        if (isWithin(folder, systemFolder)) return true;
    }
    return false;
}

bool isWorkName(const path& name) {
    std::string folded = foldedName(name);
    for (std::string_view suffix : kWorkNameSuffixes) {
        if (folded.ends_with(suffix)) return true;
    }
    return false;
}

const char* saveFolderRefusal(const path& folder, const path& install) {
    path normal = saveFolderPath(folder);
    if (normal.empty()) return "The path doesn't name a folder.";
    if (isSystemFolder(normal)) return "It is a system folder, and Wrenhold never keeps saves in one.";
    // Both directions are refused, the folder in the install and the install in the folder. The
    // empty install is left out first, since saveFolderPath would read it as the current folder.
    if (!install.empty() && (isWithin(normal, install) || isWithin(install, normal)))
        return "It is inside the game's install, or holds it. Saves are kept apart from the install.";
    if (isWorkName(normal.filename()))
        return "Its name ends like the folders Wrenhold makes for itself while it works.";
    // Null means no objection. The sentences are string literals, so the caller has nothing to
    // free.
    return nullptr;
}

std::vector<path> originalSaveFolderNames() { return {path("The Zora 2"), path("The Zora 2 Heritage")}; }

} // namespace wrn::paths
