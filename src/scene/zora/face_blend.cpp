/*
 * Reshapes a face mesh in place, either by blending two parents' baby faces region by region or by
 * moving the face onto a template. Both edits read the face with readFace, change a copy of its
 * positions, restore the hair-neck region with keepHairNeck and store the result with writeBack,
 * which also renews the normals. Masks, shapes and templates are matched to the mesh by texture
 * coordinate instead of vertex index, so their order doesn't matter. A face that can't be read
 * leaves the mesh as it was.
 */
#include "scene/zora/face_blend.h"

#include "diag/log.h"

#include <array>
#include <bit>
#include <cmath>
#include <exception>
#include <set>
#include <utility>

namespace wrn::scene {

namespace {

// Coordinates match when both axes differ by less than this: 0.5 and 0.50005 are the same, 0.5 and
// 0.5002 are not.
constexpr float kSameCoordinate = 0.0001f;
// Blending skips weights below this. The hair-neck and normals masks follow another rule: any
// weight above zero counts in full.
constexpr float kLeastBlendWeight = 0.001f;
constexpr std::uint32_t kTriangleList = 2;
// Region whose vertices go back to their base positions after either edit.
constexpr const char* kHairNeck = "hairneck";
// Region whose vertices keep the mesh's own normals when the others are worked out again.
constexpr const char* kKeptNormals = "normals";

using Floats = std::vector<float>;

// A packed element gives no floats: the edit then finds the face misfitting and leaves it alone.
Floats floatsOf(const scenegraph::Mesh& mesh, const scenegraph::ElementLink& link, std::uint32_t kind) {
    try {
        return scenegraph::vertexFloats(mesh, link, kind, 0);
    } catch (const std::exception&) {
        return {};
    }
}

bool near(float a, float b) { return std::fabs(a - b) < kSameCoordinate; }
bool sameCoordinate(const float* a, const float* b) { return near(a[0], b[0]) && near(a[1], b[1]); }

// The face mesh's vertices as the edits read them.
struct Face {
    // Index into the mesh's elementLinks; faceNormals uses it to pick the groups that draw these
    // vertices.
    std::uint32_t link = 0;
    // The two pointers are where writeBack stores the result, while the float lists are copies
    // that keep the base values through the whole edit. Positions is set once a face is found;
    // normals may still be null.
    scenegraph::Element* positions = nullptr;
    scenegraph::Element* normals = nullptr;
    Floats p{}; // three a vertex
    Floats t{}; // two a vertex
    Floats n{};
};

// Both shared and missing end the edit; they are kept apart so that only shared logs a warning.
enum class FaceStatus { found, shared, missing };

// The first triangle list with a valid link is taken as the face. The range test matters because
// readFace indexes elementLinks with the result.
const scenegraph::Group* faceGroup(const scenegraph::Mesh& mesh) {
    for (const scenegraph::Group& group : mesh.groups)
        if (group.primitive == kTriangleList && group.link < mesh.elementLinks.size()) return &group;
    return nullptr;
}

scenegraph::Element* elementOf(scenegraph::Mesh& mesh, const scenegraph::ElementLink& link, std::uint32_t kind) {
    return const_cast<scenegraph::Element*>(mesh.find(link, kind));
}

FaceStatus readFace(scenegraph::Mesh& mesh, Face& face) {
    const scenegraph::Group* group = faceGroup(mesh);
    if (!group) return FaceStatus::missing;
    const scenegraph::ElementLink& link = mesh.elementLinks[group->link];
    // The edits take entry i of every list to belong to the same vertex, so one filled index list
    // is enough to give up, before anything in the face is set.
    for (const std::vector<std::uint16_t>& list : link.indexLists)
        if (!list.empty()) return FaceStatus::shared;
    face.link = group->link;
    face.positions = elementOf(mesh, link, scenegraph::kElementPositions);
    face.normals = elementOf(mesh, link, scenegraph::kElementNormals);
    face.p = floatsOf(mesh, link, scenegraph::kElementPositions);
    face.t = floatsOf(mesh, link, scenegraph::kElementTextureCoordinates);
    face.n = floatsOf(mesh, link, scenegraph::kElementNormals);
    // Nine position floats and six coordinate floats both make three vertices and fit. Later loops
    // index one list by the other's count without testing again, so they rely on this. Missing
    // normals don't stop the edit.
    const bool fits = face.positions && !face.p.empty() && face.t.size() / 2 == face.p.size() / 3;
    return fits ? FaceStatus::found : FaceStatus::missing;
}

// Gives one weight per vertex, zero where no mask point matches. A point reaches every vertex at
// its coordinate, so duplicated vertices get equal weights; if several points match one vertex,
// the last one wins.
Floats weights(const std::vector<MaskPoint>& points, const Floats& coordinates) {
    if (coordinates.size() < 2) return {};
    const std::size_t vertices = coordinates.size() / 2;
    Floats result(vertices, 0.0f);
    for (const MaskPoint& point : points) {
        const float at[2] = {point.u, point.v};
        for (std::size_t i = 0; i < vertices; ++i)
            if (sameCoordinate(&coordinates[2 * i], at)) result[i] = point.weight;
    }
    return result;
}

// Weights per region name, each worked out once per edit; null for a region without a mask.
class RegionWeights {
public:
    // Keeps references only, so the masks and the coordinates must outlive it.
    RegionWeights(const RegionMasks& masks, const Floats& coordinates) : masks(masks), coordinates(coordinates) {}

