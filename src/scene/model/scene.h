#pragma once

#include "scene/lighting/light_group.h"
#include "scene/lighting/light_maps.h"
#include "scene/lighting/lit_ground.h"
#include "scene/lighting/object_lighting.h"
#include "scene/lighting/shadow_layout.h"
#include "scene/lot/lot_ground.h"
#include "scene/lot/lot_walls.h"
#include "scene/model/actor.h"
#include "scene/model/image.h"
#include "scene/model/instance.h"
#include "scene/model/material.h"
#include "scene/model/mesh.h"
#include "scene/model/placed_object.h"
#include "scene/model/transform.h"
#include "scene/model/wall_info.h"
#include "scene/nhood/painted_terrain.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace wrn::scene {

// Everything one view draws, held by value and copied and moved whole. Inside, everything names everything else
// by index into the scene's own vectors (-1 none); only the four shared parts are shared between copies.
struct Scene {
    // Out of line: a scene is some thirty vectors, and every unit that made, copied or dropped one would
    // compile all of their code.
    Scene();
    Scene(const Scene&);
    Scene(Scene&&) noexcept;
    Scene& operator=(const Scene&);
    Scene& operator=(Scene&&) noexcept;
    ~Scene();

    using DrawnGround = scene::DrawnGround;

    // The sun that Zora' and objects' shadows use.
    struct SunShadow {
        std::array<float, 3> direction{}; // toward the sun
        std::array<float, 3> shade{};
    };

    std::optional<ObjectLighting> lighting{}; // scene-wide, set when a lot is lit
    std::vector<ObjectLighting> lightings{};  // what instances point at by index
    std::optional<LightMaps> lightMaps{};
    std::vector<Image> images{};
    std::vector<Material> materials{};
    std::vector<Mesh> meshes{};
    std::vector<Instance> instances{};
    std::vector<WallInfo> walls{}; // for cut-away views
    std::shared_ptr<const LotWalls> lotWalls{};
    std::shared_ptr<const LotGround> lotGround{};
    std::optional<PaintedTerrain> paintedTerrain{};
    std::vector<Image> skybox{};
    std::vector<std::vector<Image>> envCubes{}; // six faces each
    std::vector<Actor> actors{};                // Zora
    std::vector<Actor> objectActors{};          // animated lot objects
    std::vector<PlacedObject> placedObjects{};
    std::function<float(int level, float x, float y)> heightAt{}; // level 1-based
    std::function<float(int level, float x, float y, int direction, short word, short flags)> standHeight{};
    std::function<std::optional<float>(int gridLevel, int x, int y)> floorHeight{};
    int groundLevel = 0;            // grid index of the ground storey
    int topLevel = -1;              // grid index of the top storey, -1 while unset
    std::array<float, 2> lotSize{}; // in tiles along x and y
    DrawnGround drawnGround{};
    std::function<std::vector<ObjectLighting>(const Mesh&, const Transform&, int level, LightGroup)> thingLights{};
    std::function<std::vector<float>(const Scene&, const Instance&)> thingSun{};
    std::function<short(int level, float x, float y)> roomAt{}; // 0 outside
    std::optional<SunShadow> sunShadow{};
    std::shared_ptr<const objectshadow::Layout> shadowLayout{};
    std::shared_ptr<const LitGround> litGround{};
};

} // namespace wrn::scene
