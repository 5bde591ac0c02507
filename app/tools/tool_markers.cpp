#include "app/live_lot/lot_life.h"
#include "app/tools/tool_visuals.h"

#include "sim/walking/headings.h"

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The hand's placement marker under every tile of the held object, and the models a build tool asks to be shown.
// Both keep their instances in pools: a frame that needs fewer hides the rest with the zero placement.
namespace app {

namespace {

constexpr std::int32_t kOffTiles = -65536;

struct MarkerPlace {
    wrn::scene::Transform placement{};
    int level = 0;
    wrn::scene::LightGroup lightGroup = 0;
};

const wrn::scene::PlacedObject* drawnObject(const wrn::scene::Scene& scene, std::int16_t id) {
    for (const wrn::scene::PlacedObject& placed : scene.placedObjects)
        if (placed.objectId == static_cast<std::uint32_t>(id) && placed.instance >= 0 &&
            static_cast<std::size_t>(placed.instance) < scene.instances.size())
            return &placed;
    return nullptr;
}

MarkerPlace drawnPlace(const LotLife& life, const wrn::scene::Scene& scene, const wrn::scene::PlacedObject& placed) {
    const auto instance = static_cast<std::uint64_t>(placed.instance);
    const wrn::scene::Instance& drawn = scene.instances[instance];
    const auto kept = life.standingPlaces.find(instance);
    return {kept != life.standingPlaces.end() ? kept->second : drawn.transform, drawn.level, drawn.lightGroup};
}

// One place per tile of the held group that has a position: where the tile is drawn, or, for a tile not drawn yet,
// where the first drawn tile is, moved by the two tiles' distance on the lot.
void handMarkerPlaces(const LotLife& life, const wrn::scene::Scene& scene, std::vector<MarkerPlace>& places) {
    places.clear();
    if (life.handObject == 0) return;
    const wrn::sim::World& world = life.simulation->world();
    const std::vector<std::int16_t> group = life.handGroup(life.handObject);
    const wrn::sim::SimObject* reference = nullptr;
    MarkerPlace referencePlace;
    for (const std::int16_t id : group)
        if (const wrn::scene::PlacedObject* placed = drawnObject(scene, id)) {
            reference = world.find(id);
            referencePlace = drawnPlace(life, scene, *placed);
            break;
        }
    for (const std::int16_t id : group) {
        const wrn::sim::SimObject* member = world.find(id);
        if (!member || member->x == kOffTiles) continue;
        if (const wrn::scene::PlacedObject* placed = drawnObject(scene, id)) {
            places.push_back(drawnPlace(life, scene, *placed));
            continue;
        }
        if (!reference) continue;
        const std::array<float, 3> shift = life.sceneDirection(static_cast<float>(member->x - reference->x) / 65536.0f,
                                                               static_cast<float>(member->y - reference->y) / 65536.0f);
        MarkerPlace moved = referencePlace;
        moved.placement.m[3] += shift[0];
        moved.placement.m[7] += shift[1];
        moved.placement.m[11] += shift[2];
        places.push_back(moved);
    }
}

std::uint64_t makeMarker(LotLife& life, wrn::scene::Scene& scene, const std::string& model) {
    const int mesh = life.materials.model(model, {}, scene);
    return tool_visuals::addHiddenInstance(scene, mesh, model);
}

// Shows the first `shown` places on the pool's first instances and hides the rest. A new instance is listed even
// when it stays hidden, so that the renderer has every instance of the scene.
void showPool(LotLife& life, wrn::scene::Scene& scene, std::vector<std::uint64_t>& pool, const std::string& model,
              const std::vector<MarkerPlace>& places, std::size_t shown) {
    const std::size_t before = pool.size();
    while (pool.size() < shown)
        pool.push_back(makeMarker(life, scene, model));
    for (std::size_t i = 0; i < pool.size(); ++i) {
        wrn::scene::Instance& instance = scene.instances[pool[i]];
        const wrn::scene::Transform& wanted = i < shown ? places[i].placement : tool_visuals::kHidden;
        if (i < before && instance.transform.m == wanted.m) continue;
        instance.transform = wanted;
        if (i < shown) {
            instance.level = places[i].level;
            instance.lightGroup = places[i].lightGroup;
        }
        life.changedInstances.push_back(pool[i]);
    }
}

// A facing's turn, as the placement at a point with that facing's heading has it.
const wrn::scene::Transform& facingTurn(std::int32_t facing) {
    static const std::array<wrn::scene::Transform, 8> turns = [] {
        std::array<wrn::scene::Transform, 8> made;
        for (int direction = 0; direction < 8; ++direction)
            made[static_cast<std::size_t>(direction)] =
                wrn::scene::Transform::at(0, 0, 0, wrn::sim::compassHeading(direction));
        return made;
    }();
    thread_local wrn::scene::Transform other;
    if (facing >= 0 && facing < 8) return turns[static_cast<std::size_t>(facing)];
    other = wrn::scene::Transform::at(0, 0, 0, wrn::sim::compassHeading(facing));
    return other;
}

wrn::scene::Transform markerPlacement(const LotLife& life, const wrn::scene::Scene& scene,
                                      const LotLife::ToolMarker& marker) {
    const float height = scene.heightAt ? scene.heightAt(marker.level, marker.y, marker.x) : 0.0f;
    wrn::scene::Transform local = facingTurn(marker.facing);
    // The route plane's x and y run along the lot's second and first axes.
    local.m[3] = marker.y;
    local.m[7] = marker.x;
    local.m[11] = height + marker.lift;
    return life.lotTransform * local;
}

struct PoolUse {
    const std::string* model;
    std::vector<std::uint64_t>* pool;
    std::size_t used;
};

PoolUse& poolUse(std::vector<PoolUse>& uses, std::map<std::string, std::vector<std::uint64_t>>& pools,
                 const std::string& model) {
    for (PoolUse& use : uses)
        if (*use.model == model) return use;
    const auto entry = pools.try_emplace(model).first;
    return uses.emplace_back(PoolUse{&entry->first, &entry->second, 0});
}

} // namespace

void LotLife::placeHandMarker(wrn::scene::Scene& scene) {
    static const std::array<std::string, 2> models{"objectPlacementIconGood", "objectPlacementIconBad"};
    // Kept per thread so that a frame allocates nothing once warm.
    thread_local std::vector<MarkerPlace> places;
    handMarkerPlaces(*this, scene, places);
    for (std::size_t kind = 0; kind < models.size(); ++kind) {
        const bool shows = handFits == (kind == 0);
        showPool(*this, scene, handMarkerInstances[kind], models[kind], places, shows ? places.size() : 0);
    }
}

void LotLife::placeToolMarkers(wrn::scene::Scene& scene) {
    thread_local std::vector<PoolUse> uses;
    uses.clear();
    for (const ToolMarker& marker : toolMarkers) {
        PoolUse& use = poolUse(uses, markerInstances, marker.model);
        const std::size_t slot = use.used++;
        const bool made = slot == use.pool->size();
        if (made) use.pool->push_back(makeMarker(*this, scene, marker.model));
        const std::uint64_t index = (*use.pool)[slot];
        const wrn::scene::Transform wanted = markerPlacement(*this, scene, marker);
        wrn::scene::Instance& instance = scene.instances[index];
        if (!made && instance.transform.m == wanted.m) continue;
        instance.transform = wanted;
        instance.level = scene.groundLevel + marker.level - 1;
        changedInstances.push_back(index);
    }
    for (auto& [model, pool] : markerInstances) {
        std::size_t used = 0;
        for (const PoolUse& use : uses)
            if (use.pool == &pool) used = use.used;
        for (std::size_t i = used; i < pool.size(); ++i) {
            wrn::scene::Instance& instance = scene.instances[pool[i]];
            if (instance.transform.m == tool_visuals::kHidden.m) continue;
            instance.transform = tool_visuals::kHidden;
            changedInstances.push_back(pool[i]);
        }
    }
}

} // namespace app
