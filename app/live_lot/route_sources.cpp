/*
 * Reads from scene graph resources what routing needs to know of a model: its footprint, its
 * extent on the ground and the places of its bones. readRouteModels fills a table from a lot
 * package up front, and routeSources wraps that table in callbacks which read whatever it lacks on
 * first use. Both go through readRouteModel and fencePostRect, so a model comes out the same
 * whichever way it was reached. Damage inside a model's resources is absorbed there, while
 * modelExtent and the loading of the lot itself let exceptions through.
 */
#include "app/live_lot/route_sources.h"

#include "content/lot/lot_reader.h"
#include "diag/log.h"
#include "formats/scenegraph/scenegraph_mesh.h"
#include "formats/scenegraph/scenegraph_nodes.h"
#include "formats/scenegraph/scenegraph_shape.h"
#include "scene/model/transform.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <exception>
#include <utility>
#include <vector>

namespace app {

namespace {

using wrn::sim::RouteModel;
using wrn::sim::RouteRect;

constexpr std::uint32_t kResourceNodeType = 0xE519C933;
constexpr std::uint32_t kShapeType = 0xFC6EB1F7;
constexpr std::uint32_t kGeometryNodeType = 0x7BA3838C;
constexpr std::uint32_t kGeometryDataType = 0xAC4F8687;
constexpr int kDeepestBone = 64;

std::optional<wrn::scene::Assets::Bytes> resourceNodeOf(wrn::scene::Assets& assets, const std::string& model) {
    return assets.byName(kResourceNodeType, model + "_cres");
}

// Positions are flat x, y, z triples; z is passed over and one or two leftover floats are ignored.
// From the inverted start rectangle, {1, 2, 9, 4, 0, 9} gives x 1 to 4 and y 0 to 2.
void widen(RouteRect& rect, const std::vector<float>& positions) {
    for (std::size_t at = 0; at + 3 <= positions.size(); at += 3) {
        rect.x0 = std::min(rect.x0, positions[at]);
        rect.y0 = std::min(rect.y0, positions[at + 1]);
        rect.x1 = std::max(rect.x1, positions[at]);
        rect.y1 = std::max(rect.y1, positions[at + 1]);
    }
}

// A geometry node or data block that isn't found adds nothing to the rectangle; one that is found
// but can't be parsed throws through to modelExtent's caller.
void widenByGeometry(wrn::scene::Assets& assets, const std::string& geometry, RouteRect& rect) {
    const std::optional<wrn::scene::Assets::Bytes> node = assets.byName(kGeometryNodeType, geometry);
    if (!node) return;
    for (const wrn::scenegraph::Link& link : wrn::scenegraph::parseContainer(*node).links) {
        if (link.type != kGeometryDataType) continue;
        const std::optional<wrn::scene::Assets::Bytes> bytes = assets.byKey(link);
        if (!bytes) continue;
        const wrn::scenegraph::Mesh mesh = wrn::scenegraph::parseMesh(*bytes);
        for (const wrn::scenegraph::Group& group : mesh.groups) {
            // A group names its vertex elements by index into elementLinks, and the index comes
            // from the resource, so it is checked before use.
            if (group.link >= mesh.elementLinks.size()) continue;
            const std::vector<float> positions = wrn::scenegraph::vertexFloats(mesh, mesh.elementLinks[group.link],
                                                                               wrn::scenegraph::kElementPositions, 0);
            if (positions.size() < 3) continue;
            widen(rect, positions);
        }
    }
}

void widenByShape(wrn::scene::Assets& assets, const wrn::scenegraph::Shape& shape, RouteRect& rect) {
    // Names and levels are parallel lists, entry i of one belonging to entry i of the other. When
    // their lengths differ, the surplus entries have no partner and are left out.
    const std::size_t items = std::min(shape.modelNames.size(), shape.levels.size());
    for (std::size_t i = 0; i < items; ++i)
        if (shape.levels[i] == 0) widenByGeometry(assets, shape.modelNames[i], rect);
}

// Walks a model's node tree from its roots, placing each named node once.
class BoneVisit {
public:
    BoneVisit(const wrn::scenegraph::ResourceNode& resource, RouteModel& model)
        : resource_(resource), model_(model), visited_(resource.nodes.size(), false) {}

