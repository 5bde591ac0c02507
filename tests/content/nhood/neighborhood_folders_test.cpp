/*
 * Checks how neighborhoods, lots and character files are found on disk and how their packages are
 * read. The first tests work on paths and numbers alone; the rest build small folder trees in a
 * temporary folder. Listing neighborhoods and gathering id records both warn on stderr about a
 * package they can't read and carry on, whereas addCharacters lets the error through. Tests that
 * expect a warning capture stderr around the calls. Order matters throughout, because it decides
 * what is listed first and which of two equal ids wins.
 */
#include "content/nhood/neighborhood_folders.h"

#include "content/nhood/neighborhood_fixture.h"

#include "formats/hash.h"
#include "support/lot_package_builder.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;
using namespace nhoodfixture;
using test::LotPackageBuilder;
using test::TempFolder;

// Keeps the order but drops the folders, so expected lists don't depend on where the temporary
// folder is.
std::vector<std::string> namesOf(const std::vector<fs::path>& paths) {
    std::vector<std::string> names;
    for (const fs::path& path : paths)
        names.push_back(path.filename().string());
    return names;
}

// Names identify the records here because some of them share an id on purpose.
std::vector<std::string> idNamesOf(const std::vector<nhoodid::NeighborhoodId>& records) {
    std::vector<std::string> names;
    for (const nhoodid::NeighborhoodId& record : records)
        names.push_back(record.name);
    return names;
}

TEST(NeighborhoodFolders, takesTheLotNumberFromTheDigitsAfterTheLastLotMark) {
    struct Case {
        const char* file;
        std::optional<std::uint32_t> number;
    };
    // The digits must run from the last "_Lot", in exactly that case, to the extension. Up to nine
    // digits are accepted: 1234567890 would still fit in 32 bits but is refused for its length.
    // Leading zeros are dropped, so 007 gives 7.
    for (const Case& each :
         {Case{"Oak_Lot12.package", 12}, Case{"Oak_Lot007.package", 7}, Case{"Oak_Lot3_Lot4.package", 4},
          Case{"Oak_Lot123456789.package", 123456789}, Case{"Oak_Lot.package", std::nullopt},
          Case{"Oak_Lot1a.package", std::nullopt}, Case{"Oak_Lot1234567890.package", std::nullopt},
          Case{"Oak_Lot4_x.package", std::nullopt}, Case{"Oak_lot5.package", std::nullopt},
          Case{"Oak12.package", std::nullopt}, Case{"Oak_Lot-3.package", std::nullopt}})
        EXPECT_EQ(lotNumber(fs::path("Neighborhoods/Oak/Lots") / each.file), each.number) << each.file;
}

// Both work on the path alone, as none of these files exist. The lot's neighborhood is the parent
// of its Lots folder, and the package repeats the folder's name.
TEST(NeighborhoodFolders, findsTheNeighborhoodOfALotAndThePackageOfAFolder) {
    EXPECT_EQ(neighborhoodOfLot("Neighborhoods/Oak/Lots/Oak_Lot12.package"), fs::path("Neighborhoods/Oak"));
    EXPECT_EQ(neighborhoodPackage("Neighborhoods/Elm"), fs::path("Neighborhoods/Elm/Elm_Neighborhood.package"));
}

TEST(NeighborhoodFolders, givesThePortraitInstanceOfEachListedAge) {
    struct Case {
        std::int16_t age;
        std::optional<std::uint32_t> image;
    };
    // The ages are a fixed list, not ranges: 4 is not treated as 3. The last case, 0x20, is the
    // image for age 1 and not an age itself.
    for (const Case& each :
         {Case{1, 0x20}, Case{2, 0x01}, Case{3, 0x02}, Case{16, 0x04}, Case{19, 0x08}, Case{51, 0x10},
          Case{0, std::nullopt}, Case{4, std::nullopt}, Case{-1, std::nullopt}, Case{0x20, std::nullopt}})
        EXPECT_EQ(portraitImage(each.age), each.image) << each.age;
}

