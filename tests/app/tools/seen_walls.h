#pragma once

#include "scene/model/scene.h"
#include "support/scene_check.h"

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <vector>

// What a lot scene's walls and floors look like, for comparing a scene merged edit by edit with one built whole.
namespace app::mergetest {

using wrn::scene::Part;
using wrn::scene::Scene;

using wrn::test::SeenTriangle;

// The triangles of the scene's instances of the parts, as a sorted list.
inline std::vector<SeenTriangle> trianglesOf(const Scene& scene, const std::vector<Part>& parts) {
    return wrn::test::seenTriangles(scene, [&parts](const wrn::scene::Instance& instance) {
        return std::find(parts.begin(), parts.end(), instance.part) != parts.end();
    });
}

// The wall and floor triangles of the scene (walls, hubs, floors and the upper storey grids).
inline std::vector<SeenTriangle> wallAndFloorTriangles(const Scene& scene) {
    return trianglesOf(scene, {Part::kFloor, Part::kWall, Part::kWallHub, Part::kGridBelow, Part::kGridLevel});
}

using SeenRecord = std::tuple<float, float, float, float, int, bool, bool, bool, bool>;

inline std::vector<SeenRecord> wallRecords(const Scene& scene) {
    std::vector<SeenRecord> records;
    for (const wrn::scene::WallInfo& r : scene.walls)
        records.emplace_back(r.start[0], r.start[1], r.end[0], r.end[1], r.level, r.cutFromFront, r.cutFromBack,
                             r.cuttable, r.notAStorey);
    return records;
}

using SeenWall = std::tuple<float, float, float, float, int, std::string, std::string>;

inline std::vector<SeenWall> keptWalls(const Scene& scene) {
    std::vector<SeenWall> walls;
    for (const wrn::scene::ThickWall& w : scene.lotWalls->walls)
        walls.emplace_back(w.start[0], w.start[1], w.end[0], w.end[1], w.level, w.masks[0], w.masks[1]);
    return walls;
}

} // namespace app::mergetest
