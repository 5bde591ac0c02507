/*
 * Works out which route items each object should have and brings the grids into line with that.
 * addObjects lays the items of the whole world, while updateObjects compares what the grids hold
 * of the changed objects with what currentItems gives now and rewrites only the levels that
 * differ. Both reach currentItems through itemsNow, which supplies the stored model names and the
 * range of levels. addObjects sets those names and later updates read them, so it belongs before
 * the first update.
 */
#include "sim/routing/object_route_items.h"
#include "sim/routing/portals.h"
#include "sim/routing/route_world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace wrn::sim {

namespace {

// The object kinds, in the order a level takes them away.
constexpr RouteItemKind kObjectKinds[] = {RouteItemKind::ObjectFootprint, RouteItemKind::Doorway,
                                          RouteItemKind::DoorSide};

bool isObjectKind(RouteItemKind kind) {
    return std::find(std::begin(kObjectKinds), std::end(kObjectKinds), kind) != std::end(kObjectKinds);
}

// World ids are signed 16-bit and item ids unsigned: going through uint16_t makes -1 into 65535
// instead of 4294967295.
unsigned itemIdOf(short id) { return std::uint16_t(id); }

// The part a multi-tile part takes its model and footprint from: the live object its data 19 names, else itself.
const SimObject& leadOf(const World& world, const SimObject& object) {
    // Values below 1 name no object. The result refers to an object of the world or to the
    // argument itself, and currentItems compares its address to tell the two cases apart.
    const std::int16_t lead = object.objectData[object_data::kGroup];
    const SimObject* found = lead >= 1 ? world.find(lead) : nullptr;
    return found ? *found : object;
}

bool finite(const PortalEnd& end) { return std::isfinite(end.x) && std::isfinite(end.y); }

// Each portal's segment from its first end to its second, once whichever way it runs.
std::vector<RouteDoor> doorSegments(const World& world, CodeSource& code, const SimObject& door) {
    std::vector<RouteDoor> segments;
    for (const StairPortal& portal : doorPortals(world, code, door)) {
        if (!finite(portal.a) || !finite(portal.b)) continue;
        const RouteDoor segment{portal.a.x, portal.a.y, portal.b.x, portal.b.y};
        // A portal from (2, 3) to (2, 4) and another from (2, 4) to (2, 3) give one segment, in
        // the direction of the one met first.
        const RouteDoor reversed{segment.x1, segment.y1, segment.x0, segment.y0};
        if (std::find(segments.begin(), segments.end(), segment) != segments.end() ||
            std::find(segments.begin(), segments.end(), reversed) != segments.end())
            continue;
        segments.push_back(segment);
    }
    return segments;
}

// The same items, in this order or another.
bool sameItems(const std::vector<RouteItem>& old, const std::vector<RouteItem>& now) {
    if (old.size() != now.size()) return false;
    // Lists in equal order are settled in one pass; the search below is quadratic.
    if (old == now) return true;
    // Each match is used up, so that duplicates count: {A, A, B} against {A, B, B} fails at the
    // second A, because the only A is already taken.
    std::vector<bool> matched(now.size(), false);
    for (const RouteItem& item : old) {
        std::size_t at = 0;
        while (at < now.size() && (matched[at] || !(now[at] == item)))
            ++at;
        if (at == now.size()) return false;
        matched[at] = true;
    }
    return true;
}

// The object items one level holds of each of the changed ids, kind by kind as `itemsOf` would give them: one pass
// over the level's items instead of three per id.
std::map<unsigned, std::vector<RouteItem>> heldItems(const RouteGrid& grid, const std::set<short>& changed) {
    // One list per entry of kObjectKinds, indexed by the kind's place there, so the 3 has to grow
    // along with that array.
    std::map<unsigned, std::array<std::vector<RouteItem>, 3>> byKind;
    // Gives an id an entry even when the level holds nothing of it; the pass below skips items
    // whose id has no entry.
    for (short id : changed)
        byKind[itemIdOf(id)];
    for (const RouteItem& item : grid.items) {
        if (!isObjectKind(item.kind)) continue;
        auto found = byKind.find(item.id);
        if (found == byKind.end()) continue;
        const auto kind = std::find(std::begin(kObjectKinds), std::end(kObjectKinds), item.kind);
        found->second[static_cast<std::size_t>(kind - std::begin(kObjectKinds))].push_back(item);
    }
    std::map<unsigned, std::vector<RouteItem>> held;
    for (auto& [id, kinds] : byKind) {
        std::vector<RouteItem>& all = held[id];
        for (std::vector<RouteItem>& ofKind : kinds)
            all.insert(all.end(), ofKind.begin(), ofKind.end());
    }
    return held;
}

// What a level takes away and adds.
struct LevelChange {
    // An id is listed even where the level held nothing of it and only gains items, so an empty
    // list means the level stays as it is.
    std::vector<unsigned> removed;
    std::vector<RouteItem> added;
};

} // namespace

