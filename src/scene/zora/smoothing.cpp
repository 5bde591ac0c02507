/*
 * Splits each triangle of a qualifying primitive into four and moves the result onto a smoother
 * surface. New vertices go to the end of every stream, so old indices stay valid. The split fills
 * in the blended attributes and records which edge each new vertex lies on; positions and normals
 * are computed afterwards from copies taken before the split. Morphs are rebuilt last, as they
 * need the smoothed base to measure from.
 */
#include "scene/zora/smoothing.h"

#include "scene/zora/smooth_morphs.h"
#include "scene/zora/smooth_topology.h"

#include <algorithm>
#include <unordered_map>

namespace wrn::scene {

namespace {

using smoothing::Topology;
using smoothing::Vec;

// With at least one vertex, which qualifies() ensures, an empty stream is not complete and so is
// never grown.
bool complete(std::size_t length, std::size_t width, std::size_t vertices) { return length == width * vertices; }

// Later steps index the streams without checks of their own, so every index is tested against the
// vertex count here. A primitive that fails is left unchanged.
bool qualifies(const Primitive& p) {
    const std::size_t vertices = p.positions.size() / 3;
    if (p.positions.size() % 3 != 0 || vertices == 0 || vertices > kSmoothMaxVertices) return false;
    if (p.normals.size() != p.positions.size()) return false;
    if (p.indices.size() < 3 || p.indices.size() > kSmoothMaxIndices || p.indices.size() % 3 != 0) return false;
    return std::all_of(p.indices.begin(), p.indices.end(), [&](std::uint32_t i) { return i < vertices; });
}

// Which streams grow with the vertices, decided before any grows.
struct Growing {
    bool uvs, alphas, directions, colors, uvs2, eyeUvs, bones;
};

// Bone indices and weights grow together or not at all, since one is meaningless without the
// other.
Growing growing(const Primitive& p, std::size_t vertices) {
    return {complete(p.uvs.size(), 2, vertices),
            complete(p.alphas.size(), 1, vertices),
            complete(p.directions.size(), 3, vertices),
            complete(p.colors.size(), 3, vertices),
            complete(p.uvs2.size(), 2, vertices),
            complete(p.eyeUvs.size(), 2, vertices),
            complete(p.boneIndices.size(), 4, vertices) && complete(p.boneWeights.size(), 4, vertices)};
}

// `width` may be at most 3, the size of the buffer. The mean is finished before the insert, which
// can reallocate the stream being read.
void appendMean(std::vector<float>& stream, std::size_t width, std::uint32_t a, std::uint32_t b) {
    float mean[3];
    for (std::size_t c = 0; c < width; ++c)
        mean[c] = (stream[a * width + c] + stream[b * width + c]) * 0.5f;
    stream.insert(stream.end(), mean, mean + width);
}

// The first value is a flag: the pair carries over only where both ends have it set.
void appendFlagged(std::vector<float>& stream, std::uint32_t a, std::uint32_t b) {
    // (1, 0.2) and (1, 0.6) give (1, 0.4), while (1, 0.2) and (0, 0.6) give (0, 0).
    const bool both = stream[a * 2] > 0.5f && stream[b * 2] > 0.5f;
    const float value = both ? (stream[a * 2 + 1] + stream[b * 2 + 1]) * 0.5f : 0.0f;
    stream.push_back(both ? 1.0f : 0.0f);
    stream.push_back(value);
}

struct BoneTotal {
    double total = 0;
    std::uint8_t bone = 0;
};

// Merges the influences of both ends at half weight. An end fully on bone 3 and one split evenly
// between 3 and 7 give 0.75 for bone 3 and 0.25 for bone 7. Four slots from each end make at most
// eight distinct bones, which the array just holds.
void appendBones(Primitive& p, std::uint32_t a, std::uint32_t b) {
    BoneTotal totals[8];
    std::size_t count = 0;
    for (std::uint32_t end : {a, b}) {
        for (std::size_t slot = 0; slot < 4; ++slot) {
            const std::uint8_t bone = p.boneIndices[end * 4 + slot];
            const float weight = p.boneWeights[end * 4 + slot];
            // 255 marks an unused slot; written this way, the weight test drops NaN as well as
            // zero and negative weights.
            if (bone == 255 || !(weight > 0)) continue;
            BoneTotal* at = std::find_if(totals, totals + count, [&](const BoneTotal& t) { return t.bone == bone; });
            if (at == totals + count) totals[count++] = {0, bone};
            at->total += 0.5 * double(weight);
        }
    }
    // Largest total first, equal totals in ascending bone order: an insertion sort of at most eight entries.
    const auto before = [](const BoneTotal& x, const BoneTotal& y) {
        // Breaking ties by bone number makes the result independent of which end came first.
        return x.total > y.total || (x.total == y.total && x.bone < y.bone);
    };
    for (std::size_t i = 1; i < count; ++i)
        for (std::size_t j = i; j > 0 && before(totals[j], totals[j - 1]); --j)
            std::swap(totals[j], totals[j - 1]);
    // A vertex holds four influences, so the weakest are cut and the rest scaled to add up to 1:
    // totals 0.3, 0.25, 0.2, 0.15 and 0.1 keep a sum of 0.9, and the first becomes 0.333.
    const std::size_t kept = std::min<std::size_t>(count, 4);
    double sum = 0;
    for (std::size_t j = 0; j < kept; ++j)
        sum += totals[j].total;
    for (std::size_t j = 0; j < 4; ++j) {
        const bool used = sum > 0 && j < kept;
        p.boneIndices.push_back(used ? totals[j].bone : 255);
        p.boneWeights.push_back(used ? float(totals[j].total / sum) : 0.0f);
    }
}

// Positions and normals get zeros only to keep the vertex count right, as split() numbers the next
// vertex from it; the real values are written after placement. Morph streams aren't grown here,
// since rebuildMorphs lays them out anew.
void appendMidpoint(Primitive& p, const Growing& g, std::uint32_t a, std::uint32_t b) {
    p.positions.insert(p.positions.end(), 3, 0.0f);
    p.normals.insert(p.normals.end(), 3, 0.0f);
    if (g.uvs) appendMean(p.uvs, 2, a, b);
    if (g.alphas) appendMean(p.alphas, 1, a, b);
    if (g.directions) appendMean(p.directions, 3, a, b);
    if (g.colors) appendMean(p.colors, 3, a, b);
    if (g.uvs2) appendMean(p.uvs2, 2, a, b);
    if (g.eyeUvs) appendFlagged(p.eyeUvs, a, b);
    if (g.bones) appendBones(p, a, b);
}

std::vector<Vec> unitNormals(const std::vector<float>& normals) {
    std::vector<Vec> out(normals.size() / 3);
    for (std::size_t v = 0; v < out.size(); ++v)
        out[v] = smoothing::normalized({normals[v * 3], normals[v * 3 + 1], normals[v * 3 + 2]});
    return out;
}

std::vector<Vec> doubles(const std::vector<float>& positions) {
    std::vector<Vec> out(positions.size() / 3);
    for (std::size_t v = 0; v < out.size(); ++v)
        out[v] = {positions[v * 3], positions[v * 3 + 1], positions[v * 3 + 2]};
    return out;
}

// Returns the new index list and appends the midpoints to the primitive. Midpoints are shared by
// vertex pair, not by position, so each side of a texture seam gets its own with its own
// attributes, while recordAdded ties both to one edge.
std::vector<std::uint32_t> split(Primitive& p, const Growing& g, Topology& topology,
                                 const std::vector<std::uint32_t>& indices) {
    std::unordered_map<std::uint64_t, std::uint32_t> made;
    made.max_load_factor(1.0f);
    made.reserve(indices.size());
    const auto mid = [&](std::uint32_t a, std::uint32_t b) {
        const auto [at, fresh] = made.emplace(smoothing::pairKey(a, b), 0);
        if (fresh) {
            // The number has to be read before appendMidpoint lengthens the positions.
            at->second = static_cast<std::uint32_t>(p.positions.size() / 3);
            appendMidpoint(p, g, a, b);
            smoothing::recordAdded(topology, a, b);
        }
        return at->second;
    };
    std::vector<std::uint32_t> out;
    out.reserve(indices.size() * 4);
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const std::uint32_t i0 = indices[i], i1 = indices[i + 1], i2 = indices[i + 2];
        const std::uint32_t m01 = mid(i0, i1);
        const std::uint32_t m12 = mid(i1, i2);
        const std::uint32_t m20 = mid(i2, i0);
        // Three corner triangles and the middle one, wound like the original. A lone triangle 0,
        // 1, 2 gets midpoints 3, 4, 5 and becomes (0,3,5), (3,1,4), (5,4,2) and (3,4,5).
        out.insert(out.end(), {i0, m01, m20, m01, i1, m12, m20, m12, i2, m01, m12, m20});
    }
    return out;
}

void write(std::vector<float>& stream, const std::vector<Vec>& values) {
    stream.resize(values.size() * 3);
    for (std::size_t v = 0; v < values.size(); ++v)
        for (std::size_t c = 0; c < 3; ++c)
            stream[v * 3 + c] = static_cast<float>(values[v][c]);
}

} // namespace

void smoothSubdivide(Primitive& p) {
    if (!qualifies(p)) return;
    const std::size_t vertices = p.positions.size() / 3;
    // Checked against the old vertex count, before the split raises it.
    const bool morphs = complete(p.morphSlots.size(), 8, vertices) && complete(p.morphFloatsA.size(), 24, vertices) &&
                        complete(p.morphFloatsB.size(), 24, vertices);
    const Growing g = growing(p, vertices);
    // split() appends to the primitive while the topology and placement still need the unsmoothed
    // data, hence the copies.
    const std::vector<std::uint32_t> indices = p.indices;
    const std::vector<float> positions = p.positions;
    const std::vector<Vec> normals = unitNormals(p.normals);

    Topology topology = smoothing::joinUp(positions, normals, indices);
    p.indices = split(p, g, topology, indices);
    const std::vector<Vec> base = doubles(positions);
    const std::vector<Vec> placed = smoothing::placeAll(topology, base, normals);
    write(p.positions, placed);
    // p.indices is already the subdivided list here, as normalsAll needs.
    write(p.normals, smoothing::normalsAll(topology, placed, p.indices, normals));
    if (morphs) smoothing::rebuildMorphs(p, topology, base, normals, placed);
}

} // namespace wrn::scene
