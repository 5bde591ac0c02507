/*
 * Checks that lightLotSkirt colours a scene's skirt pieces in place for night or day and returns
 * the indices of the instances it changed. Both tests start from the same mixed scene, so the
 * returned list shows which pieces were picked out and the instances show the colour or switch
 * each one got. Calling it again with the same light returns an empty list, so a caller can take
 * the list as the pieces that need refreshing.
 */
#include "scene/skirt/skirt_light.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace wrn::scene {
namespace {

using Rgba = std::array<float, 4>;
using Rgb = std::array<float, 3>;

// Leaves the looks at their defaults, which the tests rely on: white colour, no layer colour and
// the night switch off.
Instance piece(const std::string& name, Part part, int layer = 0, bool cool = false) {
    Instance i;
    i.name = name;
    i.part = part;
    i.skirtLayer = layer;
    i.coolNightTint = cool;
    return i;
}

// The skirt's pieces and the lot's own, in the order a joined scene holds them.
Scene skirtScene() {
    Scene scene;
    scene.instances = {
        piece("terrain", Part::kScenery),                   // 0: the lot's ground
        piece("lot skirt", Part::kLotSkirt),                // 1
        piece("lot skirt sand", Part::kScenery, 1),         // 2
        piece("lot skirt sand", Part::kScenery, 2),         // 3
        piece("lot skirt roads", Part::kLotSkirt, 0, true), // 4
        piece("lot skirt sea", Part::kLotSkirt, 1),         // 5: only its night switch
        piece("chair", Part::kObject),                      // 6
        piece("wall", Part::kWall),                         // 7
        piece("lot skirt sand", Part::kScenery, 3),         // 8: any other layer
    };
    return scene;
}

TEST(LightLotSkirt, NightColoursEachPieceByItsKindAndSkipsTheLotsOwn) {
    Scene scene = skirtScene();
    EXPECT_EQ(lightLotSkirt(scene, false), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 8}));
    // A reference, so the checks after the second call read the day values from the same
    // instances.
    const auto& in = scene.instances;
    EXPECT_EQ(in[1].color, (Rgb{0.96f, 0.96f, 0.96f}));
    EXPECT_EQ(in[2].layerColour, (Rgba{0.3f, 0.3f, 0.7f, 1.0f}));
    EXPECT_EQ(in[3].layerColour, (Rgba{0.4f, 0.4f, 0.4f, 1.0f}));
    EXPECT_EQ(in[8].layerColour, (Rgba{0.4f, 0.4f, 0.4f, 1.0f}));
    EXPECT_EQ(in[4].color, (Rgb{0.83f, 0.83f, 0.94f}));
    EXPECT_TRUE(in[5].night);
    EXPECT_EQ(in[5].color, (Rgb{1, 1, 1}));
    EXPECT_FALSE(in[5].layerColour);
    for (std::size_t i : {0u, 6u, 7u}) {
        EXPECT_EQ(in[i].color, (Rgb{1, 1, 1}));
        EXPECT_FALSE(in[i].layerColour);
        EXPECT_FALSE(in[i].night);
    }
    EXPECT_TRUE(lightLotSkirt(scene, false).empty());

    EXPECT_EQ(lightLotSkirt(scene, true), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 8}));
    for (std::size_t i : {2u, 3u, 8u})
        EXPECT_EQ(in[i].layerColour, (Rgba{0.965f, 0.965f, 1.0f, 1.0f}));
    EXPECT_EQ(in[1].color, (Rgb{1, 1, 1}));
    EXPECT_EQ(in[4].color, (Rgb{1, 1, 1}));
    EXPECT_FALSE(in[5].night);
    EXPECT_TRUE(lightLotSkirt(scene, true).empty());
}

TEST(LightLotSkirt, ByDayListsOnlySandWithoutAColourAndPiecesNotYetAtTheirDayLook) {
    Scene scene = skirtScene();
    scene.instances[3].layerColour = Rgba{0.965f, 0.965f, 1.0f, 1.0f}; // already lit by day
    scene.instances[4].color = {0.5f, 0.5f, 0.5f};                     // a tint left from before
    // Piece 1 is already white and piece 5 has its night switch off, so neither is listed. Pieces
    // 2 and 8 have no layer colour yet, and 4 must go back to white.
    EXPECT_EQ(lightLotSkirt(scene, true), (std::vector<std::uint32_t>{2, 4, 8}));
    EXPECT_EQ(scene.instances[2].layerColour, (Rgba{0.965f, 0.965f, 1.0f, 1.0f}));
}

} // namespace
} // namespace wrn::scene
