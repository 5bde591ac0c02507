/*
 * Checks that joining alike instances into world-space meshes changes how a scene is stored but
 * not the triangles it shows. A test starts from the fixture's small scene, places instances,
 * copies the scene, calls mergeAlike with a cell size and compares: the sorted world triangles
 * have to agree, and the instance, mesh and primitive lists have to show what was joined. The
 * number returned counts the instances of which something was joined, not the meshes made. Table
 * tests call fresh() for each row, as merging rewrites the scene in place.
 */
#include "scene/assets/open_assets.h"
#include "scene/builder/merge.h"
#include "scene/builder/scene_builder.h"
#include "support/scene_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace wrn::test {
namespace {

using scene::AlphaMode;
using scene::Instance;
using scene::Mesh;
using scene::Part;
using scene::Primitive;
using scene::Scene;
using scene::SceneBuilder;
using scene::Transform;

// A fan over `vertices` points with a normal and a second direction along x (so turning shows), and texture
// coordinates that tell the vertices apart.
Primitive fan(std::size_t vertices, const std::string& name = "body") {
    Primitive p{.name = name};
    for (std::size_t k = 0; k < vertices; ++k) {
        const float f = static_cast<float>(k);
        p.positions.insert(p.positions.end(), {std::fmod(f, 10.0f) * 0.1f, std::floor(f / 10) * 0.1f, f * 0.01f});
        p.normals.insert(p.normals.end(), {1, 0, 0});
        p.directions.insert(p.directions.end(), {0, 1, 0});
        p.uvs.insert(p.uvs.end(), {f, -f});
    }
    // Writing k + 1 < vertices rather than k < vertices - 1 keeps the unsigned difference from
    // wrapping at 0 vertices. A fan of n points has n - 2 triangles, so 100 points give 98.
    for (std::uint32_t k = 1; k + 1 < vertices; ++k)
        p.indices.insert(p.indices.end(), {0, k, k + 1});
    return p;
}

class Merging : public testing::Test {
protected:
    void SetUp() override {
        install.addPack("The Zora 2");
        assets = openAssets(install);
        // This replaces just the builder, so the assets are opened once per test even where a
        // table calls it again for each row.
        fresh();
    }

    // An empty scene with three materials and eight lightings.
    void fresh() {
        builder = std::make_unique<SceneBuilder>(SceneBuilder{.assets = *assets});
        // The opaque material comes first and so is number 0, which a row further down relies on
        // when it marks materials[0] as a pool surface. Being lower than glass, it also comes
        // first in a mesh built from a map of both.
        opaque = builder->addMaterial("opaque", {.name = "opaque"});
        tested = builder->addMaterial("tested", {.name = "tested", .alphaMode = AlphaMode::kAlphaTest});
        glass = builder->addMaterial("glass", {.name = "glass", .alphaMode = AlphaMode::kBlend});
        // The tests use lighting numbers up to 7, so eight entries make them valid.
        builder->scene.lightings.resize(8);
    }

    Scene& scene() { return builder->scene; }
    int mesh(std::size_t vertices, int material, const std::string& name = "box") {
        return builder->addMesh(name, {{material, fan(vertices)}});
    }
    // Returns the placed instance itself, so a test can change it in the scene. Use it before
    // placing another, which may move the instances.
    Instance& place(int mesh, float x, float y, float turn = 0, Part part = Part::kScenery) {
        return *builder->place(mesh, "thing", Transform::at(x, y, 0.5f, turn), part, 0);
    }

    SceneInstall install;
    std::unique_ptr<scene::Assets> assets;
    // Members are destroyed in reverse order, so the builder made from *assets goes before the
    // assets, and those before the install.
    std::unique_ptr<SceneBuilder> builder;
    int opaque = -1;
    int tested = -1;
    int glass = -1;
};

using Corners = std::array<std::array<float, 3>, 3>;

// Merging changes the order of instances and primitives, so triangles are sorted by material and
// then by corners before two scenes are compared.
std::vector<std::pair<int, Corners>> sortedTriangles(const Scene& scene) {
    std::vector<std::pair<int, Corners>> out;
    for (const WorldTriangle& t : worldTriangles(scene))
        out.emplace_back(t.material, t.corners);
    std::sort(out.begin(), out.end());
    return out;
}

void expectSameTriangles(const Scene& before, const Scene& after) {
    const auto a = sortedTriangles(before);
    const auto b = sortedTriangles(after);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].first, b[i].first) << i;
        // Corners get a small tolerance, since merged positions are stored after being transformed
        // and may differ by float rounding.
        for (std::size_t c = 0; c < 3; ++c)
            for (std::size_t d = 0; d < 3; ++d)
                ASSERT_NEAR(a[i].second[c][d], b[i].second[c][d], 1e-5f) << i;
    }
}