// Folder and letter case don't affect the group, so a file found through another path or spelling
// keeps it. The top byte is 0x7F.
TEST(NeighborhoodFolders, groupsACharacterFileByItsLowerCasedStem) {
    std::uint32_t group = localGroupFor("Oak/Characters/Oak_Zora0003.package");
    EXPECT_EQ(group, hash::groupId("oak_zora0003"));
    EXPECT_EQ(group, localGroupFor("OAK_ZORA0003.package"));
    EXPECT_NE(group, localGroupFor("Oak_Zora0004.package"));
    EXPECT_EQ(group >> 24, 0x7Fu);
}

TEST(NeighborhoodFolders, listsRegularPackageFilesOfCharactersInPathOrderWithoutAppleDouble) {
    TempFolder temp;
    fs::path characters = temp / "Oak" / "Characters";
    // The extension must match exactly, case included, so the last three names are left out.
    for (const char* name : {"b.package", "a.package", "c.PACKAGE", "d.package.bak", "e.packages"})
        test::writeFile(characters / name, "x");
    // A folder is left out even with the right extension. A link counts as what it points to, so
    // the one to a.package is listed and the dangling one is not.
    fs::create_directories(characters / "folder.package");
    fs::create_symlink(characters / "a.package", characters / "linked.package");
    fs::create_symlink(characters / "missing", characters / "dangling.package");
    // The "._" prefix alone does not exclude a file. The first has the AppleDouble opening bytes
    // and is left out; the second starts differently and the third ends before the fourth byte, so
    // both are listed.
    test::writeFile(characters / "._a.package", kAppleDouble);
    test::writeFile(characters / "._b.package", "DBPF and more");
    test::writeFile(characters / "._c.package", Bytes{0x00, 0x05, 0x16});

    testing::internal::CaptureStderr();
    std::vector<fs::path> files = characterFiles(temp / "Oak");
    // Called again to show that the same file is not reported twice.
    characterFiles(temp / "Oak");
    std::string logged = testing::internal::GetCapturedStderr();

    EXPECT_EQ(namesOf(files),
              (std::vector<std::string>{"._b.package", "._c.package", "a.package", "b.package", "linked.package"}));
    EXPECT_EQ(files.front().parent_path(), characters);
    EXPECT_THAT(logged, testing::HasSubstr("warning: characters: AppleDouble metadata is left out: ._a.package ("));
    // The first and last find agree only when the word occurs once.
    EXPECT_EQ(logged.find("AppleDouble"), logged.rfind("AppleDouble")) << logged;
}

TEST(NeighborhoodFolders, givesNoCharacterFilesWithoutTheFolder) {
    TempFolder temp;
    EXPECT_TRUE(characterFiles(temp / "Oak").empty());
    // A plain file named Characters is treated like a missing folder, without an error.
    test::writeFile(temp / "Elm" / "Characters", "a file, not a folder");
    EXPECT_TRUE(characterFiles(temp / "Elm").empty());
    ResourceIndex index;
    EXPECT_EQ(addCharacters(index, temp / "Oak"), 0u);
}

TEST(NeighborhoodFolders, addsEachCharacterFileUnderItsOwnGroup) {
    TempFolder temp;
    // Both files use the same type and instance, so only the group taken from the file name keeps
    // their resources apart in the index.
    constexpr std::uint32_t kType = 0xAC506764;
    fs::path first = write(LotPackageBuilder{}.raw(kType, 9, {1, 1}), temp / "Oak/Characters/Oak_Zora1.package");
    fs::path second = write(LotPackageBuilder{}.raw(kType, 9, {2, 2, 2}), temp / "Oak/Characters/Oak_Zora2.package");
    ResourceIndex index;
    EXPECT_EQ(addCharacters(index, temp / "Oak"), 2u);
    for (const auto& [file, bytes] : {std::pair{first, Bytes{1, 1}}, std::pair{second, Bytes{2, 2, 2}}}) {
        const ResourceIndex::Resource* found = index.find({kType, localGroupFor(file), 9, 0});
        ASSERT_NE(found, nullptr) << file;
        EXPECT_EQ(index.read(*found), bytes) << file;
    }
    // The resources must not be reachable under the group 0xFFFFFFFF either, where the two files
    // would collide.
    EXPECT_EQ(index.find({kType, 0xFFFFFFFF, 9, 0}), nullptr);
}

