/*
 * Computes the light of a whole lot: floor grids, wall runs, portals, the ground around the lot
 * and the averages of the rooms. Light is solved in two passes, because what a portal gives
 * depends on the wall light at its place: the first pass uses the lamps alone, then the portals
 * are worked out, and the second pass repeats the solve with their spills added. The steps share
 * one Result and read what earlier steps left in it, so their order in compute matters. A step
 * that can't finish its work clears the complete flag while the rest carries on.
 */
#include "scene/lighting/lot_lighting.h"

#include "content/lot/storey_levels.h"
#include "diag/log.h"
#include "scene/lighting/light_corners.h"
#include "scene/lighting/light_grid.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <set>
#include <utility>

namespace wrn::scene::lotlighting {
namespace {

constexpr std::int32_t kMaxLevels = 16;
constexpr std::int32_t kMaxSide = 256;
constexpr std::int32_t kMaxMargin = 16;
constexpr std::int32_t kMaxListedRoom = 4096; // rooms from here up appear only with samples of their own
constexpr float kStopLimit = 4096;
constexpr std::size_t kFloorCell = 8;
constexpr std::size_t kStopCell = 4;

using lotlighting_detail::FloorStops;
using lotlighting_detail::portalKey;
using Color = std::array<float, 3>;

Color times(const Color& color, float amount) { return {color[0] * amount, color[1] * amount, color[2] * amount}; }

// Float to int without undefined behaviour: NaN gives 0, the rest is held to the int32 range.
std::int32_t heldToInt(double value) {
    if (!(value == value)) return 0;
    // The limits are doubles because a float can't hold 2147483647 exactly; it would round up to
    // 2147483648, which is outside the range.
    return std::int32_t(std::clamp(value, -2147483648.0, 2147483647.0));
}

// floors holds consecutive levels starting at firstLevel, so with firstLevel -1, level 1 is at
// index 2. The subtraction is done in 64 bits so that extreme levels can't overflow. The pointer
// is valid only until floors grows.
const floorlight::Grid* floorOf(const Result& result, std::int64_t level) {
    std::int64_t index = level - result.firstLevel;
    if (index < 0 || index >= std::int64_t(result.floors.size())) return nullptr;
    return &result.floors[std::size_t(index)];
}

// A level without a grid is black rather than an error.
Color floorLightAt(const Result& result, std::int64_t level, float x, float y) {
    const floorlight::Grid* grid = floorOf(result, level);
    return grid ? floorlight::sample(*grid, x, y) : Color{};
}

// Must run before a grid is lit. The step count is the wall propagation setting, shared by floors
// and walls.
void setFloorNumbers(floorlight::Grid& grid, const Settings& settings) {
    grid.insideAmbient = times(settings.insideAmbientColor, settings.insideFloorAmbient);
    grid.outsideAmbient = times(settings.outsideAmbientColor, settings.outsideFloorAmbient);
    grid.threshold = settings.floorThreshold;
    grid.steps = settings.wallPropagationSteps;
    grid.removeOutsideAmbient = settings.removeOutsideAmbient;
}

void setWallNumbers(walllight::Walls& walls, const Settings& settings) {
    walls.insideAmbient = times(settings.insideAmbientColor, settings.insideWallAmbient);
    walls.outsideAmbient = times(settings.outsideAmbientColor, settings.outsideWallAmbient);
    walls.threshold = settings.wallThreshold;
    walls.propagationSteps = settings.wallPropagationSteps;
    walls.brightFloorContribution = settings.brightWallFloorContribution;
    walls.darkFloorContribution = settings.darkWallFloorContribution;
}

// The floors first: the wall light reads them.
bool lightPass(Result& result, const Settings& settings, const std::vector<LightSource>& lights,
               const FloorStops& stops) {
    bool complete = true;
    // The floor solver asks by half-tile index, while FloorStops takes tile coordinates with the
    // level first: cx 5 becomes x 2.5.
    const floorlight::StopsLight floorStop = [&stops](int cx, int cy, int level) {
        return stops(level, float(cx) * 0.5f, float(cy) * 0.5f);
    };
    for (floorlight::Grid& grid : result.floors) {
        setFloorNumbers(grid, settings);
        // &= does not short-circuit, so the remaining grids are still lit after one reports that
        // it is incomplete.
        complete &= floorlight::light(grid, lights, floorStop);
    }
    setWallNumbers(result.walls, settings);
    const walllight::FloorStops blocked = [&stops](float x, float y, std::int32_t level) { return stops(level, x, y); };
    // Looks the floor light up at the time of the call, so it sees the values the loop above has
    // just written on any level.
    const walllight::FloorAt floorAt = [&result](float x, float y, std::int32_t level) {
        return floorLightAt(result, level, x, y);
    };
    complete &= walllight::light(result.walls, lights, blocked, floorAt);
    return complete;
}

bool tooManyLevels(std::int32_t levels) { return levels > kMaxLevels; }

void buildFloors(Result& result, const Inputs& inputs, const std::vector<wallruns::Wall>& walls) {
    const content::Lot& lot = *inputs.lot;
    // Capped before the conversion, so a huge unsigned count can't turn into a negative number.
    // at(0) relies on compute having checked for grid 0.
    auto levels = std::int32_t(std::min<std::uint32_t>(lot.grids.at(0).levels, std::uint32_t(INT32_MAX)));
    if (tooManyLevels(levels)) {
        WRN_WARN_ONCE("lot lighting: levels past 16 are left unlit");
        levels = kMaxLevels;
    }
    const std::int32_t ground = content::groundGridLevel(lot);
    // With 5 levels and ground index 2 the levels run from -2 to 2. Since counting starts at the
    // lowest storey, a lot with too many levels loses its topmost ones.
    result.firstLevel = ground < 0 ? 0 : -std::min(levels, ground);
    for (std::int32_t level = result.firstLevel; level < result.firstLevel + levels; ++level) {
        lightgrid::LevelInput input = lightgrid::fromLot(lot, level, walls);
        // level is captured by value because the loop variable moves on, while roomAt is only
        // referred to and belongs to the caller's inputs.
        if (inputs.roomAt)
            input.roomAt = [&roomAt = inputs.roomAt, level](float x, float y) { return roomAt(level, x, y); };
        result.floors.push_back(lightgrid::build(input));
    }
}

void buildRuns(Result& result, const Inputs& inputs, const std::vector<wallruns::Wall>& walls) {
    wallruns::RoomAt floorRoom = inputs.roomAt;
    // Without a callback the rooms come from the floor grids, which is why buildFloors has to run
    // first. A point outside them is room 0.
    if (!floorRoom)
        floorRoom = [&result](std::int32_t level, float x, float y) -> std::int16_t {
            const floorlight::Grid* grid = floorOf(result, level);
            const floorlight::Half* half = grid ? floorlight::halfAt(*grid, x, y) : nullptr;
            return half ? half->room : 0;
        };
    result.layout = wallruns::build(walls, floorRoom, wallruns::floorSolidOf(*inputs.lot));
    // layout.runs stays as the unlit original; result.walls.runs is the copy that gets lit, and
    // compute restores it from the layout before the second pass.
    result.walls.runs = result.layout.runs;
    // A plain assignment, so it has to come before the steps that combine their outcome with &=.
    result.complete = result.layout.complete;
}

PortalLight portalLightOf(const portalrecords::Built& built, const windowlight::Portal& portal,
                          windowlight::Result lit) {
    // The portal stored is the one passed in, as it stands after suppression, and not
    // built.portal.
    return PortalLight{portal.room,  portal,       built.spillX, built.spillY,   built.spillZ,
                       built.lightX, built.lightY, built.lightZ, built.axisX,    built.axisY,
                       built.axisZ,  built.spot,   built.cone,   built.penumbra, std::move(lit)};
}

// Lights every portal, room by room, and returns the lamps with the portals' spills after them.
std::vector<LightSource> lightPortals(Result& result, const Inputs& inputs, const Settings& settings) {
    // An ordered map, so rooms are handled in ascending order and the portals of a room in input
    // order. This fixes the order of both the spills and portalLights.
    std::map<std::int16_t, std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < inputs.portals.size(); ++i)
        groups[inputs.portals[i].room].push_back(i);
    std::vector<LightSource> spillLights = inputs.lights;
    for (const auto& [room, indices] : groups) {
        std::vector<windowlight::Portal> portals;
        for (std::size_t i : indices)
            portals.push_back(inputs.portals[i].portal);
        // Works on copies of one room's portals together and must come before they are lit. The
        // loop below pairs portals[k] with indices[k], so the list has to keep its length and
        // order.
        windowlight::suppress(portals, settings.suppression);
        for (std::size_t k = 0; k < portals.size(); ++k) {
            // Reads the wall light left by the first pass at the portal's own place, so the walls
            // must already have been lit.
            const Color wallLight = wallruns::portalSample(result.walls.runs, result.layout, portalKey(portals[k]),
                                                           settings.removeOutsideAmbient, settings.outsideAmbientColor,
                                                           settings.outsideWallAmbient);
            windowlight::Result lit = windowlight::lightsFor(portals[k], room == 0, settings.daylight, wallLight);
            // The spills are copied out before lit is moved into portalLights on the next line.
            spillLights.insert(spillLights.end(), lit.spills.begin(), lit.spills.end());
            result.portalLights.push_back(portalLightOf(inputs.portals[indices[k]], portals[k], std::move(lit)));
        }
    }
    return spillLights;
}

// The lot's level 0 with a margin of open floor on every side.
lightgrid::LevelInput aroundInput(const lightgrid::LevelInput& base, std::int32_t m, const Inputs& inputs) {
    lightgrid::LevelInput input;
    input.width = base.width + 2 * m;
    input.height = base.height + 2 * m;
    input.floor.assign(std::size_t(input.width) * std::size_t(input.height), 1);
    input.wallSides.assign(input.floor.size(), 0);
    for (std::int32_t y = 0; y < base.height; ++y) {
        for (std::int32_t x = 0; x < base.width; ++x) {
            // With a base 10 tiles wide and a margin of 16 the new width is 42, so tile (2,3) goes
            // from index 32 to 19 * 42 + 18 = 816.
            std::size_t from = std::size_t(y) * std::size_t(base.width) + std::size_t(x);
            std::size_t to = std::size_t(y + m) * std::size_t(input.width) + std::size_t(x + m);
            input.floor[to] = base.floor[from];
            input.wallSides[to] = base.wallSides[from];
        }
    }
    if (inputs.roomAt)
        input.roomAt = [&roomAt = inputs.roomAt, m, width = base.width, height = base.height](float x, float y) {
            // Shifts back into lot coordinates; points in the margin answer room 0 without asking
            // the callback.
            float lx = x - float(m), ly = y - float(m);
            bool inside = lx >= 0 && lx < float(width) && ly >= 0 && ly < float(height);
            return inside ? roomAt(0, lx, ly) : std::int16_t(0);
        };
    return input;
}

void lightAround(Result& result, const Inputs& inputs, const Settings& settings,
                 const std::vector<wallruns::Wall>& walls, const std::vector<LightSource>& spillLights,
                 const FloorStops& stops) {
    const lightgrid::LevelInput base = lightgrid::fromLot(*inputs.lot, 0, walls);
    const std::int32_t m = aroundMargin(base.width, base.height);
    // No room for a margin, or a base of an unsupported size: around and aroundUnlit stay unset.
    if (m == 0) return;
    floorlight::Grid around = lightgrid::build(aroundInput(base, m, inputs));
    if (!around.fits()) return;
    setFloorNumbers(around, settings);
    // Copied after the settings are in place and before any light is added, so the two grids
    // differ only in the lights they receive.
    floorlight::Grid unlit = around;
    // A shifted copy, since lightRooms still needs the spill lights in lot coordinates.
    std::vector<LightSource> marginLights = spillLights;
    for (LightSource& light : marginLights) {
        light.minX += float(m);
        light.minY += float(m);
        light.maxX += float(m);
        light.maxY += float(m);
    }
    const floorlight::StopsLight aroundStop = [&stops, m](int cx, int cy, int level) {
        // Undoes the margin for the lookup: with a margin of 16, cx 40 is x 20 in the wider grid
        // and x 4 on the lot.
        return stops(level, float(cx) * 0.5f - float(m), float(cy) * 0.5f - float(m));
    };
    result.complete &= floorlight::light(around, marginLights, aroundStop);
    result.complete &= floorlight::light(unlit, {}, aroundStop);
    result.around = std::move(around);
    result.aroundUnlit = std::move(unlit);
}

// The walls are blended first because the corners are derived from the blended walls, and the
// floors are then blended towards those corners. tiles keeps one list per run in the layout's
// order.
void softenCorners(Result& result) {
    lightcorners::blendWalls(result.walls);
    std::vector<std::vector<lightcorners::Tile>> tiles;
    for (const std::vector<wallruns::Key>& keys : result.layout.keys) {
        std::vector<lightcorners::Tile>& run = tiles.emplace_back();
        for (const wallruns::Key& key : keys)
            run.push_back({key.x, key.y, key.level});
    }
    const std::vector<lightcorners::Corner> corners = lightcorners::corners(result.walls, tiles);
    for (floorlight::Grid& grid : result.floors)
        lightcorners::blendFloor(grid, corners);
}

roomsamples::LotInputs sampleInputs(const Result& result, const Inputs& inputs) {
    roomsamples::LotInputs lotInputs;
    lotInputs.quarterRoom = inputs.quarterRoom;
    // With no roomAt callback this answers room 0; it does not fall back to the floor grids as
    // buildRuns does.
    lotInputs.roomOfKey = [&roomAt = inputs.roomAt](const wallruns::Key& key) {
        return wallruns::roomInFront(key, [&roomAt](std::int32_t level, float x, float y) {
            return roomAt ? roomAt(level, x, y) : std::int16_t(0);
        });
    };
    lotInputs.patternColor = inputs.patternColor;
    lotInputs.floorAt = [&result](std::int32_t level, float x, float y) { return floorLightAt(result, level, x, y); };
    lotInputs.wallAt = [&result](const wallruns::Key& key) {
        return wallruns::portalSample(result.walls.runs, result.layout, key, false, {0, 0, 0}, 0);
    };
    return lotInputs;
}

Room roomOf(const roomlight::Samples& samples, bool lamplit, const Settings& settings) {
    Room room;
    room.light = samples.averages();
    // The share is measured on the light as gathered, so it has to come before addUnlitLight
    // changes room.light. The lights and the average below are meant to include that addition.
    room.unlitShare = roomlight::unlitShare(room.light, settings.unlitRoomColor, settings.unlitRoomThreshold, lamplit);
    roomlight::addUnlitLight(room.light, settings.unlitRoomColor, settings.unlitRoomThreshold, lamplit);
    room.objectLights = roomlight::lightsFor(room.light, settings.objectRooms);
    room.zoraLights = roomlight::lightsFor(room.light, settings.zoraRooms);
    room.wallLights = roomlight::lightsFor(room.light, settings.wallRooms);
    room.average = roomlight::average(room.light);
    return room;
}

void lightRooms(Result& result, const Inputs& inputs, const Settings& settings,
                const std::vector<LightSource>& spillLights) {
    std::vector<roomsamples::PortalInput> portals;
    for (const PortalLight& light : result.portalLights)
        if (light.lit)
            portals.push_back({light.room, light.portal.directionX, light.portal.directionY, light.lit->ambient});
    // spillLights holds the portals' spills as well as the lamps, so a room reached only by a
    // spill also counts as lamplit.
    std::set<std::int16_t> lampRooms;
    for (const LightSource& light : spillLights)
        lampRooms.insert(light.room);
    std::map<std::int16_t, roomlight::Samples> samples =
        roomsamples::gather(*inputs.lot, sampleInputs(result, inputs), portals, settings.roomSamples);
    const std::int32_t listed = std::min(inputs.roomCount, kMaxListedRoom);
    // try_emplace leaves gathered samples alone and adds empty ones for rooms that had none, so
    // with a roomCount of 5 rooms 1 to 4 get an entry. The cap on listed also keeps r within
    // int16.
    for (std::int32_t r = 1; r < listed; ++r)
        samples.try_emplace(std::int16_t(r));
    for (const auto& [r, s] : samples)
        if (r >= 1) result.rooms[r] = roomOf(s, lampRooms.contains(r), settings);
}

bool hasGridZeroFirst(const content::Lot* lot) { return lot && !lot->grids.empty() && lot->grids.begin()->first == 0; }

} // namespace

