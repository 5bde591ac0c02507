/*
 * Makes the package image of a new character file in memory and finds a free name for it.
 * newCharacterPackage moves the template resources into the file's own group and sends the object
 * definition through characterDefinition, which checks its layout and writes the name and ids at
 * fixed offsets. The name table's instance comes out of that definition, so the table can only be
 * stored after the loop over the templates. What can't make a file is thrown as std::runtime_error
 * before an image is returned.
 */
#include "sim/saving/characters/character_file.h"

#include "formats/code/str.h"
#include "formats/package/package_writer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <stdexcept>

namespace wrn::sim {
namespace {

constexpr std::uint32_t kNameReferenceType = 0x4E524546;
constexpr std::uint32_t kDefinitionType = 0x4F424A44;
constexpr std::uint32_t kNameTableType = 0x43545353;
constexpr int kFileNumbers = 32000;
constexpr const char* kNeedsText = "Zora 2 EP16: Needs Text";

// Where the object definition keeps what a new character changes.
constexpr std::size_t kNameBytes = 64;
constexpr std::size_t kTypeAt = 82;
constexpr std::uint16_t kPersonType = 2;
constexpr std::size_t kGuidAt = 92;
constexpr std::size_t kSecondGuidAt = 122;
// Only read, not changed: the two bytes here give the instance under which the name table is
// stored.
constexpr std::size_t kNameTableAt = 146;
constexpr std::size_t kTemplateGuidAt = 204;
// The four bytes here hold the length of the text that follows the fixed part, which therefore
// ends at 280 + 4 = 284.
constexpr std::size_t kTrailingLengthAt = 280;
constexpr std::size_t kFixedSize = 284;

// The cast through unsigned char is needed because std::tolower is undefined for the negative
// values that bytes above 127 have where char is signed.
std::string lowered(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// Little-endian and without a bounds check: the caller must have made sure that four bytes lie at
// the offset.
std::uint32_t u32At(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

void putU16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void putU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The template's definition renamed "file - first name" and made the character's.
std::vector<std::uint8_t> characterDefinition(std::span<const std::uint8_t> stored, const NewCharacter& character) {
    if (stored.size() < kFixedSize) throw std::runtime_error("character file: template object definition too short");
    // The length field must account for every byte after the fixed part, or the offsets above
    // can't be relied on: a length of 12 needs exactly 296 bytes.
    if (stored.size() != kFixedSize + u32At(stored, kTrailingLengthAt))
        throw std::runtime_error("character file: template object definition of a layout not known");
    const std::string name = character.fileName + " - " + character.firstName;
    // At most 63 bytes pass, so the 64-byte field keeps at least one zero after the name.
    if (name.size() >= kNameBytes) throw std::runtime_error("character file: name too long");

    // Stops before the length field, which drops the template's own trailing text with it.
    std::vector<std::uint8_t> bytes(stored.begin(), stored.begin() + kTrailingLengthAt);
    // Cleared first, so that no tail of a longer template name stays behind the new one.
    std::fill_n(bytes.begin(), kNameBytes, std::uint8_t{0});
    std::memcpy(bytes.data(), name.data(), name.size());
    putU16(bytes, kTypeAt, kPersonType);
    putU32(bytes, kGuidAt, character.guid);
    putU32(bytes, kSecondGuidAt, character.guid);
    putU32(bytes, kTemplateGuidAt, character.templateGuid);
    // Grows the copy from 280 to 284 bytes to make room for the length. "N001_User00000 - Anna"
    // has 21 bytes, so the length becomes 21 and the whole definition 305 bytes.
    bytes.resize(kFixedSize);
    putU32(bytes, kTrailingLengthAt, static_cast<std::uint32_t>(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    return bytes;
}

// First name, an empty middle and last name in each language; the middle entry of a language of several is
// left without a description.
str::Record nameTable(const NewCharacter& character) {
    str::Record table;
    auto language = [&table](std::uint8_t code, const std::string& first, const std::string& last,
                             const char* middleDescription) {
        table.entries.push_back({code, first, kNeedsText});
        table.entries.push_back({code, "", middleDescription});
        table.entries.push_back({code, last, kNeedsText});
    };
    // Without language pairs the table has three entries of code 1; otherwise firstName and
    // lastName aren't used here, and two pairs give six entries, of codes 1 and 2.
    if (character.languageNames.empty()) {
        language(1, character.firstName, character.lastName, kNeedsText);
        return table;
    }
    for (std::size_t i = 0; i < character.languageNames.size(); ++i) {
        const auto& [first, last] = character.languageNames[i];
        language(static_cast<std::uint8_t>(i + 1), first, last, "");
    }
    return table;
}

} // namespace

namespace character_detail {
// The resource has to be pushed first, as its index in the data order is the new size less one.
void add(dbpf::PackageImage& image, const dbpf::ResourceKey& key, std::span<const std::uint8_t> bytes) {
    image.resources.push_back(dbpf::storeResource(key, bytes));
    image.dataOrder.push_back(image.resources.size() - 1);
}
} // namespace character_detail

std::string newCharacterFileName(std::string_view prefix, std::span<const std::string> existing) {
    std::set<std::string> taken;
    for (const std::string& name : existing)
        taken.insert(lowered(name));
    // With "n001_user00000.package" among the existing names, the prefix "N001" gives
    // "N001_User00001". A gap left by a deleted file is filled before higher numbers are tried.
    for (int number = 0; number < kFileNumbers; ++number) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%05d", number);
        std::string name = std::string(prefix) + "_User" + digits;
        if (!taken.count(lowered(name) + ".package")) return name;
    }
    return {};
}

dbpf::PackageImage newCharacterPackage(std::span<const TemplateResource> templates, const NewCharacter& character,
                                       std::span<const std::uint8_t> installedPacks) {
    if (character.firstName.empty()) throw std::runtime_error("character file: no first name");
    dbpf::PackageImage image;
    std::optional<std::uint16_t> nameTableInstance;
    for (const TemplateResource& resource : templates) {
        if (resource.key.type == kNameReferenceType) continue;
        dbpf::ResourceKey key = resource.key;
        key.group = kOwnGroup;
        if (key.type != kDefinitionType) {
            image.resources.push_back(dbpf::storeResource(key, resource.bytes));
            continue;
        }
        std::vector<std::uint8_t> definition = characterDefinition(resource.bytes, character);
        // Low byte first: 0x34, 0x12 give 0x1234. characterDefinition leaves these bytes as the
        // template had them.
        nameTableInstance = static_cast<std::uint16_t>(definition[kNameTableAt] | definition[kNameTableAt + 1] << 8);
        image.resources.push_back(dbpf::storeResource(key, definition));
    }
    // An optional tells a missing definition from one whose name table instance is 0.
    if (!nameTableInstance) throw std::runtime_error("character file: template without an object definition");
    image.resources.push_back(dbpf::storeResource({kNameTableType, kOwnGroup, *nameTableInstance, 0},
                                                  str::writeRecord(nameTable(character))));
    image.resources.push_back(dbpf::storeResource(kInstalledPacksKey, installedPacks));
    // The loop pushes resources without touching the data order, so it is filled here in one go,
    // data lying in the order of the index.
    image.dataOrder.resize(image.resources.size());
    for (std::size_t i = 0; i < image.dataOrder.size(); ++i)
        image.dataOrder[i] = i;
    return image;
}

void addFaceShapeRecord(dbpf::PackageImage& image, std::span<const std::uint8_t> bytes) {
    character_detail::add(image, kFaceShapeKey, bytes);
}

} // namespace wrn::sim
