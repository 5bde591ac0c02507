#pragma once

#include "scene/roofs/roof_shapes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The record of one thick wall, apart from its drawing so that the kept walls of a scene can hold it. Lot
// coordinates: x and y in tiles, z in units of which a storey holds 3.
namespace wrn::scene {

using WallPoint = std::array<float, 2>;

// The roofs above a wall, owned elsewhere (the roof stage during a build, the kept walls afterwards).
struct WallCeiling {
    std::vector<const RoofShape*> roofs{};

    // The underside of the highest roof above the point, however low; `fallback` only without roofs.
    float at(float x, float y, float fallback) const;
    // Fractions along the segment where a roof above bends, with 0 and 1, ascending, none closer than 0.0001.
    std::vector<float> bends(WallPoint from, WallPoint to) const;
};

// One wall as the wall stages fill it. The first side (index 0 of the per-side members) is face 0, to the right
// of the direction from `start` to `end`; the second is face 1, to its left.
struct ThickWall {
    WallPoint start{};
    WallPoint end{};
    float startBottom = 0;
    float startTop = 0;
    float endBottom = 0;
    float endTop = 0;
    std::uint32_t startPoint = 0; // wall graph point ids; stage sides carry the complement, top two bits set
    std::uint32_t endPoint = 0;
    int level = 0;                // storey grid index
    bool thick = false;           // joined, capped and given ends; otherwise two faces on the centre line
    float halfThickness = 0.075f; // each face's distance from the centre line (stage sides 0.05)
    bool lowWall = false;         // side textures laid from the bottom up
    bool fromWallGraph = false;   // false for stage sides: their free ends get end faces instead of wraps
    bool halfWall = false;
    bool cuttable = false;
    bool letsLightThrough = false;
    bool notAStorey = false; // reaches the roof instead of the storey above
    bool cutFromFront = false;
    bool cutFromBack = false;
    std::array<std::string, 2> sideMaterials{};  // drawn, masked ones after cutting; empty: the side isn't drawn
    std::array<std::string, 2> plainMaterials{}; // before cutting
    WallCeiling ceiling{};
    std::array<std::string, 2> masks{}; // mask material names cut into each side, empty for none
    // Per face, its start corner then its end corner, as joining left them.
    std::array<std::array<WallPoint, 2>, 2> faces{};
    std::array<bool, 2> joined{}; // at start, at end
};

} // namespace wrn::scene