// Keeps the widened side within 256: a 64 by 64 lot gets the full 16, a 250 by 100 lot gets (256 -
// 250) / 2 = 3, and a side of 255 or 256 gets 0.
std::int32_t aroundMargin(int width, int height) {
    if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide) return 0;
    return std::min(kMaxMargin, (kMaxSide - std::max(width, height)) / 2);
}

Result compute(const Inputs& inputs, const Settings& settings) {
    Result result;
    if (!hasGridZeroFirst(inputs.lot)) return result;
    const std::vector<wallruns::Wall> walls = wallruns::wallsOf(*inputs.lot, inputs.wallFilter);
    buildFloors(result, inputs, walls);
    buildRuns(result, inputs, walls);
    const FloorStops stops(*inputs.lot);
    // Only the lamps take part here; this pass supplies the wall light that lightPortals samples.
    result.complete &= lightPass(result, settings, inputs.lights, stops);
    std::vector<LightSource> spillLights =
        inputs.portals.empty() ? inputs.lights : lightPortals(result, inputs, settings);
    // A fresh copy, so no wall light of the first pass is left to add to.
    result.walls.runs = result.layout.runs;
    result.complete &= lightPass(result, settings, spillLights, stops);
    lightAround(result, inputs, settings, walls, spillLights, stops);
    // Has to follow the last pass and precede lightRooms, whose samples are read from the blended
    // floors and walls.
    softenCorners(result);
    lightRooms(result, inputs, settings, spillLights);
    return result;
}

