/*
 * Checks that a ray finds the right instance, distance and id, for rigid instances and for actors
 * moved by a pose. Picker::prepare builds one box per instance, update refreshes a single one, and
 * pick uses the boxes to drop instances before testing triangles; skinned instances get no such
 * box and are tested through their pose instead. The helpers build scenes of boxes whose hit
 * distances can be worked out by hand. At the end of the picking tests, bruteForce tests each
 * triangle without any box, so a box that wrongly rejects a ray shows up as a difference.
 */
#include "scene/view/picking.h"

#include "scene/posing/posing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <vector>

namespace wrn::test {
namespace {

using scene::Actor;
using scene::Instance;
using scene::Mesh;
using scene::Part;
using scene::Picker;
using scene::Primitive;
using scene::Scene;
using scene::ScenePose;
using scene::Transform;
using Vec3 = Picker::Vec3;

// Unit length, so a hit distance is simply the drop in z from the ray's origin.
constexpr Vec3 kDown{0, 0, -1};

// The twelve triangles of the box from `lo` to `hi`.
Primitive boxPrimitive(const Vec3& lo = {0, 0, 0}, const Vec3& hi = {1, 1, 1}) {
    Primitive p;
    // The bits of k choose the corner: bit 0 picks high x, bit 1 high y, bit 2 high z. Corner 5 is
    // therefore high x, low y, high z, and corners 4 to 7 are the top face.
    for (int k = 0; k < 8; ++k) {
        p.positions.push_back((k & 1) ? hi[0] : lo[0]);
        p.positions.push_back((k & 2) ? hi[1] : lo[1]);
        p.positions.push_back((k & 4) ? hi[2] : lo[2]);
    }
    // Two triangles per face, in the order bottom, top, low y, high y, low x, high x, each wound
    // so that its normal points outward.
    p.indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    return p;
}

// Every vertex held fully by bone `bone`, or with the weights given.
Primitive skinned(Primitive p, std::uint8_t bone = 0, std::array<float, 4> weights = {1, 0, 0, 0}) {
    // Positions hold three floats per vertex, while bone indices and weights hold four entries
    // each, so vertex v has its bones at 4 * v. The three spare slots name bone 255 and have
    // weight zero by default.
    const std::size_t vertices = p.positions.size() / 3;
    for (std::size_t v = 0; v < vertices; ++v) {
        p.boneIndices.insert(p.boneIndices.end(), {bone, 255, 255, 255});
        p.boneWeights.insert(p.boneWeights.end(), weights.begin(), weights.end());
    }
    return p;
}

// The last argument of Transform::at is the turn about z, none here.
Transform moved(float x, float y, float z) { return Transform::at(x, y, z, 0); }

// Returns the new mesh's index, which is what Instance::mesh holds.
int addMesh(Scene& scene, std::vector<Primitive> primitives) {
    scene.meshes.push_back(Mesh{.name = "m", .primitives = std::move(primitives)});
    return static_cast<int>(scene.meshes.size() - 1);
}

std::size_t place(Scene& scene, int mesh, const Transform& at, std::uint32_t id, Part part = Part::kObject) {
    // The reference is good only until the next instance is added, so callers get the index back
    // instead.
    Instance& instance = scene.instances.emplace_back();
    instance.mesh = mesh;
    instance.transform = at;
    instance.objectId = id;
    instance.part = part;
    return scene.instances.size() - 1;
}

// Each box gets a mesh of its own, added last. Tests can therefore change scene.meshes.back()
// right after this call without altering any other instance.
std::size_t placeBox(Scene& scene, const Transform& at, std::uint32_t id, Part part = Part::kObject) {
    return place(scene, addMesh(scene, {boxPrimitive()}), at, id, part);
}

void expectBox(const Picker::Box& box, const Vec3& lo, const Vec3& hi) {
    // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
    ASSERT_TRUE(box.valid);
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(box.min[a], lo[a], 1e-5f) << a;
        EXPECT_NEAR(box.max[a], hi[a], 1e-5f) << a;
    }
}

TEST(PickerBoxes, OneBoxPerInstanceInvalidForWhatIsPickedOtherwise) {
    Scene scene;
    placeBox(scene, moved(2, 0, 0), 1);
    placeBox(scene, {}, 2);  // an actor's skinned instance
    placeBox(scene, {}, 3);  // an actor's held instance
    place(scene, -1, {}, 4); // no mesh
    place(scene, 7, {}, 5);  // a mesh past the list
    Primitive shortOne;
    // Two floats do not make up even the one vertex that the indices name.
    shortOne.positions = {0, 0};
    shortOne.indices = {0, 0, 0};
    place(scene, addMesh(scene, {shortOne}), {}, 6); // under three position floats
    scene.actors.push_back(Actor{.id = 9});
    // Instances are tied to the actor by index, so these two entries are what takes 1 and 2 out of
    // the boxes; their meshes are ordinary boxes like that of instance 0.
    scene.actors[0].skinned.push_back({.instance = 1});
    scene.actors[0].held.push_back({.instance = 2});
    Picker picker;
    picker.prepare(scene);
    ASSERT_EQ(picker.boxes.size(), scene.instances.size());
    expectBox(picker.boxes[0], {2, 0, 0}, {3, 1, 1});
    for (std::size_t i = 1; i < picker.boxes.size(); ++i)
        EXPECT_FALSE(picker.boxes[i].valid) << i;
}

TEST(PickerBoxes, PickPrimitivesServeOnlyWhenTheFlagIsSet) {
    Scene scene;
    const int mesh = addMesh(scene, {boxPrimitive()});
    scene.meshes[std::size_t(mesh)].pickPrimitives = {boxPrimitive({0, 0, 0}, {5, 5, 5})};
    place(scene, mesh, {}, 1);
    Picker picker;
    picker.prepare(scene);
    expectBox(picker.boxes[0], {0, 0, 0}, {1, 1, 1});
    // The ray at (3, 3) misses the drawn unit box, and only the larger pick box would catch it.
    EXPECT_FALSE(picker.pick(scene, {}, {3, 3, 10}, kDown, nullptr));

    scene.meshes[std::size_t(mesh)].hasPickPrimitives = true;
    // The boxes were made from the drawn primitives, so they must be built again after the flag
    // changes. The ray then drops from z = 10 to the pick box's top at 5.
    picker.prepare(scene);
    expectBox(picker.boxes[0], {0, 0, 0}, {5, 5, 5});
    const auto hit = picker.pick(scene, {}, {3, 3, 10}, kDown, nullptr);
    ASSERT_TRUE(hit);
    EXPECT_FLOAT_EQ(hit->distance, 5);
}

TEST(PickerBoxes, ATurnedInstanceIsBoundByItsEightMovedCorners) {
    Scene scene;
    placeBox(scene, Transform::at(0, 0, 0, std::numbers::pi_v<float> / 4), 1);
    Picker picker;
    picker.prepare(scene);
    // A turn by 45 degrees takes the corner (1, 0) to (r, r), (0, 1) to (-r, r) and (1, 1) to (0,
    // 2r). With r about 0.707, x spans -r to r and y spans 0 to 2r.
    const float r = std::sqrt(0.5f);
    expectBox(picker.boxes[0], {-r, 0, 0}, {r, 2 * r, 1});
}

TEST(PickerBoxes, AMovedInstanceKeepsItsOldBoxUntilUpdated) {
    Scene scene;
    placeBox(scene, {}, 1);
    Picker picker;
    picker.prepare(scene);
    // Only the transform changes here; the picker's box still spans x from 0 to 1, so a ray at
    // 10.5 is dropped before any triangle is tested.
    scene.instances[0].transform = moved(10, 0, 0);
    // The old box still lets the ray at the old place through to the triangles, which now lie elsewhere.
    EXPECT_FALSE(picker.pick(scene, {}, {10.5f, 0.5f, 5}, kDown, nullptr));
    picker.update(scene, 0);
    ASSERT_TRUE(picker.pick(scene, {}, {10.5f, 0.5f, 5}, kDown, nullptr));
    EXPECT_FALSE(picker.pick(scene, {}, {0.5f, 0.5f, 5}, kDown, nullptr));
}

TEST(PickerBoxes, UpdatePastTheInstancesDoesNothingAndGrowsAfterAPlace) {
    Scene scene;
    placeBox(scene, {}, 1);
    Picker picker;
    picker.prepare(scene);
    // Index 1 is one past the only instance, and the list must not grow for it.
    picker.update(scene, 1);
    EXPECT_EQ(picker.boxes.size(), 1u);
    placeBox(scene, moved(4, 0, 0), 2);
    EXPECT_FALSE(picker.pick(scene, {}, {4.5f, 0.5f, 5}, kDown, nullptr)); // no box yet
    // The same index is valid now, so the box list grows to match the scene.
    picker.update(scene, 1);
    ASSERT_EQ(picker.boxes.size(), 2u);
    expectBox(picker.boxes[1], {4, 0, 0}, {5, 1, 1});
    const auto hit = picker.pick(scene, {}, {4.5f, 0.5f, 5}, kDown, nullptr);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->id, 2u);
}

