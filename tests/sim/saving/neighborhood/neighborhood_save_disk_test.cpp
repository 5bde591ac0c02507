/*
 * Runs the whole save of a lot and its neighborhood against real files in a temporary save folder.
 * SetUp writes two old packages and builds a World that differs from them; filled() makes the new
 * bytes in memory, and save() hands both to one SaveWriter commit. The tests make the fill fail,
 * make the commit fail halfway, or let it succeed, and then compare the files with the old or the
 * new bytes. Both files must change together or not at all.
 */
#include "sim/saving/neighborhood/neighborhood_save.h"

#include "content/save/save_files.h"
#include "content/save/save_writer.h"
#include "formats/nhood/sdsc.h"
#include "formats/nhood/srel.h"
#include "sim/saving/lot/lot_records_fixture.h"
#include "sim/saving/lot/lot_save.h"
#include "sim/saving/neighborhood/neighborhood_fixture.h"
#include "sim/saving/neighborhood/neighborhood_resources.h"
#include "support/failure.h"
#include "support/save_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

namespace wrn::sim {
namespace {

using namespace savefixture;
namespace fs = std::filesystem;

constexpr std::uint32_t kLotInstance = 9;

// A played lot saved with its neighborhood the way the game saves them: both packages read and filled, then
// written through one journaled commit; a refusal of either fill hands the writer nothing.
class NeighborhoodSaveOnDisk : public content::SaveFolderTest {
protected:
    const fs::path lotFile = neighborhood / "Lots" / "N001_Lot7.package";
    const fs::path hoodFile = neighborhood / "N001_Neighborhood.package";
    const Bytes oldLot = playedLotPackage({}).build();
    // The relationship instance 0x10002 is owner 1 in the high half and target 2 in the low half.
    // It stores {1}, while SetUp gives the World {4, 5}.
    const Bytes oldHood = dbpf::writeImage(hoodfixture::imageOf({
        {{sdsc::kResourceType, hoodfixture::kOwnGroup, 1, 0}, sdsc::writeRecord({})},
        {{srel::kResourceType, hoodfixture::kOwnGroup, 0x10002, 0}, srel::writeRecord({{1}})},
    }));
    World world;
    TypeOwners owners;
    std::vector<std::int16_t> globals = std::vector<std::int16_t>(256, 5);

    void SetUp() override {
        SaveFolderTest::SetUp();
        test::writeFile(lotFile, oldLot);
        test::writeFile(hoodFile, oldHood);
        test::NeighborhoodBuilder hood;
        hood.neighbor(1, 0x10);
        hood.neighbor(2, 0x20);
        world.setNeighborhood(hood.share());
        world.neighborRelationship(1, 2) = {4, 5};
        for (auto [id, guid, kind] : {std::tuple{3, kChairGuid, 1}, std::tuple{int(kZoraPlace), kZoraGuid, 2}}) {
            SimObject& object = *world.restore(id, kGroup, definitionFor(guid, static_cast<std::uint16_t>(kind)));
            object.objectData[object_data::kOwnId] = static_cast<std::int16_t>(id);
        }
    }

    // The lot's bytes, then the neighborhood's.
    std::pair<Bytes, Bytes> filled() {
        // The lot is filled first because the neighborhood's fill takes the filled lot image as
        // input. Nothing is written to disk here.
        dbpf::PackageImage lot = dbpf::readImage(test::readFile(lotFile));
        fillLotPackage(lot, world, globals, kLotInstance, owners, nullptr);
        dbpf::PackageImage hood = dbpf::readImage(test::readFile(hoodFile));
        fillNeighborhoodPackage(hood, lot, kLotInstance, world, globals, NewNeighbors::save);
        return {dbpf::writeImage(lot), dbpf::writeImage(hood)};
    }

    void save() {
        // Runs before the writer exists, so an exception from either fill leaves without any file
        // having been added.
        auto [lot, hood] = filled();
        content::SaveWriter writer(*lock);
        writer.add(lotFile, std::move(lot), content::SaveTarget::replace);
        writer.add(hoodFile, std::move(hood), content::SaveTarget::replace);
        writer.commit();
    }

    void expectOld() const {
        EXPECT_EQ(test::readFile(lotFile), oldLot);
        EXPECT_EQ(test::readFile(hoodFile), oldHood);
        // Comparing the list of files as well shows that a failed save leaves no extra file
        // behind.
        EXPECT_EQ(filesLeft(), (std::vector<std::string>{"Saves/Neighborhoods/N001/Lots/N001_Lot7.package",
                                                         "Saves/Neighborhoods/N001/N001_Neighborhood.package"}));
    }
};

TEST_F(NeighborhoodSaveOnDisk, aRefusedFillLeavesBothPackagesAsTheyWere) {
    // The lot's fill has already succeeded when the srel writer refuses 257 values, so the lot's
    // new bytes must be dropped too.
    world.neighborRelationship(1, 2) = std::vector<std::int32_t>(257, 1);
    EXPECT_EQ(test::failureOf([&] { save(); }), "srel: too many values to write");
    expectOld();
}

TEST_F(NeighborhoodSaveOnDisk, aCommitFailingAtTheSecondSwapLeavesBothOld) {
    content::refuseSwapOnto(hoodFile);
    EXPECT_THROW(save(), content::SaveError);
    // Ends the refusal set up above, so that later file work isn't refused.
    content::useSystemFileCalls();
    expectOld();
}

TEST_F(NeighborhoodSaveOnDisk, aCommitWritesBothNewPackages) {
    // save() fills again from the same World, so the comparison also needs the second fill to give
    // the same bytes.
    const auto [lot, hood] = filled();
    ASSERT_NE(lot, oldLot);
    save();
    EXPECT_EQ(test::readFile(lotFile), lot);
    EXPECT_EQ(test::readFile(hoodFile), hood);
    const dbpf::PackageImage written = dbpf::readImage(test::readFile(hoodFile));
    EXPECT_EQ(srel::readRecord(hoodsave::bodyOf(written.resources[1])), (srel::Record{{4, 5}}));
}

} // namespace
} // namespace wrn::sim