namespace lotlighting_detail {

// Coordinates are rounded to the nearest corner but the level is cut towards zero: x0 2.6 becomes
// 3, level 1.9 becomes 1.
wallruns::Key portalKey(const windowlight::Portal& portal) {
    auto rounded = [](float v) { return heldToInt(std::round(double(v))); };
    return wallruns::keyOf(heldToInt(std::trunc(double(portal.level))), rounded(portal.x0), rounded(portal.y0),
                           rounded(portal.x1), rounded(portal.y1));
}

// Keeps pointers into the lot's grids, so the lot must outlive this object. A grid that is absent
// or has another cell size stays null, and then only level 0 stops light.
FloorStops::FloorStops(const content::Lot& lot) : groundLevel_(content::groundGridLevel(lot)) {
    auto floor = lot.grids.find(0);
    if (floor != lot.grids.end() && floor->second.cellSize == kFloorCell) floorGrid_ = &floor->second;
    auto stop = lot.grids.find(21);
    if (stop != lot.grids.end() && stop->second.cellSize == kStopCell) stopGrid_ = &stop->second;
}

bool FloorStops::operator()(int level, float x, float y) const {
    if (level == 0) return true;
    if (!floorGrid_ || !stopGrid_) return false;
    // The negated test also turns NaN away, and the limit keeps the conversions to int below in
    // range.
    if (!(x >= 0 && x < kStopLimit && y >= 0 && y < kStopLimit)) return false;
    const std::int64_t storey = std::int64_t(level) + groundLevel_;
    if (storey < 0 || storey > INT32_MAX) return false;
    const int s = int(storey), tx = int(std::floor(x)), ty = int(std::floor(y));
    if (!floorGrid_->contains(s, tx, ty) || stopGrid_->at(s, tx, ty).size() != kStopCell) return false;
    const float fx = x - float(tx), fy = y - float(ty);
    // The tile's two diagonals cut it into four triangles: (0.2, 0.5) is quarter 0, (0.5, 0.9) is
    // 1, (0.9, 0.5) is 2 and (0.5, 0.1) is 3. The exact centre falls in quarter 1.
    int quarter = 0;
    if (fx <= fy)
        quarter = fx + fy < 1 ? 0 : 1;
    else
        quarter = fx + fy >= 1 ? 2 : 3;
    const std::span<const std::uint8_t> cell = floorGrid_->at(s, tx, ty);
    if (cell.size() != kFloorCell) return false;
    // Light is stopped only where the quarter has a floor pattern and its byte in the stop grid is
    // set; either one alone lets it through.
    return wallruns::floorPatternOf(cell, quarter) != 0 && stopGrid_->at(s, tx, ty)[std::size_t(quarter)] != 0;
}

} // namespace lotlighting_detail
} // namespace wrn::scene::lotlighting
