#pragma once

#include "content/lot/lot.h"
#include "formats/lot/array3d.h"
#include "scene/lighting/floor_light.h"
#include "scene/lighting/lot_lighting_settings.h"
#include "scene/lighting/portal_records.h"
#include "scene/lighting/room_light.h"
#include "scene/lighting/wall_light.h"
#include "scene/lighting/wall_runs.h"
#include "scene/lighting/window_light.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// How a whole lot is lit in one lighting state, worked out in one call: every level's floor, the walls, the light
// through windows and doors, the ground around the lot and every room.
namespace wrn::scene::lotlighting {

struct Inputs {
    const content::Lot* lot = nullptr; // null gives an empty result
    std::vector<LightSource> lights;   // the lamps
    std::vector<portalrecords::Built> portals;
    std::function<bool(std::uint32_t layer)> wallFilter; // which wall records take part
    std::function<std::int16_t(int level, int x, int y, int side)> quarterRoom;
    std::function<std::int16_t(int level, float x, float y)> roomAt; // may be empty
    std::function<std::optional<std::array<float, 3>>(bool isFloor, const std::string& pattern)> patternColor;
    std::int32_t roomCount = 0; // one more than the largest room number
};

struct Room {
    roomlight::Cube light{}; // after the unlit-room light was added
    std::optional<roomlight::Lights> objectLights;
    std::optional<roomlight::Lights> zoraLights;
    std::optional<roomlight::Lights> wallLights;
    std::array<float, 3> average{};
    float unlitShare = 0; // before the unlit-room light was added
};

// A portal's record with its portal as suppression left it, and the light through it.
struct PortalLight {
    std::int16_t room = 0; // the portal's own room
    windowlight::Portal portal{};
    float spillX = 0;
    float spillY = 0;
    float spillZ = 0;
    float lightX = 0;
    float lightY = 0;
    float lightZ = 0;
    float axisX = 0;
    float axisY = 0;
    float axisZ = 0;
    bool spot = false;
    float cone = 0;
    float penumbra = 0;
    std::optional<windowlight::Result> lit;
};

struct Result {
    std::vector<floorlight::Grid> floors; // floors[i] is level firstLevel + i
    std::int32_t firstLevel = 0;
    walllight::Walls walls{{}, 0.4f, {}, {}, 50, 1.0f, 0.5f};
    wallruns::Layout layout;
    std::map<std::int16_t, Room> rooms; // rooms 1 and up
    std::vector<PortalLight> portalLights;
    bool complete = true; // false when a pass stopped at its safety limit
    // The ground around the lot on level 0: lot tile (x, y) is tile (x + m, y + m), m = aroundMargin.
    floorlight::Grid around;
    floorlight::Grid aroundUnlit; // ambient light only
};

// 0 when a side is outside 1..256; else the smaller of 16 and half of what the larger side leaves of 256.
std::int32_t aroundMargin(int width, int height);

// Never throws; a pass out of budget clears `complete` and leaves what it lit.
Result compute(const Inputs& inputs, const Settings& settings);

namespace lotlighting_detail {

// The wall face a portal stands on: its level truncated, its span rounded with halves away from zero.
wallruns::Key portalKey(const windowlight::Portal& portal);

// Whether the floor of a level stops light at a point, in tiles.
class FloorStops {
public:
    // Keeps pointers into the lot's grids: the lot must outlive it.
    explicit FloorStops(const content::Lot& lot);
    bool operator()(int level, float x, float y) const;

private:
    std::int32_t groundLevel_ = 0;
    const array3d::Array3D* floorGrid_ = nullptr; // 8 bytes a tile, a 16-bit pattern per quarter
    const array3d::Array3D* stopGrid_ = nullptr;  // 4 bytes a tile, a byte per quarter
};

} // namespace lotlighting_detail
} // namespace wrn::scene::lotlighting
