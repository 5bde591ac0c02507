/*
 * Checks how packMesh turns a scene mesh into shared vertex, index, skin and morph arrays plus a
 * GpuMesh that records where its primitives lie in them. Every call appends to the MeshData it is
 * given, so offsets depend on what was packed before, and a primitive that cannot be used is
 * skipped without stopping the rest. The remaining tests cover packVertex, which lays out a single
 * vertex, and the two geometry helpers flatPlane and vertexCurvature, whose results also turn up
 * in packed mirror and skin primitives.
 */
#include "render/plan/mesh_packing.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace wrn::render {
namespace {

using test::SceneFixture;

// Puts four bytes together with the lowest first, whatever the byte order of the machine. The
// caller must make sure that at + 3 is inside the vector.
std::uint32_t wordAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t w = 0;
    for (int k = 0; k < 4; ++k)
        w |= std::uint32_t{bytes[at + k]} << (8 * k);
    return w;
}

float floatAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    const std::uint32_t w = wordAt(bytes, at);
    float f = 0;
    // Copies the bit pattern, not the numeric value, and needs no alignment of the offset.
    std::memcpy(&f, &w, 4);
    return f;
}

TEST(MeshPacking, LeavesOutPrimitivesWithoutGeometryAndPacksTheNext) {
    scene::Primitive one = SceneFixture::quad();
    // A single float is not even one whole vertex.
    one.positions = {1};
    scene::Primitive noIndices = SceneFixture::quad();
    noIndices.indices.clear();
    scene::Primitive badIndex = SceneFixture::quad();
    // The quad's four vertices are numbered 0 to 3, so 4 points just past them.
    badIndex.indices.back() = 4;
    scene::Primitive two;
    two.positions = {0, 0, 0, 1, 0, 0};
    // A triangle without area still counts as geometry, so this primitive is packed.
    two.indices = {0, 1, 1};
    const std::vector<scene::Material> materials(1);
    MeshData data;
    const GpuMesh mesh =
        packMesh(SceneFixture::mesh({one, noIndices, badIndex, two, SceneFixture::quad()}), materials, 3, data);
    ASSERT_EQ(mesh.primitives.size(), 2u);
    // The recorded index is the place in the source mesh, so the three primitives left out still
    // count.
    EXPECT_EQ(mesh.primitives[0].primitiveIndex, 3u);
    EXPECT_EQ(mesh.primitives[0].vertexCount, 2u);
    EXPECT_EQ(mesh.primitives[1].primitiveIndex, 4u);
    EXPECT_EQ(mesh.primitives[1].firstVertex, 2u);
    EXPECT_EQ(mesh.primitives[1].firstIndex, 3u);
    EXPECT_EQ(mesh.primitives[1].mesh, 3u);
    // Indices are not shifted when packed: the quad keeps 0 to 3, and its firstVertex of 2 has to
    // be added when drawing.
    EXPECT_EQ(data.indices, (std::vector<std::uint32_t>{0, 1, 1, 0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(data.vertices.size(), 6 * MeshData::kVertexFloats);
    EXPECT_FALSE(data.tooLarge);
}

TEST(MeshPacking, MissingOrWrongLengthListsGiveTheirDefaults) {
    // Four vertices need 12 normal floats. Six is a list that exists but is too short, and it must
    // be treated like an empty one, not read in part.
    for (std::size_t normals : {0u, 6u}) {
        scene::Primitive p = SceneFixture::quad(2);
        p.normals.resize(normals, 0.5f);
        p.uvs.clear();
        float v[MeshData::kVertexFloats];
        packVertex(p, 1, v);
        const std::vector<float> got(v, v + MeshData::kVertexFloats);
        // The 17 floats are position (3), normal (3), first coordinates (2), alpha (1), second
        // coordinates (2), colour (3) and direction (3). The defaults are an upward normal, alpha
        // 1 and white, with zeros elsewhere.
        EXPECT_EQ(got, (std::vector<float>{1, 0, 2, 0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 1, 0, 0, 0}));
    }
    scene::Primitive full = SceneFixture::quad();
    full.alphas = {0.1f, 0.2f, 0.3f, 0.4f};
    full.colors.assign(12, 0.5f);
    full.directions.assign(12, 0.25f);
    full.uvs2.assign(8, 0.75f);
    float v[MeshData::kVertexFloats];
    packVertex(full, 2, v);
    // Vertex 2 has to pick the third alpha. The other lists hold one value throughout, so they
    // show the place in the layout and not the stride.
    EXPECT_EQ(v[8], 0.3f);
    EXPECT_EQ(v[9], 0.75f);
    EXPECT_EQ(v[11], 0.5f);
    EXPECT_EQ(v[16], 0.25f);
}

TEST(MeshPacking, MaterialOutOfRangeAndAllSkinnedMeshes) {
    const std::vector<scene::Material> materials(2);
    MeshData data;
    const GpuMesh rigid =
        packMesh(SceneFixture::mesh({SceneFixture::quad(0, 1, false, 2), SceneFixture::quad(0, 2, false, 1)}),
                 materials, 0, data);
    // With two materials the valid numbers are 0 and 1, so 2 becomes -1 and the primitive is kept.
    EXPECT_EQ(rigid.primitives[0].materialIndex, -1);
    EXPECT_EQ(rigid.primitives[1].materialIndex, 1);
    EXPECT_TRUE(rigid.hasBox);
    // The mesh box joins both quads, and the larger one, of size 2, sets the corner.
    EXPECT_EQ(rigid.boxHigh, (std::array<float, 3>{2, 2, 0}));
    EXPECT_TRUE(rigid.primitives[0].cullable);
    const GpuMesh skinned = packMesh(SceneFixture::mesh({SceneFixture::skinnedStrip(2)}), materials, 1, data);
    EXPECT_TRUE(skinned.primitives[0].skinned);
    EXPECT_TRUE(skinned.primitives[0].boxValid);
    // The primitive has a box but is not cullable, since bones can carry vertices outside it. A
    // mesh with nothing but skinned primitives gets no box.
    EXPECT_FALSE(skinned.primitives[0].cullable);
    EXPECT_FALSE(skinned.hasBox);
}

TEST(MeshPacking, SkinRecordsHoldBonesWeightsMorphBaseAndEyePairs) {
    scene::Primitive p = SceneFixture::skinnedStrip(1, {0, 7});
    p.boneIndices = {1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    p.boneWeights[1] = 0.5f;
    p.eyeUvs = {0.25f, 0.5f, 0, 0, 0, 0, 0, 0};
    MeshData data;
    // Moves the records to byte 8, so an offset wrongly counted from zero would show.
    data.skin.resize(8); // a skinned primitive already packed
    const std::vector<scene::Material> materials(1);
    const GpuMesh mesh = packMesh(SceneFixture::mesh({p}, 3), materials, 0, data);
    const GpuPrimitive& packed = mesh.primitives[0];
    EXPECT_EQ(packed.skinOffset, 8u);
    ASSERT_EQ(data.skin.size(), 8 + 4 * MeshData::kSkinBytes);
    // A record is 32 bytes: four bone bytes, four weight floats from byte 4, the morph base at 20
    // and the eye pair at 24. Bones 1, 2, 3, 4 read as 0x04030201 because the first is the lowest
    // byte.
    EXPECT_EQ(wordAt(data.skin, 8), 0x04030201u);
    EXPECT_EQ(floatAt(data.skin, 8 + 4), 1.0f);
    EXPECT_EQ(floatAt(data.skin, 8 + 8), 0.5f);
    EXPECT_EQ(wordAt(data.skin, 8 + 20), 0u);
    // The base counts morph blocks, not floats or bytes: vertex 1 uses block 1.
    EXPECT_EQ(wordAt(data.skin, 8 + 32 + 20), 1u);
    EXPECT_EQ(floatAt(data.skin, 8 + 24), 0.25f);
    EXPECT_EQ(floatAt(data.skin, 8 + 28), 0.5f);
    ASSERT_EQ(data.morphs.size(), 4 * MeshData::kMorphFloats);
    const float* block = data.morphs.data();
    EXPECT_EQ((std::vector<float>(block, block + 4)), (std::vector<float>{1, 0, 0, 0}));
    // Morph 0 fills two places in a vertex's block, four floats at 0 and four at 32.
    EXPECT_EQ((std::vector<float>(block + 32, block + 36)), (std::vector<float>{0, 0, 1, 0}));
    for (std::size_t k = 4; k < 32; ++k) // slot 7 names morph 7 of three, so it stays zero like the empty slots
        EXPECT_EQ(block[k], 0.0f) << k;
}

TEST(MeshPacking, NoValidMorphNumberGivesNoMorphBlocks) {
    MeshData data;
    const std::vector<scene::Material> materials(1);
    // Numbers 5 and 6 lie beyond the mesh's three morphs, and in the next call even 0 is invalid
    // because the mesh has none.
    packMesh(SceneFixture::mesh({SceneFixture::skinnedStrip(1, {5, 6})}, 3), materials, 0, data);
    packMesh(SceneFixture::mesh({SceneFixture::skinnedStrip(1, {0})}, 0), materials, 1, data);
    // Starts at the morph base of the first record and steps a whole record at a time, through
    // both packed strips.
    for (std::size_t at = 20; at < data.skin.size(); at += MeshData::kSkinBytes)
        EXPECT_EQ(wordAt(data.skin, at), MeshData::kNoMorph);
    EXPECT_TRUE(data.morphs.empty());
}

TEST(MeshPacking, SkinnedSkinMaterialsCarryCurvatureWithoutSecondCoordinates) {
    std::vector<scene::Material> materials(1);
    materials[0].zoraMaterial = true;
    scene::Primitive bent = SceneFixture::skinnedStrip(1);
    // The normals must differ between neighbours, otherwise the curvature would be zero
    // throughout.
    bent.normals = {0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0};
    MeshData data;
    packMesh(SceneFixture::mesh({bent}), materials, 0, data);
    const std::vector<float> curvature = vertexCurvature(bent);
    ASSERT_EQ(curvature.size(), 4u);
    // Float 9 defaults to zero, so without this check the comparison below could pass with no
    // curvature written.
    EXPECT_GT(curvature[0], 0.0f);
    for (std::size_t v = 0; v < 4; ++v)
        EXPECT_EQ(data.vertices[v * MeshData::kVertexFloats + 9], curvature[v]);
    // Real second coordinates win over curvature for the same float.
    bent.uvs2.assign(8, 0.5f);
    MeshData withUvs;
    packMesh(SceneFixture::mesh({bent}), materials, 0, withUvs);
    EXPECT_EQ(withUvs.vertices[9], 0.5f);
}

TEST(MeshPacking, APrimitivePastALimitIsLeftOutAndLaterOnesStillPack) {
    const std::vector<scene::Material> materials(1);
    MeshData data;
    // Room for eight vertices: the first quad takes four, the box does not fit in the rest, and
    // the last quad fills the limit exactly. tooLarge stays set although that later quad was
    // packed.
    data.maxVertexFloats = 8 * MeshData::kVertexFloats;
    const GpuMesh mesh = packMesh(
        SceneFixture::mesh({SceneFixture::quad(), SceneFixture::box({0, 0, 0}, {1, 1, 1}), SceneFixture::quad(1)}),
        materials, 0, data);
    EXPECT_TRUE(data.tooLarge);
    ASSERT_EQ(mesh.primitives.size(), 2u);
    EXPECT_EQ(mesh.primitives[1].primitiveIndex, 2u);
    MeshData skin;
    // Each strip needs four records, so the first fits into five and the second would need eight.
    skin.maxSkinBytes = 5 * MeshData::kSkinBytes;
    const GpuMesh strips = packMesh(SceneFixture::mesh({SceneFixture::skinnedStrip(1), SceneFixture::skinnedStrip(1)}),
                                    materials, 0, skin);
    EXPECT_TRUE(skin.tooLarge);
    EXPECT_EQ(strips.primitives.size(), 1u);
}

TEST(MeshPacking, MirrorMaterialsGetAPlane) {
    std::vector<scene::Material> materials(2);
    materials[1].mirror = true;
    scene::Primitive stored = SceneFixture::quad(0, 1, false, 1);
    // Differs from the plane of the quad's own geometry, which shows that a stored plane is taken
    // as it is.
    stored.mirrorPlane = std::array<float, 4>{1, 0, 0, 2};
    MeshData data;
    const GpuMesh mesh =
        packMesh(SceneFixture::mesh({SceneFixture::quad(1, 1, false, 1), stored, SceneFixture::quad(1, 1, false, 0)}),
                 materials, 0, data);
    EXPECT_TRUE(mesh.primitives[0].hasPlane);
    // The plane is (normal, d) with normal . p + d = 0; at z = 1 that gives d = -1. The third quad
    // is just as flat but its material is no mirror, so it gets none.
    EXPECT_EQ(mesh.primitives[0].plane, (std::array<float, 4>{0, 0, 1, -1}));
    EXPECT_EQ(mesh.primitives[1].plane, (std::array<float, 4>{1, 0, 0, 2}));
    EXPECT_FALSE(mesh.primitives[2].hasPlane);
}

TEST(FlatPlane, FindsOnlyFlatFaces) {
    EXPECT_EQ(flatPlane(SceneFixture::quad(1)), (std::array<float, 4>{0, 0, 1, -1}));
    // Reversed winding turns the normal over, and d changes sign with it.
    EXPECT_EQ(flatPlane(SceneFixture::quad(1, 1, true)), (std::array<float, 4>{0, 0, -1, 1}));
    EXPECT_FALSE(flatPlane(SceneFixture::box({0, 0, 0}, {1, 1, 1})));
    // The tolerance lies between 0.0009 and 0.002, and it is applied to every vertex, used or not.
    for (const auto& [offset, flat] : {std::pair{0.002f, false}, std::pair{0.0009f, true}}) {
        scene::Primitive p = SceneFixture::quad(1);
        p.positions.insert(p.positions.end(), {0.5f, 0.5f, 1 + offset}); // a vertex no triangle uses
        EXPECT_EQ(flatPlane(p).has_value(), flat) << offset;
    }
    scene::Primitive partial = SceneFixture::quad(1);
    // Two trailing indices make no triangle and are ignored.
    partial.indices.insert(partial.indices.end(), {0, 1});
    EXPECT_TRUE(flatPlane(partial));
}

TEST(VertexCurvature, FlatDegenerateAndSharedPositions) {
    EXPECT_EQ(vertexCurvature(SceneFixture::quad()), std::vector<float>(4, 0.0f));
    scene::Primitive degenerate = SceneFixture::quad();
    degenerate.positions.insert(degenerate.positions.end(), {5, 5, 5});
    degenerate.normals.insert(degenerate.normals.end(), {1, 0, 0});
    // A triangle with one corner used three times has edges of length zero; the result must be 0,
    // not a NaN from dividing by that length.
    degenerate.indices.insert(degenerate.indices.end(), {4, 4, 4});
    EXPECT_EQ(vertexCurvature(degenerate)[4], 0.0f);
    // Vertex 4 sits where vertex 1 does but belongs to no triangle: it takes vertex 1's pooled value.
    scene::Primitive seam = SceneFixture::skinnedStrip(1);
    seam.normals = {0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0};
    seam.positions.insert(seam.positions.end(), {0, 1, 0});
    seam.normals.insert(seam.normals.end(), {0, 0, 1});
    const std::vector<float> pooled = vertexCurvature(seam);
    ASSERT_EQ(pooled.size(), 5u);
    // Rules out that the two values match merely because both are zero.
    EXPECT_GT(pooled[1], 0.0f);
    EXPECT_EQ(pooled[4], pooled[1]);
    scene::Primitive noNormals = SceneFixture::quad();
    noNormals.normals.clear();
    // No normals gives an empty list, not a list of zeros, so a caller must check the size before
    // indexing.
    EXPECT_TRUE(vertexCurvature(noNormals).empty());
}

} // namespace
} // namespace wrn::render