// What merging may change, member for member.
void expectSameScene(const Scene& a, const Scene& b) {
    ASSERT_EQ(a.meshes.size(), b.meshes.size());
    for (std::size_t m = 0; m < a.meshes.size(); ++m) {
        const Mesh& x = a.meshes[m];
        const Mesh& y = b.meshes[m];
        EXPECT_EQ(x.name, y.name);
        ASSERT_EQ(x.primitives.size(), y.primitives.size());
        EXPECT_EQ(x.joints.size(), y.joints.size());
        for (std::size_t p = 0; p < x.primitives.size(); ++p) {
            const Primitive& s = x.primitives[p];
            const Primitive& t = y.primitives[p];
            EXPECT_EQ(std::tie(s.material, s.name, s.positions, s.normals, s.uvs, s.directions, s.indices),
                      std::tie(t.material, t.name, t.positions, t.normals, t.uvs, t.directions, t.indices));
        }
    }
    ASSERT_EQ(a.instances.size(), b.instances.size());
    for (std::size_t i = 0; i < a.instances.size(); ++i) {
        const Instance& s = a.instances[i];
        const Instance& t = b.instances[i];
        EXPECT_EQ(std::tie(s.mesh, s.name, s.transform.m, s.part, s.level, s.objectId, s.lighting, s.primitiveSun,
                           s.primitiveLightings, s.shadowMesh),
                  std::tie(t.mesh, t.name, t.transform.m, t.part, t.level, t.objectId, t.lighting, t.primitiveSun,
                           t.primitiveLightings, t.shadowMesh));
    }
    // These compare pointers: the same record has to be shared, not an equal one.
    EXPECT_EQ(a.lotWalls, b.lotWalls);
    EXPECT_EQ(a.lotGround, b.lotGround);
}

TEST_F(Merging, RefusesScenesWhoseInstancesStillMoveAndCellsThatArentAboveZero) {
    const struct {
        const char* what;
        std::function<void(Scene&)> prepare;
        // NaN is neither below, equal to nor above 0, so a check for cell <= 0 would let it
        // through; the last row covers it.
        float cell;
    } rows[]{
        {"an actor", [](Scene& s) { s.actors.emplace_back(); }, 16},
        {"an animated object's actor", [](Scene& s) { s.objectActors.emplace_back(); }, 16},
        {"a placed object", [](Scene& s) { s.placedObjects.emplace_back(); }, 16},
        {"a cell of 0", [](Scene&) {}, 0},
        {"a negative cell", [](Scene&) {}, -16},
        {"a cell that is no number", [](Scene&) {}, std::numeric_limits<float>::quiet_NaN()},
    };
    for (const auto& row : rows) {
        fresh();
        // A merge that went ahead would show in three ways: the unused mesh dropped, the two
        // shared instances joined and lotWalls replaced. A return of 0 alone wouldn't prove that
        // nothing was touched.
        mesh(3, opaque, "unused");
        const int shared = mesh(100, opaque);
        place(shared, 1, 1);
        place(shared, 2, 2);
        scene().lotWalls = std::make_shared<const scene::LotWalls>();
        row.prepare(scene());
        const Scene before = scene();
        EXPECT_EQ(scene::mergeAlike(scene(), row.cell), 0) << row.what;
        expectSameScene(before, scene());
    }
}