// Two boxes stacked under the ray: a low one of id 1 and a high one of id 2.
struct PickRow {
    const char* name;
    // Byte i belongs to instance i; an instance past the end of the span counts as shown.
    std::vector<std::uint8_t> shown;
    Part highPart;
    std::uint32_t highId;
    Vec3 origin;
    // Nullopt means no hit is expected, and the row's distance is then not looked at.
    std::optional<std::size_t> instance;
    float distance;
};

TEST(Picks, FollowTheShownFlagsTheNearestHitAndTheGridRule) {
    // The low box's top is at z = 1 and the high one's at 3, so from z = 10 the distances are 9
    // and 7. From z = 3 the ray starts on the high box's top, a distance of 0 that is refused, and
    // next meets its bottom at z = 2, giving 1. That hit comes from inside, so triangles count
    // from both sides. A grid part gives up its nearer 7 to the object's 9.
    const PickRow rows[] = {
        {"an empty span shows all", {}, Part::kObject, 2, {0.5f, 0.5f, 10}, 1, 7},
        {"a short span shows the rest", {1}, Part::kObject, 2, {0.5f, 0.5f, 10}, 1, 7},
        {"a zero byte skips", {1, 0}, Part::kObject, 2, {0.5f, 0.5f, 10}, 0, 9},
        {"both skipped", {0, 0}, Part::kObject, 2, {0.5f, 0.5f, 10}, std::nullopt, 0},
        {"a hit at the origin doesn't count", {}, Part::kObject, 2, {0.5f, 0.5f, 3}, 1, 1},
        {"a grid gives way to an object with an id", {}, Part::kGroundGrid, 2, {0.5f, 0.5f, 10}, 0, 9},
        {"a storey's grid too", {}, Part::kGridBelow, 2, {0.5f, 0.5f, 10}, 0, 9},
        {"a viewed storey's grid too", {}, Part::kGridLevel, 2, {0.5f, 0.5f, 10}, 0, 9},
    };
    for (const PickRow& row : rows) {
        Scene scene;
        placeBox(scene, {}, 1);
        placeBox(scene, moved(0, 0, 2), row.highId, row.highPart);
        Picker picker;
        picker.prepare(scene);
        const auto hit = picker.pick(scene, row.shown, row.origin, kDown, nullptr);
        ASSERT_EQ(hit.has_value(), row.instance.has_value()) << row.name;
        if (!hit) continue;
        EXPECT_EQ(hit->instance, *row.instance) << row.name;
        EXPECT_FLOAT_EQ(hit->distance, row.distance) << row.name;
        EXPECT_EQ(hit->id, scene.instances[hit->instance].objectId) << row.name;
    }
}

