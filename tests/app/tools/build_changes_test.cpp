/*
 * Drives a running game over a sample lot and checks how a change to the lot's record travels
 * outward. A test alters the record or the wall manager first, then calls wallsChanged,
 * groundChanged or lotShapeChanged, which bring the drawn scene, the renderer, the simulation and
 * the daylight up to date. Expected results come from doing the same work by hand on a copy, or
 * from values read before the change. The later tests cover what the build code asks of the game:
 * whether instances stand, which objects are on a tile, and how posts stretch to the next storey.
 */
#include "hand_game.h"

#include "app/lot_light/light_lot.h"
#include "app/lot_light/lot_daylight.h"
#include "content/build/wall_manager.h"
#include "content/lot/room_wall_coverings.h"
#include "content/lot/storey_levels.h"
#include "diag/timings.h"
#include "formats/lot/wall_graph.h"
#include "formats/lot/wall_layer.h"
#include "scene/lot/lot_walls.h"
#include "scene/lot/terrain.h"
#include "scene/model/transform.h"
#include "scene/rig/rig.h"
#include "sim/core/lot_simulation.h"
#include "support/captured_warnings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace app::handtest {
namespace {

constexpr std::uint32_t kWallStyle = 0x10;

class BuildChanges : public HandGame {
protected:
    // The tests add walls of this style, so the scripts get an entry for it with default contents.
    BuildChanges() { scripts.wallStyles[kWallStyle] = {}; }

    wrn::content::Lot& record() { return *GameTestAccess::lotRecord(*game); }
    wrn::scene::Scene& lotScene() { return GameTestAccess::lotScene(*game); }

    // The manager works on the wall data of the lot it is given, and an added wall reaches that
    // lot's graphs with save(). The game's record and the expected copy therefore each need a
    // manager of their own.
    static std::unique_ptr<wrn::content::WallManager> managerOver(wrn::content::Lot& lot,
                                                                  const wrn::content::BuildScripts& scripts) {
        return std::make_unique<wrn::content::WallManager>(lot.wallGraphs, lot.grids, lot.wallLayer, lot.wallPatterns,
                                                           wrn::content::wallBoundsOf(lot), scripts);
    }

    // Raises one corner of the ground storey's height grid; the grid's (x, y) is the route plane's (y, x).
    void raiseCorner(wrn::content::Lot& lot, int x, int y, float by) {
        auto& heights = lot.grids.at(1);
        // A cell is handed out as raw bytes holding a four-byte float, so the value is copied out,
        // changed and copied back rather than read through a cast pointer.
        std::span<std::uint8_t> cell = heights.at(wrn::content::groundGridLevel(lot), x, y);
        float height = 0;
        std::memcpy(&height, cell.data(), 4);
        height += by;
        std::memcpy(cell.data(), &height, 4);
    }

    // Raises every corner of every storey's height grid.
    static void raiseAll(wrn::content::Lot& lot, float by) {
        // Grid 1 is the height grid that raiseCorner changes as well. Moving all of it by the same
        // amount makes the height at any point rise by exactly that amount, however a caller
        // interpolates between corners.
        auto& heights = lot.grids.at(1);
        for (int level = 0; level < static_cast<int>(heights.levels); ++level)
            for (int x = 0; x < static_cast<int>(heights.sizeX); ++x)
                for (int y = 0; y < static_cast<int>(heights.sizeY); ++y) {
                    std::span<std::uint8_t> cell = heights.at(level, x, y);
                    float height = 0;
                    std::memcpy(&height, cell.data(), 4);
                    height += by;
                    std::memcpy(cell.data(), &height, 4);
                }
    }