TEST_F(Merging, JoinsAlikeInstancesOfOneCellIntoOneWorldSpaceMesh) {
    const int shared = mesh(100, opaque);
    const Transform first = Transform::at(1, 2, 0.5f, 0.5f);
    const Transform second = Transform::at(5, 6, 0.5f, 1.5f);
    place(shared, 1, 2, 0.5f).objectId = 7;
    place(shared, 5, 6, 1.5f);
    const Scene before = scene();

    EXPECT_EQ(scene::mergeAlike(scene(), 16), 2);
    EXPECT_EQ(checkScene(scene()), std::vector<std::string>{});
    expectSameTriangles(before, scene());
    ASSERT_EQ(scene().instances.size(), 1u);
    const Instance& joined = scene().instances[0];
    EXPECT_EQ(joined.name, "joined");
    // The objectId of 7 isn't carried over. The positions are in world space now, so the transform
    // below has to be the identity, or the copies would be moved twice.
    EXPECT_EQ(joined.objectId, 0u);
    EXPECT_EQ(joined.transform.m, Transform{}.m);
    EXPECT_EQ(joined.primitiveSun, (std::vector<float>{1.0f}));
    ASSERT_EQ(scene().meshes.size(), 1u);
    EXPECT_EQ(joined.mesh, 0);
    const Mesh& made = scene().meshes[0];
    EXPECT_EQ(made.name, "joined");
    ASSERT_EQ(made.primitives.size(), 1u);
    const Primitive& p = made.primitives[0];
    EXPECT_EQ(p.material, opaque);
    // 2 copies * 100 vertices * 3 floats = 600, and 98 triangles a copy give 588 indices. The
    // second copy's first index, 0 in the fan, becomes 100, past the first copy's vertices.
    ASSERT_EQ(p.positions.size(), 600u);
    EXPECT_EQ(p.indices.size(), 2u * 98 * 3);
    EXPECT_EQ(p.indices[98 * 3], 100u);
    EXPECT_EQ(p.uvs[2 * 100 + 2], 1.0f); // the second copy's vertex 1
    // Normals and second directions turn with each copy; the translation stays out of them.
    for (const auto& [vertex, at] : {std::pair{0u, first}, std::pair{100u, second}}) {
        // The fan's own normal and direction, turned by the transform of the copy that begins at
        // this vertex.
        std::array<float, 3> normal{1, 0, 0}, direction{0, 1, 0};
        at.apply(normal.data(), false);
        at.apply(direction.data(), false);
        for (std::size_t d = 0; d < 3; ++d) {
            EXPECT_FLOAT_EQ(p.normals[3 * vertex + d], normal[d]);
            EXPECT_FLOAT_EQ(p.directions[3 * vertex + d], direction[d]);
        }
    }
}

// The first instance sits at (1, 2), in cell (0, 0) for a size of 16. A second at (15.9, 15.9) is
// still in it, whatever its height and turn, while x = 3 + 16 = 19 falls into the next. An x of
// -0.25 lies in cell -1; cutting toward zero instead of rounding down would put it in cell 0 and
// join the two.
TEST_F(Merging, GroupsByDrawStateAndGroundCell) {
    const struct {
        const char* what;
        std::function<void(Instance&)> change;
        std::size_t groups;
    } rows[]{
        {"the same cell", [](Instance& i) { i.transform = Transform::at(15.9f, 15.9f, 3, 2); }, 1},
        {"another object", [](Instance& i) { i.objectId = 12; }, 1},
        {"16 apart in x", [](Instance& i) { i.transform.m[3] += 16; }, 2},
        {"16 apart in y", [](Instance& i) { i.transform.m[7] += 16; }, 2},
        {"just below zero", [](Instance& i) { i.transform.m[3] = -0.25f; }, 2},
        {"another level", [](Instance& i) { i.level = 1; }, 2},
        {"a ground rectangle",
         [](Instance& i) {
             i.groundRect = std::array<float, 4>{0, 0, 1, 1};
         },
         2},
        {"another lighting", [](Instance& i) { i.lighting = 3; }, 2},
        {"another shade", [](Instance& i) { i.shade = 0.2f; }, 2},
        {"a shape colour",
         [](Instance& i) {
             i.shapeColor = std::array<float, 4>{1, 1, 1, 0.5f};
         },
         2},
        {"a shade that is no number", [](Instance& i) { i.shade = std::numeric_limits<float>::quiet_NaN(); }, 2},
    };
    for (const auto& row : rows) {
        fresh();
        const int shared = mesh(100, opaque);
        place(shared, 1, 2);
        row.change(place(shared, 3, 4, 1));
        const Scene before = scene();
        // Both count as joined even when they end in separate groups, because an instance with a
        // group to itself is still turned into a joined mesh. That holds for the NaN shade too,
        // which equals nothing, not even itself.
        EXPECT_EQ(scene::mergeAlike(scene(), 16), 2) << row.what;
        EXPECT_EQ(scene().instances.size(), row.groups) << row.what;
        EXPECT_EQ(scene().meshes.size(), row.groups) << row.what;
        expectSameTriangles(before, scene());
        for (const Instance& joined : scene().instances)
            EXPECT_EQ(joined.name, "joined") << row.what;
    }
}

