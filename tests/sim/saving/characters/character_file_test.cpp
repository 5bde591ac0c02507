/*
 * Checks how a new character's package is put together from a template's resources. The
 * character's data and the template go in, an image in memory comes out, and the tests look at its
 * keys and bytes, or write it with the package writer and read it back. The definition is renamed
 * in place, a name table and the packs record are added at the end, and a face shape can be
 * appended afterwards. File naming and the refusals for unusable input are tested on their own.
 */
#include "sim/saving/characters/character_file.h"

#include "formats/code/objd.h"
#include "formats/code/str.h"
#include "formats/package/package_writer.h"
#include "formats/package/qfs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kDefinitionType = 0x4F424A44;
constexpr std::uint32_t kNameTableType = 0x43545353;
constexpr std::uint16_t kNameTableInstance = 0x0123;
constexpr std::uint32_t kTemplateGroup = 0x7F00B002;
constexpr const char* kNeedsText = "Zora 2 EP16: Needs Text";

// Copies through memcpy because the offset need not be a multiple of four, as with 122, and the
// bytes may not be read through a misaligned pointer.
std::uint32_t u32At(const Bytes& bytes, std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// A template definition of 284 bytes plus its trailing name, every other byte a pattern the copy must keep.
Bytes templateDefinition(std::size_t trailing = 10, std::size_t size = 0) {
    // A given size overrides 284 + trailing, so the length stored at 280 can disagree with the
    // bytes really there: size 300 with trailing 10 leaves 16 bytes after the header.
    Bytes bytes(size ? size : 284 + trailing);
    // Neighbouring bytes differ by 7, so a byte that was shifted or cleared shows up in the
    // comparison.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    const auto length = static_cast<std::uint32_t>(trailing);
    std::memcpy(bytes.data() + 280, &length, 4);
    // Low byte first: 0x23 at 146 and 0x01 at 147. The new name table takes its instance from
    // here, which is why the key 0x0123 is expected later.
    bytes[146] = kNameTableInstance & 0xFF;
    bytes[147] = kNameTableInstance >> 8;
    return bytes;
}

NewCharacter ann() {
    NewCharacter character;
    character.fileName = "N001_User00003";
    character.firstName = "Ann";
    character.lastName = "Lee";
    character.guid = 0x11223344;
    character.templateGuid = 0x0000B002;
    return character;
}

// The second entry is dropped on copying, so the indexes shift after it: entries 0, 2 and 3 here
// become resources 0, 1 and 2 of the image.
std::vector<TemplateResource> templates() {
    return {{{0x12345678, kTemplateGroup, 5, 3}, Bytes(600, 'a')}, // compressible: stored as the writer decides
            {{0x4E524546, kTemplateGroup, 1, 0}, Bytes{1, 2, 3}},  // the name reference, left out
            {{kDefinitionType, kTemplateGroup, 0x80, 0}, templateDefinition()},
            {{0x0000ABCD, kTemplateGroup, 9, 0}, Bytes{9, 8, 7}}};
}

const Bytes kPacks{0x50, 0x41, 0x43, 0x4B};

TEST(NewCharacterFileName, TakesTheFirstNumberWhoseFileIsFreeComparedLowerCased) {
    // Numbers 0, 1 and 3 are taken, 1 despite its different case. Number 2 is free because its
    // file has another extension.
    const std::vector<std::string> some = {"N001_User00000.package", "n001_user00001.PACKAGE", "N001_User00003.package",
                                           "N001_User00002.pkg"};
    EXPECT_EQ(newCharacterFileName("N001", some), "N001_User00002");
    EXPECT_EQ(newCharacterFileName("N002", some), "N002_User00000");

    std::vector<std::string> all;
    for (int i = 0; i < 32000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "N001_User%05d.package", i);
        all.push_back(name);
    }
    // With all 32000 numbers from 0 to 31999 in use the answer is an empty name, not an exception,
    // so a caller has to check for it.
    EXPECT_EQ(newCharacterFileName("N001", all), "");
    // Frees the highest number, which must still be handed out.
    all.pop_back();
    EXPECT_EQ(newCharacterFileName("N001", all), "N001_User31999");
}

