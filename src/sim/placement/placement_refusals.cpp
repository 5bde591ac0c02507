/*
 * Decides whether an object, or a whole multi-tile group, may stand at a spot, and if not gives a
 * reason and the point where it failed. groupRefusal places the parts of a group and sends each
 * through oneTileRefusal, which asks in turn about ground, roof, walls, room and neighbouring
 * objects and stops at the first refusal. An empty optional means allowed. Levels here count from
 * 1 and the axes are swapped against those of the ground, roof, wall and room tests, so calls to
 * them pass (y, x) and level - 1, and points they return are swapped back.
 */
#include "sim/core/code_source.h"
#include "sim/core/world.h"
#include "sim/placement/object_footprint.h"
#include "sim/placement/placement_ground.h"
#include "sim/placement/placement_roofs.h"
#include "sim/placement/placement_walls.h"
#include "sim/placement/snap.h"
#include "sim/routing/lot_routes.h"

#include <algorithm>
#include <cmath>

namespace wrn::sim {
namespace {

using namespace object_data;

constexpr std::size_t kMayStandData = 4;    // bit 0: may stand where nothing is in its way
constexpr std::size_t kObjectFlagsData = 8; // bit 0, 1, 2 and 4 let others through
constexpr std::size_t kWallFlagsData = 13;
constexpr std::size_t kRoomNeedData = 30; // 1: an outside room, 2: an inside one
constexpr std::size_t kPlacementData = 42;
constexpr std::size_t kSameTileData = 63;
constexpr std::size_t kPlacementData2 = 82;
constexpr std::size_t kFloorData = 98; // bit 0: provides floor on its tile
constexpr std::size_t kPersonFlagsData = 40;

constexpr std::size_t kStretchWord = 69;
constexpr std::size_t kStretchSizeWord = 74;
constexpr std::size_t kSpecialWord = 75;
constexpr std::size_t kWideWord = 78; // its whole footprint is searched
constexpr std::uint16_t kWallKind = 8;
constexpr std::uint16_t kNineKind = 9;
constexpr std::uint16_t kStageMasterKind = 5;
constexpr std::uint32_t kStageFloor = 4;

// Reason 0 is still a refusal, because the filled optional carries the verdict and not the number.
// Besides diagonal facings it is given for an unmet room need and for a part of unknown type.
constexpr std::uint16_t kDiagonal = 0;
constexpr std::uint16_t kNoPartSpot = 2;
constexpr std::uint16_t kWallInFootprint = 8;
constexpr std::uint16_t kSharedWallEdge = 23;
constexpr std::uint16_t kNothingToStandOn = 25;
constexpr std::uint16_t kRoofTooLow = 47;
constexpr std::uint16_t kHalfOnStage = 154;

constexpr float kFixed = 65536.0f;
constexpr float kFenceHeight = 0.35f;
constexpr float kZoraMargin = 0.3f;

std::uint16_t data(const SimObject& object, std::size_t index) {
    return static_cast<std::uint16_t>(object.objectData[index]);
}
bool wallLike(std::uint16_t kind) { return kind == kWallKind || kind == kNineKind; }
float tiles(std::int32_t fixed) { return float(fixed) / kFixed; }
// Rounds to the nearest step, so a fixed value that a float holds exactly survives the trip
// through tiles and back: 163840 is 2.5 tiles and returns as 163840.
std::int32_t fixedOf(float tile) { return static_cast<std::int32_t>(std::lround(double(tile) * 65536.0)); }
// Swapping the axes mirrors the eight facings: 0 and 2 trade places, so do 4 and 6, and 1 and 5
// stay as they are.
short placingFacing(int facing) { return static_cast<short>((2 - facing) & 7); }

PlacedFlags placedFlags(const SimObject& object, bool postJoint) {
    PlacedFlags flags;
    flags.objectFlags = data(object, kObjectFlagsData);
    flags.placementFlags = data(object, kPlacementData);
    flags.placementFlags2 = data(object, kPlacementData2);
    flags.objectType = definitionWord(object.definition, kKindWord);
    flags.lowCeilingExempt = postJoint;
    return flags;
}

PlacementRefusal refusal(std::uint16_t code, float x, float y, int level) { return {code, x, y, level}; }

// Turns a rectangle into the axis order of the wall tests; without it a footprint would be checked
// against walls on the wrong side of the lot's diagonal.
GameRect flipped(const RouteRect& rect) { return {rect.y0, rect.x0, rect.y1, rect.x1}; }

// Rectangles that merely touch don't overlap: spans 0 to 1 and 1 to 2 give 1 < 1, which is false.
// A rectangle of no width overlaps nothing, for the same reason.
bool overlaps(const RouteRect& a, const RouteRect& b) {
    return std::max(a.x0, b.x0) < std::min(a.x1, b.x1) && std::max(a.y0, b.y0) < std::min(a.y1, b.y1);
}

// Within the margin of the rectangle: beside a side, or near a corner.
bool nearRect(const RouteRect& rect, float x, float y) {
    if (x < rect.x0 - kZoraMargin || x > rect.x1 + kZoraMargin || y < rect.y0 - kZoraMargin ||
        y > rect.y1 + kZoraMargin)
        return false;
    if ((x >= rect.x0 && x <= rect.x1) || (y >= rect.y0 && y <= rect.y1)) return true;
    // Near a corner the margin is round. For a rectangle from 0 to 1 both ways, the point (1.2,
    // 1.2) is near, as 0.08 is under 0.09, while (1.25, 1.25) with 0.125 is not.
    const float dx = std::min(std::fabs(x - rect.x0), std::fabs(x - rect.x1));
    const float dy = std::min(std::fabs(y - rect.y0), std::fabs(y - rect.y1));
    return dx * dx + dy * dy < kZoraMargin * kZoraMargin;
}

// An edge is the same wall whichever end it is written from.
bool sameEdge(const PlacementWalls::Edge& a, const PlacementWalls::Edge& b) {
    return a == b || (a.x1 == b.x2 && a.y1 == b.y2 && a.x2 == b.x1 && a.y2 == b.y1);
}

// Both ends are included, so a box with x0 equal to x1 still covers one column of tiles.
struct TileBox {
    int x0, y0, x1, y1;
    bool holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

} // namespace

bool LotRoutes::objectFits(const SimObject& object, float x, float y, int level, short facing) {
    const ObjectType* type = code_.objectType(guidOf(object));
    if (!type || isMultiTile(type->definition)) return true; // groups are judged whole by groupRefusal
    return !oneTileRefusal(object, *type, x, y, level, facing, false);
}

// The order of the tests settles which reason is reported when several rules are broken. Without a
// route world or ground data nothing can be judged, and the place is allowed.
std::optional<PlacementRefusal> LotRoutes::oneTileRefusal(const SimObject& object, const ObjectType& type, float x,
                                                          float y, int level, short facing, bool flag) {
    if (!routeWorld() || !world_.placementGround) return std::nullopt;
    const bool postJoint = postTransTest && [&] {
        const std::string name = modelOf(object);
        return !name.empty() && postTransTest(name);
    }();
    // The ground test passes (storey, x, y) in its own axes, so its x arrives as tileY. It is
    // given level - 1, and adding 1 again means the floor must come from another object on the
    // same level as this one.
    auto providesFloor = [&](int floorLevel, int tileY, int tileX) {
        for (const auto& [id, other] : world_.objects)
            if (!other->removed && id != object.id && other->onGrid && other->tileLevel == floorLevel + 1 &&
                other->tileX == tileX && other->tileY == tileY && (data(*other, kFloorData) & 1))
                return true;
        return false;
    };
    const unsigned ground =
        world_.placementGround->code(placedFlags(object, postJoint), y, x, level - 1, providesFloor, world_.beachSide);
    // The low 16 bits are the reason itself; the bit that marks a refusal is dropped, since the
    // filled optional says as much.
    if (ground & kRefused) return refusal(static_cast<std::uint16_t>(ground & 0xFFFF), x, y, level);

    const std::uint16_t kind = definitionWord(type.definition, kKindWord);
    // The sign test reads bit 15 of the placement data: an object with that bit set is not held to
    // the roof height. Nor are kinds 8 and 9, or objects with bit 2 of the second flags.
    if (world_.placementRoofs && object.objectData[kPlacementData] >= 0 && !(data(object, kPlacementData2) & 4) &&
        !wallLike(kind) && world_.placementRoofs->tooLow(y, x, level - 1))
        return refusal(kRoofTooLow, x, y, level);
    if (auto sides = wallSides(object, type, x, y, level, facing, flag)) return sides;
    // The point comes back in the wall axes, so its second value is the x of this side.
    if (auto wall = wallInTheWay(object, type, x, y, level, facing, flag))
        return refusal(kWallInFootprint, wall->second, wall->first, level);
    if (auto room = roomRequirement(object, x, y, level)) return room;
    if (const std::uint32_t inTheWay = objectInTheWay(object, type, x, y, level, facing))
        return refusal(static_cast<std::uint16_t>(inTheWay & 0xFFFF), x, y, level);
    // Reached only when nothing is in the way; an object without this bit is refused even on a
    // spot that passes the tests above.
    if (data(object, kMayStandData) & 1) return std::nullopt;
    return refusal(kNothingToStandOn, x, y, level);
}

std::optional<PlacementRefusal> LotRoutes::wallSides(const SimObject& object, const ObjectType& type, float x, float y,
                                                     int level, short facing, bool flag) {
    if (!world_.placementWalls) return std::nullopt;
    const ObjectType* master = code_.multiTileMaster(type);
    const objd::ObjectDefinition& stretchSource = master ? master->definition : type.definition;
    // Word 74 is read only when the definition has at least 75 words, and further down word 69
    // only when it has 70, since shorter definitions would be read past their end.
    const bool stretch = master && master->definition.words.size() >= 75 &&
                         definitionWord(master->definition, kStretchWord) == 1 &&
                         definitionWord(master->definition, kStretchSizeWord) == 64;
    const bool fourFlag = stretchSource.words.size() >= 70 && definitionWord(stretchSource, kStretchWord) == 4;
    // A fence counts as a wall here only if it is higher than 0.35 and its flag agrees with
    // whether stretch word 69 is 4. With no fenceKind hook set, no fence counts.
    auto fenceCounts = [this, fourFlag](unsigned guid) {
        if (!fenceKind) return false;
        const std::optional<FenceKind> fence = fenceKind(guid);
        return fence && fence->height > kFenceHeight && fence->flag == fourFlag;
    };
    const auto sides =
        world_.placementWalls->sides(data(object, kWallFlagsData), int(std::floor(y)), int(std::floor(x)), level - 1,
                                     placingFacing(facing), stretch, flag, fenceCounts);
    if (!sides) return std::nullopt;
    return refusal(sides->reason, sides->y, sides->x, level);
}

std::optional<std::pair<float, float>> LotRoutes::wallInTheWay(const SimObject& object, const ObjectType& type, float x,
                                                               float y, int level, short facing, bool flag) {
    // Either of the bits 0x2000 and 0x400 excuses the object from having walls run through its
    // footprint.
    if (!world_.placementWalls || (data(object, kPlacementData) & 0x2400)) return std::nullopt;
    // The object is passed as its own leader, so the footprint comes from its own model;
    // objectInTheWay uses the group leader's instead.
    const std::vector<RouteRect> footprint =
        objectPlacementFootprintAt(object, object, type, routeModelOf(modelOf(object)), x, y, facing);
    const std::uint16_t kind = definitionWord(type.definition, kKindWord);
    auto crossing = [&](const RouteRect& rect) -> std::optional<std::pair<float, float>> {
        const auto point = world_.placementWalls->crossing(flipped(rect), level - 1, flag);
        if (!point) return std::nullopt;
        return std::pair{point->x, point->y};
    };
    if (definitionWord(type.definition, kWideWord) != 0 ||
        (kind == kWallKind && (data(object, kWallFlagsData) & 0x50))) {
        // Wide objects, and kind 8 with one of the wall bits 0x50, are tested as one box around
        // their footprint, so a wall in a gap between two rectangles refuses too. Rectangles
        // without area are left out, as they would stretch the box; if none remains, no wall can
        // be in the way.
        std::optional<RouteRect> box;
        for (const RouteRect& rect : footprint) {
            if (!(rect.x0 < rect.x1 && rect.y0 < rect.y1)) continue;
            if (!box) box = rect;
            box = RouteRect{std::min(box->x0, rect.x0), std::min(box->y0, rect.y0), std::max(box->x1, rect.x1),
                            std::max(box->y1, rect.y1)};
        }
        return box ? crossing(*box) : std::nullopt;
    }
    for (const RouteRect& rect : footprint)
        if (auto point = crossing(rect)) return point;
    return std::nullopt;
}

std::optional<PlacementRefusal> LotRoutes::roomRequirement(const SimObject& object, float x, float y, int level) const {
    const std::int16_t need = object.objectData[kRoomNeedData];
    if (need != 1 && need != 2) return std::nullopt;
    const RoomInfo* room = world_.roomMap.room(int(world_.roomMap.roomAt(level - 1, y, x)));
    // A place with no known room can't break the rule, and neither can a region of -1 below.
    if (!room) return std::nullopt;
    const int region = room->layerRooms[need == 1 ? 0 : 1];
    if (region == -1) return std::nullopt;
    // Region 0 stands for outside. A need of 1 reads the first layer and wants 0 there; a need of
    // 2 reads the second and wants anything else.
    if (need == 1 ? region != 0 : region == 0) return refusal(kDiagonal, x, y, level);
    return std::nullopt;
}

std::optional<PlacementRefusal> LotRoutes::groupRefusal(const SimObject& object, float x, float y, int level,
                                                        short facing, bool flag) {
    const ObjectType* type = code_.objectType(guidOf(object));
    if (!type) return std::nullopt;
    if (!isMultiTile(type->definition)) return oneTileRefusal(object, *type, x, y, level, facing, flag);
    // Groups stand only on the even facings 0, 2, 4 and 6; a single tile has left through the line
    // above and may be turned diagonally.
    if (facing & 1) return refusal(kDiagonal, x, y, level);

    SnapTarget target;
    target.first = fixedOf(x);
    target.second = fixedOf(y);
    target.level = level;
    target.facing = facing;
    struct Part {
        const SimObject* object;
        float x, y;
        int level;
        short facing;
    };
    // The given object goes first, so its own refusal is reported ahead of those of the other
    // parts.
    std::vector<Part> parts{{&object, x, y, level, facing}};
    for (const PartSpot& spot : partSpots(world_, object, target)) {
        const SimObject* part = world_.find(spot.id);
        if (!part) continue;
        // One part without a spot refuses the whole group, reported at the place of the group and
        // not of the part.
        if (spot.first == kNoPlace || spot.second == kNoPlace) return refusal(kNoPartSpot, x, y, level);
        parts.push_back({part, tiles(spot.first), tiles(spot.second), spot.level, spot.facing});
    }

    const ObjectType* master = code_.multiTileMaster(*type);
    // A group whose master is of kind 5 is free of the rule that a group stands wholly on or
    // wholly off a stage floor.
    const bool countStages = !(master && definitionWord(master->definition, kKindWord) == kStageMasterKind);
    int counted = 0, onStage = 0;
    for (const Part& part : parts) {
        const ObjectType* partType = code_.objectType(guidOf(*part.object));
        // An unknown type refuses a part, though the same lack lets the leading object through at
        // the top, where nothing can be judged.
        if (!partType) return refusal(kDiagonal, part.x, part.y, part.level);
        if (auto refused = oneTileRefusal(*part.object, *partType, part.x, part.y, part.level, part.facing, flag))
            return refused;
        if (!countStages || definitionWord(partType->definition, kKindWord) == kNineKind ||
            (data(*part.object, kPlacementData) & 0x2000))
            continue;
        ++counted;
        // Without the floor hook onStage stays 0, and the stage rule after the loop never refuses.
        if (!world_.floorKindAt) continue;
        const float tileX = std::floor(part.x), tileY = std::floor(part.y);
        const auto kind = world_.floorKindAt(part.level - 1, int(tileY), int(tileX),
                                             World::pointQuarter(part.y - tileY, part.x - tileX));
        if (kind == kStageFloor) ++onStage;
    }
    // Either none or all of the counted parts may be on stage: with four counted, 0 and 4 pass and
    // 2 is refused. Parts of kind 9 or with the 0x2000 bit were never counted, so they may hang
    // over the edge.
    if (onStage > 0 && onStage != counted) return refusal(kHalfOnStage, x, y, level);
    return std::nullopt;
}

std::uint32_t LotRoutes::objectInTheWay(const SimObject& object, const ObjectType& type, float x, float y, int level,
                                        short facing) {
    // The footprint belongs to the leader's model, from which the object's own tile is taken, so a
    // part is tested with its share of the group's shape.
    const SimObject& leader = leaderOf(object);
    const std::vector<RouteRect> footprint =
        objectPlacementFootprintAt(object, leader, type, routeModelOf(modelOf(leader)), x, y, facing);
    const int tileX = int(std::floor(x)), tileY = int(std::floor(y));
    TileBox box{tileX, tileY, tileX, tileY};
    // A wide object may reach beyond its own tile, so the tiles under its footprint corners are
    // added. A footprint from 9.6 to 12.3 covers tiles 9 to 12.
    if (definitionWord(type.definition, kWideWord) != 0)
        for (const RouteRect& rect : footprint)
            for (float cornerX : {rect.x0, rect.x1})
                for (float cornerY : {rect.y0, rect.y1}) {
                    box.x0 = std::min(box.x0, int(std::floor(cornerX)));
                    box.x1 = std::max(box.x1, int(std::floor(cornerX)));
                    box.y0 = std::min(box.y0, int(std::floor(cornerY)));
                    box.y1 = std::max(box.y1, int(std::floor(cornerY)));
                }
    // One more tile on each side takes in neighbours whose footprints or margins reach over from
    // the next tile: 9 to 12 becomes 8 to 13.
    box = {box.x0 - 1, box.y0 - 1, box.x1 + 1, box.y1 + 1};

    const bool multiTile = isMultiTile(object);
    const std::int16_t group = object.objectData[kGroup];
    IntersectionTest objectTest;
    for (const auto& [id, entry] : world_.objects) {
        const SimObject& other = *entry;
        if (other.removed || id == object.id || !hasPlace(other) || other.objectData[kContainer] > 0 || !other.onGrid ||
            other.tileLevel != level || !box.holds(other.tileX, other.tileY))
            continue;
        // Parts that share a group number of 1 or more never block each other, so a group can be
        // moved onto tiles its own parts still hold. A number below 1 exempts nobody.
        if (multiTile && isMultiTile(other) && group >= 1 && other.objectData[kGroup] == group) continue;
        // This comes before the check for an empty footprint, so an object without one can still
        // be refused by the rules for sharing a tile.
        if (other.tileX == tileX && other.tileY == tileY)
            if (const std::uint32_t refused = sameTileRefusal(object, other, x, y, facing)) return refused;
        if (footprint.empty()) continue;

        if (isPerson(other)) {
            // The person is let through if the object has flag bit 2 or 4, the person has flag bit
            // 0, one of the person flags is set on its side, or either names the other as
            // passable.
            if ((data(object, kObjectFlagsData) & 0x14) || (data(other, kObjectFlagsData) & 1) ||
                (data(other, kPersonFlagsData) & 0x1000) || (data(object, kPersonFlagsData) & 0x4000) ||
                mayIntersect(object, other, objectTest))
                continue;
            // A person is taken as a point with a margin of 0.3 tiles around our rectangles, not
            // as a footprint of its own.
            for (const RouteRect& rect : footprint)
                if (nearRect(rect, tiles(other.x), tiles(other.y))) return kRefused | kInTheWay;
            continue;
        }
        const ObjectType* otherType = code_.objectType(guidOf(other));
        if (!otherType) continue;
        const bool specialNine = definitionWord(otherType->definition, kKindWord) == kNineKind &&
                                 definitionWord(otherType->definition, kSpecialWord) == 147;
        // Flag bit 1 or 2 on either object lets the two overlap, except when the other is of kind
        // 9 with word 75 at 147, which goes on to the footprint test regardless.
        if (((data(object, kObjectFlagsData) | data(other, kObjectFlagsData)) & 6) != 0 && !specialNine) continue;
        // Asked after the cheaper flag checks, because it may build an intersection test for the
        // other object on each pass.
        if (mayIntersect(object, other, objectTest)) continue;
        for (const RouteRect& theirs : otherFootprint(other, *otherType))
            for (const RouteRect& ours : footprint)
                if (overlaps(ours, theirs)) return kRefused | kInTheWay;
    }
    return 0;
}

std::vector<RouteRect> LotRoutes::otherFootprint(const SimObject& other, const ObjectType& otherType) const {
    const SimObject& leader = leaderOf(other);
    const RouteModel* model = routeModelOf(modelOf(leader));
    const short facing = other.objectData[kDirection];
    // Kind 8 with one of the wall bits 0x50 takes its shape straight from the model's layers 0 and
    // 2 below; the rest go through the usual placement footprint.
    if (definitionWord(otherType.definition, kKindWord) != kWallKind || !(data(other, kWallFlagsData) & 0x50))
        return objectPlacementFootprintAt(other, leader, otherType, model, tiles(other.x), tiles(other.y), facing);
    if (!model || !model->hasFootprints) return {};
    int tileA = 0, tileB = 0;
    // Finds which tile of the leader's model this part occupies. The leader itself keeps tile (0,
    // 0), and a part that falls outside the model has no footprint and so blocks nothing.
    if (&leader != &other && !footprintTileOf(tiles(leader.x), tiles(leader.y), leader.objectData[kDirection],
                                              tiles(other.x), tiles(other.y), tileA, tileB))
        return {};
    std::vector<RouteRect> placed;
    for (int layer : {0, 2})
        for (const RouteRect& rect : placeFootprint(footprintTile(model->footprints, layer, tileA, tileB),
                                                    tiles(other.x), tiles(other.y), facing))
            placed.push_back(rect);
    return placed;
}

bool LotRoutes::mayIntersect(const SimObject& object, const SimObject& other, IntersectionTest& objectTest) {
    // Objects that differ in this bit never block each other; the footprints are compared only
    // when both have it or both lack it.
    if ((data(object, kPlacementData) & 0x1000) != (data(other, kPlacementData) & 0x1000)) return true;
    // The object's own test is built on first need and kept by the caller for the rest of the
    // search, so it must not be reused for a different object.
    if (!objectTest) objectTest = intersectionsFor(object);
    if (objectTest(std::uint16_t(other.id))) return true;
    // Permission from either side is enough, so the other object's list is consulted only when
    // ours doesn't name it.
    return intersectionsFor(other)(std::uint16_t(object.id)).has_value();
}

std::uint32_t LotRoutes::sameTileRefusal(const SimObject& object, const SimObject& other, float x, float y,
                                         short facing) {
    const std::uint16_t a = data(object, kSameTileData), b = data(other, kSameTileData);
    // Refuses when both share bit 0 or both share bit 3: values 1 and 9 clash, while 1 and 8 do
    // not.
    if (a & b & 9) return kRefused | kInTheWay;
    // With bit 2 on either side, two objects of the same type may share a tile but not the exact
    // spot, compared in fixed units after rounding.
    if (((a | b) & 4) && other.x == fixedOf(x) && other.y == fixedOf(y) && guidOf(object) == guidOf(other))
        return kRefused | kInTheWay;
    const auto ours = PlacementWalls::neededEdges(data(object, kWallFlagsData), int(std::floor(y)), int(std::floor(x)),
                                                  placingFacing(facing));
    const auto theirs =
        PlacementWalls::neededEdges(data(other, kWallFlagsData), int(std::floor(tiles(other.y))),
                                    int(std::floor(tiles(other.x))), placingFacing(other.objectData[kDirection]));
    for (const PlacementWalls::Edge& edge : ours)
        for (const PlacementWalls::Edge& otherEdge : theirs) {
            // The verdict below depends on the two objects and not on the edge, so the first
            // shared edge settles it and the loops need go no further.
            if (!sameEdge(edge, otherEdge)) continue;
            const std::uint16_t flags = data(object, kPlacementData2), otherFlags = data(other, kPlacementData2);
            // Bit 0 on either object, or bit 2 on just one of them, allows the shared edge.
            if ((flags & 1) || (otherFlags & 1) || ((flags ^ otherFlags) & 4)) return 0;
            const ObjectType* type = code_.objectType(guidOf(object));
            const ObjectType* otherType = code_.objectType(guidOf(other));
            if (type && otherType && wallLike(definitionWord(type->definition, kKindWord)) &&
                wallLike(definitionWord(otherType->definition, kKindWord)))
                return kRefused | kSharedWallEdge;
            // Unless both are of kind 8 or 9, a shared edge refuses only if both have bit 1 of the
            // same-tile data.
            return (a & 2) && (b & 2) ? kRefused | kInTheWay : 0;
        }
    return 0;
}

} // namespace wrn::sim
