/*
 * Writes three geometry data resources, each the whole input of its target with no length in
 * front. overlayGeometry puts the given elements into a model of one mesh, lets the model builder
 * encode it and keeps just the geometry data.
 */
#include "seed_sink.h"
#include "support/scene_resources.h"

// Geometry data of an overlay with positions and colours, one with a mask's alpha and one with packed positions.
namespace {

std::vector<std::uint8_t> overlayGeometry(std::vector<wrn::test::ModelElement> elements) {
    wrn::test::ModelSpec spec;
    spec.name = "beard";
    spec.geometries = {{.name = "beard_gmnd", .meshes = {{.name = "beard_gmdc"}}}};
    spec.geometries[0].meshes[0].groups = {{.name = "beard", .elements = std::move(elements)}};
    for (const wrn::test::SceneResource& r : wrn::test::modelResources(spec))
        if (r.key.type == wrn::test::scenetype::kGmdc) return r.bytes;
    // Reached only when the builder gave no geometry data; the seed would then be empty.
    return {};
}

} // namespace

void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using namespace wrn::test::elementkind;
    seeds.add("positions.bin", overlayGeometry({{.kind = kNormals, .floats = {0, 0, 1, 0, 0, 1}},
                                                {.kind = kPositions, .floats = {0, 0, 0, 1, 0.5f, 0}}}));
    // Six position floats make two vertices, and each has four colour bytes with the alpha last:
    // 200 for the first, 20 for the second.
    seeds.add("mask.bin", overlayGeometry({{.kind = kNormals, .floats = {0, 0, 1}},
                                           {.kind = kPositions, .floats = {0, 1, 0, 2, 1, 0}},
                                           {.kind = kColours, .packed = {0, 0, 0, 200, 0, 0, 0, 20}}}));
    seeds.add("packed.bin",
              overlayGeometry({{.kind = kNormals, .floats = {0, 0, 1}}, {.kind = kPositions, .packed = {1, 2, 3, 4}}}));
}
