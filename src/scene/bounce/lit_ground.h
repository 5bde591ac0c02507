#pragma once

#include "scene/lighting/lit_ground.h"
#include "scene/model/scene.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace wrn::scene::litground {

using Colour = std::array<float, 3>;

// What the caller knows of the lot besides its scene. Tile triangles: 0 low x, 2 high x, 3 low y, 1 high y.
struct Inputs {
    std::function<std::optional<Colour>(int level, int x, int y, int triangle)> floorColour{}; // empty: no floor
    std::function<float(int level, int x, int y)> cornerHeight{};
    std::function<bool(int level, int x, int y, int triangle)> isOutdoor{}; // may be empty: all indoors
    std::function<int(int level, int x, int y, int triangle)> roomAt{};     // may be empty: room 0
    Colour sunLight{};       // what full sun adds to an outdoor texel, where a byte of 127.5 is 1
    float indoorTint = 0.5f; // how far an indoor average follows the floor colour (0 white)
    std::function<std::optional<Colour>(const std::string& name)> coveringColour{}; // may be empty: no walls
    int baseLevel = 0;           // the lot level that grid level 0 stands for
    float rendererFactor = 1.3f; // copied into the result
};

// The lit ground of a scene whose light maps are filled; missing data give a smaller or empty result.
LitGround build(const Scene& scene, const Inputs& inputs);

// The average bounce colour of the floor under a point in tile coordinates, (0, 0, 0) where there is none.
Colour averageAt(const LitGround& ground, float x, float y, float z);
bool indoorAt(const LitGround& ground, float x, float y, float z);

// The process-wide bounce-light switch, off at start. The command line sets it before any other thread exists;
// lighting tasks on any thread read it.
bool on();
void setOn(bool on);

// The wall faces' reflected light, called by build once the floor cells are done.
void addWalls(LitGround& ground, const Scene& scene, const Inputs& inputs);

} // namespace wrn::scene::litground
