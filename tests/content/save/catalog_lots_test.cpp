/*
 * Tests how the lots an install ships are recognized by file name, copied into a save one at a
 * time, and renumbered when a new save folder is filled. The first tests call catalogName,
 * renamedCharacterFile and importCatalogLot directly, with packages built byte by byte. The later
 * ones build a synthetic install, take the lock of its save folder and run fillNewSaveFolder,
 * which has to apply the same rules to every pack and leave nothing behind on failure.
 */
#include "content/save/catalog_lots.h"

#include "content/save/new_save_folder.h"
#include "formats/package/dbpf_package.h"
#include "paths/save_folder_lock.h"
#include "support/raw_package.h"
#include "support/synthetic_install.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;
using test::bytesOf;
using test::getU32;
using test::listing;
using test::putU32;
using test::RawPackageBuilder;
using test::readFile;
using test::writeFile;

// The largest 64-bit value, for imports in which the byte budget must not be what stops them.
constexpr std::uint64_t kNoBudgetLimit = ~std::uint64_t(0);

// A lot package whose one resource says which lot it is.
std::vector<std::uint8_t> lotPackage(std::string_view label) {
    return RawPackageBuilder{}.add(0x0C560F39, 1, 1, bytesOf(label)).build();
}

// Runs one import in a folder of its own and gives the exception's text, or "no error" when it
// succeeds, so that refusals and successes can be compared in the same way.
std::string importError(const std::vector<std::uint8_t>& lot, std::uint64_t budget = kNoBudgetLimit) {
    test::TempFolder temp;
    writeFile(temp / "cx_00000001.package", lot);
    try {
        importCatalogLot(temp / "cx_00000001.package", temp / "out.package", 0, budget);
    } catch (const std::exception& error) {
        return error.what();
    }
    return "no error";
}

