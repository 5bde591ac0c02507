/*
 * Turns a model's name or reference into placed shapes, and an entry of such a shape into its
 * mesh. `readModelShapes` parses the node tree, fills the joint tables, then walks the nodes,
 * multiplying transforms down from the roots, and files the placements of named nodes in
 * `modelBones`. Mirror planes come after the walk because they need its placements and its shapes.
 * Without a tree, the shape of the model's own name stands in, unplaced. Parse errors become a
 * warning or a noted problem, not an exception for the caller.
 */
#include "diag/log.h"
#include "formats/scenegraph/scenegraph_nodes.h"
#include "scene/builder/materials.h"
#include "scene/builder/scene_builder.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace wrn::scene {
namespace {

constexpr std::uint32_t kCres = 0xE519C933;
constexpr std::uint32_t kShpe = 0xFC6EB1F7;
constexpr std::uint32_t kGmnd = 0x7BA3838C;
constexpr std::uint32_t kGmdc = 0xAC4F8687;
constexpr std::uint32_t kLastJoint = 0x7FFFFFFE; // joint words above it mean none
// Bounds the recursion of `visit`: roots start at depth 0, so a node 64 links down is still read
// and one at 65 is left out.
constexpr int kDeepestNode = 64;

bool isPlaced(const scenegraph::SceneNode& node) {
    return node.kind == scenegraph::kNodeTransform || node.kind == scenegraph::kNodeShapeRef;
}

Transform localOf(const scenegraph::SceneNode& node) { return Transform::of(node.position, node.rotation); }

SceneBuilder::ModelShape unplacedShape(scenegraph::Shape shape) {
    return SceneBuilder::ModelShape{.shape = std::move(shape)};
}

// A SHPE the tree links: nothing for a missing or unreadable one, the latter warned of once.
std::optional<scenegraph::Shape> linkedShape(Assets& assets, const scenegraph::Link& link) {
    // `readModelShapes` may pass all of a tree's links, so those of other types must drop out
    // here, before any bytes are fetched.
    if (link.type != kShpe) return std::nullopt;
    try {
        const std::optional<Assets::Bytes> bytes = assets.byKey(link);
        if (bytes) return scenegraph::parseShape(*bytes);
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("models: a shape that can't be read is left out: ") + error.what());
    }
    return std::nullopt;
}

// One walk of a model's node tree from its roots, placing every shape node it reaches.
struct TreeWalk {
    Assets& assets;
    const scenegraph::ResourceNode& tree;
    const SceneBuilder::JointPlaces* pose;
    SceneBuilder::ModelShapes& out;
    // Sized from `tree`, so `tree` must stay declared above these two: members are initialised in
    // order of declaration.
    std::vector<bool> visited = std::vector<bool>(tree.nodes.size());
    // Model-space placements, posed when there is a pose; identity until a node is visited. The
    // vector keeps its size, so `visit` can hand `world[n]` to the children by reference.
    std::vector<Transform> world = std::vector<Transform>(tree.nodes.size());
    SceneBuilder::JointPlaces jointPlaces{};

    void visit(std::uint32_t n, const Transform& parent, const Transform& parentRest, const std::string& joint,
               int depth) {
        // Child indices out of range, chains too deep and nodes already seen end here. The mark is
        // set before the children are visited, so a cycle stops, and a node with two parents keeps
        // the placement of the first path that reaches it.
        if (n >= tree.nodes.size() || depth > kDeepestNode || visited[n]) return;
        visited[n] = true;
        const scenegraph::SceneNode& node = tree.nodes[n];
        const Transform local = localOf(node);
        const std::string name = lower(node.name);
        // A pose entry replaces the node's own transform instead of adding to it, as it is given
        // in the parent's frame. Nodes without an entry keep their own but still move with a posed
        // ancestor.
        Transform posed = local;
        if (pose && isPlaced(node))
            if (const auto found = pose->find(name); found != pose->end()) posed = found->second;
        world[n] = parent * posed;
        const Transform rest = parentRest * local;
        // The delta carries a point from its rest place to its posed one in model space: a joint
        // resting at x = 1 and posed at x = 3, both unturned, gives a shift of 2. Joints that only
        // follow a moved ancestor get one too.
        if (pose && !name.empty() && node.extraWord <= kLastJoint)
            out.poseDeltas[name] = world[n] * rest.rigidInverse();
        // A named transform or shape node becomes the joint for itself and everything below it;
        // other nodes pass on the joint they were given.
        const std::string own = isPlaced(node) && !name.empty() ? name : joint;
        if (own != joint) jointPlaces[own] = world[n];
        if (node.kind == scenegraph::kNodeShapeRef) addShapes(n, own, rest);
        for (std::uint32_t child : node.children)
            visit(child, world[n], rest, own, depth + 1);
    }