// Vertex count and sharing decide together: 300 vertices used by two instances stay shared, as
// joining would store them twice, while 300 used once are joined. Shared meshes of 100 are joined
// in the tests above, so the limit lies between.
TEST_F(Merging, KeepsLargeSharedMeshesAndJoinsLargeLoneOnes) {
    const int shared = mesh(300, opaque);
    place(shared, 1, 1);
    place(shared, 2, 2);
    const int lone = mesh(300, opaque);
    place(lone, 3, 3);
    const Scene before = scene();
    EXPECT_EQ(scene::mergeAlike(scene(), 16), 1);
    expectSameTriangles(before, scene());
    // Kept instances stay first in their old order and joined ones follow. The lone mesh is gone
    // from the list, replaced by its joined copy.
    ASSERT_EQ(scene().instances.size(), 3u);
    EXPECT_EQ(scene().instances[0].mesh, 0);
    EXPECT_EQ(scene().instances[1].mesh, 0);
    EXPECT_EQ(scene().instances[0].transform.m, before.instances[0].transform.m);
    EXPECT_EQ(scene().instances[2].name, "joined");
    ASSERT_EQ(scene().meshes.size(), 2u);
    EXPECT_EQ(scene().meshes[1].name, "joined");
}

// The sun and lighting lists run beside the primitives, so splitting the mesh splits them: sun
// {0.3, 0.6} leaves 0.6 with the glass and gives 0.3 to the joined part. In the second row
// lightings {5} covers just the opaque part, so the kept list is empty, and the missing sun counts
// as 1.
TEST_F(Merging, KeepsTheBlendedPartOfAMeshAndJoinsTheRest) {
    const struct {
        const char* what;
        std::vector<float> sun;
        std::vector<int> lightings;
        std::vector<float> keptSun;
        std::vector<int> keptLightings;
        int joinedLighting;
        float joinedSun;
    } rows[]{
        {"lists for both", {0.3f, 0.6f}, {4, 7}, {0.6f}, {7}, 4, 0.3f},
        {"lists short of the kept part", {}, {5}, {}, {}, 5, 1.0f},
    };
    for (const auto& row : rows) {
        fresh();
        std::map<int, Primitive> parts{{opaque, fan(10)}, {glass, fan(5)}};
        const int both = builder->addMesh("window", parts);
        Instance& instance = place(both, 4, 4);
        instance.lighting = 2;
        instance.primitiveSun = row.sun;
        instance.primitiveLightings = row.lightings;
        // addMesh orders primitives by material: the opaque part first, as the lists above assume.
        ASSERT_EQ(scene().meshes[0].primitives[0].material, opaque);
        const Scene before = scene();
        EXPECT_EQ(scene::mergeAlike(scene(), 16), 1) << row.what;
        EXPECT_EQ(checkScene(scene()), std::vector<std::string>{}) << row.what;
        expectSameTriangles(before, scene());
        ASSERT_EQ(scene().instances.size(), 2u) << row.what;
        const Instance& kept = scene().instances[0];
        ASSERT_GE(kept.mesh, 0);
        const Mesh& rest = scene().meshes.at(static_cast<std::size_t>(kept.mesh));
        EXPECT_EQ(rest.name, "window") << row.what;
        ASSERT_EQ(rest.primitives.size(), 1u) << row.what;
        EXPECT_EQ(rest.primitives[0].material, glass) << row.what;
        EXPECT_EQ(kept.transform.m, before.instances[0].transform.m) << row.what;
        EXPECT_EQ(kept.primitiveSun, row.keptSun) << row.what;
        EXPECT_EQ(kept.primitiveLightings, row.keptLightings) << row.what;
        const Instance& joined = scene().instances[1];
        // The primitive's own lighting, 4 or 5, wins over the instance's 2 and is stored as the
        // lighting of the whole joined instance.
        EXPECT_EQ(joined.lighting, row.joinedLighting) << row.what;
        EXPECT_EQ(joined.primitiveSun, std::vector<float>{row.joinedSun}) << row.what;
        EXPECT_TRUE(joined.primitiveLightings.empty()) << row.what;
    }
}