    // Graphs are compared in their written form: the numbered ones first, then the main graph if
    // the lot has one. An added or lost graph shows as a different count.
    static std::vector<std::vector<std::uint8_t>> graphBytes(const wrn::content::Lot& lot) {
        std::vector<std::vector<std::uint8_t>> bytes;
        for (const auto& [number, graph] : lot.wallGraphs)
            bytes.push_back(wrn::wallgraph::write(graph));
        if (lot.wallGraph) bytes.push_back(wrn::wallgraph::write(*lot.wallGraph));
        return bytes;
    }
    // Flattens the coverings into wall and style in turn, so entries (7, 2) and (8, 3) give 7, 2,
    // 8, 3. The comparison therefore depends on their order too.
    static std::vector<std::uint32_t> coveringKeys(const wrn::content::Lot& lot) {
        std::vector<std::uint32_t> keys;
        for (const wrn::walllayer::Entry& entry : lot.roomWallCoverings)
            keys.insert(keys.end(), {entry.wallId, entry.style});
        return keys;
    }

    wrn::content::BuildScripts scripts;
};

TEST_F(BuildChanges, aWallChangeIsSavedIntoTheLotAndItsRoomWallsRefreshed) {
    ASSERT_FALSE(record().wallGraphs.empty()) << "the sample lot has walls";
    // The copy has to be taken before the game changes its record, so that both start from the
    // same walls.
    wrn::content::Lot expected = record();
    const std::vector<std::vector<std::uint8_t>> before = graphBytes(record());
    const wrn::content::WallSegment segment{2, 2, 2, 3, 0};

    GameTestAccess::wallManager(*game) = managerOver(record(), scripts);
    // The wall is added but not saved here: saving it is part of what wallsChanged has to do.
    ASSERT_TRUE(GameTestAccess::wallManager(*game)->add(kWallStyle, "", "", segment));
    // Holding the old walls keeps their memory in use, so the new ones can't land at the same
    // address and look unchanged.
    const std::shared_ptr<const wrn::scene::LotWalls> drawnBefore = lotScene().lotWalls;
    const std::string logged = wrn::test::warned([&] { GameTestAccess::wallsChanged(*game); });

    const std::unique_ptr<wrn::content::WallManager> other = managerOver(expected, scripts);
    ASSERT_TRUE(other->add(kWallStyle, "", "", segment));
    other->save();
    wrn::content::refreshRoomWalls(expected);
    // Without this check the next comparison could pass with both sides still unchanged.
    EXPECT_NE(graphBytes(record()), before) << "the new wall reached the lot's records";
    EXPECT_EQ(graphBytes(record()), graphBytes(expected));
    EXPECT_EQ(coveringKeys(record()), coveringKeys(expected));
    EXPECT_EQ(logged.find("isn't part of this version"), std::string::npos) << logged;
    EXPECT_NE(lotScene().lotWalls, drawnBefore) << "the walls were drawn again";
}

TEST_F(BuildChanges, theDrawnGroundFollowsOneMovedCorner) {
    raiseCorner(record(), 5, 6, 1.5f);
    // The scene is copied after the corner is raised in the record but before the game reacts.
    // Moving the copy's ground by hand then gives the meshes, vertex runs and positions the game
    // has to arrive at.
    wrn::scene::Scene expected = lotScene();
    wrn::scene::VertexRuns runs;
    const std::vector<std::size_t> meshes = wrn::scene::moveLotGround(expected, record(), &runs);
    ASSERT_FALSE(meshes.empty());
    ASSERT_FALSE(runs.empty());
    // Drops the updates from the game's start, so that what is counted below comes from
    // groundChanged.
    renderer.vertexUpdates.clear();

    GameTestAccess::groundChanged(*game);
    ASSERT_EQ(renderer.vertexUpdates.size(), meshes.size()) << "once per moved ground mesh";
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        EXPECT_EQ(renderer.vertexUpdates[i].first, meshes[i]);
        // The same runs are expected for each of the moved meshes.
        EXPECT_EQ(renderer.vertexUpdates[i].second, runs);
        const auto& moved = lotScene().meshes[meshes[i]].primitives;
        const auto& wanted = expected.meshes[meshes[i]].primitives;
        ASSERT_EQ(moved.size(), wanted.size());
        for (std::size_t p = 0; p < moved.size(); ++p)
            EXPECT_EQ(moved[p].positions, wanted[p].positions) << "the drawn ground took the new heights";
    }
}

