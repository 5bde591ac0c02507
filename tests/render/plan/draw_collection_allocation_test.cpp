/*
 * Warms up three kinds of frame planning and then repeats them while allocations are counted: draw
 * collection with uniforms, shadow caster lists and mirror images. The output lists live outside
 * the repeated part, because their capacity is what makes later frames free of requests. Each test
 * also checks how much was planned, so a count of zero cannot come from doing no work.
 */
#include "plan_world.h"
#include "render/plan/mirror_views.h"
#include "support/allocation_watch.h"

#include <gtest/gtest.h>

namespace wrn::render {
namespace {

// Once the lists and the scratch have grown, a frame's collection and uniforms allocate nothing.
TEST(DrawCollectionAllocation, AWarmFrameAllocatesNothing) {
    test::PlanWorld w;
    w.state.materials = test::SceneFixture::everyBlendMode();
    scene::ObjectLighting lighting;
    lighting.lights.resize(8);
    w.state.lightings = {lighting};
    std::vector<scene::Primitive> prims;
    // One quad for each of the seven materials, whose blend modes run from 0 to 6, spreads the
    // draws over all three lists.
    for (int i = 0; i < 7; ++i)
        prims.push_back(test::SceneFixture::quad(0, 1, false, i));
    const int mesh = w.addMesh(test::SceneFixture::mesh(prims));
    for (int i = 0; i < 60; ++i) {
        w.addInstance(mesh, float(i % 8) - 4, float(i / 8), 0).lighting = 0;
        w.state.instances.back().part = scene::Part::kObject;
    }
    // Adding up a value from each result puts the uniforms to use, and the final check that the
    // sum is positive shows that light reached them.
    float sum = 0;
    const auto frame = [&] {
        w.collect();
        for (const auto* list : {&w.opaque, &w.layers, &w.blended})
            for (const Draw& d : *list)
                sum += FramePlan::uniformsFor(w.state, w.query, w.view, d, list == &w.opaque ? 0 : 1).diffuse[0];
    };
    frame();
    frame();
    test::allocation::start();
    frame();
    test::allocation::stop();
    EXPECT_EQ(test::allocation::requests.load(), 0u);
    // All 420 draws are present, so none of the 60 instances, set out on a grid, was culled.
    EXPECT_EQ(w.opaque.size() + w.layers.size() + w.blended.size(), 60u * 7u);
    EXPECT_GT(sum, 0.0f);
}

// The Zora shadow casters' lists, kept by the caller, are refilled without a request once they have grown; the
// same with fewer casters than before, and again with as many.
TEST(DrawCollectionAllocation, WarmShadowCasterPlanningAllocatesNothing) {
    test::PlanWorld w;
    w.state.materials = {test::SceneFixture::material()};
    const int mesh = w.addMesh(test::SceneFixture::mesh(
        {test::SceneFixture::skinnedStrip(), test::SceneFixture::quad(), test::SceneFixture::skinnedStrip(2)}));
    for (std::size_t c = 0; c < 4; ++c) {
        w.addInstance(mesh, float(c), 0, 0);
        w.state.jointRows.back() = static_cast<std::int32_t>(c);
        ShadowCaster caster;
        caster.instances = {c};
        caster.position = {float(c), 0, 0};
        w.state.shadows.casters.push_back(caster);
    }
    // Copied before the watch starts, since building this vector allocates.
    std::vector<ShadowCaster> fewer(w.state.shadows.casters.begin(), w.state.shadows.casters.begin() + 2);
    std::vector<std::vector<Draw>> lists;
    // One pass with all four casters grows the lists to the largest size needed later.
    FramePlan::shadowCasters(w.state, w.query, lists);
    std::size_t drawn = 0;
    test::allocation::start();
    for (int frame = 0; frame < 3; ++frame) {
        // Swapping exchanges the vectors' storage without allocating, so the three frames see 4, 2
        // and 4 casters.
        if (frame > 0) w.state.shadows.casters.swap(fewer);
        for (const std::vector<Draw>& list : FramePlan::shadowCasters(w.state, w.query, lists))
            drawn += list.size();
    }
    test::allocation::stop();
    EXPECT_EQ(test::allocation::requests.load(), 0u);
    // Each caster yields two draws, for the two skinned strips; the plain quad between them is
    // left out. That makes 10 * 2 = 20.
    EXPECT_EQ(drawn, (4u + 2u + 4u) * 2u);
}

// A wall mirror's images, in the caller's lists, are planned again each frame without a request.
TEST(DrawCollectionAllocation, WarmMirrorPlanningAllocatesNothing) {
    // The first and third glass lie in the same plane and share image 0, while the second gets
    // image 1. Hence two images for three glasses.
    const std::vector<MirrorGlass> glasses{{{1, 0, 0, -3}, {-0.5f, 0, -0.5f, 0}},
                                           {{0, 1, 0, -2}, {0.2f, 0.6f, 0, 0.4f}},
                                           {{1, 0, 0, -3}, {0.1f, 0.3f, -0.2f, 0.1f}}};
    std::vector<MirrorImage> images;
    std::vector<int> glassImage;
    planMirrors(glasses, 2, images, glassImage);
    test::allocation::start();
    for (int frame = 0; frame < 3; ++frame)
        planMirrors(glasses, 2, images, glassImage);
    test::allocation::stop();
    EXPECT_EQ(test::allocation::requests.load(), 0u);
    EXPECT_EQ(images.size(), 2u);
    EXPECT_EQ(glassImage, (std::vector<int>{0, 1, 0}));
}

} // namespace
} // namespace wrn::render
