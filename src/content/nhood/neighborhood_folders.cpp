/*
 * Finds neighborhoods, lots and character files by the naming scheme of the save folder, and reads
 * the few records that lists of neighborhoods need. Paths and lot numbers are worked out from
 * names alone, while the listing functions walk the disk and sort what they find, because
 * directory order is unspecified. One broken package costs only its own name or id record: the
 * failure is logged and the listing goes on. The id records pass from listedInNameOrder through
 * neighborhoodRecords, which reverses them, to neighborhoodIds, which relies on that reversal to
 * choose between duplicates.
 */
#include "content/nhood/neighborhood_folders.h"

#include "diag/log.h"
#include "formats/code/str.h"
#include "formats/hash.h"
#include "formats/package/dbpf_package.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <string_view>
#include <system_error>

namespace wrn::content {

namespace fs = std::filesystem;

namespace {

constexpr std::uint8_t kNameLanguage = 1;

// Changes only the bytes a to z. The bytes of multi-byte UTF-8 characters are all 0x80 or above,
// so they pass through intact.
std::string upperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The error_code overload answers false for a missing or unreadable path instead of throwing.
bool isDirectory(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool isRegularFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// The name is tested first so that ordinary files are never opened. A "._" file that is too short
// or lacks the magic number is not treated as metadata and stays in the list.
bool isAppleDoubleFile(const fs::path& path) {
    if (!diag::utf8(path.filename()).starts_with("._")) return false;
    std::array<std::uint8_t, 4> magic{};
    std::ifstream file(path, std::ios::binary);
    file.read(reinterpret_cast<char*>(magic.data()), magic.size());
    return file.gcount() == static_cast<std::streamsize>(magic.size()) && dbpf::isAppleDouble(magic);
}

// Name and description from the package's first name table; what was read stays when a later step fails.
void readNames(NeighborhoodEntry& entry) {
    dbpf::Package package(neighborhoodPackage(entry.folder));
    auto table = std::find_if(package.entries.begin(), package.entries.end(),
                              [](const dbpf::IndexEntry& each) { return each.key.type == kNeighborhoodNamesType; });
    if (table == package.entries.end()) return;
    str::StringTable names = str::parse(package.read(*table));
    std::vector<const str::Entry*> texts = names.forLanguage(kNameLanguage);
    if (texts.size() > 0) entry.name = texts[0]->text;
    if (texts.size() > 1) entry.description = texts[1]->text;
}

// The package's id record, if it has one.
std::optional<nhoodid::NeighborhoodId> idRecordOf(const fs::path& path) {
    dbpf::Package package(path);
    // The first id record in index order decides; later ones aren't read.
    for (const dbpf::IndexEntry& entry : package.entries)
        if (entry.key.type == nhoodid::kResourceType) return nhoodid::parse(package.read(entry));
    return std::nullopt;
}

} // namespace

// "Neighborhoods/N001" gives "Neighborhoods/N001/N001_Neighborhood.package". The folder must come
// without a trailing separator, since filename() would then be empty and the name would start at
// "_Neighborhood".
fs::path neighborhoodPackage(const fs::path& folder) {
    return folder / (folder.filename().native() + "_Neighborhood.package");
}

// Works on the text of the path only: "N001/Lots/N001_Lot3.package" gives "N001", whether or not
// the file exists.
fs::path neighborhoodOfLot(const fs::path& lotPackage) { return lotPackage.parent_path().parent_path(); }

std::optional<std::uint32_t> lotNumber(const fs::path& lotPackage) {
    constexpr std::string_view kMarker = "_Lot";
    constexpr std::size_t kMaxDigits = 9; // always fits in 32 bits
    std::string stem = diag::utf8(lotPackage.stem());
    // Searching from the end lets the folder's own name contain "_Lot": in "My_Lot_Lot12" the
    // digits are "12".
    std::size_t at = stem.rfind(kMarker);
    if (at == std::string::npos) return std::nullopt;
    std::string_view digits = std::string_view(stem).substr(at + kMarker.size());
    // Checking the length before the loop keeps the sum from overflowing; the largest result is
    // 999999999.
    if (digits.empty() || digits.size() > kMaxDigits) return std::nullopt;
    std::uint32_t number = 0;
    for (char digit : digits) {
        if (digit < '0' || digit > '9') return std::nullopt;
        number = number * 10 + static_cast<std::uint32_t>(digit - '0');
    }
    return number;
}

std::vector<fs::path> characterFiles(const fs::path& folder) {
    fs::path characters = folder / "Characters";
    std::vector<fs::path> files;
    if (!isDirectory(characters)) return files;
    std::error_code error;
    // The error_code forms keep the walk from throwing. An error ends it, and the files found so
    // far are still sorted and returned.
    for (fs::directory_iterator it(characters, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        std::error_code kindError;
        if (!it->is_regular_file(kindError) || path.extension() != ".package") continue;
        if (isAppleDoubleFile(path)) {
            WRN_WARN_ONCE("characters: AppleDouble metadata is left out: " + diag::utf8(path.filename()));
            continue;
        }
        files.push_back(path);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The group depends on the file name alone, without its extension, so renaming a character file
// moves its resources to another group.
std::uint32_t localGroupFor(const fs::path& characterFile) {
    return hash::groupId(diag::utf8(characterFile.stem())); // lower-cases the name itself
}

// Files are added in path order. If one fails, those before it have already been handed to the
// index and no count is returned.
std::size_t addCharacters(ResourceIndex& index, const fs::path& folder) {
    std::vector<fs::path> files = characterFiles(folder);
    for (const fs::path& file : files)
        index.addPackage(file, localGroupFor(file));
    return files.size();
}

// The picture numbers don't follow the order of the ages: 1 gives 0x20 while 2 gives 0x01. An age
// outside the list gives nothing, so callers need a fallback.
std::optional<std::uint32_t> portraitImage(std::int16_t age) {
    switch (age) {
    case 1:
        return 0x20;
    case 2:
        return 0x01;
    case 3:
        return 0x02;
    case 16:
        return 0x04;
    case 19:
        return 0x08;
    case 51:
        return 0x10;
    default:
        return std::nullopt;
    }
}

std::vector<fs::path> listedInNameOrder(const fs::path& folder) {
    std::vector<std::pair<std::string, fs::path>> named;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) return {};
    for (fs::directory_iterator end; it != end;) {
        // Upper-casing changes more than the treatment of case: '_' (0x5F) sorts after 'Z' (0x5A)
        // but before 'a' (0x61), so "na" comes before "n_" here and would come after it in raw
        // bytes.
        named.emplace_back(upperAscii(diag::utf8(it->path().filename())), it->path());
        it.increment(error);
        // A failed increment turns the iterator into the end iterator, so without this check a
        // cut-off listing would look complete.
        if (error) throw fs::filesystem_error("neighborhoods: listing failed", folder, error);
    }
    // std::string compares its bytes as unsigned values, a prefix first; the path breaks ties between names
    // that differ only in case.
    std::sort(named.begin(), named.end());
    std::vector<fs::path> paths;
    paths.reserve(named.size());
    for (auto& [name, path] : named)
        paths.push_back(std::move(path));
    return paths;
}

std::vector<NeighborhoodEntry> listNeighborhoods(const fs::path& neighborhoods) {
    std::vector<NeighborhoodEntry> entries;
    if (!isDirectory(neighborhoods)) return entries;
    std::error_code error;
    for (fs::directory_iterator it(neighborhoods, error), end; !error && it != end; it.increment(error)) {
        const fs::path& folder = it->path();
        std::error_code kindError;
        if (!it->is_directory(kindError) || folder.filename() == "Tutorial") continue;
        std::error_code existsError;
        if (!fs::exists(neighborhoodPackage(folder), existsError)) continue;
        // The entry is added before its names are read, so a package that fails to open or parse
        // still appears in the menu, with empty texts.
        NeighborhoodEntry& entry = entries.emplace_back();
        entry.folder = folder;
        entry.picture = folder / (folder.filename().native() + "_Neighborhood.png");
        try {
            readNames(entry);
        } catch (const std::exception& failure) {
            WRN_WARN_ONCE(std::string("neighborhoods: a neighborhood is listed without its name: ") + failure.what());
        }
    }
    std::sort(entries.begin(), entries.end(), [](const NeighborhoodEntry& a, const NeighborhoodEntry& b) {
        return a.folder.filename() < b.folder.filename();
    });
    return entries;
}

std::vector<nhoodid::NeighborhoodId> neighborhoodRecords(const fs::path& neighborhoods) {
    std::vector<nhoodid::NeighborhoodId> records;
    std::size_t packages = 0;
    // False once the package limit is reached.
    auto gather = [&](const fs::path& folder) {
        for (const fs::path& file : listedInNameOrder(folder)) {
            if (!isRegularFile(file) || file.extension() != ".package") continue;
            // The count runs across all folders and includes packages without an id record. The
            // 1024th package is still read; the next one makes gather return false, which also
            // ends the outer loop.
            if (++packages > kMaxIdRecordPackages) return false;
            try {
                if (auto record = idRecordOf(file)) records.push_back(std::move(*record));
            } catch (const std::exception& failure) {
                WRN_WARN_ONCE(std::string("neighborhoods: a broken package is left out of the list: ") +
                              failure.what());
            }
        }
        return true;
    };
    try {
        for (const fs::path& folder : listedInNameOrder(neighborhoods))
            if (isDirectory(folder) && !gather(folder)) break;
    } catch (const std::exception&) {
        // A folder whose listing failed halfway ends the gathering with what it has.
    }
    // Runs after a failed listing too, so even a partial result has the last name first.
    std::reverse(records.begin(), records.end());
    return records;
}

std::map<std::uint32_t, nhoodid::NeighborhoodId> neighborhoodIds(const fs::path& neighborhoods) {
    std::map<std::uint32_t, nhoodid::NeighborhoodId> byId;
    // try_emplace keeps the record already stored under an id. As the list starts with the last
    // package, when "N001" and "N002" both hold id 7 the record from "N002" stays.
    for (nhoodid::NeighborhoodId& record : neighborhoodRecords(neighborhoods))
        byId.try_emplace(record.id, std::move(record));
    return byId;
}

} // namespace wrn::content
