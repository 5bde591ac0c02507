/*
 * Checks the water that addNeighborhoodPonds draws for lots seen from the neighborhood: pools
 * inside a lot and ponds on its ground. Tests build a lot with LotBuilder, write it as a package,
 * run add() over some footprints, and read the meshes, instances and materials left in the
 * builder. The file has to be written before add(), because a footprint carries only an id and a
 * placement. Loops over several cases call open() again in each pass, so that counts start from an
 * empty scene.
 */
#include "scene/skirt/ponds.h"

#include "scene/skirt/skirt_fixture.h"
#include "support/lot_builder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

constexpr float kLift = 0.5f;

// A lot with storeys -1 and 0 and a one-tile pool at (1, 1): its floor corners at -3, -2, -1 and -4.
LotBuilder poolLot(int sizeX = 3, int sizeY = 3) {
    LotBuilder lot(sizeX, sizeY, 2, -1);
    // Array level 0 is storey -1 and level 1 is storey 0, so each quarter gets its floor on the
    // lower storey and flag 0 on the one above; the quarter count test marks its quarters with the
    // same pair.
    for (int k = 0; k < 4; ++k)
        lot.floor(0, 1, 1, k, 1).quarterFlag(1, 1, 1, k, 0);
    lot.height(0, 1, 1, -3).height(0, 2, 1, -2).height(0, 2, 2, -1).height(0, 1, 2, -4);
    return lot;
}

// A one-storey lot of 2 x 1 tiles with two pond tiles, its other corners at ground 2 and water 0:
// tile 0 wet only at (0, 0) (ground -20, water 1); tile 1 wet at (2, 0) (ground 0.7, water 1) and (2, 1)
// (ground 1.2, water 1.5); (1, 1) holds water 3 under its ground 4, which is no pond.
LotBuilder pondLot() {
    LotBuilder lot(2, 1);
    for (int x = 0; x <= 2; ++x)
        for (int y = 0; y <= 1; ++y)
            lot.height(0, x, y, 2);
    lot.height(0, 0, 0, -20).pond(0, 0, 1);
    lot.height(0, 2, 0, 0.7f).pond(2, 0, 1);
    lot.height(0, 2, 1, 1.2f).pond(2, 1, 1.5f);
    // If this corner counted as wet, it would lift both tiles to water 3, since they share it and
    // a tile takes its highest wet water.
    lot.height(0, 1, 1, 4).pond(1, 1, 3);
    return lot;
}

class NeighborhoodPonds : public SkirtScene {
protected:
    // A lift other than zero lets the height checks notice when it is left out.
    NeighborhoodPonds() { terrain.imposterLift = kLift; }

    void writeLot(std::uint32_t lotId, const LotBuilder& lot) const { writeBytes(lotId, lot.package().build()); }
    void writeBytes(std::uint32_t lotId, const std::vector<std::uint8_t>& bytes) const {
        writeFile(folder / "Lots" / ("Riverside_Lot" + std::to_string(lotId) + ".package"), bytes);
    }
    // Lot space to world: a quarter turn about z, then moved to (100, 200, 5).
    static scene::LotFootprint footprint(std::uint32_t lotId, bool imposter = true) {
        scene::LotFootprint f;
        f.lotId = lotId;
        f.hasImposter = imposter;
        // The quarter turn sends lot x to world y and lot y to minus world x, so lot point (2, 1,
        // 0.75), once lifted, comes out at (99, 202, 6.25).
        f.placement = scene::Transform::at(100, 200, 5, std::numbers::pi_v<float> / 2);
        return f;
    }
    // The world point of a lot-space point, lifted as the imposters are.
    static std::array<float, 3> world(float x, float y, float z) { return {100 - y, 200 + x, 5 + z + kLift}; }

