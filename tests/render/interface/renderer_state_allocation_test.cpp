/*
 * Refills three lists each frame and gives them to a StubRenderer, twice as a warm-up and then ten
 * times while allocations are counted.
 */
#include "support/allocation_watch.h"
#include "support/stub_renderer.h"

#include <gtest/gtest.h>

#include <vector>

namespace wrn::render {
namespace {

// Once both sides' lists have grown, handing a frame's sprites and particles over allocates nothing.
TEST(RendererStateAllocation, steadyFramesHandListsOverWithoutAllocating) {
    test::StubRenderer state;
    std::vector<Sprite> sprites;
    std::vector<scene::ParticleVertex> vertices;
    std::vector<ParticleBatch> batches;
    const auto frame = [&] {
        sprites.clear();
        sprites.resize(40);
        vertices.clear();
        vertices.resize(600);
        batches.clear();
        batches.resize(4);
        state.showSprites(sprites, true);
        state.showParticles(vertices, batches);
    };
    // One warm-up frame is not enough: its calls give back the renderer's initial empty lists,
    // which the second frame must grow before both sides hold full-sized storage.
    frame();
    frame();
    test::allocation::start();
    for (int i = 0; i < 10; ++i)
        frame();
    test::allocation::stop();
    EXPECT_EQ(test::allocation::requests.load(), 0u);
    EXPECT_EQ(state.sprites.size(), 40u);
    EXPECT_EQ(state.particleVertices.size(), 600u);
}

} // namespace
} // namespace wrn::render
