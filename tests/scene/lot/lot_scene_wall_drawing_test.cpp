/*
 * Checks how collected lot walls become drawn ones: door masks cut into side materials, meshes
 * with light map cells, cut-down versions and the copy kept with the scene. Most tests add walls
 * to `lot`, call `open()`, run `collectWalls()` and then call the later stages by hand, because
 * those stages work on `lotScene->walls`, which collecting fills. Results are read back from
 * `builder->scene`, the stage's counters and the walls themselves. One test takes the whole path
 * instead, from a written package through `addLot`. Wall order matters throughout, since records,
 * light map cells and kept walls are matched by index.
 */
#include "content/lot/lot_reader.h"
#include "scene/lot/lot_walls_fixture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

using scene::ThickWall;
using scene::lotscene::Shown;

// Cut side materials carry this name too, as "wall_tiles cut by " followed by the mask, so the
// tests build their expected names from it.
constexpr const char* kDoorMask = "door_0_0_0_n_wallmask";

// Throws on an unknown id, so a mistyped number fails its test at once. `show` stores the address
// of the result, so the lot's objects have to stay in place from then on.
const content::LotObject& objectOf(const LotBuilder& lot, std::uint32_t id) {
    for (const content::LotObject& object : lot.lot().objects)
        if (object.instance == id) return object;
    throw std::invalid_argument("no such object");
}

// Stands in for the stage that draws objects: `show` fills `shownObjects` by hand, so a test
// decides which doors `cutWalls` sees and under which model name.
class DrawWalls : public LotWallScene {
protected:
    // A shown object drawn with the model at (x, y), unturned, with an instance of its own.
    void show(std::uint32_t id, const std::string& model, float x, float y) {
        // The blank instance has to exist first, because the shown object refers to it by index,
        // size() - 1. `cutWalls` later writes the door's wall records into that instance.
        builder->scene.instances.emplace_back();
        lotScene->shownObjects.push_back({.object = &objectOf(lot, id),
                                          .modelName = model,
                                          .place = scene::Transform::at(x, y, 0, 0),
                                          .instance = builder->scene.instances.size() - 1});
    }
    // `shown` counts the calls to `show`, not scene instances, so 0 is the first object shown
    // however many instances came before it.
    const scene::Instance& instanceOf(std::size_t shown) const {
        return builder->scene.instances.at(lotScene->shownObjects.at(shown).instance);
    }
    // An index of -1, used where there is no image, turns into a huge size_t, so `at` throws
    // rather than reading outside the images.
    const scene::Image& image(int index) const { return builder->scene.images.at(std::size_t(index)); }
    const scene::Mesh& meshOf(const scene::Instance& instance) const {
        return builder->scene.meshes.at(std::size_t(instance.mesh));
    }
    // Two kinds of absence differ here: a material that was never made throws from `at`, while one
    // that exists but isn't used by this mesh gives null.
    const scene::Primitive* primitiveOf(const scene::Mesh& mesh, const std::string& material) const {
        const int index = builder->materialIndex.at(material);
        for (const scene::Primitive& primitive : mesh.primitives)
            if (primitive.material == index) return &primitive;
        return nullptr;
    }
    // The wall stages after collection, as `build` runs them.
    void drawAll() {
        // Cutting goes first because it swaps the side materials that drawing uses. Keeping goes
        // last because it copies `wallInstances`, which drawing extends.
        lotScene->cutWalls();
        lotScene->drawWalls();
        lotScene->keepWalls();
    }
};