    void add(const std::vector<scene::LotFootprint>& footprints, bool night = false, bool imposterLook = false) {
        scene::addNeighborhoodPonds(*builder, terrain, footprints, folder, night, imposterLook);
    }
    // A name that was never asked for throws in the map, and one stored as -1 throws in the list,
    // so a test cannot go on with a wrong material.
    const scene::Material& material(const std::string& name) const {
        return builder->scene.materials.at(std::size_t(builder->materialIndex.at(name)));
    }
    const scene::Primitive& only(const scene::Instance& i) const {
        const scene::Mesh& m = meshOf(i);
        EXPECT_EQ(m.primitives.size(), 1u);
        return m.primitives.at(0);
    }
    static std::array<float, 3> position(const scene::Primitive& p, std::size_t v) {
        return {p.positions[3 * v], p.positions[3 * v + 1], p.positions[3 * v + 2]};
    }

    // Has to stay ahead of `folder`, whose initializer uses it; members are initialized in the
    // order they are declared.
    TempFolder temp;
    std::filesystem::path folder = temp / "Riverside";
    scene::PaintedTerrain terrain;
};

void expectNear(const std::array<float, 3>& got, const std::array<float, 3>& expected) {
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(got[i], expected[i], 1e-4f) << "coordinate " << i;
}

TEST_F(NeighborhoodPonds, PoolWaterStandsAboveTheFloorCarriedIntoTheNeighborhood) {
    for (const bool night : {false, true}) {
        SCOPED_TRACE(night);
        open(seaResources());
        writeLot(12, poolLot());
        add({footprint(12)}, night);
        ASSERT_EQ(builder->scene.instances.size(), 1u);
        const scene::Instance& ponds = builder->scene.instances[0];
        EXPECT_EQ(ponds.name, "neighborhood ponds");
        EXPECT_EQ(meshOf(ponds).name, "neighborhood ponds 12");
        EXPECT_EQ(ponds.night, night);
        EXPECT_TRUE(ponds.hasLotId);
        EXPECT_EQ(ponds.lotId, 12);
        EXPECT_EQ(ponds.part, scene::Part::kScenery);
        EXPECT_EQ(ponds.level, 0);
        // The placement is already worked into the vertices, so the instance keeps the identity
        // transform and positions can be compared with world points directly.
        EXPECT_EQ(ponds.transform.m, scene::Transform{}.m);
        const scene::Primitive& water = only(ponds);
        EXPECT_EQ(water.material, builder->materialIndex.at("neighborhoodpoolwater"));
        EXPECT_TRUE(material("neighborhoodpoolwater").poolSurface);
        EXPECT_FALSE(material("lotskirtsea").poolSurface);
        // Four quarters of eight triangles; a corner stands at its own floor + 2.75, the centre at the tile's mean.
        EXPECT_EQ(water.indices.size(), 4u * 8 * 3);
        const std::size_t vertices = water.positions.size() / 3;
        ASSERT_EQ(water.alphas.size(), vertices);
        for (const std::uint32_t i : water.indices)
            EXPECT_LT(i, vertices);
        // The centre is the mean floor (-3 - 2 - 1 - 4) / 4 = -2.5 plus 2.75, so 0.25; corner (2,
        // 1) is -2 + 2.75 = 0.75.
        const std::vector<std::array<float, 3>> expected{world(1, 1, -0.25f), world(2, 1, 0.75f), world(2, 2, 1.75f),
                                                         world(1, 2, -1.25f), world(1.5f, 1.5f, 0.25f)};
        for (const auto& point : expected) {
            bool found = false;
            for (std::size_t v = 0; v < vertices && !found; ++v) {
                const auto p = position(water, v);
                found = std::fabs(p[0] - point[0]) < 1e-4f && std::fabs(p[1] - point[1]) < 1e-4f;
                if (found) {
                    EXPECT_NEAR(p[2], point[2], 1e-4f);
                }
            }
            EXPECT_TRUE(found) << point[0] << ", " << point[1];
        }
        for (std::size_t v = 0; v < vertices; ++v) {
            EXPECT_FLOAT_EQ(water.alphas[v], 1);
            EXPECT_EQ(water.uvs[2 * v] + water.uvs[2 * v + 1], 0);
            EXPECT_EQ(water.normals[3 * v + 2], 1);
        }
    }
}

