/*
 * Builds small scene-graph resources as raw bytes for tests. Each public function fills specs or
 * blocks for a node, mesh, material or skeleton and hands them to `rcolResource`, whose result it
 * returns. The functions share no state and can be called in any order. Blocks, elements and links
 * refer to one another by position in their lists, so reordering a list means changing the numbers
 * that point into it.
 */
#include "support/character_catalog.h"

namespace wrn::test {
namespace {

constexpr std::uint32_t kPositionElement = 0x5B830781;
constexpr std::uint32_t kNormalElement = 0x3B83078B;

// `number` stays 1 because the mesh writer stores it as the element's value count, and a count of
// 0 reads as no positions.
MeshElementSpec floatElement(std::uint32_t kind, const std::vector<float>& values) {
    return {.number = 1, .kind = kind, .set = 0, .format = 2, .extra = 3, .data = floatBytes(values)};
}

// Gives 0 to count - 1, so 3 gives {0, 1, 2} and 0 gives an empty list.
std::vector<std::uint32_t> firstIndices(std::size_t count) {
    std::vector<std::uint32_t> indices;
    for (std::size_t i = 0; i < count; ++i)
        indices.push_back(static_cast<std::uint32_t>(i));
    return indices;
}

} // namespace

Bytes catalogFaceNode(std::string_view name, const std::vector<LinkSpec>& links) {
    DataSpec list;
    list.name = "face";
    DataSpec number;
    number.type = 2;
    number.name = "value";
    number.number = 7;
    list.children.push_back(number);
    return rcolResource({geometryNodeBlock("node", name, 3, 4, 5), dataListBlock(list)}, links, Versioned::Yes);
}

Bytes catalogFaceMesh(std::string_view name, std::size_t vertices, float first,
                      const std::vector<std::pair<std::string, std::string>>& morphs) {
    std::vector<float> positions;
    std::vector<float> normals;
    // Counts floats, not vertices: two vertices from `first` = 10 get positions (10, 11, 12) and
    // (13, 14, 15). Only each third normal value is 1, so every normal is (0, 0, 1).
    for (std::size_t i = 0; i < vertices * 3; ++i) {
        positions.push_back(first + static_cast<float>(i));
        normals.push_back(i % 3 == 2 ? 1.0f : 0.0f);
    }
    MeshSpec spec;
    spec.name = std::string(name);
    spec.elements = {floatElement(kPositionElement, positions), floatElement(kNormalElement, normals)};
    const std::vector<std::uint32_t> indices = firstIndices(vertices);
    // Elements 0 and 1 are the positions and normals in the order set above. Two index lists are
    // filled here, while the overlay mesh, with its single element, fills one.
    spec.links = {{.elements = {0, 1}, .firstValue = 2, .secondValue = 2, .indexLists = {{indices, indices, {}}}}};
    spec.groups = {{.primitive = 2, .link = 0, .name = "face", .indices = indices, .value = 7, .joints = {0}}};
    spec.joints = {{0, 0, 0, 1, 0.5f, 0, 0}};
    spec.morphs = morphs;
    // Fixed bounds that follow neither `vertices` nor `first`.
    spec.bounds = {{0, 0, 0, 1, 1, 1, 0, 1, 0}, {0, 1, 2}};
    return rcolResource({meshBlock(spec)});
}

Bytes catalogOverlayMesh(std::string_view name, std::size_t vertices,
                         const std::vector<std::pair<std::string, std::string>>& morphs) {
    std::vector<float> positions;
    // Steps of a quarter are exact in a float, so values compare equal without a tolerance; vertex
    // 1 is at (0.75, 1, 1.25).
    for (std::size_t i = 0; i < vertices * 3; ++i)
        positions.push_back(0.25f * static_cast<float>(i));
    MeshSpec spec;
    spec.name = std::string(name);
    spec.elements = {floatElement(kPositionElement, positions)};
    const std::vector<std::uint32_t> indices = firstIndices(vertices);
    spec.links = {{.elements = {0}, .firstValue = 1, .secondValue = 1, .indexLists = {{indices, {}, {}}}}};
    spec.groups = {{.primitive = 2, .link = 0, .name = "overlay", .indices = indices}};
    spec.morphs = morphs;
    return rcolResource({meshBlock(spec)});
}

// The texture name appears both as a property and in the texture list, and the two must stay
// equal: "brow" gives "brow_base" in each.
Bytes catalogMaterial(std::string_view name) {
    return rcolResource({materialBlock({.name = std::string(name),
                                        .description = std::string(name),
                                        .type = "ZoraStandardMaterial",
                                        .properties = {{"stdMatBaseTextureName", std::string(name) + "_base"}},
                                        .textures = {std::string(name) + "_base"}})});
}

Bytes catalogSkeleton(std::string_view name) {
    RcolBuilder root;
    root.header("cResourceNode", 7, kResourceNodeId).u8(1).resourceName(name);
    root.header("cCompositionTreeNode", 11).graphNode("skeleton").refs({1});
    root.u8(2).u32(3);
    // The root's reference 1 and the child number 2 are positions in this list, so the three
    // blocks must keep their order.
    return rcolResource({{kResourceNodeId, root.bytes},
                         transformBlock({.name = "root_trans", .children = {2}}),
                         transformBlock({.name = "head_ikctr"})});
}

} // namespace wrn::test
