/*
 * Builds the geometry nodes and shapes of a character file's own face and mesh overlays, and the
 * names that tie them together. Nodes are catalog nodes that are read, checked, renamed and
 * written again, while shapes are put together from scratch. A shape finds its nodes by name, so
 * both sides must spell it with the same helpers. Node and shape names carry the group prefix,
 * whereas a mesh link is hashed from the plain name.
 */
#include "sim/saving/characters/face_resources.h"

#include "formats/hash.h"
#include "formats/scenegraph/rcol.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>
#include <variant>

namespace wrn::sim {
namespace {

constexpr std::uint32_t kMeshType = 0xAC4F8687;
constexpr std::uint32_t kShapeType = 0xFC6EB1F7;
constexpr std::uint32_t kDataListType = 0x6A836D56;
constexpr std::uint32_t kOwnFileGroup = 0xFFFFFFFF;
// Indexed by age: 7 gives 8, the same as 3, and 6 gives 0, meaning none.
constexpr std::array<std::uint32_t, 8> kBaseFaceFlags = {1, 2, 4, 8, 16, 32, 0, 8};

// One geometry node, one mesh link and data lists after it: what a catalog face or overlay node is.
bool isFaceNodeShape(const rcol::Resource& node) {
    if (node.blocks.empty() || !std::holds_alternative<rcol::GeometryNode>(node.blocks.front())) return false;
    // A block without a recorded type fails too, so after this check each block behind the first
    // is known to be a data list.
    for (std::size_t i = 1; i < node.blocks.size(); ++i)
        if (i >= node.blockTypes.size() || node.blockTypes[i] != kDataListType) return false;
    return node.links.size() == 1 && node.links.front().type == kMeshType;
}

std::vector<std::uint8_t> renamedNode(std::span<const std::uint8_t> catalogNode, const std::string& nodeName,
                                      const std::string& meshName, std::uint32_t group, const char* refusal) {
    rcol::Resource node = rcol::read(catalogNode);
    if (!isFaceNodeShape(node)) throw std::runtime_error(refusal);
    node.links.front() = linkTo(kMeshType, meshName);
    std::get<rcol::GeometryNode>(node.blocks.front()).resource.name = ownGroupName(group, nodeName);
    // The geometry node must stay first, so only what follows it turns round: node, A, B, C
    // becomes node, C, B, A. blockTypes can stay as it is, because the check above found the same
    // type for each of those blocks.
    std::reverse(node.blocks.begin() + 1, node.blocks.end());
    return rcol::write(node);
}

rcol::Shape::Item namedItem(std::uint32_t level, std::string name) {
    rcol::Shape::Item item;
    item.level = level;
    item.named = 1;
    item.name = std::move(name);
    return item;
}

rcol::Shape::Part shapePart(std::string subset, std::string material) {
    rcol::Shape::Part part;
    part.subset = std::move(subset);
    part.material = std::move(material);
    return part;
}

std::vector<std::uint8_t> writtenShape(const std::string& plainName, std::uint32_t group,
                                       std::vector<rcol::Shape::Item> items, std::vector<rcol::Shape::Part> parts) {
    rcol::Shape shape;
    shape.header = {"cShape", kShapeType, 8};
    shape.resource.header = {"cSGResource", 0, 2};
    shape.resource.name = ownGroupName(group, plainName);
    shape.referent = {"cReferentNode", 0, 1};
    shape.graph.header = {"cObjectGraphNode", 0, 4};
    shape.items = std::move(items);
    shape.parts = std::move(parts);
    rcol::Resource resource;
    resource.versioned = true;
    resource.blocks.emplace_back(std::move(shape));
    resource.blockTypes.push_back(kShapeType);
    return rcol::write(resource);
}

} // namespace

std::string baseName(int age, int overlay) { return "age" + std::to_string(age) + "_" + std::to_string(overlay); }

rcol::Link linkTo(std::uint32_t type, const std::string& plainName) {
    const std::uint64_t key = hash::scenegraphKey(plainName);
    return {type, kOwnFileGroup, static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(key >> 32)};
}

std::uint32_t baseFaceAgeFlag(int age) {
    // The range check catches a negative age before the cast could turn it into a huge index.
    return age >= 0 && age < static_cast<int>(kBaseFaceFlags.size()) ? kBaseFaceFlags[static_cast<std::size_t>(age)]
                                                                     : 0;
}

std::string ownGroupName(std::uint32_t group, std::string_view name) {
    // The prefix takes 12 characters and a terminator, so 16 is enough: group 0x1234 gives
    // "#0x00001234!".
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "#0x%08x!", group);
    return prefix + std::string(name);
}

std::string ageName(int age, bool lowDetail, std::string_view suffix) {
    return "age" + std::to_string(age) + "_0" + (lowDetail ? "LOD15" : "") + std::string(suffix);
}

std::vector<std::uint8_t> newFaceNode(std::span<const std::uint8_t> catalogNode, int age, bool lowDetail,
                                      std::uint32_t group) {
    return renamedNode(catalogNode, ageName(age, lowDetail, "_gmnd"), ageName(age, lowDetail, "_gmdc"), group,
                       "a catalog face node that isn't one geometry node, a mesh link and data lists");
}

// Overlay numbers must start at 1: with 0 the names would be those of the full-detail face node
// and its mesh.
std::vector<std::uint8_t> newOverlayNode(std::span<const std::uint8_t> catalogNode, int age, int overlay,
                                         std::uint32_t group) {
    const std::string base = baseName(age, overlay);
    return renamedNode(catalogNode, base + "_gmnd", base + "_gmdc", group,
                       "a catalog mesh overlay node that isn't one geometry node, a mesh link and data lists");
}

// Level 0 shows the full-detail node and level 15 the low one, by the names newFaceNode gives
// them. The part must be called "face", since rebuildFace finds the face shape by that subset. For
// age 3 the shape is named "age3_00_shpe".
std::vector<std::uint8_t> newFaceShape(int age, std::uint32_t group, std::string_view material) {
    return writtenShape(baseName(age, 0) + "0_shpe", group,
                        {namedItem(0, ownGroupName(group, ageName(age, false, "_gmnd"))),
                         namedItem(15, ownGroupName(group, ageName(age, true, "_gmnd")))},
                        {shapePart("face", std::string(material))});
}

std::vector<std::uint8_t> newOverlayShape(int age, int overlay, std::uint32_t group,
                                          std::span<const OverlaySubset> subsets) {
    const std::string base = baseName(age, overlay);
    std::vector<rcol::Shape::Part> parts;
    for (const OverlaySubset& subset : subsets)
        parts.push_back(shapePart(subset.subset, subset.material));
    // Overlay 2 of age 3 is named "age3_20_shpe" and shows the node newOverlayNode names, at level
    // 0 alone.
    return writtenShape(base + "0_shpe", group, {namedItem(0, ownGroupName(group, base + "_gmnd"))}, std::move(parts));
}

} // namespace wrn::sim
