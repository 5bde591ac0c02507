#include "content/lot/lot_reader.h"
#include "content/save/save_writer.h"
#include "e2e/live_lot.h"
#include "e2e/world_state.h"
#include "formats/package/package_image.h"
#include "paths/save_folder_lock.h"
#include "sim/routing/portals.h"
#include "sim/saving/lot/lot_simulation_save.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace wrn::sim {
namespace {

// A Zora or lamp whose thread sleeps with exactly one tick left.
bool oneTickLeft(LotSimulation& sim) {
    for (const auto& [id, object] : sim.world().objects) {
        const ThreadState& thread = object->thread;
        if (thread.waitTicks != 1 || thread.frames.empty()) continue;
        const Frame& top = thread.frames.back();
        if (top.tree->instructions[top.node].opcode == 0) return true;
    }
    return false;
}

// Where the lot's doors and staircase let Zora through: each portal's group and its ends' places and storeys.
std::vector<std::string> portalPlaces(LotSimulation& sim) {
    std::vector<std::string> places;
    for (const StairPortal& portal : stairAndDoorPortals(sim.world(), sim.code())) {
        std::string place = std::to_string(portal.leader);
        for (const PortalEnd& end : {portal.a, portal.b})
            place += " " + std::to_string(end.x) + "," + std::to_string(end.y) + "," + std::to_string(end.level);
        places.push_back(place);
    }
    return places;
}

// The played lot written over its package as the game saves it: filled from the running lot, then committed
// through the journaled save of the save folder.
void saveLot(LotSimulation& sim, const std::filesystem::path& saveFolder, const std::filesystem::path& lotPackage) {
    paths::SaveFolderLock lock(saveFolder);
    ASSERT_TRUE(lock.held) << lock.refusal;
    dbpf::PackageImage image = dbpf::readImage(test::readFile(lotPackage));
    fillLotPackage(image, sim, nullptr, {}, nullptr, nullptr, nullptr, nullptr);
    content::SaveWriter writer(lock);
    writer.add(lotPackage, dbpf::writeImage(image), content::SaveTarget::replace);
    writer.commit();
}

TEST(LotReload, APlayedLotSavedAndStartedAgainHoldsWhatItSaved) {
    test::TempFolder folder;
    const test::SampleInstall sample(folder.path());
    test::LiveSampleLot played = test::startSampleLot(sample, sample.lotPackage());
    // Far enough for the household to have walked, eaten and earned, and saved while a sleep has one tick left.
    for (int tick = 0; tick < 1500 || !oneTickLeft(*played); ++tick)
        played->tick();
    ASSERT_TRUE(played->errors().kinds.empty());
    const test::WorldState before = test::savedState(*played);
    const std::vector<std::string> portalsBefore = portalPlaces(*played);
    ASSERT_EQ(portalsBefore.size(), 4u) << "one through each door both ways, one up and one down the staircase";

    saveLot(*played, sample.save(), sample.lotPackage());
    std::size_t liveObjects = 0;
    for (const auto& [id, object] : played->world().objects)
        liveObjects += id > 0 && !object->removed ? 1 : 0;
    EXPECT_GT(liveObjects, sample.objects().size()) << "the planter's flowers are saved with the rest";
    EXPECT_EQ(content::loadLot(sample.lotPackage()).objects.size(), liveObjects);
    test::LiveSampleLot loaded = test::startSampleLot(sample, sample.lotPackage());

    EXPECT_EQ(test::differences(before, test::savedState(*loaded)), std::vector<std::string>{});
    EXPECT_EQ(portalPlaces(*loaded), portalsBefore) << "the doors' and the staircase's models are saved";
    EXPECT_TRUE(loaded->errors().kinds.empty());
}

} // namespace
} // namespace wrn::sim