TEST(Picks, AGridStandsWhenOnlyIdZeroLiesBehindIt) {
    Scene scene;
    // Id 0 does not make the grid give way, so the nearer grid box at index 1 stays the answer.
    placeBox(scene, {}, 0);
    placeBox(scene, moved(0, 0, 2), 0, Part::kGroundGrid);
    Picker picker;
    picker.prepare(scene);
    const auto hit = picker.pick(scene, {}, {0.5f, 0.5f, 10}, kDown, nullptr);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->instance, 1u);
}

TEST(Picks, OfTwoEquallyNearHitsTheEarlierInstanceWins) {
    Scene scene;
    placeBox(scene, {}, 1);
    placeBox(scene, {}, 2);
    Picker picker;
    picker.prepare(scene);
    const auto hit = picker.pick(scene, {}, {0.5f, 0.5f, 10}, kDown, nullptr);
    ASSERT_TRUE(hit);
    // A later hit has to be strictly nearer to replace the one already held, which keeps the
    // answer stable when surfaces coincide.
    EXPECT_EQ(hit->instance, 0u);
}

TEST(Picks, PickAmongKeepsToTheFilterAndNeverPoses) {
    Scene scene;
    placeBox(scene, {}, 1, Part::kFloor);
    placeBox(scene, moved(0, 0, 2), 2, Part::kObject);
    const std::size_t zora = placeBox(scene, moved(0, 0, 4), 0); // skinned below, picked only when posed
    scene.meshes.back().primitives[0] = skinned(boxPrimitive());
    scene.actors.push_back(Actor{.id = 7});
    scene.actors[0].skinned.push_back({.instance = zora});
    ScenePose pose;
    // One identity matrix and no entry in the pose's places, so the instance's own transform
    // applies: the box lies at z = 4 to 5 and comes before the object whose top is at 3.
    pose.skins.push_back({zora, {Transform{}}});
    Picker picker;
    picker.prepare(scene);
    const auto posed = picker.pick(scene, {}, {0.5f, 0.5f, 10}, kDown, &pose);
    ASSERT_TRUE(posed);
    EXPECT_EQ(posed->id, 7u);
    // The Zora was placed with the default part, kObject, so the filter drops it together with the
    // object and leaves the floor, whose top at 1 gives 10 - 1 = 9.
    const Picker::Filter noObjects = [](const Instance& i) { return i.part != Part::kObject; };
    const auto hit = picker.pickAmong(scene, {}, {0.5f, 0.5f, 10}, kDown, noObjects);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->instance, 0u);
    EXPECT_FLOAT_EQ(hit->distance, 9);
}