    void addShapes(std::uint32_t n, const std::string& joint, const Transform& rest) {
        const scenegraph::SceneNode& node = tree.nodes[n];
        // The joint may be this very node, and then the product is the identity up to rounding.
        // Without a named joint nothing was recorded, and the identity is used as well.
        const auto recorded = jointPlaces.find(joint);
        const Transform jointPlace =
            recorded == jointPlaces.end() ? Transform{} : recorded->second.rigidInverse() * world[n];
        // Entered before the links are read, so a joint counts even when its shapes turn out
        // missing. An empty name goes in too, which lets `buildModel` see that some shape has no
        // joint.
        if (!node.shapes.empty()) out.shapeJoints.insert(joint);
        for (std::uint32_t link : node.shapes) {
            if (link >= tree.links.size()) continue;
            std::optional<scenegraph::Shape> shape = linkedShape(assets, tree.links[link]);
            if (!shape) continue;
            out.shapes.push_back({.shape = std::move(*shape),
                                  .place = world[n],
                                  .joint = joint,
                                  .jointPlace = jointPlace,
                                  .restPlace = rest,
                                  .node = static_cast<int>(n)});
        }
    }

    // Node 0 goes first, even if another node lists it as a child. The rest start only when no
    // node lists them, so a subtree isn't placed from its middle without its ancestors'
    // transforms.
    void fromRoots() {
        std::vector<bool> isChild(tree.nodes.size());
        for (const scenegraph::SceneNode& node : tree.nodes)
            for (std::uint32_t child : node.children)
                if (child < isChild.size()) isChild[child] = true;
        visit(0, {}, {}, {}, 0);
        for (std::uint32_t n = 0; n < tree.nodes.size(); ++n)
            if (!visited[n] && !isChild[n]) visit(n, {}, {}, {}, 0);
    }

    // A viewer node's plane, moved into model space by the node it names, mirrors that node's shapes.
    void mirrorPlanes() {
        for (const scenegraph::SceneNode& node : tree.nodes) {
            // An unvisited target has no real placement, only the identity it was initialised
            // with, so its plane is skipped.
            if (!node.plane || node.plane->planeWord >= tree.nodes.size() || !visited[node.plane->planeWord]) continue;
            const std::uint32_t target = node.plane->planeWord;
            const auto [a, b, c, d] = node.plane->plane;
            std::array<float, 3> normal{a, b, c};
            // For a unit normal, -d times the normal lies on the plane. With (0, 0, 1, -2) the
            // point is (0, 0, 2); a target that shifts by 3 along z moves it to (0, 0, 5), and the
            // new offset is -5. The normal is only turned, the point is also shifted.
            std::array<float, 3> point{-d * a, -d * b, -d * c};
            world[target].apply(normal.data(), false);
            world[target].apply(point.data(), true);
            const float offset = -(normal[0] * point[0] + normal[1] * point[1] + normal[2] * point[2]);
            for (SceneBuilder::ModelShape& shape : out.shapes)
                if (shape.node == static_cast<int>(target))
                    shape.mirrorPlane = std::array<float, 4>{normal[0], normal[1], normal[2], offset};
        }
    }
};

void readJointTables(const scenegraph::ResourceNode& tree, SceneBuilder::ModelShapes& out) {
    for (const scenegraph::SceneNode& node : tree.nodes) {
        // The limit also keeps the joint word within an int for the cast below.
        if (!isPlaced(node) || node.extraWord > kLastJoint) continue;
        out.jointNames.try_emplace(static_cast<int>(node.extraWord), lower(node.name));
        out.jointRests.try_emplace(lower(node.name), localOf(node));
    }
}

} // namespace

