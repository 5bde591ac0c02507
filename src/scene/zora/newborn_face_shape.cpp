/*
 * Makes the face shapes and the moved vertices of newborn and made faces from the base face
 * meshes. A newborn's face starts as the base face and is pulled region by region towards one
 * parent or the other, in the order of FaceInfo's pairs, with the depth between the two regions of
 * a pair held within a range. A made face takes its positions from a family's template, or keeps
 * the base ones. Both ways exist for a whole shape, through eachEntry, and for a single age,
 * gender and level, where the normals are worked out again as well.
 */
#include "scene/zora/newborn_face_shape.h"

#include "diag/log.h"
#include "scene/assets/assets.h"
#include "scene/zora/face_meshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <map>
#include <set>

namespace wrn::scene {

namespace {

// The order in which the entries are stored in a shape. An age index becomes a flag by shifting,
// so index 5 is flag 32.
constexpr std::array<std::uint8_t, 6> kAgeOrder{5, 0, 1, 2, 3, 4};
// A level's position here also picks its masks from levelMasks, so the two orders must agree.
constexpr std::array<std::uint8_t, 2> kLevels{0, 15};
constexpr float kLeastBlendWeight = 0.001f;
constexpr float kLeastMoveWeight = 0.0001f;
constexpr float kDepthWeight = 0.9f;
// Stands for no limit when a pair has no range of its own.
constexpr float kNoBound = 9999.0f;
constexpr const char* kHairNeck = "hairneck";
constexpr const char* kNormalsRegion = "normals"; // weights above 0 keep the stored normal
constexpr std::uint8_t kLastAge = 5;

using Floats = std::vector<float>;
using Key = std::array<std::uint8_t, 3>;
using Vector = std::array<double, 3>;

// Each level's corner masks for one age, read before its entries.
std::array<RegionMasks, 2> levelMasks(Assets& assets, std::uint8_t age) {
    // The false call belongs to level 0 and the true one to level 15, matching kLevels.
    return {cornerMasks(assets, 1u << age, false), cornerMasks(assets, 1u << age, true)};
}

bool chosenFirst(const FaceChoices& choices, const std::string& region) {
    // The first entry of a name counts, and a region without a choice follows the first parent.
    for (const auto& [name, first] : choices)
        if (name == region) return first;
    return true;
}

// Weights per region name, worked out once per blend; null for a region the masks don't hold.
class RegionWeights {
public:
    // Keeps references only; the face and the masks must outlive it.
    RegionWeights(const FaceMesh& face, const RegionMasks& masks) : face(face), masks(masks) {}

    // The pointer stays good while further regions are added, because a std::map doesn't move its
    // elements. blendPair relies on this: it holds two results while moveDepth may ask for a
    // third.
    const Floats* of(const std::string& region) {
        if (auto done = known.find(region); done != known.end()) return &done->second;
        const auto mask = masks.find(region);
        if (mask == masks.end()) return nullptr;
        return &known.emplace(region, face.weights(mask->second)).first->second;
    }

private:
    const FaceMesh& face;
    const RegionMasks& masks;
    std::map<std::string, Floats> known{};
};

// The mean blended z over the entries whose vertex is well inside the region.
float depthOf(const FaceMesh& face, const Floats& blended, const Floats& weights) {
    double sum = 0.0;
    std::size_t count = 0;
    // Goes over triangle corners, not vertices, so a vertex counts once for each corner that uses
    // it. A z of 1 at two corners and 4 at a third gives 6 / 3 = 2, not 2.5.
    for (const std::uint16_t vertex : face.triangles) {
        // Written as a negated comparison so that a NaN weight is left out too.
        if (!(weights[vertex] >= kDepthWeight)) continue;
        sum += blended[3 * vertex + 2];
        ++count;
    }
    if (count == 0) return 0.0f;
    // The sum is narrowed to float before it is multiplied by the reciprocal; reordering this can
    // change the last bits of the result.
    return static_cast<float>(static_cast<double>(static_cast<float>(sum)) * (1.0 / static_cast<double>(count)));
}

// A range fits only with the same age and gender and the pair's regions in the same order. There
// is no early exit, so the last fitting range wins.
std::pair<float, float> rangeOf(const MeshInputs& inputs, const FacePair& pair) {
    std::pair<float, float> range{-kNoBound, kNoBound};
    for (const FaceRange& r : inputs.info.ranges)
        if (r.age == inputs.key[0] && r.gender == inputs.key[1] && r.first == pair.first && r.second == pair.second)
            range = {r.low, r.high};
    return range;
}

// Holds the face while it is being blended. Call blendPair for the pairs in order, then
// keepHairNeck, then take `blended`; each pair sees what the earlier ones left behind. The face
// and the inputs are held by reference and must outlive it.
class NewbornBlend {
public:
    NewbornBlend(const FaceMesh& face, const MeshInputs& inputs, Floats first, Floats second)
        : blended(face.positions), face(face), inputs(inputs), regions(face, inputs.masks), first(std::move(first)),
          second(std::move(second)) {}

