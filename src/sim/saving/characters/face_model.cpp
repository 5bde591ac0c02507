/*
 * Makes a face model from a catalog skeleton: it appends a data list per grip and one shape node,
 * ties them into the tree and writes the blocks in a new breadth-first order. Blocks refer to each
 * other by index into one list, so newFaceModel only appends while it edits, and inWalkOrder moves
 * and renumbers everything in a single last step. The root stays block 0 throughout, and its only
 * child is the top joint that carries the shape.
 */
#include "sim/saving/characters/face_model.h"

#include "formats/scenegraph/rcol.h"
#include "sim/saving/characters/face_resources.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <stdexcept>
#include <variant>

namespace wrn::sim {
namespace {

constexpr std::uint32_t kDataListType = 0x6A836D56;
constexpr std::uint32_t kShapeRefType = 0x65245517;
constexpr std::uint32_t kTransformType = 0x65246462;
constexpr std::uint32_t kShapeType = 0xFC6EB1F7;
// Marks a block the walk hasn't placed yet; no real position gets that high.
constexpr std::uint32_t kUnplaced = std::numeric_limits<std::uint32_t>::max();

// A block's child and extension reference lists; either may be absent.
struct Refs {
    // These point into a block in the model's list. Appending a block may move the list and leave
    // them dangling, so fetch them again after an append.
    std::vector<rcol::Ref>* children = nullptr;
    std::vector<rcol::Ref>* extensions = nullptr;
};

Refs treeRefs(rcol::TreeNode& tree) { return {&tree.children, &tree.graph.extensions}; }

// Gives the lists to walk or edit for any kind of block. An unnamed resource node has extensions
// but no children, and kinds not listed here, such as bone data, count as leaves with neither.
Refs refsOf(rcol::Block& block) {
    if (auto* node = std::get_if<rcol::ResourceNode>(&block))
        return node->named ? treeRefs(node->tree) : Refs{nullptr, &node->graph.extensions};
    if (auto* joint = std::get_if<rcol::TransformBlock>(&block)) return treeRefs(joint->transform.tree);
    if (auto* shape = std::get_if<rcol::ShapeRef>(&block)) return treeRefs(shape->renderable.transform.tree);
    if (auto* light = std::get_if<rcol::LightRef>(&block)) return treeRefs(light->renderable.transform.tree);
    if (auto* viewer = std::get_if<rcol::ViewerRef>(&block)) return treeRefs(viewer->renderable.transform.tree);
    return {};
}

bool isJointNamed(const rcol::Resource& model, std::uint32_t index, const char* name) {
    // hangShape asks before walkPositions has checked the references, so an index past the list
    // must simply be no match.
    if (index >= model.blocks.size()) return false;
    const auto* joint = std::get_if<rcol::TransformBlock>(&model.blocks[index]);
    return joint && joint->transform.tree.graph.name == name;
}

// The teen's upper arms mark their bone data.
void markUpperArm(rcol::Resource& model, const rcol::TransformBlock& joint) {
    const std::string& name = joint.transform.tree.graph.name;
    if (name != "l_upperarm" && name != "r_upperarm") return;
    for (const rcol::Ref& ref : joint.transform.tree.graph.extensions) {
        // A bad index is passed over here; walkPositions refuses it later if the block holding it
        // is reached.
        if (ref.index >= model.blocks.size()) continue;
        if (auto* bone = std::get_if<rcol::BoneData>(&model.blocks[ref.index])) bone->words[2] = 1;
    }
}

// Turns round each reference list, so children 4, 7, 9 become 9, 7, 4, which changes the later
// walk order. It has to run before the grips and the shape are tied in, or their places would be
// reversed as well.
void prepareBlocks(rcol::Resource& model, int age) {
    for (rcol::Block& block : model.blocks) {
        const Refs refs = refsOf(block);
        if (refs.children) std::reverse(refs.children->begin(), refs.children->end());
        if (refs.extensions) std::reverse(refs.extensions->begin(), refs.extensions->end());
        if (auto* bone = std::get_if<rcol::BoneData>(&block)) bone->header.version = 5;
    }
    // Ages 2, 3, 4 and 7 share one skeleton model, so the age has to decide this, not the model.
    if (age != 2) return;
    for (const rcol::Block& block : model.blocks)
        if (const auto* joint = std::get_if<rcol::TransformBlock>(&block)) markUpperArm(model, *joint);
}

rcol::Value floatsValue(std::uint8_t type, const char* name, std::span<const float> floats) {
    rcol::Value value;
    value.type = type;
    value.name = name;
    // Values store raw words, so each float's bits are kept unchanged: 1.0 goes in as 0x3F800000.
    for (float f : floats)
        value.floats.push_back(std::bit_cast<rcol::Word>(f));
    return value;
}

rcol::DataList gripList(const GripAdjust& grip) {
    rcol::DataList list;
    list.header = {"cDataListExtension", kDataListType, 1};
    list.extension = {"cExtension", 0, 3};
    list.value.type = 7;
    list.value.name = "bone_adjust";
    rcol::Value tag;
    tag.type = 6;
    tag.name = "bone_adjust_bone_tag";
    tag.text = grip.boneTag;
    // In this list type 7 holds the children, 6 the bone's tag as text, and 5 and 8 the floats of
    // the translation and the rotation.
    list.value.children = {tag, floatsValue(5, "bone_adjust_translation", grip.translation),
                           floatsValue(8, "bone_adjust_rotation", grip.rotation)};
    return list;
}

rcol::ShapeRef shapeRef(std::span<const std::string> morphNames, int overlay) {
    rcol::ShapeRef shape;
    rcol::Renderable& part = shape.renderable;
    part.header = {"cShapeRefNode", kShapeRefType, 21};
    part.renderable = {"cRenderableNode", 0, 5};
    part.bounded = {"cBoundedNode", 0, 5};
    part.transform.header = {"cTransformNode", kTransformType, 7};
    part.transform.tree.header = {"cCompositionTreeNode", 0, 11};
    part.transform.tree.graph.header = {"cObjectGraphNode", 0, 4};
    part.transform.words = {0, 0, 0, 0, 0, 0, 0x3F800000, 0x7FFFFFFF};
    part.shortValue = 1;
    part.texts = {"Practical"};
    part.wordValue = 0;
    part.byteValue = 1;
    shape.shapes = {{1, 1, 0}};
    // One zero value per morph, in step with the names below; both lists must stay the same
    // length.
    shape.values.assign(morphNames.size(), 0);
    shape.valueNames.assign(morphNames.begin(), morphNames.end());
    // Only the face itself, overlay 0, gets these 16 zeros; the shape of a mesh overlay leaves the
    // data empty.
    if (overlay == 0) shape.data.assign(16, 0);
    shape.lastValue = 0xFFFFFFFF;
    return shape;
}

// The two lists run in parallel and inWalkOrder reads both by the same index, so a block must
// never be added without its type.
void append(rcol::Resource& model, rcol::Block block, std::uint32_t type) {
    model.blocks.push_back(std::move(block));
    model.blockTypes.push_back(type);
}

// Hangs the shape under the top joint and turns the joint's children to begin at the head's IK control.
void hangShape(rcol::Resource& model, std::size_t catalogCount, std::uint32_t shapeIndex) {
    // isModelWithTopJoint has already made sure that the root has exactly one child.
    const std::uint32_t top = refsOf(model.blocks.front()).children->front().index;
    // Compared with the catalog's count, not the present one: in a catalog of 50 blocks a faulty
    // reference to 50 would now hit the first appended block and pass for a valid one.
    std::vector<rcol::Ref>* children = top < catalogCount ? refsOf(model.blocks[top]).children : nullptr;
    if (!children) throw std::runtime_error("a skeleton model whose top joint isn't a joint");
    children->push_back({1, 0, shapeIndex});
    const auto head = std::find_if(children->begin(), children->end(),
                                   [&](const rcol::Ref& ref) { return isJointNamed(model, ref.index, "head_ikctr"); });
    // A rotation, not a sort: children a, b, head, c, shape become head, c, shape, a, b. Without
    // such a joint the order stays, with the shape last.
    if (head != children->end()) std::rotate(children->begin(), head, children->end());
}

void visit(const std::vector<rcol::Ref>* refs, std::vector<std::uint32_t>& order,
           std::vector<std::uint32_t>& position) {
    if (!refs) return;
    for (const rcol::Ref& ref : *refs) {
        // Once the walk is done, each reference in a reached block is known to be in range, and
        // renumber relies on that.
        if (ref.index >= position.size()) throw std::runtime_error("a skeleton model naming a block it doesn't have");
        // A block named more than once keeps the place of its first mention, which also ends the
        // walk on a cycle.
        if (position[ref.index] != kUnplaced) continue;
        position[ref.index] = static_cast<std::uint32_t>(order.size());
        order.push_back(ref.index);
    }
}

// Extensions before children, each block once; gives every block's walk position.
std::vector<std::uint32_t> walkPositions(rcol::Resource& model, std::vector<std::uint32_t>& order) {
    std::vector<std::uint32_t> position(model.blocks.size(), kUnplaced);
    position[0] = 0;
    order = {0};
    // Goes by index because visit makes `order` grow during the loop. If the root has extension 3
    // and child 1, and block 1 has child 2, the order is 0, 3, 1, 2 and block 1 moves to position
    // 2.
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Refs refs = refsOf(model.blocks[order[i]]);
        visit(refs.extensions, order, position);
        visit(refs.children, order, position);
    }
    // An unreached block would silently vanish from the result, since only the blocks in `order`
    // are moved over.
    if (order.size() != model.blocks.size())
        throw std::runtime_error("a skeleton model with blocks its tree doesn't reach");
    return position;
}

void renumber(std::vector<rcol::Ref>* refs, const std::vector<std::uint32_t>& position) {
    if (!refs) return;
    for (rcol::Ref& ref : *refs)
        ref.index = position[ref.index];
}

// Empties the model: each block is moved out once, as `order` holds no index twice. The result
// starts without links, so the caller must set them.
rcol::Resource inWalkOrder(rcol::Resource& model) {
    std::vector<std::uint32_t> order;
    const std::vector<std::uint32_t> position = walkPositions(model, order);
    rcol::Resource result;
    result.versioned = true;
    for (std::uint32_t index : order) {
        rcol::Block& block = result.blocks.emplace_back(std::move(model.blocks[index]));
        result.blockTypes.push_back(model.blockTypes[index]);
        const Refs refs = refsOf(block);
        renumber(refs.children, position);
        renumber(refs.extensions, position);
    }
    return result;
}

// The later steps lean on this: a named root has both reference lists, and its single child can be
// read without another test.
bool isModelWithTopJoint(rcol::Resource& model) {
    if (model.blocks.empty()) return false;
    const auto* root = std::get_if<rcol::ResourceNode>(&model.blocks.front());
    return root && root->named && root->tree.children.size() == 1;
}

} // namespace

