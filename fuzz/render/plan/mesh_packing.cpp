/*
 * Decodes the input to a mesh, packs it with two fixed materials and checks the ranges each packed
 * primitive states against the sizes of the shared streams. The range sums are widened to size_t,
 * so that where it has 64 bits a large 32-bit offset can't wrap round and pass. The helpers then
 * run on the unpacked primitives.
 */
#include "render/plan/mesh_packing.h"
#include "fuzz_target.h"
#include "render/plan/mesh_bytes.h"

// Any mesh packs into ranges that hold: every packed index below its primitive's vertex count, every skin record
// inside the skin stream, every morph base inside the morph stream; the plane and curvature helpers take any
// primitive.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace wrn;
    const scene::Mesh mesh = fuzz::meshbytes::decode(fuzz::bytesOf(data, size));
    const std::vector<scene::Material> materials = fuzz::meshbytes::materials();
    render::MeshData packed;
    const render::GpuMesh result = render::packMesh(mesh, materials, 0, packed);
    for (const render::GpuPrimitive& p : result.primitives) {
        // Must come before the loop below, which reads the stream within this range.
        fuzz::require(std::size_t{p.firstIndex} + p.indexCount <= packed.indices.size(), "indices past the stream");
        for (std::uint32_t i = 0; i < p.indexCount; ++i)
            fuzz::require(packed.indices[p.firstIndex + i] < p.vertexCount, "an index past its primitive");
        fuzz::require((std::size_t{p.firstVertex} + p.vertexCount) * render::MeshData::kVertexFloats <=
                          packed.vertices.size(),
                      "vertices past the stream");
        if (!p.skinned) continue;
        const std::size_t end = std::size_t{p.skinOffset} + std::size_t{p.vertexCount} * render::MeshData::kSkinBytes;
        fuzz::require(end <= packed.skin.size(), "skin records past the stream");
        // A record keeps its morph base as a little-endian word at byte 20; stepping by a whole
        // record reaches the same field of the next vertex.
        for (std::size_t at = p.skinOffset + 20; at < end; at += render::MeshData::kSkinBytes) {
            const std::uint32_t base = std::uint32_t{packed.skin[at]} | std::uint32_t{packed.skin[at + 1]} << 8 |
                                       std::uint32_t{packed.skin[at + 2]} << 16 |
                                       std::uint32_t{packed.skin[at + 3]} << 24;
            // A base counts blocks of kMorphFloats floats, so base 2 needs at least 3 blocks in
            // the stream.
            fuzz::require(base == render::MeshData::kNoMorph ||
                              (std::size_t{base} + 1) * render::MeshData::kMorphFloats <= packed.morphs.size(),
                          "a morph base past the stream");
        }
    }
    for (const scene::Primitive& p : mesh.primitives) {
        (void)render::flatPlane(p);
        const std::vector<float> curvature = render::vertexCurvature(p);
        // Positions are flat, three floats to a vertex: 12 floats call for 4 curvatures, or none
        // at all.
        fuzz::require(curvature.empty() || curvature.size() == p.positions.size() / 3, "curvature of another length");
    }
    return 0;
}
