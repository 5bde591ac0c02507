/*
 * Checks that rebuildLotWalls redraws a lot's walls from the kept LotWalls and light maps without
 * making a new picture, and that remapped() renames the kept instances. RebuildWalls either runs
 * the wall stages by hand to get a real kept state to compare with, or lets a test fill in
 * LotWalls and LightMaps itself. Each rebuild leaves its result in the builder's scene, where the
 * tests read the walls, meshes, materials and light-map cells. open() must come first, since it
 * makes the builder and the materials.
 */
#include "diag/log.h"
#include "scene/lot/lot_walls_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

using scene::LotWalls;
using scene::ThickWall;

constexpr const char* kMask = "door_0_0_0_n_wallmask";

class RebuildWalls : public LotWallScene {
protected:
    // The wall stages of a full build, the door at (3.5, 2.5) shown with its masked model.
    void buildWalls() {
        // As the standard makers make them, the install having no wall-top texture.
        lotScene->wallEdgeMaterial = builder->colorMaterial("wall edge", {0.36f, 0.25f, 0.18f}, false);
        lotScene->wallTopMaterial = lotScene->wallEdgeMaterial;
        // The order matters: the posts, arches and cuts work on walls that are already collected,
        // the door must be among the shown objects before cutWalls looks for it, and keepWalls
        // comes last so that it can record what was drawn.
        lotScene->collectWalls();
        lotScene->placeFencePosts();
        lotScene->placeArches();
        for (const content::LotObject& object : lot.lot().objects)
            if (object.instance == 10) {
                // An empty instance stands in for the door's model, so that the index stored in
                // the record names an entry of its own. The record also points at the lot's own
                // object, so no objects may be added to the lot from here on.
                builder->scene.instances.emplace_back();
                lotScene->shownObjects.push_back({.object = &object,
                                                  .modelName = "door",
                                                  .place = scene::Transform::at(3.5f, 2.5f, 0, 0),
                                                  .instance = builder->scene.instances.size() - 1});
            }
        lotScene->cutWalls();
        lotScene->drawWalls();
        lotScene->keepWalls();
    }

    // The wall and hub meshes among the kept instances, in order.
    static std::vector<const scene::Mesh*> wallMeshes(const scene::Scene& scene) {
        std::vector<const scene::Mesh*> meshes;
        // Goes through the kept indices and not all the instances, so walls left in a copied scene
        // from an earlier build don't count. The returned pointers reach into the scene's meshes
        // and last only until that list changes.
        for (std::size_t index : scene.lotWalls->instances) {
            const scene::Instance& instance = scene.instances.at(index);
            if (instance.part == scene::Part::kWall || instance.part == scene::Part::kWallHub)
                meshes.push_back(&scene.meshes.at(std::size_t(instance.mesh)));
        }
        return meshes;
    }

    static std::size_t countNamed(const scene::Scene& scene, const std::string& name) {
        std::size_t count = 0;
        for (std::size_t index : scene.lotWalls->instances)
            count += scene.instances.at(index).name == name;
        return count;
    }

    ThickWall keptWall(scene::WallPoint from, scene::WallPoint to, std::array<std::string, 2> masks) const {
        ThickWall wall;
        wall.start = from;
        wall.end = to;
        wall.masks = std::move(masks);
        return wall;
    }
};

void expectSameMesh(const scene::Mesh& a, const scene::Mesh& b) {
    EXPECT_EQ(a.name, b.name);
    // Ends the helper when the counts differ, as the loop would otherwise index past the shorter
    // list. The caller goes on with its next mesh.
    ASSERT_EQ(a.primitives.size(), b.primitives.size());
    for (std::size_t p = 0; p < a.primitives.size(); ++p) {
        const scene::Primitive& x = a.primitives[p];
        const scene::Primitive& y = b.primitives[p];
        // Material indices may be compared directly only because the rebuilt scene began as a copy
        // of the first one. The coordinates are compared exactly, and the second set shows that
        // each side kept its light-map cell.
        EXPECT_EQ(x.material, y.material);
        EXPECT_EQ(x.positions, y.positions);
        EXPECT_EQ(x.normals, y.normals);
        EXPECT_EQ(x.uvs, y.uvs);
        EXPECT_EQ(x.uvs2, y.uvs2);
        EXPECT_EQ(x.indices, y.indices);
    }
}

