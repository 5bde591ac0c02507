/*
 * Checks where a ray meets the ground and which floor point it gives. The ground tests write a
 * corner height grid into a lot and compare groundHit with a slow reference or with points worked
 * out by hand. The floor tests add a small scene of flat squares, so that floorPoint has to choose
 * between drawn floors and the ground under them. Ray directions aren't normalised: a hit is a
 * factor t, and the point is origin plus t times direction.
 */
#include "app/tools/buy_hand.h"
#include "app/tools/floor_point.h"

#include "support/lot_package_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace wrn::test::floor_point_test {
namespace {

using app::BuyHand;
using scene::Part;
using Vec3 = std::array<float, 3>;

constexpr std::uint32_t kHeightGrid = 1;
constexpr std::uint32_t kSurfaceGrid = 21;
constexpr int kCorners = 25; // a 24 x 24 tile grid

using HeightRule = std::function<double(int x, int y)>;

// The corner heights `rule` gives, on one level.
content::Lot lotOf(const HeightRule& rule, int corners = kCorners) {
    content::Lot lot;
    array3d::Array3D grid = sampleGrid(corners, corners, 1, 4);
    for (int x = 0; x < corners; ++x)
        for (int y = 0; y < corners; ++y) {
            const auto height = static_cast<float>(rule(x, y));
            // The grid stores raw bytes, and its cell size of 4 is just large enough for one
            // float.
            std::memcpy(grid.at(0, x, y).data(), &height, sizeof height);
        }
    lot.grids[kHeightGrid] = std::move(grid);
    return lot;
}

// Every quarter laid, but those of the tile given, which are open.
void openTile(content::Lot& lot, int tileX, int tileY) {
    // The surface grid is sized by corners, so its last row and column lie beyond the 24 tiles a
    // side.
    array3d::Array3D surface = emptyGrid(1, kCorners, kCorners, 4);
    for (std::uint8_t& laid : surface.cells)
        laid = 1;
    for (std::uint8_t& quarter : surface.at(0, tileX, tileY))
        quarter = 0;
    lot.grids[kSurfaceGrid] = std::move(surface);
}

// Climbs at most 0.5 a tile along x and 0.35 along y, so less than 1 in any direction. The seeded
// rays below rely on that.
double sloped(int x, int y) { return 0.25 * x + 0.15 * y + 0.5 * std::sin(0.5 * x) * std::cos(0.4 * y); }

// The terrain's instance as the lot scene names it; its mesh plays no part in the ground test.
scene::Scene terrainScene(const scene::Transform& at = {}) {
    scene::Scene scene;
    scene::Instance& terrain = scene.instances.emplace_back();
    terrain.name = "terrain";
    terrain.transform = at;
    return scene;
}

// The reference: the bilinear heights in double, the ray sampled every 1/64 tile along the ground and the first
// crossing halved down to double precision.
struct Reference {
    // Held by reference, so the rule must outlive this object.
    const HeightRule& rule;
    int corners = kCorners;

