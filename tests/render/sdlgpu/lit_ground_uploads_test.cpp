/*
 * Checks what the lighting upload pass puts on the GPU for a lit ground, its filled light grid and
 * the Zora balls, and what it drops when the input fails a check. A test passes data over with
 * `hand`, runs one update on a command buffer of its own with `run`, then looks at the buffers and
 * the values the renderer keeps. One renderer serves all rounds of a test's loop, so a round also
 * has to deal with what the previous one left.
 */
#include "render/sdlgpu/lighting_uploads.h"

#include <string>

namespace wrn::render {
namespace {

using test::allZero;
using test::Bytes;
using test::bytesOf;
using test::filledGrid;
using test::litGround;
using test::zoraBalls;

class LitGroundUploads : public test::LightingUploads {};

TEST_F(LitGroundUploads, aLitGroundFailingACheckLeavesItsValuesZero) {
    // A ground of 4 x 2 cells on one level needs 8 values per grid and 36 wall slots. Five columns
    // would need 10, and one wall less leaves 35. The negative sides still multiply to 8, so their
    // sign has to be checked on its own; the walls are cleared there so that their count isn't
    // what fails.
    const std::vector<std::pair<const char*, std::function<void(scene::LitGround&)>>> faults = {
        {"no level", [](scene::LitGround& g) { g.levels = 0; }},
        {"unequal grids", [](scene::LitGround& g) { g.average.pop_back(); }},
        {"a length not levels x width x height", [](scene::LitGround& g) { g.columns = 5; }},
        {"a wall list short of its slots", [](scene::LitGround& g) { g.walls.pop_back(); }},
        {"no cells", [](scene::LitGround& g) { g.direct.clear(), g.indirect.clear(), g.average.clear(); }},
        {"negative sides", [](scene::LitGround& g) { g.columns = -4, g.rows = -2, g.walls.clear(); }},
    };
    for (const auto& [name, fault] : faults) {
        SCOPED_TRACE(name);
        // A valid one first: a failing one takes its place and its buffers go.
        std::shared_ptr<scene::LitGround> ground = litGround();
        ground->objects = filledGrid();
        hand({}, ground);
        run([&](const SdlGpuRenderer::Frame& f) { renderer->lightingUploadPass().updateLitGround(f); });
        // Shows that the valid ground did upload its filled light, so the null buffer below means
        // a release and not a buffer that was never made.
        ASSERT_NE(renderer->filledLightBuffer(), nullptr);
        ground = litGround();
        ground->objects = filledGrid();
        fault(*ground);
        hand({}, ground);
        run([&](const SdlGpuRenderer::Frame& f) { renderer->lightingUploadPass().updateLitGround(f); });
        EXPECT_TRUE(allZero(renderer->litGroundValues()));
        EXPECT_EQ(renderer->litGroundBuffer(), nullptr);
        EXPECT_TRUE(allZero(renderer->filledLightValues())); // no filled light without a lit ground
        EXPECT_EQ(renderer->filledLightBuffer(), nullptr);
    }
}

TEST_F(LitGroundUploads, aValidLitGroundUploadsItsGridsAndWalls) {
    for (const bool walls : {true, false}) {
        SCOPED_TRACE(walls);
        const std::shared_ptr<scene::LitGround> ground = litGround(walls);
        hand({}, ground);
        run([&](const SdlGpuRenderer::Frame& f) { renderer->lightingUploadPass().updateLitGround(f); });
        // The buffer holds direct, indirect, average and then the walls, without gaps: 3 x 8 + 36
        // = 60 cells or 960 bytes with walls, 24 cells or 384 bytes without.
        std::vector<std::array<float, 4>> cells = ground->direct;
        for (const auto* grid : {&ground->indirect, &ground->average, &ground->walls})
            cells.insert(cells.end(), grid->begin(), grid->end());
        ASSERT_NE(renderer->litGroundBuffer(), nullptr);
        EXPECT_EQ(test::readBuffer(device, renderer->litGroundBuffer(), std::uint32_t(cells.size() * 16)),
                  bytesOf(cells));
        // Twelve transform values, then columns, rows, levels and the renderer factor. The last
        // value listed is 1 with walls and 0 without, and the two after it stay zero.
        const std::array<float, 20> expected{1, 0, 0, 2, 0, 1, 0, 3, 0, 0, 1, 4, 4, 2, 1, 1.3f, 2, walls ? 1.0f : 0.0f};
        EXPECT_EQ(renderer->litGroundValues(), expected);
    }
}

TEST_F(LitGroundUploads, theFilledGridIsUploadedOnlyWhenItsCountMatchesItsChain) {
    // The two levels have 3 x 2 x 1 + 2 x 1 x 1 = 8 cells of six values, so 48 is right, 47 is one
    // short and 36 covers the first level alone. 48 runs first, so the next round must also drop
    // its buffer.
    for (const std::size_t count : {48u, 47u, 36u}) {
        SCOPED_TRACE(count);
        const std::shared_ptr<scene::LitGround> ground = litGround();
        ground->objects = filledGrid(count);
        hand({}, ground);
        run([&](const SdlGpuRenderer::Frame& f) { renderer->lightingUploadPass().updateLitGround(f); });
        if (count != 48) {
            EXPECT_TRUE(allZero(renderer->filledLightValues()));
            EXPECT_EQ(renderer->filledLightBuffer(), nullptr);
            continue;
        }
        ASSERT_NE(renderer->filledLightBuffer(), nullptr);
        EXPECT_EQ(test::readBuffer(device, renderer->filledLightBuffer(), 48 * 4), bytesOf(ground->objects->values));
        // Origin and cell size, then the three side lengths and the number of levels.
        EXPECT_EQ(renderer->filledLightValues(), (std::array<float, 8>{1, 2, 3, 0.5f, 3, 2, 1, 2}));
    }
}

TEST_F(LitGroundUploads, ballsGoUpInWholeZoraUpTo1536AndOnlyWhenTheyChange) {
    const auto update = [&] {
        run([&](const SdlGpuRenderer::Frame& f) { renderer->lightingUploadPass().updateZoraBalls(f); });
    };
    hand({}, {}, zoraBalls(2));
    update();
    EXPECT_EQ(renderer->zoraBallCount(), 0u);
    EXPECT_EQ(renderer->zoraBallBuffer(), nullptr); // no whole Zora, no buffer
    struct Case {
        std::size_t given;
        std::size_t uploaded;
    };
    // Three balls make one Zora: of 4 balls one is left over, and 1600 are cut to 1536, which is
    // 512 Zora.
    for (const Case c : {Case{4, 3}, Case{1600, 1536}, Case{1536, 1536}}) {
        SCOPED_TRACE(c.given);
        const std::vector<std::array<float, 4>> given = zoraBalls(c.given);
        hand({}, {}, given);
        update();
        EXPECT_EQ(renderer->zoraBallCount(), c.uploaded / 3);
        ASSERT_NE(renderer->zoraBallBuffer(), nullptr);
        const std::vector<std::array<float, 4>> first(given.begin(), given.begin() + std::ptrdiff_t(c.uploaded));
        EXPECT_EQ(test::readBuffer(device, renderer->zoraBallBuffer(), std::uint32_t(c.uploaded * 16)), bytesOf(first));
    }
    // The same balls again map nothing: a map that would fail leaves the count as it is.
    test::hooks::failNth(test::hooks::Call::Map, 1, "no mapping");
    // Nothing is mapped in this update, so the failure stays armed and the changed balls further
    // down are the first to meet it.
    hand({}, {}, zoraBalls(1536));
    update();
    EXPECT_EQ(renderer->zoraBallCount(), 512u);
    // Changed ones whose upload fails give no count.
    hand({}, {}, zoraBalls(6));
    update();
    EXPECT_EQ(renderer->zoraBallCount(), 0u);
    test::hooks::clearFailures();
}

TEST_F(LitGroundUploads, aBallBufferThatCantBeMadeLeavesNoBalls) {
    test::hooks::failNth(test::hooks::Call::Buffer, 1, "no buffer");
    hand({}, {}, zoraBalls(6));
    run([&](const SdlGpuRenderer::Frame& f) { renderer->lightingUploadPass().updateZoraBalls(f); });
    EXPECT_EQ(renderer->zoraBallCount(), 0u);
    EXPECT_EQ(renderer->zoraBallBuffer(), nullptr);
    // The armed failure hit one buffer and is used up, so the next balls upload as usual: 9 / 3 =
    // 3 Zora.
    hand({}, {}, zoraBalls(9));
    run([&](const SdlGpuRenderer::Frame& f) { renderer->lightingUploadPass().updateZoraBalls(f); });
    EXPECT_EQ(renderer->zoraBallCount(), 3u);
}

} // namespace
} // namespace wrn::render
