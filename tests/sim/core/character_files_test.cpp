/*
 * Checks how a lot simulation sorts packages and finds what belongs to its characters.
 * definitionPackages answers, by package number, whether a package's object definitions are
 * listed. The other tests start a lot from a miniature install, then ask the simulation for
 * character files, groups and pictures, or the world for object archives through callbacks set on
 * it. Several change the files on disk before or after the start, so the order of those steps is
 * part of what they test.
 */
#include "sim/core/lot_simulation.h"

#include "content/downloads/downloads.h"
#include "content/install/resource_index.h"
#include "content/nhood/neighborhood_folders.h"
#include "sim/core/lot_simulation_fixture.h"
#include "support/code_package_builder.h"
#include "support/raw_package.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace wrn::sim {
namespace {

namespace fs = std::filesystem;
using content::ResourceIndex;
using test::MiniInstall;
using test::startLot;
namespace mini = test::mini;

// The packages are written without any resources, so the answers can only come from their paths
// and their order in the index.
TEST(DefinitionPackages, LendsEveryPackageButObjectPackagesBeforeTheLastAndCharacterFiles) {
    test::TempFolder temp;
    struct Case {
        fs::path path;
        bool lends;
    };
    const std::vector<Case> cases{
        {"Install/Base/TZData/Res/Objects/objects.package", false}, // an object package before the last
        {"Install/Base/TZData/Res/Catalog/Bins/base.bundle.package", true},
        {"Install/Base/TZData/Res/Characters/inside.package", true}, // a "Characters" folder of the install
        {"Install/EP1/TZData/Res/Objects/Objects.Package", true},    // the last object package, folded
        {"Saves/N001/Characters/N001_User00000.package", false},
        {"Saves/N001/Lots/N001_Lot1.package", true},
    };
    // Packages are numbered in the order they are added, which lets the checks below use a row's
    // position in cases as its package number.
    ResourceIndex index;
    for (const Case& row : cases) {
        test::writeFile(temp / row.path, test::RawPackageBuilder{}.build());
        index.addPackage(temp / row.path);
    }
    test::writeFile(temp / "Downloads" / "thing.package", test::RawPackageBuilder{}.build());
    // Leaves its result in shared state that addDownloads reads, so it has to run first.
    content::loadDownloads(temp / "Downloads", {});
    ASSERT_EQ(content::addDownloads(index), 1u);

    // The install root matters: a "Characters" folder below it still lends its definitions, while
    // the one under Saves doesn't.
    std::function<bool(std::uint64_t)> lends = definitionPackages(index, temp / "Install");
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(lends(i), cases[i].lends) << cases[i].path;
    // Downloads have a numbering of their own, marked by kDownloadBit. One was added, so number 0
    // lends and number 1 is unknown; unknown numbers give false in both ranges.
    EXPECT_TRUE(lends(ResourceIndex::kDownloadBit | 0));
    EXPECT_FALSE(lends(ResourceIndex::kDownloadBit | 1));
    EXPECT_FALSE(lends(cases.size()));
    EXPECT_FALSE(lends(cases.size() + 5));
}

TEST(DefinitionPackages, ListsTheDefinitionsOfTheLendingPackagesOnly) {
    MiniInstall mini;
    std::unique_ptr<LotSimulation> sim = startLot(mini);
    std::vector<std::uint32_t> guids = sim->code().objectDefinitionGuids();
    // Compares as a superset, so further definitions in the miniature install don't break the
    // test.
    EXPECT_THAT(guids,
                testing::IsSupersetOf({mini::kLampGuid, mini::kPartGuid, mini::kTemplateGuid, mini::kDownloadGuid}));
    EXPECT_THAT(guids, testing::Not(testing::Contains(mini::kNightfallGuid)));
    EXPECT_THAT(guids, testing::Not(testing::Contains(MiniInstall::zoraGuid(0))));
    EXPECT_NE(sim->code().objectType(mini::kNightfallGuid), nullptr); // the type itself is still known
}

TEST(CharacterFiles, FindsEachNeighborsCharacterFile) {
    MiniInstall mini;
    std::unique_ptr<LotSimulation> sim = startLot(mini);
    EXPECT_EQ(sim->characterFile(MiniInstall::neighborId(0)), mini.characterFile(0));
    EXPECT_EQ(sim->characterFile(MiniInstall::neighborId(1)), mini.characterFile(1));
    EXPECT_EQ(sim->characterFile(99), std::nullopt);
    // The template's definition lies in the install, not in a "Characters" folder.
    SavedNeighbor installed;
    installed.guid = mini::kTemplateGuid;
    std::optional<std::int16_t> added = sim->world().addNeighbor(installed);
    // Stops here if the world gave no id, since the id is dereferenced in the next check.
    ASSERT_TRUE(added);
    EXPECT_EQ(sim->characterFile(*added), std::nullopt);
    // Makes sure the callback is set before it is called below.
    ASSERT_TRUE(sim->world().hasCharacterFile);
    EXPECT_TRUE(sim->world().hasCharacterFile(MiniInstall::neighborId(1)));
    EXPECT_FALSE(sim->world().hasCharacterFile(99));
}

TEST(CharacterFiles, KeepsTheFirstFileOfAGuidAndLeavesOutUnreadableDefinitions) {
    MiniInstall mini;
    // This extra file repeats the guid of neighbor 0 and also carries a damaged definition. The
    // first file must stay the answer for that guid, and the damage must cost a log line, not the
    // start of the lot.
    const fs::path second = mini.neighborhoodFolder() / "Characters" / "N001_User00007.package";
    test::writeFile(second, test::CodePackageBuilder{}
                                .objd(0xFFFFFFFF, mini::kDefinitionInstance,
                                      test::definitionWords(MiniInstall::zoraGuid(0), 80, {{9, 2}}))
                                .objd(0xFFFFFFFF, 0x81, test::definitionWords(0x0000E001, 80))
                                .damaged()
                                .build());
    // Capturing has to begin before startLot, because the character definitions are read and the
    // warning is written during the start.
    testing::internal::CaptureStderr();
    std::unique_ptr<LotSimulation> sim = startLot(mini);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(sim->characterFile(MiniInstall::neighborId(0)), mini.characterFile(0));
    EXPECT_THAT(log, testing::HasSubstr("Zora: a character's object definition that can't be read is left out: "));
}

TEST(CharacterFiles, AddsOrReplacesTheFileOfAKnownNeighborOnly) {
    MiniInstall mini;
    std::unique_ptr<LotSimulation> sim = startLot(mini);
    // The path is stored as given; this test creates no such file. Id 99 belongs to no neighbor,
    // so the second call must leave no entry behind.
    sim->addCharacterFile(MiniInstall::neighborId(0), "elsewhere.package");
    sim->addCharacterFile(99, "unknown.package");
    EXPECT_EQ(sim->characterFile(MiniInstall::neighborId(0)), fs::path("elsewhere.package"));
    EXPECT_EQ(sim->characterFile(99), std::nullopt);
}

TEST(CharacterFiles, TellsTheGroupOfANeighborsType) {
    MiniInstall mini;
    std::unique_ptr<LotSimulation> sim = startLot(mini);
    // The expected group is computed from the path of the character file, so the same file must be
    // known by the same path on both sides.
    EXPECT_EQ(sim->characterGroup(MiniInstall::neighborId(1)),
              std::optional<std::uint32_t>(content::localGroupFor(mini.characterFile(1))));
    EXPECT_EQ(sim->characterGroup(99), std::nullopt);
    SavedNeighbor typeless;
    // No type is found for this guid, so the neighbor exists but has no group.
    typeless.guid = 0x0000EEEE;
    std::optional<std::int16_t> added = sim->world().addNeighbor(typeless);
    ASSERT_TRUE(added);
    EXPECT_EQ(sim->characterGroup(*added), std::nullopt);
}

TEST(CharacterFiles, ReadsAZorasPictureInItsGroup) {
    MiniInstall mini;
    std::unique_ptr<LotSimulation> sim = startLot(mini);
    EXPECT_EQ(sim->zoraImage(mini.zoraId(1), mini::kPictureInstance), MiniInstall::picture(1));
    // An unknown instance, an unknown object id and an object that is not a zora all give an empty
    // picture instead of an error.
    EXPECT_TRUE(sim->zoraImage(mini.zoraId(1), mini::kPictureInstance + 1).empty());
    EXPECT_TRUE(sim->zoraImage(999, mini::kPictureInstance).empty());
    EXPECT_TRUE(sim->zoraImage(mini.lampId(0), mini::kPictureInstance).empty());
}

TEST(ObjectArchives, ReadTheFirstArchiveOfAnInstanceFromThePackageOpenedOnce) {
    MiniInstall mini;
    std::unique_ptr<LotSimulation> sim = startLot(mini);
    ASSERT_TRUE(sim->world().objectArchive);
    EXPECT_EQ(sim->world().objectArchive(9), std::optional<std::vector<std::uint8_t>>({1, 2, 3}));
    EXPECT_EQ(sim->world().objectArchive(8), std::nullopt);
    // The read of instance 9 above has already opened the package. The second read must work from
    // that and not go back to the path, which is gone now.
    fs::remove(mini.neighborhoodPackage());
    EXPECT_EQ(sim->world().objectArchive(9), std::optional<std::vector<std::uint8_t>>({1, 2, 3}));
}

TEST(ObjectArchives, WarnOnceWhenTheNeighborhoodPackageCantBeOpened) {
    MiniInstall mini;
    std::unique_ptr<LotSimulation> sim = startLot(mini);
    // Removed after the start but before the first read, and the read then fails: the package is
    // opened on first use, not by startLot.
    fs::remove(mini.neighborhoodPackage());
    testing::internal::CaptureStderr();
    // Both calls give no archive, but the failure is reported once, so it has to be remembered
    // between calls.
    EXPECT_EQ(sim->world().objectArchive(9), std::nullopt);
    EXPECT_EQ(sim->world().objectArchive(9), std::nullopt);
    std::string log = testing::internal::GetCapturedStderr();
    const std::string warning = "simulation: the neighborhood's object archives can't be read: ";
    // The search below starts one past this match, so the test can't go on without it.
    ASSERT_THAT(log, testing::HasSubstr(warning));
    EXPECT_EQ(log.find(warning, log.find(warning) + 1), std::string::npos);
}

} // namespace
} // namespace wrn::sim