    // Roots are the nodes that no node lists as a child. Child numbers past the end are ignored,
    // and a tree in which every node is some node's child has no root, so nothing of it is placed.
    void fromRoots() {
        std::vector<bool> isChild(resource_.nodes.size(), false);
        for (const wrn::scenegraph::SceneNode& node : resource_.nodes)
            for (std::uint32_t child : node.children)
                if (child < isChild.size()) isChild[child] = true;
        for (std::size_t i = 0; i < resource_.nodes.size(); ++i)
            if (!isChild[i]) visit(i, wrn::scene::Transform{}, 0, -1);
    }

private:
    static void dropDeepBones() { WRN_WARN_ONCE("route sources: bones nested deeper than 64 levels are dropped"); }

    // parentIndex counts in model_.nodes, not in the resource: nodes are added in the order they
    // are visited, so the two numberings can differ. A node is added before its children, which
    // keeps a parent's index below theirs; roots carry -1.
    void visit(std::size_t i, const wrn::scene::Transform& parent, int depth, std::int32_t parentIndex) {
        // Roots have depth 0, so a node at depth 64 is still placed and one at 65 is dropped. The
        // limit also bounds the recursion.
        if (depth > kDeepestBone) {
            dropDeepBones(); // the node stays unvisited, so a shallower path may still reach it
            return;
        }
        if (i >= resource_.nodes.size() || visited_[i]) return;
        // Marked before the children are visited, so that a cycle in the tree ends here instead of
        // recursing.
        visited_[i] = true;
        const wrn::scenegraph::SceneNode& node = resource_.nodes[i];
        const wrn::scene::Transform world = parent * wrn::scene::Transform::of(node.position, node.rotation);
        const std::string name = wrn::scene::lower(node.name);
        // The first node of a name wins, compared in lower case; later ones don't replace its
        // bone. Elements 3, 7 and 11 of the matrix are the translation, and the heading is the
        // angle of its first column in the x-y plane: with m[0] = 0 and m[4] = 1 it is a quarter
        // turn, pi / 2.
        if (!name.empty() && !model_.bones.contains(name))
            model_.bones[name] =
                wrn::sim::ModelBone{world.m[3], world.m[7], ::atan2f(world.m[4], world.m[0]), world.m[11]};
        // Unnamed nodes and repeated names are added here too, though they get no bone, because
        // their children need a parent index to point at.
        model_.nodes.push_back({name, parentIndex, node.position, node.rotation});
        const auto self = static_cast<std::int32_t>(model_.nodes.size() - 1);
        for (std::uint32_t child : node.children)
            visit(child, world, depth + 1, self);
    }