// Three doors cover three outcomes: door 10 cuts a wall, door 11 is only tied to one, and door 12
// stands too far from the walls for either.
TEST_F(DrawWalls, ADoorCutsTheFirstWallAtItsEdgeAndOthersAreTiedToWalls) {
    lot.wall(1, 0, {3, 2}, {4, 2}, kPlainStyle, kBrick, kTiles)
        .wall(2, 0, {4, 2}, {3, 2}, kPlainStyle, kBrick, kTiles) // the same spot, later
        .wall(3, 0, {1, 1}, {2, 1}, kPlainStyle, kBrick, kTiles);
    // The door's centre at y 2.5 lies on the +y side of the edge from (3, 2) to (4, 2), which
    // walls 1 and 2 share. The cut must go to the first of the two.
    door(10, 3.5f, 2.5f, 2, 0);
    door(11, 1.5f, 0.5f, 2, 1);
    door(12, 6.5f, 6.5f, 2, 1);
    for (std::uint32_t id : {11u, 12u})
        for (content::LotObject& object : lot.lot().objects)
            if (object.instance == id) object.saved.data[8] = 0x400; // hides with the walls at its sides
    open();
    // Shifts the record numbers by one against the wall indices, so that wall 0 has record 1. Code
    // that mixes up the two numbers fails the checks below.
    builder->scene.walls.emplace_back(); // a record before the lot's
    lotScene->collectWalls();
    // The capital letter shows that the mask is found whatever the case of the model's name, as
    // the mask's own name is in lower case.
    show(10, "Door", 3.5f, 2.5f);
    show(11, "plain", 1.5f, 0.5f);
    show(12, "door", 6.5f, 6.5f); // its mask meets no wall
    lotScene->cutWalls();
    const std::string cut = std::string("wall_tiles cut by ") + kDoorMask;
    // The mask faces +y, left of the first wall's direction: its second side.
    EXPECT_EQ(lotScene->walls[0].masks, (std::array<std::string, 2>{"", kDoorMask}));
    EXPECT_EQ(lotScene->walls[0].sideMaterials, (std::array<std::string, 2>{"wall_brick", cut}));
    // The uncut names stay here after a cut, so the side can still be told from its masked
    // version.
    EXPECT_EQ(lotScene->walls[0].plainMaterials, (std::array<std::string, 2>{"wall_brick", "wall_tiles"}));
    EXPECT_EQ(lotScene->walls[1].masks, (std::array<std::string, 2>{}));
    EXPECT_EQ(lotScene->walls[1].sideMaterials, lotScene->walls[1].plainMaterials);
    // Materials are indexed under lower-case names, hence `lower`. `at` throws if cutting named a
    // material without making it.
    EXPECT_GE(builder->materialIndex.at(scene::lower(cut)), 0);
    EXPECT_EQ(instanceOf(0).wallRecords, std::vector<int>{1});
    EXPECT_EQ(lotScene->stats.wallCuts, 1u);
    EXPECT_EQ(instanceOf(1).wallRecords, std::vector<int>{1 + 2}); // tied to the wall from (1, 1)
    EXPECT_TRUE(instanceOf(2).wallRecords.empty());
    // Door 10 isn't counted here, although it has a wall record: its record comes with the cut,
    // which `wallCuts` counts.
    EXPECT_EQ(lotScene->stats.tiedToWalls, 1u);
}

// Runs the stages through `addLot` on a lot read back from disk, so the mask has to come from the
// drawn door itself and not from a hand-made `shownObjects` entry.
TEST_F(DrawWalls, ALotBuildCutsTheWallsItsDoorsStandInAndKeepsThem) {
    lot.wall(1, 0, {3, 2}, {4, 2}, kPlainStyle, kBrick, kTiles);
    door(10, 3.5f, 2.5f, 2, 0, 0, "door");
    open();
    TempFolder folder;
    const std::filesystem::path file = folder / "lot.package";
    lot.package().write(file);
    const content::Lot read = content::loadLot(file);
    const scene::LotSceneStats stats = scene::addLot(*builder, read, file, false, fakes.makers());
    EXPECT_EQ(stats.objects, 1u);
    EXPECT_EQ(stats.walls, 1u);
    EXPECT_EQ(stats.wallCuts, 1u);
    ASSERT_TRUE(builder->scene.lotWalls);
    EXPECT_EQ(builder->scene.lotWalls->walls.at(0).masks, (std::array<std::string, 2>{"", kDoorMask}));
    // One cuttable wall gives two instances, the full one and the cut-down one, and both are in
    // the kept list checked next.
    EXPECT_EQ(named("wall").size(), 2u);
    EXPECT_EQ(builder->scene.lotWalls->instances.size(), 2u);
    ASSERT_TRUE(builder->scene.lightMaps);
    EXPECT_GE(builder->scene.lightMaps->wallImage, 0);
}

