/*
 * Turns the blocks of a resource node file into a flat list of scene nodes that refer to one
 * another by block number. `parseResourceNode` goes through the block types in order, finds each
 * block after the previous one, and lets `readNode` choose the reader for its type. Those readers
 * share `transformNode` and `compositionTree` for names, children and extensions, and stop once
 * they have what they keep. A block that fails to read costs only its own node.
 */
#include "formats/scenegraph/scenegraph_nodes.h"

#include <cmath>
#include <exception>

namespace wrn::scenegraph {
namespace {

constexpr std::uint32_t kResourceNodeId = 0xE519C933;
constexpr std::uint32_t kTransformId = 0x65246462;
constexpr std::uint32_t kShapeRefId = 0x65245517;
constexpr std::uint32_t kLightRefId = 0x253D2018;
constexpr std::uint32_t kDataListId = 0x6A836D56;
constexpr std::uint32_t kBoneDataId = 0xE9075BC5;
constexpr std::uint32_t kViewerId = 0xDCA76DBB;
constexpr std::uint32_t kRecursiveViewerId = 0x0C152B8E;

// Enough to move the next search past this block's start, so a repeated type id can't find the
// same block again.
constexpr std::size_t kUnknownBlockStep = 5;
constexpr std::uint32_t kCameraViewerVersion = 14;
constexpr std::size_t kCameraSkippedBytes = 41;
constexpr std::uint32_t kPlaneBaseVersion = 3;
constexpr float kLargestFieldOfView = 3.14159f;
constexpr float kSmallestPlaneNormal = 0.000001f;

void resourceNode(BinaryReader& reader, SceneNode& node) {
    blockHeader(reader, "cResourceNode");
    if (reader.u8() != 0) {
        node.kind = kNodeNamedResource;
        blockHeader(reader, "cSGResource");
        node.name = reader.varString();
        std::string treeName;
        // The tree's own name and extensions are dropped here: the node keeps the name of its
        // resource record.
        node.children = compositionTree(reader, treeName, nullptr);
        return;
    }
    node.kind = kNodeUnnamedResource;
    ClassRecord graph = blockHeader(reader, "cObjectGraphNode");
    node.extensions = blockRefs(reader);
    if (graph.version > 3) node.name = reader.varString();
}

// The shape, light and viewer references all start with these records and a transform.
void renderableHead(BinaryReader& reader, SceneNode& node, std::string_view ownClass, std::string_view base = {}) {
    blockHeader(reader, ownClass);
    if (!base.empty()) blockHeader(reader, base);
    blockHeader(reader, "cRenderableNode");
    blockHeader(reader, "cBoundedNode");
    transformNode(reader, node);
}

void shapeRef(BinaryReader& reader, SceneNode& node) {
    renderableHead(reader, node, "cShapeRefNode");
    // These fields are read only to reach the shape list. What follows the list is left unread,
    // and the search for the next block runs over it.
    reader.u16();
    skipTexts(reader);
    reader.u32();
    reader.u8();
    node.shapes = blockRefs(reader);
}

void viewer(BinaryReader& reader, SceneNode& node) {
    std::uint32_t version = blockHeader(reader, "cViewerRefNode").version;
    blockHeader(reader, "cViewerRefNodeBase");
    blockHeader(reader, "cRenderableNode");
    blockHeader(reader, "cBoundedNode");
    transformNode(reader, node);
    reader.u16();
    skipTexts(reader);
    // Only this version's camera layout is read; a viewer of any other version keeps its transform
    // and gets no view.
    if (version != kCameraViewerVersion) return;
    reader.skip(kCameraSkippedBytes);
    std::array<float, 16> values{};
    for (float& value : values)
        value = reader.f32();
    ViewerCamera camera{.fieldOfView = values[15], .nearDistance = values[10], .farDistance = values[11]};
    // NaN and infinite values are refused. The near distance needs no finite test of its own,
    // since it must lie between 0 and a finite far distance.
    bool usable = std::isfinite(camera.fieldOfView) && std::isfinite(camera.farDistance) && camera.fieldOfView > 0 &&
                  camera.fieldOfView < kLargestFieldOfView && camera.nearDistance > 0 &&
                  camera.nearDistance < camera.farDistance;
    if (usable) node.view = camera;
}

// Taking the reader by value leaves the caller's position before the tail, so the search for the
// next block starts there whether or not a plane is found.
std::optional<ViewerPlane> mirrorPlane(BinaryReader reader) {
    reader.u16();
    skipTexts(reader);
    reader.u32();
    reader.skip(2);
    reader.varString();
    // A zero byte here means no plane is taken from this viewer.
    if (reader.u8() == 0) return std::nullopt;
    reader.skip(1);
    std::uint8_t b2 = reader.u8();
    ViewerPlane result;
    result.planeWord = reader.u32();
    for (float& value : result.plane)
        value = reader.f32();
    auto [a, b, c, d] = result.plane;
    float length = std::sqrt(a * a + b * b + c * c);
    // A normal of almost no length gives no direction and would make the division below blow up.
    if (b2 != 0 || !std::isfinite(length) || !std::isfinite(d) || !(length > kSmallestPlaneNormal)) return std::nullopt;
    // All four values are divided, the distance included, so the plane stays the same: 0, 0, 2, 6
    // has length 2 and becomes 0, 0, 1, 3.
    for (float& value : result.plane)
        value /= length;
    return result;
}

void recursiveViewer(BinaryReader& reader, SceneNode& node) {
    blockHeader(reader, "cViewerRefNodeRecursive");
    std::uint32_t baseVersion = blockHeader(reader, "cViewerRefNodeBase").version;
    blockHeader(reader, "cRenderableNode");
    blockHeader(reader, "cBoundedNode");
    transformNode(reader, node);
    if (baseVersion < kPlaneBaseVersion) return;
    // The plane is read from a copy: a short or odd tail costs the plane, not the node.
    try {
        node.plane = mirrorPlane(reader);
    } catch (const std::exception&) {
        node.plane.reset();
    }
}

void readNode(BinaryReader& reader, std::uint32_t typeId, SceneNode& node, std::size_t& budget) {
    switch (typeId) {
    case kResourceNodeId:
        return resourceNode(reader, node);
    case kTransformId:
        node.kind = kNodeTransform;
        return transformNode(reader, node);
    case kShapeRefId:
        node.kind = kNodeShapeRef;
        return shapeRef(reader, node);
    case kLightRefId:
        node.kind = kNodeLightRef;
        return renderableHead(reader, node, "cLightRefNode");
    case kDataListId:
        node.kind = kNodeDataList;
        blockHeader(reader, "cDataListExtension");
        blockHeader(reader, "cExtension");
        // Draws on the budget of the whole resource. Once that is used up, further data lists fail
        // and their nodes become `kNodeNone`.
        node.dataList = std::make_shared<const DataValue>(dataValue(reader, 0, budget));
        return;
    case kBoneDataId: {
        blockHeader(reader, "cBoneDataExtension");
        blockHeader(reader, "cExtension");
        std::array<std::uint32_t, 8> words{};
        for (std::uint32_t& word : words)
            word = reader.u32();
        // Assigned after all eight words are read, so a short block leaves no half-filled bone.
        node.bone = words;
        return;
    }
    case kViewerId:
        node.kind = kNodeViewer;
        return viewer(reader, node);
    case kRecursiveViewerId:
        node.kind = kNodeViewer;
        return recursiveViewer(reader, node);
    default:
        reader.skip(kUnknownBlockStep);
    }
}

} // namespace

std::vector<std::uint32_t> compositionTree(BinaryReader& reader, std::string& name,
                                           std::vector<std::uint32_t>* extensions) {
    blockHeader(reader, "cCompositionTreeNode");
    ClassRecord graph = blockHeader(reader, "cObjectGraphNode");
    std::vector<std::uint32_t> graphExtensions = blockRefs(reader);
    // A caller that passes null doesn't want the extensions, but the list must still be read to
    // reach the name and children.
    if (extensions) *extensions = std::move(graphExtensions);
    // Older graph records store no name, and `name` keeps what the caller had in it.
    if (graph.version > 3) name = reader.varString();
    return blockRefs(reader);
}

void transformNode(BinaryReader& reader, SceneNode& node) {
    blockHeader(reader, "cTransformNode");
    // Fills the node's name, children and extensions in one step; the position and rotation come
    // straight after the child list.
    node.children = compositionTree(reader, node.name, &node.extensions);
    for (float& value : node.position)
        value = reader.f32();
    for (float& value : node.rotation)
        value = reader.f32();
    node.extraWord = reader.u32();
}

ResourceNode parseResourceNode(std::span<const std::uint8_t> bytes) {
    BinaryReader head{bytes};
    Container container = readContainer(head);
    ResourceNode tree{std::move(container.links), std::move(container.blockTypes), {}};
    std::size_t searchFrom = head.pos;
    std::size_t budget = kDataValueBudget;
    // The container's vectors have been moved into `tree`, so the loop must use the copy there.
    for (std::uint32_t typeId : tree.blockTypes) {
        std::optional<std::size_t> start = findBlock(bytes, searchFrom, typeId);
        // Ends the list early, so there can be fewer nodes than block types.
        if (!start) break;
        BinaryReader reader{bytes.subspan(*start)};
        // Added before reading, so a failed or unknown block still takes its place and node `i`
        // always belongs to block type `i`.
        SceneNode& node = tree.nodes.emplace_back();
        try {
            readNode(reader, typeId, node, budget);
        } catch (const std::exception&) {
            node.kind = kNodeNone; // what was read before the failure stays
        }
        // After a failure this is where reading stopped, and the next search goes on from there.
        searchFrom = *start + reader.pos;
    }
    return tree;
}

} // namespace wrn::scenegraph