TEST(NewCharacterPackage, CopiesTheTemplateUnderTheOwnGroupThenAddsTheNameTableAndThePacks) {
    const std::vector<TemplateResource> from = templates();
    const dbpf::PackageImage image = newCharacterPackage(from, ann(), kPacks);

    ASSERT_EQ(image.resources.size(), 5u);
    // The template's group is replaced while type, instance and instance-high stay. The name table
    // and the packs follow the copies, in that order.
    const std::vector<dbpf::ResourceKey> keys = {{0x12345678, 0xFFFFFFFF, 5, 3},
                                                 {kDefinitionType, 0xFFFFFFFF, 0x80, 0},
                                                 {0x0000ABCD, 0xFFFFFFFF, 9, 0},
                                                 {kNameTableType, 0xFFFFFFFF, kNameTableInstance, 0},
                                                 {0xEBFEE342, 0xFFFFFFFF, 1, 0}};
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(image.resources[i].key, keys[i]) << i;
    EXPECT_EQ(image.dataOrder, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    // The header is left zeroed in the image; the read-back test below shows that writeImage still
    // makes a package that verifies.
    EXPECT_EQ(image.header, (std::array<std::uint8_t, 96>{}));
    EXPECT_EQ(image.resources[0].bytes, dbpf::storeResource(keys[0], from[0].bytes).bytes);
    // Makes sure the 600 equal bytes really were compressed, so the comparison above covers a
    // compressed resource and not just a plain copy.
    EXPECT_TRUE(image.resources[0].compressed);
    EXPECT_EQ(image.resources[2].bytes, from[3].bytes);
    EXPECT_EQ(image.resources[4].bytes, kPacks);
}

TEST(NewCharacterPackage, RenamesTheDefinitionForTheCharacterAndKeepsTheTemplatesOtherBytes) {
    const Bytes from = templateDefinition();
    const dbpf::PackageImage image =
        newCharacterPackage(std::vector<TemplateResource>{{{kDefinitionType, 1, 1, 0}, from}}, ann(), kPacks);
    const Bytes& written = image.resources[0].bytes;
    // The name has 14 + 3 + 3 = 20 characters, so the size is 284 + 20. The template's 10 trailing
    // bytes are replaced, not kept in front of the name.
    ASSERT_EQ(written.size(), 304u);
    const std::string name = "N001_User00003 - Ann";
    // Building the string from a pointer stops at the first zero, so this also shows that the name
    // ends there. The loop then checks the rest of the 64-byte field.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(written.data())), name);
    for (std::size_t i = name.size(); i < 64; ++i)
        EXPECT_EQ(written[i], 0) << i;
    EXPECT_EQ(written[82] | written[83] << 8, 2);
    EXPECT_EQ(u32At(written, 92), 0x11223344u);
    EXPECT_EQ(u32At(written, 122), 0x11223344u);
    EXPECT_EQ(u32At(written, 204), 0x0000B002u);
    EXPECT_EQ(u32At(written, 280), 20u);
    EXPECT_EQ(std::string(written.begin() + 284, written.end()), name);
    // Every offset from 64 to 279 that may differ from the template. Bytes 146 and 147 aren't
    // among them, so the name table's instance must survive the copy.
    const std::vector<std::size_t> changed = {82, 83, 92, 93, 94, 95, 122, 123, 124, 125, 204, 205, 206, 207};
    for (std::size_t i = 64; i < 280; ++i) {
        if (std::find(changed.begin(), changed.end(), i) == changed.end()) {
            EXPECT_EQ(written[i], from[i]) << i;
        }
    }

    // Reads the same fields through the parser: word i lies at byte 64 + 2 * i, so word 9 is at
    // 82, 14 at 92, 29 at 122 and 70 at 204. The 32-bit values take two words, low one first.
    const objd::ObjectDefinition read = objd::parse(written);
    EXPECT_EQ(read.words.at(9), 2);
    EXPECT_EQ(read.words.at(14) | read.words.at(15) << 16, 0x11223344);
    EXPECT_EQ(read.words.at(29) | read.words.at(30) << 16, 0x11223344);
    EXPECT_EQ(read.words.at(70) | read.words.at(71) << 16, 0x0000B002);
}

TEST(NewCharacterPackage, RefusesWhatCantMakeAFile) {
    struct Case {
        const char* name;
        std::string firstName;
        std::vector<TemplateResource> templates;
        std::string fileName;
        const char* message; // null: accepted
    };
    const dbpf::ResourceKey definition{kDefinitionType, 1, 1, 0};
    // 57 letters plus the 6 of " - Ann" make 63, the longest name that leaves room for a closing
    // zero in the 64-byte field. One more letter must be refused.
    const std::string long63(63 - std::string(" - Ann").size(), 'f');
    // The first case lacks both a first name and templates, and its message fixes the order: the
    // name is checked first. A definition fits when its size is 284 plus the length it states, so
    // 294 bytes saying 10 pass and 300 don't.
    const Case cases[] = {
        {"no first name, no templates", "", {}, "N001_User00003", "character file: no first name"},
        {"283 bytes",
         "Ann",
         {{definition, Bytes(283, 0)}},
         "N001_User00003",
         "character file: template object definition too short"},
        {"300 bytes saying 10",
         "Ann",
         {{definition, templateDefinition(10, 300)}},
         "N001_User00003",
         "character file: template object definition of a layout not known"},
        {"294 bytes saying 10", "Ann", {{definition, templateDefinition(10, 294)}}, "N001_User00003", nullptr},
        {"a 64-byte name", "Ann", {{definition, templateDefinition()}}, long63 + "x", "character file: name too long"},
        {"a 63-byte name", "Ann", {{definition, templateDefinition()}}, long63, nullptr},
        {"no definition",
         "Ann",
         {{{7, 1, 1, 0}, Bytes{1}}},
         "N001_User00003",
         "character file: template without an object definition"},
        {"no templates", "Ann", {}, "N001_User00003", "character file: template without an object definition"},
    };
    for (const Case& c : cases) {
        NewCharacter character = ann();
        character.firstName = c.firstName;
        character.fileName = c.fileName;
        if (!c.message) {
            EXPECT_NO_THROW(newCharacterPackage(c.templates, character, kPacks)) << c.name;
            continue;
        }
        try {
            newCharacterPackage(c.templates, character, kPacks);
            // Reached when nothing was thrown. ADD_FAILURE records the failure without throwing,
            // so the remaining cases still run.
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.message) << c.name;
        }
    }
}

