/*
 * Builds a two-storey house with floors, walls, lamps, windows, doors and day settings, and packs
 * them as inputs for the lot lighting. The seed affects the lamps alone, so equal seeds give equal
 * lots. The room layout is written down three times, in walls, in the room table of lamps and in
 * FurnishedLot::roomAt, and these must be changed together. The inputs point into the lot owned by
 * the builder, so the builder must live as long as they are used.
 */
#include "support/furnished_lot.h"

#include "content/settings/lighting.h"
#include "scene/lighting/lamp_lights.h"
#include "scene/lighting/portal_records.h"

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace wrn::test {
namespace {

using F = FurnishedLot;
using scene::LightSource;
using scene::portalrecords::PortalObject;

constexpr std::uint32_t kWallStyle = 1;
constexpr std::uint32_t kFenceStyle = 2;
constexpr float kStoreyHeight = 3;

// A small generator whose numbers are the same with every standard library.
class Numbers {
public:
    // Seed 0 starts at state 1. A state of 0 would stay 0 through the shifts below.
    explicit Numbers(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
    // Advances the state, then picks one of 10000 even steps from low up to, but not including,
    // high. A remainder of 2500 between 0.5 and 1.5 gives 0.75. Since each call moves the state,
    // adding or reordering calls changes all later numbers.
    float between(float low, float high) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return low + (high - low) * float(state_ % 10000) / 10000.0f;
    }

private:
    std::uint32_t state_;
};

const std::map<std::string, std::array<float, 3>> kPatternColors{{"floor_wood", {0.6f, 0.4f, 0.2f}},
                                                                 {"floor_tile", {0.9f, 0.9f, 0.85f}},
                                                                 {"wall_paint", {0.8f, 0.8f, 0.7f}},
                                                                 {"wall_brick", {0.6f, 0.3f, 0.2f}}};

// Lays the pattern on all four quarters of the tile, and on the upper storey also sets each
// quarter's flag.
void floorTile(LotBuilder& b, int level, int x, int y, std::int16_t pattern) {
    for (int q = 0; q < 4; ++q) {
        b.floor(level, x, y, q, pattern);
        if (level == 1) b.quarterFlag(1, x, y, q, 1);
    }
}

void floorsAndHeights(LotBuilder& b) {
    b.floorPattern(1, "floor_wood").floorPattern(2, "floor_tile");
    b.wallPattern(1, "wall_paint").wallPattern(2, "wall_brick");
    for (int y = F::kHouseY0; y < F::kHouseY1; ++y)
        for (int x = F::kHouseX0; x < F::kHouseX1; ++x) {
            floorTile(b, 0, x, y, std::int16_t(y < 32 ? 1 : 2));
            // The upper storey covers just the part of the house below kUpperX1, leaving the rest
            // of the ground floor without rooms above it.
            if (x < F::kUpperX1) floorTile(b, 1, x, y, 1);
        }
    // Heights belong to tile corners, so each direction has one more of them than tiles. Level 0
    // lies at 0 and level 1 at 3.
    for (int level = 0; level < 2; ++level)
        for (int y = 0; y <= F::kSide; ++y)
            for (int x = 0; x <= F::kSide; ++x)
                b.height(level, x, y, float(level) * kStoreyHeight);
}

void walls(LotBuilder& b) {
    std::uint32_t id = 1;
    // Ids count up from 1 in call order, so a wall inserted early renumbers those after it.
    auto wall = [&](int storey, float x0, float y0, float x1, float y1, std::uint32_t style = kWallStyle) {
        b.wall(id++, storey, {x0, y0}, {x1, y1}, style, 1, 2);
    };
    auto box = [&](int storey, float x0, float y0, float x1, float y1) {
        wall(storey, x0, y0, x1, y0);
        wall(storey, x1, y0, x1, y1);
        wall(storey, x1, y1, x0, y1);
        wall(storey, x0, y1, x0, y0);
    };
    box(0, F::kHouseX0, F::kHouseY0, F::kHouseX1, F::kHouseY1);
    // This wall and the next two cut the ground floor into two rows of three rooms, 1 to 6 in
    // roomAt.
    wall(0, F::kHouseX0, 32, F::kHouseX1, 32);
    wall(0, 28, F::kHouseY0, 28, F::kHouseY1);
    wall(0, 36, F::kHouseY0, 36, F::kHouseY1);
    box(1, F::kHouseX0, F::kHouseY0, F::kUpperX1, F::kHouseY1);
    // The wall at x = 26 runs the full depth and the one at y = 32 starts from it, which gives
    // room 7 on one side and rooms 8 and 9 on the other.
    wall(1, 26, F::kHouseY0, 26, F::kHouseY1);
    wall(1, 26, 32, F::kUpperX1, 32);
    // The fence stands outside the house and encloses nothing, so roomAt answers 0 on both sides
    // of it.
    wall(0, 4, 8, 60, 8, kFenceStyle);
    wall(0, 60, 8, 60, 20, kFenceStyle);
}

std::vector<LightSource> lamps(Numbers& n) {
    // Room corners of both storeys: x0, y0, x1, y1, level, room.
    const std::array<std::array<int, 6>, 9> rooms{{{20, 24, 28, 32, 0, 1},
                                                   {28, 24, 36, 32, 0, 2},
                                                   {36, 24, 44, 32, 0, 3},
                                                   {20, 32, 28, 40, 0, 4},
                                                   {28, 32, 36, 40, 0, 5},
                                                   {36, 32, 44, 40, 0, 6},
                                                   {20, 24, 26, 40, 1, 7},
                                                   {26, 24, 32, 32, 1, 8},
                                                   {26, 32, 32, 40, 1, 9}}};
    const std::array<float, 3> falloffs{1, 1.5f, 2};
    std::vector<LightSource> out;
    for (int i = 0; i < 40; ++i) {
        // Lamps go round the rooms in turn: of the 40, rooms 1 to 4 get five each and the others
        // four.
        const auto& r = rooms[std::size_t(i % 9)];
        LightSource l;
        // Keeps the one-tile lamp at least a tile away from the walls. In room 1, x lies from 21
        // to below 26, so the far edge stays below 27 with the wall at 28.
        float x = n.between(float(r[0]) + 1, float(r[2]) - 2);
        float y = n.between(float(r[1]) + 1, float(r[3]) - 2);
        float bright = n.between(0.5f, 1.5f);
        // Green and blue are scaled down from red, giving white to warm light. A braced list is
        // evaluated left to right, so the two draws keep their order.
        l.color = {bright, bright * n.between(0.8f, 1), bright * n.between(0.6f, 1)};
        l.level = r[4];
        l.room = std::int16_t(r[5]);
        l.minX = x;
        l.minY = y;
        l.maxX = x + 1;
        l.maxY = y + 1;
        // Nine rooms is a multiple of three falloffs, so all lamps of one room share the same
        // falloff: 1 in room 1, 1.5 in room 2.
        l.falloff = falloffs[std::size_t(i % 3)];
        l.floorScale = 1;
        l.wallScale = 1;
        l.interFloorFalloff = 0.5f;
        l.directional = i % 4 == 0;
        // Drawn for undirected lamps too, so that the choice of directional lamps doesn't shift
        // the numbers of later ones.
        l.angle = n.between(0, 6.28f);
        l.directionalFalloff = l.directional ? 0.5f : 0;
        out.push_back(l);
    }
    return out;
}

scene::portalrecords::LotQueries portalQueries() {
    scene::portalrecords::LotQueries q;
    q.lowestLevel = 0;
    q.highestLevel = 1;
    q.heightAt = [](std::int32_t level, float, float) { return float(level) * kStoreyHeight; };
    q.inGrid = [](std::int32_t x, std::int32_t y, std::int32_t level) {
        // Tiles stop short of kSide, whereas the point test in insideLot accepts the far edge
        // itself.
        return x >= 0 && y >= 0 && x < F::kSide && y < F::kSide && level >= 0 && level <= 1;
    };
    q.roomAt = [](float x, float y, std::int32_t level) { return F::roomAt(level, x, y); };
    q.insideLot = [](float x, float y) { return x >= 0 && y >= 0 && x <= F::kSide && y <= F::kSide; };
    // No edge is checked against the walls, so portals() itself has to place its objects on them.
    q.hasWall = [](const scene::portalrecords::Edge&) { return true; };
    // The face on the right-hand side of the edge, looked at from a point just in front of its middle.
    q.roomInFront = [](const scene::portalrecords::Edge& e) {
        // For the edge from (21,24) to (22,24), dx is 1 and dy is 0, so the point is (21.5,
        // 23.75), outside the house. The reversed edge gives (21.5, 24.25), in room 1.
        float dx = e.x1 - e.x0, dy = e.y1 - e.y0;
        return F::roomAt(e.level, (e.x0 + e.x1) / 2 + dy * 0.25f, (e.y0 + e.y1) / 2 - dx * 0.25f);
    };
    return q;
}

// Sine and cosine of 45 degrees. With w last, each quaternion below is a quarter turn about the x
// or y axis.
const float kHalf = float(std::sqrt(0.5));
// The light's -z turned to travel toward +x, -x, +y or -y.
const scene::lamplights::Quaternion kTowardPlusX{0, -kHalf, 0, kHalf};
const scene::lamplights::Quaternion kTowardMinusX{0, kHalf, 0, kHalf};
const scene::lamplights::Quaternion kTowardPlusY{kHalf, 0, 0, kHalf};
const scene::lamplights::Quaternion kTowardMinusY{-kHalf, 0, 0, kHalf};

scene::portalrecords::PortalLight portalLight(float x, float y, int level, scene::lamplights::Quaternion rotation) {
    scene::portalrecords::PortalLight light;
    // The light hangs 1.5 above its storey's floor, so at 4.5 on the upper one.
    light.placement = {x, y, float(level) * kStoreyHeight + 1.5f, rotation};
    light.hasResource = true;
    light.intensity = 1;
    light.color = {1, 1, 0.9f};
    light.falloff = 1;
    light.settings = scene::lamplights::settingsFor(nullptr);
    // Has to follow the line above, which replaces the whole settings.
    light.settings.intensity = 0.8f;
    return light;
}

// A one-tile portal with a light travelling each way through it.
PortalObject portalAt(int level, int x0, int y0, int x1, int y1, bool door) {
    float cx = float(x0 + x1) / 2, cy = float(y0 + y1) / 2;
    // A portal lying along x is crossed in the y direction, and the other way round. The one from
    // (21,24) to (22,24) gets lights at (21.5, 24) toward +y and -y.
    bool alongX = y0 == y1;
    PortalObject object{float(x0), float(y0), level, float(x1), float(y1), door, {}};
    object.lights.push_back(portalLight(cx, cy, level, alongX ? kTowardPlusY : kTowardPlusX));
    object.lights.push_back(portalLight(cx, cy, level, alongX ? kTowardMinusY : kTowardMinusX));
    return object;
}

std::vector<scene::portalrecords::Built> portals() {
    std::vector<PortalObject> objects;
    for (int x : {21, 24, 30, 33, 38, 41})
        objects.push_back(portalAt(0, x, F::kHouseY0, x + 1, F::kHouseY0, false));
    for (int x : {22, 30, 38, 42})
        objects.push_back(portalAt(0, x, F::kHouseY1, x + 1, F::kHouseY1, false));
    for (int y : {26, 35})
        objects.push_back(portalAt(0, F::kHouseX1, y, F::kHouseX1, y + 1, false));
    for (int x : {22, 29})
        objects.push_back(portalAt(1, x, F::kHouseY0, x + 1, F::kHouseY0, false));
    for (int x : {23, 30})
        objects.push_back(portalAt(1, x, F::kHouseY1, x + 1, F::kHouseY1, false));
    // Doors: the first leads from room 2 to the outside, the others join rooms 1 and 2, 3 and 6,
    // and 7 and 9.
    objects.push_back(portalAt(0, 34, F::kHouseY0, 35, F::kHouseY0, true));
    objects.push_back(portalAt(0, 28, 27, 28, 28, true));
    objects.push_back(portalAt(0, 40, 32, 41, 32, true));
    objects.push_back(portalAt(1, 26, 35, 26, 36, true));
    std::vector<scene::portalrecords::Built> out;
    const scene::portalrecords::LotQueries queries = portalQueries();
    for (const PortalObject& object : objects)
        for (scene::portalrecords::Built& built : scene::portalrecords::build(object, queries, 0.25f))
            out.push_back(std::move(built));
    return out;
}

scene::lotlighting::Settings daySettings() {
    content::Lighting lighting;
    content::Lighting::State& day = lighting.states["day"];
    day.lights["sun"] = {{0.3f, 0.4f, 0.866f}, {1, 0.95f, 0.85f}, 1.2f};
    day.lights["sky"] = {{0, 0, 1}, {0.5f, 0.6f, 0.9f}, 0.6f};
    day.lights["fill1"] = {{-0.5f, 0.2f, 0.84f}, {0.8f, 0.8f, 0.9f}, 0.3f};
    day.skylight = content::Triple{0.5f, 0.6f, 0.9f};
    day.unlitRoomColor = std::pair{content::Triple{0.2f, 0.2f, 0.25f}, 0.3f};
    lighting.values["insideFloorAmbient"] = "0.2";
    lighting.values["outsideFloorAmbient"] = "0.6";
    lighting.values["insideWallAmbient"] = "0.2";
    lighting.values["outsideWallAmbient"] = "0.5";
    // If no settings come back for the day state, default ones are used and no error is raised.
    return scene::lotlighting::settingsFor(lighting, "day").value_or(scene::lotlighting::Settings{});
}

} // namespace

std::int16_t FurnishedLot::roomAt(int level, float x, float y) {
    // Written as a negated test so that a NaN coordinate also counts as outside. Low edges belong
    // to the house and high edges don't.
    if (!(x >= float(kHouseX0) && y >= float(kHouseY0) && y < float(kHouseY1))) return 0;
    // Each comparison adds to the number: (40, 35) gives 1 + 3 + 1 + 1 = 6. A point exactly on x =
    // 28 belongs to the room on its high side.
    if (level == 0 && x < float(kHouseX1)) return std::int16_t(1 + (y >= 32) * 3 + (x >= 28) + (x >= 36));
    if (level == 1 && x < float(kUpperX1)) return std::int16_t(x < 26 ? 7 : y < 32 ? 8 : 9);
    return 0;
}

FurnishedLot furnishedLot(std::uint32_t seed) {
    FurnishedLot out;
    // Held on the heap, so the lot's address taken below stays valid when the result is moved.
    out.builder = std::make_unique<LotBuilder>(F::kSide, F::kSide, 2);
    floorsAndHeights(*out.builder);
    walls(*out.builder);
    Numbers numbers(seed);
    scene::lotlighting::Inputs& in = out.inputs;
    in.lot = &out.builder->lot();
    in.lights = lamps(numbers);
    in.portals = portals();
    in.wallFilter = [](std::uint32_t) { return true; };
    // Asks at the tile's middle and ignores the quarter, which works because the house walls run
    // along whole tile lines.
    in.quarterRoom = [](int level, int x, int y, int) { return F::roomAt(level, float(x) + 0.5f, float(y) + 0.5f); };
    in.roomAt = [](int level, float x, float y) { return F::roomAt(level, x, y); };
    in.patternColor = [](bool, const std::string& name) -> std::optional<std::array<float, 3>> {
        auto found = kPatternColors.find(name);
        if (found == kPatternColors.end()) return std::nullopt;
        return found->second;
    };
    in.roomCount = F::kRoomCount;
    out.settings = daySettings();
    return out;
}

} // namespace wrn::test