TEST_F(DrawWalls, AMaskThatCantBeMadeLeavesTheSideUnmasked) {
    lot.wall(1, 0, {3, 2}, {4, 2}, kPlainStyle, kBrick, kTiles);
    open();
    lotScene->collectWalls();
    // No object is shown in this test, so these names are the only source of masks. `cutWalls`
    // must use masks already on a wall, and a failure on one side must not stop the other.
    lotScene->walls[0].masks = {"nomask", kDoorMask}; // the first names no material
    lotScene->cutWalls();
    EXPECT_EQ(lotScene->walls[0].sideMaterials[0], "wall_brick");
    EXPECT_EQ(lotScene->walls[0].sideMaterials[1], std::string("wall_tiles cut by ") + kDoorMask);
}

TEST_F(DrawWalls, SixtyFiveSidesMakeTwoRowsOfCellsInsetByATexel) {
    // Gives 32 walls in four rows of eight, from (0, 1)-(1, 1) to (7, 4)-(8, 4). The integer
    // division in i / 8 picks the row, and the + 1 keeps the walls off the border y = 0, where
    // they would be left out.
    for (std::uint32_t i = 0; i < 32; ++i)
        lot.wall(i + 1, 0, {float(i % 8), float(i / 8) + 1}, {float(i % 8) + 1, float(i / 8) + 1}, kPlainStyle, kBrick,
                 kTiles);
    open();
    lotScene->collectWalls();
    // Takes cell 0 under a key that no wall here has. With the 64 sides of the 32 walls that makes
    // 65 cells, one more than the 512 / 8 = 64 that fit in a row.
    lotScene->lightMaps().wallRects[{9, 9, 9, 9, 9}] = {0, 0, 8, 24}; // one side's cell from before
    lotScene->drawWalls();
    const scene::LightMaps& maps = *builder->scene.lightMaps;
    ASSERT_EQ(maps.wallRects.size(), 65u);
    const ThickWall& last = lotScene->walls.back();
    // A side's key is its level and the two ends in the order seen from that side, so the back of
    // a wall has its end first.
    const scene::LightMaps::FaceKey lastBack{0, int(last.end[0]), int(last.end[1]), int(last.start[0]),
                                             int(last.start[1])};
    // The last side has cell 64: column 64 % 64 = 0 and row 64 / 64 = 1, so it starts at y 24 and
    // makes the picture 2 * 24 = 48 high.
    const scene::LightMaps::Rect cell = maps.wallRects.at(lastBack);
    EXPECT_EQ((std::array<int, 4>{cell.x0, cell.y0, cell.x1, cell.y1}), (std::array<int, 4>{0, 24, 8, 48}));
    const scene::Image& picture = image(maps.wallImage);
    EXPECT_EQ(picture.width, 512u);
    EXPECT_EQ(picture.height, 48u);
    EXPECT_TRUE(std::all_of(picture.pixels.begin(), picture.pixels.end(), [](std::uint8_t v) { return v == 128; }));
    // The incidence picture has half the size both ways, so 512 x 48 becomes 256 x 24.
    EXPECT_EQ(image(maps.wallIncidenceImage).width, 256u);
    EXPECT_EQ(image(maps.wallIncidenceImage).height, 24u);
    // The first wall's first side has cell 1: columns 8 to 15, rows 0 to 23, less a texel all round. Its end face
    // shares the material without a cell.
    const std::vector<const scene::Instance*> walls = named("wall");
    ASSERT_FALSE(walls.empty());
    const scene::Primitive* side = primitiveOf(meshOf(*walls[0]), "wall_brick");
    ASSERT_TRUE(side);
    ASSERT_EQ(side->uvs2.size(), side->positions.size() / 3 * 2);
    // The limits start the wrong way round, so if every vertex were skipped uLow would stay 1 and
    // the check against 9 / 512 would fail.
    float uLow = 1, uHigh = 0, vLow = 1, vHigh = 0;
    for (std::size_t i = 0; i < side->uvs2.size(); i += 2) {
        // Vertices without a cell have (0, 0). No vertex of the side can be skipped by mistake,
        // since its cell begins at column 8 and the inset moves it to 9.
        if (side->uvs2[i] == 0 && side->uvs2[i + 1] == 0) continue;
        uLow = std::min(uLow, side->uvs2[i]);
        uHigh = std::max(uHigh, side->uvs2[i]);
        vLow = std::min(vLow, side->uvs2[i + 1]);
        vHigh = std::max(vHigh, side->uvs2[i + 1]);
    }
    // Cell 1 ends before column 16, so the inset leaves 9 to 15. Without the inset, filtering at
    // the edges would mix in the light of the neighbouring cells.
    EXPECT_FLOAT_EQ(uLow, 9.0f / 512);
    EXPECT_FLOAT_EQ(uHigh, 15.0f / 512);
    EXPECT_GE(vLow, 1.0f / 48 - 1e-6f);
    EXPECT_LE(vHigh, 23.0f / 48 + 1e-6f);
}

