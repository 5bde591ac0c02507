/*
 * Turns small plain inputs into record bytes, or into package files on disk that neighborhood code
 * can read back. The byte builders only return a value, while the writers take a
 * NeighborhoodFolder and create the parent directories they need. The pieces chain by type: words
 * from idWords fit writeCharacter, pixels from solid fit writeCharacter and writeThumbnails, and
 * raw PNG bytes from claimedPng fit writeThumbnailBytes. The helpers share no state in memory, so
 * what links two writer calls is the folder they write into.
 */
#pragma once

#include "app/neighborhood_ui/neighborhood_ui.h"

#include "formats/code/str.h"
#include "formats/nhood/fami.h"
#include "formats/nhood/sdsc.h"
#include "formats/nhood/simi.h"
#include "support/captured_warnings.h"
#include "support/lot_package_builder.h"
#include "support/neighborhood_package.h"
#include "support/object_code_builder.h"
#include "support/stb_pictures.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Neighborhood folders with families, names, Zora descriptions, lot values, character files and pictures.
namespace app::test {

using namespace wrn::test;
inline constexpr std::uint32_t kStringTableType = 0x53545223;
inline constexpr std::uint32_t kPictureType = 0x856DDBAC;

struct Household {
    std::uint32_t home = 0;
    std::uint32_t current = 0; // 0: at home
    std::int32_t funds = 0;
    std::vector<std::uint32_t> members{};
};

// The vacation lot is always filled in: a current of 0 falls back to home. Home 5 with current 0
// writes lots 5 and 5; home 5 with current 7 writes 5 and 7.
inline std::vector<std::uint8_t> familyBytes(const Household& household) {
    wrn::fami::Family family;
    family.currentLot = household.home;
    family.vacationLot = household.current ? household.current : household.home;
    family.funds = household.funds;
    family.members = household.members;
    return wrn::fami::write(family);
}

// A table of language-1 texts, then a language-2 entry that no family text may be.
inline std::vector<std::uint8_t> namesBytes(const std::vector<std::string>& texts) {
    wrn::str::Record record;
    for (const std::string& text : texts)
        record.entries.push_back({1, text, ""});
    // Added after the loop, so the given texts keep their indexes from 0, and an empty list still
    // yields a table with this one entry.
    record.entries.push_back({2, "other language", ""});
    return wrn::str::writeRecord(record);
}

inline std::vector<std::uint8_t> zoraBytes(std::uint32_t zoraId, std::int16_t age) {
    wrn::sdsc::Record zora;
    zora.zoraId = zoraId;
    zora.personData[58] = age;
    return wrn::sdsc::writeRecord(zora);
}

// A lot zora info of those four value parts and global 21.
inline wrn::simi::Record simulatorOf(const std::array<std::int32_t, 4>& parts, std::int16_t global21 = 0) {
    wrn::simi::Record record;
    // Parts 0 to 3 land in lot values 1 to 4; slot 0 keeps its default. The cast keeps the bits of
    // a negative part, so -1 is stored as 0xFFFFFFFF.
    for (std::size_t i = 0; i < parts.size(); ++i)
        record.lotValues[i + 1] = static_cast<std::uint32_t>(parts[i]);
    record.globals[21] = global21;
    return record;
}

inline void writeLotValue(const NeighborhoodFolder& folder, std::uint32_t lot, const std::array<std::int32_t, 4>& parts,
                          std::int16_t global21 = 0) {
    std::filesystem::create_directories(folder.lotPackage(lot).parent_path());
    LotPackageBuilder{}.simulator(simulatorOf(parts, global21)).write(folder.lotPackage(lot));
}

// A character file whose definition carries the words and, when given, a portrait of that instance.
inline std::filesystem::path writeCharacter(const NeighborhoodFolder& folder, const std::string& file,
                                            const std::vector<std::uint16_t>& words,
                                            const wrn::tga::Pixels* portrait = nullptr, std::uint32_t instance = 1) {
    LotPackageBuilder package;
    package.raw(0x4F424A44, 0x80, objdResource("zora", words).bytes);
    // Without a portrait the package holds just the definition, and the instance argument has no
    // effect.
    if (portrait) package.raw(kPictureType, instance, stbPng(*portrait));
    const std::filesystem::path path = folder.folder / "Characters" / file;
    std::filesystem::create_directories(path.parent_path());
    package.write(path);
    return path;
}

// The id is split over two 16-bit words, low half first: 0x00012345 gives word 14 = 0x2345 and
// word 15 = 0x0001. A shorter count makes a truncated definition: 15 words keep the low half
// alone, 14 or fewer carry no id.
inline std::vector<std::uint16_t> idWords(std::uint32_t zoraId, std::size_t count = 80) {
    std::vector<std::uint16_t> words(count, 0);
    if (count > 14) words[14] = static_cast<std::uint16_t>(zoraId);
    if (count > 15) words[15] = static_cast<std::uint16_t>(zoraId >> 16);
    return words;
}

inline wrn::tga::Pixels solid(std::uint32_t width, std::uint32_t height, std::array<std::uint8_t, 4> rgba) {
    // Widening width first makes the product a size_t calculation instead of a 32-bit one.
    wrn::tga::Pixels picture{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    for (std::size_t i = 0; i < picture.rgba.size(); ++i)
        picture.rgba[i] = rgba[i % 4];
    return picture;
}

// A one-pixel PNG whose header claims width x height, its checksum made right: only the side limit refuses it.
inline std::vector<std::uint8_t> claimedPng(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> png = stbPng(solid(1, 1, {9, 9, 9, 255}));
    // PNG integers are big-endian, so the top byte goes first: 0x00012345 is written as 00 01 23
    // 45.
    const auto put = [&](std::size_t at, std::uint32_t value) {
        for (std::size_t i = 0; i < 4; ++i)
            png[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    };
    put(16, width);
    put(20, height);
    // The CRC has to be computed after both sizes are patched, since it covers them. It starts
    // with all bits set and is inverted when stored, as PNG requires.
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = 12; i < 29; ++i) { // "IHDR" and its 13 bytes
        crc ^= png[i];
        // The subtraction gives a mask of all ones when the low bit is set and zero otherwise, so
        // the polynomial is applied without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    put(29, ~crc);
    return png;
}

inline std::filesystem::path thumbnailsPath(const NeighborhoodFolder& folder) {
    return folder.folder / "Thumbnails" / (folder.name + "_FamilyThumbnails.package");
}

// Stores the bytes as given, with no encoding, so a test can supply a picture that a decoder
// should refuse. An instance may appear in the list more than once; each pair is passed on to the
// builder.
inline void writeThumbnailBytes(const NeighborhoodFolder& folder,
                                const std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>>& pictures) {
    LotPackageBuilder package;
    for (const auto& [instance, bytes] : pictures)
        package.raw(app::neighborhood_ui_detail::kThumbnailType, instance, bytes);
    std::filesystem::create_directories(thumbnailsPath(folder).parent_path());
    package.write(thumbnailsPath(folder));
}

// Same target path as writeThumbnailBytes, but each picture is encoded to PNG first. Each call
// starts with a new builder holding just the pictures passed in.
inline void writeThumbnails(const NeighborhoodFolder& folder,
                            const std::vector<std::pair<std::uint32_t, wrn::tga::Pixels>>& pictures) {
    LotPackageBuilder package;
    for (const auto& [instance, picture] : pictures)
        package.raw(app::neighborhood_ui_detail::kThumbnailType, instance, stbPng(picture));
    std::filesystem::create_directories(thumbnailsPath(folder).parent_path());
    package.write(thumbnailsPath(folder));
}

} // namespace app::test