    void blendPair(const FacePair& pair) {
        const Floats* firstWeights = regions.of(pair.first);
        const Floats* secondWeights = regions.of(pair.second);
        // If the masks lack either region the whole pair is skipped, so not even the region that
        // exists is blended by it.
        if (!firstWeights || !secondWeights) return;
        // Both regions must be blended before the depths are compared, as the difference is
        // measured on the new positions.
        blendRegion(pair.first, *firstWeights);
        blendRegion(pair.second, *secondWeights);
        const float difference = depthOf(face, blended, *firstWeights) - depthOf(face, blended, *secondWeights);
        const auto [low, high] = rangeOf(inputs, pair);
        // Only the part beyond the limit is moved. A difference of 0.75 with a high of 0.5 moves
        // the raised region by 0.25; a difference of -0.5 with a low of -0.25 moves the lowered
        // one by -0.25. Within the range nothing moves.
        if (difference > high)
            moveDepth(pair.raised, static_cast<double>(difference) - high);
        else if (difference < low)
            moveDepth(pair.lowered, static_cast<double>(difference) - low);
    }

    // Has to run last: it puts back the base position of every vertex with any hairneck weight,
    // however small, undoing what blends and depth moves did there.
    void keepHairNeck() {
        const Floats* hairNeck = regions.of(kHairNeck);
        if (!hairNeck) return;
        for (std::size_t i = 0; i < hairNeck->size(); ++i)
            if ((*hairNeck)[i] > 0.0f)
                for (std::size_t axis = 0; axis < 3; ++axis)
                    blended[3 * i + axis] = face.positions[3 * i + axis];
    }

    Floats blended;

private:
    void blendRegion(const std::string& region, const Floats& weights) {
        // A region can belong to several pairs but is blended once. A second pass at weight 0.5
        // would leave a vertex three quarters of the way to the parent instead of half.
        if (!done.insert(region).second) return;
        const Floats& parent = chosenFirst(inputs.choices, region) ? first : second;
        for (std::size_t i = 0; i < weights.size(); ++i) {
            const double w = weights[i];
            if (!(weights[i] >= kLeastBlendWeight)) continue;
            for (std::size_t axis = 0; axis < 3; ++axis) {
                float& value = blended[3 * i + axis];
                // A linear mix from the present value, not from the base face: 1 with a parent's 3
                // at weight 0.25 gives 1.5. Where regions overlap, the later one therefore works
                // on the result of the earlier.
                value = static_cast<float>((1.0 - w) * value + w * parent[3 * i + axis]);
            }
        }
    }

    // Shifts z alone, in proportion to the weight: by 0.25 at weight 0.5 adds 0.125. Unlike
    // blending it isn't limited to once per region, so several pairs can move the same one.
    void moveDepth(const std::string& region, double by) {
        if (region.empty()) return;
        const Floats* weights = regions.of(region);
        if (!weights) return;
        for (std::size_t i = 0; i < weights->size(); ++i)
            if ((*weights)[i] >= kLeastMoveWeight)
                blended[3 * i + 2] = static_cast<float>(blended[3 * i + 2] + by * (*weights)[i]);
    }

