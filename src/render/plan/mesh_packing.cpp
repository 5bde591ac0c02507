/*
 * Packs a scene mesh into the shared vertex, index, skin and morph buffers of a MeshData and
 * returns a record of where each accepted primitive landed. packMesh validates a primitive and
 * checks its room before touching the buffers, then appends vertices, indices and, for a skinned
 * one, skin records with optional morph blocks. Offsets come from the buffer sizes just before
 * each append, so they must be read before the data is added. Because they start from the current
 * sizes, several meshes can share one MeshData.
 */
#include "render/plan/mesh_packing.h"

#include "render/interface/scene_fields.h"
#include "scene/shadows/object_shadow_kinds.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace wrn::render {

namespace {

// The division drops an incomplete last triple: 10 floats count as 3 vertices.
std::size_t vertexCount(const scene::Primitive& p) { return p.positions.size() / 3; }

// A per-vertex list counts only with exactly `width` entries a vertex.
template <typename T> bool present(const std::vector<T>& list, std::size_t vertices, std::size_t width) {
    // Without the zero test, an empty list would count as present for a primitive of no vertices.
    return vertices > 0 && list.size() == vertices * width;
}

// A list of the wrong length is replaced by the fallback for every vertex, never used in part.
// `fallback` and `out` must both hold `width` floats.
void copyOr(const std::vector<float>& list, std::size_t vertices, std::size_t width, std::size_t vertex,
            const float* fallback, float* out) {
    const bool have = present(list, vertices, width);
    for (std::size_t k = 0; k < width; ++k)
        out[k] = have ? list[vertex * width + k] : fallback[k];
}

// Writes the lowest byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01. The
// four bytes must already exist in the vector.
void putWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t word) {
    for (int k = 0; k < 4; ++k)
        bytes[at + k] = static_cast<std::uint8_t>(word >> (8 * k));
}

void putFloat(std::vector<std::uint8_t>& bytes, std::size_t at, float value) {
    std::uint32_t word = 0;
    std::memcpy(&word, &value, 4);
    putWord(bytes, at, word);
}

// Indices count from the primitive's own first vertex, so one equal to n or more would reach into
// another primitive's vertices.
bool validIndices(const scene::Primitive& p) {
    const std::size_t n = vertexCount(p);
    return std::all_of(p.indices.begin(), p.indices.end(), [n](std::uint32_t i) { return i < n; });
}

// `full` means that all three morph lists have their exact length, which the unchecked indexing in
// wantsMorph and appendMorph depends on. A slot whose number is `names` or more is unused.
struct MorphLists {
    bool full = false;
    std::size_t names = 0;
};

// Whether the vertex gets a morph block: some slot holds a morph the mesh names.
bool wantsMorph(const scene::Primitive& p, const MorphLists& lists, std::size_t vertex) {
    if (!lists.full || lists.names == 0) return false;
    const auto& numbers = fields::morphNumbers(p);
    for (std::size_t slot = 0; slot < 8; ++slot)
        if (numbers[vertex * 8 + slot] < lists.names) return true;
    return false;
}

// The first 32 floats of a block hold eight slots of position delta and morph number, the next 32
// the normal deltas with a zero fourth float. Slot 2 thus uses floats 8 to 11 and 40 to 43. An
// unused slot stays zero, so its number reads as 0 but its deltas add nothing.
void appendMorph(const scene::Primitive& p, std::size_t names, std::size_t vertex, std::vector<float>& morphs) {
    const std::size_t at = morphs.size();
    morphs.resize(at + MeshData::kMorphFloats, 0.0f);
    const auto& numbers = fields::morphNumbers(p);
    const auto& dp = fields::morphPositionDeltas(p);
    const auto& dn = fields::morphNormalDeltas(p);
    for (std::size_t slot = 0; slot < 8; ++slot) {
        const std::uint8_t number = numbers[vertex * 8 + slot];
        if (number >= names) continue;
        float* position = &morphs[at + slot * 4];
        float* normal = &morphs[at + 32 + slot * 4];
        for (std::size_t k = 0; k < 3; ++k) {
            position[k] = dp[vertex * 24 + slot * 3 + k];
            normal[k] = dn[vertex * 24 + slot * 3 + k];
        }
        position[3] = static_cast<float>(number);
    }
}

