#pragma once

#include "app/tools/floor_spots.h"
#include "content/build/floors.h"
#include "content/lot/lot.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The floor tool's rules over a lot: which quarters take a floor, where a fill may start, which quarters one drag
// covers, what a platform keeps when its floor goes, and what a stroke costs. None of them changes the lot.
namespace app {

// A drag's shape: the rectangle between its ends, or the connected region of its start.
struct FloorStrokeShape {
    bool fill = false;
};

enum class FloorStroke : std::int32_t { lay = 0, remove = 1 };

// Whether the quarter has a surface a floor can lie on; true where the lot's surface grid says nothing.
bool floorSurfaceAt(const wrn::content::Lot& lot, const FloorSpot& spot);

// Whether a fill may start at the quarter: anywhere in a room, and outdoors only on a floor already laid.
bool floorFillable(const wrn::content::Lot& lot, const FloorSpot& spot);

// The quarters a drag from `from` to `to` lays `pattern` on (an empty pattern removes), each with value 1: the
// fill's region, the cursor's half of a tile cut by a diagonal wall, or the rectangle. Quarters without a surface,
// with that pattern already, or new floor that `mayLay` refuses are left out. `diagonal` and `mayLay` take
// (level, x, y) and may be empty; `diagonal` answers 0 for none, 1 for a wall from (x, y) to (x + 1, y + 1) and
// anything else for one from (x, y + 1) to (x + 1, y).
std::vector<wrn::content::FloorQuarter> floorStroke(const wrn::content::Lot& lot, const FloorSpot& from,
                                                    const FloorSpot& to, const std::string& pattern,
                                                    FloorStrokeShape shape,
                                                    const std::function<int(int, int, int)>& diagonal,
                                                    const std::function<bool(int, int, int)>& mayLay);

// Whether a platform lies under any quarter of the tile, on its own level or as the top of one below.
bool platformTile(const wrn::content::Lot& lot, int level, int x, int y);

// A removal on a platform puts the platform's own floor back (by platform id, as the build scripts name them);
// quarters that already show what they would get are dropped.
std::vector<wrn::content::FloorQuarter> keepPlatformFloors(const wrn::content::Lot& lot,
                                                           std::vector<wrn::content::FloorQuarter> quarters,
                                                           const std::map<int, std::string>& platformFloors);

// The money a stroke moves: a quarter of each laid pattern's price, or for a removal a quarter of 0.8 of the
// removed floor's price, rounded down, as a refund (negative). Each price is asked once.
float floorStrokeCost(const wrn::content::Lot& lot, const std::vector<wrn::content::FloorQuarter>& quarters,
                      FloorStroke stroke, const std::function<std::optional<int>(const std::string&)>& priceOf);

} // namespace app