// The adult model serves ages 2, 3, 4 and 7. An unknown age gives an empty name, not an exception.
std::string skeletonModelName(int age) {
    switch (age) {
    case 0:
        return "puSkel_cres";
    case 1:
        return "cuSkel_cres";
    case 2:
    case 3:
    case 4:
    case 7:
        return "auSkel_cres";
    case 5:
        return "buSkel_cres";
    default:
        return "";
    }
}

std::vector<std::uint8_t> newFaceModel(std::span<const std::uint8_t> catalogModel, int age, std::uint32_t group,
                                       std::span<const GripAdjust> grips, std::span<const std::string> morphNames,
                                       int overlay) {
    rcol::Resource model = rcol::read(catalogModel);
    if (!isModelWithTopJoint(model)) throw std::runtime_error("a skeleton model that isn't a model with one top joint");
    const std::size_t catalogCount = model.blocks.size();
    prepareBlocks(model, age);
    std::vector<rcol::Ref> gripRefs;
    for (const GripAdjust& grip : grips) {
        // The size before the append is the index the new block is about to get.
        gripRefs.push_back({1, 0, static_cast<std::uint32_t>(model.blocks.size())});
        append(model, gripList(grip), kDataListType);
    }
    const auto shapeIndex = static_cast<std::uint32_t>(model.blocks.size());
    append(model, shapeRef(morphNames, overlay), kShapeRefType);
    // Taken only after the last append, since a growing block list could move the root and its
    // lists.
    std::vector<rcol::Ref>& rootExtensions = *refsOf(model.blocks.front()).extensions;
    // In front of the catalog's own extensions, so the walk places the grips straight after the
    // root: two grips become blocks 1 and 2, in the order given.
    rootExtensions.insert(rootExtensions.begin(), gripRefs.begin(), gripRefs.end());
    hangShape(model, catalogCount, shapeIndex);

    rcol::Resource result = inWalkOrder(model);
    const std::string base = baseName(age, overlay);
    // The new shape is the only link; those of the catalog model aren't carried over.
    result.links = {linkTo(kShapeType, base + "0_shpe")};
    // The walk starts at block 0, so the root is still in front and is still a ResourceNode.
    auto& root = std::get<rcol::ResourceNode>(result.blocks.front());
    root.resource.name = ownGroupName(group, base + "_cres");
    root.wordValue = 9;
    return rcol::write(result);
}

} // namespace wrn::sim
