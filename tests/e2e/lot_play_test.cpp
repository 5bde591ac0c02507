#include "e2e/live_lot.h"
#include "sim/core/sim_globals.h"
#include "sim/routing/portals.h"
#include "support/sample_install.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace wrn::sim {
namespace {

using test::SampleInstall;
namespace sample = test::sample;

constexpr std::uint16_t kActionTree = 0x1010; // every interaction's action, in its object's group
constexpr std::uint16_t kIdleNode = 4;        // of the Zora' main tree: Idle for Input
constexpr std::uint16_t kPassTree = 0x1015;   // a door's or a staircase's function 15, run on the passing Zora
constexpr std::int32_t kTile = 65536;

// What a played lot showed, Zora by Zora.
struct Played {
    std::map<std::int16_t, std::set<std::uint32_t>> interactions; // the groups whose action each Zora walked for
    std::set<std::uint32_t> walkedFor;                            // by anyone
    std::map<std::int16_t, std::array<float, 16>> startMotives;
    std::map<std::int16_t, std::pair<std::int32_t, std::int32_t>> startPlaces;
    std::set<std::int16_t> ranPushed;       // ran an interaction Idle for Input took from the queue
    std::set<std::int16_t> wentOutside;     // stood south of the outer wall after starting inside it
    std::set<std::int16_t> passedFrontDoor; // ran the front door's tree on the way through it
    std::set<std::int16_t> climbed;         // ran the staircase's tree on the way up or down
    std::set<std::int16_t> upstairs;        // stood on the upper storey
    std::set<std::int16_t> cameDown;        // stood on the ground storey again after that
    std::set<std::int16_t> watched;         // played the TV's clip through Animate Zora
    std::int32_t startFunds = 0;
};

// Plays the lot, noting each action tree a Zora enters and where each Zora stands after every tick.
Played play(LotSimulation& sim, const SampleInstall& sample, int ticks) {
    const std::vector<std::int16_t>& zora = sample.zora();
    Played played;
    played.startFunds = funds(sim.vm().globals);
    for (std::int16_t id : zora) {
        const SimObject& one = *sim.world().find(id);
        played.startMotives[id] = one.motives;
        played.startPlaces[id] = {one.x, one.y};
    }
    sim.vm().onStep = [&](const StepInfo& step) {
        if (step.treeId == kPassTree && step.node == 0 && played.startMotives.count(step.me)) {
            const Frame& frame = sim.world().find(step.me)->thread.frames[step.depth];
            if (step.group == sample::groupOf(sample::kDoorGuid) && frame.stackObject == sample.frontDoor())
                played.passedFrontDoor.insert(step.me);
            if (step.group == sample::groupOf(sample::kStairGuid) ||
                step.group == sample::groupOf(sample::kStairTopGuid))
                played.climbed.insert(step.me);
        }
        // Node 1 follows the walk's true branch.
        if (step.treeId != kActionTree || step.node != 1 || !played.startMotives.count(step.me)) return;
        played.interactions[step.me].insert(step.group);
        played.walkedFor.insert(step.group);
        const ThreadState& thread = sim.world().find(step.me)->thread;
        if (step.depth > 0 && thread.frames[step.depth - 1].node == kIdleNode) played.ranPushed.insert(step.me);
    };
    for (int tick = 0; tick < ticks; ++tick) {
        sim.tick();
        for (std::int16_t id : zora) {
            const SimObject* one = sim.world().find(id);
            if (one && one->y < kTile) played.wentOutside.insert(id);
            if (one && one->level == 2) played.upstairs.insert(id);
            if (one && one->level == 1 && played.upstairs.count(id)) played.cameDown.insert(id);
            if (one && one->animation && one->animation->name == sample::kWatchClip) played.watched.insert(id);
        }
    }
    sim.vm().onStep = nullptr;
    return played;
}

std::string failures(const LotSimulation& sim) {
    std::string text;
    for (const auto& [key, kind] : sim.errors().kinds)
        text += key + " ×" + std::to_string(kind.count) + " first on object " + std::to_string(kind.object) + "\n";
    return text;
}

class LotPlay : public testing::Test {
protected:
    test::TempFolder folder;
    SampleInstall sample{folder.path()};
};

using RoomPair = std::pair<std::uint32_t, std::uint32_t>; // the lower first

RoomPair rooms(std::uint32_t one, std::uint32_t other) { return {std::min(one, other), std::max(one, other)}; }

// The room a portal end stands in, on its storey.
std::uint32_t roomOf(const World& world, const PortalEnd& end) {
    return world.roomMap.roomAt(end.level - 1, end.y, end.x);
}

TEST_F(LotPlay, ItsDoorsJoinTheRoomsTheirWallsPartAndItsStaircaseTheStoreys) {
    test::LiveSampleLot sim = test::startSampleLot(sample, sample.lotPackage());
    const World& world = sim->world();
    // Rooms by storey from 0, y and x: outside the front door, in the west room, in the east room, above the west
    // room.
    const std::uint32_t outside = world.roomMap.roomAt(0, 0.5f, 7.5f);
    const std::uint32_t west = world.roomMap.roomAt(0, 3.5f, 3.5f);
    const std::uint32_t east = world.roomMap.roomAt(0, 3.5f, 12.5f);
    const std::uint32_t upper = world.roomMap.roomAt(1, 3.5f, 3.5f);
    EXPECT_EQ(std::set<std::uint32_t>({outside, west, east, upper}).size(), 4u) << "the walls part the lot in four";

    // Each pair of ends, whichever way its portal runs.
    std::map<std::int16_t, std::set<RoomPair>> joined;
    std::set<std::pair<int, int>> storeys;
    for (const StairPortal& portal : stairAndDoorPortals(world, sim->code())) {
        joined[portal.leader].insert(rooms(roomOf(world, portal.a), roomOf(world, portal.b)));
        if (portal.leader == sample.stairFoot()) storeys.insert({portal.a.level, portal.b.level});
    }
    EXPECT_EQ(joined[sample.frontDoor()], std::set<RoomPair>{rooms(outside, west)});
    EXPECT_EQ(joined[sample.innerDoor()], std::set<RoomPair>{rooms(west, east)});
    EXPECT_EQ(joined[sample.stairFoot()], std::set<RoomPair>{rooms(west, upper)});
    EXPECT_EQ(storeys, (std::set<std::pair<int, int>>{{1, 2}, {2, 1}})) << "the staircase goes up and comes down";
    EXPECT_EQ(joined.size(), 3u);
}

TEST_F(LotPlay, ItsZoraChooseWalkAndRunInteractionsForTenThousandTicks) {
    test::LiveSampleLot sim = test::startSampleLot(sample, sample.lotPackage());
    ASSERT_EQ(sim->household(), sample.zora());
    Played played = play(*sim, sample, 10000);

    EXPECT_EQ(failures(*sim), "");
    for (std::int16_t id : sample.zora()) {
        const SimObject& zora = *sim->world().find(id);
        EXPECT_GE(played.interactions[id].size(), 3u) << "Zora " << id;
        EXPECT_NE(zora.motives, played.startMotives.at(id)) << "Zora " << id;
        EXPECT_NE(std::make_pair(zora.x, zora.y), played.startPlaces.at(id)) << "Zora " << id;
    }
    EXPECT_FALSE(played.passedFrontDoor.empty()) << "no walk passed the front door";
    EXPECT_FALSE(played.wentOutside.empty()) << "no Zora went out of the front door";
    EXPECT_FALSE(played.climbed.empty()) << "no walk crossed the staircase";
    EXPECT_FALSE(played.upstairs.empty()) << "no Zora reached the upper storey";
    EXPECT_FALSE(played.cameDown.empty()) << "no Zora came down the staircase again";
    for (std::uint32_t guid : {sample::kFridgeGuid, sample::kBedGuid, sample::kTvGuid, sample::kPhoneGuid,
                               sample::kMailboxGuid, sample::kPlanterGuid})
        EXPECT_TRUE(played.walkedFor.count(sample::groupOf(guid))) << "no walk reached " << std::hex << guid;
    EXPECT_FALSE(played.watched.empty()) << "the TV plays its clip through Animate Zora";
    EXPECT_FALSE(played.ranPushed.empty()) << "the phone pushes watching TV through Push Interaction";
    EXPECT_GT(funds(sim->vm().globals), played.startFunds) << "the mailbox pays through Alter Budget";
    const std::vector<Notification>& notes = sim->world().notifications;
    EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [](const Notification& note) {
        return note.kind == 1 && note.text == sample::kWageNote && note.options[1] == 0;
    })) << "the mailbox tells of the wage in a notification";
    // A lamp sleeps 90 ticks and switches in the tick it wakes.
    for (const test::SampleObject& placed : sample.objects()) {
        if (placed.guid != sample::kLampGuid) continue;
        EXPECT_EQ(sim->world().find(placed.id)->attributes[0], 10000 / 90) << "lamp " << placed.id << " switches";
    }
    bool flower = false;
    for (const auto& [id, object] : sim->world().objects)
        flower = flower || (!object->removed && guidOf(*object) == sample::kFlowerGuid);
    EXPECT_TRUE(flower) << "the planter makes flowers through Create Object";
}

} // namespace
} // namespace wrn::sim