// Unlike the neighborhood listing, this does not skip a broken file: the caller has to handle the
// exception.
TEST(NeighborhoodFolders, passesOnTheErrorOfACharacterFileThatIsNoPackage) {
    TempFolder temp;
    test::writeFile(temp / "Oak/Characters/Oak_Zora1.package", "not a package");
    ResourceIndex index;
    EXPECT_THROW(addCharacters(index, temp / "Oak"), std::runtime_error);
}

TEST(NeighborhoodFolders, sortsNamesUpperCasedByteByByteWithAPrefixFirst) {
    TempFolder temp;
    // The underscore is 0x5F, after "B" (0x42) but before "b" (0x62), so the choice of case
    // decides its place. "oak" comes before "Oakwood" as its prefix. The name starting with byte
    // 0xC3 comes last, which needs bytes compared as unsigned values.
    for (const char* name : {"Zed", "a_b", "Oakwood", "\xC3\x96lm", "ab", "oak"})
        test::writeFile(temp / name, "x");
    // Upper-cased, "AB" comes before "A_B"; lower-cased it would not.
    EXPECT_EQ(namesOf(listedInNameOrder(temp.path())),
              (std::vector<std::string>{"ab", "a_b", "oak", "Oakwood", "Zed", "\xC3\x96lm"}));
    EXPECT_TRUE(listedInNameOrder(temp / "missing").empty());
}

TEST(NeighborhoodFolders, listsNeighborhoodFoldersWithTheirPackageByFolderName) {
    TempFolder temp;
    fs::path hoods = temp / "Neighborhoods";
    // Of the entries in language 1, the first is the name and the second the description. The
    // third, and those in languages 0 and 2, are ignored.
    write(LotPackageBuilder{}.raw(
              kNeighborhoodNamesType, 1,
              nameTable({{0, "none"}, {1, "Oak Hills"}, {1, "Old trees"}, {1, "third"}, {2, "Eiche"}})),
          hoods / "Oak/Oak_Neighborhood.package");
    write(LotPackageBuilder{}.raw(kNeighborhoodNamesType, 1, nameTable({{1, "Birches"}})),
          hoods / "birch/birch_Neighborhood.package");
    // A package without a name table is still listed, with an empty name and description.
    write(LotPackageBuilder{}.raw(0x12345678, 1, {1}), hoods / "Ash/Ash_Neighborhood.package");
    // Tutorial is left out although its package is complete.
    write(LotPackageBuilder{}.raw(kNeighborhoodNamesType, 1, nameTable({{1, "Tutorial"}})),
          hoods / "Tutorial/Tutorial_Neighborhood.package");
    // Elm has a package, but not the one named Elm_Neighborhood.package, so it doesn't count as a
    // neighborhood. Willow, a link to a folder elsewhere, does.
    write(LotPackageBuilder{}, hoods / "Elm/Elm_Lot1.package");
    write(LotPackageBuilder{}, temp / "Elsewhere/Willow/Willow_Neighborhood.package");
    fs::create_directory_symlink(temp / "Elsewhere/Willow", hoods / "Willow");
    test::writeFile(hoods / "Pine", "a plain file");
    test::writeFile(hoods / "Pine_Neighborhood.package", "a plain file");

    std::vector<NeighborhoodEntry> listed = listNeighborhoods(hoods);
    ASSERT_EQ(listed.size(), 4u);
    std::vector<std::string> folders;
    for (const NeighborhoodEntry& entry : listed)
        folders.push_back(entry.folder.filename().string());
    // Here "birch" comes after "Willow" because upper-case letters sort before lower-case ones.
    // This is not the order of listedInNameOrder, which would put it second.
    EXPECT_EQ(folders, (std::vector<std::string>{"Ash", "Oak", "Willow", "birch"}));
    EXPECT_EQ(listed[0].folder, hoods / "Ash");
    EXPECT_EQ(listed[0].name, "");
    EXPECT_EQ(listed[0].description, "");
    EXPECT_EQ(listed[1].name, "Oak Hills");
    EXPECT_EQ(listed[1].description, "Old trees");
    EXPECT_EQ(listed[1].picture, hoods / "Oak/Oak_Neighborhood.png");
    // The picture is just a path built from the folder name; the caller has to check that the file
    // exists.
    EXPECT_FALSE(fs::exists(listed[1].picture));
    EXPECT_EQ(listed[3].name, "Birches");
    EXPECT_EQ(listed[3].description, "");
}

