#include "scene/lighting/object_lights.h"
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
    objectlights::choose(base, points, 1, objectlights::boxCorners(part, Transform::at(1, 1, 0, 0)), result);
    ASSERT_EQ(result.lights.size(), 8u);

    std::size_t lit = 0;
    test::allocation::start();
    for (int i = 0; i < 3000; ++i) {
        const Transform place = Transform::at(float(i % 60) * 0.1f, float(i / 60) * 0.1f, 0, 0);
        objectlights::choose(base, points, 1, objectlights::boxCorners(part, place), result);
        lit += result.lights.size();
    }
    test::allocation::stop();
    EXPECT_EQ(test::allocation::requests.load(), 0u);
    EXPECT_GT(lit, 3000u * 3);
}

} // namespace
} // namespace wrn::scene