TEST_F(RebuildWalls, AnUnchangedLotRedrawsTheSameWallsWithoutANewPicture) {
    lot.wall(1, 0, {1, 1}, {2, 1}, kPlainStyle, kBrick, kTiles)
        .wall(2, 0, {2, 1}, {2, 2}, kPlainStyle, kBrick, kTiles)
        .wall(3, 0, {2, 1}, {3, 1}, kCeilingStyle, kBrick, kTiles)
        .wall(4, 0, {3, 2}, {4, 2}, kPlainStyle, kBrick, kTiles)
        .wall(5, 0, {1, 5}, {2, 5}, kFence)
        .wall(6, 0, {2, 5}, {3, 5}, kFence)
        .fencePost(0, {1, 5}, kFence)
        .fencePost(0, {3, 5}, kFence);
    door(10, 3.5f, 2.5f, 2, 0);
    door(11, 1.5f, 5.5f, 2, 4); // a gate on the first fence segment
    open();
    buildWalls();
    ASSERT_EQ(lotScene->stats.wallCuts, 1u);
    const std::vector<scene::Doorway> doorways = scene::doorwaysOf(lot.lot(), 8, 4, 1.5f, 5.5f, 1, 2, 11);
    LotWalls kept = *builder->scene.lotWalls;
    // Adds a roof and a gone wall that the lot itself doesn't have, so they can be in the result
    // only if the rebuild carries them over from the kept state. The roofs are compared as
    // pointers: the shape must be shared, not copied.
    kept.roofs.push_back(std::make_shared<const scene::RoofShape>());
    kept.gone.push_back({keptWall({6, 6}, {7, 6}, {}), {3}});
    // The rebuild works on a copy, so the first scene stays as it was for the comparison of meshes
    // below.
    scene::SceneBuilder again = *builder;
    const std::size_t pictures = again.scene.images.size();
    scene::rebuildLotWalls(again, lot.lot(), kept, *builder->scene.lightMaps, &doorways);
    const LotWalls& redrawn = *again.scene.lotWalls;
    EXPECT_EQ(redrawn.firstWallRecord, 0);
    EXPECT_EQ(redrawn.roofs, kept.roofs);
    ASSERT_EQ(redrawn.gone.size(), 1u);
    EXPECT_EQ(redrawn.gone[0].instances, std::vector<std::size_t>{3});
    EXPECT_EQ(again.scene.images.size(), pictures);
    EXPECT_EQ(redrawn.walls.size(), kept.walls.size());
    // Index 3 is the wall from (3, 2) to (4, 2), the fourth one added, which the door at (3.5,
    // 2.5) cuts.
    EXPECT_EQ(redrawn.walls[3].masks, kept.walls[3].masks);
    const std::vector<const scene::Mesh*> before = wallMeshes(builder->scene);
    const std::vector<const scene::Mesh*> after = wallMeshes(again.scene);
    ASSERT_EQ(before.size(), after.size());
    ASSERT_FALSE(before.empty());
    for (std::size_t i = 0; i < before.size(); ++i)
        expectSameMesh(*before[i], *after[i]);
    EXPECT_EQ(countNamed(again.scene, "rail rail"), 1u); // the gate's segment has none, as before
    EXPECT_EQ(countNamed(builder->scene, "rail rail"), 1u);
    EXPECT_EQ(countNamed(again.scene, "post post"), 2u);
}