TEST(NeighborhoodFolders, listsANeighborhoodWhoseNamesCantBeReadWithoutThem) {
    TempFolder temp;
    fs::path hoods = temp / "Neighborhoods";
    // Oak's package is cut and Elm's is not a package at all. The file being there is enough to
    // list the folder.
    write(LotPackageBuilder{}.raw(kNeighborhoodNamesType, 1, nameTable({{1, "Oak Hills"}})).cut(5),
          hoods / "Oak/Oak_Neighborhood.package");
    test::writeFile(hoods / "Elm/Elm_Neighborhood.package", "not a package");

    testing::internal::CaptureStderr();
    std::vector<NeighborhoodEntry> listed = listNeighborhoods(hoods);
    std::string logged = testing::internal::GetCapturedStderr();

    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].folder, hoods / "Elm");
    EXPECT_EQ(listed[1].folder, hoods / "Oak");
    EXPECT_EQ(listed[1].name, "");
    EXPECT_EQ(listed[1].picture, hoods / "Oak/Oak_Neighborhood.png");
    EXPECT_THAT(logged, testing::HasSubstr("warning: neighborhoods: a neighborhood is listed without its name: "));
    // One warning is expected even though two neighborhoods have unreadable packages.
    EXPECT_EQ(logged.find("listed without"), logged.rfind("listed without")) << logged;
}

TEST(NeighborhoodFolders, gathersIdRecordsLastInNameOrderFirst) {
    TempFolder temp;
    fs::path hoods = temp / "Neighborhoods";
    // Ash and Oak share id 5 to show which of them the map keeps.
    writeWithId(hoods / "Ash/Ash_Neighborhood.package", 5, "Ash");
    writeWithId(hoods / "Oak/Oak_Neighborhood.package", 5, "Oak");
    writeWithId(hoods / "Oak/Oak_Shore.package", 9, "Oak shore");
    // Neither the .bak file nor Stray.package, which lies outside any neighborhood folder, gives a
    // record. The package without an id record is passed over too.
    writeWithId(hoods / "Oak/Oak_Shore.bak", 10, "backup");
    writeWithId(hoods / "birch/birch_Neighborhood.package", 7, "birch");
    write(LotPackageBuilder{}, hoods / "birch/birch_Empty.package");
    writeWithId(hoods / "Stray.package", 11, "not in a folder");
    // One package gives at most one record: 12 is used and 13 is not.
    write(LotPackageBuilder{}
              .raw(nhoodid::kResourceType, 1, idRecord(12, "first"))
              .raw(nhoodid::kResourceType, 2, idRecord(13, "second")),
          hoods / "Yew/Yew_Neighborhood.package");
    writeWithId(temp / "Elsewhere/Linked/Linked_Neighborhood.package", 14, "linked");
    fs::create_directory_symlink(temp / "Elsewhere/Linked", hoods / "Linked");

    // Folders and the packages in them both run backwards in upper-cased name order, so "birch"
    // falls between "Linked" and "Ash", and Oak_Shore comes before Oak_Neighborhood.
    EXPECT_EQ(idNamesOf(neighborhoodRecords(hoods)),
              (std::vector<std::string>{"first", "Oak shore", "Oak", "linked", "birch", "Ash"}));
    // Six records give five ids. For a repeated id the record earlier in the list wins, so 5
    // belongs to Oak, the later name. Reversing the list would change that.
    std::map<std::uint32_t, nhoodid::NeighborhoodId> ids = neighborhoodIds(hoods);
    EXPECT_EQ(ids.size(), 5u);
    EXPECT_EQ(ids.at(5).name, "Oak");
    EXPECT_EQ(ids.at(9).name, "Oak shore");
    EXPECT_FALSE(ids.contains(13));
}

