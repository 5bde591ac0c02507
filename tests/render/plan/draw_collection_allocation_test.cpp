#include "plan_world.h"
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
    for (int i = 0; i < 7; ++i)
        prims.push_back(test::SceneFixture::quad(0, 1, false, i));
    const int mesh = w.addMesh(test::SceneFixture::mesh(prims));
    for (int i = 0; i < 60; ++i) {
        w.addInstance(mesh, float(i % 8) - 4, float(i / 8), 0).lighting = 0;
        w.state.instances.back().part = scene::Part::kObject;
    }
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
    EXPECT_EQ(w.opaque.size() + w.layers.size() + w.blended.size(), 60u * 7u);
    EXPECT_GT(sum, 0.0f);
}

} // namespace
} // namespace wrn::render