// A model without a tree: the SHPE of its own name, unplaced.
std::optional<SceneBuilder::ModelShapes> SceneBuilder::loneShape(const std::string& name) {
    // A missing shape and an unreadable one both reach the single count at the end; only the
    // unreadable one also leaves a problem text.
    try {
        if (const std::optional<Assets::Bytes> shpe = assets.byName(kShpe, name)) {
            ModelShapes out;
            out.shapes.push_back(unplacedShape(scenegraph::parseShape(*shpe)));
            return out;
        }
    } catch (const std::exception& error) {
        assets.problems.push_back("shape " + name + ": " + error.what());
    }
    ++missingModels;
    return std::nullopt;
}

std::optional<SceneBuilder::ModelShapes> SceneBuilder::readModelShapes(const std::string& name, const JointPlaces* pose,
                                                                       const std::string& keyText,
                                                                       const scenegraph::Link* at) {
    // A reference is looked up by key alone. When it finds nothing, the lone shape of `name` is
    // tried, not the tree of that name.
    const std::optional<Assets::Bytes> cres = at ? assets.byKey(*at) : assets.byName(kCres, name + "_cres");
    // `loneShape` does its own counting, so a failure isn't counted twice.
    if (!cres) return loneShape(name);
    ModelShapes out;
    scenegraph::ResourceNode tree;
    try {
        tree = scenegraph::parseResourceNode(*cres);
    } catch (const std::exception& error) {
        assets.problems.push_back("model " + name + ": " + error.what());
        ++missingModels;
        return std::nullopt;
    }
    readJointTables(tree, out);
    TreeWalk walk{.assets = assets, .tree = tree, .pose = pose, .out = out};
    walk.fromRoots();
    walk.mirrorPlanes();
    // Keyed like `followedJoints`, so one key serves both `bone` and `followJoint`. The first
    // placement under a key stays, whether the name repeats within the tree or the model is read
    // again.
    std::map<std::string, Transform>& bones = modelBones[keyText.empty() ? lower(name) : keyText];
    for (std::size_t n = 0; n < tree.nodes.size(); ++n)
        if (walk.visited[n] && !tree.nodes[n].name.empty()) bones.try_emplace(lower(tree.nodes[n].name), walk.world[n]);
    // When the walk placed nothing, the shapes the tree merely links are taken, with identity
    // placement, no joint and node -1.
    if (out.shapes.empty())
        for (const scenegraph::Link& link : tree.links)
            if (std::optional<scenegraph::Shape> shape = linkedShape(assets, link))
                out.shapes.push_back(unplacedShape(std::move(*shape)));
    if (out.shapes.empty()) {
        ++missingModels;
        return std::nullopt;
    }
    return out;
}

// Goes from the shape's entry to a GMND, and from there through its links to a GMDC. If several
// can be read, the last one is returned; if one fails to parse, the mesh read before it is kept.
std::optional<scenegraph::Mesh> SceneBuilder::readShapeMesh(const ModelShape& shape, std::size_t entry,
                                                            const std::string& name, const MeshEdit* edit) {
    std::optional<scenegraph::Mesh> kept;
    try {
        std::optional<Assets::Bytes> node;
        // An entry with a reference uses only that: an index outside the links gives no mesh, and
        // the name isn't tried. The name serves entries whose reference is absent.
        const std::optional<std::uint32_t> ref =
            entry < shape.shape.modelRefs.size() ? shape.shape.modelRefs[entry] : std::nullopt;
        if (ref && *ref < shape.shape.links.size())
            node = assets.byKey(shape.shape.links[*ref]);
        else if (!ref && entry < shape.shape.modelNames.size())
            node = assets.byName(kGmnd, shape.shape.modelNames[entry]);
        if (!node) return std::nullopt;
        for (const scenegraph::Link& link : scenegraph::parseContainer(*node).links) {
            if (link.type != kGmdc) continue;
            const std::optional<Assets::Bytes> bytes = assets.byKey(link);
            if (!bytes) continue;
            kept = scenegraph::parseMesh(*bytes);
            if (edit && edit->edit) edit->edit(*kept);
        }
    } catch (const std::exception& error) {
        assets.problems.push_back("mesh of " + name + ": " + error.what());
    }
    return kept;
}

} // namespace wrn::scene