    const FaceMesh& face;
    const MeshInputs& inputs;
    RegionWeights regions;
    Floats first;
    Floats second;
    std::set<std::string> done{};
};

const faceshape::FaceShape::Mesh* entryOf(const std::optional<faceshape::FaceShape>& shape, const Key& key) {
    return shape ? shape->find(key[0], key[1], key[2]) : nullptr;
}

// Makes each entry's points in the shape's order from its key, its level's corner masks and its base face; each
// age's masks are read before its entries. A maker that gives none stops the shape.
using Points = std::optional<std::vector<faceshape::Point>>;

// Six ages, two genders and two levels give 24 entries, with the level changing fastest and the
// age slowest. The part list is read once for all, and an age's masks serve both genders.
template <typename Maker>
std::optional<faceshape::FaceShape> eachEntry(Assets& assets, const std::string& skinTone, const Maker& make) {
    const std::vector<FacePart> parts = faceParts(assets);
    faceshape::FaceShape shape;
    for (const std::uint8_t age : kAgeOrder) {
        const std::array<RegionMasks, 2> masks = levelMasks(assets, age);
        for (const std::uint8_t gender : {0, 1})
            for (std::size_t level = 0; level < kLevels.size(); ++level) {
                const Key key{age, gender, kLevels[level]};
                Points points = make(key, masks[level], baseFaceMesh(assets, parts, key, skinTone));
                // The entries gathered so far are dropped, so a shape comes out complete or not at
                // all.
                if (!points) return std::nullopt;
                shape.meshes.push_back({key, std::move(*points)});
            }
    }
    return shape;
}

std::optional<scenegraph::Mesh> baseMeshOf(Assets& assets, const std::vector<FacePart>& parts, const Key& key,
                                           const std::string& skinTone) {
    // Turns the key into what baseNode asks for: {5, 0, 15} becomes age flag 32, gender bits 2 and
    // true for level 15.
    return meshOfNode(assets, baseNode(assets, parts, 1u << key[0], genderBitsOf(key[1]), key[2] == 15, skinTone));
}

// A base face with the normals its mesh stores for the face's vertices.
struct BaseVertices {
    FaceMesh face;
    Floats normals;
};

// Positions and normals are taken from the same loaded mesh, so that they can belong together
// vertex by vertex.
std::optional<BaseVertices> baseVertices(Assets& assets, const Key& key, const std::string& skinTone) {
    const std::optional<scenegraph::Mesh> mesh = baseMeshOf(assets, faceParts(assets), key, skinTone);
    if (!mesh) return std::nullopt;
    std::optional<FaceMesh> face = faceMesh(*mesh);
    if (!face) return std::nullopt;
    return BaseVertices{std::move(*face), baseNormals(*mesh)};
}

Key vertexKey(std::uint8_t age, std::uint8_t gender, bool level15) {
    return {age, gender, static_cast<std::uint8_t>(level15 ? 15 : 0)};
}

// The moved face's vertices; its normals are recomputed only when the mesh stores one for every position.
NewbornFaceVertices movedVertices(const BaseVertices& base, const RegionMasks& masks, Floats positions) {
    // Without a matching count the stored normals are passed on unchanged beside the moved
    // positions.
    if (base.normals.size() != positions.size()) return {std::move(positions), base.normals};
    const auto kept = masks.find(kNormalsRegion);
    // Coordinates come two to a vertex, so half their count is the number of vertices. With no
    // such region all weights are 0 and no normal is held back.
    const Floats keep =
        kept == masks.end() ? Floats(base.face.coordinates.size() / 2, 0.0f) : base.face.weights(kept->second);
    // Must come before the return, which moves the positions away.
    Floats normals = faceNormals(positions, base.face.triangles, base.normals, keep);
    return {std::move(positions), std::move(normals)};
}

Vector vertexAt(const Floats& positions, std::uint16_t vertex) {
    const std::size_t at = 3 * std::size_t{vertex};
    return {positions[at], positions[at + 1], positions[at + 2]};
}

// (B - A) x (C - A) of unit length; zero for a triangle without area.
Vector triangleNormal(const Floats& positions, std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    const Vector pa = vertexAt(positions, a);
    const Vector pb = vertexAt(positions, b);
    const Vector pc = vertexAt(positions, c);
    const Vector ab{pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
    const Vector ac{pc[0] - pa[0], pc[1] - pa[1], pc[2] - pa[2]};
    // The order of the corners sets the direction: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1), and
    // swapping the last two turns it round.
    const Vector n{ab[1] * ac[2] - ab[2] * ac[1], ab[2] * ac[0] - ab[0] * ac[2], ab[0] * ac[1] - ab[1] * ac[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (!(length > 0.0)) return {0.0, 0.0, 0.0};
    return {n[0] / length, n[1] / length, n[2] / length};
}

// Normals that cancel out sum to zero, which is handed back as it is to avoid dividing by zero.
Vector unitOrSelf(const Vector& v) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length == 0.0) return v;
    return {v[0] / length, v[1] / length, v[2] / length};
}

std::optional<faceshape::FaceShape> madeShape(Assets& assets, const std::vector<CatalogPart>& catalogParts,
                                              const std::string& family, const std::string& skinTone) {
    const auto made = [&](const Key& key, const RegionMasks& masks, const std::optional<FaceMesh>& face) -> Points {
        if (!face) {
            WRN_WARN_ONCE("made face shape: a base face is missing, so no face shape is made");
            return std::nullopt;
        }
        std::optional<scenegraph::Mesh> faceTemplate;
        // With an empty family, or when templateMesh finds none, the entry is made from the base
        // positions.
        if (!family.empty())
            faceTemplate = templateMesh(assets, catalogParts, family, 1u << key[0], genderBitsOf(key[1]), key[2] == 15);
        return face->pointsOf(faceTemplate ? templateFace(*face, *faceTemplate, masks) : face->positions);
    };
    return eachEntry(assets, skinTone, made);
}

} // namespace

// The index and the bits run in opposite order: index 0 is bit value 2, any other index is 1.
std::uint32_t genderBitsOf(std::uint8_t genderIndex) { return genderIndex == 0 ? 2 : 1; }

std::optional<FaceInfo> faceInfoOf(Assets& assets) {
    std::optional<FaceInfo> info;
    assets.forEachSkinResource(kFaceInfoType, [&info](const std::vector<std::uint8_t>& bytes) {
        // A resource that fails to read leaves `info` empty, so the next one gets its turn; after
        // the first success the rest are ignored.
        if (info) return;
        try {
            info = readFaceInfo(bytes);
        } catch (const std::exception& error) {
            WRN_WARN_ONCE(std::string("newborn face shape: FaceInfo can't be read: ") + error.what());
        }
    });
    return info;
}

std::optional<FaceMesh> baseFaceMesh(Assets& assets, const std::vector<FacePart>& parts,
                                     const std::array<std::uint8_t, 3>& key, const std::string& skinTone) {
    const std::optional<scenegraph::Mesh> mesh = baseMeshOf(assets, parts, key, skinTone);
    return mesh ? faceMesh(*mesh) : std::nullopt;
}

// Points are stored per triangle corner, not per vertex, so a face of 100 triangles needs 300
// points from each parent. Check this before blendFace, which takes both meshes by reference and
// doesn't test them.
bool facesFit(const FaceMesh& face, const faceshape::FaceShape::Mesh* first, const faceshape::FaceShape::Mesh* second) {
    return first && second && first->points.size() == face.triangles.size() &&
           second->points.size() == first->points.size();
}

Floats blendFace(const FaceMesh& face, const faceshape::FaceShape::Mesh& first,
                 const faceshape::FaceShape::Mesh& second, const MeshInputs& inputs) {
    // parentFace turns each parent's corner points into positions in the base face's vertex order,
    // which lets the blend index all three alike.
    NewbornBlend blend(face, inputs, face.parentFace(first.points), face.parentFace(second.points));
    for (const FacePair& pair : inputs.info.pairs)
        blend.blendPair(pair);
    blend.keepHairNeck();
    return blend.blended;
}

std::optional<std::vector<std::uint8_t>> baseFaceNode(Assets& assets, std::uint32_t ageFlag, std::uint32_t genderBits,
                                                      bool level15, const std::string& skinTone) {
    return baseNode(assets, faceParts(assets), ageFlag, genderBits, level15, skinTone);
}

std::optional<faceshape::FaceShape> madeFaceShape(Assets& assets, const std::vector<CatalogPart>& parts,
                                                  const std::string& family, const std::string& skinTone) {
    // Covers the whole making, so an error from the base meshes or the masks also ends in no
    // shape.
    try {
        return madeShape(assets, parts, family, skinTone);
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("made face shape: a face template can't be read, so no face shape is made: ") +
                      error.what());
        return std::nullopt;
    }
}

std::optional<faceshape::FaceShape> newbornFaceShape(Assets& assets, const std::optional<faceshape::FaceShape>& first,
                                                     const std::optional<faceshape::FaceShape>& second,
                                                     const FaceChoices& choices, const std::string& skinTone) {
    const std::optional<FaceInfo> info = faceInfoOf(assets);
    if (!info) {
        WRN_WARN_ONCE("newborn face shape: no FaceInfo, so no face shape is made");
        return std::nullopt;
    }
    // The maker for one entry. It refuses on a missing base face or parents that don't fit, and
    // that ends the whole shape. Nothing is caught around eachEntry here, so an exception from it
    // goes to the caller.
    const auto blended = [&](const Key& key, const RegionMasks& masks, const std::optional<FaceMesh>& face) -> Points {
        const faceshape::FaceShape::Mesh* a = entryOf(first, key);
        const faceshape::FaceShape::Mesh* b = entryOf(second, key);
        // Each refusal has its own site, so each is reported once.
        if (!face) {
            WRN_WARN_ONCE("newborn face shape: a base face is missing, so no face shape is made");
            return std::nullopt;
        }
        if (!facesFit(*face, a, b)) {
            WRN_WARN_ONCE("newborn face shape: a parent's face doesn't fit the base face, so no face shape is made");
            return std::nullopt;
        }
        return face->pointsOf(blendFace(*face, *a, *b, {key, *info, masks, choices}));
    };
    return eachEntry(assets, skinTone, blended);
}

Floats faceNormals(const Floats& positions, const std::vector<std::uint16_t>& triangles, const Floats& oldNormals,
                   const Floats& keepWeights) {
    // The shortest of the three inputs sets how many vertices are handled, which keeps every index
    // below within bounds.
    const std::size_t vertices = std::min({positions.size() / 3, oldNormals.size() / 3, keepWeights.size()});
    std::vector<Vector> sums(vertices, Vector{});
    std::vector<std::uint32_t> corners(vertices, 0);
    // One or two indices left over at the end don't make a triangle and are ignored.
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const std::array<std::uint16_t, 3> corner{triangles[t], triangles[t + 1], triangles[t + 2]};
        // One corner out of range drops the triangle for its other corners too.
        if (std::any_of(corner.begin(), corner.end(), [vertices](std::uint16_t v) { return v >= vertices; })) continue;
        // Each normal has unit length before it is added, so small triangles weigh as much as
        // large ones.
        const Vector normal = triangleNormal(positions, corner[0], corner[1], corner[2]);
        for (const std::uint16_t vertex : corner) {
            // A kept vertex collects nothing itself, but its triangle still counts for the
            // neighbours.
            if (keepWeights[vertex] > 0.0f) continue;
            for (std::size_t axis = 0; axis < 3; ++axis)
                sums[vertex][axis] += normal[axis];
            ++corners[vertex];
        }
    }
    // Starting from a copy means that kept vertices, vertices in no triangle and any beyond the
    // handled range retain their old normals.
    Floats normals = oldNormals;
    for (std::size_t vertex = 0; vertex < vertices; ++vertex) {
        if (corners[vertex] == 0) continue;
        // One corner takes its triangle's normal as it is; several take their sum's direction.
        const Vector normal = corners[vertex] == 1 ? sums[vertex] : unitOrSelf(sums[vertex]);
        for (std::size_t axis = 0; axis < 3; ++axis)
            normals[3 * vertex + axis] = static_cast<float>(normal[axis]);
    }
    return normals;
}