// Builds a package from a lone definition, which lands at index 0 and puts the name table at index
// 1.
str::Record nameTableOf(const NewCharacter& character) {
    const std::vector<TemplateResource> from = {{{kDefinitionType, 1, 1, 0}, templateDefinition()}};
    const dbpf::PackageImage image = newCharacterPackage(from, character, kPacks);
    const dbpf::StoredResource& stored = image.resources.at(1);
    // The writer may have stored the table compressed, and the record reader needs the plain
    // bytes.
    const Bytes bytes = stored.compressed ? qfs::decompress(stored.bytes) : stored.bytes;
    const std::optional<str::Record> table = str::readRecord(bytes);
    if (!table) throw std::runtime_error("the name table doesn't read back");
    return *table;
}

TEST(NewCharacterPackage, NamesTheZoraInOneLanguageOrInEveryOneGiven) {
    const str::Record one = nameTableOf(ann());
    // Each language takes three entries: first name, an empty one, last name. Without a list of
    // languages there is one set under code 1, and here even the empty entry carries the note.
    const std::vector<str::Entry> expected = {{1, "Ann", kNeedsText}, {1, "", kNeedsText}, {1, "Lee", kNeedsText}};
    EXPECT_EQ(one.entries, expected);

    NewCharacter many = ann();
    for (int i = 0; i < 44; ++i)
        many.languageNames.emplace_back("first" + std::to_string(i), "last" + std::to_string(i));
    const str::Record table = nameTableOf(many);
    // 44 languages of three entries each. Codes start at 1, so language 2 fills entries 6 to 8
    // under code 3; unlike the single-language table, the empty middle entry has no note.
    ASSERT_EQ(table.entries.size(), 132u);
    for (std::size_t i = 0; i < 44; ++i) {
        const auto code = static_cast<std::uint8_t>(i + 1);
        EXPECT_EQ(table.entries[3 * i], (str::Entry{code, "first" + std::to_string(i), kNeedsText})) << i;
        EXPECT_EQ(table.entries[3 * i + 1], (str::Entry{code, "", ""})) << i;
        EXPECT_EQ(table.entries[3 * i + 2], (str::Entry{code, "last" + std::to_string(i), kNeedsText})) << i;
    }
}

