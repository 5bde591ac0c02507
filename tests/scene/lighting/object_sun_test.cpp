/*
 * Checks how much sun, as a share from 0 to 1, reaches an instance, by testing points against a
 * grid of shadow heights. at answers for one point; sunOf picks the points that the instance's
 * sunTest asks for and returns one share per primitive. shade, refillSun and thingSun store,
 * refresh or package that same answer. The tests share one grid that is shaded up to height 5
 * where x is below 1, so the expected shares follow from a point's x and z.
 */
#include "scene/lighting/object_sun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace wrn::scene {
namespace {

// A 2 x 2 tile grid whose low-x tile lies in shadow up to 5 and whose high-x tile is in full sun.
lotshadow::Grid halfShaded() {
    lotshadow::Grid grid;
    grid.width = 16;
    grid.height = 16;
    // Eight samples span a tile, so 16 by 16 covers two tiles each way. A top of -1000 lies below
    // the heights tested here and so casts no shadow on them.
    grid.shadowTop.assign(256, -1000);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 8; ++c)
            grid.shadowTop[std::size_t(c + r * 16)] = 5;
    return grid;
}

Primitive part(std::array<float, 3> origin, std::vector<float> positions = {}) {
    Primitive p;
    p.origin = origin;
    p.positions = std::move(positions);
    return p;
}

// The single mesh sits at index 0, so an instance has to set mesh = 0 to use it.
Scene sceneWith(std::vector<Primitive> primitives) {
    Scene scene;
    scene.meshes.push_back({});
    scene.meshes[0].primitives = std::move(primitives);
    return scene;
}

TEST(ObjectSun, SharesOfOnePoint) {
    const lotshadow::Grid grid = halfShaded();
    struct Row {
        objectsun::Point point;
        float fade;
        float expected;
    };
    const float nan = std::nanf("");
    // In the shaded tile the share is 1 - (5 - z) * fade, held between 0 and 1: z 4.75 gives 0.75,
    // z 4.5 with fade 0.5 gives 0.75 too, and z 3.5 would be negative and gives 0. Points off the
    // grid or with a NaN coordinate count as fully lit. The last two rows probe the edge: y 1.85
    // is sample 14.8, before the last row 15, while 1.9 is 15.2, past it.
    const Row rows[] = {
        {{0, 0, 0}, 1, 0},
        {{2, 0, 0}, 1, 1},
        {{0.5f, 0.5f, 4.75f}, 1, 0.75f},
        {{0.5f, 0.5f, 3.5f}, 1, 0},
        {{0.5f, 0.5f, 4.5f}, 0.5f, 0.75f},
        {{0.5f, 0.5f, 6}, 1, 1},
        {{1.5f, 0.5f, 0}, 1, 1},
        {{-0.1f, 0.5f, 0}, 1, 1},
        {{nan, 0.5f, 0}, 1, 1},
        {{0.5f, 0.5f, nan}, 1, 1},
        {{0.5f, 1.85f, 0}, 1, 0},
        {{0.5f, 1.9f, 0}, 1, 1},
    };
    for (const Row& row : rows)
        EXPECT_FLOAT_EQ(objectsun::at(grid, row.fade, row.point), row.expected)
            << row.point[0] << ", " << row.point[1] << ", " << row.point[2];
    EXPECT_EQ(objectsun::at(lotshadow::Grid{}, 1, {0.5f, 0.5f, 0}), 1);
}