// Each row spoils one thing about a lone instance of 10 vertices, which would be joined without
// the change. The weights row fills 40 values, 4 for each of the 10 vertices, and the infinite
// value sits in the turning part of the transform, not in its position.
TEST_F(Merging, NeverJoinsWhatMustStayItsOwn) {
    const struct {
        const char* what;
        std::function<void(Scene&, Instance&, int material)> change;
    } rows[]{
        {"a skinned mesh", [](Scene& s, Instance&, int) { s.meshes[0].joints.emplace_back(); }},
        {"a hidden instance", [](Scene&, Instance& i, int) { i.hidden = true; }},
        {"a cut-down wall", [](Scene&, Instance& i, int) { i.cutVersion = true; }},
        {"pool water", [](Scene&, Instance& i, int) { i.noMerge = true; }},
        {"a lot object", [](Scene&, Instance& i, int) { i.part = Part::kObject; }},
        {"an instance with wall records",
         [](Scene& s, Instance& i, int) {
             s.walls.emplace_back();
             i.wallRecords = {0};
         }},
        {"an instance with a shadow mesh", [](Scene&, Instance& i, int) { i.shadowMesh = 1; }},
        {"a shadow group", [](Scene& s, Instance&, int) { s.meshes[0].primitives[0].name = "GroundShadow"; }},
        {"a transform that is no number",
         [](Scene&, Instance& i, int) { i.transform.m[5] = std::numeric_limits<float>::infinity(); }},
        {"a place a million away", [](Scene&, Instance& i, int) { i.transform.m[7] = -1000000; }},
        {"a blended material", [](Scene& s, Instance&, int m) { s.meshes[0].primitives[0].material = m; }},
        {"a pool surface",
         [](Scene& s, Instance&, int) { s.materials[static_cast<std::size_t>(0)].poolSurface = true; }},
        {"a primitive with bone weights",
         [](Scene& s, Instance&, int) { s.meshes[0].primitives[0].boneWeights.assign(40, 0.25f); }},
        {"a primitive without indices", [](Scene& s, Instance&, int) { s.meshes[0].primitives[0].indices.clear(); }},
    };
    for (const auto& row : rows) {
        fresh();
        const int lone = mesh(10, opaque);
        // Mesh number 1, there so that the shadowMesh of 1 set by one of the rows names a real
        // mesh.
        mesh(3, opaque, "shadow");
        Instance& instance = place(lone, 2, 2);
        row.change(scene(), instance, glass);
        const Scene before = scene();
        EXPECT_EQ(scene::mergeAlike(scene(), 16), 0) << row.what;
        ASSERT_EQ(scene().instances.size(), 1u) << row.what;
        EXPECT_EQ(scene().instances[0].name, "thing") << row.what;
        EXPECT_EQ(scene().instances[0].mesh, 0) << row.what;
        ASSERT_FALSE(scene().meshes.empty()) << row.what;
        EXPECT_EQ(scene().meshes[0].primitives[0].positions, before.meshes[0].primitives[0].positions) << row.what;
    }
}

