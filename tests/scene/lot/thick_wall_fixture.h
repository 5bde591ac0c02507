#pragma once

#include "scene/assets/open_assets.h"
#include "scene/lot/thick_walls.h"
#include "support/scene_check.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wrn::test {

using Point3 = std::array<float, 3>;
using Primitives = std::map<int, scene::Primitive>;

// Outward normals of the lone wall's faces: its first side faces -y, its start -x.
constexpr Point3 kUp{0, 0, 1};
constexpr Point3 kSouth{0, -1, 0};
constexpr Point3 kNorth{0, 1, 0};
constexpr Point3 kWest{-1, 0, 0};
constexpr Point3 kEast{1, 0, 0};

// A mask picture, opaque but for the cells in columns [c0, c1) of rows [r0, r1).
inline scene::Image maskPicture(std::uint32_t width, std::uint32_t height, std::array<std::uint32_t, 2> columns,
                                std::array<std::uint32_t, 2> rows) {
    scene::Image picture{.width = width, .height = height};
    picture.pixels.assign(std::size_t(width) * height * 4, 255);
    for (std::uint32_t r = rows[0]; r < rows[1]; ++r)
        for (std::uint32_t c = columns[0]; c < columns[1]; ++c)
            picture.pixels[(std::size_t(r) * width + c) * 4 + 3] = 0;
    return picture;
}

// A graph wall standing alone from (0, 0) to (2, 0) on flat ground, a storey high, points 1 and 2.
inline scene::ThickWall loneWall() {
    scene::ThickWall wall;
    wall.start = {0, 0};
    wall.end = {2, 0};
    wall.startTop = wall.endTop = 3;
    wall.startPoint = 1;
    wall.endPoint = 2;
    wall.thick = true;
    wall.fromWallGraph = true;
    wall.cuttable = true;
    wall.sideMaterials = {"front", "back"};
    wall.plainMaterials = {"front", "back"};
    return wall;
}

// The lone wall ending in an L corner with a wall running north from (2, 0); both joined.
inline std::vector<scene::ThickWall> lCorner() {
    std::vector<scene::ThickWall> walls{loneWall(), loneWall()};
    walls[1].start = {2, 0};
    walls[1].end = {2, 2};
    walls[1].startPoint = 2;
    walls[1].endPoint = 3;
    scene::joinWalls(walls);
    return walls;
}

// A builder over an empty install, with plain materials entered by name.
class WallBench : public testing::Test {
protected:
    void SetUp() override {
        install.addPack("The Zora 2");
        assets = openAssets(install);
        builder = std::make_unique<scene::SceneBuilder>(scene::SceneBuilder{.assets = *assets});
        for (const char* name : {"front", "back", "top", "front plain", "back plain"})
            materials[name] = plain(name);
    }

    int plain(const std::string& name) {
        scene::Material material;
        material.name = name;
        return builder->addMaterial(name, material);
    }

    // A covering cut by the picture, entered so that `material(name)` finds it.
    int masked(const std::string& name, scene::Image picture, bool mirror = false) {
        scene::Material material;
        material.name = name;
        material.cutout = builder->addImage(std::move(picture));
        material.mirrorMask = mirror;
        materials[name] = builder->addMaterial(name, material);
        return materials[name];
    }

    using Cells = std::array<std::optional<scene::LightCell>, 2>;

    Primitives draw(const scene::ThickWall& wall, float cutHeight, const Cells* cells = nullptr) {
        Primitives primitives;
        scene::addThickWall(*builder, primitives, wall, materials.at("top"), cutHeight, cells);
        return primitives;
    }

    // The wall placed as a scene instance, its triangles in the world; the scene must stay sound.
    std::vector<WorldTriangle> placed(const scene::ThickWall& wall, float cutHeight) {
        const int mesh = builder->addMesh("wall", draw(wall, cutHeight));
        builder->place(mesh, "wall", scene::Transform{}, scene::Part::kWall, wall.level);
        EXPECT_EQ(checkScene(builder->scene), std::vector<std::string>{});
        return worldTriangles(builder->scene);
    }

    SceneInstall install;
    std::unique_ptr<scene::Assets> assets;
    std::unique_ptr<scene::SceneBuilder> builder;
    std::map<std::string, int> materials;
};

struct Vertex {
    std::array<float, 3> position{};
    std::array<float, 3> normal{};
    std::array<float, 2> uv{};
    std::array<float, 2> uv2{};
};

inline std::vector<Vertex> verticesOf(const scene::Primitive& primitive) {
    std::vector<Vertex> vertices(primitive.positions.size() / 3);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        for (std::size_t k = 0; k < 3; ++k) {
            vertices[i].position[k] = primitive.positions[i * 3 + k];
            vertices[i].normal[k] = primitive.normals[i * 3 + k];
        }
        vertices[i].uv = {primitive.uvs[i * 2], primitive.uvs[i * 2 + 1]};
        if (!primitive.uvs2.empty()) vertices[i].uv2 = {primitive.uvs2[i * 2], primitive.uvs2[i * 2 + 1]};
    }
    return vertices;
}

// The vertices of the material's primitive whose normal is `normal`; none when the material drew nothing.
inline std::vector<Vertex> facing(const Primitives& primitives, int material, Point3 normal) {
    std::vector<Vertex> found;
    const auto primitive = primitives.find(material);
    if (primitive == primitives.end()) return found;
    for (const Vertex& v : verticesOf(primitive->second))
        if (std::abs(v.normal[0] - normal[0]) < 1e-5f && std::abs(v.normal[1] - normal[1]) < 1e-5f &&
            std::abs(v.normal[2] - normal[2]) < 1e-5f)
            found.push_back(v);
    return found;
}

inline std::size_t vertexCount(const Primitives& primitives, int material) {
    const auto primitive = primitives.find(material);
    return primitive == primitives.end() ? 0 : primitive->second.positions.size() / 3;
}

} // namespace wrn::test
