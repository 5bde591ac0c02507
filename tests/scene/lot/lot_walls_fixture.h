#pragma once

#include "content/lot/storey_levels.h"
#include "scene/assets/open_assets.h"
#include "scene/builder/material_fixture.h"
#include "scene/builder/model_fixture.h"
#include "scene/lot/lot_scene.h"
#include "support/code_package_builder.h"
#include "support/fake_lot_makers.h"
#include "support/lot_builder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace wrn::test {

// Fence and arch GUIDs, wall styles and covering ids of the walls' fixture.
constexpr std::uint32_t kFence = 0x500;     // rail, diagonal rail and post
constexpr std::uint32_t kHalfFence = 0x501; // a half wall with a rail
constexpr std::uint32_t kArch = 0x600;
constexpr std::uint32_t kPlainStyle = 1;   // every default
constexpr std::uint32_t kHiddenStyle = 2;  // not rendered
constexpr std::uint32_t kCeilingStyle = 3; // up to a based ceiling, thin
constexpr std::uint32_t kRoofStyle = 4;    // up to the roof, lets light through, never cut away
constexpr std::uint32_t kPoolStyle = 29;   // would let light through but for being the pool wall
constexpr std::uint32_t kStageStyle = 301;
constexpr std::int16_t kBrick = 1;
constexpr std::int16_t kTiles = 2;
constexpr std::int16_t kNoCovering = 3; // names a pattern whose material isn't there
constexpr std::uint32_t kObjectGroup = 0x7F000001;
constexpr std::uint16_t kDoorType = 1;
constexpr std::uint32_t kDoorGuid = 0x1004;

// Models of the fence and arch pieces and a door, the two coverings with their pictures, the stage's default one, and
// the door's wall mask.
inline SceneResources wallSceneResources() {
    SceneResources out;
    for (const char* name :
         {"rail", "diagrail", "lowrail", "post", "archcentre", "archeast", "archwest", "archpost", "door"})
        append(out, modelResources(oneShapeModel(name, {triangle("body")}, {{"body", "piecemat"}})));
    out.push_back(definition("piecemat", "StandardMaterial"));
    for (const char* name : {"brick", "tiles", "boards", "doormask"})
        append(out, texture(name, 8, 8));
    out.push_back(definition("wall_brick", "Wallpaper", {{"stdMatBaseTextureName", "brick"}}));
    out.push_back(definition("wall_tiles", "Wallpaper", {{"stdMatBaseTextureName", "tiles"}}));
    out.push_back(definition("wall_boards", "Wallpaper", {{"stdMatBaseTextureName", "boards"}}));
    out.push_back(definition("door_0_0_0_n_wallmask", "StandardMaterial", {{"stdMatBaseTextureName", "doormask"}}));
    return out;
}

inline content::WallStyle wallStyle(bool thick, bool blocksLight, bool mayCutAway, std::int32_t span) {
    content::WallStyle style;
    style.hasThickness = thick;
    style.blocksLight = blocksLight;
    style.mayCutAway = mayCutAway;
    style.verticalSpan = span;
    return style;
}

// A lot of 8 x 8 tiles and two storeys, flat at 0 and 3, over an install holding the wall pieces; the catalog's
// fences and the build scripts' styles and arches are entered into the opened assets.
class LotWallScene : public testing::Test {
protected:
    LotWallScene() {
        for (int x = 0; x <= 8; ++x)
            for (int y = 0; y <= 8; ++y) {
                lot.height(0, x, y, 0);
                lot.height(1, x, y, 3);
            }
        lot.wallPattern(std::uint16_t(kBrick), "brick")
            .wallPattern(std::uint16_t(kTiles), "tiles")
            .wallPattern(std::uint16_t(kNoCovering), "missing");
        objt::Entry door = sampleTypeEntry(kDoorType);
        door.guid = kDoorGuid;
        door.name = "door";
        lot.objectType(door);
    }

    void open() {
        install.scenePackage("The Zora 2", "walls.package", wallSceneResources());
        CodePackageBuilder objects;
        objects.objd(kObjectGroup, kDoorType, definitionWords(kDoorGuid, 73, {{9, 8}}));
        objects.write(install.objectsPackage("The Zora 2", {}));
        assets = openAssets(install);
        assets->fences[kFence] = {.rail = "rail", .diagRail = "diagrail", .post = "post"};
        assets->fences[kHalfFence] = {.rail = "lowrail", .isHalfWall = true};
        assets->buildScripts.fenceArches.push_back({.id = kArch,
                                                    .centerModel = "archcentre",
                                                    .eastModel = "archeast",
                                                    .westModel = "archwest",
                                                    .postModel = "archpost"});
        auto& styles = assets->buildScripts.wallStyles;
        styles[kPlainStyle] = {};
        styles[kHiddenStyle].rendered = false;
        styles[kCeilingStyle] = wallStyle(false, true, true, 4);
        styles[kRoofStyle] = wallStyle(true, false, false, 2);
        styles[kPoolStyle] = wallStyle(true, false, true, 1);
        styles[kStageStyle] = wallStyle(true, false, true, 1);
        styles[kStageStyle].defaultPattern = "boards";
        assets->materialNames = {"door_0_0_0_n_wallmask_txmt"};
        builder = std::make_unique<scene::SceneBuilder>(scene::SceneBuilder{.assets = *assets});
        lotScene = std::make_unique<scene::lotscene::LotSceneBuilder>(*builder, lot.lot(), "", false, fakes.makers());
    }

    // A door of the lot at (x, y) on the ground storey, turned by `direction` eighths, its wall-side bits `sides`;
    // with a model, a scene record drawing it.
    void door(std::uint16_t id, float x, float y, int direction, std::uint16_t sides, std::int16_t lead = 0,
              const std::string& model = {}) {
        lot.object(id, kDoorType, model, {NAN, NAN, NAN, 0, 0, 0, 1});
        for (content::LotObject& object : lot.lot().objects) {
            if (object.instance != id) continue;
            xobj::SavedObject& saved = object.saved;
            saved.data.fill(0);
            saved.data[0x0B] = static_cast<std::int16_t>(id);
            saved.data[1] = static_cast<std::int16_t>(direction);
            saved.data[13] = static_cast<std::int16_t>(sides);
            saved.data[19] = lead;
            saved.floats[4] = x;
            saved.floats[5] = y;
            saved.valueA = 1;
        }
    }

    // An arch wall of the arch graph, on the ground storey.
    void archWall(std::uint32_t id, LotPoint from, LotPoint to) {
        wallgraph::WallGraph& graph = lot.lot().wallGraphs.at(0x13);
        const auto pointOf = [&](LotPoint at) {
            for (const wallgraph::Point& point : graph.points)
                if (point.x == at.x && point.y == at.y) return point.id;
            graph.points.push_back({std::int32_t(graph.points.size() + 1), at.x, at.y, 0});
            return graph.points.back().id;
        };
        graph.walls.push_back({id, pointOf(from), 0, pointOf(to), 0});
        lot.arch(id, kArch);
    }

    // The instances named so, in order.
    std::vector<const scene::Instance*> named(const std::string& name) const {
        std::vector<const scene::Instance*> found;
        for (const scene::Instance& instance : builder->scene.instances)
            if (instance.name == name) found.push_back(&instance);
        return found;
    }

    SceneInstall install;
    LotBuilder lot{8, 8, 2};
    FakeLotMakers fakes;
    std::unique_ptr<scene::Assets> assets;
    std::unique_ptr<scene::SceneBuilder> builder;
    std::unique_ptr<scene::lotscene::LotSceneBuilder> lotScene;
};

} // namespace wrn::test
