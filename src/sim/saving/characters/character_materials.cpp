/*
 * Walks a folder of character files and collects the materials stored in them under the file's own
 * group. scanCharacterFolder passes each directory entry to scanEntry, which answers through the
 * scan's callbacks; characterMaterials supplies callbacks that fill its set and log unreadable
 * files.
 */
#include "sim/saving/characters/character_materials.h"

#include "diag/log.h"
#include "sim/saving/characters/character_file.h"

#include <exception>
#include <string>
#include <system_error>

namespace wrn::sim {
namespace {

constexpr std::uint32_t kMaterialType = 0x49596978;

void scanEntry(const std::filesystem::directory_entry& entry, const CharacterFolderScan& scan) {
    // Called before the extension test, so it gets other files' names too; it may be unset, unlike
    // the other two callbacks.
    if (scan.entry) scan.entry(diag::utf8(entry.path().filename()));
    if (entry.path().extension() != ".package") return;
    std::error_code error;
    if (!entry.is_regular_file(error)) {
        scan.unreadable(diag::utf8(entry.path()) + ": not a regular file");
        return;
    }
    // The package callback runs inside the try, so its exceptions are also reported as unreadable.
    try {
        dbpf::Package package(entry.path());
        scan.package(package);
    } catch (const std::exception& failure) {
        scan.unreadable(failure.what());
    }
}

} // namespace

void scanCharacterFolder(const std::filesystem::path& folder, const CharacterFolderScan& scan) {
    // With the error code, a missing folder yields no entries instead of throwing.
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        scanEntry(*it, scan);
}

std::set<std::uint64_t> characterMaterials(const std::filesystem::path& folder) {
    std::set<std::uint64_t> used;
    CharacterFolderScan scan;
    scan.package = [&used](dbpf::Package& package) {
        for (const dbpf::IndexEntry& entry : package.entries)
            if (entry.key.type == kMaterialType && entry.key.group == kOwnGroup)
                used.insert(std::uint64_t(entry.key.instanceHigh) << 32 | entry.key.instance);
    };
    scan.unreadable = [](const std::string& error) {
        WRN_WARN_ONCE("face materials: a character file that can't be read is passed over: " + error);
    };
    scanCharacterFolder(folder, scan);
    return used;
}

} // namespace wrn::sim