    // The pointer stays valid while other regions are added, because std::map doesn't move its
    // entries.
    const Floats* of(const std::string& region) {
        if (auto done = known.find(region); done != known.end()) return &done->second;
        auto mask = masks.find(region);
        if (mask == masks.end()) return nullptr;
        return &known.emplace(region, weights(mask->second, coordinates)).first->second;
    }

private:
    const RegionMasks& masks;
    const Floats& coordinates;
    std::map<std::string, Floats> known{};
};

// Signs are compared apart, so 0.0 and -0.0 are different coordinates.
bool sameSignedCoordinate(const faceshape::Point& point, const float* uv) {
    return std::signbit(point.uv[0]) == std::signbit(uv[0]) && std::signbit(point.uv[1]) == std::signbit(uv[1]) &&
           near(point.uv[0], uv[0]) && near(point.uv[1], uv[1]);
}

// Used both to decide whether to blend and to build the parents, so a face that passes
// blendsBabyFace has an entry for each parentFace call.
const faceshape::FaceShape::Mesh* babyFace(const std::optional<faceshape::FaceShape>& shape) {
    return shape ? shape->find(5, 0, 0) : nullptr;
}

// Builds a parent's face as the base positions plus the shape's offsets: a vertex at x 1.0 with
// offset 0.2 lands at 1.2. Vertices without a matching point stay at the base.
Floats parentFace(const std::optional<faceshape::FaceShape>& shape, const Floats& positions,
                  const Floats& coordinates) {
    Floats moved = positions;
    const faceshape::FaceShape::Mesh* entry = babyFace(shape);
    if (!entry) return moved;
    for (std::size_t i = 0; i < moved.size() / 3; ++i) {
        for (const faceshape::Point& point : entry->points) {
            if (!sameSignedCoordinate(point, &coordinates[2 * i])) continue;
            for (std::size_t axis = 0; axis < 3; ++axis)
                moved[3 * i + axis] += point.offset[axis];
            // Only the first matching point counts; without the break, points with the same
            // coordinate would add their offsets together.
            break;
        }
    }
    return moved;
}

std::array<float, 3> corner(const Floats& positions, std::uint32_t vertex) {
    return {positions[3 * vertex], positions[3 * vertex + 1], positions[3 * vertex + 2]};
}

float lengthOf(const std::array<float, 3>& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

void addTriangle(const Floats& positions, const std::uint16_t* corners, Floats& sums) {
    const std::size_t vertices = positions.size() / 3;
    // All corners are tested before any sum changes, so a bad index drops the whole triangle and
    // not just a part of it.
    for (int c = 0; c < 3; ++c)
        if (corners[c] >= vertices) return;
    const auto a = corner(positions, corners[0]);
    const auto b = corner(positions, corners[1]);
    const auto c = corner(positions, corners[2]);
    const std::array<float, 3> ab{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const std::array<float, 3> ac{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const std::array<float, 3> normal{ab[1] * ac[2] - ab[2] * ac[1], ab[2] * ac[0] - ab[0] * ac[2],
                                      ab[0] * ac[1] - ab[1] * ac[0]};
    const float length = lengthOf(normal);
    // A triangle without area has no direction, and dividing by its zero length would spread NaN
    // to its corners. Written as a negation, the test also turns away a NaN length.
    if (!(length > 0.0f)) return;
    for (int k = 0; k < 3; ++k)
        for (std::size_t axis = 0; axis < 3; ++axis)
            sums[3 * corners[k] + axis] += normal[axis] / length;
}

// Every triangle of the face's link adds its unit normal to its corners, whatever its area.
Floats faceNormals(const scenegraph::Mesh& mesh, std::uint32_t link, const Floats& positions, const Floats& normals,
                   const Floats& keep) {
    Floats sums(positions.size() / 3 * 3, 0.0f);
    for (const scenegraph::Group& group : mesh.groups) {
        if (group.primitive != kTriangleList || group.link != link) continue;
        // Leftover indices that don't fill a triangle are ignored: seven indices give two
        // triangles.
        for (std::size_t i = 0; i + 3 <= group.indices.size(); i += 3)
            addTriangle(positions, &group.indices[i], sums);
    }
    // Starting from the old normals covers the vertices skipped below: those in the keep mask,
    // those in no triangle and those whose triangle normals cancel out. The rest get the sum
    // scaled to length one, so (1,0,0) plus (0,1,0) becomes about (0.71,0.71,0).
    Floats result = normals;
    for (std::size_t i = 0; i < sums.size() / 3; ++i) {
        if (i < keep.size() && keep[i] > 0.0f) continue;
        const std::array<float, 3> sum{sums[3 * i], sums[3 * i + 1], sums[3 * i + 2]};
        const float length = lengthOf(sum);
        if (!(length > 0.0f)) continue;
        for (std::size_t axis = 0; axis < 3; ++axis)
            result[3 * i + axis] = sum[axis] / length;
    }
    return result;
}

// Writes each float as four bytes, lowest first, whatever the machine's byte order: 1.0 has the
// bits 0x3F800000 and becomes 00 00 80 3F. If the sizes differ nothing is written, so an element
// keeps its length.
void replaceFloats(scenegraph::Element& element, const Floats& values) {
    if (element.data.size() != values.size() * 4) return;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(values[i]);
        for (std::size_t b = 0; b < 4; ++b)
            element.data[4 * i + b] = static_cast<std::uint8_t>(bits >> (8 * b));
    }
}

// Has to run after the edit, since it overwrites what the edit did. The mask works as a switch
// here: a weight of 0.01 restores a vertex as fully as 1.0.
void keepHairNeck(RegionWeights& regions, const Floats& base, Floats& positions) {
    const Floats* hairNeck = regions.of(kHairNeck);
    if (!hairNeck) return;
    for (std::size_t i = 0; i < hairNeck->size(); ++i)
        if ((*hairNeck)[i] > 0.0f)
            for (std::size_t axis = 0; axis < 3; ++axis)
                positions[3 * i + axis] = base[3 * i + axis];
}

void writeBack(scenegraph::Mesh& mesh, const Face& face, RegionWeights& regions, const Floats& positions) {
    // Tested here as well as in replaceFloats, so that new normals are never stored for positions
    // that weren't.
    if (face.positions->data.size() != positions.size() * 4) return;
    replaceFloats(*face.positions, positions);
    if (!face.normals || face.n.size() != positions.size()) return;
    const Floats* kept = regions.of(kKeptNormals);
    const Floats none(positions.size() / 3, 0.0f);
    replaceFloats(*face.normals, faceNormals(mesh, face.link, positions, face.n, kept ? *kept : none));
}

// A region nobody chose for goes to the first parent, and with repeated names the earliest choice
// counts.
bool chosenFirst(const FaceChoices& choices, const std::string& region) {
    for (const auto& [name, first] : choices)
        if (name == region) return first;
    return true;
}

// Blends region after region into one running result that starts as the base face. The choices and
// region weights are held by reference and must outlive it.
class BabyBlend {
public:
    BabyBlend(const Face& face, const FaceChoices& choices, RegionWeights& regions, Floats first, Floats second)
        : blended(face.p), choices(choices), regions(regions), first(std::move(first)), second(std::move(second)) {}

    void blendPair(const FacePair& pair) {
        // Blends both regions of a pair or neither. It also guarantees that blendRegion can
        // dereference the weights it asks for.
        if (!regions.of(pair.first) || !regions.of(pair.second)) return;
        blendRegion(pair.first);
        blendRegion(pair.second);
    }

    Floats blended;

private:
    void blendRegion(const std::string& region) {
        // A region may appear in several pairs but is blended once. A second pass at weight 0.5
        // would bring the parent's share from 0.5 to 0.75.
        if (!done.insert(region).second) return;
        const Floats& parent = chosenFirst(choices, region) ? first : second;
        const Floats& w = *regions.of(region);
        for (std::size_t i = 0; i < w.size(); ++i) {
            if (!(w[i] >= kLeastBlendWeight)) continue;
            for (std::size_t axis = 0; axis < 3; ++axis) {
                float& value = blended[3 * i + axis];
                // Mixes into the running value, so where regions overlap the order of the pairs
                // matters. From 0, weight 0.5 towards 1 and then 0.5 towards 2 gives 1.25; the
                // other way round gives 1.0.
                value = (1.0f - w[i]) * value + w[i] * parent[3 * i + axis];
            }
        }
    }

    const FaceChoices& choices;
    RegionWeights& regions;
    Floats first;
    Floats second;
    std::set<std::string> done{};
};

// Moves every vertex whose coordinate occurs in the template to the template's position, outright
// and without weights. Later matches overwrite earlier ones, vertices without a match stay, and
// template links whose position and coordinate counts disagree are passed over.
void moveOntoTemplate(const scenegraph::Mesh& faceTemplate, const Floats& coordinates, Floats& positions) {
    const std::size_t vertices = coordinates.size() / 2;
    for (const scenegraph::ElementLink& link : faceTemplate.elementLinks) {
        const Floats tp = floatsOf(faceTemplate, link, scenegraph::kElementPositions);
        const Floats tt = floatsOf(faceTemplate, link, scenegraph::kElementTextureCoordinates);
        if (tp.empty() || tt.size() < 2 || tt.size() / 2 != tp.size() / 3) continue;
        for (std::size_t i = 0; i < tt.size() / 2; ++i)
            for (std::size_t k = 0; k < vertices; ++k)
                if (sameCoordinate(&coordinates[2 * k], &tt[2 * i]))
                    for (std::size_t axis = 0; axis < 3; ++axis)
                        positions[3 * k + axis] = tp[3 * i + axis];
    }
}

} // namespace

bool blendsBabyFace(const std::optional<faceshape::FaceShape>& first, const std::optional<faceshape::FaceShape>& second,
                    const FaceChoices& choices) {
    return !choices.empty() && babyFace(first) && babyFace(second);
}

void blendBabyFace(scenegraph::Mesh& mesh, const std::optional<faceshape::FaceShape>& first,
                   const std::optional<faceshape::FaceShape>& second, const FaceChoices& choices,
                   const RegionMasks& masks, const std::vector<FacePair>& pairs) {
    if (!blendsBabyFace(first, second, choices)) return;
    Face face;
    const FaceStatus status = readFace(mesh, face);
    if (status == FaceStatus::shared)
        WRN_WARN_ONCE("newborn face: the base face's vertices are shared in a way not read, so it isn't blended");
    if (status != FaceStatus::found) return;
    RegionWeights regions(masks, face.t);
    // Both parents are built from the same unedited base, so their offsets don't add up before the
    // blend.
    BabyBlend blend(face, choices, regions, parentFace(first, face.p, face.t), parentFace(second, face.p, face.t));
    for (const FacePair& pair : pairs)
        blend.blendPair(pair);
    keepHairNeck(regions, face.p, blend.blended);
    writeBack(mesh, face, regions, blend.blended);
}

void applyFaceTemplate(scenegraph::Mesh& mesh, const scenegraph::Mesh& faceTemplate, const RegionMasks& masks) {
    Face face;
    const FaceStatus status = readFace(mesh, face);
    if (status == FaceStatus::shared)
        WRN_WARN_ONCE("face template: the base face's vertices are shared in a way not read, so it isn't changed");
    if (status != FaceStatus::found) return;
    RegionWeights regions(masks, face.t);
    Floats positions = face.p;
    moveOntoTemplate(faceTemplate, face.t, positions);
    // The template moves hair-neck vertices too, so they are put back before the normals are
    // worked out from the final positions.
    keepHairNeck(regions, face.p, positions);
    writeBack(mesh, face, regions, positions);
}

} // namespace wrn::scene
