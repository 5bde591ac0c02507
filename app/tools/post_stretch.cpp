/*
 * Finds models that have a "post_trans" joint and stretches placed posts to the height of their
 * storey. The search walks linked resource trees through a reader passed in, and Game keeps its
 * answers by model name. LotLife works through a queue of object ids, poses the joint of each post
 * and records the instances whose mesh changed. Posts the scene can't yet take go back into the
 * queue for the next call.
 */
#include "app/tools/post_stretch.h"

#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "formats/scenegraph/scenegraph_nodes.h"
#include "scene/assets/assets.h"
#include "sim/core/lot_simulation.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <future>
#include <map>
#include <utility>

namespace app {
namespace {

// Positions are fixed-point with 65536 to a tile, so this is tile -1; an object with it on either
// axis is passed over.
constexpr std::int32_t kOffTiles = -65536;
constexpr float kFixedOne = 65536.0f;
constexpr std::size_t kPostKindCell = 59;
constexpr std::int16_t kShortPost = 8;
constexpr float kShortPostGap = 0.15f;
constexpr const char* kPostJoint = "post_trans";
constexpr const char* kResourceSuffix = "_cres";

std::string lowerCased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// readTree adds the suffix itself, so links are kept without it: "post_cres" becomes "post", and a
// name that lacks the suffix is unchanged.
std::string withoutSuffix(std::string name) {
    const std::string suffix = kResourceSuffix;
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    return name;
}

// A missing resource and one that fails to parse look the same to the caller, so a damaged tree
// ends its own branch and not the whole search.
std::optional<wrn::scenegraph::ResourceNode> readTree(const std::string& name, const ResourceRead& read) {
    const std::optional<std::vector<std::uint8_t>> bytes = read(name + kResourceSuffix);
    if (!bytes) return std::nullopt;
    try {
        return wrn::scenegraph::parseResourceNode(*bytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A resource's "post_trans" node, or the resources it links to in node order; none when it can't be read.
struct TreeLinks {
    bool post = false;
    std::vector<std::string> links;
    // Starts at 9, one past the limit, so the first visit at any allowed depth counts as shallower
    // and is walked.
    int shallowest = kDeepestPostLink + 1; // the least depth it was walked from
};

std::optional<TreeLinks> readLinks(const std::string& name, const ResourceRead& read) {
    const std::optional<wrn::scenegraph::ResourceNode> tree = readTree(name, read);
    if (!tree) return std::nullopt;
    TreeLinks found;
    for (const wrn::scenegraph::SceneNode& node : tree->nodes) {
        if (lowerCased(node.name) == kPostJoint) {
            found.post = true; // the walk ends here, so later links don't matter
            break;
        }
        if (node.kind == wrn::scenegraph::kNodeUnnamedResource && !node.name.empty())
            found.links.push_back(withoutSuffix(node.name));
    }
    return found;
}

wrn::scene::PlacedObject* placedObjectOf(wrn::scene::Scene& scene, std::uint32_t id) {
    for (wrn::scene::PlacedObject& placed : scene.placedObjects)
        if (placed.objectId == id) return &placed;
    return nullptr;
}

// The live lot's assets, else the game's once they are loaded; never waits for them.
wrn::scene::Assets* readyAssets(LotLife* life, const std::shared_future<std::shared_ptr<wrn::scene::Assets>>& assets) {
    if (life) return &life->assets;
    // The valid check has to come first, as waiting on an empty future is undefined. A wait of
    // zero seconds only polls. The raw pointer returned below stays good while the future's shared
    // state holds the assets.
    if (!assets.valid() || assets.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return nullptr;
    return assets.get().get();
}

} // namespace

bool linksPostTrans(const std::string& model, const ResourceRead& read) {
    // What each resource holds, read once; a name met again higher up the links is walked again from there, so the
    // depth limit cuts where the walk that reads every link again would.
    std::map<std::string, std::optional<TreeLinks>> known;
    std::vector<std::pair<std::string, int>> work{{model, 0}};
    while (!work.empty()) {
        // This copies the entry; a reference into the vector would dangle after the pop.
        const auto [name, depth] = work.back();
        work.pop_back();
        if (depth > kDeepestPostLink) continue;
        auto [entry, added] = known.try_emplace(name);
        if (added) entry->second = readLinks(name, read);
        // The stack is walked depth first, so a name can turn up at depth 5 and later at depth 2,
        // and then its links are walked again from 2. A loop comes back deeper than before and
        // stops here. Unreadable resources stay in the map as empty entries and aren't read again.
        if (!entry->second || depth >= entry->second->shallowest) continue;
        entry->second->shallowest = depth;
        if (entry->second->post) return true;
        for (const std::string& link : entry->second->links)
            work.emplace_back(link, depth + 1);
    }
    return false;
}

bool Game::modelHasPostTrans(const std::string& name) {
    if (const auto known = postTransModels.find(name); known != postTransModels.end()) return known->second;
    wrn::scene::Assets* read = readyAssets(lotLife.get(), assets);
    const bool found = read && linksPostTrans(name, [read](const std::string& resource) {
                           return read->byName(kResourceNodeType, resource);
                       });
    postTransModels[name] = found;
    return found;
}

void LotLife::stretchPosts(wrn::scene::Scene& scene) {
    // The queue is emptied up front and refilled with the retries at the end. The clear is needed
    // because a moved-from vector has no guaranteed content.
    std::vector<std::uint32_t> waiting = std::move(postsToStretch);
    postsToStretch.clear();
    std::vector<std::uint32_t> retry;
    for (const std::uint32_t id : waiting) {
        // The range is checked before the id is narrowed to 16 bits, since 65537 would become 1
        // and find a different object.
        const wrn::sim::SimObject* object = id <= static_cast<std::uint32_t>(wrn::sim::World::kHighestId)
                                                ? simulation->world().find(static_cast<std::int16_t>(id))
                                                : nullptr;
        if (!object || object->removed || object->x == kOffTiles || object->y == kOffTiles) continue;
        wrn::scene::PlacedObject* placed = placedObjectOf(scene, id);
        // The object exists but has no place in the scene yet, or heights can't be asked for, so
        // its id is kept. The other early exits drop the id for good.
        if (!placed || !scene.heightAt) {
            retry.push_back(id);
            continue;
        }
        if (placed->model.empty()) continue;
        const std::shared_ptr<const wrn::scene::Rig> rig = materials.objectRig(placed->model, {});
        const int joint = rig ? rig->find(kPostJoint) : -1;
        if (joint < 0) continue;
        const wrn::scene::Rig::Node& bind = rig->nodes[static_cast<std::size_t>(joint)];
        const float x = static_cast<float>(object->x) / kFixedOne;
        const float y = static_cast<float>(object->y) / kFixedOne;
        // The post spans from its own floor to the floor above at the same point: heights 3.2 and
        // 0.2 give 3.0, and a short post gets 2.85.
        float z = scene.heightAt(object->level + 1, x, y) - scene.heightAt(object->level, x, y);
        if (object->objectData[kPostKindCell] == kShortPost) z -= kShortPostGap;
        // Only the joint's height is replaced; its sideways place and its turn come from the rig's
        // bind pose.
        placed->savedJoints = {{kPostJoint, {bind.place[0], bind.place[1], z}, bind.turn}};
        const int mesh = materials.posedModel(placed->model, placed->overrides, placed->savedJoints, scene);
        if (mesh < 0 || placed->instance < 0 || static_cast<std::size_t>(placed->instance) >= scene.instances.size())
            continue;
        wrn::scene::Instance& instance = scene.instances[static_cast<std::size_t>(placed->instance)];
        // Posing may give back the mesh already in use, and then the instance isn't reported as
        // changed.
        if (instance.mesh == mesh) continue;
        instance.mesh = mesh;
        changedInstances.push_back(static_cast<std::uint64_t>(placed->instance));
    }
    postsToStretch = std::move(retry);
}

} // namespace app
