#include "scene/skirt/lot_skirt.h"

#include "scene/skirt/skirt_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <utility>

namespace wrn::test {
namespace {

using Corner = std::pair<int, int>;

// The sand's weight at a terrain corner: its alpha where a vertex lies there, 0 where none does. Every vertex at
// the corner must agree.
float weightAt(const scene::Primitive& p, int x, int y) {
    std::optional<float> found;
    for (std::size_t v = 0; v < p.positions.size() / 3; ++v)
        if (std::fabs(p.positions[3 * v] - float(x) * 10) < 1e-4f &&
            std::fabs(p.positions[3 * v + 1] - float(y) * 10) < 1e-4f) {
            if (found) {
                EXPECT_FLOAT_EQ(*found, p.alphas[v]);
            }
            found = p.alphas[v];
        }
    return found.value_or(0);
}

class LotSkirtSand : public SkirtScene {
protected:
    // Water at 10; corners at 100 unless set. The lot sits on corner 6 to 7 and the margin of 6 takes the area to
    // the terrain's west and south edges: alpha 0 on corners 0 and 13, 0.5 on 1 and 12.
    std::map<Corner, float> heights{};

    void build() {
        terrain = skirtTerrain(14, 14, [&](int x, int y) {
            const auto found = heights.find({x, y});
            return found == heights.end() ? 100.0f : found->second;
        });
        terrain.waterLevel = 10;
        scene::addLotSkirt(*builder, terrain, skirtFootprint(60, 60, 70, 70), 6, "Temperate", {}, nullptr, 0,
                           std::nullopt, std::nullopt);
    }

    scene::PaintedTerrain terrain{};
};

TEST_F(LotSkirtSand, BeachAndDeepWeightsFollowTheWaterAndTheBorder) {
    openSkirt();
    heights = {
        {{3, 8}, 10},     // at the water: full beach sand
        {{5, 8}, 12},     // 2 above with water two corners away: none
        {{6, 3}, 9},      // below the water
        {{4, 3}, 11},     // 1 above, water two corners away: half
        {{4, 11}, 11},    // 1 above, no water near: none
        {{1, 4}, 11},     // 1 above, only the ground off the terrain near; alpha 0.5
        {{8, 11}, -12},   // deeper than 20 under: full deep sand
        {{11, 4}, -2.5f}, // 12.5 under: half deep sand
        {{11, 8}, 5},     // 5 under: 15 above the deep line, no deep sand
    };
    build();
    const scene::Instance* beach = instance("lot skirt sand", 0);
    const scene::Instance* deep = instance("lot skirt sand", 1);
    ASSERT_NE(beach, nullptr);
    ASSERT_NE(deep, nullptr);
    const scene::Primitive& b = meshOf(*beach).primitives.at(0);
    const scene::Primitive& d = meshOf(*deep).primitives.at(0);
    struct Case {
        Corner corner;
        float beach, deep;
    };
    const std::vector<Case> cases{{{3, 8}, 1, 0},  {{5, 8}, 0, 0},     {{6, 3}, 1, 0},  {{4, 3}, 0.5f, 0},
                                  {{4, 11}, 0, 0}, {{1, 4}, 0.25f, 0}, {{8, 11}, 1, 1}, {{11, 4}, 1, 0.5f},
                                  {{11, 8}, 1, 0}, {{2, 2}, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.corner.first << ' ' << c.corner.second);
        EXPECT_FLOAT_EQ(weightAt(b, c.corner.first, c.corner.second), c.beach);
        EXPECT_FLOAT_EQ(weightAt(d, c.corner.first, c.corner.second), c.deep);
    }
    // A quad's inner points mix the corner weights; positions sit on the ground, coordinates count tiles.
    for (std::size_t v = 0; v < b.positions.size() / 3; ++v) {
        EXPECT_FLOAT_EQ(b.uvs[2 * v], b.positions[3 * v] / 10);
        EXPECT_FLOAT_EQ(b.uvs[2 * v + 1], b.positions[3 * v + 1] / 10);
        EXPECT_FLOAT_EQ(b.normals[3 * v + 2], 1);
    }
    const int at = [&] {
        for (std::size_t v = 0; v < b.positions.size() / 3; ++v)
            if (b.positions[3 * v] == 30 && b.positions[3 * v + 1] == 80) return int(v);
        return -1;
    }();
    ASSERT_GE(at, 0);
    EXPECT_FLOAT_EQ(b.positions[3 * std::size_t(at) + 2], 10);
}

TEST_F(LotSkirtSand, LayersWithoutTrianglesOrMaterialAddNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> leftOut;
        std::map<Corner, float> heights;
        std::vector<int> layers; // the skirtLayer of each sand instance, in order
    };
    const std::vector<Case> cases{
        {"both", {}, {{{8, 11}, -30}}, {1, 2}},
        {"deepMaterialMissing", {kDeepSand}, {{{8, 11}, -30}}, {1}},
        {"beachMaterialMissing", {kBeachSand}, {{{8, 11}, -30}}, {2}},
        {"allHigh", {}, {}, {}},
        {"onlyBeach", {}, {{{8, 11}, 10}}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openSkirt(c.leftOut);
        heights = c.heights;
        build();
        std::vector<int> layers;
        for (const scene::Instance& i : builder->scene.instances) {
            if (i.name != "lot skirt sand") continue;
            layers.push_back(i.skirtLayer);
            EXPECT_EQ(i.part, scene::Part::kScenery);
            EXPECT_TRUE(i.onGround);
            EXPECT_FLOAT_EQ(i.transform.m[11], -0.01f);
            const scene::Mesh& mesh = meshOf(i);
            ASSERT_EQ(mesh.primitives.size(), 1u);
            const scene::Material& m = materialOf(mesh.primitives[0]);
            EXPECT_EQ(mesh.name, i.skirtLayer == 1 ? kBeachSand : kDeepSand);
            EXPECT_EQ(m.layer, i.skirtLayer == 1 ? -47 : -45);
            EXPECT_EQ(m.alphaMode, scene::AlphaMode::kBlend);
        }
        EXPECT_EQ(layers, c.layers);
    }
}

} // namespace
} // namespace wrn::test
