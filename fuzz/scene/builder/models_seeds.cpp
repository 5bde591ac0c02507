/*
 * Builds starting inputs for the model target by describing small models, turning them into
 * resources and packing the bytes of four of those into one input. The groups and hulls vary from
 * seed to seed, while the node tree, shape and links stay the same. The packing must match the way
 * the target splits its input: three lengths, then the pieces in the order CRES, SHPE, GMND, GMDC.
 */
#include "support/scene_resources.h"

#include "seed_sink.h"

#include <cstring>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace wrn::test;

// The model's CRES, SHPE, GMND and GMDC as the target splits them.
Bytes seedOf(const ModelSpec& spec) {
    const SceneResources resources = modelResources(spec);
    // Takes the first resource of a type; a type the model lacks gives no bytes and so a stated
    // length of zero.
    const auto bytesOf = [&](std::uint32_t type) {
        for (const SceneResource& resource : resources)
            if (resource.key.type == type) return resource.bytes;
        return Bytes{};
    };
    const Bytes pieces[] = {bytesOf(scenetype::kCres), bytesOf(scenetype::kShpe), bytesOf(scenetype::kGmnd),
                            bytesOf(scenetype::kGmdc)};
    Bytes out;
    // Lengths go lowest byte first, so 300 is written as 44, 1, 0, 0. The GMDC gets none, because
    // the target takes whatever is left as that piece.
    for (std::size_t piece = 0; piece < 3; ++piece) {
        const auto length = static_cast<std::uint32_t>(pieces[piece].size());
        out.insert(out.end(), {std::uint8_t(length), std::uint8_t(length >> 8), std::uint8_t(length >> 16),
                               std::uint8_t(length >> 24)});
    }
    for (const Bytes& piece : pieces)
        out.insert(out.end(), piece.begin(), piece.end());
    return out;
}

ModelSpec model(std::vector<ModelGroup> groups, std::vector<ModelHull> hulls, ModelHull bounds) {
    // There is one inverse bind for each of the joints 0 and 1 that the nodes below carry. The
    // second turns by a unit quaternion, as 0.6 squared plus 0.8 squared is 1.
    ModelMesh mesh{.name = "m_gmdc",
                   .groups = std::move(groups),
                   .inverseBinds = {{{0, 0, 0, 1}, {0, 0, -1}}, {{0, 0, 0.6f, 0.8f}, {1, 2, 3}}},
                   .bounds = std::move(bounds),
                   .hulls = std::move(hulls)};
    // The second node's child link closes a loop, so a walk down the tree has to end by other
    // means than running out of children.
    return {
        .name = "m",
        .roots = {1},
        .nodes = {{.name = "root", .children = {2}, .position = {1, 2, 3}, .rotation = {0, 0, 0.6f, 0.8f}, .joint = 0},
                  {.kind = ModelNode::Kind::shapeRef, .name = "seatshape", .children = {1}, .joint = 1, .shapes = {0}}},
        .shapeLinks = {"m_shpe"},
        .shapes = {{.name = "m_shpe",
                    .entries = {{.geometry = "m_gmnd", .byLink = true}, {.geometry = "m_gmnd", .level = 1}},
                    .parts = {{"seat", "wood"}, {"WallShadow", "wood"}}}},
        .geometries = {{.name = "m_gmnd", .meshes = {mesh}}}};
}

ModelGroup seat() {
    // One triangle with three positions but a single normal, two sets of texture coordinates, and
    // index lists that include a repeated index and an empty list.
    return {.name = "seat",
            .elements = {{.kind = elementkind::kPositions, .floats = {0, 0, 0, 1, 0, 0, 0, 1, 0}},
                         {.kind = elementkind::kNormals, .floats = {0, 0, 1}},
                         {.kind = elementkind::kUvs, .floats = {0, 0, 1, 0, 0, 1}, .floatsPerEntry = 2},
                         {.kind = elementkind::kUvs, .floats = {0, 0, 1, 0, 0, 1}, .floatsPerEntry = 2},
                         {.kind = elementkind::kDirections, .floats = {1, 0, 0, 1, 0, 0, 1, 0, 0}},
                         {.kind = elementkind::kColours, .packed = {10, 20, 30, 40, 0, 0, 0, 255, 1, 2, 3, 4}}},
            .indexLists = {{{0, 1, 2}, {0, 0, 0}, {}}},
            .indices = {0, 1, 2},
            .flags = 0x12345678};
}

