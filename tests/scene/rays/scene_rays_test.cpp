#include "scene/rays/scene_rays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace wrn::test {
namespace {

using scene::Actor;
using scene::Instance;
using scene::Mesh;
using scene::Part;
using scene::PlacedObject;
using scene::Primitive;
using scene::Scene;
using scene::ScenePose;
using scene::SceneRays;
using scene::Transform;

constexpr float kPi = 3.14159265358979f;

// A flat square from (-1, -1) to (1, 1) at height z: two triangles sharing a diagonal.
Primitive flatSquare(float z) {
    Primitive p;
    p.positions = {-1, -1, z, 1, -1, z, 1, 1, z, -1, 1, z};
    p.indices = {0, 1, 2, 0, 2, 3};
    return p;
}

// A square standing across the x axis at x, as a wall seen along x.
Primitive standingSquare(float x) {
    Primitive p;
    p.positions = {x, -1, -1, x, 1, -1, x, 1, 1, x, -1, 1};
    p.indices = {0, 1, 2, 0, 2, 3};
    return p;
}

int addMesh(Scene& scene, std::vector<Primitive> primitives) {
    Mesh mesh;
    mesh.primitives = std::move(primitives);
    scene.meshes.push_back(std::move(mesh));
    return static_cast<int>(scene.meshes.size()) - 1;
}

std::size_t addInstance(Scene& scene, int mesh, Part part, std::uint32_t tag, const Transform& place = {}) {
    Instance instance;
    instance.mesh = mesh;
    instance.part = part;
    instance.objectId = tag;
    instance.transform = place;
    scene.instances.push_back(instance);
    return scene.instances.size() - 1;
}

// Object 1, drawn by nothing a ray could meet, names the segments' end points through offsets.
constexpr std::int32_t kMarker = 1;

Scene markerScene() {
    Scene scene;
    PlacedObject marker;
    marker.objectId = kMarker;
    marker.instance = static_cast<int>(addInstance(scene, -1, Part::kObject, kMarker));
    scene.placedObjects.push_back(marker);
    return scene;
}

SceneRays::Point at(float x, float y, float z) { return {kMarker, 0, 0, Transform::at(x, y, z, 0)}; }

void expectPlace(const std::optional<Transform>& got, const Transform& want) {
    ASSERT_TRUE(got.has_value());
    for (std::size_t k = 0; k < 12; ++k)
        EXPECT_NEAR(got->m[k], want.m[k], 1e-5f) << "entry " << k;
}

// A placed object 5 at (10, 0, 0) turned a quarter, two slots (one empty), its mesh from (1, 2, 1) to (3, 4, 2);
// the pose moves it to (20, 0, 0). Zora 7 with container slots {2, -1} and type-4 slots {1, -1}.
struct LocateFixture {
    Scene scene = markerScene();
    ScenePose pose;
    Transform objectPlace = Transform::at(20, 0, 0, kPi / 2);
    Transform slotPlace = Transform::at(0, 1, 0.5f, 0);
    Transform world = Transform::at(3, 4, 0, kPi);
    std::vector<Transform> joints{Transform::at(0, 0, 1, 0), Transform::at(0.1f, 0, 1.5f, 0),
                                  Transform::at(0.2f, 0, 1.7f, 0)};

