/*
 * Describes the stored layout of scene node blocks once for both directions: the same `io`
 * template reads when given an `In` and writes when given an `Out`. Each body lists the records
 * and fields in stored order, with shared parts such as the graph, tree and transform handled by
 * nested `io` calls. The `ioBlock` overloads at the end pick the template for each block type.
 * Viewer references differ, since a reader must be told their kind while a writer takes it from
 * the stored class name.
 */
#include "formats/scenegraph/rcol_io.h"

#include <fmt/format.h>

namespace wrn::rcol::detail {
namespace {

constexpr ClassRule kResourceNode{"cResourceNode", 7};
constexpr ClassRule kDataListExtension{"cDataListExtension", 1};
constexpr ClassRule kExtension{"cExtension", 3};
constexpr ClassRule kBoneDataExtension{"cBoneDataExtension", 4, 5};
constexpr ClassRule kShapeRefNode{"cShapeRefNode", 20, 21};
constexpr ClassRule kLightRefNode{"cLightRefNode", 10};
constexpr ClassRule kViewerRefNode{"cViewerRefNode", 13};
constexpr ClassRule kViewerRefNodeRecursive{"cViewerRefNodeRecursive", 1};
constexpr ClassRule kGeometryNode{"cGeometryNode", 12};

// Shape references above this version carry a name for each value: 20 stores only the values, 21
// stores the names as well.
constexpr std::uint32_t kLastShapeRefWithoutNames = 20;
constexpr std::size_t kViewerFixedBytes = 155;
constexpr std::size_t kRecursiveViewerFixedBytes = 64;
constexpr std::size_t kMinimumValueBytes = 3; // type, empty name, one byte

template <class S, Is<TreeNode> T> void io(S& s, T& tree) {
    s.header(tree.header, kCompositionTreeNode);
    io(s, tree.graph);
    refs(s, tree.children);
}

template <class S, Is<Transform> T> void io(S& s, T& transform) {
    s.header(transform.header, kTransformNode);
    io(s, transform.tree);
    s.words(transform.words);
}

// Everything of the cRenderableNode part after the records that stand before it.
template <class S, Is<Renderable> T> void renderableBody(S& s, T& renderable) {
    // The caller has already handled its own class header, and for viewers the base record too, so
    // this starts at the renderable record. The transform comes before the plain fields.
    s.header(renderable.renderable, kRenderableNode);
    s.header(renderable.bounded, kBoundedNode);
    io(s, renderable.transform);
    s.u16(renderable.shortValue);
    strings(s, renderable.texts);
    s.u32(renderable.wordValue);
    s.u8(renderable.byteValue);
}

template <class S, Is<Value> T> void io(S& s, T& value) {
    s.enterValue();
    // The type has to come first: when reading, the switch below works on the byte this line has
    // just filled in.
    s.u8(value.type);
    s.str(value.name);
    // The type decides which member holds the payload. Types 3, 4, 5 and 8 hold one, two, three
    // and four floats, so type 8 belongs with the float types despite its number.
    switch (value.type) {
    case 1:
        return s.byteNumber(value.number);
    case 2:
        return s.u32(value.number);
    case 3:
        return s.floatWords(value.floats, 1);
    case 4:
        return s.floatWords(value.floats, 2);
    case 5:
        return s.floatWords(value.floats, 3);
    case 8:
        return s.floatWords(value.floats, 4);
    case 6:
        return s.str(value.text);
    case 7:
        // Nested values pass through this same template, so `enterList` and `leaveList` must stay
        // paired around the children.
        s.enterList();
        s.list(value.children, kMinimumValueBytes, [&](auto& child) { io(s, child); });
        return s.leaveList();
    case 9:
        return s.sized(value.bytes);
    default:
        // The payload length of an unknown type can't be told, so nothing after it could be
        // located.
        fail(fmt::format("unknown data value type {}", value.type));
    }
}

template <class S, Is<ResourceNode> T> void io(S& s, T& node) {
    s.header(node.header, kResourceNode);
    s.u8(node.named);
    // When reading, the flag was filled by the line above. A named node stores a resource record
    // and a full tree, any other node only the graph part.
    if (node.named) {
        io(s, node.resource);
        io(s, node.tree);
    } else {
        io(s, node.graph);
    }
    s.u8(node.byteValue);
    s.u32(node.wordValue);
}

template <class S, Is<DataList> T> void io(S& s, T& list) {
    s.header(list.header, kDataListExtension);
    s.header(list.extension, kExtension);
    io(s, list.value);
}

template <class S, Is<BoneData> T> void io(S& s, T& bone) {
    s.header(bone.header, kBoneDataExtension);
    s.header(bone.extension, kExtension);
    s.words(bone.words);
}

template <class S, Is<ShapeRef> T> void io(S& s, T& ref) {
    // The shape reference's own header is kept inside its renderable part, which is also where the
    // version test below finds it.
    s.header(ref.renderable.header, kShapeRefNode);
    renderableBody(s, ref.renderable);
    refs(s, ref.shapes);
    s.u32(ref.wordValue);
    words(s, ref.values);
    if (ref.renderable.header.version > kLastShapeRefWithoutNames) {
        // The names have no count of their own and take it from the values, which must therefore
        // come first. With version 21 and three values, exactly three names follow.
        s.uncounted(ref.valueNames, ref.values.size(), "a shape reference needs one name per value",
                    [&](auto& name) { s.str(name); });
    }
    s.sized(ref.data);
    s.u32(ref.lastValue);
}

template <class S, Is<LightRef> T> void io(S& s, T& ref) {
    s.header(ref.renderable.header, kLightRefNode);
    renderableBody(s, ref.renderable);
    io(s, ref.light);
    s.u16(ref.shortValue);
}

template <class S, Is<ViewerRef> T> void io(S& s, T& viewer, ViewerKind kind) {
    // The kind selects the class header here, the extra byte and text below, and the length of the
    // fixed tail: 64 bytes for a recursive viewer, 155 for a plain one. Reader and writer must
    // agree on it or the block's fields shift.
    s.header(viewer.renderable.header, kind == ViewerKind::Recursive ? kViewerRefNodeRecursive : kViewerRefNode);
    s.header(viewer.base, kViewerRefNodeBase);
    renderableBody(s, viewer.renderable);
    if (kind == ViewerKind::Recursive) {
        s.u8(viewer.recursiveByte);
        s.str(viewer.recursiveText);
    }
    s.fixed(viewer.fixed, kind == ViewerKind::Recursive ? kRecursiveViewerFixedBytes : kViewerFixedBytes);
}

template <class S, Is<GeometryNode> T> void io(S& s, T& node) {
    s.header(node.header, kGeometryNode);
    io(s, node.graph);
    io(s, node.resource);
    s.u16(node.shortValue);
    s.u32(node.wordValue);
    s.u8(node.byteValue);
}

} // namespace

void ioBlock(In& in, ResourceNode& block) { io(in, block); }
void ioBlock(Out& out, const ResourceNode& block) { io(out, block); }
void ioBlock(In& in, TransformBlock& block) { io(in, block.transform); }
void ioBlock(Out& out, const TransformBlock& block) { io(out, block.transform); }
void ioBlock(In& in, DataList& block) { io(in, block); }
void ioBlock(Out& out, const DataList& block) { io(out, block); }
void ioBlock(In& in, BoneData& block) { io(in, block); }
void ioBlock(Out& out, const BoneData& block) { io(out, block); }
void ioBlock(In& in, ShapeRef& block) { io(in, block); }
void ioBlock(Out& out, const ShapeRef& block) { io(out, block); }
void ioBlock(In& in, LightRef& block) { io(in, block); }
void ioBlock(Out& out, const LightRef& block) { io(out, block); }
void ioBlock(In& in, GeometryNode& block) { io(in, block); }
void ioBlock(Out& out, const GeometryNode& block) { io(out, block); }

void readViewerRef(In& in, ViewerRef& block, ViewerKind kind) { io(in, block, kind); }

// The class name alone says which kind a viewer reference is when it is written.
void ioBlock(Out& out, const ViewerRef& block) {
    // Any name other than the recursive one takes the plain layout.
    bool recursive = block.renderable.header.name == kViewerRefNodeRecursive.name;
    io(out, block, recursive ? ViewerKind::Recursive : ViewerKind::Plain);
}

} // namespace wrn::rcol::detail