TEST_F(DrawWalls, CuttableWallsGetACutDownInstanceAndLightFollowsTheStyle) {
    lot.wall(1, 0, {1, 1}, {2, 1}, kPlainStyle, kBrick, kTiles).wall(2, 0, {4, 4}, {5, 4}, kRoofStyle, kBrick, kTiles);
    open();
    lotScene->collectWalls();
    lotScene->drawWalls();
    const scene::LightMaps& maps = *builder->scene.lightMaps;
    const std::vector<const scene::Instance*> walls = named("wall");
    ASSERT_EQ(walls.size(), 3u);
    for (std::size_t i = 0; i < 2; ++i) {
        // The full version is drawn before the cut-down one, and both point to the same wall
        // record.
        EXPECT_EQ(walls[i]->cutVersion, i == 1);
        EXPECT_EQ(walls[i]->wallRecords, std::vector<int>{0});
        EXPECT_EQ(walls[i]->part, scene::Part::kWall);
        EXPECT_EQ(walls[i]->lightMap, maps.wallImage);
        EXPECT_EQ(walls[i]->lightMapSecond, maps.wallIncidenceImage);
        EXPECT_TRUE(walls[i]->lightMapOn[0]);
        EXPECT_FALSE(walls[i]->lightMapOn[1] || walls[i]->sunShaded);
    }
    // The cut-down wall stands 0.2 high.
    float top = -10;
    // Takes the largest z of the mesh, every third float from index 2. The limit of 0.25 is far
    // below the 2.99 of a full wall.
    for (const scene::Primitive& primitive : meshOf(*walls[1]).primitives)
        for (std::size_t i = 2; i < primitive.positions.size(); i += 3)
            top = std::max(top, primitive.positions[i]);
    EXPECT_LT(top, 0.25f);
    // The wall up to the roof lets light through and is never cut away.
    EXPECT_FALSE(walls[2]->cutVersion);
    EXPECT_EQ(walls[2]->wallRecords, std::vector<int>{1});
    EXPECT_TRUE(walls[2]->sunShaded);
    EXPECT_EQ(walls[2]->lightMap, -1);
    EXPECT_FALSE(walls[2]->lightMapOn[0]);
    EXPECT_EQ(lotScene->wallInstances.size(), 3u);
}

TEST_F(DrawWalls, HalfWallSidesAreListedOnce) {
    // The two walls share one edge in opposite directions, so the front of one has the same key as
    // the back of the other. Their four sides give two keys.
    lot.wall(1, 0, {2, 2}, {2, 3}, kHalfFence, kBrick, kTiles).wall(2, 0, {2, 3}, {2, 2}, kHalfFence, kBrick, kTiles);
    lot.wall(3, 0, {5, 5}, {6, 5}, kPlainStyle, kBrick, kTiles);
    open();
    lotScene->collectWalls();
    lotScene->drawWalls();
    const scene::LightMaps& maps = *builder->scene.lightMaps;
    EXPECT_EQ(maps.outdoorWalls, (std::vector<scene::LightMaps::FaceKey>{{0, 2, 2, 2, 3}, {0, 2, 3, 2, 2}}));
    // Two keys from the half walls and two from the plain wall, which gets cells but no place in
    // `outdoorWalls`.
    EXPECT_EQ(maps.wallRects.size(), 4u);
}