TEST_F(BuildChanges, aNewLotShapeReachesTheScenesHeightsItsActorsAndTheSimulation) {
    const float sceneBefore = lotScene().heightAt(1, 6, 5);
    const float simulationBefore = life->simulation->floorHeight(1, 6, 5);
    // The whole grid rises by 2, so the scene, the actors and the simulation must each answer
    // exactly 2 more at the same point.
    raiseAll(record(), 2);
    const std::string logged = wrn::test::warned([&] { GameTestAccess::lotShapeChanged(*game); });

    EXPECT_NEAR(lotScene().heightAt(1, 6, 5), sceneBefore + 2, 1e-4);
    EXPECT_NEAR(life->simulation->floorHeight(1, 6, 5), simulationBefore + 2, 1e-4);
    ASSERT_FALSE(lotScene().actors.empty());
    // Actors hold a height function of their own, so replacing the scene's function alone would
    // leave them walking at the old height.
    for (const wrn::scene::Actor& actor : lotScene().actors) {
        ASSERT_TRUE(actor.heightAt);
        EXPECT_NEAR(actor.heightAt(1, 6, 5), sceneBefore + 2, 1e-4) << "a fresh copy of the height function";
    }
    EXPECT_EQ(logged.find("isn't part of this version"), std::string::npos);
}

TEST_F(BuildChanges, aNewLotShapeRelightsTheShownLotFromAFreshBase) {
    // This pointer stays held to the end of the test, so a newly made base can't reuse its address
    // and the inequality below is reliable.
    const std::shared_ptr<LotLightBase> base =
        lightLot(life->assets, lotScene(), record(), lot.sample().lotPackage(), "day", true);
    ASSERT_NE(base, nullptr);
    auto& daylight = GameTestAccess::lotDaylight(*game);
    daylight = makePart<LotDaylight>(base, "day", Colour{1, 1, 1}, wrn::scene::Transform{});
    raiseAll(record(), 2);
    GameTestAccess::lotShapeChanged(*game);
    // lotShapeChanged asks for the light and makes the new base, but leaves the work itself
    // unstarted.
    EXPECT_TRUE(daylight->relightAsked);
    EXPECT_NE(daylight->base, base) << "the base is made again for the new heights";
    EXPECT_FALSE(daylight->relight.running()) << "the relight starts with the next frame";
}