TEST_F(RebuildWalls, AWallDrawnTheOtherWaySwapsItsMasksAndKeepsItsCeilingAndGoneWallsWin) {
    lot.wall(1, 0, {4, 2}, {3, 2}, kPlainStyle, kBrick, kTiles).wall(2, 0, {5, 5}, {6, 5}, kPlainStyle, kBrick, kTiles);
    open();
    LotWalls kept;
    kept.roofs.push_back(std::make_shared<const scene::RoofShape>());
    // The lot draws its first wall from (4, 2) to (3, 2), the kept one runs the other way, so side
    // 0 of one is side 1 of the other and {"", kMask} has to come out as {kMask, ""}. The second
    // wall matches a kept wall and a gone one; the gone one is turned round too, and its mask
    // replaces "kept".
    kept.walls = {keptWall({3, 2}, {4, 2}, {"", kMask}), keptWall({5, 5}, {6, 5}, {"kept", ""})};
    // The ceiling holds plain pointers to roofs that the kept list owns, so a redrawn wall may use
    // them only while the roof list is carried along with it.
    kept.walls[0].ceiling.roofs = {kept.roofs[0].get()};
    kept.gone.push_back({keptWall({6, 5}, {5, 5}, {"", "gone"}), {}});
    scene::rebuildLotWalls(*builder, lot.lot(), kept, scene::LightMaps{}, nullptr, fakes.makers());
    const LotWalls& redrawn = *builder->scene.lotWalls;
    ASSERT_EQ(redrawn.walls.size(), 2u);
    EXPECT_EQ(redrawn.walls[0].masks, (std::array<std::string, 2>{kMask, ""}));
    EXPECT_EQ(redrawn.walls[0].sideMaterials[0], std::string("wall_brick cut by ") + kMask);
    EXPECT_EQ(redrawn.walls[0].plainMaterials[0], "wall_brick");
    EXPECT_EQ(redrawn.walls[0].ceiling.roofs, std::vector<const scene::RoofShape*>{kept.roofs[0].get()});
    EXPECT_EQ(redrawn.walls[1].masks, (std::array<std::string, 2>{"gone", ""}));
    EXPECT_EQ(builder->scene.lightMaps->wallImage, -1); // a rebuild makes no picture
    for (const scene::Image& image : builder->scene.images)
        EXPECT_NE(image.width, 512u);
}

// A rebuild's light-map rows follow its cells, as a build's do: the merge grows the shown picture to them. The kept
// picture lies in the shown scene, so the rebuild's own builder may hold another picture at its index, or none.
TEST_F(RebuildWalls, ARebuildsRowsFollowItsCellsWhateverItsOwnBuilderHoldsAtThePicturesIndex) {
    lot.wall(1, 0, {4, 2}, {3, 2}, kPlainStyle, kBrick, kTiles);
    open();
    scene::LightMaps maps;
    // A row of the 512 wide picture has room for 64 cells of 8 by 24. These 63 fill cells 0 to 62,
    // so the two sides of the one wall get cell 63, at the end of the first row, and cell 64,
    // which opens a second row and makes the height 48.
    for (int i = 0; i < 63; ++i)
        maps.wallRects[{5, i, 0, 0, 0}] = {(i % 64) * 8, 0, (i % 64) * 8 + 8, 24};
    for (const bool ownPicture : {true, false}) {
        SCOPED_TRACE(ownPicture ? "a 24-row picture at the index" : "nothing at the index");
        if (ownPicture) {
            scene::Image picture{.width = 512, .height = 24};
            picture.pixels.assign(512 * 24 * 4, 128);
            maps.wallImage = builder->addImage(std::move(picture));
        } else {
            maps.wallImage = 7;
        }
        // The builder is used for both passes, so the first pass's walls must go, or the search
        // below would find the old "wall" instance. The picture stays, which is why one image is
        // expected in the second pass too.
        builder->scene.meshes.clear();
        builder->scene.instances.clear();
        scene::rebuildLotWalls(*builder, lot.lot(), LotWalls{}, maps, nullptr, fakes.makers());
        EXPECT_EQ(builder->scene.images.size(), 1u) << "a rebuild makes no picture";
        EXPECT_EQ(builder->scene.lightMaps->wallRects.size(), 65u);
        const scene::Instance* wall = nullptr;
        for (const scene::Instance& instance : builder->scene.instances)
            if (instance.name == "wall" && !wall) wall = &instance;
        ASSERT_TRUE(wall);
        const scene::Mesh& mesh = builder->scene.meshes.at(std::size_t(wall->mesh));
        // Records that each side had at least one vertex with a light-map place. Without it the
        // test would pass if all the pairs were zero and skipped.
        std::array<bool, 2> lit{};
        for (const scene::Primitive& primitive : mesh.primitives) {
            const bool first = primitive.material == builder->materialIndex.at("wall_brick");
            const bool second = primitive.material == builder->materialIndex.at("wall_tiles");
            for (std::size_t i = 0; i + 1 < primitive.uvs2.size(); i += 2) {
                const float u = primitive.uvs2[i];
                const float v = primitive.uvs2[i + 1];
                if (u == 0 && v == 0) continue;
                if (first) { // cell 63, the last of the first row, over 48 rows
                    lit[0] = true;
                    EXPECT_GE(u, 63 * 8 / 512.0f);
                    EXPECT_LE(v, 23 / 48.0f + 1e-6f);
                }
                if (second) { // cell 64, the first of the second row
                    lit[1] = true;
                    EXPECT_LE(u, 8 / 512.0f);
                    EXPECT_GE(v, 25 / 48.0f - 1e-6f);
                }
            }
        }
        EXPECT_EQ(lit, (std::array<bool, 2>{true, true}));
    }
}

