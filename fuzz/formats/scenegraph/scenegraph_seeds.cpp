/*
 * Reuses the lossless samples, then adds three lights, each wrapped as the single block of a
 * resource, and two scene object records stored without that wrapping.
 */
#include "seed_sink.h"
#include "support/rcol_builder.h"
#include "support/rcol_samples.h"

// The lossless samples (nodes, data lists, shapes, meshes, materials), then lights and scene objects.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using namespace test;
    for (const RcolSample& sample : rcolSamples())
        seeds.add(sample.name, sample.bytes);
    seeds.add("ambientLight",
              rcolResource({{0, lightBlock({.kind = "cAmbientLight", .name = "sky", .values = {1, 2, 3, 4, 5}})}}));
    seeds.add("spotLight",
              rcolResource({{0, lightBlock({.kind = "cSpotLight", .values = {1, 2, 3, 4, 5, 6, 7, 8, 9}})}}));
    // Differs from the ambient light in kind and in its explicit graph version.
    seeds.add(
        "directionalLightOldGraph",
        rcolResource({{0, lightBlock({.kind = "cDirectionalLight", .graphVersion = 3, .values = {1, 2, 3, 4, 5}})}}));
    // Three leading bytes put the record at offset 3, so a reader has to find it past other data;
    // the version 16 seed has none in front.
    Bytes object{1, 2, 3};
    Bytes record = sceneObjectRecord(17, "chair", {{.materials = {{"a", "b"}}}, {.text = "leg", .word = 2}});
    object.insert(object.end(), record.begin(), record.end());
    seeds.add("sceneObject", object);
    seeds.add("sceneObjectVersion16", sceneObjectRecord(16, "old", {{.text = "n"}}));
}