RouteWorld::LevelItems RouteWorld::currentItems(const World& world, CodeSource& code,
                                                const std::map<unsigned, std::string>& routeModels,
                                                const RouteModelOf& modelOf, const SimObject& object, int firstLevel,
                                                int levelCount) {
    const ObjectType* type = code.objectType(guidOf(object));
    const std::int64_t level = object.level;
    // Object level n lies on route level n - 1: with a first level of -1 and 3 grids, object
    // levels 0 to 2 pass and land on -1 to 1. The empty answer carries level 0, which does no harm
    // because it has no items.
    if (!type || level <= firstLevel || level > std::int64_t(firstLevel) + levelCount) return {};
    const SimObject& lead = leadOf(world, object);
    // All parts of a multi-tile object look the model up under their lead's id. `modelOf` is
    // tested because calling an empty std::function throws.
    const RouteModel* model = nullptr;
    if (auto name = routeModels.find(itemIdOf(lead.id)); name != routeModels.end() && modelOf)
        model = modelOf(name->second);
    std::vector<RouteDoor> segments;
    // Only a part that is its own lead brings segments, so the other parts of a door don't repeat
    // them.
    if (routesAsDoor(*type) && &lead == &object) segments = doorSegments(world, code, object);
    return {object.level - 1, objectRouteItems(object, lead, *type, code, model, segments)};
}

RouteWorld::LevelItems RouteWorld::itemsNow(const World& world, CodeSource& code, const RouteModelOf& modelOf,
                                            const SimObject& object) const {
    return currentItems(world, code, routeModels, modelOf, object, firstLevel, levelCount());
}

void RouteWorld::addObjects(const World& world, CodeSource& code, const std::map<unsigned, std::string>& modelNames,
                            const RouteModelOf& modelOf) {
    routeModels = modelNames;
    if (grids.empty()) return;
    for (const auto& [id, object] : world.objects) {
        if (id < 1 || !object || object->removed) continue;
        LevelItems now = itemsNow(world, code, modelOf, *object);
        RouteGrid* target = grid(now.level);
        // The empty answer's level 0 has no grid when only level -1 is routed.
        if (!target) continue;
        for (const RouteItem& item : now.items)
            target->add(item);
    }
}

std::vector<int> RouteWorld::updateObjects(const World& world, CodeSource& code, const RouteModelOf& modelOf,
                                           const std::set<short>& changed) {
    std::vector<int> levels;
    if (grids.empty() || changed.empty()) return levels;
    // Indexed like `grids`, and taken before any grid is changed.
    std::vector<std::map<unsigned, std::vector<RouteItem>>> held;
    held.reserve(grids.size());
    for (const RouteGrid& each : grids)
        held.push_back(heldItems(each, changed));
    std::vector<LevelChange> changes(grids.size());
    for (short id : changed) {
        LevelItems now;
        // An object that is gone keeps the empty list, so it differs wherever a grid still holds
        // its items, and they are removed.
        if (const SimObject* object = world.find(id)) now = itemsNow(world, code, modelOf, *object);
        // Cuts the list down to what heldItems can give back. Otherwise an object with an item the
        // grid refuses would count as changed on every update.
        std::erase_if(now.items,
                      [](const RouteItem& item) { return !isObjectKind(item.kind) || !RouteGrid::accepts(item); });
        // All levels are compared because the object may have moved: going from level 0 to 1, its
        // old items meet none on level 0 and its new ones meet none on level 1.
        for (std::size_t at = 0; at < grids.size(); ++at) {
            const bool here = now.level == firstLevel + static_cast<int>(at);
            const std::vector<RouteItem> none;
            const std::vector<RouteItem>& added = here ? now.items : none;
            if (sameItems(held[at][itemIdOf(id)], added)) continue;
            changes[at].removed.push_back(itemIdOf(id));
            changes[at].added.insert(changes[at].added.end(), added.begin(), added.end());
        }
    }
    for (std::size_t at = 0; at < grids.size(); ++at) {
        LevelChange& change = changes[at];
        if (change.removed.empty()) continue;
        // `changed` runs in signed order, where -1, here 65535, comes before 1; sorting makes the
        // list ascending as unsigned ids.
        std::sort(change.removed.begin(), change.removed.end());
        // Removal goes by kind and id, so it has to come before the adding; afterwards it would
        // take the new items as well.
        for (RouteItemKind kind : kObjectKinds)
            grids[at].remove(kind, change.removed);
        for (const RouteItem& item : change.added)
            grids[at].add(item);
        levels.push_back(firstLevel + static_cast<int>(at));
    }
    return levels;
}

} // namespace wrn::sim
