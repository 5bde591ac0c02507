/*
 * Walks a lot's objects once and turns the light nodes of their models into light sources, lights
 * for drawn objects and portal records. gather matches an object to its scene record by instance,
 * takes the model name from that record, loads the model through a cache and places its light
 * nodes in the lot. The object then goes to addPortal or addLamp, which append to the Found in one
 * shared Walk. Questions about heights, rooms and walls go through callbacks that refer to
 * gather's own locals and arguments, so they work only while that call runs.
 */
#include "scene/lighting/lot_light_objects.h"

#include "content/lot/storey_levels.h"
#include "diag/log.h"
#include "formats/package/dbpf_package.h"
#include "formats/scenegraph/scenegraph_light.h"
#include "formats/scenegraph/scenegraph_nodes.h"
#include "scene/lighting/lamp_lights.h"
#include "scene/lighting/wall_runs.h"
#include "scene/lot/heights.h"
#include "scene/lot/lot_helpers.h"
#include "scene/lot/saved_words.h"
#include "scene/lot/walls.h"
#include "scene/model/transform.h"

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace wrn::scene::lotlightobjects {

namespace {

constexpr std::uint32_t kSceneRecordType = 0xFA1C39F7;
constexpr std::uint32_t kCresType = 0xE519C933;
constexpr std::uint32_t kLightLinkType = 0xC9C81B; // a link's type shifted right by 8
constexpr float kDegrees = 0.017453292f;

using EdgeKey = std::array<std::int32_t, 5>; // level, x0, y0, x1, y1
using Modifier = content::Lighting::Modifier;

struct Model {
    scenegraph::ResourceNode tree;
    std::map<std::string, scenegraph::LightResource> lights; // by lower-cased name
};

// Taken from grid 0. The grid counts storeys from its bottom, the lighting from the ground storey:
// with 5 levels and ground 1, grid indices 0 to 4 are lighting levels -1 to 3.
struct Lot {
    std::int32_t sizeX = 0;
    std::int32_t sizeY = 0;
    std::int32_t levels = 0;
    std::int32_t ground = 0; // the ground storey's grid index
};

// Without a roomAt callback every point counts as room 0, so lamps then take the outdoor modifier.
short roomOf(const Queries& queries, int level, float x, float y) {
    return queries.roomAt ? queries.roomAt(level, x, y) : short(0);
}

// Levels count from the ground storey, as the solve's grids, walls and portal edges do.
lamplights::LotQueries lampQueries(const Lot& size, const Heights& heights, const Queries& queries) {
    // The callbacks copy size but refer to heights and queries, so both must outlive the returned
    // value.
    lamplights::LotQueries q;
    q.lowestLevel = -size.ground;
    q.highestLevel = size.levels - 1 - size.ground;
    q.heightAt = [&heights, g = size.ground](std::int32_t level, float x, float y) {
        // Taking off a half before rounding gives the index of the tile the point lies in: 3.2 and
        // 3.9 both give 3. A whole number is a tie, which goes to the even side in the default
        // rounding mode: 3.0 gives 2, 4.0 gives 4.
        return heights.corner(level + g, std::nearbyint(x - 0.5f), std::nearbyint(y - 0.5f));
    };
    q.inGrid = [size](std::int32_t x, std::int32_t y, std::int32_t level) {
        return x >= 0 && y >= 0 && x < size.sizeX && y < size.sizeY && level + size.ground >= 0 &&
               level + size.ground < size.levels;
    };
    q.roomAt = [&queries](float x, float y, std::int32_t level) { return roomOf(queries, level, x, y); };
    return q;
}

// Cuts walls into steps of one tile and stores each step in both directions, so a lookup succeeds
// whichever end comes first. A wall from (2,3) to (5,3) has n = 3 and adds six edges. The stepping
// presumes walls along an axis or at 45 degrees, where a diagonal moves x and y together; a wall
// of no length adds nothing.
std::set<EdgeKey> wallEdges(const content::Lot& lot) {
    std::set<EdgeKey> edges;
    for (const wallruns::Wall& wall : wallruns::wallsOf(lot, {})) {
        const std::int32_t dx = wall.x1 - wall.x0;
        const std::int32_t dy = wall.y1 - wall.y0;
        const std::int32_t n = std::max(std::abs(dx), std::abs(dy));
        const std::int32_t sx = (dx > 0) - (dx < 0);
        const std::int32_t sy = (dy > 0) - (dy < 0);
        for (std::int32_t j = 0; j < n; ++j) {
            const std::int32_t ax = wall.x0 + j * sx, ay = wall.y0 + j * sy;
            const std::int32_t bx = ax + sx, by = ay + sy;
            edges.insert({wall.level, ax, ay, bx, by});
            edges.insert({wall.level, bx, by, ax, ay});
        }
    }
    return edges;
}

// Portal edges carry floats while the wall set holds whole corners, so both sides must be compared
// after this rounding. Halves go away from zero: 2.5 becomes 3.
EdgeKey rounded(const portalrecords::Edge& e) {
    return {e.level, std::int32_t(std::round(e.x0)), std::int32_t(std::round(e.y0)), std::int32_t(std::round(e.x1)),
            std::int32_t(std::round(e.y1))};
}

portalrecords::LotQueries portalQueries(const lamplights::LotQueries& lamps, const Lot& size,
                                        const std::set<EdgeKey>& edges, const Queries& queries) {
    portalrecords::LotQueries q;
    // Assigns only the base part, so portals get the same height, grid and room answers as lamps.
    static_cast<lamplights::LotQueries&>(q) = lamps;
    q.insideLot = [size](float x, float y) {
        return x >= 0 && y >= 0 && x < float(size.sizeX) && y < float(size.sizeY);
    };
    q.hasWall = [&edges](const portalrecords::Edge& edge) { return edges.count(rounded(edge)) > 0; };
    // The edge goes through keyOf first, so the side that counts as the front follows the wall
    // key's convention and not the order of the edge's end points.
    q.roomInFront = [&queries](const portalrecords::Edge& edge) {
        const EdgeKey k = rounded(edge);
        return wallruns::roomInFront(
            wallruns::keyOf(k[0], k[1], k[2], k[3], k[4]),
            [&queries](std::int32_t level, float x, float y) { return std::int16_t(roomOf(queries, level, x, y)); });
    };
    q.roomLightsOn = queries.roomLightsOn;
    return q;
}

Modifier modifierOf(const content::Lighting::State& state, const std::string& name) {
    const auto found = state.modifiers.find(name);
    return found == state.modifiers.end() ? Modifier{} : found->second;
}

// A missing or unreadable model tree gives nullopt, but a light that can't be fetched or parsed
// costs only that light; the model is still returned without it.
std::optional<Model> readModel(Assets& assets, const std::string& name) {
    Model model;
    try {
        const std::optional<Assets::Bytes> bytes = assets.byName(kCresType, name + "_cres");
        if (!bytes) return std::nullopt;
        model.tree = scenegraph::parseResourceNode(*bytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    for (const scenegraph::Link& link : model.tree.links) {
        // The low byte of the link type is ignored, so 0xC9C81B00 through 0xC9C81BFF all match.
        if ((link.type >> 8) != kLightLinkType) continue;
        std::optional<Assets::Bytes> data;
        try {
            data = assets.byKey(link);
        } catch (const std::exception&) {
        }
        if (!data) continue;
        try {
            scenegraph::LightResource light = scenegraph::parseLight(*data);
            if (light.kind != "cPointLight" && light.kind != "cSpotLight") continue;
            // Of two lights whose names differ only in case, the later link wins. The name is read
            // before the assignment moves the light's contents out.
            model.lights[lower(light.name)] = std::move(light);
        } catch (const std::exception& error) {
            WRN_WARN_ONCE(std::string("lights: a light resource that can't be read is left out: ") + error.what());
        }
    }
    return model;
}

// A light's colour, intensity, falloff and cone: the configured attributes first, then the model's resource.
struct LightValues {
    float intensity = 0;
    std::array<float, 3> colour{1, 1, 1};
    float falloff = 1;
    bool spot = false;
    float cone = 0;
    float penumbra = 0;
};

// Each value is chosen on its own, so attributes that set only a colour leave the intensity and
// falloff to the resource. Either pointer may be null; with both null the light is white with
// intensity 0.
LightValues valuesOf(const content::Lighting::LightAttributes* a, const scenegraph::LightResource* r) {
    LightValues v;
    v.intensity = a && a->intensity ? *a->intensity : r ? r->intensity : 0;
    v.colour = a && a->color ? *a->color : r ? r->color : std::array<float, 3>{1, 1, 1};
    v.falloff = a && a->falloffRate ? *a->falloffRate : r ? r->pointValue : 1;
    // Only the resource can make a light a spot, so v.spot also means that r is not null, and the
    // branch below reads r without a check.
    v.spot = r && r->kind == "cSpotLight";
    if (v.spot) {
        // Configured angles are in degrees and are converted, 45 becoming about 0.785; the
        // resource's angles are used as they are.
        v.cone = a && a->coneAngle ? *a->coneAngle * kDegrees : r->spotValues[0];
        v.penumbra = a && a->conePenumbra ? *a->conePenumbra * kDegrees : r->spotValues[1];
    }
    return v;
}

// The pointer refers into the model's map and lasts only as long as that model stays in place.
const scenegraph::LightResource* resourceOf(const Model& model, const std::string& node) {
    const auto found = model.lights.find(lower(node));
    return found == model.lights.end() ? nullptr : &found->second;
}

// Word 9 of the object definition decides: 8 is a door, 9 is a portal that is not a door, anything
// else is no portal. door is left untouched when there is no definition or it has fewer than ten
// words, so the caller must set it beforehand.
bool isPortal(Assets& assets, const content::LotObject& object, bool& door) {
    if (!object.type) return false;
    const objd::ObjectDefinition* definition = assets.objectDefinition(object.type->guid);
    if (!definition || definition->words.size() < 10) return false;
    door = definition->words[9] == 8;
    return definition->words[9] == 8 || definition->words[9] == 9;
}

// Everything one call shares while it walks the objects.
struct Walk {
    Assets& assets;
    const content::Lot& lot;
    const Queries& queries;
    const lamplights::LotQueries& lampQueries;
    const portalrecords::LotQueries& portalQueries;
    const std::set<EdgeKey>& edges;
    Modifier inside;
    Modifier outside;
    float offset = 0.3f;
    Found found;
};

// A node can add to two lists independently: lamps when sourceFor yields a source, and lampLights
// when the node has attributes or a model light. The two lists therefore need not have equal
// lengths or matching indices.
void addLamp(Walk& walk, const content::LotObject& object, const Model& model,
             const std::vector<lamplights::LightNode>& nodes) {
    const float level = walk.queries.lightLevel ? walk.queries.lightLevel(object.instance) : 1.0f;
    for (const lamplights::LightNode& node : nodes) {
        const auto& p = node.position;
        // The storey comes from the node's own position, not from the object's saved storey, so
        // the room and its modifier follow the place where the light sits.
        const std::int32_t storey = lamplights::levelAt(walk.lampQueries, p[0], p[1], p[2]);
        const short room = roomOf(walk.queries, storey, p[0], p[1]);
        if (walk.queries.roomLightsOn && !walk.queries.roomLightsOn(room)) continue;
        const Modifier& modifier = room == 0 ? walk.outside : walk.inside;
        const content::Lighting::LightAttributes* attributes = walk.assets.lighting.light(node.name);
        const lamplights::Placement placement{p[0], p[1], p[2], node.rotation};
        const lamplights::Settings settings = lamplights::scaled(lamplights::settingsFor(attributes), modifier, level);
        if (auto source = lamplights::sourceFor(settings, placement, walk.lampQueries))
            walk.found.lamps.push_back(*source);
        const scenegraph::LightResource* resource = resourceOf(model, node.name);
        if (!attributes && !resource) continue;
        const LightValues v = valuesOf(attributes, resource);
        objectlights::LampLight lamp;
        lamp.room = room;
        lamp.position = p;
        lamp.axis = v.spot ? lamplights::turned(node.rotation, {0, 0, 1}) : std::array<float, 3>{0, 0, 1};
        // The modifier's first value scales brightness and its third scales falloff. Intensity 2
        // with a modifier of 0.5 and a level of 0.5 gives 0.5, turning colour (1, 0.8, 0.6) into
        // (0.5, 0.4, 0.3).
        const float scale = v.intensity * modifier.values[0] * level;
        lamp.colour = {v.colour[0] * scale, v.colour[1] * scale, v.colour[2] * scale};
        lamp.falloff = v.falloff * modifier.values[2];
        lamp.spot = v.spot;
        lamp.coneAngle = v.cone;
        lamp.penumbraAngle = v.penumbra;
        walk.found.lampLights.push_back(lamp);
    }
}

void addPortal(Walk& walk, const content::LotObject& object, const Model& model,
               const std::vector<lamplights::LightNode>& nodes, bool door) {
    portalrecords::PortalObject portal;
    portal.door = door;
    for (const lamplights::LightNode& node : nodes) {
        portalrecords::PortalLight light;
        light.placement = {node.position[0], node.position[1], node.position[2], node.rotation};
        const content::Lighting::LightAttributes* attributes = walk.assets.lighting.light(node.name);
        const scenegraph::LightResource* resource = resourceOf(model, node.name);
        light.hasResource = resource != nullptr;
        // Without a model light the attributes don't count.
        const LightValues v = resource ? valuesOf(attributes, resource) : LightValues{};
        light.intensity = v.intensity;
        light.color = v.colour;
        light.falloff = v.falloff;
        light.spot = v.spot;
        light.cone = v.cone;
        light.penumbra = v.penumbra;
        // Unlike the values above, the settings come from the attributes even when there is no
        // model light.
        light.settings = lamplights::settingsFor(attributes);
        portal.lights.push_back(light);
    }
    // The wall is the nearest edge midpoint on the object's storey; of equally near ones the first in order.
    const std::int32_t level = lotscene::SavedWords::of(object.saved).storey - 1;
    // The first light node stands for the whole object when its wall is sought, so nodes must not
    // be empty; gather skips objects without nodes.
    const float x = nodes[0].position[0];
    const float y = nodes[0].position[1];
    float best = 1e9f;
    const EdgeKey* chosen = nullptr;
    // Keys sort by level first, so starting from the smallest possible key of this level and
    // stopping at the next level visits just this storey's edges.
    for (auto it = walk.edges.lower_bound({level, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN});
         it != walk.edges.end() && (*it)[0] == level; ++it) {
        const float mx = float((*it)[1] + (*it)[3]) / 2;
        const float my = float((*it)[2] + (*it)[4]) / 2;
        const float distance = std::hypot(mx - x, my - y);
        // Both directions of an edge share a midpoint, and the strict comparison keeps the one
        // that sorts first: (2,3)-(3,3) is taken over (3,3)-(2,3). This settles the direction of
        // the portal's edge.
        if (distance < best) {
            best = distance;
            chosen = &*it;
        }
    }
    // A portal whose nearest wall midpoint is more than one tile away, or whose storey has no
    // walls, gives no record.
    if (!chosen || best > 1) return;
    portal.x0 = float((*chosen)[1]);
    portal.y0 = float((*chosen)[2]);
    portal.level = level;
    portal.x1 = float((*chosen)[3]);
    portal.y1 = float((*chosen)[4]);
    for (portalrecords::Built& built : portalrecords::build(portal, walk.portalQueries, walk.offset))
        walk.found.portals.push_back(built);
}

std::optional<lamplights::Placement> placementOf(const content::Lot& lot, const Heights& heights,
                                                 const content::LotObject& object) {
    const lotscene::SavedWords words = lotscene::SavedWords::of(object.saved);
    // Written as a negated range test so that NaN fails it too.
    if (!(words.x >= 0 && words.x <= 256 && words.y >= 0 && words.y <= 256)) return std::nullopt;
    const std::array<float, 2> p = floorPoint(words.x, words.y, words.direction, short(words.sides));
    float z = heights.blended(content::gridLevel(lot, words.storey), p[0], p[1]) + words.elevation;
    // A saved height replaces the whole sum, elevation included. The floor point serves only to
    // find the floor height; the placement keeps the saved x and y.
    if (const std::optional<float> saved = savedHeight(lot, object)) z = *saved;
    return lamplights::Placement{words.x, words.y, z, lamplights::facingRotation(words.direction)};
}

// Indexed by instance alone; when several entries share one, the last in the package counts.
std::map<std::uint32_t, dbpf::IndexEntry> sceneRecords(dbpf::Package& package) {
    std::map<std::uint32_t, dbpf::IndexEntry> index;
    for (const dbpf::IndexEntry& entry : package.entries)
        if (entry.key.type == kSceneRecordType) index.insert_or_assign(entry.key.instance, entry);
    return index;
}

std::string modelNameOf(dbpf::Package& package, const dbpf::IndexEntry& entry) {
    try {
        return scenegraph::parseSceneObject(package.read(entry)).name;
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

Found gather(Assets& assets, const content::Lot& lot, const std::filesystem::path& lotFile,
             const content::Lighting::State& state, const Queries& queries) {
    // The later code reads the first grid as grid 0, so its key is checked here along with the map
    // not being empty.
    if (lot.grids.empty() || lot.grids.begin()->first != 0 || lot.objects.empty()) return {};
    const array3d::Array3D& grid = lot.grids.begin()->second;
    const Lot size{std::int32_t(grid.sizeX), std::int32_t(grid.sizeY), std::int32_t(grid.levels),
                   content::groundGridLevel(lot)};
    const Heights heights(lot);
    const lamplights::LotQueries lamps = lampQueries(size, heights, queries);
    const std::set<EdgeKey> edges = wallEdges(lot);
    const portalrecords::LotQueries portals = portalQueries(lamps, size, edges, queries);
    // The initialisers follow the order of Walk's fields. The locals it refers to are declared
    // above it and so outlive it.
    Walk walk{assets,
              lot,
              queries,
              lamps,
              portals,
              edges,
              modifierOf(state, "insideObjects"),
              modifierOf(state, "outsideObjects"),
              assets.lighting.number("spillPlaneOffset", 0.3f),
              {}};
    std::optional<dbpf::Package> package;
    std::map<std::uint32_t, dbpf::IndexEntry> records;
    try {
        package.emplace(dbpf::Package::withTypes(lotFile, std::array{kSceneRecordType}));
        records = sceneRecords(*package);
    } catch (const std::exception&) {
        return {};
    }
    // Failed loads are cached as nullopt too, so a model used by ten objects is looked up once
    // whether or not it can be read.
    std::map<std::string, std::optional<Model>> models;
    for (const content::LotObject& object : lot.objects) {
        const auto record = records.find(object.instance);
        if (record == records.end() || isExtraTile(assets, object)) continue;
        const std::string name = modelNameOf(*package, record->second);
        if (name.empty()) continue;
        auto cached = models.find(name);
        if (cached == models.end()) cached = models.emplace(name, readModel(assets, name)).first;
        if (!cached->second) continue;
        const std::optional<lamplights::Placement> placement = placementOf(lot, heights, object);
        if (!placement) continue;
        const auto joints = lot.savedJoints.find(object.instance);
        const std::vector<lamplights::LightNode> nodes = lamplights::lightNodes(
            cached->second->tree, *placement,
            joints == lot.savedJoints.end() ? std::vector<cobject::SavedJoint>{} : joints->second);
        if (nodes.empty()) continue;
        bool door = false;
        if (isPortal(assets, object, door))
            addPortal(walk, object, *cached->second, nodes, door);
        else
            addLamp(walk, object, *cached->second, nodes);
    }
    // A member of a local is not moved implicitly on return; without std::move the three lists
    // would be copied.
    return std::move(walk.found);
}

} // namespace wrn::scene::lotlightobjects