// Each record holds the bone index word at byte 0, four weights from 4, the morph block number at
// 20 and a coordinate pair at 24 and 28. The weights are read unchecked, so the caller must have
// found four per vertex.
void appendSkin(const scene::Primitive& p, std::size_t morphNames, MeshData& data) {
    const std::size_t n = vertexCount(p);
    MorphLists lists;
    lists.full = present(fields::morphNumbers(p), n, 8) && present(fields::morphPositionDeltas(p), n, 24) &&
                 present(fields::morphNormalDeltas(p), n, 24);
    lists.names = morphNames;
    const bool eyePairs = present(fields::lastUvs(p), n, 2);
    std::size_t at = data.skin.size();
    data.skin.resize(at + n * MeshData::kSkinBytes, 0);
    for (std::size_t v = 0; v < n; ++v, at += MeshData::kSkinBytes) {
        putWord(data.skin, at, fields::boneIndexWord(p, v));
        for (std::size_t k = 0; k < 4; ++k)
            putFloat(data.skin, at + 4 + 4 * k, p.boneWeights[v * 4 + k]);
        std::uint32_t base = MeshData::kNoMorph;
        // Worked out again for each vertex because `morphs` grows during the loop. A vertex
        // without room keeps kNoMorph but still gets its bones and weights.
        const bool room = (data.morphs.size() + MeshData::kMorphFloats) * sizeof(float) <= data.maxMorphBytes;
        if (wantsMorph(p, lists, v) && room) {
            // Counts blocks, not floats, and is taken before the append, so it is the number of
            // the block about to be added.
            base = static_cast<std::uint32_t>(data.morphs.size() / MeshData::kMorphFloats);
            appendMorph(p, morphNames, v, data.morphs);
        }
        putWord(data.skin, at + 20, base);
        putFloat(data.skin, at + 24, eyePairs ? fields::lastUvs(p)[v * 2] : 0.0f);
        putFloat(data.skin, at + 28, eyePairs ? fields::lastUvs(p)[v * 2 + 1] : 0.0f);
    }
}

// Tests the whole primitive against the running totals, so that none is packed in part. The morph
// test reserves 256 bytes, or 64 floats, for every vertex whether or not it will get a block: 1000
// skinned vertices need 256000 bytes free.
bool fits(const MeshData& data, std::size_t n, std::size_t indices, bool skinned) {
    if (data.vertices.size() + MeshData::kVertexFloats * n > data.maxVertexFloats) return false;
    if (data.indices.size() + indices > data.maxIndices) return false;
    if (!skinned) return true;
    if (data.skin.size() + MeshData::kSkinBytes * n > data.maxSkinBytes) return false;
    return data.morphs.size() * sizeof(float) + 256 * n <= data.maxMorphBytes;
}

void growBox(std::array<float, 3>& lo, std::array<float, 3>& hi, const GpuPrimitive& p, bool first) {
    for (std::size_t k = 0; k < 3; ++k) {
        lo[k] = first ? p.boxLow[k] : std::min(lo[k], p.boxLow[k]);
        hi[k] = first ? p.boxHigh[k] : std::max(hi[k], p.boxHigh[k]);
    }
}

// Needs p.vertexCount set first. An infinite coordinate makes the box invalid. A NaN fails both
// comparisons and is passed over, but an axis with nothing else keeps its starting infinities and
// is invalid too.
void primitiveBox(const scene::Primitive& source, GpuPrimitive& p) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    p.boxLow = {kInf, kInf, kInf};
    p.boxHigh = {-kInf, -kInf, -kInf};
    for (std::size_t v = 0; v < p.vertexCount; ++v)
        for (std::size_t k = 0; k < 3; ++k) {
            p.boxLow[k] = std::min(p.boxLow[k], source.positions[v * 3 + k]);
            p.boxHigh[k] = std::max(p.boxHigh[k], source.positions[v * 3 + k]);
        }
    p.boxValid = true;
    for (std::size_t k = 0; k < 3; ++k)
        p.boxValid = p.boxValid && std::isfinite(p.boxLow[k]) && std::isfinite(p.boxHigh[k]);
}

} // namespace

// Writes 17 floats: position at 0, normal at 3, coordinates at 6, alpha at 8, second coordinates
// at 9, colour at 11 and tangent at 14. A missing normal points along +Z, missing alpha and colour
// are one, and the rest are zero.
void packVertex(const scene::Primitive& p, std::size_t vertex, float* out) {
    static constexpr float kNormal[3] = {0, 0, 1};
    static constexpr float kZero[3] = {0, 0, 0};
    static constexpr float kOne[3] = {1, 1, 1};
    const std::size_t n = vertexCount(p);
    copyOr(p.positions, n, 3, vertex, kZero, out);
    copyOr(p.normals, n, 3, vertex, kNormal, out + 3);
    copyOr(p.uvs, n, 2, vertex, kZero, out + 6);
    copyOr(fields::vertexAlphas(p), n, 1, vertex, kOne, out + 8);
    copyOr(fields::secondUvs(p), n, 2, vertex, kZero, out + 9);
    copyOr(fields::vertexColours(p), n, 3, vertex, kOne, out + 11);
    copyOr(fields::tangents(p), n, 3, vertex, kZero, out + 14);
}

