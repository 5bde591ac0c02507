/*
 * Makes a save folder inside the folder it is given, under a typed name or the first free number,
 * and lists the ones already there. A blank name goes to numberedFolder, any other to namedFolder;
 * both look first, but the result of create_directory decides whether the folder is new. Refusals
 * travel back as sentences in a NewSaveFolder, and an exception on the way becomes the last of
 * them. Comparing names and listing folders share the same folding and the same limit on entries
 * looked at.
 */
#include "paths/new_save_folder.h"

#include "paths/folder_walk.h"
#include "paths/path_text.h"
#include "paths/save_folder.h"

#include <algorithm>
#include <exception>
#include <string>

namespace wrn::paths {

namespace {

namespace fs = std::filesystem;

constexpr const char* kNoDocuments = "There is no Documents folder to put it in.";
constexpr const char* kHalcyonFolderFailed = "The Halcyon Games folder can't be made: ";
constexpr const char* kFolderFailed = "The save folder can't be made: ";
constexpr const char* kTooManyNumbers = "There are already too many numbered save folders.";
constexpr const char* kBadName =
    "A folder name can't use < > : \" / \\ | ? *, can't end with a dot, and has to be short.";
constexpr const char* kWorkName = "That name ends like the folders Wrenhold makes for itself while it works.";
constexpr const char* kTaken = "A save folder with that name already exists.";
constexpr const char* kUnusableName = "That name can't be used for a folder.";
constexpr std::string_view kRefusedCharacters = "<>:\"/\\|?*";

NewSaveFolder refused(std::string sentence) { return {{}, std::move(sentence)}; }

// Throws when the name can't be a path, which makeNewSaveFolder answers with its last refusal.
path folderFor(const path& parent, std::string_view name) {
    // Going through u8string makes the bytes read as UTF-8 whatever the platform's narrow encoding
    // is. The name "3" gives "The Zora 2 Zel - 3".
    std::string text(kOwnSaveFolderPrefix);
    text += name;
    return parent / path(std::u8string(text.begin(), text.end()));
}

// Whether an entry of any kind directly in `parent` has the candidate's name once both are folded, so that a
// name differing only in case is taken on a case-sensitive file system too.
bool takenIgnoringCase(const path& parent, const path& candidate) {
    const std::string target = foldedName(candidate.filename());
    std::size_t looked = 0;
    bool taken = false;
    listFolder(parent, [&](std::string_view name, fs::file_type) {
        // With the limit at 10000, the 10001st entry ends the walk before it is compared.
        if (looked++ == kMaxListedEntries) return false;
        // Each entry overwrites `taken`, so the walk has to end at the first match or a later
        // entry would reset it.
        taken = foldsTo(name, target);
        return !taken;
    });
    return taken;
}

// A look that fails counts as nothing there; create_directory then reports the real error.
bool existsHere(const path& folder) {
    std::error_code error;
    return fs::exists(fs::symlink_status(folder, error)); // a broken link is something too
}

std::string_view trimmedSpaces(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    // For "  Bob " the first letter is at 2 and the last at 4, so 4 - 2 + 1 keeps three bytes.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool nameAllowed(std::string_view name) {
    // back() needs at least one byte, which holds because blank names go to numberedFolder. The
    // size is in bytes, so 64 two-byte letters are too long.
    if (name.size() > kMaxSaveFolderNameBytes || name.back() == '.') return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Where char is signed, the bytes of a letter such as "é" are negative and would pass for
        // control characters without the cast.
        return static_cast<unsigned char>(c) < 0x20 || kRefusedCharacters.find(c) != std::string_view::npos;
    });
}

NewSaveFolder numberedFolder(const path& eaGames) {
    for (int number = 1; number <= kMaxSaveFolderNumber; ++number) {
        path folder = folderFor(eaGames, std::to_string(number));
        // Gaps are filled: with 1 and 3 present, the new folder gets 2.
        if (existsHere(folder)) continue;
        std::error_code error;
        // create_directory returns false without an error when a folder is already there, so the
        // two outcomes are told apart below.
        if (fs::create_directory(folder, error)) return {std::move(folder), {}};
        if (error) return refused(kFolderFailed + error.message());
        // Made by someone else since the look: try the next number.
    }
    return refused(kTooManyNumbers);
}

NewSaveFolder namedFolder(const path& eaGames, std::string_view name) {
    if (!nameAllowed(name)) return refused(kBadName);
    path folder = folderFor(eaGames, name);
    if (isWorkName(folder.filename())) return refused(kWorkName);
    // The first look asks for the exact name and has no entry limit; the second walks the folder
    // for names that differ in case or in trailing dots and spaces.
    if (existsHere(folder) || takenIgnoringCase(eaGames, folder)) return refused(kTaken);
    std::error_code error;
    if (fs::create_directory(folder, error)) return {std::move(folder), {}};
    if (error) return refused(kFolderFailed + error.message());
    // Someone else made the folder since the look. Unlike a number, a typed name has no next one
    // to try.
    return refused(kTaken);
}

bool isRealFolder(const path& folder, fs::file_type listed) {
    // A type of none means the listing didn't tell, so the entry itself is asked. Links aren't
    // followed, so a link to a folder doesn't count.
    if (listed != fs::file_type::none) return listed == fs::file_type::directory;
    std::error_code error;
    return fs::symlink_status(folder, error).type() == fs::file_type::directory;
}

} // namespace

NewSaveFolder makeNewSaveFolder(const path& eaGames, std::string_view name) {
    if (eaGames.empty()) return refused(kNoDocuments);
    try {
        std::error_code error;
        fs::create_directories(eaGames, error);
        // An existing folder makes create_directories return false too, so the error code is what
        // tells a failure.
        if (error) return refused(kHalcyonFolderFailed + error.message());
        const std::string_view trimmed = trimmedSpaces(name);
        return trimmed.empty() ? numberedFolder(eaGames) : namedFolder(eaGames, trimmed);
    } catch (const std::exception&) {
        return refused(kUnusableName);
    }
}

std::vector<path> zelSaveFolders(const path& eaGames) {
    std::vector<path> folders;
    if (eaGames.empty()) return folders;
    static const std::string prefix = foldedName(path(std::string(kOwnSaveFolderPrefix)));
    std::size_t looked = 0;
    listFolder(eaGames, [&](std::string_view name, fs::file_type listed) {
        if (looked++ == kMaxListedEntries) return false;
        // Folded, "The Zora 2 Zel - " loses its last space, so a folder named without it is listed too.
        if (!foldedName(path(name)).starts_with(prefix)) return true;
        path folder = eaGames / name;
        if (isRealFolder(folder, listed) && !isWorkName(folder.filename())) folders.push_back(std::move(folder));
        return true;
    });
    // The order is that of the text, not of the numbers: "10" comes before "2".
    std::sort(folders.begin(), folders.end());
    return folders;
}

} // namespace wrn::paths
