#include "lit_ground_fixture.h"
#include "scene/bounce/lit_ground.h"

#include <gtest/gtest.h>

namespace wrn::scene::litground {
namespace {

using fixture::image;
using fixture::sceneOf;

ThickWall wallOf(WallPoint start, WallPoint end) {
    ThickWall wall;
    wall.start = start;
    wall.end = end;
    wall.startBottom = 0.5f;
    wall.endBottom = 0.25f;
    wall.startTop = 2.5f;
    wall.endTop = 3.0f;
    wall.plainMaterials = {"plaster", "plaster"};
    return wall;
}

Inputs wallInputs() {
    Inputs inputs = fixture::flatInputs();
    inputs.coveringColour = [](const std::string& name) -> std::optional<Colour> {
        if (name == "plaster") return Colour{0.5f, 1.0f, 1.0f};
        return std::nullopt;
    };
    return inputs;
}

// Floor maps of `tiles` x 1 tiles, and a wall map whose texels reflect (0.8, 0.4, 0) unless set otherwise.
Scene wallScene(int tiles, std::vector<ThickWall> walls) {
    Scene scene = sceneOf({image(std::uint32_t(tiles) * 8, 8, {0, 0, 0, 0})});
    scene.lightMaps->wallImage = int(scene.images.size());
    scene.images.push_back(image(8, 4, {102, 51, 0, 0}));
    auto lotWalls = std::make_shared<LotWalls>();
    lotWalls->walls = std::move(walls);
    scene.lotWalls = lotWalls;
    return scene;
}

TEST(LitGroundWalls, keepsUnitAxisWallsInTheirSlotsAndFacesByDirection) {
    ThickWall alongX = wallOf({0, 1}, {1, 1});
    ThickWall alongY = wallOf({2, 0.4f}, {2, 1});
    alongY.plainMaterials = {"plaster", "unknown"};
    ThickWall diagonal = wallOf({0, 0}, {1, 1});
    ThickWall skipped = wallOf({1, 0}, {2, 0});
    skipped.letsLightThrough = true;
    ThickWall upstairs = wallOf({0, 0}, {1, 0});
    upstairs.level = 1;
    Scene scene = wallScene(2, {alongX, alongY, diagonal, skipped, upstairs});
    auto& rects = scene.lightMaps->wallRects;
    rects[{0, 0, 1, 1, 1}] = {0, 0, 2, 2}; // along x, first face: its key runs toward -x, so entry 2
    rects[{0, 2, 0, 2, 1}] = {2, 0, 4, 4}; // along y, first face: toward +y, so entry 1
    rects[{0, 2, 1, 2, 0}] = {4, 0, 6, 4}; // its covering has no colour
    rects[{0, 1, 1, 0, 1}] = {0, 0, 9, 1}; // along x, second face: wider than the wall map
    rects[{0, 0, 0, 1, 1}] = {0, 0, 2, 2}; // the diagonal's
    rects[{0, 1, 0, 2, 0}] = {0, 0, 2, 2}; // the skipped wall's
    const LitGround ground = build(scene, wallInputs());

    // Two cells a tile: 3 x 2 corners, two directions, one level, three entries a slot.
    ASSERT_EQ(ground.walls.size(), 1u * 6 * 3 * 2);
    std::vector<std::array<float, 4>> expected(ground.walls.size());
    const std::size_t xSlot = 1 * 3 + 0;     // my 1, mx 0
    const std::size_t ySlot = 6 + 0 * 3 + 2; // walls along y after the six along x
    expected[3 * xSlot] = {0.25f, 3.0f, 1, 0};
    expected[3 * xSlot + 2] = {0.4f, 0.4f, 0, 0};
    expected[3 * ySlot] = {0.25f, 3.0f, 1, 0};
    expected[3 * ySlot + 1] = {0.4f, 0.4f, 0, 0};
    for (std::size_t i = 0; i < expected.size(); ++i)
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(ground.walls[i][k], expected[i][k], 1e-5f) << "entry " << i << " value " << k;
}

TEST(LitGroundWalls, leavesWallsOutWithoutCoveringColoursOrAWallMap) {
    Scene scene = wallScene(2, {wallOf({0, 1}, {1, 1})});
    Inputs inputs = wallInputs();
    inputs.coveringColour = nullptr;
    EXPECT_TRUE(build(scene, inputs).walls.empty());
    scene.images.back().pixels.pop_back();
    EXPECT_TRUE(build(scene, wallInputs()).walls.empty());
}

TEST(LitGroundWalls, contrastSubtractsTheMeanOfNearbyFacesTakenBeforeAnySubtraction) {
    // Faces along y at x = 0, 1 and 7 on a lot 8 tiles long, each over its own wall-map texel.
    std::vector<ThickWall> walls;
    for (float x : {0.0f, 1.0f, 7.0f}) {
        walls.push_back(wallOf({x, 0}, {x, 1}));
        walls.back().cutFromFront = true;
    }
    Scene scene = wallScene(8, walls);
    scene.images.back() = image(3, 1, {0, 0, 0, 0});
    const std::uint8_t bytes[] = {51, 102, 255};
    for (std::uint32_t i = 0; i < 3; ++i)
        fixture::setTexel(scene.images.back(), i, 0, {bytes[i], 0, 0, 0});
    int column = 0;
    for (int x : {0, 1, 7}) {
        scene.lightMaps->wallRects[{0, x, 0, x, 1}] = {column, 0, column + 1, 1};
        ++column;
    }
    Inputs inputs = wallInputs();
    inputs.coveringColour = [](const std::string&) { return std::optional<Colour>(Colour{1, 1, 1}); };
    const LitGround ground = build(scene, inputs);

    const std::size_t corners = 9 * 2;
    auto face = [&](int x) { return ground.walls[3 * (corners + std::size_t(x)) + 1]; };
    // 0.4 and 0.8 lie a tile apart and share their mean 0.6; the face at x = 7 only sees itself.
    EXPECT_NEAR(face(0)[0], 0.4f - 0.6f, 1e-5f);
    EXPECT_NEAR(face(1)[0], 0.8f - 0.6f, 1e-5f);
    EXPECT_NEAR(face(7)[0], 0.0f, 1e-5f);
    for (int x : {0, 1, 7})
        EXPECT_EQ(face(x)[3], 1.0f) << x;
}

} // namespace
} // namespace wrn::scene::litground