// One change as a tool carries it: a wall added and a corner raised, then the walls, the ground and the lot's shape
// taken outward. Each step is noted as it starts, the renderer's calls beside them, with what the steps before it left
// and the steps after it haven't yet.
TEST_F(BuildChanges, aChangeTakesItsStepsInTheirFixedOrder) {
    const wrn::content::WallSegment segment{2, 2, 2, 3, 0};
    // The wall model writes the lot's wall graphs; the room walls' refresh takes the main one from them.
    const auto storedGraphs = [](const wrn::content::Lot& lot) {
        std::vector<std::vector<std::uint8_t>> bytes;
        for (const auto& [number, graph] : lot.wallGraphs)
            bytes.push_back(wrn::wallgraph::write(graph));
        return bytes;
    };
    const auto mainGraph = [](const wrn::content::Lot& lot) {
        return lot.wallGraph ? wrn::wallgraph::write(*lot.wallGraph) : std::vector<std::uint8_t>{};
    };
    wrn::content::Lot expected = record();
    const std::unique_ptr<wrn::content::WallManager> other = managerOver(expected, scripts);
    ASSERT_TRUE(other->add(kWallStyle, "", "", segment));
    other->save();
    wrn::content::refreshRoomWalls(expected);
    const std::vector<std::vector<std::uint8_t>> storedBefore = storedGraphs(record());
    const std::vector<std::uint8_t> mainBefore = mainGraph(record());
    // The checks in the steps compare old with new, so they would prove nothing if the wall left
    // either kind of graph unchanged.
    ASSERT_NE(storedGraphs(expected), storedBefore);
    ASSERT_NE(mainGraph(expected), mainBefore);

    GameTestAccess::wallManager(*game) = managerOver(record(), scripts);
    ASSERT_TRUE(GameTestAccess::wallManager(*game)->add(kWallStyle, "", "", segment));
    // One of the probe's two points is this corner and the other isn't, so the probe's sum rises
    // by 1.5 and not by 3.
    raiseCorner(record(), 5, 6, 1.5f);
    // Both orders of the corner's two coordinates, so that the probe sees the raised one whichever it is.
    const auto probe = [](const auto& height) { return height(1, 6, 5) + height(1, 5, 6); };
    const auto floorHeight = [&](int level, float x, float y) { return life->simulation->floorHeight(level, x, y); };
    const auto same = [](float a, float b) { return std::fabs(a - b) < 1e-4f; };
    const float heightBefore = probe(lotScene().heightAt);
    const float floorBefore = probe(floorHeight);
    const std::shared_ptr<LotLightBase> base =
        lightLot(life->assets, lotScene(), record(), lot.sample().lotPackage(), "day", true);
    ASSERT_NE(base, nullptr);
    auto& daylight = GameTestAccess::lotDaylight(*game);
    daylight = makePart<LotDaylight>(base, "day", Colour{1, 1, 1}, wrn::scene::Transform{});
    ASSERT_FALSE(lotScene().actors.empty());

    std::vector<std::string> wrong;
    // Failures are gathered instead of asserted, because an ASSERT inside the hook would leave
    // just the hook and let the change run on. The list is compared with an empty one at the end.
    const auto expect = [&wrong](bool holds, const std::string& what) {
        if (!holds) wrong.push_back(what);
    };
    // The game calls this as a step starts, before the step has done its work. A check can
    // therefore ask for two things: that the previous step's result is there, and that this step's
    // result isn't.
    GameTestAccess::buildStepStarts(*game) = [&](std::string_view step) {
        log.emplace_back(step);
        const float height = probe(lotScene().heightAt);
        const float floor = probe(floorHeight);
        const auto& actorHeightAt = lotScene().actors.front().heightAt;
        // An actor without a height function gets a value far from any height expected here, so
        // the comparison fails instead of calling an empty function.
        const float actorHeight = actorHeightAt ? probe(actorHeightAt) : -1e9f;
        if (step == "save walls") expect(storedGraphs(record()) == storedBefore, "the walls were saved before");
        // At this point the numbered graphs already hold the new wall while the main graph is
        // still the old one.
        if (step == "refresh room walls") {
            expect(storedGraphs(record()) == storedGraphs(expected), "the walls are saved");
            expect(mainGraph(record()) == mainBefore, "the room walls were refreshed before");
        }
        if (step == "redraw walls") {
            expect(mainGraph(record()) == mainGraph(expected), "the room walls are fresh");
            expect(coveringKeys(record()) == coveringKeys(expected), "the room walls' coverings are fresh");
        }
        if (step == "lot heights") {
            expect(same(height, heightBefore), "the scene took the heights before");
            // Taking the timings empties them, so the check in the daylight step sees just what
            // was recorded since the heights began to change.
            wrn::diag::takeTimings(); // the walls' redraw timed its own steps
        }
        if (step == "actor heights") {
            expect(same(height, heightBefore + 1.5f), "the scene has the new heights");
            expect(same(actorHeight, heightBefore), "the actors took the heights before");
        }
        if (step == "simulation") {
            expect(same(actorHeight, heightBefore + 1.5f), "the actors have the new heights");
            expect(same(floor, floorBefore), "the simulation took the lot before");
        }
        if (step == "daylight") {
            expect(same(floor, floorBefore + 1.5f), "the simulation has the new lot");
            expect(!daylight->relightAsked, "the daylight took the lot before");
            // The timing has to span the daylight step as well, so nothing may be recorded yet
            // when that step starts; the entry is looked for once the change has ended.
            expect(wrn::diag::takeTimings().empty(), "the change's timing ended before its last step");
        }
    };
    wrn::diag::setTimings(true);
    // Timings, log and vertex updates are emptied after the setup, which would otherwise add
    // entries of its own.
    wrn::diag::takeTimings();
    log.clear();
    renderer.vertexUpdates.clear();
    wrn::test::warned([&] {
        // The order of these three calls is part of what is tested: the walls, then the ground,
        // then the lot's shape.
        GameTestAccess::wallsChanged(*game);
        GameTestAccess::groundChanged(*game);
        GameTestAccess::lotShapeChanged(*game);
    });
    const std::string timings = wrn::diag::takeTimings();
    wrn::diag::setTimings(false);
    // The hook refers to this test's local variables, which end before the fixture's game does, so
    // it is taken out here.
    GameTestAccess::buildStepStarts(*game) = nullptr;

    ASSERT_FALSE(renderer.vertexUpdates.empty());
    std::vector<std::string> order{"save walls", "refresh room walls", "redraw walls"};
    // The number of renderer calls depends on how many ground meshes moved. With two of them the
    // log has 3 + 2 + 4 = 9 entries, and the renderer's stand between the wall steps and the
    // height steps.
    order.insert(order.end(), renderer.vertexUpdates.size(), "updateMeshVertices");
    order.insert(order.end(), {"lot heights", "actor heights", "simulation", "daylight"});
    EXPECT_EQ(log, order);
    EXPECT_EQ(wrong, std::vector<std::string>{}) << "what a step found when it started";
    EXPECT_TRUE(daylight->relightAsked);
    EXPECT_EQ(wrn::test::occurrences(timings, "walls: simulation takes the lot again: 1 calls"), 1u) << timings;
}

