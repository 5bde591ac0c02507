#pragma once

#include "scene/lot/thick_wall.h"
#include "scene/model/transform.h"
#include "scene/roofs/roof_shapes.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace wrn::scene {

// A lot's drawn walls, kept by its scenes for rebuilds, the cut-away views and lighting. Immutable once stored.
struct LotWalls {
    // A wall the live game took off the lot, with the instances that still show it.
    struct Gone {
        ThickWall wall{};
        std::vector<std::size_t> instances{};
    };

    std::vector<ThickWall> walls{};                        // with their materials, masks, ceilings and face outlines
    std::vector<std::size_t> instances{};                  // rails, posts, arch pieces, wall and wall-hub instances
    int firstWallRecord = 0;                               // the first of these walls' records in the scene's walls
    Transform place{};                                     // always the identity here
    std::vector<std::shared_ptr<const RoofShape>> roofs{}; // what the walls' ceilings point at
    std::vector<Gone> gone{};

    // A copy naming instance i as `instances[i]`; entries whose instance is gone (-1 or past the list) are left out.
    LotWalls remapped(const std::vector<int>& moves) const {
        LotWalls copy = *this;
        copy.instances = remappedList(instances, moves);
        for (Gone& wall : copy.gone)
            wall.instances = remappedList(wall.instances, moves);
        return copy;
    }

private:
    static std::vector<std::size_t> remappedList(const std::vector<std::size_t>& list, const std::vector<int>& moves) {
        std::vector<std::size_t> out;
        out.reserve(list.size());
        for (std::size_t instance : list)
            if (instance < moves.size() && moves[instance] >= 0) out.push_back(std::size_t(moves[instance]));
        return out;
    }
};

} // namespace wrn::scene