    LocateFixture() {
        Primitive p;
        p.positions = {1, 2, 1, 3, 4, 2};
        const int mesh = addMesh(scene, {p});
        PlacedObject object;
        object.objectId = 5;
        object.instance = static_cast<int>(addInstance(scene, mesh, Part::kObject, 5, Transform::at(10, 0, 0, 0)));
        object.slots = {{0, slotPlace}, {0, std::nullopt}};
        scene.placedObjects.push_back(object);
        pose.places.emplace_back(object.instance, objectPlace);

        Primitive body;
        body.positions = {-0.5f, -0.5f, 0, 0.5f, 0.5f, 2};
        const std::size_t bodyInstance = addInstance(scene, addMesh(scene, {body}), Part::kObject, 0);
        Actor zora;
        zora.id = 7;
        zora.world = world;
        zora.slots = {2, -1};
        zora.typeFourSlots = {1, -1};
        zora.skinned.push_back({bodyInstance, {}});
        scene.actors.push_back(zora);
        pose.actorJoints.emplace_back(0, joints);
    }
};

struct LocateRow {
    std::string name;
    SceneRays::Point point;
    bool exact;
    bool missingSlot;
    bool missingObject;
    std::function<Transform(const LocateFixture&)> want; // empty: no place
};

Transform withPosition(Transform t, const std::array<float, 3>& p) {
    t.m[3] = p[0];
    t.m[7] = p[1];
    t.m[11] = p[2];
    return t;
}

TEST(SceneRays, locatesObjectsSlotsAndZoraJoints) {
    using F = const LocateFixture&;
    const std::vector<LocateRow> rows{
        {"unknown id", {99, 0, 0, {}}, false, false, true, {}},
        {"object slot past its slots", {5, 3, 2, {}}, false, true, false, {}},
        {"object slot with a place",
         {5, 3, 0, {}},
         false,
         false,
         false,
         [](F f) { return f.objectPlace * f.slotPlace; }},
        {"object empty slot is its place", {5, 3, 1, {}}, false, false, false, [](F f) { return f.objectPlace; }},
        {"offset over the kind",
         {5, 3, 9, Transform::at(1, 0, 0, 0)},
         true,
         false,
         false,
         [](F f) { return f.objectPlace * Transform::at(1, 0, 0, 0); }},
        // Box with the origin: (0, 0, 0) to (3, 4, 2), so (1.5, 2, 1.5), turned a quarter to (-2, 1.5, 1.5).
        {"object aim point",
         {5, 0, 0, {}},
         true,
         false,
         false,
         [](F f) {
             return withPosition(f.objectPlace, {18, 1.5f, 1.5f});
         }},
        {"object other kind loose is the aim point",
         {5, 4, 0, {}},
         false,
         false,
         false,
         [](F f) {
             return withPosition(f.objectPlace, {18, 1.5f, 1.5f});
         }},
        {"object other kind exact", {5, 1, 0, {}}, true, true, false, {}},
        {"zora container slot", {7, 3, 0, {}}, false, false, false, [](F f) { return f.world * f.joints[2]; }},
        {"zora container slot without joint", {7, 3, 1, {}}, false, false, false, [](F f) { return f.world; }},
        {"zora container slot past its slots", {7, 3, 2, {}}, true, true, false, {}},
        {"zora type-4 slot exact", {7, 1, 0, {}}, true, false, false, [](F f) { return f.world * f.joints[1]; }},
        {"zora type-4 slot without joint", {7, 1, 1, {}}, true, true, false, {}},
        {"zora type-4 slot past its slots", {7, 1, 5, {}}, true, true, false, {}},
        // Body box (-0.5, -0.5, 0) to (0.5, 0.5, 2): aim (0, 0, 1.5), turned half round about (3, 4, 0).
        {"zora type-4 slot loose is the aim point",
         {7, 1, 0, {}},
         false,
         false,
         false,
         [](F f) {
             return withPosition(f.world, {3, 4, 1.5f});
         }},
        {"zora ignores the offset",
         {7, 0, 0, Transform::at(5, 5, 5, 0)},
         false,
         false,
         false,
         [](F f) {
             return withPosition(f.world, {3, 4, 1.5f});
         }},
        {"zora other kind exact", {7, 2, 0, {}}, true, true, false, {}},
    };
    const LocateFixture fixture;
    const SceneRays rays(fixture.scene);
    for (const LocateRow& row : rows) {
        SCOPED_TRACE(row.name);
        bool missingSlot = false;
        bool missingObject = false;
        const auto got = rays.locate(row.point, fixture.pose, missingSlot, missingObject, row.exact);
        EXPECT_EQ(missingSlot, row.missingSlot);
        EXPECT_EQ(missingObject, row.missingObject);
        if (row.want)
            expectPlace(got, row.want(fixture));
        else
            EXPECT_FALSE(got.has_value());
    }
}

TEST(SceneRays, locateNeverClearsFlagsAndUsesTheWorldWithoutPosedJoints) {
    LocateFixture fixture;
    fixture.pose.actorJoints.clear();
    const SceneRays rays(fixture.scene);
    bool missingSlot = true;
    bool missingObject = true;
    expectPlace(rays.locate({7, 3, 0, {}}, fixture.pose, missingSlot, missingObject, false), fixture.world);
    EXPECT_TRUE(missingSlot);
    EXPECT_TRUE(missingObject);
}

TEST(SceneRays, traceFromAMissingPointHasNoHitsButCarriesTheFlag) {
    LocateFixture fixture;
    addInstance(fixture.scene, addMesh(fixture.scene, {flatSquare(0)}), Part::kFloor, 0, Transform::at(3, 4, 1, 0));
    SceneRays rays(fixture.scene);
    const auto fromMissing = rays.trace({99, 0, 0, {}}, std::nullopt, fixture.pose, {});
    EXPECT_TRUE(fromMissing.hits.empty());
    EXPECT_TRUE(fromMissing.missingObject);
    EXPECT_FALSE(fromMissing.missingSlot);
    // The end's flags count too: a Zora's aim point over the floor, toward a missing slot.
    const auto toMissing = rays.trace({7, 0, 0, {}}, SceneRays::Point{5, 3, 7, {}}, fixture.pose, {});
    EXPECT_TRUE(toMissing.hits.empty());
    EXPECT_TRUE(toMissing.missingSlot);
    EXPECT_FALSE(toMissing.missingObject);
}

TEST(SceneRays, segmentWithoutAnEndRuns128AlongTheStartsYAxisAndCountsItsEnd) {
    Scene scene = markerScene();
    // Squares across y at 64, 128 (t = 1) and 129 (beyond), and one across x at -64, met off their diagonals.
    Primitive acrossY;
    acrossY.positions = {-1, 0, -1, 1, 0, -1, 1, 0, 1, -1, 0, 1};
    acrossY.indices = {0, 1, 2, 0, 2, 3};
    const int across = addMesh(scene, {acrossY});
    for (float y : {129.0f, 128.0f, 64.0f})
        addInstance(scene, across, Part::kWall, 0, Transform::at(0, y, 0, 0));
    addInstance(scene, addMesh(scene, {standingSquare(0)}), Part::kObject, 50, Transform::at(-64, 0, 0, 0));
    SceneRays rays(scene);
    const auto straight = rays.trace(at(0.3f, 0, 0.5f), std::nullopt, ScenePose{}, {});
    ASSERT_EQ(straight.hits.size(), 2u);
    EXPECT_EQ(straight.hits[0].t, 0.5f);
    EXPECT_EQ(straight.hits[1].t, 1.0f);
    EXPECT_EQ(straight.hits[0].kind, 2);
    // Turned a quarter, the start's y axis points along -x.
    const auto turned =
        rays.trace({kMarker, 0, 0, Transform::at(0, 0.3f, 0.5f, kPi / 2)}, std::nullopt, ScenePose{}, {});
    ASSERT_EQ(turned.hits.size(), 1u);
    EXPECT_EQ(turned.hits[0].id, 50);
    EXPECT_NEAR(turned.hits[0].t, 0.5f, 1e-6f);
}

TEST(SceneRays, hitsByPartKindAndSkipsWhatRaysNeverMeet) {
    Scene scene = markerScene();
    const int square = addMesh(scene, {flatSquare(0)});
    // Down from z = 5 to z = -5: a square at height z is met at t = (5 - z) / 10.
    addInstance(scene, square, Part::kFloor, 30, Transform::at(0, 0, 4, 0));       // t 0.1, kind 1 id 0
    addInstance(scene, square, Part::kWall, 31, Transform::at(0, 0, 3, 0));        // t 0.2, kind 2
    addInstance(scene, square, Part::kWallHub, 32, Transform::at(0, 0, 2, 0));     // t 0.3, kind 2
    addInstance(scene, square, Part::kRoof, 33, Transform::at(0, 0, 1, 0));        // never
    addInstance(scene, square, Part::kLotSkirt, 34, Transform::at(0, 0, 0.5f, 0)); // never
    addInstance(scene, square, Part::kObject, 0, Transform::at(0, 0, 0.25f, 0));   // no id: never
    addInstance(scene, square, Part::kScenery, 35, Transform::at(0, 0, 0, 0));     // t 0.5, object 35
    Transform flattened;
    flattened.m[10] = 0; // scaled to nothing along z
    addInstance(scene, square, Part::kObject, 36, flattened);
    const std::size_t filtered = addInstance(scene, square, Part::kObject, 37, Transform::at(0, 0, -1, 0));
    addInstance(scene, square, Part::kObject, 38, Transform::at(0, 0, -2, 0)); // t 0.7
    addInstance(scene, square + 1, Part::kObject, 39);                         // mesh out of range

    std::vector<std::uint8_t> filter(scene.instances.size(), 1);
    filter[filtered] = 0;
    SceneRays rays(scene);
    const auto traced = rays.trace(at(0.3f, 0.2f, 5), at(0.3f, 0.2f, -5), ScenePose{}, filter);
    const std::vector<std::tuple<int, int, float>> want{
        {1, 0, 0.1f}, {2, 0, 0.2f}, {2, 0, 0.3f}, {0, 35, 0.5f}, {0, 38, 0.7f}};
    ASSERT_EQ(traced.hits.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(traced.hits[k].kind, std::get<0>(want[k]));
        EXPECT_EQ(traced.hits[k].id, std::get<1>(want[k]));
        EXPECT_NEAR(traced.hits[k].t, std::get<2>(want[k]), 1e-6f);
    }
    // The empty filter lets the filtered one in; a short filter leaves out every instance past it.
    EXPECT_EQ(rays.trace(at(0.3f, 0.2f, 5), at(0.3f, 0.2f, -5), ScenePose{}, {}).hits.size(), want.size() + 1);
    EXPECT_TRUE(rays.trace(at(0.3f, 0.2f, 5), at(0.3f, 0.2f, -5), ScenePose{}, {1}).hits.empty());
}

TEST(SceneRays, aTriangleSharedByTwoInstancesOfOneObjectHitsTwiceInDiscoveryOrder) {
    Scene scene = markerScene();
    const int square = addMesh(scene, {flatSquare(0)});
    addInstance(scene, square, Part::kObject, 40);
    addInstance(scene, square, Part::kObject, 41);
    addInstance(scene, square, Part::kObject, 40);
    SceneRays rays(scene);
    const auto traced = rays.trace(at(0.2f, 0.5f, 1), at(0.2f, 0.5f, -1), ScenePose{}, {});
    ASSERT_EQ(traced.hits.size(), 3u);
    EXPECT_EQ(traced.hits[0].id, 40);
    EXPECT_EQ(traced.hits[1].id, 41);
    EXPECT_EQ(traced.hits[2].id, 40);
    for (const auto& hit : traced.hits)
        EXPECT_EQ(hit.t, 0.5f);
}

TEST(SceneRays, posedPlaceOfAnInstanceWinsOverItsOwn) {
    Scene scene = markerScene();
    const std::size_t i = addInstance(scene, addMesh(scene, {flatSquare(0)}), Part::kObject, 42);
    ScenePose pose;
    pose.places.emplace_back(i, Transform::at(0, 0, -3, 0));
    SceneRays rays(scene);
    const auto traced = rays.trace(at(0, 0.5f, 5), at(0, 0.5f, -5), pose, {});
    ASSERT_EQ(traced.hits.size(), 1u);
    EXPECT_NEAR(traced.hits[0].t, 0.8f, 1e-6f);
}

TEST(SceneRays, skinnedPrimitiveIsTestedPosedAndLeftOutWithoutSkins) {
    Scene scene = markerScene();
    Primitive skinned = flatSquare(0);
    skinned.boneIndices.assign(16, 255);
    skinned.boneWeights.assign(16, 0);
    for (std::size_t v = 0; v < 4; ++v) {
        skinned.boneIndices[v * 4] = 0;
        skinned.boneWeights[v * 4] = 1;
    }
    const std::size_t body = addInstance(scene, addMesh(scene, {skinned}), Part::kObject, 0);
    Actor zora;
    zora.id = 8;
    zora.skinned.push_back({body, {}});
    scene.actors.push_back(zora);
    SceneRays rays(scene);

    ScenePose pose;
    EXPECT_TRUE(rays.trace(at(0, 0, 5), at(0, 0, -5), pose, {}).hits.empty());
    // Its one joint lifts it to z = 3: met at t = 0.2 under the Zora's id, though its own box lies at z = 0.
    pose.skins.emplace_back(body, ScenePose::Joints{Transform::at(0, 0, 3, 0)});
    const auto above = rays.trace(at(0, 0.5f, 5), at(0, 0.5f, 2), pose, {});
    ASSERT_EQ(above.hits.size(), 1u);
    EXPECT_NEAR(above.hits[0].t, 2.0f / 3.0f, 1e-6f);
    const auto through = rays.trace(at(0, 0.5f, 5), at(0, 0.5f, -5), pose, {});
    ASSERT_EQ(through.hits.size(), 1u);
    EXPECT_EQ(through.hits[0].id, 8);
    EXPECT_NEAR(through.hits[0].t, 0.2f, 1e-6f);
}

TEST(SceneRays, primitiveBoxHoldsEveryPositionAndAnEmptyOneIsTheOrigin) {
    Scene scene;
    Primitive p;
    p.positions = {1, -2, 3, -4, 5, 0.5f, 2, 0, -6};
    addMesh(scene, {Primitive{}, p});
    SceneRays rays(scene);
    const auto& box = rays.primitiveBox(0, 1);
    EXPECT_EQ(box.min, (std::array<float, 3>{-4, -2, -6}));
    EXPECT_EQ(box.max, (std::array<float, 3>{2, 5, 3}));
    const auto& empty = rays.primitiveBox(0, 0);
    EXPECT_EQ(empty.min, (std::array<float, 3>{}));
    EXPECT_EQ(empty.max, (std::array<float, 3>{}));
}

// The brute-force reference: every triangle placed in the world and crossed in double precision.
std::vector<std::pair<int, double>> bruteForce(const Scene& scene, const std::array<double, 3>& s,
                                               const std::array<double, 3>& e) {
    std::vector<std::pair<int, double>> hits;
    const std::array<double, 3> d{e[0] - s[0], e[1] - s[1], e[2] - s[2]};
    for (const Instance& instance : scene.instances) {
        if (instance.mesh < 0) continue;
        const auto& m = instance.transform.m;
        const auto place = [&](const std::vector<float>& q, std::uint32_t v) {
            std::array<double, 3> w{};
            for (std::size_t r = 0; r < 3; ++r)
                w[r] = m[r * 4] * double{q[v * 3]} + m[r * 4 + 1] * double{q[v * 3 + 1]} +
                       m[r * 4 + 2] * double{q[v * 3 + 2]} + m[r * 4 + 3];
            return w;
        };
        for (const Primitive& p : scene.meshes[static_cast<std::size_t>(instance.mesh)].primitives)
            for (std::size_t k = 0; k + 2 < p.indices.size(); k += 3) {
                const auto a = place(p.positions, p.indices[k]);
                const auto b = place(p.positions, p.indices[k + 1]);
                const auto c = place(p.positions, p.indices[k + 2]);
                // Solve s + t d = a + u (b - a) + w (c - a) by Cramer's rule.
                const std::array<double, 3> x{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
                const std::array<double, 3> y{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
                const std::array<double, 3> r{s[0] - a[0], s[1] - a[1], s[2] - a[2]};
                const auto det3 = [](const std::array<double, 3>& p0, const std::array<double, 3>& p1,
                                     const std::array<double, 3>& p2) {
                    return p0[0] * (p1[1] * p2[2] - p1[2] * p2[1]) - p0[1] * (p1[0] * p2[2] - p1[2] * p2[0]) +
                           p0[2] * (p1[0] * p2[1] - p1[1] * p2[0]);
                };
                const std::array<double, 3> minusD{-d[0], -d[1], -d[2]};
                const double det = det3(x, y, minusD);
                if (std::abs(det) < 1e-9) continue;
                const double u = det3(r, y, minusD) / det;
                const double w = det3(x, r, minusD) / det;
                const double t = det3(x, y, r) / det;
                if (u >= 0 && w >= 0 && u + w <= 1 && t >= 0 && t <= 1)
                    hits.emplace_back(static_cast<int>(instance.objectId), t);
            }
    }
    return hits;
}

TEST(SceneRays, boxCullingNeverDropsAHitOverRandomSoups) {
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> unit(-1, 1);
    int checked = 0;
    for (int round = 0; round < 40; ++round) {
        Scene scene = markerScene();
        for (int object = 0; object < 6; ++object) {
            Primitive p;
            const float cx = 3 * unit(random);
            const float cy = 3 * unit(random);
            const float cz = 3 * unit(random);
            for (int v = 0; v < 30; ++v)
                p.positions.insert(p.positions.end(), {cx + unit(random), cy + unit(random), cz + unit(random)});
            for (std::uint32_t k = 0; k < 30; ++k)
                p.indices.push_back(k);
            // A turned, moved and unevenly scaled place, so the full inverse matters.
            Transform place = Transform::at(unit(random), unit(random), unit(random), 3 * unit(random));
            for (std::size_t c = 0; c < 3; ++c)
                place.m[c] *= 1.5f + unit(random);
            addInstance(scene, addMesh(scene, {p}), Part::kObject, static_cast<std::uint32_t>(100 + object), place);
        }
        SceneRays rays(scene);
        for (int segment = 0; segment < 25; ++segment) {
            const std::array<float, 3> s{5 * unit(random), 5 * unit(random), 5 * unit(random)};
            const std::array<float, 3> e{5 * unit(random), 5 * unit(random), 5 * unit(random)};
            const auto traced = rays.trace(at(s[0], s[1], s[2]), at(e[0], e[1], e[2]), ScenePose{}, {});
            auto want = bruteForce(scene, {s[0], s[1], s[2]}, {e[0], e[1], e[2]});
            std::stable_sort(want.begin(), want.end(), [](auto& a, auto& b) { return a.second < b.second; });
            ASSERT_EQ(traced.hits.size(), want.size()) << "round " << round << " segment " << segment;
            for (std::size_t k = 0; k < want.size(); ++k) {
                EXPECT_EQ(traced.hits[k].id, want[k].first);
                EXPECT_NEAR(traced.hits[k].t, want[k].second, 1e-4);
            }
            checked += static_cast<int>(want.size());
        }
    }
    EXPECT_GT(checked, 50); // the soups are dense enough that the comparison covers many crossings
}

} // namespace
} // namespace wrn::test