    double heightAt(double x, double y) const {
        // The clamp keeps the far edge inside the last tile: x 24 gives x0 23 and fx 1, which
        // reads corner 24 and never asks for corner 25.
        const int x0 = std::clamp(int(std::floor(x)), 0, corners - 2),
                  y0 = std::clamp(int(std::floor(y)), 0, corners - 2);
        const double fx = x - x0, fy = y - y0;
        return (rule(x0, y0) * (1 - fx) + rule(x0 + 1, y0) * fx) * (1 - fy) +
               (rule(x0, y0 + 1) * (1 - fx) + rule(x0 + 1, y0 + 1) * fx) * fy;
    }
    bool under(const Vec3& o, const Vec3& d, double t) const {
        // Touching the ground counts as being under it.
        return o[2] + d[2] * t <= heightAt(o[0] + d[0] * t, o[1] + d[1] * t);
    }
    bool onGrid(const Vec3& o, const Vec3& d, double t) const {
        const double x = o[0] + d[0] * t, y = o[1] + d[1] * t, side = corners - 1;
        return x >= 0 && x <= side && y >= 0 && y <= side;
    }
    std::optional<Vec3> hit(const Vec3& o, const Vec3& d) const {
        // Needs a direction with some movement along x or y; a vertical ray would divide by zero.
        const double step = (1.0 / 64) / std::hypot(double(d[0]), double(d[1]));
        bool entered = false;
        for (double t = 0; t < 1e4; t += step) {
            if (!onGrid(o, d, t)) {
                // The grid is a convex square, so a ray that has left it can't come back. Before
                // it enters, the loop just goes on.
                if (entered) return std::nullopt;
                continue;
            }
            entered = true;
            if (!under(o, d, t)) continue;
            // A ray that starts under the ground is found at t 0; low and high are then both 0 and
            // the origin is returned.
            double low = std::max(0.0, t - step), high = t;
            for (int k = 0; k < 60; ++k) {
                // `high` moves only to points at or under the ground, so it holds a valid hit at
                // each step. Sixty halvings of one step go beyond what a double can tell apart.
                const double middle = (low + high) / 2;
                (under(o, d, middle) ? high : low) = middle;
            }
            return Vec3{float(o[0] + d[0] * high), float(o[1] + d[1] * high), float(o[2] + d[2] * high)};
        }
        return std::nullopt;
    }
};

Vec3 pointOf(const Vec3& o, const Vec3& d, float t) { return {o[0] + d[0] * t, o[1] + d[1] * t, o[2] + d[2] * t}; }

TEST(GroundHit, agreesWithDenseSamplingOfTheBilinearHeightsOnSeededRays) {
    const HeightRule rule = sloped;
    const content::Lot lot = lotOf(rule);
    const scene::Scene scene = terrainScene();
    const Reference reference{rule};
    // The fixed seed repeats the same rays on each run of a build, so the ray number in a failure
    // message can be found again.
    std::mt19937 random(278);
    std::uniform_real_distribution<float> onGrid(1.0f, 23.0f), away(2.0f, 20.0f), angle(0.0f, 6.2831853f),
        steepness(1.0f, 3.0f);
    for (int n = 0; n < 500; ++n) {
        // Each ray aims at a ground point from above, some from outside the grid.
        const float tx = onGrid(random), ty = onGrid(random), r = away(random), a = angle(random);
        const Vec3 target{tx, ty, float(reference.heightAt(tx, ty))};
        // The ray drops at least 1 for each tile it travels, steeper than this ground ever climbs,
        // so it crosses once, at the target. With tx 23, r 20 and angle 0 it starts at x 43, well
        // outside the grid.
        const Vec3 origin{tx + r * std::cos(a), ty + r * std::sin(a), target[2] + r * steepness(random)};
        // Origin to target without normalising, so the hit is expected near t 1.
        const Vec3 direction{target[0] - origin[0], target[1] - origin[1], target[2] - origin[2]};
        const std::optional<Vec3> expected = reference.hit(origin, direction);
        ASSERT_TRUE(expected) << n;
        const std::optional<float> t = app::groundHit(scene, lot, origin, direction, false);
        ASSERT_TRUE(t) << n;
        const Vec3 found = pointOf(origin, direction, *t);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(found[axis], (*expected)[axis], 2e-3f) << "ray " << n << " axis " << axis;
    }
}

struct GroundCase {
    const char* name;
    Vec3 origin;
    Vec3 direction;
    std::optional<Vec3> hit; // none: the ray meets no ground
    bool ignoreOpenGround = false;
};

TEST(GroundHit, findsGrazingVerticalAndBuriedRaysAndRefusesRaysThatNeverCrossTheGrid) {
    // The ground rises 0.1 a tile along x; tile (10, 12) is open.
    const HeightRule rule = [](int x, int) { return 0.1 * x; };
    content::Lot lot = lotOf(rule);
    openTile(lot, 10, 12);
    const scene::Scene scene = terrainScene();
    // The grazing ray gains 1.7 over 22 tiles: at x 22 it is at 0.5 + 1.7 = 2.2, the ground's
    // height there. For the open tile, 5 - t = 1.05 + 0.001t gives t 3.946, so x 10.5395 and
    // height 1.0539. Where open ground is passed, the ray reaches the next tile at x 11 only after
    // t 50, at height -45, and coming from below it must still find nothing.
    const GroundCase cases[] = {
        // Rising a little slower than the ground, the ray meets it near the far side.
        {"a grazing ray across the whole grid", {0, 12, 0.5f}, {1, 0, 1.7f / 22}, Vec3{22, 12, 2.2f}},
        {"a vertical ray at the height under it", {5.25f, 7.5f, 10}, {0, 0, -1}, Vec3{5.25f, 7.5f, 0.525f}},
        {"a ray that starts under the ground", {5, 5, 0.1f}, {1, 0, 0.05f}, Vec3{5, 5, 0.1f}},
        {"a ray beside the grid along y", {-2, 5, 10}, {0, 1, -1}, std::nullopt},
        {"a ray above the grid's end along x", {30, 5, 10}, {0, -1, -1}, std::nullopt},
        {"a ray pointing away", {12, 12, 5}, {0.3f, 0.2f, 1}, std::nullopt},
        {"a ray through the open tile passes it", {10.5f, 12.5f, 5}, {0.01f, 0, -1}, std::nullopt},
        {"an open tile stops a ray that ignores open ground",
         {10.5f, 12.5f, 5},
         {0.01f, 0, -1},
         Vec3{10.539461f, 12.5f, 1.053946f},
         true},
    };
    for (const GroundCase& c : cases) {
        const std::optional<float> t = app::groundHit(scene, lot, c.origin, c.direction, c.ignoreOpenGround);
        // Whether there is a hit is compared first, so both optionals can be read further down.
        ASSERT_EQ(t.has_value(), c.hit.has_value()) << c.name;
        if (!t) continue;
        const Vec3 found = pointOf(c.origin, c.direction, *t);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(found[axis], (*c.hit)[axis], 2e-3f) << c.name << " axis " << axis;
    }
}

TEST(GroundHit, meetsTheFirstVisibleTerrainInItsOwnFrameAndNeedsAGridOfTwoCornersASide) {
    const content::Lot lot = lotOf([](int, int) { return 1.0; });
    const Vec3 down{0, 0, -1};
    const Vec3 above{4.5f, 4.5f, 10};

    scene::Scene scene = terrainScene(scene::Transform::at(0, 0, -0.25f, 0));
    // Puts a copy in front of the terrain. It is then hidden and raised by 5, so a test that
    // wrongly took the first instance would give t 4.
    scene.instances.insert(scene.instances.begin(), scene.instances.front());
    scene.instances.front().hidden = true;
    scene.instances.front().transform = scene::Transform::at(0, 0, 5, 0);
    std::optional<float> t = app::groundHit(scene, lot, above, down, false);
    ASSERT_TRUE(t);
    // The ground is at 1 - 0.25 = 0.75, and from height 10 that is 9.25 down.
    EXPECT_NEAR(*t, 9.25f, 1e-4f); // the visible terrain's, lowered a quarter

    scene.instances.back().objectId = 3; // drawing an object, it is no terrain
    // The hidden copy is still in the scene, and it doesn't count either.
    EXPECT_FALSE(app::groundHit(scene, lot, above, down, false));
    EXPECT_FALSE(app::groundHit(scene::Scene{}, lot, above, down, false));
    // One corner a side encloses no tile, so there is no ground to meet.
    EXPECT_FALSE(app::groundHit(terrainScene(), lotOf([](int, int) { return 1.0; }, 1), above, down, false));
    // The terrain is there, but this lot has no height grid.
    EXPECT_FALSE(app::groundHit(terrainScene(), content::Lot{}, above, down, false));
}

// A flat square at height z over the tiles from lo to hi.
scene::Primitive square(float lo, float hi, float z) {
    scene::Primitive p;
    p.positions = {lo, lo, z, hi, lo, z, lo, hi, z, hi, hi, z};
    // Two triangles sharing the edge between corners 1 and 2, both wound counterclockwise seen
    // from above.
    p.indices = {0, 1, 2, 1, 3, 2};
    return p;
}

// A lot scene in small: the terrain over the flat ground, an upper storey's floor and grid over tiles 2 to 6,
// pool water and an object standing on the ground, and a floor buried under the ground at tiles 18 to 20.
struct FloorScene {
    // The order matters: a later test hides instances 1 and 2, the upper floor and its grid, by
    // index. Apart from its place, the pool water differs from the buried floor in name alone. The
    // second "floor" at tiles 14 to 16 belongs to object 7 and so must not count as a floor.
    FloorScene() {
        add("terrain", square(0, 24, 0), Part::kScenery, 0, 0);
        add("floor", square(2, 6, 3), Part::kFloor, 1, 0);
        add("storey grid", square(2, 6, 3.01f), Part::kGridBelow, 1, 0);
        add("pool water", square(10, 12, 0.5f), Part::kFloor, 0, 0);
        add("lamp", square(14, 16, 1.5f), Part::kObject, 0, 7);
        add("floor", square(14, 16, 1.0f), Part::kFloor, 0, 7);
        add("floor", square(18, 20, -1.0f), Part::kFloor, 0, 0);
        // Comes last, so the picker is prepared with all the instances in place.
        picker.prepare(scene);
    }
    void add(const std::string& name, scene::Primitive primitive, Part part, int level, std::uint32_t object) {
        scene.meshes.push_back(scene::Mesh{.name = name, .primitives = {std::move(primitive)}});
        scene::Instance& instance = scene.instances.emplace_back();
        // The mesh was pushed just above, so its index is the last one.
        instance.mesh = int(scene.meshes.size() - 1);
        instance.name = name;
        instance.part = part;
        instance.level = level;
        instance.objectId = object;
    }
    scene::Scene scene;
    scene::Picker picker;
    content::Lot lot = lotOf([](int, int) { return 0.0; });
};

struct FloorCase {
    const char* name;
    Vec3 origin;
    Vec3 direction;
    bool withLot;
    std::optional<BuyHand::FloorPoint> expected;
};

TEST(FloorPoint, takesTheNearerOfTheFloorsAndTheGroundAndNeverPoolWaterOrObjects) {
    FloorScene s;
    const Vec3 down{0, 0, -1};
    // The storey grid at 3.01 lies just above the floor at 3, so it is met first and gives the
    // height. Levels count from 1 at the ground storey: level 1 over ground storey 0 gives 2. Over
    // the lamp the ray passes surfaces at 1.5 and 1.0, both of object 7, and lands on the ground
    // at 0.
    const FloorCase cases[] = {
        {"the upper storey's floor", {4, 4, 20}, down, true, BuyHand::FloorPoint{{4, 4, 3.01f}, 2}},
        {"the ground before a floor buried under it", {19, 19, 20}, down, true, BuyHand::FloorPoint{{19, 19, 0}, 1}},
        {"the ground under pool water", {11, 11, 20}, down, true, BuyHand::FloorPoint{{11, 11, 0}, 1}},
        {"the ground under an object's floor", {15, 15, 20}, down, true, BuyHand::FloorPoint{{15, 15, 0}, 1}},
        {"the ground beside everything", {8, 8, 20}, down, true, BuyHand::FloorPoint{{8, 8, 0}, 1}},
        {"a ray into the sky", {8, 8, 20}, {0, 0, 1}, true, std::nullopt},
        {"without a lot, the terrain instance", {8, 8, 20}, down, false, BuyHand::FloorPoint{{8, 8, 0}, 1}},
        {"without a lot, a floor before the terrain", {4, 4, 20}, down, false, BuyHand::FloorPoint{{4, 4, 3.01f}, 2}},
        {"without a lot, pool water is passed", {11, 11, 20}, down, false, BuyHand::FloorPoint{{11, 11, 0}, 1}},
        {"without a lot, a miss", {30, 30, 20}, down, false, std::nullopt},
    };
    for (const FloorCase& c : cases) {
        const std::optional<BuyHand::FloorPoint> point =
            BuyHand::floorPoint(s.scene, {}, s.picker, c.origin, c.direction, 0, c.withLot ? &s.lot : nullptr, false);
        ASSERT_EQ(point.has_value(), c.expected.has_value()) << c.name;
        if (!point) continue;
        EXPECT_EQ(point->level, c.expected->level) << c.name;
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(point->position[axis], c.expected->position[axis], 1e-3f) << c.name << " axis " << axis;
    }
}

TEST(FloorPoint, countsLevelsFromTheGroundStoreyAndPicksOnlyMarkedInstances) {
    FloorScene s;
    const Vec3 origin{4, 4, 20};
    const Vec3 down{0, 0, -1};
    std::optional<BuyHand::FloorPoint> point =
        BuyHand::floorPoint(s.scene, {}, s.picker, origin, down, -1, &s.lot, false);
    ASSERT_TRUE(point);
    EXPECT_EQ(point->level, 3); // storey 1 over a ground storey of -1
    // One mark for each instance, in scene order; zero takes the instance out of the pick.
    std::vector<std::uint8_t> marks(s.scene.instances.size(), 1);
    marks[1] = marks[2] = 0; // the upper floor and its grid aren't shown
    point = BuyHand::floorPoint(s.scene, marks, s.picker, origin, down, 0, &s.lot, false);
    ASSERT_TRUE(point);
    // With the upper storey out, the same ray goes on to the ground.
    EXPECT_EQ(point->level, 1);
    EXPECT_NEAR(point->position[2], 0.0f, 1e-3f);
}

} // namespace
} // namespace wrn::test::floor_point_test
