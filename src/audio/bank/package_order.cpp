/*
 * Builds the priority list of sound packages from two sources in a pack's data folder: the package
 * files on disk and the names its ini files list. packDataFolder finds the folder, packSounds
 * gathers both sources, and soundPackageOrder joins the packs' results in two passes. A listed
 * name serves there as a lookup key into the files found on disk and isn't opened as a path. The
 * lookup works because both sides use one form: lower case, forward slashes and the prefix
 * "res/sound/".
 */
#include "audio/bank/package_order.h"

#include "audio/bank/ascii_text.h"
#include "diag/log.h"
#include "formats/hash.h"
#include "paths/whole_file.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <system_error>

namespace wrn::audio {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPlaceholder = "%datadirectory%";

std::string lowerName(const fs::path& path) { return hash::lowered(diag::utf8(path.filename())); }

// The regular files of a folder (links followed), sorted; a folder that can't be opened gives none, while an
// error after the listing began reaches the caller.
std::vector<fs::path> filesIn(const fs::path& folder) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) return {};
    std::vector<fs::path> files;
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
        if (error) throw fs::filesystem_error("can't list the folder", folder, error);
        // A separate error code keeps an entry whose type can't be read from looking like a failed
        // listing; such an entry is skipped.
        std::error_code typeError;
        if (entries->is_regular_file(typeError)) files.push_back(entries->path());
    }
    // A failed increment turns the iterator into the end iterator, which leaves the loop as if the
    // listing were complete; this test tells the two apart.
    if (error) throw fs::filesystem_error("can't list the folder", folder, error);
    // Directory order is unspecified, so sorting makes later first-come choices repeatable, such
    // as which of two names that differ in letter case enters the catalogue.
    std::sort(files.begin(), files.end());
    return files;
}

// The whole ini text, or none when it is too large or its size can't be read.
std::string iniText(const fs::path& path) {
    std::error_code error;
    std::uintmax_t size = fs::file_size(path, error);
    if (error || size > kMaxAudioIniBytes) return {};
    const std::optional<std::vector<std::uint8_t>> bytes = paths::wholeFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// One pack's sound packages by catalogue name ("res/sound/<file>"), and the names its ini files list.
struct PackSounds {
    std::map<std::string, fs::path> catalogue;
    std::vector<std::string> listed;
};

PackSounds packSounds(const fs::path& data) {
    PackSounds pack;
    // With an empty folder the joins below would give relative paths and list the current
    // directory.
    if (data.empty()) return pack;
    for (const fs::path& file : filesIn(data / "Res" / "Sound")) {
        std::string name = lowerName(file);
        if (hash::lowered(diag::utf8(file.extension())) == ".package")
            pack.catalogue.try_emplace("res/sound/" + name, file);
    }
    for (const fs::path& file : filesIn(data / "Sys")) {
        std::string name = lowerName(file);
        if (!name.starts_with("tzaudiopacked") || !name.ends_with(".ini")) continue;
        std::vector<std::string> names = packedSegments(iniText(file));
        pack.listed.insert(pack.listed.end(), names.begin(), names.end());
    }
    return pack;
}

// The package name a "[PackedDBSegments]" value names after its ";", or nothing.
std::string segmentName(std::string_view value) {
    // "%DataDirectory%Res\Sound\A.package" becomes "res/sound/a.package". Lower-casing must come
    // before the placeholder test, which compares with a lower-case constant.
    std::string text = hash::lowered(detail::trimmedAscii(value));
    if (!text.starts_with(kPlaceholder) || text.find("%language%") != std::string::npos) return {};
    std::string name = text.substr(kPlaceholder.size());
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos) return {};
    return name;
}

// Appends the path when it is not in the order yet and the order has room.
void appendOnce(std::vector<fs::path>& order, std::set<fs::path>& seen, const fs::path& path) {
    if (order.size() < kMaxSoundPackages && seen.insert(path).second) order.push_back(path);
}

} // namespace

fs::path packDataFolder(const content::Product& product) {
    for (const fs::path& package : product.objectPackages) {
        // A root folder is its own parent, so the climb has to stop once no relative part is left.
        for (fs::path folder = package.parent_path(); folder.has_relative_path(); folder = folder.parent_path())
            if (lowerName(folder) == "tzdata") return folder;
    }
    return {};
}

std::vector<content::Product> packsHighestFirst(const fs::path& install) {
    std::vector<content::Product> packs = content::inGameOrder(content::findProducts(install));
    std::reverse(packs.begin(), packs.end());
    return packs;
}

std::vector<fs::path> soundPackageOrder(const fs::path& install) {
    std::vector<PackSounds> sounds;
    for (const content::Product& pack : packsHighestFirst(install))
        sounds.push_back(packSounds(packDataFolder(pack)));

    std::vector<fs::path> order;
    std::set<fs::path> seen;
    // Listed packages of every pack go in before unlisted ones of any pack. If the higher pack
    // holds A and B and lists B, and the lower holds C and D and lists C, the order is B, C, A, D.
    for (const PackSounds& pack : sounds)
        for (const std::string& name : pack.listed)
            if (auto found = pack.catalogue.find(name); found != pack.catalogue.end())
                appendOnce(order, seen, found->second);
    for (const PackSounds& pack : sounds)
        for (const auto& [name, path] : pack.catalogue)
            appendOnce(order, seen, path);
    return order;
}

std::vector<std::string> packedSegments(std::string_view text) {
    std::vector<std::string> names;
    bool wanted = false;
    while (!text.empty() && names.size() < kMaxPackedSegments) {
        std::size_t end = text.find('\n');
        std::string_view line = detail::trimmedAscii(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            // Any other section header switches collecting off again, and a repeated wanted
            // section switches it back on.
            wanted = hash::lowered(line) == "[packeddbsegments]";
            continue;
        }
        std::size_t equals = line.find('=');
        if (!wanted || equals == std::string_view::npos) continue;
        std::size_t semicolon = line.find(';', equals + 1);
        if (semicolon == std::string_view::npos) continue;
        std::string name = segmentName(line.substr(semicolon + 1));
        if (!name.empty()) names.push_back(std::move(name));
    }
    return names;
}

} // namespace wrn::audio
