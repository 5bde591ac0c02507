#pragma once

#include <array>
#include <map>
#include <vector>

namespace wrn::scene {

// Which of a lot scene's images are its light maps, and where each wall face lies in the wall map. The image
// indices are rewritten when scenes are appended; -1 is none.
struct LightMaps {
    // Texel columns x0 .. x1 - 1 and rows y0 .. y1 - 1 of the wall light map; the face's top is row y0.
    struct Rect {
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
    };
    // A wall face: level, then x0, y0, x1, y1 in whole tiles.
    using FaceKey = std::array<int, 5>;

    std::vector<int> floorImages{}; // entry i for level firstLevel + i
    int firstLevel = 0;             // minus the number of storeys below ground
    int wallImage = -1;
    std::vector<int> incidenceImages{}; // numbered as floorImages
    int wallIncidenceImage = -1;
    std::map<FaceKey, Rect> wallRects{};
    std::vector<FaceKey> outdoorWalls{}; // faces whose rectangle takes one flat outdoor colour
    int groundImage = -1;                // the ground around the lot
    int groundMargin = 0;                // tiles of ground on each side of the lot in that map
};

} // namespace wrn::scene
