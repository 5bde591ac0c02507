/*
 * Runs whole lot simulations on a small made-up install and checks what they load, seed, tick and
 * route. MiniInstallOptions shapes the files on disk before the start, and startLot then builds
 * the simulation from them, so options have to be set before the MiniInstall is made. Most tests
 * read the World and the interpreter's globals back. Others replace an interpreter primitive with
 * a probe to look inside a running tree, or give the route sources that the simulation needs
 * before it can build its route world.
 */
#include "sim/core/lot_simulation.h"

#include "content/wants/wants.h"
#include "sim/core/lot_simulation_fixture.h"
#include "sim/core/sim_globals.h"
#include "sim/routing/route_world.h"
#include "sim/vm/opcodes.h"
#include "sim/walking/walk_rules.h"
#include "support/lot_walk_clips.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace wrn::sim {
namespace {

using test::LotStart;
using test::MiniInstall;
using test::MiniInstallOptions;
using test::startLot;
namespace mini = test::mini;

MiniInstallOptions withGlobals() {
    MiniInstallOptions options;
    options.globals[0] = 10;  // hour
    options.globals[5] = 30;  // minute
    options.globals[11] = 99; // a global the game's code owns
    // Comes back as the previous neighborhood when the start gives none of its own.
    options.globals[43] = 77;
    return options;
}

TEST(LotSimulation, StartsTheMiniInstallsLotWithTheInstallsAndTheLotsGlobals) {
    MiniInstall mini(withGlobals());
    std::unique_ptr<LotSimulation> sim = startLot(mini);

    const auto& globals = sim->vm().globals;
    EXPECT_EQ(sim->installedPacks(), mini::kPacksMask);
    // The packs mask is spread over two 16-bit globals; this install's mask fits in the low one,
    // so the high one is 0.
    EXPECT_EQ(globals[global::kPacksLow], 0x1005);
    EXPECT_EQ(globals[global::kPacksHigh], 0);
    EXPECT_EQ(globals[global::kNeighborhood], 0x2345); // 0x12345 cut to 16 bits
    EXPECT_EQ(globals[global::kPreviousNeighborhood], 77);
    EXPECT_EQ(globals[11], 99);
    EXPECT_EQ(globals[global::kHour], 10);
    // Worked out from the saved hour at the start and not read from the lot.
    EXPECT_EQ(globals[global::kTimeOfDay], timeOfDay(10));
    EXPECT_EQ(sim->worldReport().restoredObjects, 5u);
}

TEST(LotSimulation, TakesAGivenPreviousNeighborhoodOverTheLotsValue) {
    MiniInstall mini(withGlobals());
    // -1 is a real value here: a given number wins over the lot's 77 even when it is negative.
    std::unique_ptr<LotSimulation> sim = startLot(mini, {.previousNeighborhood = -1});
    EXPECT_EQ(sim->vm().globals[global::kPreviousNeighborhood], -1);
}

TEST(LotSimulation, KeepsTheLotsNeighborRemapWithItsFlagInTheWorld) {
    MiniInstallOptions options;
    options.remapMarker = true;
    MiniInstall mini(options);
    std::unique_ptr<LotSimulation> sim = startLot(mini);
    ASSERT_TRUE(sim->world().neighborIdRemap);
    EXPECT_EQ(*sim->world().neighborIdRemap, (std::unordered_map<std::uint32_t, std::uint32_t>{{100, 200}}));
    EXPECT_TRUE(sim->world().remapTablesUnreadable);

    MiniInstall plain;
    // The simulation made here lives until the end of the full expression, long enough for its
    // World to be read.
    EXPECT_FALSE(startLot(plain)->world().remapTablesUnreadable);
}

TEST(LotSimulation, TakesTheLotNumberTypeBeachSideAndWeatherFromTheNeighborhood) {
    MiniInstallOptions options;
    // The record is stored unsigned and read as signed: 0xFFFFFFF6 is 2^32 - 10, so it must come
    // back as -10.
    options.weather = std::array<std::uint32_t, 11>{3, 1, 20, 4, 2, 50, 6, 1, 0xFFFFFFF6u, 70, 1};
    MiniInstall mini(options);
    std::unique_ptr<LotSimulation> sim = startLot(mini);
    const World& world = sim->world();
    EXPECT_EQ(world.currentLot, std::optional<std::int32_t>(7));
    EXPECT_EQ(world.lotType, 3);
    EXPECT_EQ(world.beachSide, std::optional<std::uint8_t>(2));
    EXPECT_EQ(world.weather, (std::array<std::int32_t, 11>{3, 1, 20, 4, 2, 50, 6, 1, -10, 70, 1}));
    ASSERT_TRUE(world.neighborhood);
    EXPECT_EQ(world.neighborhood->neighbors.size(), 2u);
}

TEST(LotSimulation, GivesADefaultWeatherWithoutARecordAndNoBeachSideOffTheBeach) {
    MiniInstallOptions options;
    options.beachSide.reset();
    MiniInstall mini(options);
    std::unique_ptr<LotSimulation> sim = startLot(mini);
    // The braces set the first value to 1 and the other ten to 0.
    EXPECT_EQ(sim->world().weather, (std::array<std::int32_t, 11>{1}));
    EXPECT_EQ(sim->world().beachSide, std::nullopt);
}

TEST(LotSimulation, HouseholdIsTheFamilysZoraOnTheLotInMemberOrder) {
    MiniInstallOptions options;
    options.zora = 3;
    // The family lists its members backwards, so a household gathered in the order of the objects
    // would come out as 0, 1, 2 and fail.
    options.membersReversed = true;
    MiniInstall mini(options);
    std::unique_ptr<LotSimulation> sim = startLot(mini);

    const std::vector<std::int16_t>& first = sim->household();
    EXPECT_EQ(first, (std::vector<std::int16_t>{mini.zoraId(2), mini.zoraId(1), mini.zoraId(0)}));
    // A second call with nothing changed in between gives the same vector, not a fresh copy.
    EXPECT_EQ(&sim->household(), &first);

    sim->world().remove(*sim->world().find(mini.zoraId(1)));
    // The household is asked again after the purge, and the two who are left must keep the
    // family's order.
    sim->purgeRemoved();
    const std::vector<std::int16_t>& after = sim->household();
    EXPECT_EQ(after, (std::vector<std::int16_t>{mini.zoraId(2), mini.zoraId(0)}));
    EXPECT_EQ(&sim->household(), &after);
}

// remove() marks the object and purgeRemoved() drops it for good. In between, the object's restart
// entry runs once more, and the probe looks at the World from inside that run.
TEST(LotSimulation, ARemovedZorasLastRunFindsItLiveAndARemovalInsideItCountsOnce) {
    MiniInstallOptions options;
    options.restartProbe = true;
    MiniInstall mini(options);
    std::unique_ptr<LotSimulation> sim = startLot(mini);
    const std::int16_t zora = mini.zoraId(0);
    bool ran = false;
    bool foundLive = false;
    std::int64_t removedInRun = 0;
    sim->vm().hooks.primitives[mini::kProbeOpcode] = [&](vm_detail::Execution& run, const bhav::Instruction&, Frame&) {
        ran = true;
        // Compares addresses, so the lookup must find this very object, although it was already
        // removed before the purge began.
        foundLive = run.world().find(run.me().id) == &run.me();
        // The second removal of the same object must not raise the count, which the purge has to
        // bring back to 0.
        run.world().remove(run.me());
        removedInRun = run.world().removedCount;
        return true;
    };

    sim->world().remove(*sim->world().find(zora));
    sim->purgeRemoved();
    EXPECT_TRUE(ran) << "the restart entry runs before the purge";
    EXPECT_TRUE(foundLive);
    EXPECT_EQ(removedInRun, 1) << "removed again inside its run, it is still one removed object";
    EXPECT_EQ(sim->world().findIncludingRemoved(zora), nullptr);
    EXPECT_EQ(sim->world().removedCount, 0);
    EXPECT_TRUE(sim->errors().kinds.empty());
}

TEST(LotSimulation, LoadsALotWithoutItsNeighborhood) {
    MiniInstallOptions options = withGlobals();
    // Global 40 is the neighborhood global, as the check for 5 below shows; a loaded neighborhood
    // would write over it.
    options.globals[40] = 5;
    options.neighborhood = false;
    MiniInstall mini(options);
    // Capturing covers the start alone: a lot without a neighborhood is an allowed case and must
    // not write a warning.
    testing::internal::CaptureStderr();
    std::unique_ptr<LotSimulation> sim = startLot(mini);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    const World& world = sim->world();
    EXPECT_EQ(world.neighborhood, nullptr);
    EXPECT_EQ(world.currentLot, std::nullopt);
    EXPECT_EQ(sim->vm().globals[global::kNeighborhood], 5); // the lot's own value stays
    EXPECT_TRUE(sim->household().empty());
    EXPECT_EQ(sim->characterFile(MiniInstall::neighborId(0)), std::nullopt);
    // These are callables of the World. They stay unset, so code using them has to test them
    // before the call.
    EXPECT_FALSE(world.hasCharacterFile);
    EXPECT_FALSE(world.objectArchive);
    // No wants, tuning, want trees or scripts packages in the install either.
    EXPECT_EQ(world.wantDefinitions, nullptr);
    EXPECT_EQ(world.wantTrees, nullptr);
    EXPECT_EQ(world.luaRuntime, nullptr);
    EXPECT_EQ(sim->worldReport().restoredObjects, 5u);
}

std::size_t threadCount() {
    std::size_t count = 0;
    // Linux lists one directory for each thread of the process here.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

TEST(LotSimulation, PassesOnTheErrorOfALotThatCantBeReadWithoutLeavingACatalogLoadRunning) {
    MiniInstall mini;
    // Overwrites the lot with text, so the start fails while reading it, after the install itself
    // was made in good order.
    test::writeFile(mini.lotPackage(), "not a package");
    // Counted before the failing start, so that threads which were already there are not taken for
    // leftovers of it.
    const std::size_t threads = threadCount();
    EXPECT_THROW(startLot(mini), std::runtime_error);
    // A joined thread may still be listed for a moment while the kernel finishes its exit, so the count may settle.
    EXPECT_TRUE(test::waitUntil([&] { return threadCount() <= threads; }))
        << threadCount() << " threads, " << threads << " before";
}

TEST(LotSimulation, SeedsTheInterpreterAndTheCharacterRandomsFromAGivenSeed) {
    MiniInstall mini;
    std::unique_ptr<LotSimulation> first = startLot(mini, {.seed = 1234});
    std::unique_ptr<LotSimulation> second = startLot(mini, {.seed = 1234});
    // Both words of the character randoms start from the same given seed.
    EXPECT_EQ(first->world().characterRandom, (std::array<std::uint32_t, 2>{1234, 1234}));
    EXPECT_EQ(second->world().characterRandom, first->world().characterRandom);
    // Equal draws from two separate simulations show that the interpreter's random depends on the
    // seed and on nothing that differs between two starts.
    for (int draw = 0; draw < 4; ++draw)
        EXPECT_EQ(first->vm().random.next(), second->vm().random.next());
}

TEST(LotSimulation, UsesTheLotsSavedSeedForTheInterpreterOnly) {
    MiniInstallOptions options;
    options.savedSeed = 0xCAFE;
    MiniInstall mini(options);
    std::unique_ptr<LotSimulation> sim = startLot(mini, {.seed = 1234});
    // A generator made straight from the saved seed, to compare the first draw with; the given
    // 1234 must reach the character randoms alone.
    SimRandom expected{0xCAFE};
    EXPECT_EQ(sim->vm().random.next(), expected.next());
    EXPECT_EQ(sim->world().characterRandom, (std::array<std::uint32_t, 2>{1234, 1234}));
}

TEST(LotSimulation, MakesClockSeedsFromMillisecondsAndSeconds) {
    struct Case {
        std::uint32_t milliseconds, seconds, seed;
    };
    // The rows fit this rule: the seconds are cut to 16 bits and xored with the milliseconds, then
    // the result is xored with itself shifted left by 16. For 0x1234 and 0x0F0F0F0F, 0x1234 ^
    // 0x0F0F = 0x1D3B gives 0x1D3B1D3B. For 0x00010002 and 0, the high half is 1 ^ 2 = 3, giving
    // 0x00030002. In the last row the low halves cancel out to 0.
    for (const Case& row : {Case{0, 0, 0}, Case{1, 0, 0x00010001}, Case{0x1234, 0x0F0F0F0F, 0x1D3B1D3B},
                            Case{0x00010002, 0, 0x00030002}, Case{0xFFFF, 0xFFFFFFFF, 0}})
        EXPECT_EQ(clockSeed(row.milliseconds, row.seconds), row.seed) << row.milliseconds << " " << row.seconds;
}

TEST(LotSimulation, TurnsCatalogLoadsThatThrowIntoEmptyCatalogsWithAWarning) {
    testing::internal::CaptureStderr();
    // The lambdas name their return type because a body that just throws would be deduced as
    // returning void.
    content::GeneticsCatalog genetics =
        geneticsOrEmpty([]() -> content::GeneticsCatalog { throw std::runtime_error("no skins"); });
    content::RecolourCatalog recolours =
        recoloursOrEmpty([]() -> content::RecolourCatalog { throw std::runtime_error("no materials"); });
    // A repeated failure of the same kind gives an empty catalog again but no second warning, so
    // "again" must be missing from the log.
    geneticsOrEmpty([]() -> content::GeneticsCatalog { throw std::runtime_error("again"); });
    std::string log = testing::internal::GetCapturedStderr();

    EXPECT_TRUE(genetics.skins.empty() && genetics.hairs.empty() && genetics.eyes.empty());
    EXPECT_TRUE(recolours.entries.empty());
    EXPECT_THAT(log, testing::HasSubstr("genetics: the skin catalogs can't be read: no skins"));
    EXPECT_THAT(log, testing::HasSubstr("recolours: the material catalogs can't be read: no materials"));
    EXPECT_THAT(log, testing::Not(testing::HasSubstr("again")));
}

TEST(LotSimulation, AnswersTheGeneticsCatalogThroughTheWorld) {
    MiniInstall mini;
    std::unique_ptr<LotSimulation> sim = startLot(mini);
    // The World holds a callable and not the catalog itself, so it is tested before it is called.
    ASSERT_TRUE(sim->world().genetics);
    EXPECT_TRUE(sim->world().genetics().skins.empty());
}

TEST(LotSimulation, WalksByItsOwnWalkRules) {
    MiniInstall mini;
    std::unique_ptr<LotSimulation> sim = startLot(mini);
    ASSERT_TRUE(sim->world().walkRules);
    EXPECT_TRUE(dynamic_cast<const LotWalkRules*>(sim->world().walkRules.get()));
}

TEST(LotSimulation, StampsObjectsInViewWithTheMinuteOfTheDay) {
    MiniInstall mini;
    std::unique_ptr<LotSimulation> sim = startLot(mini);
    auto& globals = sim->vm().globals;
    globals[global::kHour] = 0;
    globals[global::kMinute] = 0;
    // 999 is the id of no object; it must be passed over without stopping the ids after it.
    const std::vector<std::int16_t> ids{mini.lampId(0), 999, mini.zoraId(1)};
    sim->markOnScreen(ids);
    // The stamp is the minute of the day plus 1. Midnight therefore gives 1, and 0 stays free for
    // an object that was not in view, such as the second lamp.
    EXPECT_EQ(sim->world().find(mini.lampId(0))->objectData[LotSimulation::kOnScreenData], 1);
    EXPECT_EQ(sim->world().find(mini.zoraId(1))->objectData[LotSimulation::kOnScreenData], 1);
    EXPECT_EQ(sim->world().find(mini.lampId(1))->objectData[LotSimulation::kOnScreenData], 0);

    globals[global::kHour] = 13;
    globals[global::kMinute] = 25;
    sim->markOnScreen(ids);
    // 13:25 gives 780 + 25 + 1 = 806, which replaces the earlier stamp.
    EXPECT_EQ(sim->world().find(mini.lampId(0))->objectData[LotSimulation::kOnScreenData], 13 * 60 + 25 + 1);
}

TEST(LotSimulation, AsksTheFloorHeightOfAStoreyBetweenTheLotsCorners) {
    MiniInstall mini;
    std::unique_ptr<LotSimulation> sim = startLot(mini);
    // Corners rise by 0.1 along x and by 1 along y; the second stored level stands 3 higher, the third is
    // extrapolated 3 over it.
    EXPECT_FLOAT_EQ(sim->floorHeight(1, 2.0f, 3.0f), 0.2f + 3.0f);
    // The corners around this point are 3.2, 3.3, 4.2 and 4.3 high, and the middle between them is
    // 3.75. Storeys count from 1, so storey 1 reads the first stored level.
    EXPECT_FLOAT_EQ(sim->floorHeight(1, 2.5f, 3.5f), 0.25f + 3.5f);
    EXPECT_FLOAT_EQ(sim->floorHeight(2, 2.0f, 3.0f), 3.0f + 0.2f + 3.0f);
    EXPECT_FLOAT_EQ(sim->floorHeight(3, 2.0f, 3.0f), 6.0f + 0.2f + 3.0f);
}

TEST(LotSimulation, HandsTheCodeSourceTheTextTables) {
    MiniInstall mini;
    std::unique_ptr<LotSimulation> sim = startLot(mini);
    sim->setTextTables([](std::uint32_t group, std::uint16_t id) {
        return std::vector<std::string>{std::to_string(group) + "/" + std::to_string(id)};
    });
    // The table function prints the group and id in decimal, so 0x10 and 0x20 come back as
    // "16/32". That proves both reach it unchanged and in this order.
    EXPECT_EQ(sim->code().string(0x10, 0x20, 0), std::optional<std::string>("16/32"));
}

TEST(LotSimulation, TicksItsWorldAndCountsItsOwnTicks) {
    MiniInstall mini;
    std::unique_ptr<LotSimulation> sim = startLot(mini);
    sim->tick();
    sim->tick();
    EXPECT_EQ(sim->tickCounter(), 2);
    EXPECT_EQ(sim->world().tickCount, 2u);
    EXPECT_DOUBLE_EQ(sim->world().simulationTime, 2 * LotTick::kTickMs);
    // The want clock moves by 2 in each tick, which makes 4 after two ticks.
    EXPECT_EQ(sim->world().wantsState.wantClock, 4) << "the wants step of each tick";
    // A paused pass must move neither the tick count nor the want clock.
    sim->pausedPass();
    EXPECT_EQ(sim->tickCounter(), 2);
    EXPECT_EQ(sim->world().wantsState.wantClock, 4);
}

TEST(LotSimulation, InstallsTheZoraPrimitives) {
    MiniInstall mini;
    std::unique_ptr<LotSimulation> sim = startLot(mini);
    for (std::uint16_t code :
         {opcode::kRelationship, opcode::kSetMotiveChange, opcode::kFindWorstMotives, opcode::kTestZoraInteractingWith,
          opcode::kAge, opcode::kChangeOutfit, opcode::kFollowZora})
        EXPECT_TRUE(sim->vm().hooks.primitives[code]) << code;
}

// Follows the kept lot through its life. It is there after the start, is still held after a change
// while no route world exists, and is gone once the route world has been built. From then on a
// changed lot leads to a new route world and no kept copy.
TEST(LotSimulation, BuildsItsRouteWorldFromTheKeptLotOnceTheRouteSourcesCome) {
    MiniInstall mini;
    std::unique_ptr<LotSimulation> sim = startLot(mini);
    const SimObject* lamp = sim->world().find(mini.lampId(0));
    ASSERT_NE(lamp, nullptr);
    EXPECT_TRUE(sim->isSaved(*lamp));
    ASSERT_NE(sim->keptLot, nullptr);
    // A copy of the test's own, because the kept lot is released further down while the test still
    // needs the lot for its second change.
    const content::Lot copy = *sim->keptLot;
    sim->lotChanged(copy);
    ASSERT_NE(sim->keptLot, nullptr) << "a changed lot is kept while the route world is not built";
    EXPECT_EQ(sim->routeWorld(), nullptr);

    RouteSources sources;
    // The smallest sources that will do: no style is a fence, no post has a rectangle and no model
    // is found.
    sources.fenceTest = [](std::uint32_t) { return false; };
    sources.postRect = [](std::uint32_t) { return std::optional<RouteRect>{}; };
    sources.routeModel = [](const std::string&) -> const RouteModel* { return nullptr; };
    sim->setRouteSources(std::move(sources));
    EXPECT_TRUE(sim->world().modelJoint && sim->world().inTheWayAt && sim->world().stepBlocker &&
                sim->world().slotRoute && sim->world().slotPlacementSpots);
    // Having the sources is what turns the null answer above into a route world.
    const RouteWorld* answered = sim->routeWorld();
    ASSERT_NE(answered, nullptr);
    EXPECT_EQ(answered->grids.size(), 2u) << "a grid per storey";
    ASSERT_TRUE(sim->routes().routeWorldBuilt());
    EXPECT_EQ(sim->keptLot, nullptr);
    const RouteWorld* built = sim->routes().routeWorldState.get();
    sim->lotChanged(copy);
    EXPECT_EQ(sim->keptLot, nullptr);
    EXPECT_NE(sim->routes().routeWorldState.get(), built);
    // The list of changed ids must be empty once the change has been worked into the new route
    // world.
    EXPECT_TRUE(sim->world().changedIds.empty());
}

// What became of the first Zora sent by Go To Relative Position to the first lamp, with every route source given.
struct WalkToLamp {
    // Three states: true or false for the branch the tree took, and empty when the walk ran out of
    // ticks. The tests compare with a filled optional, so a walk without an end fails them too.
    std::optional<bool> branch; // none while the walk has not ended
    std::int16_t reason = 0;    // person data 62
    bool moved = false;
    float lampDistance = 0.0f; // in tiles, where the Zora stands at the end
};

// Starts a simulation with or without the floor grid, gives it route sources and walk clips, and
// runs the go-to tree on the first Zora until the probe hears a branch. The facts of the walk are
// copied out because the simulation ends with this function.
WalkToLamp walkToLamp(bool floorGrid) {
    constexpr std::int16_t kAdult = 30;
    constexpr std::size_t kAgeData = 58;
    constexpr std::size_t kRouteFailureData = 62;
    MiniInstallOptions options;
    options.floorGrid = floorGrid;
    MiniInstall mini(options);
    std::unique_ptr<LotSimulation> sim = startLot(mini);
    RouteSources sources;
    sources.fenceTest = [](std::uint32_t) { return false; };
    sources.postRect = [](std::uint32_t) { return std::optional<RouteRect>{}; };
    sources.routeModel = [](const std::string&) -> const RouteModel* { return nullptr; };
    sim->setRouteSources(std::move(sources));
    const std::map<std::string, LocoClip> clips = test::lotWalkClips(kAdult);
    // Holds a reference to the clips above, so the map has to live through the ticks below. An
    // unknown name gives nothing, where indexing with [] would not compile on a const map.
    sim->world().clips.loco = [&](const std::string& name) -> std::optional<LocoClip> {
        auto found = clips.find(name);
        if (found == clips.end()) return std::nullopt;
        return found->second;
    };

    WalkToLamp result;
    // The go-to tree's probe gives the lamp as stack object before the walk, and hears the branch after it.
    sim->vm().hooks.primitives[mini::kProbeOpcode] = [&](vm_detail::Execution&, const bhav::Instruction&,
                                                         Frame& frame) {
        // The probe stands at more than one node and tells them apart by number: node 0 comes
        // before the walk, node 2 follows its true branch, and another node means the false
        // branch.
        if (frame.node == 0)
            frame.stackObject = mini.lampId(0);
        else
            result.branch = frame.node == 2;
        return true;
    };
    SimObject& zora = *sim->world().find(mini.zoraId(0));
    // The age is set before the run, as the clips were made for this age.
    zora.ensurePersonData()[kAgeData] = kAdult;
    // A stale 9 shows that the walk itself writes the reason: 0 after success, 6 after failure.
    // Had it started at 0, the success case would prove nothing.
    zora.ensurePersonData()[kRouteFailureData] = 9; // a reason left from an earlier route
    const std::int32_t x = zora.x;
    const std::int32_t y = zora.y;
    sim->vm().run(zora, mini::kTemplateGroup, mini::kGoToTree, {});
    // Ticks until a probe node after the walk has run. The limit of 600 keeps a walk that doesn't
    // finish from hanging the test.
    for (int tick = 0; tick < 600 && !result.branch; ++tick)
        sim->tick();
    result.reason = zora.ensurePersonData()[kRouteFailureData];
    result.moved = zora.x != x || zora.y != y;
    const SimObject& lamp = *sim->world().find(mini.lampId(0));
    // Positions count 65536 to a tile, so a difference of 65536 along x and 0 along y is a
    // distance of 1.0.
    result.lampDistance = std::hypot(float(zora.x - lamp.x), float(zora.y - lamp.y)) / 65536.0f;
    return result;
}

TEST(LotSimulation, WalksAZoraToAnObjectOverTheLotsFloorGridAndWalls) {
    const WalkToLamp walked = walkToLamp(true);
    EXPECT_EQ(walked.branch, std::optional<bool>(true));
    EXPECT_EQ(walked.reason, 0);
    EXPECT_TRUE(walked.moved);
    // The bounds leave 0.01 of a tile on both ends for rounding.
    EXPECT_GE(walked.lampDistance, 0.99f) << "at a side of the lamp, 1 to 2 tiles off";
    EXPECT_LE(walked.lampDistance, 2.01f);

    // The same walk without the floor grid. It has to end by the false branch with a reason and
    // leave the Zora where it stood, instead of waiting for a route that can't come.
    const WalkToLamp stayed = walkToLamp(false);
    EXPECT_EQ(stayed.branch, std::optional<bool>(false)) << "no route world without floor grid 0";
    EXPECT_EQ(stayed.reason, 6);
    EXPECT_FALSE(stayed.moved);
}

} // namespace
} // namespace wrn::sim
