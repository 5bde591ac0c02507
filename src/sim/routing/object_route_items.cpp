/*
 * Turns one object into the rectangles a route grid charges for or blocks. objectRouteItems first
 * drops objects that don't take part, then sends doors to doorRouteItems and the rest to
 * footprintRouteItems. A door gives costly sides from its model's footprint and cheap squares in
 * its openings, each tied to a door segment. Other objects give a body for each placed footprint
 * rectangle, with cost and block chosen by footprintRouting, and a wider ring around it unless
 * Zora may walk through.
 */
#include "sim/routing/object_route_items.h"

#include "sim/placement/object_footprint.h"

#include <cfloat>
#include <cmath>
#include <numbers>

namespace wrn::sim {

namespace {

// Object data fields.
constexpr std::size_t kFlagsField = 8;
constexpr std::size_t kGraphicField = 9;
constexpr std::size_t kPenaltyField = 10;
constexpr std::size_t kFlags2Field = 40;
constexpr std::size_t kRoutingOffField = 42;

constexpr std::uint16_t kSoftFlags = 0x04 | 0x10; // either lets Zora walk through at the penalty's cost
constexpr std::uint16_t kMarkedFlag = 0x0001;
constexpr std::uint16_t kMarkedFlag2 = 0x1000;
constexpr std::uint16_t kExactOverlapFlag2 = 0x4000; // in the way only where it overlaps, never by clearance
constexpr std::uint16_t kRoutingOffFlag = 0x1000;

// Definition words and kinds.
constexpr std::size_t kRoutingExceptionWord = 75;
constexpr std::uint16_t kRoutingException = 147; // lifts the door, window and unrouted-kind rules
constexpr std::uint16_t kDoorKind = 8;
constexpr std::uint16_t kWindowKind = 9;
constexpr std::uint16_t kUnroutedKind = 12;

// Index into the type's function list; the entry counts only when it names an action tree.
constexpr std::size_t kRoutingCostFunction = 5;

constexpr float kRing = 0.125f;
constexpr float kDoorBodyCost = 17.0f;
constexpr float kDoorRingCost = 13.0f;
constexpr std::int32_t kDoorBlock = 1;
constexpr float kDoorwayHalfSide = 0.2f;
constexpr float kDoorwayCost = 1.0f;
constexpr float kDiagonalDoorwayStep = 0.25f; // a diagonal doorway adds squares this far either way along it

constexpr float kFixedOne = 65536.0f;

float tiles(std::int32_t fixed) { return float(fixed) / kFixedOne; }

// Going through 16 bits keeps a negative id from being sign-extended: -1 becomes 65535, not
// 4294967295.
unsigned idOf(const SimObject& object) { return std::uint16_t(object.id); }

bool hasRoutingCostFunction(CodeSource& code, const ObjectType& type) {
    const std::vector<objf::Function>* functions = code.objectFunctions(type);
    return functions && functions->size() > kRoutingCostFunction && (*functions)[kRoutingCostFunction].actionTree != 0;
}

// The segment whose nearer end lies nearest the point; the first of equals.
const RouteDoor& nearestDoor(std::span<const RouteDoor> doors, float x, float y) {
    // The list must not be empty; doorRouteItems returns early when it is. Starting from the first
    // segment also gives an answer when no distance compares as smaller, as with NaN coordinates.
    const RouteDoor* nearest = &doors.front();
    float best = INFINITY;
    for (const RouteDoor& door : doors) {
        // Squared distances order the same way as real ones, so no root is needed.
        const float toStart = (door.x0 - x) * (door.x0 - x) + (door.y0 - y) * (door.y0 - y);
        const float toEnd = (door.x1 - x) * (door.x1 - x) + (door.y1 - y) * (door.y1 - y);
        const float distance = std::min(toStart, toEnd);
        if (distance < best) {
            best = distance;
            nearest = &door;
        }
    }
    return *nearest;
}

RouteItem doorItem(RouteItemKind kind, const RouteRect& rect, float cost, std::int32_t block, const SimObject& door,
                   const RouteDoor& segment) {
    RouteItem item = routeItemOf(kind, rect, cost, block, idOf(door));
    item.doorSpan = segment;
    return item;
}

// A segment at an odd eighth of a turn runs diagonally through its wall.
bool isDiagonal(const RouteDoor& segment) {
    // Rounds the direction to the nearest eighth of a turn. From (0, 0) to (1, 1) the angle is
    // pi/4, giving floor(1 + 0.5) = 1, which is odd and so diagonal; straight along y gives 2.
    // Negative directions work too, since fmod of -1 is -1, not 0. A segment of no length has
    // angle 0 and counts as straight, which keeps addDoorways from dividing by a zero length.
    const double eighth = std::floor(std::atan2(double(segment.y1) - segment.y0, double(segment.x1) - segment.x0) /
                                         (2 * std::numbers::pi) * 8 +
                                     0.5);
    return std::isfinite(eighth) && std::fmod(eighth, 2.0) != 0.0;
}

void addDoorFootprint(std::vector<RouteItem>& items, const SimObject& door, const RouteModel& model,
                      std::span<const RouteDoor> doors) {
    const float x = tiles(door.x);
    const float y = tiles(door.y);
    const int graphic = door.objectData[kGraphicField];
    for (const FootprintTile& tile : footprintMaskTiles(model.footprints, graphic)) {
        for (const RouteRect& rect : footprintTile(model.footprints, graphic, tile.x, tile.y)) {
            // Rectangles are relative to their own mask tile, so the tile's offset is added before
            // position and direction are applied: 0 to 0.5 on tile 1 becomes 1 to 1.5.
            const RouteRect moved{rect.x0 + float(tile.x), rect.y0 + float(tile.y), rect.x1 + float(tile.x),
                                  rect.y1 + float(tile.y)};
            const std::optional<RouteRect> placed = placedRect(moved, x, y, door.objectData[object_data::kDirection]);
            if (!placed) continue;
            // A door may have several segments, so each rectangle is tied to the one nearest its
            // centre, measured after placing because the segments are compared in the same
            // coordinates.
            const RouteDoor& segment = nearestDoor(doors, (placed->x0 + placed->x1) / 2, (placed->y0 + placed->y1) / 2);
            items.push_back(doorItem(RouteItemKind::DoorSide, *placed, kDoorBodyCost, kDoorBlock, door, segment));
            items.push_back(
                doorItem(RouteItemKind::DoorSide, grown(*placed, kRing), kDoorRingCost, kDoorBlock, door, segment));
        }
    }
}

// Each segment gets a square around its middle with block 0. From (2, 3) to (3, 3) the middle is
// (2.5, 3), and the square spans 2.3 to 2.7 by 2.8 to 3.2.
void addDoorways(std::vector<RouteItem>& items, const SimObject& door, std::span<const RouteDoor> doors) {
    for (const RouteDoor& segment : doors) {
        const float midX = (segment.x0 + segment.x1) / 2;
        const float midY = (segment.y0 + segment.y1) / 2;
        items.push_back(doorItem(RouteItemKind::Doorway, doorwaySquare(midX, midY), kDoorwayCost, 0, door, segment));
        if (!isDiagonal(segment)) continue;
        const float dx = segment.x1 - segment.x0;
        const float dy = segment.y1 - segment.y0;
        const float length = std::sqrt(dx * dx + dy * dy);
        // Scaled to a fixed length whatever the segment's own. From (2, 3) to (3, 4) the length is
        // about 1.414 and each step about 0.177, so the extra squares sit near (2.677, 3.677) and
        // (2.323, 3.323) and overlap the middle one.
        const float stepX = dx / length * kDiagonalDoorwayStep;
        const float stepY = dy / length * kDiagonalDoorwayStep;
        items.push_back(doorItem(RouteItemKind::Doorway, doorwaySquare(midX + stepX, midY + stepY), kDoorwayCost, 0,
                                 door, segment));
        items.push_back(doorItem(RouteItemKind::Doorway, doorwaySquare(midX - stepX, midY - stepY), kDoorwayCost, 0,
                                 door, segment));
    }
}

std::vector<RouteItem> doorRouteItems(const SimObject& door, const SimObject& lead, const RouteModel* model,
                                      std::span<const RouteDoor> doors) {
    std::vector<RouteItem> items;
    // Only the lead tile makes items, so a door of several tiles isn't added once per tile. The
    // lead is recognised by address or by id.
    if ((&door != &lead && door.id != lead.id) || doors.empty()) return items;
    // The sides need a model with footprints, but the doorways below are made without one.
    if (model && model->hasFootprints) addDoorFootprint(items, door, *model, doors);
    addDoorways(items, door, doors);
    return items;
}

std::vector<RouteItem> footprintRouteItems(const SimObject& object, const SimObject& lead, const ObjectType& type,
                                           CodeSource& code, const RouteModel* model) {
    const FootprintRouting routing =
        footprintRouting(std::uint16_t(object.objectData[kFlagsField]), object.objectData[kPenaltyField],
                         std::uint16_t(object.objectData[kFlags2Field]), definitionWord(type.definition, kKindWord),
                         hasRoutingCostFunction(code, type));
    if (!routing.makesItems) return {};
    const std::optional<std::vector<RouteRect>> local = localFootprint(object, lead, type, model);
    if (!local) return {};
    std::vector<RouteItem> items;
    const std::vector<RouteRect> placed =
        placeFootprint(*local, tiles(object.x), tiles(object.y), object.objectData[object_data::kDirection]);
    for (const RouteRect& rect : placed) {
        // The order of the steps matters: the ring is copied from the body after costFromCaller
        // and exactOverlap are set, so it carries both.
        RouteItem body = routeItemOf(RouteItemKind::ObjectFootprint, rect, routing.cost, routing.block, idOf(object));
        // Only a hard footprint whose type has the cost function leaves its cost to the caller; a
        // soft one keeps the cost worked out from its penalty.
        body.costFromCaller = !routing.soft && routing.hasFunction5;
        body.exactOverlap = (std::uint16_t(object.objectData[kFlags2Field]) & kExactOverlapFlag2) != 0;
        items.push_back(body);
        if (routing.soft) continue;
        RouteItem ring = body;
        ring.rect = grown(rect, kRing);
        // One below its body, so the pairs are 11 and 10, 9 and 8, 5 and 4, or 3 and 2.
        ring.block = routing.block - 1;
        ring.skipInTheWay = true;
        items.push_back(ring);
    }
    return items;
}

} // namespace

// Sorts an object into hard, soft or no items. A window is hard even with a soft flag set; through
// objectRouteItems, one gets here only with the routing exception. A soft object with no positive
// penalty and no cost function makes no items, so routes ignore it.
FootprintRouting footprintRouting(std::uint16_t flags, std::int16_t penalty, std::uint16_t flags2, int objectKind,
                                  bool hasFunction5) {
    FootprintRouting routing;
    routing.hasFunction5 = hasFunction5;
    if ((flags & kSoftFlags) == 0 || objectKind == kWindowKind) {
        const bool marked = (flags & kMarkedFlag) != 0 || (flags2 & kMarkedFlag2) != 0;
        routing.makesItems = true;
        routing.cost = FLT_MAX;
        // Either marked flag lowers the block by two, and having the cost function lowers it by
        // six: 11 for a plain object, 9 marked, 5 with the function, 3 with both.
        routing.block = marked ? (hasFunction5 ? 3 : 9) : (hasFunction5 ? 5 : 11);
    } else if (penalty > 0 || hasFunction5) {
        routing.makesItems = true;
        routing.soft = true;
        // The penalty is in hundredths on top of a base of 1, so 50 costs 1.5, and 0 with a cost
        // function costs 1.
        routing.cost = float(penalty) * 0.01f + 1.0f;
    }
    return routing;
}

// A door with the routing exception is routed by its footprint instead, like ordinary objects.
bool routesAsDoor(const ObjectType& type) {
    return definitionWord(type.definition, kKindWord) == kDoorKind &&
           definitionWord(type.definition, kRoutingExceptionWord) != kRoutingException;
}

RouteRect doorwaySquare(float x, float y) {
    return {x - kDoorwayHalfSide, y - kDoorwayHalfSide, x + kDoorwayHalfSide, y + kDoorwayHalfSide};
}

std::vector<RouteItem> objectRouteItems(const SimObject& object, const SimObject& lead, const ObjectType& type,
                                        CodeSource& code, const RouteModel* model, std::span<const RouteDoor> doors) {
    // People, objects at a negative position and objects inside a container take no part, whatever
    // their type.
    if (isPerson(object) || object.x < 0 || object.y < 0 || object.objectData[object_data::kContainer] != 0) return {};
    const std::uint16_t kind = definitionWord(type.definition, kKindWord);
    const bool excepted = definitionWord(type.definition, kRoutingExceptionWord) == kRoutingException;
    if ((kind == kWindowKind || kind == kUnroutedKind) && !excepted) return {};
    // Tested after the exception and before the door branch, so it silences doors and excepted
    // objects as well.
    if (std::uint16_t(object.objectData[kRoutingOffField]) & kRoutingOffFlag) return {};
    if (routesAsDoor(type)) return doorRouteItems(object, lead, model, doors);
    return footprintRouteItems(object, lead, type, code, model);
}

} // namespace wrn::sim