TEST_F(BuildChanges, instancesTellWhetherTheirObjectsStandAndStillExist) {
    const std::uint32_t lamp = drawnObject();
    ASSERT_NE(lamp, 0u);
    auto& placed = lotScene().placedObjects;
    // A placed object can have a negative instance, which can't be asked about, so the search
    // wants the lamp's entry with a real one.
    const auto drawn = std::find_if(placed.begin(), placed.end(),
                                    [&](const auto& p) { return p.objectId == lamp && p.instance >= 0; });
    ASSERT_NE(drawn, placed.end());
    const int instance = drawn->instance;
    // The first answer tells whether the object stands in the lot, the second whether it still
    // exists. An instance that belongs to no placed object counts as both.
    EXPECT_EQ(GameTestAccess::instanceStands(*game, instance), std::make_pair(true, true)) << "live";
    EXPECT_EQ(GameTestAccess::instanceStands(*game, 1 << 30), std::make_pair(true, true)) << "no such instance";
    // 40000 is above 32767, the largest id the world's 16-bit lookup can take, so no object can
    // have it.
    drawn->objectId = 40000;
    EXPECT_EQ(GameTestAccess::instanceStands(*game, instance), std::make_pair(false, false)) << "no object's id";
    drawn->objectId = lamp;
    wrn::sim::World& world = life->simulation->world();
    world.keepSold(*world.find(static_cast<std::int16_t>(lamp)));
    EXPECT_EQ(GameTestAccess::instanceStands(*game, instance), std::make_pair(false, true)) << "removed but kept";
    // The object has to be restored before it can be removed for good: find() is used on the next
    // line, and a removed object is reached through findIncludingRemoved instead.
    world.restoreKept(*world.findIncludingRemoved(static_cast<int>(lamp)));
    world.remove(*world.find(static_cast<std::int16_t>(lamp)));
    world.purge();
    EXPECT_EQ(GameTestAccess::instanceStands(*game, instance), std::make_pair(false, false)) << "gone";
}

