#include "formats/nhood/faceshape.h"
#include "seed_sink.h"

// A face shape with a baby mesh and points inside and outside the hashed range, and its version-3 form.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    faceshape::FaceShape shape;
    shape.meshes = {{{5, 0, 0}, {{{0.5f, -0.25f, 1}, {0.1f, 0.9f}}, {{150, 0, 0}, {0.1f, 0.9f}}}},
                    {{4, 1, 15}, {{{0.50004f, -0.25f, 1}, {0.2f, 0.8f}}}}};
    std::vector<std::uint8_t> bytes = faceshape::write(shape);
    seeds.add("version-5", bytes);
    bytes[0] = 3;
    seeds.add("version-3", bytes);
}