TEST(RayTests, AParallelRayMissesOutsideItsSlabAndLetsTheOthersDecideInside) {
    // The ray from z = 5 enters the box at distance 4 and leaves at 5, so a limit of 100 allows
    // the hit and a limit of 3 does not. A direction part of 1e-13 must give the same answers as
    // zero, although dividing by it puts the x slab's bounds trillions of units away.
    const Vec3 lo{0, 0, 0}, hi{1, 1, 1};
    EXPECT_FALSE(scene::crossesBox({2, 0.5f, 5}, {0, 0, -1}, lo, hi, 100));          // outside x
    EXPECT_TRUE(scene::crossesBox({0.5f, 0.5f, 5}, {0, 0, -1}, lo, hi, 100));        // inside x and y
    EXPECT_FALSE(scene::crossesBox({0.5f, 0.5f, 5}, {0, 0, -1}, lo, hi, 3));         // beyond tMax
    EXPECT_FALSE(scene::crossesBox({0.5f, 0.5f, 5}, {0, 0, 1}, lo, hi, 100));        // behind
    EXPECT_FALSE(scene::crossesBox({0.5f, 2, 5}, {1e-13f, 0, -1}, lo, hi, 100));     // tiny x, outside y
    EXPECT_TRUE(scene::crossesBox({0.5f, 0.5f, 5}, {1e-13f, 0, -1}, lo, hi, 100));   // tiny x, inside
    EXPECT_FALSE(scene::crossesBox({-0.5f, 0.5f, 5}, {1e-13f, 0, -1}, lo, hi, 100)); // tiny x, outside x
}

TEST(RayTests, TheTriangleTestRefusesFlatDeterminantsAndPointsOutside) {
    // For this triangle u is the hit point's x and v its y, so each refused point can be read
    // straight from the ray's origin; (0.6, 0.6) passes both single limits and fails on the sum
    // 1.2.
    const Vec3 a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0};
    const auto hit = scene::hitsTriangle({0.25f, 0.25f, 2}, kDown, a, b, c);
    ASSERT_TRUE(hit);
    EXPECT_FLOAT_EQ(*hit, 2);
    EXPECT_FALSE(scene::hitsTriangle({0.25f, 0.25f, 2}, {1, 0, 0}, a, b, c)); // in the plane: det 0
    EXPECT_FALSE(scene::hitsTriangle({-0.1f, 0.5f, 2}, kDown, a, b, c));      // u < 0
    EXPECT_FALSE(scene::hitsTriangle({1.1f, 0.05f, 2}, kDown, a, b, c));      // u > 1
    EXPECT_FALSE(scene::hitsTriangle({0.5f, -0.1f, 2}, kDown, a, b, c));      // v < 0
    EXPECT_FALSE(scene::hitsTriangle({0.6f, 0.6f, 2}, kDown, a, b, c));       // u + v > 1
    EXPECT_FALSE(scene::hitsTriangle({0.25f, 0.25f, 0}, kDown, a, b, c));     // t = 0
    EXPECT_FALSE(scene::hitsTriangle({0.25f, 0.25f, -1}, kDown, a, b, c));    // behind
}