TEST_F(BuildChanges, terrainObjectsListTheLiveObjectsOnATileInTheWallModelsOrder) {
    const std::uint32_t lamp = paidLamp(6, 5);
    wrn::sim::SimObject& object = *life->lotObject(lamp);
    // Positions are fixed point with 16 fraction bits: 0x68000 is 6.5, so the shift gives tile 6
    // and dividing by 65536 gives 6.5.
    const int tileX = object.x >> 16;
    const int tileY = object.y >> 16;
    object.objectData[1] = 3;     // facing
    object.objectData[13] = 0x40; // sides that hold no wall
    object.objectData[34] = 9;
    object.objectData[42] = 0x2100;

    // The wall model's x is the simulation's y and the other way round, so the tile, the positions
    // and the footprint corners are all swapped between the two sides.
    const std::vector<wrn::content::TerrainObject> listed = GameTestAccess::terrainObjects(*game, tileY, tileX, 0);
    const auto mine = std::find_if(listed.begin(), listed.end(), [&](const auto& o) {
        return o.x == static_cast<float>(object.y) / 65536 && o.y == static_cast<float>(object.x) / 65536;
    });
    ASSERT_NE(mine, listed.end());
    EXPECT_FALSE(mine->pinned);
    EXPECT_EQ(mine->flags, 0x2100);
    EXPECT_EQ(mine->parent, 9);
    EXPECT_EQ(mine->wallSides, 0x40);
    // With a facing of 3 this is 2 - 3 = -1, which wraps to 7; a plain remainder in C++ would stay
    // at -1.
    EXPECT_EQ(mine->direction, 7) << "(2 - 3) mod 8";
    EXPECT_FALSE(mine->door) << "a lamp is no door";
    const std::vector<wrn::sim::RouteRect> boxes = life->simulation->standingFootprint(object);
    ASSERT_EQ(mine->footprint.size(), boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(mine->footprint[i].x0, boxes[i].y0);
        EXPECT_EQ(mine->footprint[i].y0, boxes[i].x0);
    }

    // The words up to index 78 are set below, so the list must be long enough to hold them.
    object.definition.words.resize(80);
    object.definition.words[9] = 8;
    object.definition.words[10] = 0;
    object.definition.words[78] = 0;
    // The lamp's index in the first list is used again for each new list. That works because the
    // object stays where it is and nothing is added between the calls; at() throws if a list comes
    // back shorter.
    EXPECT_TRUE(GameTestAccess::terrainObjects(*game, tileY, tileX, 0).at(std::distance(listed.begin(), mine)).door)
        << "a door whose sides hold 0x40";
    // The same object stops being a door once this word is no longer 0, although its other words
    // are unchanged.
    object.definition.words[10] = 1;
    EXPECT_FALSE(GameTestAccess::terrainObjects(*game, tileY, tileX, 0).at(std::distance(listed.begin(), mine)).door)
        << "a part of a multi-tile object";

    object.definition.words[14] = 0x9106;
    object.definition.words[15] = 0x4C85;
    EXPECT_TRUE(
        GameTestAccess::terrainObjects(*game, tileY, tileX, 0).at(std::distance(listed.begin(), mine)).stretches);

    // The same tile is asked for one storey up, where the lamp must not appear; other objects may.
    for (const wrn::content::TerrainObject& upstairs : GameTestAccess::terrainObjects(*game, tileY, tileX, 1))
        EXPECT_FALSE(upstairs.x == mine->x && upstairs.y == mine->y) << "the lamp stands on the ground storey";
    EXPECT_TRUE(GameTestAccess::terrainObjects(*game, tileX + 40, tileY + 40, 0).empty());
}

