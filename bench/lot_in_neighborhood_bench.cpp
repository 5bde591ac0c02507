#include "app/lot/lot_in_neighborhood.h"
#include "support/painted_terrain_grid.h"

#include <benchmark/benchmark.h>

#include <string>
#include <utility>

// A played lot of 5,000 instances placed in a neighborhood of 100,000 (a tenth of them near the lot) with its skirt.
// `LotInNeighborhood` is the whole merge; `CopyAndAppendReference` is the plain least it could do: a deep copy of the
// neighborhood scene and the lot's vectors moved onto it with their indices shifted in one loop. The target is at
// most 2 x the reference. Each run starts from a fresh copy of the lot, made outside the timing.
namespace {

using wrn::scene::Instance;
using wrn::scene::Scene;
using wrn::scene::Transform;

constexpr int kNeighborhoodInstances = 100000;
constexpr int kLotInstances = 5000;
constexpr int kMeshes = 200;

wrn::scene::Mesh quadMesh(int material) {
    wrn::scene::Primitive primitive;
    primitive.material = material;
    primitive.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    primitive.indices = {0, 1, 2, 0, 2, 3};
    wrn::scene::Mesh mesh;
    mesh.primitives = {primitive};
    return mesh;
}

Scene sceneOf(int instances, float spread, const std::string& name) {
    Scene scene;
    scene.images.resize(kMeshes / 4);
    for (int i = 0; i < kMeshes / 4; ++i) {
        wrn::scene::Material material;
        material.texture = i;
        scene.materials.push_back(material);
    }
    for (int i = 0; i < kMeshes; ++i)
        scene.meshes.push_back(quadMesh(i % (kMeshes / 4)));
    scene.instances.reserve(std::size_t(instances));
    for (int i = 0; i < instances; ++i) {
        Instance instance;
        instance.mesh = i % kMeshes;
        instance.name = name;
        instance.lightMap = i % (kMeshes / 4);
        instance.transform = Transform::at(float(i % 1000) * spread, float(i / 1000) * spread, 0, 0);
        scene.instances.push_back(std::move(instance));
    }
    return scene;
}

struct Inputs {
    Scene neighborhood = sceneOf(kNeighborhoodInstances, 1.0f, "neighborhood prop");
    Scene lot = sceneOf(kLotInstances, 0.1f, "lot object");
    Scene skirt = sceneOf(50, 1.0f, "lot skirt");
    wrn::scene::LotFootprint footprint{.lotId = 3, .placement = Transform::at(400, 40, 0, 0)};
    wrn::scene::SkirtArea area{0, 0, 100, 1}; // the first 11 of the neighborhood's 100 rows

    Inputs() { neighborhood.paintedTerrain = wrn::test::flatTerrainGrid(101, 101); }
};

const Inputs& inputs() {
    static const Inputs made;
    return made;
}

template <typename T> void shiftedAppend(std::vector<T>& to, std::vector<T>& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

void LotInNeighborhood(benchmark::State& state) {
    const Inputs& in = inputs();
    for (auto _ : state) {
        state.PauseTiming();
        Scene lot = in.lot;
        Scene skirt = in.skirt;
        state.ResumeTiming();
        Scene merged = app::lotInNeighborhood(in.neighborhood, std::move(lot), std::move(skirt), in.footprint, in.area,
                                              nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(merged.instances.data());
        state.PauseTiming();
        { Scene gone = std::move(merged); }
        state.ResumeTiming();
    }
}
BENCHMARK(LotInNeighborhood)->Unit(benchmark::kMillisecond);

void CopyAndAppendReference(benchmark::State& state) {
    const Inputs& in = inputs();
    for (auto _ : state) {
        state.PauseTiming();
        Scene lot = in.lot;
        state.ResumeTiming();
        Scene merged = in.neighborhood;
        const int images = int(merged.images.size());
        const int materials = int(merged.materials.size());
        const int meshes = int(merged.meshes.size());
        for (wrn::scene::Material& material : lot.materials)
            material.texture += images;
        for (wrn::scene::Mesh& mesh : lot.meshes)
            for (wrn::scene::Primitive& primitive : mesh.primitives)
                primitive.material += materials;
        for (Instance& instance : lot.instances) {
            instance.mesh += meshes;
            instance.lightMap += images;
            instance.transform = in.footprint.placement * instance.transform;
        }
        shiftedAppend(merged.images, lot.images);
        shiftedAppend(merged.materials, lot.materials);
        shiftedAppend(merged.meshes, lot.meshes);
        shiftedAppend(merged.instances, lot.instances);
        benchmark::DoNotOptimize(merged.instances.data());
        state.PauseTiming();
        { Scene gone = std::move(merged); }
        state.ResumeTiming();
    }
}
BENCHMARK(CopyAndAppendReference)->Unit(benchmark::kMillisecond);

} // namespace