    const wrn::scenegraph::ResourceNode& resource_;
    RouteModel& model_;
    std::vector<bool> visited_;
};

void readFootprint(std::span<const std::uint8_t> cres, RouteModel& model) {
    for (wrn::scenegraph::DataValue& value : wrn::scenegraph::parseDataLists(cres)) {
        if (value.name != "footprint") continue;
        model.footprints = std::move(value);
        model.hasFootprints = true;
    }
}

RouteModel readRouteModel(wrn::scene::Assets& assets, const std::string& name) {
    const std::optional<wrn::scene::Assets::Bytes> cres = resourceNodeOf(assets, name);
    // A model without a resource node gives an empty route model rather than an error. Callers
    // store that result as well, so it isn't looked up again.
    if (!cres) return {};
    // The extent is passed as a function so that it runs inside routeModelOf's try block: a
    // damaged shape then costs the extent and the bones, but not the footprint already read.
    return routeModelOf(*cres, [&] { return modelExtent(assets, name); });
}

// A blocking fence's post extent; none for a fence walked over, one the catalog lacks or a post that can't be read.
std::optional<RouteRect> fencePostRect(wrn::scene::Assets& assets, std::uint32_t guid) {
    const wrn::scene::Assets::Fence* fence = assets.fence(guid);
    if (!fence || fence->mayWalkOver) return std::nullopt;
    try {
        return modelExtent(assets, fence->post);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<RouteRect> modelExtent(wrn::scene::Assets& assets, const std::string& modelName) {
    const std::optional<wrn::scene::Assets::Bytes> cres = resourceNodeOf(assets, modelName);
    if (!cres) return std::nullopt;
    const wrn::scenegraph::ResourceNode resource = wrn::scenegraph::parseResourceNode(*cres);
    // Starts inverted, so that the first vertex sets all four sides.
    RouteRect rect{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (const wrn::scenegraph::Link& link : resource.links) {
        if (link.type != kShapeType) continue;
        const std::optional<wrn::scene::Assets::Bytes> shape = assets.byKey(link);
        if (shape) widenByShape(assets, wrn::scenegraph::parseShape(*shape), rect);
    }
    // Still inverted means no vertex was met. Testing x is enough, since widen changes x and y
    // together.
    if (rect.x0 > rect.x1) return std::nullopt;
    return rect;
}

RouteModel routeModelOf(std::span<const std::uint8_t> cres, const std::function<std::optional<RouteRect>()>& extent) {
    RouteModel model;
    try {
        // The order decides what survives damage: footprint first, then extent, then bones. If
        // extent() throws, the footprint stays and the model has neither extent nor nodes.
        readFootprint(cres, model);
        model.extent = extent();
        const wrn::scenegraph::ResourceNode resource = wrn::scenegraph::parseResourceNode(cres);
        BoneVisit(resource, model).fromRoots();
    } catch (const std::exception&) {
        // What was read before the damage stays.
    }
    return model;
}

std::shared_ptr<RouteModelTable> readRouteModels(wrn::scene::Assets& assets, const std::filesystem::path& lotFile) {
    const wrn::content::Lot lot = wrn::content::loadLot(lotFile);
    auto table = std::make_shared<RouteModelTable>();
    // Many objects can share one model, so it is read only for the first of them.
    for (const auto& [instance, model] : lot.sceneObjectNames)
        if (!table->routeModels.contains(model)) table->routeModels.emplace(model, readRouteModel(assets, model));
    for (const wrn::fencepostlayer::Post& post : lot.fencePosts)
        if (!table->fenceRects.contains(post.value))
            table->fenceRects.emplace(post.value, fencePostRect(assets, post.value));
    return table;
}

wrn::sim::RouteSources routeSources(wrn::scene::Assets& assets, std::shared_ptr<const RouteModelTable> table) {
    if (!table) table = std::make_shared<const RouteModelTable>();
    wrn::sim::RouteSources sources;
    // A GUID the catalog doesn't know counts as no blocking fence.
    sources.fenceTest = [&assets](std::uint32_t guid) {
        const wrn::scene::Assets::Fence* fence = assets.fence(guid);
        return fence && !fence->mayWalkOver;
    };
    // The caches sit behind shared pointers because a std::function copies its captures: all
    // copies of the callback then fill and read the same map.
    auto rects = std::make_shared<std::map<std::uint32_t, std::optional<RouteRect>>>();
    sources.postRect = [&assets, table, rects](std::uint32_t guid) {
        if (auto found = table->fenceRects.find(guid); found != table->fenceRects.end()) return found->second;
        // An empty answer is kept too, so a post that can't be read is tried only once.
        auto cached = rects->find(guid);
        if (cached == rects->end()) cached = rects->emplace(guid, fencePostRect(assets, guid)).first;
        return cached->second;
    };
    auto models = std::make_shared<std::map<std::string, RouteModel>>();
    sources.routeModel = [&assets, table, models](const std::string& name) -> const RouteModel* {
        if (auto found = table->routeModels.find(name); found != table->routeModels.end()) return &found->second;
        auto cached = models->find(name);
        if (cached == models->end()) cached = models->emplace(name, readRouteModel(assets, name)).first;
        // The pointer stays good while the callback or a copy of it lives, since std::map doesn't
        // move its entries when others are added. It is never null; a model that isn't found is an
        // empty one.
        return &cached->second;
    };
    return sources;
}

} // namespace app
