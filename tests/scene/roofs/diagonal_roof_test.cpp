#include "scene/roofs/roof_shapes.h"

#include "scene/roofs/roof_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wrn::test {
namespace {

using scene::DiagonalRoof;
using scene::RoofPoint;

DiagonalRoof diagonal(std::uint32_t kind, float x1, float y1, float x2, float y2,
                      const content::PagodaTuning* tuning = nullptr) {
    std::optional<DiagonalRoof> roof = DiagonalRoof::of(roofEntry(kind, x1, y1, x2, y2), 0, tuning);
    if (!roof) throw std::runtime_error("no diagonal roof");
    return *roof;
}

TEST(DiagonalRoof, AHipTurnedOnItsCornersHasAQuarterTileGrid) {
    const DiagonalRoof roof = diagonal(12, 2, 0, 2, 4);
    EXPECT_EQ(roof.footCorners, (std::array<RoofPoint, 4>{{{0, 2}, {2, 0}, {4, 2}, {2, 4}}}));
    EXPECT_EQ(roof.corners, (std::array<RoofPoint, 4>{{{-1, 2}, {2, -1}, {5, 2}, {2, 5}}}));
    EXPECT_EQ(roof.columns, 13);
    EXPECT_EQ(roof.rows, 13);
    EXPECT_EQ(roof.at(0, 0), (RoofPoint{2, -1}));
    EXPECT_EQ(roof.at(12, 0), (RoofPoint{5, 2}));
    EXPECT_EQ(roof.at(12, 12), (RoofPoint{2, 5}));
    EXPECT_TRUE(roof.ridgeAlongColumns);
    EXPECT_TRUE(roof.forwardColumns);
    EXPECT_TRUE(roof.forwardRows);
    EXPECT_TRUE(roof.lowered);
    EXPECT_FLOAT_EQ(roof.value(6, 6), 6);
    EXPECT_FLOAT_EQ(roof.value(3, 11), 1);
    EXPECT_NEAR(roof.top(), 1.7013f, 1e-4f);
    EXPECT_NE(roof.ridgeMask(6, 6), 0);
    EXPECT_EQ(roof.ridgeMask(5, 6), 0);
    EXPECT_EQ(roof.ridgeMask(13, 6), 0);
    EXPECT_EQ(roof.tiles, (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {1, 2}, {2, 2}}));
}

TEST(DiagonalRoof, HeightIsTheSurfaceInsideTheOutlineOnly) {
    const DiagonalRoof roof = diagonal(12, 2, 0, 2, 4);
    for (auto [x, y] : {std::pair{-1.02f, 2.0f}, {2.0f, -1.02f}, {5.02f, 2.0f}, {2.0f, 5.02f}, {0.0f, 0.0f}})
        EXPECT_EQ(roof.height(x, y), scene::kBelowEveryRoof) << x << " " << y;
    for (auto [x, y] : {std::pair{2.0f, 2.0f}, {2.3f, 1.1f}, {3.5f, 2.2f}, {-0.98f, 2.0f}, {1.6f, 3.9f}})
        EXPECT_NEAR(roof.height(x, y), roof.surface(x, y), 1e-5f) << x << " " << y;
    EXPECT_NEAR(roof.surface(2, 2), roof.top(), 1e-5f);
    EXPECT_NEAR(roof.surface(2, -1), -0.42f, 1e-6f);
}

TEST(DiagonalRoof, ValuesFollowTheKindsProfile) {
    EXPECT_FLOAT_EQ(diagonal(10, 2, 0, 2, 4).value(0, 6), 6);
    EXPECT_FLOAT_EQ(diagonal(11, 2, 0, 2, 4).value(0, 6), 0);
    EXPECT_FLOAT_EQ(diagonal(11, 2, 0, 2, 4).value(6, 0), 6);
    EXPECT_FLOAT_EQ(diagonal(13, 2, 0, 2, 4).value(0, 12), 12.08f);
    EXPECT_FLOAT_EQ(diagonal(13, 2, 4, 2, 0).value(0, 12), 0.08f); // dragged the other way
    const DiagonalRoof half = diagonal(14, 2, 0, 2, 4);            // doubled across its rows' far end
    EXPECT_FALSE(half.ridgeAlongColumns);
    EXPECT_FLOAT_EQ(half.value(6, 12), 6);
    EXPECT_FLOAT_EQ(half.value(6, 0), 0);
}