// One Zora: a skinned box at the origin, posed by the matrices given.
struct PosedScene {
    Scene scene;
    ScenePose pose;
    std::size_t zora = 0;

    // An empty skin list leaves the pose without an entry for the instance, which is the case of
    // an actor with no matrices. The body replaces the primitive of the mesh that placeBox has
    // just added.
    explicit PosedScene(Primitive body, std::vector<Transform> skin) {
        zora = placeBox(scene, {}, 0);
        scene.meshes.back().primitives[0] = std::move(body);
        scene.actors.push_back(Actor{.id = 42});
        scene.actors[0].skinned.push_back({.instance = zora});
        if (!skin.empty()) pose.skins.push_back({zora, std::move(skin)});
    }
};

TEST(PosedHits, ASkinnedBoxIsHitWhereItsPoseMovesIt) {
    PosedScene posed(skinned(boxPrimitive()), {moved(0, 0, 2)});
    Picker picker;
    picker.prepare(posed.scene);
    // Having no box must not hide the instance: the pose decides where it is hit.
    EXPECT_FALSE(picker.boxes[0].valid);
    const auto hit = picker.pick(posed.scene, {}, {0.5f, 0.5f, 10}, kDown, &posed.pose);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->instance, posed.zora);
    EXPECT_EQ(hit->id, 42u);
    // The bone lifts the box to z = 2 to 3, so the ray from 10 meets it after 7.
    EXPECT_FLOAT_EQ(hit->distance, 7);
    EXPECT_FALSE(picker.pick(posed.scene, {}, {0.5f, 0.5f, 1.5f}, kDown, &posed.pose)); // inside the rest box
    // Without a pose the Zora cannot be hit at all, not even at its rest place. With one, its
    // shown byte still applies.
    EXPECT_FALSE(picker.pick(posed.scene, {}, {0.5f, 0.5f, 10}, kDown, nullptr));
    EXPECT_FALSE(picker.pick(posed.scene, std::vector<std::uint8_t>{0}, {0.5f, 0.5f, 10}, kDown, &posed.pose));
}

TEST(PosedHits, ThePosesPlaceOfTheInstanceIsUsed) {
    PosedScene posed(skinned(boxPrimitive()), {Transform{}});
    // The skin matrix is the identity, so the shift by 5 comes from this entry alone, and the
    // instance's own transform at the origin is not used.
    posed.pose.places.push_back({posed.zora, moved(5, 0, 0)});
    Picker picker;
    picker.prepare(posed.scene);
    EXPECT_TRUE(picker.pick(posed.scene, {}, {5.5f, 0.5f, 10}, kDown, &posed.pose));
    EXPECT_FALSE(picker.pick(posed.scene, {}, {0.5f, 0.5f, 10}, kDown, &posed.pose));
}

TEST(PosedHits, WithoutSkinMatricesOnlyUnskinnedPrimitivesCount) {
    PosedScene posed(skinned(boxPrimitive()), {});
    Picker picker;
    picker.prepare(posed.scene);
    EXPECT_FALSE(picker.pick(posed.scene, {}, {0.5f, 0.5f, 10}, kDown, &posed.pose));
    // The added box has no bone data, so it needs no matrices. A hit on it still reports the
    // actor's id 42 and not the instance's objectId of 0.
    posed.scene.meshes[0].primitives.push_back(boxPrimitive({3, 0, 0}, {4, 1, 1}));
    const auto hit = picker.pick(posed.scene, {}, {3.5f, 0.5f, 10}, kDown, &posed.pose);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->id, 42u);
}