std::optional<NewbornFaceVertices> newbornFaceVertices(Assets& assets, const std::optional<faceshape::FaceShape>& first,
                                                       const std::optional<faceshape::FaceShape>& second,
                                                       const FaceChoices& choices, const std::string& skinTone,
                                                       std::uint8_t age, std::uint8_t gender, bool level15) {
    // Later the age is used as a shift and as a key, so it is checked before anything is read.
    if (age > kLastAge) return std::nullopt;
    const std::optional<FaceInfo> info = faceInfoOf(assets);
    if (!info) return std::nullopt;
    const Key key = vertexKey(age, gender, level15);
    const std::optional<BaseVertices> base = baseVertices(assets, key, skinTone);
    if (!base) return std::nullopt;
    const faceshape::FaceShape::Mesh* a = entryOf(first, key);
    const faceshape::FaceShape::Mesh* b = entryOf(second, key);
    // The same test as for a whole shape, but here a misfit gives no result without a warning.
    if (!facesFit(base->face, a, b)) return std::nullopt;
    // Read only after all the refusals, as the masks are of no use without a face to blend.
    const RegionMasks masks = cornerMasks(assets, 1u << age, level15);
    return movedVertices(*base, masks, blendFace(base->face, *a, *b, {key, *info, masks, choices}));
}

std::optional<NewbornFaceVertices> madeFaceVertices(Assets& assets, const std::vector<CatalogPart>& parts,
                                                    const std::string& family, const std::string& skinTone,
                                                    std::uint8_t age, std::uint8_t gender, bool level15) {
    if (age > kLastAge) return std::nullopt;
    const std::optional<BaseVertices> base = baseVertices(assets, vertexKey(age, gender, level15), skinTone);
    if (!base) return std::nullopt;
    const RegionMasks masks = cornerMasks(assets, 1u << age, level15);
    std::optional<scenegraph::Mesh> faceTemplate;
    // Only the template is read under this try; errors from the base mesh or the masks above pass
    // to the caller.
    try {
        if (!family.empty())
            faceTemplate = templateMesh(assets, parts, family, 1u << age, genderBitsOf(gender), level15);
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("made face: a face template can't be read: ") + error.what());
        return std::nullopt;
    }
    // Nothing has moved without a template, so the stored normals still hold and aren't worked out
    // again.
    if (!faceTemplate) return NewbornFaceVertices{base->face.positions, base->normals};
    return movedVertices(*base, masks, templateFace(base->face, *faceTemplate, masks));
}

} // namespace wrn::scene