// An empty kind means the name must not be recognized. A lot number has exactly eight decimal
// digits: one, nine or a hexadecimal letter is refused. A character file also needs an underscore
// and at least one more character after the digits.
TEST(CatalogLots, tellsLotsFromCharacterFilesByTheirFoldedNames) {
    struct Case {
        const char* folded;
        std::optional<CatalogFileKind> kind;
        std::string digits;
    };
    const Case cases[] = {
        {"cx_00000042.package", CatalogFileKind::Lot, "00000042"},
        {"cx_character_cx_00000042_x.package", CatalogFileKind::CharacterFile, "00000042"},
        {"cx_character_cx_00000042_.package", std::nullopt, ""},
        {"cx_character_cx_00000042x_a.package", std::nullopt, ""},
        {"cx_1.package", std::nullopt, ""},
        {"cx_0000004a.package", std::nullopt, ""},
        {"cx_000000421.package", std::nullopt, ""},
        {"cx_00000042.bin", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        std::optional<CatalogName> name = catalogName(c.folded);
        // Checks presence before the value, so name is never read when it is empty and rows
        // without a kind end here.
        ASSERT_EQ(name.has_value(), c.kind.has_value()) << c.folded;
        if (!name) continue;
        EXPECT_EQ(name->kind, *c.kind) << c.folded;
        EXPECT_EQ(name->lotDigits, c.digits) << c.folded;
    }
    // The new number is padded to eight digits and the leading "CX" becomes lower case, while the
    // case of the other parts, such as Anna, is kept.
    EXPECT_EQ(renamedCharacterFile("CX_Character_cx_00000005_Anna.package", 2),
              "cx_Character_cx_00000002_Anna.package");
}

TEST(CatalogLots, importDropsUnusedTailAndSetsTheHeaderWords) {
    test::TempFolder temp;
    std::vector<std::uint8_t> lot = lotPackage("lot bytes");
    putU32(lot, 12, 0xAABBCCDD); // a word the import leaves alone
    std::vector<std::uint8_t> withTail = lot;
    // Ten bytes that no part of the package refers to. The import must leave them out of both the
    // file and the returned size.
    withTail.insert(withTail.end(), 10, 0xEE);
    writeFile(temp / "cx_00000007.package", withTail);

    std::uint64_t written = importCatalogLot(temp / "cx_00000007.package", temp / "out.package", 5, kNoBudgetLimit);
    EXPECT_EQ(written, lot.size());
    // Comparing whole files shows that only two header words change: the one at 8 becomes 2, and
    // the one at 64 becomes 65537 plus the number passed in, here 65542.
    std::vector<std::uint8_t> expected = lot;
    putU32(expected, 8, 2);
    putU32(expected, 64, 65537 + 5);
    EXPECT_EQ(readFile(temp / "out.package"), expected);
}

// The header says index version 0, but a package of minor version 0 is read as if it were 1. The
// import raises the minor version to 2, where that word counts, so it has to write 1 at 60 as
// well. Opening the result again shows that the index is still found and read correctly.
TEST(CatalogLots, importOfMinorVersionZeroGivesTheIndexVersionItWasReadWith) {
    test::TempFolder temp;
    RawPackageBuilder builder;
    builder.minorVersion = 0;
    builder.indexMinorVersion = 0; // unused by a minor version 0 package
    builder.add(0x0C560F39, 1, 1, bytesOf("old lot"));
    writeFile(temp / "old.package", builder.build());
    importCatalogLot(temp / "old.package", temp / "out.package", 0, kNoBudgetLimit);
    std::vector<std::uint8_t> bytes = readFile(temp / "out.package");
    EXPECT_EQ(getU32(bytes, 8), 2u);
    EXPECT_EQ(getU32(bytes, 60), 1u);
    dbpf::Package imported(temp / "out.package");
    ASSERT_EQ(imported.entries.size(), 1u);
    EXPECT_EQ(imported.readRaw(imported.entries[0]), bytesOf("old lot"));
}

TEST(CatalogLots, importKeepsHolesAndTheBytesTheyCover) {
    RawPackageBuilder builder;
    builder.add(0x0C560F39, 1, 1, bytesOf("lot"));
    std::vector<std::uint8_t> lot = builder.build();
    // Lays out a hole table after the package and the hole after the table. For a package of N
    // bytes, the table takes N to N + 8 and the hole N + 8 to N + 24.
    std::uint32_t holeList = static_cast<std::uint32_t>(lot.size());
    std::uint32_t hole = holeList + 8;
    putU32(lot, 48, 1);
    putU32(lot, 52, holeList);
    putU32(lot, 56, 8);
    // Has to come before the two writes below, which go to bytes past the old end.
    lot.resize(lot.size() + 8 + 16, 0);
    putU32(lot, holeList, hole);
    putU32(lot, holeList + 4, 16);
    std::vector<std::uint8_t> withTail = lot;
    withTail.push_back(0xEE);

    test::TempFolder temp;
    writeFile(temp / "lot.package", withTail);
    // The hole's bytes count as part of the package, so only the single byte after the hole is
    // dropped.
    EXPECT_EQ(importCatalogLot(temp / "lot.package", temp / "out.package", 0, kNoBudgetLimit), lot.size());
}

TEST(CatalogLots, importRefusesPackagesThatPointOutsideThemselves) {
    std::vector<std::uint8_t> good = lotPackage("lot");
    // Changes a copy, so each refusal starts from the same good package.
    auto changed = [&](auto change) {
        std::vector<std::uint8_t> bytes = good;
        change(bytes);
        return bytes;
    };
    RawPackageBuilder pastEnd;
    pastEnd.add({0x0C560F39, 1, 1, 0, bytesOf("lot"), std::uint32_t(200), {}});
    RawPackageBuilder emptyIndexPastEnd;
    // The index must lie inside the file even when it has no entries to read.
    emptyIndexPastEnd.indexOffset = 4000;
    std::uint32_t size = static_cast<std::uint32_t>(good.size());

    EXPECT_EQ(importError(pastEnd.build()), "a part of the package lies outside the file");
    EXPECT_EQ(importError(emptyIndexPastEnd.build()), "a part of the package lies outside the file");
    // The table starts exactly at the end of the file, so its 8 bytes are all outside.
    EXPECT_EQ(importError(changed([&](auto& b) { putU32(b, 48, 1), putU32(b, 52, size), putU32(b, 56, 8); })),
              "a part of the package lies outside the file");
    // Two holes need 16 bytes but the table claims 8. This is refused by its size, before any hole
    // is looked at.
    EXPECT_EQ(importError(changed([&](auto& b) { putU32(b, 48, 2), putU32(b, 52, 96), putU32(b, 56, 8); })),
              "the hole table is smaller than its count says");
    EXPECT_EQ(importError(changed([&](auto& b) { putU32(b, 48, 1), putU32(b, 52, 96), putU32(b, 56, 8); })),
              "a part of the package lies outside the file"); // the hole is read from the resource's bytes
    // The budget may be used up exactly: a lot of its own size passes and one byte less is
    // refused.
    EXPECT_EQ(importError(good, good.size() - 1), "the install's shipped content is larger than any real install");
    EXPECT_EQ(importError(good, good.size()), "no error");
    EXPECT_EQ(importError(bytesOf("DBPF")), "DBPF: file is smaller than the 96-byte header");
    EXPECT_EQ(kMaxCatalogLotBytes, 268'435'456u);
    EXPECT_EQ(kMaxLotNumber, 99'999'999u);
}

// Lots are numbered on from 1 through the packs, by old number within each: base 2 and 5 become 1
// and 2, then campus 1 becomes 3. A character file follows its lot, so the one of 5 becomes 2. One
// whose lot isn't shipped is left out, as is a file with an unknown name.
TEST(CatalogLots, newSaveFolderRenumbersLotsAcrossPacksInGameOrder) {
    test::SyntheticInstall setup;
    fs::path base = setup.addPack("The Zora 2") / "LotCatalog";
    fs::path ep1 = setup.addPack("EP1") / "LotCatalog";
    writeFile(base / "cx_00000005.package", lotPackage("base five"));
    writeFile(base / "cx_00000002.package", lotPackage("base two"));
    writeFile(base / "CX_Character_cx_00000005_a.package", "character of five");
    writeFile(base / "cx_character_cx_00000009_b.package", "character of no shipped lot");
    writeFile(base / "cx_1.package", "not a lot name");
    writeFile(ep1 / "cx_00000001.package", lotPackage("campus one"));
    paths::SaveFolderLock lock(setup.save());

    FillResult result = fillNewSaveFolder(setup.install(), lock);
    ASSERT_TRUE(result.done) << result.error;
    EXPECT_EQ(result.files, 4);
    fs::path catalog = setup.save() / "LotCatalog";
    std::vector<std::pair<std::string, std::string>> expectedLots{{"cx_00000001.package", "base two"},
                                                                  {"cx_00000002.package", "base five"},
                                                                  {"cx_00000003.package", "campus one"}};
    std::uint64_t bytes = 0;
    for (const auto& [name, label] : expectedLots) {
        dbpf::Package lot(catalog / name);
        ASSERT_EQ(lot.entries.size(), 1u) << name;
        EXPECT_EQ(lot.readRaw(lot.entries[0]), bytesOf(label)) << name;
        std::vector<std::uint8_t> raw = readFile(catalog / name);
        // The word at 64 depends on the pack: 65537 for the base pack and one more for EP1.
        EXPECT_EQ(getU32(raw, 64), name == "cx_00000003.package" ? 65538u : 65537u) << name;
        bytes += raw.size();
    }
    EXPECT_EQ(readFile(catalog / "cx_Character_cx_00000002_a.package"), bytesOf("character of five"));
    // The 17 is the length of "character of five", the one copied file that isn't a lot.
    EXPECT_EQ(result.bytes, bytes + 17);
    std::size_t count = std::distance(fs::directory_iterator(catalog), fs::directory_iterator());
    EXPECT_EQ(count, 4u);
}

// One bad lot must undo the whole fill. An ordinary file is shipped as well, yet neither the save
// folder nor the staging folder may exist afterwards.
TEST(CatalogLots, newSaveFolderFailsWholeOnABrokenLot) {
    test::SyntheticInstall setup;
    fs::path lot = setup.addPack("The Zora 2") / "LotCatalog" / "cx_00000001.package";
    RawPackageBuilder broken;
    broken.add({0x0C560F39, 1, 1, 0, bytesOf("lot"), std::uint32_t(5000), {}});
    writeFile(lot, broken.build());
    setup.ship("The Zora 2", "Cameras/cam.txt", "c");
    paths::SaveFolderLock lock(setup.save());
    FillResult result = fillNewSaveFolder(setup.install(), lock);
    EXPECT_FALSE(result.done);
    // The importer's own message is kept behind the full path of the source file, which tells
    // which shipped lot is at fault.
    EXPECT_EQ(result.error, "can't import the lot " + lot.string() + ": a part of the package lies outside the file");
    EXPECT_FALSE(fs::exists(setup.save()));
    EXPECT_FALSE(fs::exists(setup.staging()));
}

// Each limit refuses two lots when it is 1, with the same message, and allows them when both are
// 2, so a limit can be reached but not passed. The refused calls run first on the same save folder
// and lock, and the last one must still succeed.
TEST(CatalogLots, newSaveFolderRefusesMoreLotsThanTheLimits) {
    test::SyntheticInstall setup;
    fs::path catalog = setup.addPack("The Zora 2") / "LotCatalog";
    writeFile(catalog / "cx_00000001.package", lotPackage("one"));
    writeFile(catalog / "cx_00000002.package", lotPackage("two"));
    paths::SaveFolderLock lock(setup.save());
    const std::string tooMany = "the install ships more lots than any real install";

    FillLimits oneFile;
    oneFile.maxFiles = 1;
    EXPECT_EQ(fillNewSaveFolder(setup.install(), lock, oneFile).error, tooMany);
    FillLimits oneListed;
    oneListed.maxListed = 1;
    EXPECT_EQ(fillNewSaveFolder(setup.install(), lock, oneListed).error, tooMany);
    FillLimits twoOfEach;
    twoOfEach.maxFiles = 2;
    twoOfEach.maxListed = 2;
    EXPECT_TRUE(fillNewSaveFolder(setup.install(), lock, twoOfEach).done);
}

} // namespace
} // namespace wrn::content
