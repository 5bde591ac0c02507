#pragma once

#include "app/tools/rebuilt_floors.h"
#include "app/tools/rebuilt_walls.h"
#include "content/build/wall_manager.h"
#include "content/lot/room_wall_coverings.h"
#include "scene/lot/lot_scene.h"
#include "support/lot_scene_install.h"
#include "support/temp_folder.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace app::mergetest {

// A 12 x 12 lot of two storeys (corners at 0 and 3) over the lot scene install: a room of walls a tile long round
// x 2 to 5, y 2 to 5 on the ground and a wall on the upper storey, floors inside the room on both storeys. Its scene
// is built whole as the lot view shows it, then walls and floors are redrawn into it the way the build tools do.
class MergeLot {
public:
    using I = wrn::test::LotSceneInstall;
    static constexpr int kSide = 12;

    MergeLot() : base(kSide, kSide, 2, 0) {
        I::addTypes(base);
        for (int x = 0; x <= kSide; ++x)
            for (int y = 0; y <= kSide; ++y)
                base.height(0, x, y, 0).height(1, x, y, 3);
        std::uint32_t id = 1;
        for (int k = 2; k < 5; ++k) {
            const float a = float(k), b = float(k + 1);
            base.wall(id++, 0, {a, 2}, {b, 2}, I::kPlainStyle, 1, 2);
            base.wall(id++, 0, {5, a}, {5, b}, I::kPlainStyle, 1, 2);
            base.wall(id++, 0, {b, 5}, {a, 5}, I::kPlainStyle, 1, 2);
            base.wall(id++, 0, {2, b}, {2, a}, I::kPlainStyle, 1, 2);
        }
        base.wall(id++, 1, {2, 2}, {3, 2}, I::kPlainStyle, 3, 4);
        for (int x = 2; x < 5; ++x)
            for (int y = 2; y < 5; ++y)
                for (int q = 0; q < 4; ++q)
                    base.floor(0, x, y, q, 1).floor(1, x, y, q, 2);
        file = folder / "Hood" / "Lots" / "Hood_Lot1.package";
        std::filesystem::create_directories(file.parent_path());
        base.package().write(file);
        assets = install.open();
    }

    // Upper storey grids are drawn on every tile off one diagonal stripe, in every build alike.
    static bool gridTileShown(int level, int x, int y) { return (x + y + level) % 5 != 0; }

    // The lot built whole, as the lot view shows it.
    wrn::scene::Scene fresh(const wrn::content::Lot& lot) const {
        wrn::scene::SceneBuilder builder{.assets = *assets};
        builder.gridTileShown = gridTileShown;
        wrn::scene::addLot(builder, lot, file, false);
        return std::move(builder.scene);
    }

    // The walls drawn again in the kept walls builder and merged, as a wall edit redraws them.
    WallUploads redrawWalls(wrn::scene::Scene& shown, const wrn::content::Lot& lot, const StandingTest& standing) {
        if (!wallBuilder)
            wallBuilder = std::make_unique<wrn::scene::SceneBuilder>(wrn::scene::SceneBuilder{.assets = *assets});
        wrn::scene::Scene& scene = wallBuilder->scene;
        scene.meshes.clear();
        scene.instances.clear();
        scene.walls.clear();
        scene.lotWalls.reset();
        wallBuilder->models.clear();
        forgetCutsOfObjectsAway(shown, standing);
        wrn::scene::LotWalls walls = *shown.lotWalls;
        walls.gone = goneWithObjectsStanding(walls, standing);
        wrn::scene::rebuildLotWalls(*wallBuilder, lot, walls, *shown.lightMaps, nullptr);
        return putRebuiltWalls(shown, scene, wallBuilder->imageKeys(), imageIndexByKey, standing);
    }

    // The floors of the levels (all for none) drawn again in a builder of their own and merged.
    WallUploads redrawFloors(wrn::scene::Scene& shown, const wrn::content::Lot& lot, const std::set<int>& levels) {
        wrn::scene::SceneBuilder builder{.assets = *assets};
        builder.gridTileShown = gridTileShown;
        wrn::scene::rebuildLotFloors(builder, lot, *shown.lightMaps, levels);
        return putRebuiltFloors(shown, builder.scene, builder.imageKeys(), imageIndexByKey, levels);
    }

    // A wall manager over the lot's own records, with room to build anywhere on it.
    std::unique_ptr<wrn::content::WallManager> wallsOf(wrn::content::Lot& lot) const {
        const wrn::content::WallBounds bounds{.maxX = kSide, .maxY = kSide, .maxLevel = 4};
        return std::make_unique<wrn::content::WallManager>(lot.wallGraphs, lot.grids, lot.wallLayer, lot.wallPatterns,
                                                           bounds, assets->buildScripts);
    }

    // After an edit through the manager: the lot's records saved and its room walls brought up to date.
    static void keep(wrn::content::WallManager& walls, wrn::content::Lot& lot) {
        walls.save();
        wrn::content::refreshRoomWalls(lot);
    }

    I install;
    wrn::test::TempFolder folder;
    wrn::test::LotBuilder base;
    std::filesystem::path file;
    std::unique_ptr<wrn::scene::Assets> assets;
    std::unique_ptr<wrn::scene::SceneBuilder> wallBuilder;
    ImageIndexByKey imageIndexByKey;
};

} // namespace app::mergetest
