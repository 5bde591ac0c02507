#pragma once

#include "content/lot/lot.h"
#include "scene/lot/thick_wall.h"
#include "scene/model/transform.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The small wall-side questions that object placing, the scene's height functions and the lighting share.
namespace wrn::scene {

// Where a value running linearly from `a` to `b` crosses zero, as a fraction of the way; nothing unless the two
// lie clearly on opposite sides of it.
std::optional<float> topCrossing(float a, float b);

// The point an object stands on: one on a tile edge (wall-side bit 2) stands half a tile in from it, along its
// direction in eighths of a turn.
std::array<float, 2> floorPoint(float x, float y, int direction, short flags);

// The points, in the object's own frame, where an object hides together with the walls there: only an object
// flagged to (flags bit 10) that isn't kept apart from them (sides bit 12).
std::vector<std::array<float, 2>> hidesWithWalls(short flags, short sides);

// The height the lot saved for the object, while the object still stands where it was saved.
std::optional<float> savedHeight(const content::Lot& lot, const content::LotObject& object);

// One opening a door, window or gate makes in a wall or fence segment.
struct Doorway {
    float x = 0; // the middle of the tile edge it occupies
    float y = 0;
    int level = 0;            // storey grid index
    std::uint32_t object = 0; // its multi-tile master when that is above 0, else the object itself
};

// The edge midpoints, in the object's own frame, that an opening object occupies: only kinds 8 and 9, one per
// wall-side bit 0 to 3.
std::vector<std::array<float, 2>> doorwayEdges(int kind, short sides);
// The openings of one object standing at (x, y), turned by `direction` eighths; none off the lot's 256 tiles.
std::vector<Doorway> doorwaysOf(const content::Lot& lot, int kind, short sides, float x, float y, int level,
                                int direction, unsigned object);

// One cut-out mask material of a model, read from its name.
struct WallMask {
    int x = 0;               // tiles along the object's x: positive east, negative west
    int y = 0;               // along its y: positive south, negative north
    int storeyOffset = 0;    // storeys above the object's
    std::string direction{}; // lower case: "n", "s", "e", "w", "ne", "nw", "se" or "sw"
    std::string material{};  // the material's name without its "_txmt"
};

// One opening one object cuts into one wall.
struct WallCut {
    std::size_t wall = 0;   // the wall's number
    bool firstSide = false; // the mask faces the wall's first side
    std::string material{};
};

// The masks of every model, by lower-case model name, from the install's material names. Only names of at most
// 255 bytes are read.
std::map<std::string, std::vector<WallMask>> wallMasks(const std::vector<std::string>& materialNames);
// The openings one object placed by `place` on storey grid index `storey` cuts: the first wall at each mask's edge.
std::vector<WallCut> wallCuts(const std::vector<ThickWall>& walls, const std::vector<WallMask>& masks,
                              const Transform& place, int storey);

} // namespace wrn::scene