// The parts stand in the sunlit tile, so the zeros come from the mode and not from the grid. An
// instance whose mesh index is outside the scene gets an empty list, even when its mode is shaded.
TEST(ObjectSun, ShadedAndUntestedInstancesTakeNoTest) {
    const lotshadow::Grid grid = halfShaded();
    Scene scene = sceneWith({part({1.5f, 0.5f, 9}), part({1.5f, 0.5f, 9}), part({1.5f, 0.5f, 9})});
    Instance instance;
    instance.mesh = 0;
    instance.sunTest = SunTest::shaded;
    EXPECT_EQ(objectsun::sunOf(scene, instance, grid, 1), (std::vector<float>{0, 0, 0}));
    instance.sunTest = SunTest::none;
    EXPECT_TRUE(objectsun::sunOf(scene, instance, grid, 1).empty());
    instance.mesh = 3;
    instance.sunTest = SunTest::shaded;
    EXPECT_TRUE(objectsun::sunOf(scene, instance, grid, 1).empty());
}

TEST(ObjectSun, EachPartTestsItsOwnPointPlaced) {
    const lotshadow::Grid grid = halfShaded();
    const Scene scene = sceneWith({part({0.2f, 0.5f, 0}), part({-0.8f, 0.5f, 0}), part({0.2f, 0.5f, 7})});
    Instance instance;
    instance.mesh = 0;
    instance.sunTest = SunTest::eachPart;
    instance.transform = Transform::at(1, 0, 0, 0);
    // Moved one tile along x: the first part stands in the sunlit tile, the second in the shaded one.
    EXPECT_EQ(objectsun::sunOf(scene, instance, grid, 1), (std::vector<float>{1, 0, 1}));
}

TEST(ObjectSun, TheBoxPointIsItsMiddleOrJustAboveItsTop) {
    const lotshadow::Grid grid = halfShaded();
    // A box from z 4 to 5 over the shaded tile, turned a quarter so its placed corners give the range.
    const Scene scene = sceneWith({part({}, {-0.25f, -0.25f, 4, 0.25f, 0.25f, 5}), part({})});
    Instance instance;
    instance.mesh = 0;
    instance.transform = Transform::at(0.5f, 0.5f, 0, 1.5707964f);
    instance.sunTest = SunTest::middle;
    EXPECT_EQ(objectsun::sunOf(scene, instance, grid, 1), (std::vector<float>{0.5f, 0.5f}));
    instance.sunTest = SunTest::top;
    EXPECT_EQ(objectsun::sunOf(scene, instance, grid, 1), (std::vector<float>{1, 1}));

    // Without vertices the point is the translation itself, not lifted.
    const Scene empty = sceneWith({part({})});
    // The mode is still top here. At z 4.95 the share is 1 - 0.05, just under full sun, so a lift
    // would show.
    instance.transform = Transform::at(0.5f, 0.5f, 4.95f, 0);
    EXPECT_FLOAT_EQ(objectsun::sunOf(empty, instance, grid, 1).at(0), 0.95f);
    EXPECT_TRUE(objectsun::testPoints(sceneWith({}), instance).empty());
}

TEST(ObjectSun, ShadeChangesOnlyObjectsAndTakenOverInstances) {
    const lotshadow::Grid grid = halfShaded();
    Scene scene = sceneWith({part({}, {0.4f, 0.4f, 0, 0.6f, 0.6f, 0})});
    for (int i = 0; i < 3; ++i) {
        scene.instances.push_back({});
        scene.instances.back().mesh = 0;
        // 9 can't be a share, so a list that still holds it afterwards was left alone.
        scene.instances.back().primitiveSun = {9};
    }
    scene.instances[0].part = Part::kObject;
    scene.instances[1].part = Part::kWall;
    scene.instances[2].part = Part::kScenery;
    scene.instances[2].sunShaded = true;
    objectsun::shade(scene, grid, 1);
    EXPECT_EQ(scene.instances[0].primitiveSun, (std::vector<float>{0}));
    EXPECT_EQ(scene.instances[1].primitiveSun, (std::vector<float>{9}));
    EXPECT_EQ(scene.instances[2].primitiveSun, (std::vector<float>{0}));
}

