#include "scene/lighting/light_maps.h"
#include "scene/lighting/object_lighting.h"
#include "scene/shadows/object_shadow_kinds.h"

#include <gtest/gtest.h>

#include <string>

namespace wrn::scene {
namespace {

TEST(ObjectShadow, ShadowGroupsAreTheSixNamesInAnyCase) {
    const std::pair<std::string, bool> rows[] = {
        {"GroundShadow", true},    {"WALLSHADOW", true},     {"northwallshadow", true},
        {"SouthWallShadow", true}, {"eastwallshadow", true}, {"westwallshadow", true},
        {"shadow", false},         {"wallshadow2", false},   {"", false},
        {"groundshadow ", false},  {"xwallshadow", false},   {"wallshadows", false},
    };
    for (const auto& [name, expected] : rows)
        EXPECT_EQ(objectshadow::isShadowGroup(name), expected) << '"' << name << '"';
}

TEST(LightingRecords, NewOnesHaveTheirDefaults) {
    const LightMaps maps;
    EXPECT_EQ(maps.wallImage, -1);
    EXPECT_EQ(maps.wallIncidenceImage, -1);
    EXPECT_EQ(maps.groundImage, -1);
    EXPECT_EQ(maps.groundMargin, 0);
    EXPECT_TRUE(maps.floorImages.empty() && maps.incidenceImages.empty() && maps.wallRects.empty());

    const ObjectLighting lighting;
    EXPECT_EQ(lighting.ambient, (std::array<float, 3>{}));
    EXPECT_EQ(lighting.tint, (std::array<float, 3>{1, 1, 1}));
    EXPECT_EQ(lighting.ownColourShare, 0);
    EXPECT_FALSE(lighting.overrideColour);
    const ObjectLighting::Light light;
    EXPECT_FALSE(light.sun || light.point || light.spot);
    EXPECT_EQ(light.cosInner, 1);
    EXPECT_EQ(light.cosOuter, 1);
}

} // namespace
} // namespace wrn::scene
