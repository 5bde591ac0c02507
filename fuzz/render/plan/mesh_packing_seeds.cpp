/*
 * Turns fixture meshes into seeds with the encoder that matches the target's decoder, so that
 * fuzzing starts from lists that belong together.
 */
#include "render/plan/mesh_bytes.h"
#include "seed_sink.h"
#include "support/scene_fixture.h"

// Meshes of the packing tests: flat mirror quads, a box, skinned strips with and without morphs, broken lists.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using test::SceneFixture;
    const auto add = [&](const char* name, const scene::Mesh& mesh) { seeds.add(name, meshbytes::encode(mesh)); };
    add("mirror_quads.bin", SceneFixture::mesh({SceneFixture::quad(1), SceneFixture::quad(2, 1, true)}));
    add("box.bin", SceneFixture::mesh({SceneFixture::box({0, 0, 0}, {1, 2, 3})}));
    add("skinned_morphs.bin", SceneFixture::mesh({SceneFixture::skinnedStrip(3, {0, 7, 2}, 1)}, 3));
    add("skinned_plain.bin", SceneFixture::mesh({SceneFixture::skinnedStrip(2, {}, 1)}));
    scene::Primitive bad = SceneFixture::quad();
    // Index 9 lies past the four corners of a quad.
    bad.indices.back() = 9;
    scene::Primitive shortNormals = SceneFixture::quad();
    // Five floats are neither a whole number of normals nor enough for the quad's vertices.
    shortNormals.normals.resize(5);
    add("broken.bin", SceneFixture::mesh({bad, shortNormals, SceneFixture::quad(0, 1, false, 7)}));
}
