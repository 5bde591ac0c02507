#pragma once

#include "scene/model/scene.h"
#include "scene/model/wall_info.h"

#include <array>
#include <cstdint>
#include <vector>

namespace wrn::scene {

// What a lot view shows.
struct View {
    int walls = 0;                    // 0 walls up, 2 walls down, any other value cut away
    int level = 0;                    // the viewed storey's grid index
    std::array<float, 2> direction{}; // horizontal view direction (x, y)
    bool roofs = false;
    bool undersides = false; // the undersides of the storey above may be shown
    bool grids = false;
    float eyeHeight = 0; // compared with an underside's height
};

// Whether a wall record is drawn cut down in this view.
bool cutDown(const WallInfo& wall, const View& view);
// One flag per instance: 1 shown, 0 not.
std::vector<std::uint8_t> visibleInstances(const Scene& scene, const View& view);
// The highest storey among the instances, not below 0; roofs and walls that are no storey don't count.
int topLevel(const Scene& scene);
// One more than the highest level of any instance, at least 1.
int everyLevel(const Scene& scene);
int groundLevel(const Scene& scene);

} // namespace wrn::scene