TEST_F(DrawWalls, HubsAreCappedFullAndCutDownWithEveryArmsRecord) {
    // The three walls meet at (3, 2), which makes the hub. The outer ends have one wall each and
    // get none.
    lot.wall(1, 0, {2, 2}, {3, 2}, kPlainStyle, kBrick, kTiles)
        .wall(2, 0, {3, 2}, {4, 2}, kPlainStyle, kBrick, kTiles)
        .wall(3, 0, {3, 2}, {3, 3}, kPlainStyle, kBrick, kTiles);
    open();
    lotScene->collectWalls();
    lotScene->drawWalls();
    const std::vector<const scene::Instance*> hubs = named("wall hub");
    ASSERT_EQ(hubs.size(), 2u);
    for (std::size_t pass = 0; pass < 2; ++pass) {
        const scene::Instance& hub = *hubs[pass];
        EXPECT_EQ(hub.part, scene::Part::kWallHub);
        EXPECT_EQ(hub.cutVersion, pass == 1);
        std::vector<int> records = hub.wallRecords;
        // Sorted because only the set of arms matters, not the order in which the hub gathered
        // them.
        std::sort(records.begin(), records.end());
        EXPECT_EQ(records, (std::vector<int>{0, 1, 2}));
        const scene::Mesh& mesh = meshOf(hub);
        ASSERT_EQ(mesh.primitives.size(), 1u);
        const scene::Primitive& cap = mesh.primitives[0];
        EXPECT_EQ(cap.material, lotScene->wallTopMaterial);
        ASSERT_FALSE(cap.positions.empty());
        // Three corners of three floats each make 9 per triangle, so the cap consists of whole
        // triangles.
        EXPECT_EQ(cap.positions.size() % 9, 0u);
        for (std::size_t i = 0; i < cap.positions.size(); i += 3) {
            // The cap lies at the top of its walls, which stand 0.01 lower than their nominal
            // height: 3 - 0.01 when full and 0.2 - 0.01 when cut down.
            EXPECT_NEAR(cap.positions[i + 2], pass == 0 ? 2.99f : 0.19f, 1e-5f);
            EXPECT_EQ(cap.normals[i + 2], 1);
            // The texture's u is the x position itself, so the pattern runs on across neighbouring
            // caps.
            EXPECT_EQ(cap.uvs[i / 3 * 2], cap.positions[i]);
        }
    }
    EXPECT_EQ(lotScene->wallInstances.size(), 3u * 2 + 2);
}

TEST_F(DrawWalls, KeepingCopiesTheWallsAndEachRoofOnce) {
    lot.wall(1, 0, {1, 1}, {2, 1}, kPlainStyle, kBrick, kTiles)
        .wall(2, 0, {1, 2}, {2, 2}, kPlainStyle, kBrick, kTiles)
        .wall(3, 0, {1, 3}, {2, 3}, kPlainStyle, kBrick, kTiles);
    open();
    builder->scene.walls.emplace_back();
    lotScene->collectWalls();
    const scene::RoofShape low{};
    scene::RoofShape high{};
    high.baseHeight = 4;
    // The roofs are set after collecting, as the walls don't exist before. `high` is shared by two
    // walls, and `low` and `high` are locals that must live until `drawAll` has copied them.
    lotScene->walls[0].ceiling.roofs = {&low, &high};
    lotScene->walls[2].ceiling.roofs = {&high};
    drawAll();
    ASSERT_TRUE(builder->scene.lotWalls);
    const scene::LotWalls& kept = *builder->scene.lotWalls;
    EXPECT_EQ(kept.walls.size(), 3u);
    EXPECT_EQ(kept.instances, lotScene->wallInstances);
    EXPECT_EQ(kept.firstWallRecord, 1);
    EXPECT_TRUE(kept.gone.empty());
    ASSERT_EQ(kept.roofs.size(), 2u);
    // The kept walls must point to the kept roofs, not to the locals. The roofs are numbered as
    // first met: `low` gets 0 and `high` gets 1, and the third wall uses 1 again.
    EXPECT_EQ(kept.walls[0].ceiling.roofs,
              (std::vector<const scene::RoofShape*>{kept.roofs[0].get(), kept.roofs[1].get()}));
    EXPECT_EQ(kept.walls[2].ceiling.roofs, std::vector<const scene::RoofShape*>{kept.roofs[1].get()});
    EXPECT_EQ(kept.roofs[1]->baseHeight, 4);
    EXPECT_TRUE(kept.walls[1].ceiling.roofs.empty());
}

} // namespace
} // namespace wrn::test
