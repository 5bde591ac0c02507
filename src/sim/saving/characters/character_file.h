#pragma once

#include "formats/package/dbpf_package.h"
#include "formats/package/package_image.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The first package image of a new character file, made from the template character object's resources.
namespace wrn::sim {

// One resource of the template character object's group, decompressed.
struct TemplateResource {
    dbpf::ResourceKey key;
    std::vector<std::uint8_t> bytes;
};

// What a new character file is made from.
struct NewCharacter {
    std::string fileName; // without ".package"
    std::string firstName;
    std::string lastName;
    std::uint32_t guid = 0;
    std::uint32_t templateGuid = 0;
    // One (first, last) pair per language slot, slot i being language code i + 1; empty for one language only.
    std::vector<std::pair<std::string, std::string>> languageNames;
};

inline constexpr std::uint32_t kOwnGroup = 0xFFFFFFFF; // every resource of a character file lies in it
inline constexpr dbpf::ResourceKey kFaceShapeKey{0xCCCEF852, kOwnGroup, 1, 0};
inline constexpr dbpf::ResourceKey kInstalledPacksKey{0xEBFEE342, kOwnGroup, 1, 0};

// The prefix + "_User" + five digits of the first number from 0 to 31999 whose file name is free among
// `existing` (file names with extensions, compared lower-cased); empty when all are taken.
std::string newCharacterFileName(std::string_view prefix, std::span<const std::string> existing);

// The templates' resources in their order under the file's own group, the object definition renamed for the
// character and the template's name reference left out, then the name table and the installed-packs record.
// Throws std::runtime_error with a sentence when the character or the templates can't make a file.
dbpf::PackageImage newCharacterPackage(std::span<const TemplateResource> templates, const NewCharacter& character,
                                       std::span<const std::uint8_t> installedPacks);

// Appends the written face shape under its key.
void addFaceShapeRecord(dbpf::PackageImage& image, std::span<const std::uint8_t> bytes);

namespace character_detail {
// Stores the bytes at the end of the image's resources and of its data order; an existing key isn't looked for.
void add(dbpf::PackageImage& image, const dbpf::ResourceKey& key, std::span<const std::uint8_t> bytes);
} // namespace character_detail

} // namespace wrn::sim
