/*
 * Gathers the lots from the packs' LotCatalog folders into one target folder and numbers them 1,
 * 2, 3 and on across packs. File names decide what is a lot and what is a character file. Each lot
 * is read whole, cut behind its last used byte, patched in its header and written to a new file;
 * then the pack's character files are copied under their lots' new numbers. The lots must go
 * first, because they fill the map from old digits to new number. importCatalogLot reports trouble
 * by throwing, which importLotCatalog turns into a failed copy.
 */
#include "content/save/catalog_lots.h"

#include "content/save/exclusive_file.h"
#include "content/save/save_folder_copier.h"
#include "formats/binary_reader.h"
#include "formats/package/dbpf_package.h"
#include "paths/path_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <stdexcept>

namespace wrn::content {

namespace fs = std::filesystem;
using paths::utf8Text;

namespace {

constexpr std::string_view kLotPrefix = "cx_";
constexpr std::string_view kCharacterPrefix = "cx_character_cx_";
constexpr std::string_view kPackageSuffix = ".package";
constexpr std::size_t kDigits = 8;
// 3 characters of "cx_", 8 digits and 8 characters of ".package".
constexpr std::size_t kLotNameSize = 19;
// 16 for the prefix, 8 digits, the "_", at least one character of text and 8 for the suffix. It
// also keeps the "_" lookup in catalogName inside the name.
constexpr std::size_t kMinCharacterNameSize = 34;
constexpr std::string_view kTooManyLots = "the install ships more lots than any real install";

bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::uint8_t> readWhole(const fs::path& path, std::uint64_t size) {
    std::vector<std::uint8_t> bytes(size);
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    if (!in || static_cast<std::uint64_t>(in.gcount()) != size) throw std::runtime_error("can't read the lot");
    return bytes;
}

// Grows `end` to cover a part of the package that must lie inside the file.
void cover(std::uint64_t& end, std::uint64_t offset, std::uint64_t size, std::uint64_t fileSize) {
    if (offset + size > fileSize) throw std::runtime_error("a part of the package lies outside the file");
    end = std::max(end, offset + size);
}

// The last byte that the header, the resources, the index and the holes use.
std::uint64_t usedEnd(const dbpf::Package& package, std::span<const std::uint8_t> bytes) {
    std::uint64_t fileSize = bytes.size();
    std::uint64_t end = dbpf::kHeaderSize;
    // Parts may lie in any order, as only the furthest end counts: with the header ending before
    // them, an entry at 300 of size 50 and an index at 200 of size 40 give 350, so a 500-byte file
    // loses its last 150 bytes.
    for (const dbpf::IndexEntry& entry : package.entries)
        cover(end, entry.offset, entry.size, fileSize);
    const dbpf::Header& header = package.header;
    cover(end, header.indexOffset, header.indexSize, fileSize);
    // Without holes the table's offset and size are ignored, so leftover values there can't fail
    // the lot.
    if (header.holeCount == 0) return end;
    cover(end, header.holeOffset, header.holeSize, fileSize);
    // A hole takes two 32-bit words. The product is made in 64 bits, since a count of 536,870,912
    // times 8 would wrap to 0 in 32.
    if (header.holeSize < std::uint64_t(header.holeCount) * 8) {
        throw std::runtime_error("the hole table is smaller than its count says");
    }
    BinaryReader holes{bytes.subspan(header.holeOffset, header.holeSize)};
    for (std::uint32_t hole = 0; hole < header.holeCount; ++hole) {
        std::uint32_t offset = holes.u32();
        std::uint32_t size = holes.u32();
        // Holes hold no resource, but the copy keeps the hole table, so cutting one off would
        // leave an entry pointing past the end.
        cover(end, offset, size, fileSize);
    }
    return end;
}

void setWord(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    BinaryWriter word;
    word.u32(value);
    std::copy(word.bytes.begin(), word.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

} // namespace

// Digits stay text with their zeros, as they later serve as map keys: "cx_00000012.package" is a
// Lot and "cx_character_cx_00000012_a.package" a CharacterFile, both with "00000012".
std::optional<CatalogName> catalogName(std::string_view folded) {
    if (!folded.ends_with(kPackageSuffix)) return std::nullopt;
    if (folded.size() == kLotNameSize && folded.starts_with(kLotPrefix)) {
        std::string_view digits = folded.substr(kLotPrefix.size(), kDigits);
        if (allDigits(digits)) return CatalogName{CatalogFileKind::Lot, std::string(digits)};
    }
    if (folded.size() >= kMinCharacterNameSize && folded.starts_with(kCharacterPrefix)) {
        std::string_view digits = folded.substr(kCharacterPrefix.size(), kDigits);
        if (allDigits(digits) && folded[kCharacterPrefix.size() + kDigits] == '_') {
            return CatalogName{CatalogFileKind::CharacterFile, std::string(digits)};
        }
    }
    return std::nullopt;
}

// Takes only names that catalogName accepted, since it cuts at character 24 unchecked:
// "cx_Character_cx_00000012_a.package" for lot 7 becomes "cx_Character_cx_00000007_a.package".
std::string renamedCharacterFile(std::string_view fileName, std::uint32_t lotNumber) {
    return fmt::format("cx_Character_cx_{:08}{}", lotNumber, fileName.substr(kCharacterPrefix.size() + kDigits));
}

std::uint64_t importCatalogLot(const fs::path& from, const fs::path& to, std::int32_t gameNumber,
                               std::uint64_t maxBytes) {
    std::uint64_t size = fs::file_size(from);
    // Both limits apply to the source's full size, before anything is read into memory, even if
    // the trimmed copy would be smaller.
    if (size > kMaxCatalogLotBytes) throw std::runtime_error("the lot is larger than any shipped lot");
    if (size > maxBytes) throw std::runtime_error(std::string(kTooLargeText));
    std::vector<std::uint8_t> bytes = readWhole(from, size);
    dbpf::Package package(bytes);
    if (package.appleDouble) throw std::runtime_error("DBPF: an AppleDouble file is not a package");
    std::uint64_t end = usedEnd(package, bytes);
    bytes.resize(end);

    // The copy claims minor version 2, whose readers take the index version from offset 60; a source of minor
    // version 0 left that word unused, so it gets the version such a package is read with.
    if (package.header.minorVersion == 0) setWord(bytes, 60, 1);
    setWord(bytes, 8, 2);
    // Game number 3 gives 65540.
    setWord(bytes, 64, static_cast<std::uint32_t>(65537 + gameNumber));

    ExclusiveFile file(to);
    // write can succeed with bytes still buffered, so the copy is complete only after close, which
    // must come before it is reopened below.
    if (!file.write(bytes) || !file.close()) throw std::runtime_error("can't write the lot");
    dbpf::Package written(to); // the copy must read as a package before it counts as imported
    return end;
}

bool Copier::importLotCatalog(const std::vector<Product>& packs, const fs::path& target) {
    if (!makeTarget(target)) return false;
    std::uint32_t next = 1;
    // Reset once and not per pack, so the listing limit spans the packs together.
    listed = 0;
    for (const Product& pack : packs) {
        std::optional<fs::path> userData = userDataFolder(pack);
        if (!userData) continue;
        fs::path folder = *userData / "LotCatalog";
        SourceFolder source = usable(folder);
        if (source == SourceFolder::Unusable) return false;
        if (source == SourceFolder::Absent) continue;
        std::vector<fs::path> files;
        if (!listFolder(folder, kTooManyLots, files)) return false;

        std::vector<std::pair<std::string, fs::path>> lots;           // folded name, path
        std::vector<std::pair<std::string, fs::path>> characterFiles; // lot digits, path
        for (const fs::path& file : files) {
            std::string folded = paths::foldedName(file.filename());
            std::optional<CatalogName> name = catalogName(folded);
            if (!name) continue;
            if (name->kind == CatalogFileKind::Lot)
                lots.emplace_back(folded, file);
            else
                characterFiles.emplace_back(name->lotDigits, file);
        }
        // Makes the numbering independent of the order the folder lists its files in; with 8
        // digits each, text order is number order.
        std::sort(lots.begin(), lots.end());

        std::map<std::string, std::uint32_t> renumbered; // old digits to new number, for this pack only
        for (const auto& [folded, lot] : lots) {
            // 100,000,000 would print as nine digits and break the name's fixed length.
            if (next > kMaxLotNumber) return fail(std::string(kTooManyLots));
            if (!countFile(kTooManyLots)) return false;
            std::uint64_t size = 0;
            try {
                size = importCatalogLot(lot, target / fmt::format("cx_{:08}.package", next), gameNumber(pack),
                                        byteBudget());
            } catch (const std::exception& error) {
                return fail("can't import the lot " + utf8Text(lot) + ": " + error.what());
            }
            if (!countBytes(size)) return false;
            // Moves on only after a lot is written and counted, so numbers have no gaps: lots
            // 00000005 and 00000009 of the first pack become 1 and 2, and 00000005 of the next
            // pack becomes 3.
            renumbered[folded.substr(kLotPrefix.size(), kDigits)] = next++;
        }
        for (const auto& [digits, file] : characterFiles) {
            auto lot = renumbered.find(digits);
            // A character file whose lot isn't in the same pack is left out without failing the
            // import.
            if (lot == renumbered.end()) continue;
            if (!copyFile(file, target / renamedCharacterFile(file.filename().native(), lot->second))) return false;
        }
    }
    return true;
}

} // namespace wrn::content