TEST(NeighborhoodFolders, leavesBrokenPackagesOutOfTheIdRecords) {
    TempFolder temp;
    fs::path hoods = temp / "Neighborhoods";
    writeWithId(hoods / "Ash/Ash_Neighborhood.package", 5, "Ash");
    test::writeFile(hoods / "Elm/Elm_Neighborhood.package", "not a package");
    // This package is damaged in another way than Elm's, but it is left out just the same, and the
    // healthy ones on either side are still read.
    write(LotPackageBuilder{}.raw(nhoodid::kResourceType, 1, idRecord(6, "cut")).cut(6),
          hoods / "Fir/Fir_Neighborhood.package");
    writeWithId(hoods / "Oak/Oak_Neighborhood.package", 7, "Oak");

    testing::internal::CaptureStderr();
    std::vector<nhoodid::NeighborhoodId> records = neighborhoodRecords(hoods);
    std::string logged = testing::internal::GetCapturedStderr();

    EXPECT_EQ(idNamesOf(records), (std::vector<std::string>{"Oak", "Ash"}));
    EXPECT_THAT(logged, testing::HasSubstr("warning: neighborhoods: a broken package is left out of the list: DBPF: "));
    // Two packages are broken, yet the warning appears once.
    EXPECT_EQ(logged.find("broken package"), logged.rfind("broken package")) << logged;
}

TEST(NeighborhoodFolders, readsTheIdRecordsOfTheFirst1024PackagesOnly) {
    TempFolder temp;
    fs::path hoods = temp / "Neighborhoods";
    Bytes empty = LotPackageBuilder{}.build();
    // Packages without an id record also use up the limit. These 1022 come first in name order,
    // which leaves room for Oak_1 and Oak_2 only.
    for (int number = 0; number < 1022; ++number)
        test::writeFile(hoods / "Ash" / ("Ash_" + std::to_string(number) + ".package"), empty);
    writeWithId(hoods / "Oak/Oak_1.package", 1, "1023rd");
    writeWithId(hoods / "Oak/Oak_2.package", 2, "1024th");
    writeWithId(hoods / "Oak/Oak_3.package", 3, "1025th");
    writeWithId(hoods / "Pine/Pine_1.package", 4, "1026th");
    // The limit is applied in forward name order and the result is reversed afterwards. Reversing
    // first would have kept Pine_1 and Oak_3.
    EXPECT_EQ(idNamesOf(neighborhoodRecords(hoods)), (std::vector<std::string>{"1024th", "1023rd"}));
}

TEST(NeighborhoodFolders, givesNothingForAMissingNeighborhoodsFolder) {
    TempFolder temp;
    EXPECT_TRUE(listNeighborhoods(temp / "Neighborhoods").empty());
    EXPECT_TRUE(neighborhoodRecords(temp / "Neighborhoods").empty());
    EXPECT_TRUE(neighborhoodIds(temp / "Neighborhoods").empty());
    // A plain file where the folder should be gives empty results as well, not an exception.
    test::writeFile(temp / "File", "x");
    EXPECT_TRUE(listNeighborhoods(temp / "File").empty());
    EXPECT_TRUE(neighborhoodRecords(temp / "File").empty());
}

} // namespace
} // namespace wrn::content
