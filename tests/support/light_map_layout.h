#pragma once

#include "scene/lighting/lot_lighting.h"
#include "scene/model/image.h"
#include "scene/model/scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

// Light-map pictures laid out for a solved lot the way tests and benchmarks need them until the lot scene build lays
// out the wall map itself: each floor map 8 texels a tile, and every wall face one 4 x 8 rectangle, row by row, in a
// wall map 512 texels wide; each with its half-size incidence picture.
namespace wrn::test {

inline scene::Image filledImage(std::uint32_t width, std::uint32_t height, std::uint8_t value) {
    scene::Image image{.width = width, .height = height};
    image.pixels.assign(std::size_t(width) * height * 4, value);
    return image;
}

inline int appendImage(scene::Scene& scene, scene::Image image) {
    scene.images.push_back(std::move(image));
    return int(scene.images.size() - 1);
}

inline scene::Image incidenceFor(const scene::Image& map) {
    return filledImage(std::max(1u, map.width / 2), std::max(1u, map.height / 2), 128);
}

inline scene::LightMaps& lightMapsOf(scene::Scene& scene) {
    if (!scene.lightMaps) scene.lightMaps = scene::LightMaps{};
    return *scene.lightMaps;
}

// A floor map and incidence picture for every floor of the result, numbered as its floors.
inline void addFloorLightMaps(scene::Scene& scene, const scene::lotlighting::Result& result) {
    scene::LightMaps& maps = lightMapsOf(scene);
    maps.firstLevel = result.firstLevel;
    for (const scene::floorlight::Grid& grid : result.floors) {
        const scene::Image map = filledImage(std::uint32_t(8 * grid.width), std::uint32_t(8 * grid.height), 128);
        const scene::Image incidence = incidenceFor(map);
        lightMapsOf(scene).floorImages.push_back(appendImage(scene, map));
        lightMapsOf(scene).incidenceImages.push_back(appendImage(scene, incidence));
    }
}

inline constexpr int kWallMapWidth = 512;

// One 4 x 8 rectangle for every face of the result's wall runs, 128 to a row of rectangles.
inline void addWallLightMap(scene::Scene& scene, const scene::lotlighting::Result& result) {
    scene::LightMaps& maps = lightMapsOf(scene);
    int placed = 0;
    for (const scene::walllight::Run& run : result.walls.runs)
        for (const scene::walllight::Segment& segment : run.segments) {
            const scene::LightMaps::FaceKey key{run.level, int(std::lround(segment.x0)), int(std::lround(segment.y0)),
                                                int(std::lround(segment.x1)), int(std::lround(segment.y1))};
            if (maps.wallRects.count(key)) continue;
            const int x0 = placed % (kWallMapWidth / 4) * 4, y0 = placed / (kWallMapWidth / 4) * 8;
            maps.wallRects[key] = {x0, y0, x0 + 4, y0 + 8};
            ++placed;
        }
    const int rows = std::max(1, (placed + kWallMapWidth / 4 - 1) / (kWallMapWidth / 4));
    const scene::Image map = filledImage(kWallMapWidth, std::uint32_t(8 * rows), 128);
    const scene::Image incidence = incidenceFor(map);
    lightMapsOf(scene).wallImage = appendImage(scene, map);
    lightMapsOf(scene).wallIncidenceImage = appendImage(scene, incidence);
}

} // namespace wrn::test
