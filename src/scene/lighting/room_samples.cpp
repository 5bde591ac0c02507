/*
 * Builds the light samples of each room from the lot's floors, walls and portals. gather runs the
 * three sources in turn over one shared map, in which a room appears once something has
 * contributed to it. Floor quarters and wall sides are matched to a room and a named pattern, then
 * addFloor and addWall tint the light found there by the pattern's colour. Room numbers of 0 and
 * below are skipped throughout, and a source whose queries are not set adds nothing.
 */
#include "scene/lighting/room_light.h"

#include "content/lot/storey_levels.h"

#include <cmath>
#include <cstddef>
#include <set>
#include <tuple>

namespace wrn::scene::roomsamples {
namespace {

// Keeps corners well inside the range of the integer casts in gatherSide.
constexpr float kFarthestCorner = 4096;
constexpr Color kGrey{0.5f, 0.5f, 0.5f}; // a pattern whose colour isn't known

// Saturation blends between untinted light at 0 and light multiplied by the colour at 1. A colour
// channel of 0.5 at saturation 0.5 gives the factor 0.5 * (0.5 - 1) + 1 = 0.75.
Color tinted(const Color& light, const Color& color, float scale, float saturation) {
    Color out{};
    for (std::size_t c = 0; c < 3; ++c)
        out[c] = light[c] * scale * (saturation * (color[c] - 1) + 1);
    return out;
}

Color colourOf(const LotInputs& inputs, bool isFloor, const std::string& name) {
    if (!inputs.patternColor) return kGrey;
    return inputs.patternColor(isFloor, name).value_or(kGrey);
}

// The centre of a tile's quarter moved a third of a tile toward its edge: 0 low x, 1 high y, 2 high x, 3 low y.
std::array<float, 2> quarterPoint(std::int32_t x, std::int32_t y, int quarter) {
    float px = float(x) + 0.5f, py = float(y) + 0.5f;
    if (quarter == 0) px -= wallruns::kQuarterShift;
    if (quarter == 1) py += wallruns::kQuarterShift;
    if (quarter == 2) px += wallruns::kQuarterShift;
    if (quarter == 3) py -= wallruns::kQuarterShift;
    return {px, py};
}

void gatherFloors(const content::Lot& lot, const LotInputs& inputs, const Settings& settings,
                  std::map<std::int16_t, Samples>& rooms) {
    const auto found = lot.grids.find(0);
    if (found == lot.grids.end() || !inputs.quarterRoom || !inputs.floorAt) return;
    const array3d::Array3D& grid = found->second;
    // The cell size is checked once here, before floorPatternOf is handed any cell.
    if (grid.cellSize < wallruns::kFloorCellSize) return;
    const std::int32_t ground = content::groundGridLevel(lot);
    for (std::uint32_t n = 0; n < grid.levels; ++n) {
        // Grid levels count from the lowest one stored, so with the ground at grid level 1 the
        // first level becomes storey -1.
        const std::int32_t level = std::int32_t(n) - ground;
        for (std::uint32_t x = 0; x < grid.sizeX; ++x)
            for (std::uint32_t y = 0; y < grid.sizeY; ++y) {
                const std::span<const std::uint8_t> cell = grid.at(int(n), int(x), int(y));
                for (int k = 0; k < 4; ++k) {
                    const std::int16_t room = inputs.quarterRoom(level, std::int32_t(x), std::int32_t(y), k);
                    const std::uint16_t pattern = wallruns::floorPatternOf(cell, k);
                    const auto named = lot.floorPatterns.find(pattern);
                    // This check comes before rooms[room], which would otherwise create an empty
                    // entry for a room that gets no light from the tile.
                    if (pattern == 0 || named == lot.floorPatterns.end() || room <= 0) continue;
                    const auto [px, py] = quarterPoint(std::int32_t(x), std::int32_t(y), k);
                    addFloor(rooms[room], colourOf(inputs, true, named->second.name), inputs.floorAt(level, px, py),
                             settings);
                }
            }
    }
}

bool usableCorner(float v) { return std::isfinite(v) && std::fabs(v) <= kFarthestCorner; }

// The order of the two corners chooses the side: the wall faces right when going from the first to
// the second, and the key names the same side to the room and light queries.
void gatherSide(const content::Lot& lot, const LotInputs& inputs, const Settings& settings, std::int32_t level,
                const wallgraph::Point& from, const wallgraph::Point& to, std::int16_t pattern,
                std::map<std::int16_t, Samples>& rooms) {
    const wallruns::Key key =
        wallruns::keyOf(level, std::int32_t(from.x), std::int32_t(from.y), std::int32_t(to.x), std::int32_t(to.y));
    const std::int16_t room = inputs.roomOfKey(key);
    // A negative pattern must be dropped before the cast below, which would turn -1 into 65535.
    if (room <= 0 || pattern < 0) return;
    const auto named = lot.wallPatterns.find(std::uint16_t(pattern));
    if (named == lot.wallPatterns.end() || named->second.name.empty()) return;
    addWall(rooms[room], from.x, from.y, to.x, to.y, colourOf(inputs, false, named->second.name), inputs.wallAt(key),
            settings);
}

void gatherWalls(const content::Lot& lot, const LotInputs& inputs, const Settings& settings,
                 std::map<std::int16_t, Samples>& rooms) {
    if (!lot.wallGraph || !inputs.roomOfKey || !inputs.wallAt) return;
    std::map<std::uint32_t, const walllayer::Entry*> layer;
    // When several entries share a wall id, the last one wins.
    for (const walllayer::Entry& entry : lot.roomWallCoverings)
        layer[entry.wallId] = &entry;
    const wallgraph::PointIndex points(*lot.wallGraph);
    std::set<std::tuple<std::int32_t, float, float, float, float>> seen;
    for (const wallgraph::Wall& wall : lot.wallGraph->walls) {
        const wallgraph::Point* from = points(wall.from);
        const wallgraph::Point* to = points(wall.to);
        if (!from || !to || from->level != to->level) continue;
        // Besides guarding the casts, this keeps NaN out of the set below, whose ordering it would
        // break.
        if (!usableCorner(from->x) || !usableCorner(from->y) || !usableCorner(to->x) || !usableCorner(to->y)) continue;
        // Sorting the two ends makes a wall from (3, 2) to (1, 2) equal to one from (1, 2) to (3,
        // 2), so walls laid over each other count once. The first in the list is the one used,
        // even if it has no covering.
        const bool forward = std::tie(from->x, from->y) < std::tie(to->x, to->y);
        const wallgraph::Point& low = forward ? *from : *to;
        const wallgraph::Point& high = forward ? *to : *from;
        if (!seen.insert({from->level, low.x, low.y, high.x, high.y}).second) continue;
        const auto entry = layer.find(wall.id);
        if (entry == layer.end()) continue;
        // Swapping the corners turns the facing around, so patternA covers the right-hand side
        // going from one end to the other and patternB the opposite side.
        gatherSide(lot, inputs, settings, from->level, *from, *to, entry->second->patternA, rooms);
        gatherSide(lot, inputs, settings, from->level, *to, *from, entry->second->patternB, rooms);
    }
}

} // namespace

// A floor quarter sends light up, tinted by its colour, and down, scaled by the ceiling strength
// without a tint. Both directions gain a full weight of 1, so white floors under light of 1
// average 0.25 upward.
void addFloor(Samples& samples, const Color& color, const Color& light, const Settings& settings) {
    for (std::size_t c = 0; c < 3; ++c) {
        samples.sums[4][c] += light[c] * 0.25f * (settings.roomSaturation * (color[c] - 1) + 1);
        samples.sums[5][c] += light[c] * 0.25f * settings.roomCeilingStrength;
    }
    samples.weights[4] += 1;
    samples.weights[5] += 1;
}

void addWall(Samples& samples, float x0, float y0, float x1, float y1, const Color& color, const Color& light,
             const Settings& settings) {
    const double dx = double(x1) - x0, dy = double(y1) - y0;
    const double length = std::sqrt(dx * dx + dy * dy);
    // The length is tested as a float, so one that rounds to zero, or is NaN, never reaches the
    // division.
    if (!(float(length) > 0)) return;
    // The right-hand normal: a wall from (0, 0) to (1, 0) gives (0, -1) and reflects toward -y.
    // Its length cancels out, so long and short walls weigh the same, and a diagonal puts about
    // 0.71 on each of two directions.
    const double nx = dy / length, ny = -dx / length;
    const Color reflected = tinted(light, color, 0.5f, settings.roomSaturation);
    samples.add(nx > 0 ? 0 : 1, reflected, float(std::fabs(nx)));
    samples.add(ny > 0 ? 2 : 3, reflected, float(std::fabs(ny)));
}

// The direction is used as given, so a longer vector weighs more. The portal strength scales the
// colour but not the weight.
void addPortal(Samples& samples, float x, float y, const Color& light, const Settings& settings) {
    const float s = settings.roomPortalStrength;
    samples.addFacing(x, y, {light[0] * s, light[1] * s, light[2] * s});
}

std::map<std::int16_t, Samples> gather(const content::Lot& lot, const LotInputs& inputs,
                                       const std::vector<PortalInput>& portals, const Settings& settings) {
    std::map<std::int16_t, Samples> rooms;
    gatherFloors(lot, inputs, settings, rooms);
    gatherWalls(lot, inputs, settings, rooms);
    for (const PortalInput& portal : portals)
        if (portal.room > 0)
            addPortal(rooms[portal.room], portal.directionX, portal.directionY, portal.light, settings);
    return rooms;
}

} // namespace wrn::scene::roomsamples
