#pragma once

#include "render/plan/frame_plan.h"
#include "support/fake_resource_query.h"
#include "support/scene_fixture.h"
#include "support/stub_renderer.h"

#include <vector>

namespace wrn::test {

// A renderer state, its uploaded meshes and a view of the origin from the south, with the frame's three lists.
struct PlanWorld {
    StubRenderer state;
    FakeResourceQuery query;
    render::MeshData data;
    render::Camera camera;
    render::FrameView view;
    std::vector<render::Draw> opaque, layers, blended;

    PlanWorld() {
        camera.eye = {0, -20, 10};
        camera.target = {0, 0, 0};
        view = render::FrameView::make(camera, 640, 480);
    }

    // Packs the mesh against the state's materials, so add materials first.
    int addMesh(const scene::Mesh& mesh) {
        const auto slot = static_cast<unsigned>(query.packed.size());
        query.packed.push_back(render::packMesh(mesh, state.materials, slot, data));
        return static_cast<int>(slot);
    }

    scene::Instance& addInstance(int mesh, float x = 0, float y = 0, float z = 0) {
        scene::Instance in;
        in.mesh = mesh;
        in.transform = scene::Transform::at(x, y, z, 0);
        state.instances.push_back(in);
        state.jointRows.push_back(-1);
        state.morphRows.push_back(-1);
        return state.instances.back();
    }

    void collect() {
        opaque.clear();
        layers.clear();
        blended.clear();
        render::FramePlan::collectDraws(state, query, view, opaque, layers, blended);
    }

    // A draw of the first primitive of the instance's mesh with the given material.
    render::Draw drawOf(std::size_t instance, const scene::Material* material, std::size_t primitive = 0) const {
        const auto& in = state.instances[instance];
        return {&query.packed[static_cast<std::size_t>(in.mesh)].primitives[primitive], &in, material, 0, 1, 1};
    }
};

} // namespace wrn::test