TEST_F(RebuildWalls, SidesPastTheMostCellsGetNoneAndSaySoOnce) {
    lot.wall(1, 0, {1, 1}, {2, 1}, kPlainStyle, kBrick, kTiles).wall(2, 0, {4, 4}, {5, 4}, kPlainStyle, kBrick, kTiles);
    open();
    scene::LightMaps maps;
    // Fills the map up to the limit, so none of the four sides of the two walls can get a cell.
    // The keys rise with i, so the end is the right hint and each insertion avoids a search.
    for (int i = 0; i < 65536; ++i)
        maps.wallRects.emplace_hint(maps.wallRects.end(), scene::LightMaps::FaceKey{9, i, 0, 0, 0},
                                    scene::LightMaps::Rect{});
    // A warning already given from the same place would be kept back, so the record of them is
    // cleared before the capture, and again at the end so that this test doesn't silence a later
    // one.
    diag::forgetWarnedSites();
    testing::internal::CaptureStderr();
    scene::rebuildLotWalls(*builder, lot.lot(), LotWalls{}, maps, nullptr, fakes.makers());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(builder->scene.lightMaps->wallRects.size(), 65536u);
    const std::string warning = "walls: wall sides past 65536 get no light-map cell";
    const std::size_t first = log.find(warning);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(warning, first + 1), std::string::npos) << log;
    diag::forgetWarnedSites();
}

} // namespace
} // namespace wrn::test

namespace wrn::test {
namespace {

TEST(KeptWalls, RemappingRenamesTheirInstancesAndDropsTheGoneOnes) {
    scene::LotWalls walls;
    walls.walls.resize(2);
    walls.instances = {0, 2, 3, 7};
    walls.gone.push_back({{}, {1, 2}});
    walls.firstWallRecord = 4;
    // The list gives the new index for each old one: 0 becomes 5, 1 becomes 6, 3 becomes 0, and -1
    // marks 2 as removed. An index past its end, such as 7, is dropped as well. The results keep
    // their old order and are not sorted, hence 5 before 0.
    const scene::LotWalls moved = walls.remapped({5, 6, -1, 0});
    EXPECT_EQ(moved.instances, (std::vector<std::size_t>{5, 0})); // 2 is gone, 7 named nothing
    ASSERT_EQ(moved.gone.size(), 1u);
    EXPECT_EQ(moved.gone[0].instances, std::vector<std::size_t>{6});
    EXPECT_EQ(moved.walls.size(), 2u);
    EXPECT_EQ(moved.firstWallRecord, 4);
}

} // namespace
} // namespace wrn::test