GpuMesh packMesh(const scene::Mesh& mesh, std::span<const scene::Material> materials, unsigned meshSlot,
                 MeshData& data) {
    GpuMesh result;
    for (std::size_t index = 0; index < mesh.primitives.size(); ++index) {
        const scene::Primitive& source = mesh.primitives[index];
        const std::size_t n = vertexCount(source);
        if (n == 0 || source.indices.empty() || !validIndices(source)) continue;
        const bool skinned = present(fields::boneIndexBytes(source), n, 4) && present(source.boneWeights, n, 4);
        // Unlike a malformed primitive, which is dropped silently, one without room is reported
        // through tooLarge. The loop goes on, since a smaller primitive may still fit.
        if (!fits(data, n, source.indices.size(), skinned)) {
            data.tooLarge = true;
            continue;
        }
        GpuPrimitive p;
        p.mesh = meshSlot;
        p.firstVertex = static_cast<std::uint32_t>(data.vertices.size() / MeshData::kVertexFloats);
        p.firstIndex = static_cast<std::uint32_t>(data.indices.size());
        p.skinned = skinned;
        p.indexCount = static_cast<std::uint32_t>(source.indices.size());
        p.vertexCount = static_cast<std::uint32_t>(n);
        const bool materialValid = source.material >= 0 && static_cast<std::size_t>(source.material) < materials.size();
        const scene::Material* material =
            materialValid ? &materials[static_cast<std::size_t>(source.material)] : nullptr;
        p.materialIndex = materialValid ? source.material : -1;
        p.hasSecondCoordinates = present(fields::secondUvs(source), n, 2);
        p.hasNormals = present(source.normals, n, 3);
        p.hasCoordinates = present(source.uvs, n, 2);
        p.hasTangents = present(fields::tangents(source), n, 3) && p.hasCoordinates;
        // Skipped primitives leave no entry in the result, so the source position is kept: if
        // primitive 1 of 3 is dropped, the entries carry 0 and 2. chosenLighting looks up
        // per-primitive lighting by this number.
        p.primitiveIndex = index;
        p.shadowGroup = scene::objectshadow::isShadowGroup(source.name);
        p.sortKey = fields::sortKey(source);
        p.sortSubKey = fields::sortSubKey(source);

        std::vector<float> curvature;
        if (skinned && !p.hasSecondCoordinates && material && fields::skinFlag(*material))
            curvature = vertexCurvature(source);
        const std::size_t at = data.vertices.size();
        data.vertices.resize(at + n * MeshData::kVertexFloats);
        for (std::size_t v = 0; v < n; ++v) {
            float* out = &data.vertices[at + v * MeshData::kVertexFloats];
            packVertex(source, v, out);
            // Curvature borrows the first float of the second coordinates, which is free because
            // it is computed only when those are absent. It must follow packVertex, which writes
            // zero there.
            if (curvature.size() == n) out[9] = curvature[v];
        }
        // Indices are copied without adding firstVertex, so a draw has to apply it as the base
        // vertex.
        data.indices.insert(data.indices.end(), source.indices.begin(), source.indices.end());
        primitiveBox(source, p);
        // The box covers the unposed positions, and joints can move a skinned vertex outside it.
        p.cullable = p.boxValid && !skinned;
        if (skinned) {
            p.skinOffset = static_cast<std::uint32_t>(data.skin.size());
            appendSkin(source, mesh.morphNames.size(), data);
        }
        if (material && material->mirror && !skinned) {
            // A stored plane wins over one derived from the geometry; if neither exists, hasPlane
            // stays false.
            const auto& stored = fields::storedPlane(source);
            const std::optional<std::array<float, 4>> plane = stored ? stored : flatPlane(source);
            p.hasPlane = plane.has_value();
            if (plane) p.plane = *plane;
        }
        // The mesh box covers cullable primitives only, so a wholly skinned mesh ends with hasBox
        // unset.
        if (p.cullable) {
            growBox(result.boxLow, result.boxHigh, p, !result.hasBox);
            result.hasBox = true;
        }
        result.primitives.push_back(p);
    }
    return result;
}

} // namespace wrn::render