TEST(NewCharacterPackage, ATemplateHoldingAnAddedKeyLeavesAnImageTheWriterRefuses) {
    // The groups differ from those of the added resources, but copying gives every resource the
    // same group, and that is what makes the keys collide.
    for (const dbpf::ResourceKey clash : {dbpf::ResourceKey{kNameTableType, kTemplateGroup, kNameTableInstance, 0},
                                          dbpf::ResourceKey{0xEBFEE342, 9, 1, 0}}) {
        std::vector<TemplateResource> from = templates();
        from.push_back({clash, Bytes{1, 2}});
        // Building the image doesn't look for duplicates; the clash comes out when it is written.
        const dbpf::PackageImage image = newCharacterPackage(from, ann(), kPacks);
        try {
            dbpf::writeImage(image);
            ADD_FAILURE() << "written with two resources of one key";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "DBPF: two resources have one key");
        }
    }
}

TEST(NewCharacterPackage, WritesAPackageThatReadsBackAndTakesTheFaceShapeAtTheEnd) {
    const std::vector<TemplateResource> from = templates();
    dbpf::PackageImage image = newCharacterPackage(from, ann(), kPacks);
    const Bytes shape(40, 's');
    addFaceShapeRecord(image, shape);
    ASSERT_EQ(image.resources.size(), 6u);
    EXPECT_EQ(image.resources.back().key, (dbpf::ResourceKey{0xCCCEF852, 0xFFFFFFFF, 1, 0}));
    // The new resource must also be entered in the data order, at index 5, so that the two lists
    // stay the same length.
    EXPECT_EQ(image.dataOrder.back(), 5u);

    const Bytes written = dbpf::writeImage(image);
    EXPECT_NO_THROW(dbpf::verifyPackage(written));
    const dbpf::PackageImage read = dbpf::readImage(written);
    ASSERT_EQ(read.resources.size(), image.resources.size());
    for (std::size_t i = 0; i < read.resources.size(); ++i)
        EXPECT_EQ(read.resources[i].key, image.resources[i].key) << i;
    EXPECT_EQ(read.dataOrder, image.dataOrder);

    dbpf::Package package(written);
    // Finds a resource by key and returns its contents as the package reads them. A missing key
    // gives no bytes, which fails the checks below because each expects some.
    auto bytesOf = [&package](const dbpf::ResourceKey& key) {
        for (const dbpf::IndexEntry& entry : package.entries)
            if (entry.key == key) return package.read(entry);
        return Bytes{};
    };
    // This resource was stored compressed, so getting the template's 600 bytes back covers
    // unpacking too.
    EXPECT_EQ(bytesOf(image.resources[0].key), from[0].bytes);
    EXPECT_EQ(bytesOf(image.resources[2].key), from[3].bytes);
    EXPECT_EQ(bytesOf(kInstalledPacksKey), kPacks);
    EXPECT_EQ(bytesOf(kFaceShapeKey), shape);
}

} // namespace
} // namespace wrn::sim
