/*
 * Compares full frame planning with a bare loop over the same deterministic scene, built outside
 * the timed part. The planning path refills three draw lists through FramePlan::collectDraws, then
 * computes uniforms for each listed draw; the plain path walks instances and packed primitives
 * directly and keeps no lists. Both sum a float from the records they make and hand it to
 * DoNotOptimize, so the work stays observable. An instance's mesh and lighting numbers are plain
 * indices into the packed meshes and lightings, so the fill order of those lists matters.
 */
#include "render/plan/frame_plan.h"
#include "support/fake_resource_query.h"
#include "support/scene_fixture.h"
#include "support/stub_renderer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

// One frame's planning of 2,000 instances of 3 primitives (300 materials, a quarter blended, 8 lamps each), all in
// view: collection, then the uniforms of every draw. Beside it, a plain loop doing the least a frame must: the
// clip matrix of each instance and one uniform record a draw. Target: under 3 ms a frame, no allocation once warm.
namespace {

using namespace wrn;

constexpr int kInstances = 2000;
constexpr int kMaterials = 300;

struct Frame {
    test::StubRenderer state;
    test::FakeResourceQuery query;
    render::MeshData data;
    render::Camera camera;
    render::FrameView view;
    std::vector<render::Draw> opaque, layers, blended;

    Frame() {
        // Of the 300 materials, 75 get 2 (multiples of 4), 75 get 1 (multiples of 3 but not of 4)
        // and 150 get 0. They must exist before the meshes below, because packMesh reads them.
        for (int m = 0; m < kMaterials; ++m)
            state.materials.push_back(test::SceneFixture::material(m % 4 == 0 ? 2 : m % 3 == 0 ? 1 : 0, m % 5));
        // The material number runs from 0 to 299 (mesh 99, p 2), so no two primitives share a
        // material. With 20 instances a mesh, the scene holds 6,000 primitives.
        for (int mesh = 0; mesh < 100; ++mesh) {
            std::vector<scene::Primitive> prims;
            for (int p = 0; p < 3; ++p)
                prims.push_back(test::SceneFixture::quad(0, 0.5f, false, (mesh * 3 + p) % kMaterials));
            query.packed.push_back(
                render::packMesh(test::SceneFixture::mesh(prims), state.materials, static_cast<unsigned>(mesh), data));
        }
        for (int i = 0; i < kInstances; ++i) {
            scene::ObjectLighting lighting;
            lighting.ambient = {0.2f, 0.2f, 0.2f};
            for (int l = 0; l < 8; ++l) {
                scene::ObjectLighting::Light light;
                light.colour = {1.0f / float(l + 1), 0.5f, 0.25f};
                light.point = l % 2 == 1;
                light.range = 5;
                light.position = {float(l), 0, 3};
                // Light 0 is the sun; lights 1, 3, 5 and 7 are point lights.
                light.sun = l == 0;
                lighting.lights.push_back(light);
            }
            state.lightings.push_back(lighting);
            scene::Instance in;
            in.mesh = i % 100;
            in.part = scene::Part::kObject;
            in.lighting = i;
            // Instances stand on a grid 50 wide and 40 deep: i = 1999 lands at x = 24, y = 39.
            in.transform = scene::Transform::at(float(i % 50) - 25, float(i / 50), 0, 0);
            state.instances.push_back(in);
        }
        camera.eye = {0, -30, 40};
        camera.target = {0, 20, 0};
        camera.fovY = 1.6f;
        view = render::FrameView::make(camera, 1280, 720);
    }

    float plan() {
        // Clearing keeps the capacity, so a repeated plan of the same scene refills the lists
        // without growing them.
        opaque.clear();
        layers.clear();
        blended.clear();
        render::FramePlan::collectDraws(state, query, view, opaque, layers, blended);
        float sum = 0;
        for (const auto* list : {&opaque, &layers, &blended})
            for (const render::Draw& d : *list)
                sum += render::FramePlan::uniformsFor(state, query, view, d, list == &opaque ? 0 : 1).ambient[0];
        return sum;
    }
};

void BM_FramePlan(benchmark::State& run) {
    Frame frame;
    // This untimed pass grows the three lists to their working size before measuring starts.
    frame.plan();
    for (auto _ : run)
        benchmark::DoNotOptimize(frame.plan());
    run.counters["draws"] = static_cast<double>(frame.opaque.size() + frame.layers.size() + frame.blended.size());
}
BENCHMARK(BM_FramePlan)->Unit(benchmark::kMillisecond);

// The reference: per instance its clip matrix, per primitive one record with its two matrices filled.
void BM_PlainLoop(benchmark::State& run) {
    Frame frame;
    for (auto _ : run) {
        float sum = 0;
        for (const scene::Instance& in : frame.state.instances) {
            const render::Mat4 model = render::modelMatrix(in.transform);
            // Computed once per instance and shared by its three primitives.
            const render::Mat4 clip = frame.view.viewProj * model;
            for (const render::GpuPrimitive& p : frame.query.packed[std::size_t(in.mesh)].primitives) {
                render::DrawUniforms u{};
                std::memcpy(u.viewProj.data(), clip.m.data(), sizeof(u.viewProj));
                std::memcpy(u.model.data(), model.m.data(), sizeof(u.model));
                u.ambient = frame.state.lightings[std::size_t(in.lighting)].ambient;
                sum += u.ambient[0] + float(p.indexCount);
                // Makes the whole record count as used; otherwise the copies into it could be
                // dropped, as the sum reads only the ambient.
                benchmark::DoNotOptimize(u);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);

} // namespace
