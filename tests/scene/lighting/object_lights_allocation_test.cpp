/*
 * Holds the lighting work that is repeated every frame to zero heap requests once its output lists
 * have grown. Each test builds its inputs and makes an uncounted first call, then counts requests
 * between allocation::start() and stop() and checks them only after stopping, since the checks may
 * allocate themselves. Each also adds up what the calls produced, so a loop that lit or changed
 * nothing cannot pass.
 */
#include "scene/lighting/object_lights.h"
#include "scene/lighting/object_sun.h"
#include "support/allocation_watch.h"

#include <gtest/gtest.h>

namespace wrn::scene {
namespace {

TEST(ObjectLightsAllocation, WarmChoiceAllocatesNothing) {
    ObjectLighting base;
    base.lights.resize(3);
    for (std::size_t i = 0; i < 3; ++i)
        base.lights[i].colour = {float(i + 1), 0, 0};
    std::vector<objectlights::LampLight> lamps;
    for (int i = 0; i < 12; ++i) {
        objectlights::LampLight lamp;
        lamp.room = 1;
        // Twelve lamps in four columns and three rows, two units apart, all in room 1; every third
        // one is a spot.
        lamp.position = {float(i % 4) * 2, float(i / 4) * 2, 1};
        lamp.colour = {2, 2, 2};
        lamp.falloff = 0.5f;
        lamp.spot = i % 3 == 0;
        lamp.axis = {0, 0, 1};
        lamp.coneAngle = 1.5f;
        lamps.push_back(lamp);
    }
    const std::vector<objectlights::PointLight> points = objectlights::pointLights({}, lamps, 0.275f);
    ASSERT_EQ(points.size(), 12u);
    Primitive part;
    part.positions = {0, 0, 0, 0.5f, 0.5f, 1};
    ObjectLighting result;
    // The uncounted call. It leaves eight lights in `result`, storage that the counted loop then
    // reuses.
    objectlights::choose(base, points, 1, objectlights::boxCorners(part, Transform::at(1, 1, 0, 0)), result);
    ASSERT_EQ(result.lights.size(), 8u);

    std::size_t lit = 0;
    test::allocation::start();
    for (int i = 0; i < 3000; ++i) {
        // Sweeps x from 0 to 5.9 and y from 0 to 4.9, across the whole field of lamps.
        const Transform place = Transform::at(float(i % 60) * 0.1f, float(i / 60) * 0.1f, 0, 0);
        objectlights::choose(base, points, 1, objectlights::boxCorners(part, place), result);
        lit += result.lights.size();
    }
    test::allocation::stop();
    EXPECT_EQ(test::allocation::requests.load(), 0u);
    // The three base lights alone would give 9000, so a higher sum means lamps were chosen along
    // the way.
    EXPECT_GT(lit, 3000u * 3);
}

// Relighting a thing that moves every frame: once the kept list has its records, the lot's lighter answers into it
// without asking the heap for anything.
TEST(ObjectLightsAllocation, TheLotsLighterAnswersIntoAWarmListWithoutAllocating) {
    lotlighting::Room room;
    room.objectLights = roomlight::Lights{.ambient = {0.2f, 0.2f, 0.2f}, .directionals = {{{1, 1, 1}, {0, 0, -1}}}};
    room.zoraLights = room.objectLights;
    objectlights::Rooms rooms{{1, room}};
    ObjectLighting outdoor;
    outdoor.lights.resize(2);
    outdoor.zoraLights.resize(1);
    std::vector<objectlights::LampLight> lamps;
    // The lamps stand at x 0 to 15 and alternate between outdoors and room 1, so both sides of the
    // border at x 8 have some.
    for (int i = 0; i < 6; ++i)
        lamps.push_back(
            {.room = std::int16_t(i % 2), .position = {float(i) * 3, 1, 1}, .colour = {3, 3, 3}, .falloff = 0.5f});
    objectlights::ThingLights lights = objectlights::placedThingLights(
        objectlights::thingLights(rooms, outdoor, {}, lamps, 0.275f,
                                  [](int, float x, float) -> short { return x < 8 ? 1 : 0; }),
        Transform::at(5, 5, 0, 1));
    Mesh mesh;
    mesh.primitives.resize(3);
    for (std::size_t i = 0; i < 3; ++i)
        mesh.primitives[i].positions = {0, 0, float(i), 0.5f, 0.5f, float(i) + 1};
    // A path along which lamps come into reach and leave, for Zora and objects in turn.
    std::vector<ObjectLighting> kept;
    // Ten passes from x 0 to 15.6. Even steps ask for objects and odd ones for Zora, all into the
    // same kept list.
    const auto walk = [&] {
        std::size_t answered = 0;
        for (int i = 0; i < 400; ++i) {
            const Transform place = Transform::at(float(i % 40) * 0.4f, 1, 0, float(i) * 0.01f);
            answered += objectlights::thingLightsInto(lights, mesh, place, 0, LightGroup(i % 2), kept);
        }
        return answered;
    };
    walk(); // the kept records grow to the most lights they hold
    test::allocation::start();
    // Repeats the warm-up exactly, so no step should need more room than it has already had.
    const std::size_t answered = walk();
    test::allocation::stop();
    EXPECT_EQ(test::allocation::requests.load(), 0u);
    EXPECT_GT(answered, 400u);
}

// A carried object is sampled again every frame: over a warm list the lot's sampler asks nothing of the heap.
TEST(ObjectLightsAllocation, TheLotsSunSamplerRefillsAWarmListWithoutAllocating) {
    auto grid = std::make_shared<lotshadow::Grid>();
    grid->width = 16;
    grid->height = 16;
    grid->shadowTop.assign(256, 0.5f);
    const objectsun::ThingSun sun = objectsun::thingSun(grid, 1);
    Scene scene;
    scene.meshes.resize(1);
    scene.meshes[0].primitives.resize(3);
    // The parts' origins lie at heights 0, 0.4 and 0.8, on both sides of the 0.5 stored in
    // shadowTop.
    for (std::size_t i = 0; i < 3; ++i)
        scene.meshes[0].primitives[i].origin = {float(i) * 0.3f, 0.2f, float(i) * 0.4f};
    Instance instance;
    instance.mesh = 0;
    instance.sunTest = SunTest::eachPart;
    std::vector<float> kept;
    objectsun::refillThingSun(sun, scene, instance, kept);

    std::size_t changes = 0;
    test::allocation::start();
    for (int i = 0; i < 400; ++i) {
        instance.transform = Transform::at(float(i % 20) * 0.1f, 0.5f, 0, 0);
        // Switching between the two tests keeps the values changing, and the return value tells
        // whether the list changed.
        instance.sunTest = i % 3 == 0 ? SunTest::middle : SunTest::eachPart;
        changes += objectsun::refillThingSun(sun, scene, instance, kept) ? 1 : 0;
    }
    test::allocation::stop();
    EXPECT_EQ(test::allocation::requests.load(), 0u);
    EXPECT_GT(changes, 100u);
    // The last step, i = 399, uses SunTest::middle, so the list has one value per part in that
    // mode too.
    EXPECT_EQ(kept.size(), 3u);
}

} // namespace
} // namespace wrn::scene