// The limit counts the whole lot: 16900 quarters are drawn, and 16901 give nothing at all rather
// than the first part of them.
TEST_F(NeighborhoodPonds, AQuarterCountPastTheLimitGivesNoPoolWater) {
    struct Case {
        int sizeX;
        bool extra; // one more floored quarter at (64, 0)
        bool drawn;
    };
    // 65 x 65 whole tiles are 16900 quarters.
    for (const Case& c : {Case{65, false, true}, Case{66, true, false}}) {
        SCOPED_TRACE(c.sizeX);
        open(seaResources());
        LotBuilder lot(c.sizeX, 65, 2, -1);
        for (int x = 0; x < 65; ++x)
            for (int y = 0; y < 65; ++y)
                for (int k = 0; k < 4; ++k)
                    lot.floor(0, x, y, k, 1).quarterFlag(1, x, y, k, 0);
        if (c.extra) lot.floor(0, 65, 0, 0, 1).quarterFlag(1, 65, 0, 0, 0);
        writeLot(3, lot);
        add({footprint(3)});
        EXPECT_EQ(builder->scene.instances.size(), c.drawn ? 1u : 0u);
    }
}

TEST_F(NeighborhoodPonds, APondTileIsDrawnWholeAtItsHighestWetWater) {
    for (const bool imposterLook : {false, true}) {
        SCOPED_TRACE(imposterLook);
        open(seaResources());
        writeLot(7, pondLot());
        add({footprint(7)}, false, imposterLook);
        ASSERT_EQ(builder->scene.instances.size(), 1u);
        const scene::Primitive& ponds = only(builder->scene.instances[0]);
        EXPECT_EQ(ponds.material, builder->materialIndex.at(imposterLook ? "neighborhoodpoolwater" : "lotskirtsea"));
        ASSERT_EQ(ponds.positions.size(), 8u * 3);
        // Each tile has four vertices of its own. The tiles cannot share the corners at x = 1,
        // because the first stands at water 1 and the second at 1.5.
        const std::vector<std::uint32_t> indices{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
        EXPECT_EQ(ponds.indices, indices);
        struct Corner {
            float x, y, water, alpha, depth; // depth: the coded coordinate without the cache look
        };
        // Depth is measured from the tile's water, not the corner's own: (2, 0) is 1.5 - 0.7 = 0.8
        // deep. The alphas follow depth / 0.5 held to 0 .. 1, so 0.8 gives 1 and the 0.3 at (2, 1)
        // gives 0.6. The coded coordinate follows depth / 25: 0.8 gives 0.032, while the 21 at (0,
        // 0) would give 0.84 and is cut to 0.6. Dry corners get 0 for both.
        const std::vector<Corner> corners{{0, 0, 1, 1, 0.6f},
                                          {1, 0, 1, 0, 0},
                                          {1, 1, 1, 0, 0},
                                          {0, 1, 1, 0, 0},
                                          {1, 0, 1.5f, 0, 0},
                                          {2, 0, 1.5f, 1, 0.032f},
                                          {2, 1, 1.5f, 0.6f, 0.012f},
                                          {1, 1, 1.5f, 0, 0}};
        for (std::size_t v = 0; v < corners.size(); ++v) {
            SCOPED_TRACE(v);
            const Corner& c = corners[v];
            expectNear(position(ponds, v), world(c.x, c.y, c.water));
            EXPECT_NEAR(ponds.alphas[v], c.alpha, 1e-5f);
            const float e = imposterLook ? 0 : c.depth;
            EXPECT_NEAR(ponds.uvs[2 * v], e, 1e-5f);
            EXPECT_NEAR(ponds.uvs[2 * v + 1], e, 1e-5f);
            EXPECT_EQ(ponds.normals[3 * v + 2], 1);
        }
    }
}

// With the cache look the ponds join the pool water on its material; without that material they fall back to the
// sea's, and the pool has none to be drawn with.
TEST_F(NeighborhoodPonds, CacheLookPondsTakeThePoolMaterialWhileItCanBeMade) {
    struct Case {
        bool poolFails;
        const char* material;
        std::size_t triangles;
    };
    // In the first case 32 triangles of pool water and 2 of the single pond tile share one
    // primitive; in the second only the pond's 2 are left.
    for (const Case& c : {Case{false, "neighborhoodpoolwater", 4 * 8 + 2}, Case{true, "lotskirtsea", 2}}) {
        SCOPED_TRACE(c.material);
        open(seaResources());
        // A stored -1 marks a material that could not be made, which fails the pool's alone while
        // the sea's still works.
        if (c.poolFails) builder->materialIndex["neighborhoodpoolwater"] = -1;
        LotBuilder lot = poolLot();
        // This lot starts at storey -1, so its ground heights sit on array level 1; pondLot has a
        // single storey and uses level 0.
        lot.height(1, 0, 0, -1).pond(0, 0, 0.5f);
        writeLot(9, lot);
        add({footprint(9)}, false, true);
        ASSERT_EQ(builder->scene.instances.size(), 1u);
        const scene::Primitive& water = only(builder->scene.instances[0]);
        EXPECT_EQ(water.material, builder->materialIndex.at(c.material));
        EXPECT_EQ(water.indices.size(), c.triangles * 3);
    }
}

TEST_F(NeighborhoodPonds, AWaterGridOverSixtyFiveCornersASideGivesNoPonds) {
    // 64 tiles have 65 corners along x and 65 tiles have 66, while y stays at 3 corners: one side
    // past the limit is enough to drop the ponds.
    for (const int size : {64, 65}) {
        SCOPED_TRACE(size);
        open(seaResources());
        LotBuilder lot(size, 2);
        lot.height(0, 0, 0, -1).pond(0, 0, 1);
        writeLot(4, lot);
        add({footprint(4)});
        EXPECT_EQ(builder->scene.instances.size(), size == 64 ? 1u : 0u);
    }
}

TEST_F(NeighborhoodPonds, OnlyImposterLotsThatCanBeReadGetWater) {
    open(seaResources());
    writeLot(3, pondLot());   // no imposter
    writeBytes(5, {1, 2, 3}); // no package
    writeLot(6, pondLot());
    writeLot(7, LotBuilder(2, 2)); // neither pools nor ponds
    writeLot(8, poolLot());
    // Lot 4 has no file at all. Lots 4 and 5 come ahead of 6, so a lot that cannot be read must be
    // passed over without ending the loop, and the instances keep the order of the footprints.
    add({footprint(3, false), footprint(4), footprint(5), footprint(6), footprint(7), footprint(8)});
    ASSERT_EQ(builder->scene.instances.size(), 2u);
    const std::vector<std::pair<int, const char*>> expected{{6, "neighborhood ponds 6"}, {8, "neighborhood ponds 8"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(builder->scene.instances[i].lotId, expected[i].first);
        EXPECT_EQ(meshOf(builder->scene.instances[i]).name, expected[i].second);
    }
    EXPECT_NE(builder->scene.instances[0].mesh, builder->scene.instances[1].mesh);
}

TEST_F(NeighborhoodPonds, AFailedSeaMaterialAddsNothingAtAll) {
    open({});
    writeLot(6, pondLot());
    add({footprint(6)});
    EXPECT_TRUE(builder->scene.meshes.empty());
    EXPECT_TRUE(builder->scene.instances.empty());
    // The call ends before the pool material is even asked for; a failed attempt would have left
    // an entry of -1 in the index.
    EXPECT_FALSE(builder->materialIndex.contains("neighborhoodpoolwater"));
}

} // namespace
} // namespace wrn::test
