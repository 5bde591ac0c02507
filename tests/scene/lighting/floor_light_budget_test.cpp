#include "scene/lighting/floor_light.h"

#include "scene/lighting/level_input.h"
#include "scene/lighting/light_grid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace wrn::scene::floorlight {
namespace {

using lightgrid::LevelInput;

constexpr int kSide = 256;
constexpr int kLights = 200;
constexpr float kBright = 1000;

int tileX(int i) { return 2 * (i % 100); }
int tileY(int i) { return 2 * (i / 100); }

// The largest level with a floor only on 200 tiles apart from each other, tile i in room i + 1: each light
// spreads over its own tile only, but every start of spreading costs the whole grid's cells.
Grid scatteredTiles() {
    LevelInput input = test::openLevel(kSide, kSide);
    input.floor.assign(input.floor.size(), 0);
    for (int i = 0; i < kLights; ++i)
        test::tileByte(input.floor, input, tileX(i), tileY(i)) = 1;
    input.roomAt = [](float x, float y) {
        int tx = int(x);
        int ty = int(y);
        return std::int16_t(ty / 2 * 100 + tx / 2 + 1);
    };
    return lightgrid::build(input);
}

LightSource lampOn(int i, float falloff, bool wholeGrid) {
    LightSource light;
    light.color = {kBright, kBright, kBright};
    light.room = std::int16_t(i + 1);
    light.minX = wholeGrid ? 0 : float(tileX(i));
    light.minY = wholeGrid ? 0 : float(tileY(i));
    light.maxX = wholeGrid ? kSide : float(tileX(i) + 1);
    light.maxY = wholeGrid ? kSide : float(tileY(i) + 1);
    light.falloff = falloff;
    light.floorScale = 1;
    return light;
}

bool isLit(const Grid& grid, int i) { return grid.at(2 * tileX(i), 2 * tileY(i))->halves[0].color[0] == kBright; }

// How many lights from the first were put down; the rest must all be unlit.
int litPrefix(const Grid& grid) {
    int lit = 0;
    while (lit < kLights && isLit(grid, lit))
        ++lit;
    for (int i = lit; i < kLights; ++i)
        EXPECT_FALSE(isLit(grid, i)) << i;
    return lit;
}

TEST(FloorLightBudget, StopsPuttingGroupsDownOnceTheirSpreadingStartsSpendIt) {
    Grid grid = scatteredTiles();
    std::vector<LightSource> lights;
    for (int i = kLights - 1; i >= 0; --i) // the smallest falloff spreads first
        lights.push_back(lampOn(i, 1.0f + 0.02f * float(i), false));
    EXPECT_FALSE(light(grid, lights, {}));
    // 32,000,000 units at 262,144 cells a start: about 122 groups.
    int lit = litPrefix(grid);
    EXPECT_GT(lit, 110);
    EXPECT_LT(lit, 130);
}

TEST(FloorLightBudget, PutsLightsOfOneFalloffDownInListOrder) {
    Grid grid = scatteredTiles();
    std::vector<LightSource> lights;
    for (int i = 0; i < kLights; ++i)
        lights.push_back(lampOn(i, 1.0f, true));
    EXPECT_FALSE(light(grid, lights, {}));
    int lit = litPrefix(grid);
    EXPECT_GT(lit, 110);
    EXPECT_LT(lit, 130);
}

TEST(FloorLightBudget, StopsALightThatSpendsItWhileSpreading) {
    Grid grid = lightgrid::build(test::openLevel(kSide, kSide));
    grid.steps = kMaxSteps;
    // Along the whole low-y edge, below the light its pulls settle toward, it keeps rising far past the budget.
    LightSource slow = lampOn(0, 0.002f, false);
    slow.room = 1;
    slow.color = {5, 5, 5};
    slow.minX = 0;
    slow.minY = 0;
    slow.maxX = kSide;
    slow.maxY = 1;
    LightSource later = lampOn(0, 1.0f, false);
    later.room = 1;
    later.minX = later.minY = kSide - 1;
    later.maxX = later.maxY = kSide;
    EXPECT_FALSE(light(grid, {later, slow}, {}));
    EXPECT_LT(grid.at(2 * kSide - 1, 2 * kSide - 1)->halves[0].color[0], kBright);
    EXPECT_GT(grid.at(2 * kSide - 1, 2 * kSide - 1)->halves[0].color[0], 0);
}

} // namespace
} // namespace wrn::scene::floorlight