TEST_F(BuildChanges, postJointAnswersAreCachedPerModel) {
    // No model of this name was set up, so a true answer can come from nowhere but the planted
    // cache entry.
    GameTestAccess::postTransModels(*game)["cached_model"] = true;
    EXPECT_TRUE(GameTestAccess::modelHasPostTrans(*game, "cached_model")) << "answered from the cache";
    EXPECT_FALSE(GameTestAccess::modelHasPostTrans(*game, "no_such_model"));
    // The failed lookup must leave an entry behind, so that the next question about the model
    // needn't search again.
    ASSERT_EQ(GameTestAccess::postTransModels(*game).count("no_such_model"), 1u) << "negative answers are kept too";
    EXPECT_FALSE(GameTestAccess::postTransModels(*game).at("no_such_model"));
}

TEST_F(BuildChanges, postsStretchBetweenTheirStoreyAndTheNext) {
    const std::uint32_t lamp = drawnObject();
    ASSERT_NE(lamp, 0u);
    auto& placed = lotScene().placedObjects;
    // The model's name is needed as well, because the rig is stored under it below.
    const auto drawn = std::find_if(placed.begin(), placed.end(), [&](const auto& p) {
        return p.objectId == lamp && p.instance >= 0 && !p.model.empty();
    });
    ASSERT_NE(drawn, placed.end());
    auto rig = std::make_shared<wrn::scene::Rig>();
    // The post's joint rests at height 1. Stretching has to keep its x and y and replace just the
    // height.
    rig->nodes = {{.name = "root"}, {.name = "post_trans", .parent = 0, .place = {0.25f, -0.5f, 1}}};
    // Rigs are keyed by the model's name in lower case; under the name as written the rig might
    // not be found.
    life->materials.rigs[wrn::scene::lower(drawn->model)] = rig;
    // Level 1 lies at 0 and level 2 at 3, so a post on the ground storey has a span of exactly 3.
    lotScene().heightAt = [](int level, float, float) { return 3.0f * static_cast<float>(level - 1); };

    // Emptied so that the list compared below holds nothing but the instance this stretch changed.
    life->changedInstances.clear();
    life->postsToStretch = {lamp};
    life->stretchPosts(lotScene());
    EXPECT_TRUE(life->postsToStretch.empty());
    ASSERT_EQ(drawn->savedJoints.size(), 1u);
    EXPECT_EQ(drawn->savedJoints[0].name, "post_trans");
    EXPECT_EQ(drawn->savedJoints[0].position, (std::array<float, 3>{0.25f, -0.5f, 3}));
    const int instance = drawn->instance;
    EXPECT_EQ(life->changedInstances, std::vector<std::uint64_t>{static_cast<std::uint64_t>(instance)});
    EXPECT_GE(lotScene().instances[static_cast<std::size_t>(instance)].mesh, 0);

    // With this value in the object's data the post ends at 2.85, which is 0.15 below the next
    // floor at 3.
    life->lotObject(lamp)->objectData[59] = 8;
    life->postsToStretch = {lamp};
    life->stretchPosts(lotScene());
    EXPECT_FLOAT_EQ(drawn->savedJoints.at(0).position[2], 2.85f) << "a short post stops under the floor";

    // The entry is copied first, because erasing it makes `drawn` invalid; from here on the test
    // works with the copy.
    const wrn::scene::PlacedObject kept = *drawn;
    placed.erase(drawn);
    life->postsToStretch = {lamp};
    life->stretchPosts(lotScene());
    // An object without a drawn entry stays on the list, so it is tried again on a later call
    // instead of being lost.
    EXPECT_EQ(life->postsToStretch, std::vector<std::uint32_t>{lamp}) << "not drawn yet: waits";
    placed.push_back(kept);
    life->stretchPosts(lotScene());
    EXPECT_TRUE(life->postsToStretch.empty()) << "stretched a frame later";

    // The drawn entry is back by now but the object is gone from the world. Such an id must leave
    // the list, or it would wait there for ever.
    life->postsToStretch = {lamp};
    wrn::sim::World& world = life->simulation->world();
    world.remove(*world.find(static_cast<std::int16_t>(lamp)));
    life->stretchPosts(lotScene());
    EXPECT_TRUE(life->postsToStretch.empty()) << "deleted meanwhile: forgotten";
}

} // namespace
} // namespace app::handtest
