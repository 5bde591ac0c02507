#pragma once

#include "formats/lot/array3d.h"
#include "scene/builder/material_fixture.h"
#include "scene/lot/heights.h"
#include "scene/nhood/painted_terrain.h"
#include "scene/skirt/lot_skirt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace wrn::test {

inline constexpr const char* kSkirtGrass = "nhood-grass";
inline constexpr const char* kBeachSand = "lot-sand-02";
inline constexpr const char* kDeepSand = "terrain-deepwatersand";
inline constexpr const char* kSeaCube = "neighborhood-sky2-envcube";
inline constexpr const char* kSeaBump = "poolShape-body-bump";

// What the sea's materials need.
inline SceneResources seaResources() {
    SceneResources resources = texture(kSeaBump);
    append(resources, texture(kSeaCube, 4, 4, 6));
    append(resources, texture("causticsTiled"));
    return resources;
}

// A terrain of `width` x `height` corners, 10 units a cell, its corner heights from `heightAt`.
inline scene::PaintedTerrain skirtTerrain(std::uint32_t width, std::uint32_t height,
                                          const std::function<float(int x, int y)>& heightAt) {
    scene::PaintedTerrain terrain;
    terrain.width = width;
    terrain.height = height;
    terrain.cellSize = 10;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            terrain.heights.push_back(heightAt(int(x), int(y)));
            terrain.normals.insert(terrain.normals.end(), {0, 0, 1});
        }
    return terrain;
}

// A lot from (fromX, fromY) to (toX, toY) in world units, its frame at its west-south corner raised by
// `elevation`, unturned.
inline scene::LotFootprint skirtFootprint(float fromX, float fromY, float toX, float toY, float elevation = 0) {
    scene::LotFootprint f;
    f.fromX = fromX;
    f.fromY = fromY;
    f.toX = toX;
    f.toY = toY;
    f.elevation = elevation;
    f.placement = scene::Transform::at(fromX, fromY, elevation, 0);
    f.groundTexture = kSkirtGrass;
    return f;
}

// A lot's corner-height grid of one level, a float a corner.
inline array3d::Array3D lotCorners(std::uint32_t sizeX, std::uint32_t sizeY,
                                   const std::function<float(int x, int y)>& heightAt) {
    array3d::Array3D grid;
    grid.sizeX = sizeX;
    grid.sizeY = sizeY;
    grid.levels = 1;
    grid.cellSize = 4;
    grid.cells.resize(std::size_t(sizeX) * sizeY * 4);
    for (std::uint32_t x = 0; x < sizeX; ++x)
        for (std::uint32_t y = 0; y < sizeY; ++y) {
            const float h = heightAt(int(x), int(y));
            std::memcpy(grid.cells.data() + (std::size_t(x) * sizeY + y) * 4, &h, 4);
        }
    return grid;
}

inline scene::Heights lotHeights(std::uint32_t sizeX, std::uint32_t sizeY,
                                 const std::function<float(int x, int y)>& heightAt) {
    return scene::Heights(std::make_shared<const array3d::Array3D>(lotCorners(sizeX, sizeY, heightAt)));
}

// A builder over the skirt's textures, less those left out.
class SkirtScene : public MaterialScene {
protected:
    scene::SceneBuilder& openSkirt(const std::vector<std::string>& leftOut = {}, SceneResources more = {}) {
        SceneResources resources;
        for (const char* name : {kSkirtGrass, kBeachSand, kDeepSand})
            if (std::find(leftOut.begin(), leftOut.end(), name) == leftOut.end()) append(resources, texture(name));
        append(resources, std::move(more));
        return open(resources);
    }

    const scene::Instance* instance(const std::string& name, int skip = 0) const {
        for (const scene::Instance& i : builder->scene.instances)
            if (i.name == name && skip-- == 0) return &i;
        return nullptr;
    }
    const scene::Mesh& meshOf(const scene::Instance& i) const { return builder->scene.meshes.at(std::size_t(i.mesh)); }
    const scene::Material& materialOf(const scene::Primitive& p) const {
        return builder->scene.materials.at(std::size_t(p.material));
    }
};

// Calls `paint(x, y, weights)` for each pixel of a side x side picture whose centre lies in the triangle of
// `corners` (pixel x, pixel y), with the centre's barycentric weights; only the triangle's own box is visited, so
// big pictures of many small triangles stay cheap.
template <class Paint> void coverTriangle(const std::array<std::array<float, 2>, 3>& v, int side, Paint&& paint) {
    const float area = (v[1][0] - v[0][0]) * (v[2][1] - v[0][1]) - (v[2][0] - v[0][0]) * (v[1][1] - v[0][1]);
    if (area == 0) return;
    const int x0 = std::max(0, int(std::floor(std::min({v[0][0], v[1][0], v[2][0]}))));
    const int x1 = std::min(side - 1, int(std::ceil(std::max({v[0][0], v[1][0], v[2][0]}))));
    const int y0 = std::max(0, int(std::floor(std::min({v[0][1], v[1][1], v[2][1]}))));
    const int y1 = std::min(side - 1, int(std::ceil(std::max({v[0][1], v[1][1], v[2][1]}))));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            std::array<float, 3> w{};
            for (std::size_t k = 0; k < 3; ++k) {
                const auto& a = v[(k + 1) % 3];
                const auto& b = v[(k + 2) % 3];
                w[k] = ((b[0] - a[0]) * (py - a[1]) - (px - a[0]) * (b[1] - a[1])) / area;
            }
            if (w[0] >= 0 && w[1] >= 0 && w[2] >= 0) paint(x, y, w);
        }
}

} // namespace wrn::test
