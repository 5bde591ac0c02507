/*
 * Checks which covering a pick on a drawn lot gives: the name of a wall side's or floor quarter's
 * pattern, or nothing. The fixture draws one small lot into a scene, and the tests then change the
 * scene or the lot and pick again without redrawing. A pick joins the two: the hit names a scene
 * instance, and that instance's part, level and wall records say where in the lot's own data to
 * look. The lot has to be drawn before a test changes it, since the scene keeps the state it was
 * drawn from.
 */
#include "app/tools/eyedropped_pattern.h"

#include "scene/assets/assets.h"
#include "scene/builder/scene_builder.h"
#include "scene/lot/lot_scene.h"
#include "support/lot_builder.h"
#include "support/scene_install.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace app {
namespace {

constexpr std::uint32_t kPlainStyle = 1;
constexpr std::uint32_t kWallId = 1;
constexpr std::int16_t kBrick = 1;
constexpr std::int16_t kPlaster = 2;
constexpr std::uint16_t kTile = 5;

// An 8 x 8 lot of two storeys drawn by the lot scene builder: a thick wall from (2, 2) to (6, 2) in the wall
// model's axes with brick on its first side and plaster on its second, and tile (3, 3) with tiles in quarter 2 only.
class CoveringPick : public testing::Test {
protected:
    void SetUp() override {
        // Corners run from 0 to 8 on each axis, one more than the 8 tiles, so both loops include
        // the end.
        for (int x = 0; x <= 8; ++x)
            for (int y = 0; y <= 8; ++y) {
                lot.height(0, x, y, 0);
                lot.height(1, x, y, 3);
            }
        lot.wallPattern(std::uint16_t(kBrick), "brick").wallPattern(std::uint16_t(kPlaster), "plaster");
        lot.wall(kWallId, 0, {2, 2}, {6, 2}, kPlainStyle, kBrick, kPlaster);
        lot.floorPattern(kTile, "tile").floor(0, 3, 3, 2, std::int16_t(kTile));
        install.scenePackage("The Zora 2", "lot.package", {});
        install.loadDownloads();
        assets = std::make_unique<wrn::scene::Assets>(install.install());
        wrn::scene::SceneBuilder builder{.assets = *assets};
        const std::filesystem::path package = install / "lot.package";
        // The lot must be complete here: a wall or pattern added further down would be in neither
        // the package nor the scene.
        lot.package().write(package);
        wrn::scene::addLot(builder, lot.lot(), package, false);
        scene = std::move(builder.scene);
        // Skips the cut versions of walls and keeps the last full wall instance. If there is none,
        // the assertion below fails and the test body doesn't run, so the tests can dereference
        // `wall` unchecked.
        for (std::size_t i = 0; i < scene.instances.size(); ++i)
            if (scene.instances[i].part == wrn::scene::Part::kWall && !scene.instances[i].cutVersion) wall = i;
        ASSERT_TRUE(wall) << "the builder drew the wall";
        ASSERT_TRUE(scene.lotWalls);
        ASSERT_EQ(scene.lotWalls->walls.size(), 1u);
    }

    // The drawn wall record carrying another half thickness.
    void setHalfThickness(float value) {
        // The scene shares its wall records as const, so the change goes into a copy that then
        // replaces the shared one.
        wrn::scene::LotWalls walls = *scene.lotWalls;
        walls.walls.at(0).halfThickness = value;
        scene.lotWalls = std::make_shared<const wrn::scene::LotWalls>(std::move(walls));
    }

    // The scene point stands for the route point it lies over.
    std::optional<app::EyedroppedPattern> pickAt(std::size_t instance, float routeX, float routeY,
                                                 std::uint32_t id = 0) const {
        const RoutePointOf route = [](const std::array<float, 3>& p) { return std::pair{p[0], p[1]}; };
        return eyedroppedPattern(scene, picked, {instance, 1.0f, id}, {routeX, routeY, 0.5f}, route);
    }
    std::size_t floorInstance() {
        wrn::scene::Instance floor;
        floor.part = wrn::scene::Part::kFloor;
        floor.level = 0;
        // Appended at the end, so the index held in `wall` still names the wall.
        scene.instances.push_back(floor);
        return scene.instances.size() - 1;
    }