TEST(ObjectSun, ThingSunOwnsItsGridAndAnswersFromAnyThread) {
    // A null grid and a grid without samples both give an empty function, which a caller can test
    // for before calling.
    EXPECT_FALSE(objectsun::thingSun(nullptr, 1));
    EXPECT_FALSE(objectsun::thingSun(std::make_shared<const lotshadow::Grid>(), 1));

    Scene scene = sceneWith({part({0.5f, 0.5f, 4.5f}), part({1.5f, 0.5f, 0})});
    Instance instance;
    instance.mesh = 0;
    instance.sunTest = SunTest::eachPart;
    // The shared pointer passed in is a temporary, so the returned function must hold its own
    // reference for the grid to outlive this line.
    objectsun::ThingSun sun = objectsun::thingSun(std::make_shared<const lotshadow::Grid>(halfShaded()), 1);
    ASSERT_TRUE(sun);
    std::vector<float> shares;
    std::thread worker([&] { shares = sun(scene, instance); });
    // Joining first orders the worker's write to shares before the read below.
    worker.join();
    EXPECT_EQ(shares, (std::vector<float>{0.5f, 1}));
}

// Refilling a kept list answers what sunOf answers, and whether the list changed: a list of another length, or one
// value unequal, changes; the same samples again don't.
TEST(ObjectSun, RefillingAKeptListAnswersSunOfAndWhetherItChanged) {
    const lotshadow::Grid grid = halfShaded();
    const Scene scene = sceneWith({part({0.5f, 0.5f, 4.5f}), part({1.5f, 0.5f, 0})});
    struct Row {
        SunTest test;
        std::vector<float> kept;
        bool changed;
    };
    // For eachPart the samples are 0.5 and 1. Neither part has vertices, so middle tests the
    // instance's translation, here the shaded corner at 0, and gives two zeros. none empties the
    // list, which is a change unless it was empty already.
    const Row rows[] = {
        {SunTest::eachPart, {}, true},        {SunTest::eachPart, {0.5f, 1}, false},
        {SunTest::eachPart, {0.5f, 0}, true}, {SunTest::eachPart, {0.5f, 1, 1}, true},
        {SunTest::middle, {7}, true},         {SunTest::shaded, {0, 0}, false},
        {SunTest::none, {1}, true},           {SunTest::none, {}, false},
    };
    Instance instance;
    instance.mesh = 0;
    instance.transform = Transform::at(0, 0, 0, 0);
    for (const Row& row : rows) {
        instance.sunTest = row.test;
        std::vector<float> kept = row.kept;
        EXPECT_EQ(objectsun::refillSun(scene, instance, grid, 1, kept), row.changed) << int(row.test);
        EXPECT_EQ(kept, objectsun::sunOf(scene, instance, grid, 1)) << int(row.test);
    }
    // The scene's function does the same, whether it is the lot's sampler or any other.
    instance.sunTest = SunTest::eachPart;
    const objectsun::ThingSun sampler = objectsun::thingSun(std::make_shared<const lotshadow::Grid>(grid), 1);
    const objectsun::ThingSun other = [](const Scene&, const Instance&) { return std::vector<float>{0.25f}; };
    // target returns null unless the function holds exactly this type, which tells the lot's
    // sampler from other callables.
    ASSERT_TRUE(sampler.target<objectsun::SunSampler>());
    std::vector<float> kept{0.5f, 1};
    // Each call starts from the list the one before it left, so the order matters: the second call
    // to other finds its own 0.25 and reports no change, and the sampler then has to restore both
    // values.
    EXPECT_FALSE(objectsun::refillThingSun(sampler, scene, instance, kept));
    EXPECT_TRUE(objectsun::refillThingSun(other, scene, instance, kept));
    EXPECT_EQ(kept, (std::vector<float>{0.25f}));
    EXPECT_FALSE(objectsun::refillThingSun(other, scene, instance, kept));
    EXPECT_TRUE(objectsun::refillThingSun(sampler, scene, instance, kept));
    EXPECT_EQ(kept, (std::vector<float>{0.5f, 1}));
}

} // namespace
} // namespace wrn::scene
