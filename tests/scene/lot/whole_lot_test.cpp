/*
 * Builds one lot holding a room, a gable roof, a pool, a pond and a handful of objects, writes it
 * to a package file and turns it into a scene with addLot. The fixture lays and saves the lot once
 * for each test; a test then calls build, which must come before it reads the builder's scene. The
 * tests check the counts, the holes that doors and windows make, the wall under the gable, and
 * that two builds agree. The helpers between them measure the meshes of wall instances.
 */
#include "scene/lot/lot_scene.h"

#include "scene/lot/thick_walls.h"
#include "support/lot_scene_check.h"
#include "support/lot_scene_install.h"
#include "support/scene_check.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace wrn::test {
namespace {

using I = LotSceneInstall;
using scene::ThickWall;
using scene::WallPoint;

// The lot's width and depth in tiles; corner heights need one more point each way, 0 to 10.
constexpr int kSide = 10;
constexpr float kStorey = 3;

// Room walls a tile long round x 1 to 4, y 1 to 4 on the ground; a floor-to-roof wall on the gable roof's west
// end above them; pool walls a tile long round the 3 x 2 pool at x 6 to 9, y 6 to 8 on the storey below.
struct Laid {
    // Raised before each wall is laid, so it is both the next wall's id, starting at 1, and the
    // total that the scene's wall count must equal: 12 for the room, 1 for the gable and 10 for
    // the pool.
    int walls = 0;
};

// Lays walls a tile long round the rectangle, going +x first and then +y. With x0 < x1 and y0 < y1
// the outside is then on each wall's right, its first side, which is why the outside pattern goes
// before the inside one.
void ring(LotBuilder& lot, Laid& laid, int storey, int x0, int y0, int x1, int y1, std::uint32_t style,
          std::int16_t outside, std::int16_t inside) {
    // The first corner is repeated at the end so that the last pair closes the ring.
    const std::vector<std::array<int, 2>> corners{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    for (std::size_t c = 0; c + 1 < corners.size(); ++c) {
        const auto [ax, ay] = corners[c];
        const auto [bx, by] = corners[c + 1];
        // Each side runs along one axis, so one of the two terms is zero and the sum is the number
        // of tiles.
        const int steps = std::abs(bx - ax) + std::abs(by - ay);
        for (int k = 0; k < steps; ++k) {
            // The sign of the step on each axis, 1, 0 or -1. From (1, 1) to (4, 1) it is (1, 0),
            // so the walls start at x 1, 2 and 3.
            const float sx = float(bx > ax) - float(bx < ax), sy = float(by > ay) - float(by < ay);
            const LotPoint from{float(ax) + sx * float(k), float(ay) + sy * float(k)};
            const LotPoint to{from.x + sx, from.y + sy};
            ++laid.walls;
            lot.wall(std::uint32_t(laid.walls), storey, from, to, style, outside, inside);
        }
    }
}

// The footprint is the room's own square, x and y 1 to 4, one level above the room's floor, so the
// ends stand over the room's west and east walls.
roofs::Roof gableRoof() {
    roofs::Roof roof;
    roof.id = 1;
    roof.x1 = 1, roof.y1 = 1, roof.x2 = 4, roof.y2 = 4;
    roof.level = 1;
    roof.shape = 4; // a gable whose ends face west and east
    roof.word8 = I::kRoofPattern;
    roof.slope = 0.5f;
    return roof;
}

// Two floored storeys over a basement, the room below a gable roof, a door in the room's south wall and a window in
// its east wall, a table with a plate on it and a lamp inside, a Zora, a pool with one curved corner, a pond and
// two terrain paints.
LotBuilder wholeLot(Laid& laid) {
    // Three levels with the lowest storey at -1, so a level index is the storey plus one: level 0
    // is the basement at height -3, level 1 the ground at 0 and level 2 the upper storey at 3.
    // Heights, floors and quarter flags below take the level, walls the storey.
    LotBuilder lot(kSide, kSide, 3, -1);
    I::addTypes(lot);
    for (int level = 0; level < 3; ++level)
        for (int x = 0; x <= kSide; ++x)
            for (int y = 0; y <= kSide; ++y)
                lot.height(level, x, y, kStorey * float(level - 1));
    // The ground is solid but over the pool, where it is open.
    const auto inPool = [](int x, int y) { return x >= 6 && x < 9 && y >= 6 && y < 8; };
    for (int x = 0; x < kSide; ++x)
        for (int y = 0; y < kSide; ++y)
            for (int q = 0; q < 4; ++q)
                lot.quarterFlag(1, x, y, q, inPool(x, y) ? 0 : 1);
    // Floors both the room and the storey over it. The upper level's quarters are marked solid
    // here because the loop before this one marks only the ground.
    for (int x = 1; x < 4; ++x)
        for (int y = 1; y < 4; ++y)
            for (int q = 0; q < 4; ++q)
                lot.floor(1, x, y, q, 1).floor(2, x, y, q, 1).quarterFlag(2, x, y, q, 1);
    // The pool's bottom lies on level 0, under the tiles left open on the ground, and has a floor
    // pattern of its own.
    for (int x = 6; x < 9; ++x)
        for (int y = 6; y < 8; ++y)
            for (int q = 0; q < 4; ++q)
                lot.floor(0, x, y, q, 2);
    ring(lot, laid, 0, 1, 1, 4, 4, I::kPlainStyle, 1, 2);
    ++laid.walls;
    // One wall three tiles long, unlike the tile-long ones of the rings, so that the middle of the
    // gable falls inside a single wall.
    lot.wall(std::uint32_t(laid.walls), 1, {1, 1}, {1, 4}, I::kRoofStyle, 3, 3);
    ring(lot, laid, -1, 6, 6, 9, 8, I::kPoolStyle, 2, 2);
    lot.roof(gableRoof());
    lot.poolCorner(6, 7, 0); // its pattern wall is the pool's north wall from (6, 8)
    for (int x = 6; x <= 9; ++x)
        for (int y = 1; y <= 3; ++y)
            lot.pond(x, y, 0.4f);
    lot.terrainTexture("lotbase").paint(I::kPaints[0], 200).paint(I::kPaints[1], 90);
    I::addObject(lot, 1, I::kDoor, 2.5f, 1.5f, 1, 2, "door");
    I::addObject(lot, 2, I::kWindow, 3.5f, 2.5f, 1, 2, "window");
    I::addObject(lot, 3, I::kTable, 2.5f, 3.5f, 1, 2, "table");
    I::addObject(lot, 4, I::kPlate, 1.5f, 3.5f, 1, 2, "plate");
    // Puts object 4, the plate, in slot 0 of object 3, the table; this is the one object the scene
    // counts as standing in a slot.
    I::hold(lot, 3, 0, 4);
    I::addObject(lot, 5, I::kLamp, 1.5f, 2.5f, 1, 2, "lamp");
    I::addObject(lot, 6, I::kZora, 2.5f, 2.5f); // a person has no scene record
    return lot;
}

class WholeLot : public testing::Test {
protected:
    // Laying the lot counts the walls in `laid`, and opening the assets needs `install`. Members
    // are set up in the order they are declared, so those two must stay declared before `lot` and
    // `assets`. The folders have to exist before the package is written into them.
    WholeLot() : lot(wholeLot(laid)), assets(install.open()) {
        const std::filesystem::path hood = folder / "Hood";
        file = hood / "Lots" / "Hood_Lot1.package";
        std::filesystem::create_directories(file.parent_path());
        lot.package().write(file);
        I::addCharacter(hood);
    }

    // Puts a new builder in the caller's pointer, dropping one already there, so each build starts
    // from a new scene while the fixture's assets and lot file serve them all.
    scene::LotSceneStats build(std::unique_ptr<scene::SceneBuilder>& builder) const {
        builder = std::make_unique<scene::SceneBuilder>(scene::SceneBuilder{.assets = *assets});
        return scene::addLot(*builder, file, true);
    }

    // The scene's record of the wall from `from` to `to` on the storey.
    static int recordOf(const scene::Scene& scene, WallPoint from, WallPoint to, int level) {
        // Compares coordinates exactly, which works because the walls asked for lie on whole
        // tiles. The direction matters: a wall laid from `to` to `from` is not found. Callers
        // check for -1 before they use the index.
        for (std::size_t r = 0; r < scene.walls.size(); ++r)
            if (scene.walls[r].start == from && scene.walls[r].end == to && scene.walls[r].level == level)
                return int(r);
        return -1;
    }

    // The wall instance drawing only that record, full or cut down.
    static const scene::Instance* wallInstance(const scene::Scene& scene, int record, bool cutDown) {
        // An instance that draws several records doesn't match, even if this one is among them.
        // The pointer goes into the scene's own list, so it holds only while that list stays
        // unchanged.
        for (const scene::Instance& instance : scene.instances)
            if (instance.name == "wall" && instance.cutVersion == cutDown &&
                instance.wallRecords == std::vector{record})
                return &instance;
        return nullptr;
    }

    LotSceneInstall install;
    TempFolder folder;
    Laid laid;
    LotBuilder lot;
    std::unique_ptr<scene::Assets> assets;
    std::filesystem::path file;
};

// Six objects are laid, but the one of the Zora type becomes an actor: that makes five objects,
// one left out and one Zora. The two wall cuts are the door's and the window's.
TEST_F(WholeLot, CountsEveryPartAndHoldsTogether) {
    std::unique_ptr<scene::SceneBuilder> builder;
    const scene::LotSceneStats stats = build(builder);
    const scene::Scene& scene = builder->scene;
    EXPECT_EQ(stats.wallCuts, 2u);
    EXPECT_EQ(stats.objects, 5u);
    EXPECT_EQ(stats.objectsLeftOut, 1u);
    EXPECT_EQ(stats.objectsInSlots, 1u);
    EXPECT_EQ(stats.modelsNotFound, 0u);
    EXPECT_EQ(stats.zora, 1u);
    EXPECT_EQ(stats.roofs, 1u);
    EXPECT_EQ(stats.terrainPaints, 2u);
    EXPECT_EQ(stats.walls, std::uint64_t(laid.walls));
    for (const content::LotObject& object : lot.lot().objects) {
        // The space keeps an id from matching a longer one that begins with the same digits, such
        // as 1 and 10.
        const std::string start = std::to_string(object.instance) + " ";
        EXPECT_TRUE(std::any_of(stats.notes.begin(), stats.notes.end(),
                                [&](const std::string& note) { return note.starts_with(start); }))
            << "no note of object " << object.instance;
    }
    EXPECT_EQ(checkLotScene(scene), std::vector<std::string>{});

    ASSERT_EQ(scene.actors.size(), 1u);
    EXPECT_EQ(scene.actors[0].id, 6);
    EXPECT_EQ(scene.placedObjects.size(), 5u);
    std::size_t roofInstances = 0, poolWater = 0, curvedCorners = 0, ponds = 0;
    for (const scene::Instance& instance : scene.instances) {
        roofInstances += instance.name == "roof";
        poolWater += instance.name == "pool water";
        curvedCorners += instance.name == "curved pool wall";
        ponds += instance.name == "pond water";
    }
    EXPECT_EQ(roofInstances, 1u);
    EXPECT_EQ(poolWater, 1u);
    EXPECT_EQ(curvedCorners, 1u);
    EXPECT_EQ(ponds, 1u);
    // Only the roof's top materials are roof materials.
    std::size_t roofMaterials = 0;
    for (const scene::Material& material : scene.materials) {
        // Checked both ways: a rooftop region must be flagged as roof, and nothing else may be.
        EXPECT_EQ(material.roof, material.name.starts_with("rooftop region")) << material.name;
        roofMaterials += material.roof;
    }
    EXPECT_EQ(roofMaterials, 3u);
}

// Heights are read from the mesh as stored, without the instance's transform. Positions are flat
// x, y, z triples, so the heights start at index 2 and come every third value. A mesh without
// vertices gives -1e9.
float topOf(const scene::Scene& scene, const scene::Instance& instance) {
    float top = -1e9f;
    for (const scene::Primitive& p : scene.meshes.at(std::size_t(instance.mesh)).primitives)
        for (std::size_t v = 2; v < p.positions.size(); v += 3)
            top = std::max(top, p.positions[v]);
    return top;
}

// The area of the instance's flat triangles at the height, seen from above.
float capArea(const scene::Scene& scene, const scene::Instance& instance, float height) {
    float area = 0;
    for (const scene::Primitive& p : scene.meshes.at(std::size_t(instance.mesh)).primitives)
        for (std::size_t t = 0; t + 2 < p.indices.size(); t += 3) {
            const float* a = &p.positions[3 * p.indices[t]];
            const float* b = &p.positions[3 * p.indices[t + 1]];
            const float* c = &p.positions[3 * p.indices[t + 2]];
            // All three corners must be at the height, or a side face that merely touches the top
            // edge would be counted.
            if (std::abs(a[2] - height) > 1e-4f || std::abs(b[2] - height) > 1e-4f || std::abs(c[2] - height) > 1e-4f)
                continue;
            // Half the cross product of two edges; taking it without its sign makes the winding
            // irrelevant. Corners (0, 0), (1, 0) and (0, 0.15) give 0.075.
            area += std::abs((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1])) / 2;
        }
    return area;
}

// The cut-down cap's triangles whose middle lies along the wall between the two fractions.
std::size_t capTrianglesBetween(const scene::Scene& scene, const scene::Instance& instance, float height,
                                WallPoint from, WallPoint to, float low, float high) {
    // A triangle's middle is the mean of its corners, dropped onto the wall's line: 0 is at `from`
    // and 1 at `to`, so `low` and `high` don't depend on the wall's length. The lot's coordinates
    // are compared with the mesh's directly, without a transform.
    std::size_t count = 0;
    const float dx = to[0] - from[0], dy = to[1] - from[1];
    for (const scene::Primitive& p : scene.meshes.at(std::size_t(instance.mesh)).primitives)
        for (std::size_t t = 0; t + 2 < p.indices.size(); t += 3) {
            float mx = 0, my = 0;
            bool flat = true;
            for (std::size_t k = 0; k < 3; ++k) {
                const float* v = &p.positions[3 * p.indices[t + k]];
                flat = flat && std::abs(v[2] - height) <= 1e-4f;
                mx += v[0] / 3, my += v[1] / 3;
            }
            const float along = ((mx - from[0]) * dx + (my - from[1]) * dy) / (dx * dx + dy * dy);
            count += flat && along > low && along < high;
        }
    return count;
}

// Follows each opening from the object to the drawn wall: the object's instance must name the
// wall's record, the wall must carry the mask on the side facing the object, the mask's picture
// must be open around the object's place, and the full and cut-down meshes must show it in their
// caps.
TEST_F(WholeLot, DoorsAndWindowsCutTheWallsTheyStandIn) {
    struct Opening {
        std::uint32_t object;
        WallPoint at;
        WallPoint from;
        WallPoint to;
        const char* mask;
        bool reachesFloor;
    };
    // Each object stands half a tile from its wall: the door at (2.5, 1.5) by the south wall along
    // y 1, the window at (3.5, 2.5) by the east wall along x 4. The flag says whether the opening
    // goes down to the picture's last row.
    const Opening openings[] = {{1, {2.5f, 1.5f}, {2, 1}, {3, 1}, I::kDoorMask, true},
                                {2, {3.5f, 2.5f}, {4, 2}, {4, 3}, I::kWindowMask, false}};
    std::unique_ptr<scene::SceneBuilder> builder;
    build(builder);
    const scene::Scene& scene = builder->scene;
    ASSERT_TRUE(scene.lotWalls);
    for (const Opening& o : openings) {
        SCOPED_TRACE(o.mask);
        const int record = recordOf(scene, o.from, o.to, 1);
        ASSERT_GE(record, 0);
        const auto drawn = std::find_if(scene.instances.begin(), scene.instances.end(),
                                        [&](const scene::Instance& i) { return i.objectId == o.object; });
        ASSERT_NE(drawn, scene.instances.end());
        EXPECT_EQ(drawn->wallRecords, std::vector<int>{record});

        // Records count through the whole scene, while the lot's own list starts at
        // firstWallRecord, so the index has to be shifted.
        const ThickWall& wall = scene.lotWalls->walls.at(std::size_t(record - scene.lotWalls->firstWallRecord));
        ASSERT_EQ(wall.start, o.from);
        const float dx = o.to[0] - o.from[0], dy = o.to[1] - o.from[1];
        // The first side lies right of the wall's direction.
        const std::size_t facing = (o.at[0] - o.from[0]) * dy - (o.at[1] - o.from[1]) * dx > 0 ? 0 : 1;
        EXPECT_EQ(wall.masks[facing], o.mask);
        EXPECT_EQ(wall.masks[1 - facing], "");
        EXPECT_EQ(wall.sideMaterials[facing], wall.plainMaterials[facing] + " cut by " + o.mask);
        const float along = ((o.at[0] - o.from[0]) * dx + (o.at[1] - o.from[1]) * dy) / (dx * dx + dy * dy);
        // The second side is seen from the other way, so its picture runs from the wall's end back
        // to its start. Both objects stand halfway along, at 0.5.
        const float place = facing == 0 ? along : 1 - along;
        int openRows = 0;
        bool bottomOpen = false;
        // Reads the mask one row at a time, since over a taller range holes lists only columns
        // open in all its rows, and the window is not open all the way down.
        for (int row = 0; row < I::kMaskSide; ++row) {
            const float top = float(row) / I::kMaskSide, bottom = float(row + 1) / I::kMaskSide;
            const std::vector<scene::HoleRun> runs = scene::holes(*builder, wall.sideMaterials[facing], top, bottom);
            if (runs.empty()) continue;
            ++openRows;
            // Each open row overwrites this, so after the loop it is true only if the last row,
            // the one at the floor, is open.
            bottomOpen = row + 1 == I::kMaskSide;
            ASSERT_EQ(runs.size(), 1u) << "row " << row;
            EXPECT_NEAR((runs[0][0] + runs[0][1]) / 2, place, 0.05f) << "row " << row;
        }
        EXPECT_GT(openRows, 0);
        EXPECT_EQ(bottomOpen, o.reachesFloor);

        const scene::Instance* full = wallInstance(scene, record, false);
        const scene::Instance* cutDown = wallInstance(scene, record, true);
        ASSERT_TRUE(full && cutDown);
        const float fullCap = capArea(scene, *full, topOf(scene, *full));
        const float cutTop = topOf(scene, *cutDown);
        const float cutCap = capArea(scene, *cutDown, cutTop);
        ASSERT_GT(fullCap, 0);
        // A door's opening goes through the height of the cut, so the cut-down wall's cap has a
        // gap: over a tenth of the area is missing and no cap triangle has its middle in the
        // wall's central fifth. The window leaves the cap whole, as large as the full wall's.
        if (o.reachesFloor) {
            EXPECT_LT(cutCap, fullCap * 0.9f);
            EXPECT_EQ(capTrianglesBetween(scene, *cutDown, cutTop, o.from, o.to, 0.4f, 0.6f), 0u);
        } else {
            EXPECT_NEAR(cutCap, fullCap, 1e-4f);
        }
    }
}

// The gable's highest point is halfway along the wall, at y 2.5. The mesh needs a vertex there,
// where the roof bends: with none, `top` would stay at -1e9 and the last check would fail.
TEST_F(WholeLot, TheGableWallRisesToTheRoofsUnderside) {
    std::unique_ptr<scene::SceneBuilder> builder;
    build(builder);
    const scene::Scene& scene = builder->scene;
    const int record = recordOf(scene, {1, 1}, {1, 4}, 2);
    ASSERT_GE(record, 0);
    const ThickWall& wall = scene.lotWalls->walls.at(std::size_t(record - scene.lotWalls->firstWallRecord));
    ASSERT_EQ(wall.ceiling.roofs.size(), 1u);
    const scene::Instance* drawn = wallInstance(scene, record, false);
    ASSERT_TRUE(drawn);
    float top = -1e9f;
    for (const scene::Primitive& p : scene.meshes.at(std::size_t(drawn->mesh)).primitives)
        for (std::size_t v = 0; v < p.positions.size(); v += 3)
            if (std::abs(p.positions[v + 1] - 2.5f) < 1e-4f) top = std::max(top, p.positions[v + 2]);
    // The fallback of -1 is below anything the roof could give here, so a ceiling that found no
    // roof fails the next check. The wall's foot is at 3, and the middle must be over 1 above it.
    const float underside = wall.ceiling.at(1, 2.5f, -1);
    EXPECT_GT(underside, kStorey + 1);
    EXPECT_NEAR(top, underside, 1e-4f);
}

// What of an instance and a material the drawing reads, for telling two builds apart.
auto instanceFacts(const scene::Instance& i) {
    // Two instances are compared in one go through this tuple, so a difference in a field not
    // listed goes unnoticed; a new field that the drawing reads has to be added here.
    return std::tuple(i.name, i.mesh, i.transform.m, int(i.part), i.level, i.objectId, i.wallRecords, i.cutVersion,
                      i.lightMap, i.lightMapSecond, i.hidden, i.sunShaded, i.shadowMesh);
}

auto materialFacts(const scene::Material& m) {
    return std::tuple(m.name, m.color, m.texture, int(m.alphaMode), m.cutout, m.mirrorMask, m.twoSided, m.unlit, m.roof,
                      m.normalMap, m.layer);
}

// Each list's size is checked before its elements are compared by index. Order counts as well as
// content: the same instances, materials or triangles in another order fail.
TEST_F(WholeLot, BuildingTwiceGivesTheSameScene) {
    std::unique_ptr<scene::SceneBuilder> first, second;
    build(first);
    build(second);
    const scene::Scene& a = first->scene;
    const scene::Scene& b = second->scene;
    ASSERT_EQ(a.instances.size(), b.instances.size());
    for (std::size_t i = 0; i < a.instances.size(); ++i)
        EXPECT_EQ(instanceFacts(a.instances[i]), instanceFacts(b.instances[i])) << a.instances[i].name;
    ASSERT_EQ(a.materials.size(), b.materials.size());
    for (std::size_t m = 0; m < a.materials.size(); ++m)
        EXPECT_EQ(materialFacts(a.materials[m]), materialFacts(b.materials[m])) << a.materials[m].name;
    const std::vector<WorldTriangle> ta = worldTriangles(a);
    const std::vector<WorldTriangle> tb = worldTriangles(b);
    ASSERT_EQ(ta.size(), tb.size());
    // Two empty scenes would agree as well, so this makes sure there is something to compare.
    EXPECT_GT(ta.size(), 100u);
    // Differences are summed into one count, so a changed build gives a single failure rather than
    // one for each triangle. Corners are compared exactly, with no tolerance.
    std::size_t differing = 0;
    for (std::size_t t = 0; t < ta.size(); ++t)
        differing += ta[t].material != tb[t].material || ta[t].corners != tb[t].corners;
    EXPECT_EQ(differing, 0u);
}

} // namespace
} // namespace wrn::test