TEST_F(Merging, JoinsAlphaTestedPartsAndSplitsBySunAndVertexLists) {
    Primitive bare = fan(6);
    bare.uvs.clear();
    bare.colors.assign(5, 1.0f); // not one colour a vertex: as if absent
    const int withUvs = builder->addMesh("a", {{tested, fan(6)}});
    const int withoutUvs = builder->addMesh("b", {{tested, bare}});
    place(withUvs, 1, 1).primitiveSun = {0.5f};
    place(withUvs, 2, 1);
    place(withoutUvs, 3, 1);
    const Scene before = scene();
    EXPECT_EQ(scene::mergeAlike(scene(), 16), 3);
    expectSameTriangles(before, scene());
    ASSERT_EQ(scene().instances.size(), 1u);
    const Mesh& made = scene().meshes.at(static_cast<std::size_t>(scene().instances[0].mesh));
    // One instance holds the three, since cell and draw state agree, but each gets its own
    // primitive: the first differs in sun, 0.5 against 1, and the last has no texture coordinates.
    // Joined with the others, it would leave a coordinate list that no longer lines up with the
    // vertices.
    ASSERT_EQ(made.primitives.size(), 3u);
    EXPECT_EQ(scene().instances[0].primitiveSun, (std::vector<float>{0.5f, 1.0f, 1.0f}));
    EXPECT_EQ(made.primitives[0].uvs.size(), 12u);
    EXPECT_EQ(made.primitives[1].uvs.size(), 12u);
    EXPECT_TRUE(made.primitives[2].uvs.empty());
    EXPECT_TRUE(made.primitives[2].colors.empty());
    EXPECT_EQ(made.primitives[2].normals.size(), 18u);
}

// Meshes are numbered in the order the instances first name them, shadow mesh included: blended 0,
// shadow 1, joined 2. The meshes called unused and joinable are dropped, the second because its
// one instance was joined.
TEST_F(Merging, DropsMeshesNothingNamesAndRenumbersTheRestByFirstUse) {
    mesh(3, opaque, "unused");                        // 0
    const int blendedBox = mesh(4, glass, "blended"); // 1
    const int joinable = mesh(5, opaque, "joinable"); // 2
    const int shadow = mesh(6, opaque, "shadow");     // 3
    place(joinable, 1, 1);                            // joined away
    Instance& kept = place(blendedBox, 2, 2);
    kept.shadowMesh = shadow;
    place(99, 3, 3).name = "nowhere"; // names no mesh before or after
    EXPECT_EQ(scene::mergeAlike(scene(), 16), 1);
    ASSERT_EQ(scene().instances.size(), 3u);
    ASSERT_EQ(scene().meshes.size(), 3u);
    EXPECT_EQ(scene().meshes[0].name, "blended");
    EXPECT_EQ(scene().meshes[1].name, "shadow");
    EXPECT_EQ(scene().meshes[2].name, "joined");
    EXPECT_EQ(scene().instances[0].mesh, 0);
    EXPECT_EQ(scene().instances[0].shadowMesh, 1);
    EXPECT_EQ(scene().instances[1].name, "nowhere");
    // The number 99 lies outside the mesh list and becomes -1, so it can't come to name a mesh by
    // chance after renumbering.
    EXPECT_EQ(scene().instances[1].mesh, -1);
    EXPECT_EQ(scene().instances[2].mesh, 2);
    EXPECT_EQ(checkScene(scene()), std::vector<std::string>{});
}

TEST_F(Merging, GivesTheMergedSceneNewWallAndGroundRecords) {
    const int shared = mesh(100, opaque);
    place(shared, 1, 1);
    place(shared, 2, 2);
    scene().lotWalls = std::make_shared<const scene::LotWalls>();
    scene().lotGround = std::make_shared<const scene::LotGround>();
    const Scene copy = scene();
    EXPECT_EQ(scene::mergeAlike(scene(), 16), 2);
    ASSERT_TRUE(scene().lotWalls);
    ASSERT_TRUE(scene().lotGround);
    // The copy made before merging goes on sharing the old records, so the merged scene has to
    // point at new ones.
    EXPECT_NE(scene().lotWalls, copy.lotWalls);
    EXPECT_NE(scene().lotGround, copy.lotGround);
    // Held by the copy alone: the merged scene has let go of its old record.
    EXPECT_EQ(copy.lotWalls.use_count(), 1);

    fresh();
    place(mesh(10, opaque), 1, 1);
    EXPECT_EQ(scene::mergeAlike(scene(), 16), 1);
    // Without records beforehand, merging makes none.
    EXPECT_FALSE(scene().lotWalls);
    EXPECT_FALSE(scene().lotGround);
}

} // namespace
} // namespace wrn::test