    wrn::test::SceneInstall install;
    wrn::test::LotBuilder lot{8, 8, 2, 0};
    std::unique_ptr<wrn::scene::Assets> assets;
    wrn::scene::Scene scene;
    std::optional<std::size_t> wall;
    // Refers to the lot inside `lot`, so a change through lot.lot() shows in the next pick. It
    // must stay declared after `lot`, which has to be constructed first.
    const wrn::content::Lot& picked = lot.lot();
};

using Picked = std::optional<app::EyedroppedPattern>;
const Picked kNothing = std::nullopt;
const Picked kBrickSide = app::EyedroppedPattern{"brick", app::EyedroppedPattern::wall};
const Picked kPlasterSide = app::EyedroppedPattern{"plaster", app::EyedroppedPattern::wall};

TEST_F(CoveringPick, aWallSideIsPickedAwayFromTheMiddleLineByTheRecordsWidth) {
    // The route point (first, second) is the wall model's (second, first): the wall runs along route x 2.
    struct Case {
        float halfThickness;
        float routeX;
        Picked pattern;
    };
    // With a half thickness of 0.2, route x 2.1 is 0.1 from the middle line and gives nothing,
    // while 2.3 is 0.3 away and gives plaster. With 0.075 the same 2.1 is far enough out for
    // plaster, and 2.05 is still too near.
    const Case cases[] = {
        {0.2f, 2.0f, kNothing},     {0.2f, 2.1f, kNothing},       {0.2f, 1.9f, kNothing},     {0.2f, 1.7f, kBrickSide},
        {0.2f, 2.3f, kPlasterSide}, {0.075f, 2.1f, kPlasterSide}, {0.075f, 1.9f, kBrickSide}, {0.075f, 2.05f, kNothing},
    };
    for (const Case& row : cases) {
        setHalfThickness(row.halfThickness);
        EXPECT_EQ(pickAt(*wall, row.routeX, 4.0f), row.pattern) << row.halfThickness << ", " << row.routeX;
    }
}

TEST_F(CoveringPick, aSideWhosePatternTheLotDoesNotNameGivesNothing) {
    setHalfThickness(0.2f);
    lot.lot().wallPatterns.erase(std::uint16_t(kPlaster));
    EXPECT_EQ(pickAt(*wall, 2.3f, 4.0f), kNothing);
    EXPECT_EQ(pickAt(*wall, 1.7f, 4.0f), kBrickSide);
    // The entry stays in the map here; an empty name counts the same as no entry.
    lot.lot().wallPatterns[std::uint16_t(kBrick)].name.clear();
    EXPECT_EQ(pickAt(*wall, 1.7f, 4.0f), kNothing);
}

TEST_F(CoveringPick, aWallOfNoLengthGivesNothing) {
    wrn::wallgraph::WallGraph& graph = *lot.lot().wallGraph;
    ASSERT_EQ(graph.walls.size(), 1u);
    // A copy, so it keeps the start's position while the loop writes to the graph's points.
    const wrn::wallgraph::Point start = *graph.point(graph.walls[0].from);
    for (wrn::wallgraph::Point& point : graph.points)
        if (point.id == graph.walls[0].to) {
            point.x = start.x;
            point.y = start.y;
        }
    for (const float routeX : {1.0f, 2.0f, 3.0f})
        EXPECT_EQ(pickAt(*wall, routeX, 2.0f), kNothing) << routeX;
}

TEST_F(CoveringPick, aWallTheLotNoLongerHoldsGivesNothing) {
    setHalfThickness(0.2f);
    // Shows that the untouched lot gives brick at this point, so a later "nothing" comes from the
    // part taken away.
    ASSERT_EQ(pickAt(*wall, 1.7f, 4.0f), kBrickSide);
    const auto without = [&](auto change) {
        // The lot is copied whole and assigned back in place, so each change is tried alone and
        // `picked` keeps referring to the same object.
        const wrn::content::Lot kept = lot.lot();
        change(lot.lot());
        const Picked pattern = pickAt(*wall, 1.7f, 4.0f);
        lot.lot() = kept;
        return pattern;
    };
    EXPECT_EQ(without([](wrn::content::Lot& l) { l.roomWallCoverings.clear(); }), kNothing) << "no layer entry";
    EXPECT_EQ(without([](wrn::content::Lot& l) { l.wallGraph->walls.clear(); }), kNothing) << "no graph wall";
    EXPECT_EQ(without([](wrn::content::Lot& l) { l.wallGraph->points.clear(); }), kNothing) << "no points";
    EXPECT_EQ(without([](wrn::content::Lot& l) { l.wallGraph.reset(); }), kNothing) << "no wall graph";
    // Brick again: the lot was fully restored after the four changes.
    EXPECT_EQ(pickAt(*wall, 1.7f, 4.0f), kBrickSide);

    // A record outside the lot walls' own, or a scene without them.
    scene.instances[*wall].wallRecords = {scene.lotWalls->firstWallRecord + 1};
    EXPECT_EQ(pickAt(*wall, 1.7f, 4.0f), kNothing);
    // The valid record is put back first, so the last pick fails for want of the lot walls alone.
    scene.instances[*wall].wallRecords = {scene.lotWalls->firstWallRecord};
    scene.lotWalls.reset();
    EXPECT_EQ(pickAt(*wall, 1.7f, 4.0f), kNothing);
}

TEST_F(CoveringPick, aFloorGivesThePatternOfTheQuarterUnderThePoint) {
    const std::size_t floor = floorInstance();
    // Lot (x, y) is the route point (y, x): lot (3.9, 3.5) lies in quarter 2 of tile (3, 3), lot (3.1, 3.5) in 0.
    EXPECT_EQ(pickAt(floor, 3.5f, 3.9f), (app::EyedroppedPattern{"tile", app::EyedroppedPattern::floor}));
    EXPECT_EQ(pickAt(floor, 3.5f, 3.1f), kNothing);
    EXPECT_EQ(pickAt(floor, 5.5f, 5.5f), kNothing) << "a bare tile";
    // The picked point is the same as in the first check, so it is the instance's level, not the
    // point's height, that chooses the storey.
    scene.instances[floor].level = 1;
    EXPECT_EQ(pickAt(floor, 3.5f, 3.9f), kNothing) << "the storey above";
}

TEST_F(CoveringPick, objectsOtherPartsAndBadHitsGiveNothing) {
    setHalfThickness(0.2f);
    const std::size_t floor = floorInstance();
    EXPECT_EQ(pickAt(*wall, 1.7f, 4.0f, 12), kNothing) << "a hit naming an object";
    EXPECT_EQ(pickAt(floor, 3.5f, 3.9f, 12), kNothing);
    // The instance count is one past the last valid index.
    EXPECT_EQ(pickAt(scene.instances.size(), 1.7f, 4.0f), kNothing);
    for (const wrn::scene::Part part : {wrn::scene::Part::kObject, wrn::scene::Part::kRoof, wrn::scene::Part::kWallHub,
                                        wrn::scene::Part::kGroundGrid}) {
        // Reuses the point that gives "tile" for a kFloor instance, so the part alone makes the
        // difference.
        scene.instances[floor].part = part;
        EXPECT_EQ(pickAt(floor, 3.5f, 3.9f), kNothing) << int(part);
    }
}

} // namespace
} // namespace app