TEST(PosedHits, AnOverweightVertexInvalidatesTheBoundButStillHits) {
    // The weights add up to 1.002. A posed vertex then lies outside the space its bones' moved
    // boxes span, so a bound made from those boxes could reject a ray that does hit.
    PosedScene posed(skinned(boxPrimitive(), 0, {0.502f, 0.5f, 0, 0}), {moved(0, 0, 2)});
    std::vector<std::uint8_t>& bones = posed.scene.meshes[0].primitives[0].boneIndices;
    for (std::size_t v = 0; v < 8; ++v)
        bones[4 * v + 1] = 0; // both weights on bone 0
    Picker picker;
    picker.prepare(posed.scene);
    const auto hit = picker.pick(posed.scene, {}, {0.5f, 0.5f, 10}, kDown, &posed.pose);
    ASSERT_TRUE(hit);
    // An invalid bound must mean that the triangles are tested anyway, as the hit above shows. The
    // call to at throws if no bound has been stored for this key.
    const Picker::SkinBound& bound = picker.skinBounds.at({posed.zora, 0});
    EXPECT_FALSE(bound.valid);
    // The posed positions weigh 1.002 of the lifted box: its top at 3.006.
    EXPECT_NEAR(hit->distance, 10 - 3.006f, 1e-4f);
}

TEST(PosedHits, TheBoundListsItsBonesAscendingAndIsRebuiltWhenTheVerticesChange) {
    Primitive body = skinned(boxPrimitive(), 3);
    body.boneIndices[4] = 1; // the second vertex on bone 1, with a zero-weight bone 2
    body.boneIndices[5] = 2;
    PosedScene posed(body, {Transform{}, Transform{}, Transform{}, Transform{}});
    Picker picker;
    // The results are held by reference, so each is checked before a further call with the same
    // key can rewrite it.
    const Picker::SkinBound& first = picker.skinBound(0, 0, posed.scene.meshes[0].primitives[0]);
    EXPECT_TRUE(first.valid);
    EXPECT_EQ(first.vertexCount, 8u);
    // Bone 2 is left out because its weight is zero; the other seven vertices name bone 3.
    EXPECT_EQ(first.bones, (std::vector<std::uint8_t>{1, 3}));
    EXPECT_EQ(first.max, (Vec3{1, 1, 1}));

    Primitive grown = skinned(boxPrimitive({0, 0, 0}, {2, 2, 2}), 5);
    // A ninth vertex at z = 9 on bone 4 changes the count, which is what makes the stored bound be
    // built again; its height and bone show in the new values.
    grown.positions.insert(grown.positions.end(), {0, 0, 9});
    grown.boneIndices.insert(grown.boneIndices.end(), {4, 255, 255, 255});
    grown.boneWeights.insert(grown.boneWeights.end(), {1, 0, 0, 0});
    const Picker::SkinBound& same = picker.skinBound(0, 0, skinned(boxPrimitive({0, 0, 0}, {2, 2, 2}), 5));
    EXPECT_EQ(same.bones, (std::vector<std::uint8_t>{1, 3})); // eight vertices still: kept
    const Picker::SkinBound& rebuilt = picker.skinBound(0, 0, grown);
    EXPECT_EQ(rebuilt.vertexCount, 9u);
    EXPECT_EQ(rebuilt.bones, (std::vector<std::uint8_t>{4, 5}));
    EXPECT_EQ(rebuilt.max, (Vec3{2, 2, 9}));
}

// Every triangle of every shown instance, rigid ones first and then the posed Zora, strictly nearer wins.
std::optional<Picker::Hit> bruteForce(const Scene& scene, const ScenePose& pose, const Vec3& origin,
                                      const Vec3& direction) {
    std::optional<Picker::Hit> best;
    float nearest = std::numeric_limits<float>::max();
    const auto test = [&](const Primitive& p, const std::vector<float>& positions, const Transform& at, std::size_t i,
                          std::uint32_t id) {
        // A copy, because apply moves each vertex in place and the mesh must stay as it is for the
        // next ray.
        std::vector<float> placed = positions;
        for (std::size_t v = 0; v + 2 < placed.size(); v += 3)
            at.apply(&placed[v], true);
        for (std::size_t k = 0; k + 2 < p.indices.size(); k += 3) {
            const auto corner = [&](std::uint32_t v) {
                return Vec3{placed[3 * v], placed[3 * v + 1], placed[3 * v + 2]};
            };
            const auto t = scene::hitsTriangle(origin, direction, corner(p.indices[k]), corner(p.indices[k + 1]),
                                               corner(p.indices[k + 2]));
            // Strictly nearer, as in the picker, so on a tie the instance tested first is kept.
            // The order of the two passes below therefore matters as well.
            if (t && *t < nearest) {
                nearest = *t;
                best = Picker::Hit{i, *t, id};
            }
        }
    };
    const Actor& zora = scene.actors.at(0);
    for (std::size_t i = 0; i < scene.instances.size(); ++i) {
        // The Zora's rest shape must not be tested here; its posed shape follows in the second
        // pass.
        if (i == zora.skinned[0].instance) continue;
        const Instance& instance = scene.instances[i];
        for (const Primitive& p : scene.meshes[std::size_t(instance.mesh)].primitives)
            test(p, p.positions, instance.transform, i, instance.objectId);
    }
    const std::size_t z = zora.skinned[0].instance;
    for (const Primitive& p : scene.meshes[std::size_t(scene.instances[z].mesh)].primitives) {
        std::vector<float> posed;
        scene::posedPositions(p, pose.skins.at(0).second, posed);
        // Posed hits carry the actor's id, since the instance itself was placed with objectId 0.
        test(p, posed, pose.places.at(0).second, z, std::uint32_t(zora.id));
    }
    return best;
}