TEST(DiagonalRoof, TheLayersDropBelowTheTopWithoutTheLift) {
    std::optional<DiagonalRoof> roof = DiagonalRoof::of(roofEntry(12, 2, 0, 2, 4, 0.2f), 1, nullptr);
    ASSERT_TRUE(roof);
    EXPECT_FLOAT_EQ(roof->z(6, 6), 1 + 0.3f + 0.2f * 6 * 0.70710677f - 0.42f);
    EXPECT_FLOAT_EQ(roof->z(6, 6, 0), 0.2f * 0.70710677f * 6 - (0.42f - 1));
    EXPECT_FLOAT_EQ(roof->z(6, 6, 2), 0.2f * 0.70710677f * 6 - (0.67f - 1));
    EXPECT_EQ(roof->z(6, 6, 3), 0.0f);
    EXPECT_EQ(roof->z(13, 6), 0.0f);
    EXPECT_EQ(roof->z(-1, 6, 0), 0.0f);
}

TEST(DiagonalRoof, OnlyTheDiagonalFamilyHasAShape) {
    for (std::uint32_t kind : {0u, 1u, 4u, 7u, 8u, 9u, 15u, 16u, 22u})
        EXPECT_FALSE(DiagonalRoof::of(roofEntry(kind, 2, 0, 2, 4), 0, nullptr)) << kind;
    for (std::uint32_t kind : {19u, 20u, 21u})
        EXPECT_FALSE(DiagonalRoof::of(roofEntry(kind, 2, 0, 2, 4), 0, nullptr)) << kind;
    EXPECT_FALSE(DiagonalRoof::of(roofEntry(12, 2, 0, 2, 400), 0, nullptr));
    EXPECT_FALSE(DiagonalRoof::of(roofEntry(12, 2, NAN, 2, 4), 0, nullptr));
}

TEST(DiagonalRoof, PagodasReadAsThePlainKindsTheyFollow) {
    const content::PagodaTuning tuning;
    EXPECT_EQ(diagonal(19, 2, 0, 2, 4, &tuning).shape(), 12);
    EXPECT_EQ(diagonal(20, 2, 0, 2, 4, &tuning).shape(), 10);
    EXPECT_EQ(diagonal(21, 2, 0, 2, 4, &tuning).shape(), 13);
    EXPECT_EQ(diagonal(11, 2, 0, 2, 4).shape(), 11);
}

TEST(DiagonalRoof, PagodaEavesWidenTheOutlineUpToTheLimit) {
    content::PagodaTuning tuning;
    const DiagonalRoof plain = diagonal(19, 2, 0, 2, 4, &tuning); // eaves of 3 each way
    EXPECT_EQ(plain.corners[0], (RoofPoint{-3, 2}));
    EXPECT_EQ(plain.corners[1], (RoofPoint{2, -3}));
    // A pagoda's tiles lie inside its footprint shrunk by half a tile at each corner.
    const std::vector<std::pair<int, int>> middle{{2, 2}, {3, 2}, {2, 3}, {3, 3}};
    EXPECT_EQ(diagonal(19, 3, 0, 3, 6, &tuning).tiles, middle);
    EXPECT_EQ(diagonal(12, 3, 0, 3, 6).tiles.size(), 12u);
    tuning.diagonalEaveX = 1000;
    EXPECT_FALSE(DiagonalRoof::of(roofEntry(19, 2, 0, 2, 4), 0, &tuning));
}

TEST(DiagonalRoof, HipMasksMarkTheDiagonalHips) {
    const DiagonalRoof hip = diagonal(12, 2, 0, 2, 4);
    EXPECT_EQ(hip.hipMask(2, 2), 10);
    EXPECT_EQ(hip.hipMask(2, 10), 6);
    EXPECT_EQ(hip.hipMask(10, 2), 9);
    EXPECT_EQ(hip.hipMask(10, 10), 5);
    EXPECT_EQ(hip.hipMask(3, 2), 0);
    EXPECT_EQ(diagonal(10, 2, 0, 2, 4).hipMask(2, 2), 0);
    // A half hip of 13 by 13 doubles its rows: its far rows hold no hip of their own.
    const DiagonalRoof half = diagonal(14, 2, 0, 2, 4);
    EXPECT_EQ(half.hipMask(2, 2), 10);
    EXPECT_EQ(half.hipMask(2, 10), 0);
    EXPECT_EQ(half.hipMask(10, 2), 9);
}

} // namespace
} // namespace wrn::test
