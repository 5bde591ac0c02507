/*
 * Works out where the glasses and mouth grips sit once a face has been reshaped. madeFaceGrips
 * takes the moved vertices from a face template, newbornFaceGrips from a blend of two parents'
 * shapes; both hand the base face, its region masks and the moved positions to gripsOf. There a
 * region's mean move is turned into the space of the grip's parent node and added to the grip's
 * rest position. The moved positions must keep the base face's vertex order, because the two are
 * subtracted index by index. Without a base face or a skeleton the result is an empty list.
 */
#include "diag/log.h"
#include "formats/scenegraph/rcol.h"
#include "scene/assets/assets.h"
#include "scene/zora/face_meshes.h"
#include "scene/zora/newborn_face_shape.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <utility>

namespace wrn::scene {

namespace {

constexpr std::uint32_t kModelType = 0xE519C933;
constexpr std::uint32_t kNewbornAge = 5;
constexpr std::uint32_t kNoAge = 6;

struct GripRegion {
    const char* grip;
    const char* region;
};
// The grip name is looked up in the skeleton and the face model, the region name in the masks, so
// a spelling changed here silently drops that grip.
constexpr std::array<GripRegion, 2> kGripTable{{{"glasses_grip", "eyes"}, {"mouth_grip", "mouth"}}};

using Floats = std::vector<float>;
using Quaternion = std::array<double, 4>; // x, y, z, w

// Age index 7 reads the faces of age index 3; any other past 5 has none.
std::uint32_t faceAge(std::uint32_t age) { return age == 7 ? 3 : age; }

// Compares without regard to letter case. The size test comes first because std::equal reads as
// many characters from b as a has, and the unsigned char parameters keep std::tolower defined for
// bytes above 127.
bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// The block must hold a TransformBlock, or std::get throws. The indices passed in come from
// findNode and parentOf, which return transform blocks only.
const rcol::Transform& transformOf(const rcol::Resource& resource, std::size_t block) {
    return std::get<rcol::TransformBlock>(resource.blocks[block]).transform;
}

float wordFloat(rcol::Word word) { return std::bit_cast<float>(word); }

// The first transform block whose children name the block.
std::optional<std::size_t> parentOf(const rcol::Resource& resource, std::size_t block) {
    for (std::size_t i = 0; i < resource.blocks.size(); ++i) {
        const auto* transform = std::get_if<rcol::TransformBlock>(&resource.blocks[i]);
        if (!transform) continue;
        for (const rcol::Ref& child : transform->transform.tree.children)
            if (child.index == block) return i;
    }
    return std::nullopt;
}

// Words 0 to 2 of a transform are the position and words 3 to 6 the rotation, already in the x, y,
// z, w order of Quaternion.
Quaternion rotationOf(const rcol::Transform& transform) {
    return {wordFloat(transform.words[3]), wordFloat(transform.words[4]), wordFloat(transform.words[5]),
            wordFloat(transform.words[6])};
}

Quaternion normalised(const Quaternion& q) {
    const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    // Written as a negated test so that a NaN length is caught along with zero; such a quaternion
    // is returned undivided.
    if (!(length > 0.0)) return q;
    return {q[0] / length, q[1] / length, q[2] / length, q[3] / length};
}

// Hamilton product: b first, then a.
Quaternion product(const Quaternion& a, const Quaternion& b) {
    return {
        a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1], a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
        a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3], a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

// The turns of the block's ancestors composed from the topmost down to its parent.
Quaternion ancestorTurn(const rcol::Resource& skeleton, std::size_t block) {
    std::vector<std::size_t> chain;
    std::optional<std::size_t> at = parentOf(skeleton, block);
    // The step limit ends the walk when the blocks name each other as parents in a loop; a chain
    // without a loop can't be longer than the number of blocks.
    for (std::size_t step = 0; at && step < skeleton.blocks.size(); ++step) {
        chain.push_back(*at);
        at = parentOf(skeleton, *at);
    }
    // Starts from no turn, which is also the result for a block without a parent. The chain was
    // gathered from the parent upwards, so it is walked backwards to put the topmost turn on the
    // left of the product.
    Quaternion turn{0, 0, 0, 1};
    for (auto ancestor = chain.rbegin(); ancestor != chain.rend(); ++ancestor)
        turn = normalised(product(turn, rotationOf(transformOf(skeleton, *ancestor))));
    return turn;
}

// Rotates v as q * v * conjugate(q), with v as a quaternion whose w is 0. The conjugate stands for
// the inverse only when q has unit length, which is why ancestorTurn normalises after each
// product.
std::array<double, 3> turned(const Quaternion& q, const std::array<float, 3>& v) {
    const Quaternion moved = product(product(q, {v[0], v[1], v[2], 0.0}), {-q[0], -q[1], -q[2], q[3]});
    return {moved[0], moved[1], moved[2]};
}

// The mean move of the entries whose vertex is wholly in the region; none when no entry is.
std::optional<std::array<float, 3>> meanMove(const FaceMesh& face, const Floats& weights, const Floats& positions) {
    std::array<float, 3> sum{};
    std::size_t count = 0;
    // Walks triangle entries rather than vertices, so a vertex used by four triangles counts four
    // times in the mean.
    for (const std::uint16_t vertex : face.triangles) {
        // An exact comparison: only mask byte 255 reaches it, as 255 times kMaskByteWeight rounds
        // to 1.0f, while 254 gives about 0.996.
        if (weights[vertex] != 1.0f) continue;
        for (std::size_t axis = 0; axis < 3; ++axis)
            sum[axis] += positions[3 * vertex + axis] - face.positions[3 * vertex + axis];
        ++count;
    }
    if (count == 0) return std::nullopt;
    std::array<float, 3> mean{};
    for (std::size_t axis = 0; axis < 3; ++axis)
        mean[axis] = static_cast<float>(static_cast<double>(sum[axis]) * (1.0 / static_cast<double>(count)));
    return mean;
}

FaceGrip gripAt(const std::string& name, const rcol::Transform& transform) {
    FaceGrip grip{.name = name};
    for (std::size_t i = 0; i < 3; ++i)
        grip.position[i] = wordFloat(transform.words[i]);
    for (std::size_t i = 0; i < 4; ++i)
        grip.rotation[i] = wordFloat(transform.words[3 + i]);
    return grip;
}

std::optional<FaceMesh> levelZeroFace(Assets& assets, std::uint32_t ageFlag, std::uint32_t genderBits,
                                      const std::string& skinTone) {
    // The part list is a temporary that lives until the end of this expression. That is long
    // enough, since baseNode returns bytes and not a pointer into the list.
    const std::optional<scenegraph::Mesh> mesh =
        meshOfNode(assets, baseNode(assets, faceParts(assets), ageFlag, genderBits, false, skinTone));
    return mesh ? faceMesh(*mesh) : std::nullopt;
}

} // namespace

// Age 7 needs no mapping here, since it falls to the default together with 3 and 5. A genderBits
// of 1 gives "f" and any other value, 3 included, gives "m": age 2 with 1 makes "tfFace_cres".
std::string gripFaceModel(std::uint32_t age, std::uint32_t genderBits) {
    const std::string g = genderBits == 1 ? "f" : "m";
    switch (age) {
    case 0:
        return "puFace_cres";
    case 1:
        return "cuFace_cres";
    case 2:
        return "t" + g + "Face_cres";
    case 4:
        return "e" + g + "Face_cres";
    default:
        return "a" + g + "Face_cres";
    }
}

std::optional<std::size_t> findNode(const rcol::Resource& resource, const std::string& name) {
    for (std::size_t i = 0; i < resource.blocks.size(); ++i) {
        const auto* transform = std::get_if<rcol::TransformBlock>(&resource.blocks[i]);
        if (transform && sameName(transform->transform.tree.graph.name, name)) return i;
    }
    return std::nullopt;
}

std::vector<FaceGrip> gripsOf(Assets& assets, const FaceMesh& face, const RegionMasks& masks, const Floats& positions,
                              std::uint32_t age, std::uint32_t genderBits, const std::string& skeletonName) {
    const std::optional<std::vector<std::uint8_t>> skeletonBytes = assets.byName(kModelType, skeletonName);
    if (!skeletonBytes) {
        WRN_WARN_ONCE("new face grips: no skeleton model, so no grips are made");
        return {};
    }
    const rcol::Resource skeleton = rcol::read(*skeletonBytes);
    std::optional<rcol::Resource> model;
    // The face model is optional: without it, or without the grip's node in it, the rest transform
    // comes from the skeleton.
    if (const auto bytes = assets.byName(kModelType, gripFaceModel(age, genderBits))) model = rcol::read(*bytes);
    std::vector<FaceGrip> grips;
    for (const GripRegion& entry : kGripTable) {
        const std::optional<std::size_t> node = findNode(skeleton, entry.grip);
        const auto region = masks.find(entry.region);
        if (!node || region == masks.end()) continue;
        // A region without a fully weighted vertex in the triangles has no mean, and its grip is
        // left out, even at the newborn age where the mean isn't added.
        const std::optional<std::array<float, 3>> mean = meanMove(face, face.weights(region->second), positions);
        if (!mean) continue;
        const std::optional<std::size_t> modelNode = model ? findNode(*model, entry.grip) : std::nullopt;
        FaceGrip grip = gripAt(entry.grip, modelNode ? transformOf(*model, *modelNode) : transformOf(skeleton, *node));
        if (age != kNewbornAge) {
            const Quaternion turn = ancestorTurn(skeleton, *node);
            // The mean move is measured in the mesh's space, but the grip's position is relative
            // to its parent node. Negating x, y and z inverts the ancestors' turn and brings the
            // move into that space. With a half turn about z above the grip, a move of (1, 0, 0)
            // becomes (-1, 0, 0).
            const std::array<double, 3> offset = turned({-turn[0], -turn[1], -turn[2], turn[3]}, *mean);
            for (std::size_t axis = 0; axis < 3; ++axis)
                grip.position[axis] = static_cast<float>(grip.position[axis] + offset[axis]);
        }
        grips.push_back(std::move(grip));
    }
    return grips;
}

std::vector<FaceGrip> madeFaceGrips(Assets& assets, const std::vector<CatalogPart>& parts, const std::string& family,
                                    const std::string& skinTone, std::uint32_t age, std::uint32_t genderBits,
                                    const std::string& skeleton) {
    const std::uint32_t faces = faceAge(age);
    std::optional<FaceMesh> face;
    // The age test also guards the shifts below: past age index 5 no face is loaded and the
    // function returns before shifting again.
    if (faces <= kNewbornAge) face = levelZeroFace(assets, 1u << faces, genderBits, skinTone);
    if (!face) {
        WRN_WARN_ONCE("made face grips: a base face is missing, so no grips are made");
        return {};
    }
    const RegionMasks masks = cornerMasks(assets, 1u << faces, false);
    std::optional<scenegraph::Mesh> faceTemplate;
    if (!family.empty()) faceTemplate = templateMesh(assets, parts, family, 1u << faces, genderBits, false);
    // Without a family or a template mesh the positions are the base face's own, so the mean move
    // is zero and the grips stay at rest instead of being dropped.
    const Floats positions = faceTemplate ? templateFace(*face, *faceTemplate, masks) : face->positions;
    return gripsOf(assets, *face, masks, positions, age, genderBits, skeleton);
}

std::vector<FaceGrip> newbornFaceGrips(Assets& assets, const std::optional<faceshape::FaceShape>& first,
                                       const std::optional<faceshape::FaceShape>& second, const FaceChoices& choices,
                                       const std::string& skinTone, std::uint32_t age, std::uint32_t genderBits,
                                       const std::string& skeleton) {
    const std::optional<FaceInfo> info = faceInfoOf(assets);
    if (!info) {
        WRN_WARN_ONCE("newborn face grips: no FaceInfo, so no grips are made");
        return {};
    }
    const std::uint32_t faces = faceAge(age);
    // Ages are capped at 6 before narrowing to a byte, otherwise 256 would wrap round to age 0 and
    // pick a real face.
    const auto key = std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(std::min(faces, kNoAge)),
                                                 static_cast<std::uint8_t>(genderBits == 1 ? 1 : 0), 0};
    std::optional<FaceMesh> face;
    if (faces <= kNewbornAge) face = levelZeroFace(assets, 1u << faces, genderBits, skinTone);
    const faceshape::FaceShape::Mesh* a = first ? first->find(key[0], key[1], key[2]) : nullptr;
    const faceshape::FaceShape::Mesh* b = second ? second->find(key[0], key[1], key[2]) : nullptr;
    // A parent without a shape gives a null pointer. This test must stay ahead of blendFace, where
    // a and b are dereferenced.
    if (!face || !facesFit(*face, a, b)) {
        WRN_WARN_ONCE(
            "newborn face grips: a base face or parent's face is missing or doesn't fit, so no grips are made");
        return {};
    }
    const RegionMasks masks = cornerMasks(assets, 1u << faces, false);
    const Floats positions = blendFace(*face, *a, *b, {key, *info, masks, choices});
    return gripsOf(assets, *face, masks, positions, age, genderBits, skeleton);
}

} // namespace wrn::scene