TEST(PosedHits, RandomRaysAgreeWithEveryTriangleTested) {
    // A fixed seed, so a failing ray number can be run again with the same build.
    std::mt19937 random(20261218);
    std::uniform_real_distribution<float> spot(0, 16), turn(0, 6.3f), lift(0, 2);
    Scene scene;
    for (std::uint32_t b = 0; b < 50; ++b)
        placeBox(scene, Transform::at(spot(random), spot(random), lift(random), turn(random)), b + 1);
    // A Zora of two bones: the lower half bent aside, the upper half lifted.
    Primitive body = skinned(boxPrimitive({-0.5f, -0.5f, 0}, {0.5f, 0.5f, 2}));
    // Vertices 4 to 7 are the box's top corners, so they follow bone 1 while the bottom ones stay
    // on bone 0.
    for (std::size_t v = 4; v < 8; ++v)
        body.boneIndices[4 * v] = 1;
    const std::size_t zora = placeBox(scene, {}, 0);
    scene.meshes.back().primitives[0] = body;
    scene.actors.push_back(Actor{.id = 500});
    scene.actors[0].skinned.push_back({.instance = zora});
    ScenePose pose;
    pose.skins.push_back({zora, {Transform::at(0.3f, 0, 0, 0.4f), moved(0, 0.2f, 0.7f)}});
    pose.places.push_back({zora, Transform::at(8, 8, 0, 1.0f)});
    Picker picker;
    picker.prepare(scene);
    int hits = 0;
    for (int r = 0; r < 2000; ++r) {
        const Vec3 origin{spot(random), spot(random), 20};
        // Aims from z = 20 at a random point on z = 0. The z part is -20, hence the 400 in the
        // length; dividing by the length makes the hit distances world units.
        Vec3 direction{spot(random) - origin[0], spot(random) - origin[1], -20};
        const float length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + 400);
        for (float& d : direction)
            d /= length;
        const auto expected = bruteForce(scene, pose, origin, direction);
        const auto actual = picker.pick(scene, {}, origin, direction, &pose);
        ASSERT_EQ(actual.has_value(), expected.has_value()) << r;
        if (!actual) continue;
        ++hits;
        EXPECT_EQ(actual->instance, expected->instance) << r;
        // Exact equality, not a tolerance: the picker has to work out its triangles with the same
        // arithmetic as bruteForce, and a reordered transform could fail here through rounding
        // alone.
        EXPECT_EQ(actual->distance, expected->distance) << r;
        EXPECT_EQ(actual->id, expected->id) << r;
    }
    // If both sides missed every ray, the comparisons above would pass without checking anything.
    EXPECT_GT(hits, 200); // the rays do reach the boxes
}

TEST(Hover, TheGlowPulsesOnceASecond) {
    EXPECT_NEAR(scene::hoverAmbient(0), 0.08f, 1e-6f);
    EXPECT_NEAR(scene::hoverAmbient(0.5), 0.10f, 1e-6f);
    // Three whole seconds after 0.5, so the value repeats. The last two checks do the same at a
    // quarter second, where -0.75 lies one second before 0.25 and covers negative times.
    EXPECT_NEAR(scene::hoverAmbient(3.5), 0.10f, 1e-6f);
    EXPECT_NEAR(scene::hoverAmbient(2.25), scene::hoverAmbient(0.25), 1e-6f);
    EXPECT_NEAR(scene::hoverAmbient(-0.75), scene::hoverAmbient(0.25), 1e-6f);
}

} // namespace
} // namespace wrn::test
