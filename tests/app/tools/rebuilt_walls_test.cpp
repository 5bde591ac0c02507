/*
 * Tests how a rebuilt scene of walls is merged into the one on show. wallScene makes small scenes,
 * and merge hands two of them to putRebuiltWalls with a callback that says whether an instance's
 * object still stands. The returned lists name the meshes, instances and images to send again, and
 * the tests check them together with the changed scene. A wall that goes leaves a gone record,
 * through which a later rebuild can cut its window again. The last tests merge over a whole lot
 * and replay the lists on a stub renderer.
 */
#include "app/tools/rebuilt_walls.h"

#include "merge_lot.h"
#include "support/lot_scene_check.h"
#include "support/stub_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace app::mergetest {
namespace {

using wrn::scene::Image;
using wrn::scene::Instance;
using wrn::scene::LotWalls;
using wrn::scene::Material;
using wrn::scene::Mesh;
using wrn::scene::Part;
using wrn::scene::Primitive;
using wrn::scene::Scene;
using wrn::scene::ThickWall;

// The answer has three values: true for an object that stands, false for one removed, nullopt for
// one nothing is known of. The last two have different effects on gone records.
const StandingTest kAllStand = [](std::size_t) { return std::optional<bool>(true); };

// A one-triangle mesh of the material, its corners at height z.
Mesh triangleMesh(int material, float z) {
    Primitive primitive{.material = material, .name = "side", .groupFlags = 3, .groupIndex = 1};
    // Three floats a corner, so positions[2] is the z of the first corner. The tests read that one
    // value to tell which wall's mesh sits in a slot.
    primitive.positions = {0, 0, z, 1, 0, z, 0, 1, z};
    primitive.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    primitive.uvs2 = {0, 0, 1, 0, 0, 1};
    primitive.indices = {0, 1, 2};
    return Mesh{.name = "wall", .primitives = {primitive}};
}

Instance wallInstance(int mesh, std::vector<int> records) {
    return Instance{.mesh = mesh, .name = "wall", .part = Part::kWall, .wallRecords = std::move(records)};
}

ThickWall thickWall(float x0, float y0, float x1, float y1, int level = 0) {
    ThickWall wall;
    wall.start = {x0, y0};
    wall.end = {x1, y1};
    wall.level = level;
    return wall;
}

wrn::scene::WallInfo recordOf(const ThickWall& wall) {
    return {.start = wall.start, .end = wall.end, .level = wall.level};
}

// A scene of walls as a rebuild or a lot build leaves it: one wall instance and one record a wall, wall i drawn
// with a mesh of its own at height i (`heights` overrides it), both materials "brick" and "tiles" present.
Scene wallScene(const std::vector<ThickWall>& walls, std::vector<float> heights = {}) {
    Scene scene;
    scene.materials = {Material{.name = "brick"}, Material{.name = "tiles"}};
    auto kept = std::make_shared<LotWalls>();
    kept->walls = walls;
    // The lists grow in step, so index i names a wall, its mesh, its instance and its record
    // alike. Materials alternate: walls 0 and 2 are brick, wall 1 is tiles. A wall listed at
    // another place can therefore change its material as well as its index.
    for (std::size_t i = 0; i < walls.size(); ++i) {
        const float height = i < heights.size() ? heights[i] : float(i);
        scene.meshes.push_back(triangleMesh(int(i % 2), height));
        scene.instances.push_back(wallInstance(int(i), {int(i)}));
        scene.walls.push_back(recordOf(walls[i]));
        kept->instances.push_back(i);
    }
    // From here on the walls are const. A test that wants other values copies the LotWalls, edits
    // the copy and puts a new pointer in.
    scene.lotWalls = std::move(kept);
    return scene;
}

// Takes the rebuilt scene's materials in the other order, so that merging has to map them.
Scene swappedMaterials(Scene scene) {
    // The swap and the flipped indices cancel out: wall 0 pointed at 0, brick, and now points at
    // 1, which is brick too. The flip works for indices 0 and 1 alone.
    std::swap(scene.materials[0], scene.materials[1]);
    for (Mesh& mesh : scene.meshes)
        for (Primitive& primitive : mesh.primitives)
            primitive.material = 1 - primitive.material;
    return scene;
}

// rebuilt is a copy, so the caller's scene stays as it was. The key map is new for each call, so
// no picture index carries over from one merge to the next.
WallUploads merge(Scene& shown, Scene rebuilt, const StandingTest& standing = kAllStand) {
    ImageIndexByKey keys;
    return putRebuiltWalls(shown, rebuilt, {}, keys, standing);
}

std::vector<std::size_t> sortedUnique(std::vector<std::size_t> list) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

// Names are matched against the shown materials, including those copied a moment before: the
// second "new" finds the first one's copy at 1 and does not bring its own texture. Pictures are
// appended as they are needed. For "new", 0 goes to 1 and 1 to 2; for "other", 0 is found at 1, 1
// is copied again to 3 and 2 goes to 4.
TEST(TakeMaterials, mapsNamesToShownMaterialsAndCopiesNewOnesWithTheirPictures) {
    Scene shown;
    shown.materials = {Material{.name = "brick", .texture = 0}};
    shown.images = {Image{.width = 1}};
    Scene rebuilt;
    rebuilt.images = {Image{.width = 2}, Image{.width = 3}, Image{.width = 4}};
    const std::vector<std::string> keys{"k", ""}; // the third picture lies past the keys: it has none
    rebuilt.materials = {
        Material{.name = "brick", .texture = 1},
        Material{.name = "new", .texture = 0, .cutout = 1, .detailTexture = 7, .envCube = 3},
        Material{.name = "new", .texture = 2},
        Material{.name = "other", .texture = 0, .cutout = 1, .normalMap = 2, .causticsTexture = -5},
    };
    ImageIndexByKey byKey;
    EXPECT_EQ(takeMaterials(shown, rebuilt, keys, byKey), (std::vector<int>{0, 1, 1, 2}));
    ASSERT_EQ(shown.materials.size(), 3u);
    const Material& made = shown.materials[1];
    EXPECT_EQ(made.name, "new");
    EXPECT_EQ(made.texture, 1);
    EXPECT_EQ(made.cutout, 2);
    EXPECT_EQ(made.detailTexture, -1) << "a picture past the rebuilt ones";
    EXPECT_EQ(made.envCube, -1);
    const Material& other = shown.materials[2];
    EXPECT_EQ(other.texture, 1) << "the keyed picture is found by its key";
    EXPECT_EQ(other.cutout, 3) << "a picture without a key is copied for each new material";
    EXPECT_EQ(other.normalMap, 4);
    EXPECT_EQ(other.causticsTexture, -1);
    std::vector<unsigned> widths;
    for (const Image& image : shown.images)
        widths.push_back(image.width);
    EXPECT_EQ(widths, (std::vector<unsigned>{1, 2, 3, 3, 4}));
    EXPECT_EQ(byKey, (ImageIndexByKey{{"k", 1}}));
}

TEST(PutRebuiltWalls, withoutLotWallsOnEitherSideNothingChanges) {
    for (const bool shownHasWalls : {false, true})
        for (const bool rebuiltHasWalls : {false, true}) {
            if (shownHasWalls && rebuiltHasWalls) continue;
            Scene shown = wallScene({thickWall(0, 0, 1, 0)});
            Scene rebuilt = wallScene({thickWall(0, 0, 2, 0)}, {5});
            // A material the shown scene lacks: if materials were taken before the lot walls are
            // checked, the count below would be 3.
            rebuilt.materials.push_back(Material{.name = "new"});
            if (!shownHasWalls) shown.lotWalls.reset();
            if (!rebuiltHasWalls) rebuilt.lotWalls.reset();
            const WallUploads uploads = merge(shown, rebuilt);
            EXPECT_TRUE(uploads.meshes.empty() && uploads.instances.empty() && uploads.images.empty());
            EXPECT_EQ(shown.materials.size(), 2u);
            EXPECT_EQ(shown.meshes[0].primitives[0].positions[2], 0.0f);
            EXPECT_EQ(shown.walls[0].end[0], 1.0f);
        }
}

// Records 1 and 2 of the shown scene are the lot's, 0 and 3 belong to something else. One rebuilt
// record takes the place of the two, so the last record moves from 3 to 2.
TEST(PutRebuiltWalls, carriesTheRebuiltRecordsThroughTheLotsPlacementInPlaceOfTheOldOnes) {
    Scene shown = wallScene({thickWall(0, 0, 1, 0), thickWall(1, 0, 1, 1)});
    // A record of something else before the lot's and one after them.
    shown.walls.insert(shown.walls.begin(), {.start = {-7, -7}, .level = 9});
    shown.walls.push_back({.start = {8, 8}, .level = 8});
    for (Instance& instance : shown.instances)
        instance.wallRecords[0] += 1;
    LotWalls placed = *shown.lotWalls;
    placed.firstWallRecord = 1;
    placed.place = wrn::scene::Transform::at(100, 50, 0, -1.5707964f);
    shown.lotWalls = std::make_shared<const LotWalls>(placed);
    Scene rebuilt = wallScene({thickWall(1, 2, 3, 2, 1)});
    // recordOf does not set this flag, so finding it after the merge shows that the rebuilt
    // scene's own record was carried over, not one made from the wall.
    rebuilt.walls[0].cuttable = true;

    merge(shown, std::move(rebuilt));
    ASSERT_EQ(shown.walls.size(), 3u);
    EXPECT_EQ(shown.walls[0].start[0], -7.0f);
    EXPECT_EQ(shown.walls[2].start[0], 8.0f);
    std::array<float, 3> from{1, 2, 0}, to{3, 2, 0};
    placed.place.apply(from.data(), true);
    placed.place.apply(to.data(), true);
    // The placement turns by minus a quarter and then shifts: (1, 2) becomes (2, -1), and with
    // (100, 50) added (102, 49). The end (3, 2) goes to (102, 47).
    EXPECT_NEAR(from[0], 102, 1e-4f);
    EXPECT_NEAR(from[1], 49, 1e-4f);
    EXPECT_EQ(shown.walls[1].start, (std::array<float, 2>{from[0], from[1]}));
    EXPECT_EQ(shown.walls[1].end, (std::array<float, 2>{to[0], to[1]}));
    EXPECT_EQ(shown.walls[1].level, 1);
    EXPECT_TRUE(shown.walls[1].cuttable);
    EXPECT_EQ(shown.lotWalls->firstWallRecord, 1);
    EXPECT_EQ(shown.lotWalls->place.m, placed.place.m);
    // The rebuilt instance was drawn in lot space and numbered its records from 0.
    EXPECT_EQ(shown.instances[0].wallRecords, std::vector<int>{1});
    EXPECT_EQ(shown.instances[0].transform.m, placed.place.m);
}

// The rebuilt meshes hold swapped material indices, so they equal the shown ones only after their
// materials are mapped by name. Comparing before that would send all three meshes.
TEST(PutRebuiltWalls, anUnchangedRebuildSendsOnlyTheWallInstances) {
    const std::vector<ThickWall> walls{thickWall(0, 0, 1, 0), thickWall(1, 0, 1, 1), thickWall(1, 1, 0, 1)};
    Scene shown = wallScene(walls);
    const WallUploads uploads = merge(shown, swappedMaterials(wallScene(walls)));
    EXPECT_TRUE(uploads.meshes.empty());
    EXPECT_TRUE(uploads.images.empty());
    EXPECT_EQ(sortedUnique(uploads.instances), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(shown.meshes.size(), 3u);
    EXPECT_EQ(shown.materials.size(), 2u);
}

// Each row changes one thing of the rebuilt wall's only primitive; the mesh must then be sent again.
TEST(PutRebuiltWalls, aMeshDifferingInAnyComparedValueIsReplaced) {
    // NaN is not equal to itself, so a mesh that holds one counts as changed even against an
    // identical mesh. That costs an upload but hides no change.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::pair<const char*, std::function<void(Primitive&)>>> rows{
        {"material", [](Primitive& p) { p.material = 1 - p.material; }},
        {"name", [](Primitive& p) { p.name = "other"; }},
        {"group flags", [](Primitive& p) { p.groupFlags = 4; }},
        {"group index", [](Primitive& p) { p.groupIndex = 2; }},
        {"a position", [](Primitive& p) { p.positions[4] = 0.5f; }},
        {"a normal", [](Primitive& p) { p.normals[0] = 1; }},
        {"second uvs", [](Primitive& p) { p.uvs2[5] = 0.5f; }},
        {"colours", [](Primitive& p) { p.colors = {1, 1, 1, 1, 1, 1, 1, 1, 1}; }},
        {"indices",
         [](Primitive& p) {
             p.indices = {0, 2, 1};
         }},
        {"bone indices",
         [](Primitive& p) {
             p.boneIndices = {0, 0, 0, 0};
         }},
        {"a NaN on both sides", [nan](Primitive& p) { p.positions[0] = nan; }},
    };
    for (const auto& [what, change] : rows) {
        Scene shown = wallScene({thickWall(0, 0, 1, 0)});
        Scene rebuilt = swappedMaterials(wallScene({thickWall(0, 0, 1, 0)}));
        change(rebuilt.meshes[0].primitives[0]);
        if (std::string(what) == "a NaN on both sides") shown.meshes[0].primitives[0].positions[0] = nan;
        const WallUploads uploads = merge(shown, rebuilt);
        EXPECT_EQ(sortedUnique(uploads.meshes), std::vector<std::size_t>{0}) << what;
        // The old mesh is let go before the new one looks for a place, so the new one lands in
        // slot 0. In the other order it would be appended as mesh 1.
        EXPECT_EQ(shown.meshes.size(), 1u) << what << ": the released slot is reused";
    }
}

// Three merges run into the same scene, each starting from what the last one left: three walls
// become two, then one, then three again. Slots and instances are emptied and reused, not erased,
// so indices after them, such as the object's 3, stay valid.
TEST(PutRebuiltWalls, aRemovedWallsMeshIsEmptiedAndItsSlotTakesTheNextNewMesh) {
    const std::vector<ThickWall> walls{thickWall(0, 0, 1, 0), thickWall(1, 0, 1, 1), thickWall(1, 1, 0, 1)};
    Scene shown = wallScene(walls);
    shown.instances.push_back(Instance{.mesh = 0, .name = "object", .part = Part::kObject}); // shares mesh 0

    // The middle wall taken down: the last wall's mesh moves into its slot, the last instance is left over.
    WallUploads uploads = merge(shown, wallScene({walls[0], walls[2]}, {0, 2}));
    // The rebuilt wall 1 has height 2 and, from i % 2, tiles. It equals neither old mesh 1, at
    // height 1, nor old mesh 2, which is brick, so it fills slot 1 as a new mesh and slot 2 ends
    // up empty.
    EXPECT_EQ(uploads.meshes, (std::vector<std::size_t>{1, 1, 2})) << "emptied and refilled, then emptied";
    EXPECT_TRUE(shown.meshes[2].primitives.empty());
    EXPECT_EQ(shown.meshes[1].primitives[0].positions[2], 2.0f);
    // A left-over instance keeps its place with mesh -1 and no records. It stays listed in
    // lotWalls->instances, so a later merge can take it up again.
    EXPECT_EQ(shown.instances[2].mesh, -1);
    EXPECT_TRUE(shown.instances[2].wallRecords.empty());
    EXPECT_EQ(shown.lotWalls->instances, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(shown.lotWalls->walls.size(), 2u);
    EXPECT_EQ(shown.walls.size(), 2u);
    EXPECT_EQ(sortedUnique(uploads.instances), (std::vector<std::size_t>{0, 1, 2}));

    // Now only the first wall: the second mesh reaches no use and is emptied too.
    uploads = merge(shown, wallScene({walls[0]}));
    EXPECT_EQ(uploads.meshes, std::vector<std::size_t>{1});
    EXPECT_EQ(shown.instances[1].mesh, -1);
    EXPECT_EQ(shown.lotWalls->instances, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(shown.meshes[0].primitives.size(), 1u) << "still drawn by the object";

    // Two new walls: their meshes go into the emptied slots, lowest first, and no mesh is appended.
    uploads = merge(shown, wallScene({walls[0], thickWall(5, 5, 6, 5), thickWall(6, 5, 6, 6)}, {0, 7, 8}));
    EXPECT_EQ(uploads.meshes, (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(shown.meshes.size(), 3u);
    EXPECT_EQ(shown.instances[1].mesh, 1);
    EXPECT_EQ(shown.instances[2].mesh, 2);
    EXPECT_EQ(shown.meshes[2].primitives[0].positions[2], 8.0f);
    EXPECT_EQ(shown.instances[2].wallRecords, std::vector<int>{2});
}

TEST(PutRebuiltWalls, oneRebuiltMeshDrawnByTwoWallsIsPlacedOnce) {
    const std::vector<ThickWall> walls{thickWall(0, 0, 1, 0), thickWall(1, 0, 1, 1)};
    Scene shown = wallScene(walls, {3, 4});
    Scene rebuilt = wallScene(walls, {5});
    // Both walls now draw rebuilt mesh 0, at height 5. The merge has to remember where it put that
    // mesh, or the second wall would store it once more.
    rebuilt.instances[1].mesh = 0;
    rebuilt.meshes.pop_back();
    const WallUploads uploads = merge(shown, rebuilt);
    EXPECT_EQ(shown.instances[0].mesh, shown.instances[1].mesh);
    EXPECT_EQ(shown.meshes[std::size_t(shown.instances[0].mesh)].primitives[0].positions[2], 5.0f);
    EXPECT_TRUE(shown.meshes[std::size_t(1 - shown.instances[0].mesh)].primitives.empty());
    EXPECT_EQ(shown.meshes.size(), 2u);
    EXPECT_EQ(sortedUnique(uploads.meshes), (std::vector<std::size_t>{0, 1}));
}

TEST(PutRebuiltWalls, moreWallsThanBeforeAppendInstancesAndSkipRebuiltOnesWithoutAMesh) {
    const std::vector<ThickWall> walls{thickWall(0, 0, 1, 0), thickWall(1, 0, 1, 1)};
    Scene shown = wallScene({walls[0]});
    Scene rebuilt = wallScene(walls);
    rebuilt.instances.push_back(wallInstance(9, {1})); // names no rebuilt mesh
    const WallUploads uploads = merge(shown, rebuilt);
    ASSERT_EQ(shown.instances.size(), 2u);
    EXPECT_EQ(shown.instances[1].mesh, 1);
    EXPECT_EQ(shown.lotWalls->instances, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(uploads.meshes, std::vector<std::size_t>{1});
    EXPECT_EQ(wrn::test::checkLotScene(shown), std::vector<std::string>{});
}

// A window cutting wall 1 of a row of three; the window is instance 3, after the wall instances.
class WindowCuts : public testing::Test {
protected:
    WindowCuts() : shown(wallScene(walls)) {
        shown.instances.push_back(Instance{.name = "window", .part = Part::kObject, .wallRecords = {1}});
    }

    // Rebuilds run one after another on the same scene, so gone records pass from one to the next.
    // The callback reads answer when asked, so a test sets it before the rebuild.
    WallUploads rebuildWith(std::vector<ThickWall> standing) {
        return merge(shown, wallScene(standing), [this](std::size_t instance) -> std::optional<bool> {
            if (instance != kWindow) return true;
            return answer;
        });
    }

    // The index holds through rebuilds with fewer walls because spare wall instances are kept. A
    // fourth wall would be appended behind the window, at 4.
    static constexpr std::size_t kWindow = 3;
    // Has to be declared before shown: the constructor builds shown from it, and members are
    // initialised in the order of declaration.
    const std::vector<ThickWall> walls{thickWall(0, 0, 1, 0), thickWall(1, 0, 2, 0), thickWall(2, 0, 3, 0)};
    Scene shown;
    std::optional<bool> answer = true;
};

TEST_F(WindowCuts, aDemolishedWallBecomesAGoneRecordAndComingBackCutsTheWindowAgain) {
    WallUploads uploads = rebuildWith({walls[0], walls[2]});
    EXPECT_TRUE(shown.instances[kWindow].wallRecords.empty());
    EXPECT_NE(std::find(uploads.instances.begin(), uploads.instances.end(), kWindow), uploads.instances.end());
    ASSERT_EQ(shown.lotWalls->gone.size(), 1u);
    EXPECT_EQ(shown.lotWalls->gone[0].wall.start, walls[1].start);
    EXPECT_EQ(shown.lotWalls->gone[0].instances, std::vector<std::size_t>{kWindow});

    // Built again, drawn the other way and a hair off: the same doubled midpoint, rounded, and storey.
    uploads = rebuildWith({walls[0], walls[2], thickWall(2.1f, 0, 1, 0.2f)});
    // The ends add up to 3.1 and 0.2, which round to 3 and 0, the same as 1 + 2 and 0 + 0 of the
    // old wall; which end comes first does not matter. The wall is now third, so the window gets
    // record 2 in place of 1.
    EXPECT_EQ(shown.instances[kWindow].wallRecords, std::vector<int>{2});
    EXPECT_TRUE(shown.lotWalls->gone.empty()) << "the window stands: the record is settled";
    EXPECT_NE(std::find(uploads.instances.begin(), uploads.instances.end(), kWindow), uploads.instances.end());
}

// With the window removed, the returning wall must not be cut. The record has to outlive the
// second rebuild, or the link between window and wall would be lost.
TEST_F(WindowCuts, aWallBackWhileTheWindowIsAwayKeepsACopyOfItsGoneRecord) {
    answer = false;
    rebuildWith({walls[0], walls[2]});
    rebuildWith(walls);
    EXPECT_TRUE(shown.instances[kWindow].wallRecords.empty());
    ASSERT_EQ(shown.lotWalls->gone.size(), 1u);
    EXPECT_EQ(shown.lotWalls->gone[0].instances, std::vector<std::size_t>{kWindow});
}

// The new wall has the same ends as the lost one, so the doubled midpoint (3, 0) agrees, and the
// level alone, 1 against 0, keeps the two apart.
TEST_F(WindowCuts, aWallOnAnotherStoreyIsNotTheWallThatWent) {
    rebuildWith({walls[0], walls[2], thickWall(1, 0, 2, 0, 1)});
    EXPECT_TRUE(shown.instances[kWindow].wallRecords.empty());
    EXPECT_EQ(shown.lotWalls->gone.size(), 1u);
}

// Unknown is not the same as removed: with false the record stays, as in the test of the window
// that is away, but with nullopt it is dropped. The cut list is cleared either way.
TEST_F(WindowCuts, anInstanceWithoutAnAnswerLeavesTheGoneRecordWhichThenGoes) {
    answer = std::nullopt;
    rebuildWith({walls[0], walls[2]});
    EXPECT_TRUE(shown.lotWalls->gone.empty());
    EXPECT_TRUE(shown.instances[kWindow].wallRecords.empty());
}

TEST_F(WindowCuts, cutsOfWallsThatStayFollowTheirNewRecordsAndOthersAreUntouched) {
    // Wall 2 becomes record 0 in the new order. The numbers -1 and 40 lie outside the lot's
    // records 0 to 2 and must pass through unchanged.
    shown.instances[kWindow].wallRecords = {2, -1, 40};
    rebuildWith({walls[2], walls[1]});
    EXPECT_EQ(shown.instances[kWindow].wallRecords, (std::vector<int>{0, -1, 40}));
    EXPECT_TRUE(shown.lotWalls->gone.empty());
}

// The map grows to the largest end row and does not shrink. Reach 300 turns 256 rows into 300 and
// gives the companion half of that, 150. Reach 256 just fits. With reach 1 a map of 4 rows stays
// at 4, and its companion at 128.
TEST(PutRebuiltWalls, growsTheWallLightMapToTheRowsItsRectanglesReach) {
    struct Row {
        unsigned rows;     // of the wall light map before
        int reach;         // the largest end row of the rebuilt rectangles
        unsigned wallRows; // after
        unsigned halfRows; // of the companion after
        bool listed;
    };
    for (const Row& row : {Row{256, 300, 300, 128, true}, Row{256, 256, 256, 128, false}, Row{4, 1, 4, 128, false}}) {
        const std::vector<ThickWall> walls{thickWall(0, 0, 1, 0)};
        Scene shown = wallScene(walls);
        shown.images = {Image{.width = 2, .height = row.rows}, Image{.width = 1, .height = 128}};
        shown.images[0].pixels.assign(std::size_t(2) * row.rows * 4, 7);
        shown.images[1].pixels.assign(128 * 4, 9);
        shown.lightMaps = wrn::scene::LightMaps{.wallImage = 0, .wallIncidenceImage = 1};
        Scene rebuilt = wallScene(walls);
        rebuilt.lightMaps = wrn::scene::LightMaps{.wallImage = 0, .wallIncidenceImage = 1};
        // The last number of a rectangle is its end row. The first ends at 1 and the second at
        // row.reach, so the size has to come from the largest.
        rebuilt.lightMaps->wallRects = {{{0, 0, 0, 1, 0}, {0, 0, 2, 1}}, {{0, 1, 0, 1, 1}, {0, 0, 2, row.reach}}};
        rebuilt.lightMaps->outdoorWalls = {{0, 1, 0, 1, 1}};
        const WallUploads uploads = merge(shown, rebuilt);
        EXPECT_EQ(shown.lightMaps->wallRects.size(), 2u);
        EXPECT_EQ(shown.lightMaps->outdoorWalls.size(), 1u);
        EXPECT_EQ(shown.images[0].height, row.wallRows) << row.reach;
        EXPECT_EQ(shown.images[0].pixels.size(), std::size_t(2) * row.wallRows * 4);
        if (!row.listed) {
            EXPECT_TRUE(uploads.images.empty()) << row.reach;
            EXPECT_EQ(shown.images[1].height, row.halfRows);
            continue;
        }
        EXPECT_EQ(uploads.images, (std::vector<int>{0, 1}));
        EXPECT_EQ(shown.images[1].height, 150u);
        EXPECT_EQ(shown.images[1].pixels.size(), 150u * 4);
        const std::vector<std::uint8_t>& grown = shown.images[0].pixels;
        EXPECT_EQ(grown[2 * 256 * 4 - 1], 7) << "the old rows stay";
        EXPECT_EQ(std::vector<std::uint8_t>(grown.end() - 8, grown.end()),
                  (std::vector<std::uint8_t>{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}));
        const std::vector<std::uint8_t>& half = shown.images[1].pixels;
        EXPECT_EQ(half[128 * 4 - 1], 9);
        EXPECT_EQ(std::vector<std::uint8_t>(half.end() - 4, half.end()),
                  (std::vector<std::uint8_t>{0x80, 0x80, 0xFF, 0xFF}));
    }
}

// The window (instance 1) cuts its wall's second side; the wall instance is 0.
struct CutScene {
    CutScene() : scene(wallScene({thickWall(0, 0, 1, 0)})) {
        LotWalls walls = *scene.lotWalls;
        walls.walls[0].masks = {"", "window_wallmask"};
        scene.lotWalls = std::make_shared<const LotWalls>(walls);
        scene.instances.push_back(Instance{.name = "window", .part = Part::kObject, .wallRecords = {0}});
    }
    Scene scene;
};

// Emptying the mask closes the hole. For a removed object the wall is kept in gone with its mask
// still set, so the copy has to hold the state from before the emptying. For an unknown one no
// copy is kept, and for a standing one nothing changes.
TEST(ForgetCutsOfObjectsAway, emptiesTheCutsOfObjectsAwayAndKeepsTheRemovedOnesWalls) {
    struct Row {
        const char* what;
        std::optional<bool> answer;
        bool emptied;
        std::size_t gone;
    };
    for (const Row& row :
         {Row{"removed", false, true, 1}, Row{"unknown", std::nullopt, true, 0}, Row{"standing", true, false, 0}}) {
        CutScene cut;
        // Holding the old LotWalls keeps it alive. Otherwise a new one could be given the same
        // address, and the comparison below would take it for unchanged.
        const std::shared_ptr<const LotWalls> before = cut.scene.lotWalls;
        forgetCutsOfObjectsAway(cut.scene, [&](std::size_t instance) -> std::optional<bool> {
            return instance == 1 ? row.answer : std::optional<bool>(true);
        });
        const LotWalls& walls = *cut.scene.lotWalls;
        EXPECT_EQ(cut.scene.lotWalls != before, row.emptied) << row.what;
        EXPECT_EQ(walls.walls[0].masks[1].empty(), row.emptied) << row.what;
        ASSERT_EQ(walls.gone.size(), row.gone) << row.what;
        if (row.gone) {
            EXPECT_EQ(walls.gone[0].wall.masks[1], "window_wallmask") << "the gone record keeps the hole";
            EXPECT_EQ(walls.gone[0].instances, std::vector<std::size_t>{1});
        }
        EXPECT_EQ(cut.scene.instances[1].wallRecords, std::vector<int>{0}) << "cut lists stay";
    }
}

TEST(ForgetCutsOfObjectsAway, wallsWithoutCutsAreLeftAsTheyAre) {
    CutScene cut;
    LotWalls walls = *cut.scene.lotWalls;
    walls.walls[0].masks = {};
    cut.scene.lotWalls = std::make_shared<const LotWalls>(walls);
    const std::shared_ptr<const LotWalls> before = cut.scene.lotWalls;
    forgetCutsOfObjectsAway(cut.scene, [](std::size_t) { return std::optional<bool>(false); });
    EXPECT_EQ(cut.scene.lotWalls, before);
}

// The window at 1 and the lamp at 2 both cut wall 0. The second object is added to that wall's
// record instead of starting another.
TEST(ForgetCutsOfObjectsAway, aSecondObjectAwayJoinsTheWallsGoneRecord) {
    CutScene cut;
    cut.scene.instances.push_back(Instance{.name = "lamp", .part = Part::kObject, .wallRecords = {0}});
    forgetCutsOfObjectsAway(cut.scene, [](std::size_t i) { return std::optional<bool>(i == 0); });
    ASSERT_EQ(cut.scene.lotWalls->gone.size(), 1u);
    EXPECT_EQ(cut.scene.lotWalls->gone[0].instances, (std::vector<std::size_t>{1, 2}));
}

// Instance 4 stands, 5 is removed and 6 is unknown. The first record is kept because of 4, with 5
// still in its list; {5} and {6} have no standing object and are dropped.
TEST(GoneWithObjectsStanding, keepsTheRecordsWithAStandingObject) {
    LotWalls walls;
    walls.gone = {{thickWall(0, 0, 1, 0), {4, 5}}, {thickWall(1, 0, 2, 0), {5}}, {thickWall(2, 0, 3, 0), {6}}};
    const std::vector<LotWalls::Gone> kept = goneWithObjectsStanding(walls, [](std::size_t i) -> std::optional<bool> {
        if (i == 6) return std::nullopt;
        return i == 4;
    });
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].wall.start, walls.gone[0].wall.start);
    EXPECT_EQ(kept[0].instances, (std::vector<std::size_t>{4, 5}));
}

// Over a whole lot scene, as the wall tool redraws it.
class LotWallsMerge : public testing::Test {
protected:
    LotWallsMerge() : shown(lot.fresh(lot.base.lot())) {}
    MergeLot lot;
    Scene shown;
};

// The second pass merges into what the first one left, so it catches a merge whose own result does
// not compare equal to the next rebuild.
TEST_F(LotWallsMerge, redrawingAnUnchangedLotSendsNoMeshAndNoPicture) {
    const std::size_t meshes = shown.meshes.size(), materials = shown.materials.size();
    ASSERT_FALSE(shown.lotWalls->instances.empty());
    for (int pass = 0; pass < 2; ++pass) {
        const WallUploads uploads = lot.redrawWalls(shown, lot.base.lot(), kAllStand);
        EXPECT_TRUE(uploads.meshes.empty()) << pass;
        EXPECT_TRUE(uploads.images.empty()) << pass;
        EXPECT_EQ(sortedUnique(uploads.instances), sortedUnique(shown.lotWalls->instances)) << pass;
        EXPECT_EQ(shown.meshes.size(), meshes);
        EXPECT_EQ(shown.materials.size(), materials);
        EXPECT_EQ(wrn::test::checkLotScene(shown), std::vector<std::string>{});
    }
}

// Compares meshes across two scenes. Materials go by name, since one material may have a different
// index in each scene, and a negative index counts as no name. Group values and colours are not
// compared.
bool sameDrawing(const Mesh& a, const Mesh& b, const Scene& sa, const Scene& sb) {
    if (a.primitives.size() != b.primitives.size()) return false;
    for (std::size_t p = 0; p < a.primitives.size(); ++p) {
        const Primitive& x = a.primitives[p];
        const Primitive& y = b.primitives[p];
        const auto name = [](const Scene& s, int m) { return m >= 0 ? s.materials.at(std::size_t(m)).name : ""; };
        if (name(sa, x.material) != name(sb, y.material) || x.positions != y.positions || x.uvs != y.uvs ||
            x.uvs2 != y.uvs2 || x.normals != y.normals || x.indices != y.indices)
            return false;
    }
    return true;
}

// The stub is first given the whole scene, then just what the merge lists. A mesh that was sent
// must be new or different, and an old mesh that was not sent must be the same, which rules out
// needless uploads as well as missed ones.
TEST_F(LotWallsMerge, theRendererIsSentOnlyTheMeshesThatChanged) {
    wrn::test::StubRenderer renderer;
    renderer.addMaterials(shown);
    renderer.addMeshes(shown);
    for (std::size_t i = 0; i < shown.instances.size(); ++i)
        renderer.setInstance(shown, i);
    const Scene before = shown;
    wrn::content::Lot edited = lot.base.lot();
    const std::unique_ptr<wrn::content::WallManager> walls = lot.wallsOf(edited);
    ASSERT_TRUE(walls->add(MergeLot::I::kPlainStyle, "brick", "tiles", {8, 8, 9, 8, 0}));
    ASSERT_TRUE(walls->remove({2, 2, 3, 2, 0}));
    MergeLot::keep(*walls, edited);
    renderer.calls.clear();

    const WallUploads uploads = lot.redrawWalls(shown, edited, kAllStand);
    // uploads.meshes may name slots past the old mesh count, so the scene's appended materials and
    // meshes are added before replaceMeshes gets the list.
    renderer.addMaterials(shown);
    renderer.addMeshes(shown);
    renderer.replaceMeshes(shown, uploads.meshes);
    for (const std::size_t instance : sortedUnique(uploads.instances))
        renderer.setInstance(shown, instance);

    EXPECT_EQ(renderer.calls, (std::vector<std::string>{"addMaterials", "addMeshes", "replaceMeshes"}));
    ASSERT_EQ(renderer.replacedMeshes.size(), 1u);
    ASSERT_FALSE(renderer.replacedMeshes[0].empty());
    for (const std::size_t mesh : renderer.replacedMeshes[0])
        EXPECT_TRUE(mesh >= before.meshes.size() ||
                    !sameDrawing(before.meshes[mesh], shown.meshes[mesh], before, shown))
            << "mesh " << mesh << " was sent again unchanged";
    for (std::size_t mesh = 0; mesh < before.meshes.size(); ++mesh)
        if (std::find(uploads.meshes.begin(), uploads.meshes.end(), mesh) == uploads.meshes.end()) {
            EXPECT_TRUE(sameDrawing(before.meshes[mesh], shown.meshes[mesh], before, shown)) << "mesh " << mesh;
        }
    // What the renderer holds of every instance is what the scene now holds.
    ASSERT_EQ(renderer.instances.size(), shown.instances.size());
    // An instance that changed but was left out of uploads.instances would still have its old
    // mesh, records or place in the renderer and differ here.
    for (std::size_t i = 0; i < shown.instances.size(); ++i) {
        EXPECT_EQ(renderer.instances[i].mesh, shown.instances[i].mesh) << i;
        EXPECT_EQ(renderer.instances[i].wallRecords, shown.instances[i].wallRecords) << i;
        EXPECT_EQ(renderer.instances[i].transform.m, shown.instances[i].transform.m) << i;
    }
    EXPECT_EQ(wrn::test::checkLotScene(shown), std::vector<std::string>{});
}

} // namespace
} // namespace app::mergetest