// The seat with joint slots, weights and two morph slots.
ModelGroup skinnedSeat() {
    ModelGroup group = seat();
    group.indexLists = {};
    // Slot value 255 marks an unused place. The third vertex also holds slot 2, although the group
    // lists only two joints, and each vertex has one weight however many slots it fills.
    group.elements = {{.kind = elementkind::kPositions, .floats = {0, 0, 0, 1, 0, 0, 0, 1, 0}},
                      {.kind = elementkind::kNormals, .floats = {0, 0, 1, 0, 0, 1, 0, 0, 1}},
                      {.kind = elementkind::kJointSlots, .packed = {0, 1, 255, 255, 1, 255, 255, 255, 2, 0, 255, 255}},
                      {.kind = elementkind::kJointWeights, .floats = {0.5f, 1, 0.25f}, .floatsPerEntry = 1},
                      {.kind = elementkind::kMorphMap, .packed = {0, 1, 0, 0, 1, 1, 0, 0, 2, 0, 0, 0}},
                      {.kind = elementkind::kMorphPositions, .floats = {1, 0, 0, 0, 1, 0, 0, 0, 1}},
                      {.kind = elementkind::kMorphNormals, .floats = {0, 0, 1, 0, 0, 1, 0, 0, 1}},
                      {.kind = elementkind::kMorphPositions, .floats = {2, 0, 0, 0, 2, 0, 0, 0, 2}, .set = 1}};
    group.joints = {0, 1};
    return group;
}

} // namespace

// A model with a turned tree and a cycle, two levels of detail, every vertex element, wall shadows, joint hulls and
// its own hull.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    // Corners 0, 2, 1 visit (0,0,0), (1,0,0), (0,1,0), the same winding as the seat's triangle.
    const ModelHull triangleHull{.points = {0, 0, 0, 0, 1, 0, 1, 0, 0}, .corners = {0, 2, 1}};
    const ModelHull faceless{.points = {0, 0, 0}, .corners = {}};
    // The group's name differs in case from the shape's WallShadow part.
    ModelGroup shadow{.name = "wallshadow",
                      .elements = {{.kind = elementkind::kPositions, .floats = {0, 0, 0, 2, 0, 0, 0, 2, 0}}},
                      .indices = {0, 2, 1}};
    seeds.add("joint_hulls.bin", seedOf(model({seat(), shadow}, {triangleHull, triangleHull}, triangleHull)));
    seeds.add("own_hull.bin", seedOf(model({seat()}, {faceless}, triangleHull)));
    // With no groups and no joint hulls, the bounds are the only geometry.
    seeds.add("hulls_alone.bin", seedOf(model({}, {}, triangleHull)));
    ModelSpec skinned = model({skinnedSeat(), seat()}, {triangleHull, triangleHull}, triangleHull);
    // Three entries cover the values 0 to 2 in the morph map, the middle one with empty names.
    skinned.geometries[0].meshes[0].morphs = {{"Smile", "Face"}, {"", ""}, {"brow", "up"}};
    // The target reads the last 58 bytes as two joints of 29 but also leaves them at the end of
    // the GMDC. Bytes 0 and 29 of the tail are 0, which picks the name "root" both times.
    Bytes posed = seedOf(skinned);
    // The tail the target reads saved joints from: "Arm"-or-other choices with moved positions.
    for (std::uint8_t n = 0; n < 58; ++n)
        posed.push_back(n % 29 == 0 ? 0 : std::uint8_t(0x3F * (n % 4 == 3)));
    seeds.add("skinned_morphs.bin", posed);
}
