/*
 * Checks the steps that turn a model's lamps into light sources for a lot. `settingsFor` and
 * `scaled` give a lamp's settings, and `lightNodes` walks a model's node tree and gives its named
 * lights their place and rotation. `sourceFor` joins settings and placement, asks the lot's
 * queries about heights, grid and room, and returns a source or nothing. Quaternions are stored x,
 * y, z, w throughout. A small model and a made-up lot of even storeys serve several of the tests.
 */
#include "scene/lighting/lamp_lights.h"

#include "scene/lighting/level_input.h"
#include "scene/lighting/portable_maths.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace wrn::scene::lamplights {
namespace {

using Vec3 = std::array<float, 3>;

void expectNear(const Vec3& got, const Vec3& want, const std::string& what) {
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(got[k], want[k], 1e-5f) << what << " " << k;
}

TEST(LampLightSettings, TakeDefaultsOrTheAttributesSet) {
    Settings d = settingsFor(nullptr);
    EXPECT_EQ(d.minX, -0.5f);
    EXPECT_EQ(d.minY, -0.5f);
    EXPECT_EQ(d.maxX, 0.5f);
    EXPECT_EQ(d.maxY, 0.5f);
    EXPECT_EQ(d.intensity, 0);
    EXPECT_EQ(d.color, (Vec3{1, 1, 1}));
    EXPECT_FALSE(d.directional);
    EXPECT_EQ(d.falloff, 1);
    EXPECT_EQ(d.directionalFalloff, 0);
    EXPECT_EQ(d.wallScale, 1);
    EXPECT_EQ(d.floorScale, 1);
    EXPECT_EQ(d.interFloorFalloff, 0.5f);
    content::Lighting::LightAttributes a;
    // Only some attributes are set; the rest, such as the maximum and the falloff, must keep their
    // defaults.
    a.diffusionSourceMin = std::pair{-1.0f, -2.0f};
    a.diffusionSourceIntensity = 3;
    a.diffusionSourceColor = Vec3{0.1f, 0.2f, 0.3f};
    a.diffusionSourceIsDirectional = true;
    a.diffusionSourceInterFloorFalloff = 0.9f;
    a.intensity = 7; // the drawn light's, not the lamp's
    Settings s = settingsFor(&a);
    EXPECT_EQ(s.minX, -1);
    EXPECT_EQ(s.minY, -2);
    EXPECT_EQ(s.maxX, 0.5f);
    EXPECT_EQ(s.intensity, 3);
    EXPECT_EQ(s.color, (Vec3{0.1f, 0.2f, 0.3f}));
    EXPECT_TRUE(s.directional);
    EXPECT_EQ(s.interFloorFalloff, 0.9f);
    EXPECT_EQ(s.falloff, 1);
}

TEST(LampLightSettings, ScaleByTheModifiersSecondAndFourthNumbers) {
    Settings s = settingsFor(nullptr);
    s.intensity = 3;
    s.falloff = 2;
    content::Lighting::Modifier m;
    m.values = {5, 0.1f, 7, 1.5f};
    Settings out = scaled(s, m, 0.7f);
    // Intensity takes the second number and the extra factor: 0.1 * 3 * 0.7, about 0.21,
    // multiplied in double and rounded once to float. Falloff takes only the fourth: 2 * 1.5 = 3.
    // The numbers 5 and 7 must have no effect.
    EXPECT_EQ(out.intensity, float(double(0.1f) * 3 * double(0.7f)));
    EXPECT_EQ(out.falloff, 3);
    EXPECT_EQ(out.minX, s.minX);
}

TEST(LampLightRotations, TurnAboutTheVerticalByFacing) {
    // The turn is (2 - facing) eighths of a circle: none for facing 2, 45 degrees for 1, 90 for 0
    // and a half turn for 6.
    EXPECT_EQ(facingRotation(2), (Quaternion{0, 0, 0, 1}));
    const double a = 1.5707963705062866; // a quarter turn, as a float
    Quaternion q = facingRotation(0);
    EXPECT_EQ(q[0], 0);
    EXPECT_EQ(q[1], 0);
    // A quaternion holds the sine and cosine of half the angle. The exact comparison ties the
    // result to the portable functions and to a quarter turn first rounded to float.
    EXPECT_EQ(q[2], float(portable::sine(a / 2)));
    EXPECT_EQ(q[3], float(portable::cosine(a / 2)));
    expectNear(turned(q, {1, 0, 0}), {0, 1, 0}, "quarter turn");
    expectNear(turned(facingRotation(6), {1, 0, 0}), {-1, 0, 0}, "half turn");
    expectNear(turned(facingRotation(1), {1, 0, 0}), {float(std::sqrt(0.5)), float(std::sqrt(0.5)), 0}, "eighth");
}

TEST(LampLightRotations, TurnInDoublePrecision) {
    Quaternion q = facingRotation(0);
    Vec3 v = turned(q, {1, 0, 0});
    // Widened before multiplying, since products taken in float could differ in the last place and
    // fail the exact comparison.
    double z = q[2];
    double w = q[3];
    EXPECT_EQ(v[0], float(1 - 2 * (z * z)));
    EXPECT_EQ(v[1], float(2 * (z * w)));
    EXPECT_EQ(turned({0, 0, 0, 1}, {1, 2, 3}), (Vec3{1, 2, 3}));
}

scenegraph::SceneNode node(int kind, const std::string& name, Vec3 position, std::vector<std::uint32_t> children,
                           Quaternion rotation = {0, 0, 0, 1}) {
    scenegraph::SceneNode n;
    n.kind = kind;
    n.name = name;
    n.position = position;
    n.rotation = rotation;
    n.children = std::move(children);
    return n;
}

// A turned transform over two lamps, one behind an unnamed light and linking back to the root.
scenegraph::ResourceNode lampModel() {
    scenegraph::ResourceNode tree;
    // Child 7 does not exist and has to be skipped. Listing 2 before 1 makes the walk reach lampA
    // below lampB first.
    tree.nodes.push_back(node(scenegraph::kNodeTransform, "root", {1, 0, 0}, {2, 1, 7}, facingRotation(0)));
    tree.nodes.push_back(node(scenegraph::kNodeLightRef, "lampA", {1, 0, 0}, {}));
    tree.nodes.push_back(node(scenegraph::kNodeLightRef, "", {0, 0, 0}, {3}));
    // Child 0 closes a cycle back to the root, and the rotation of length 2 has to come out
    // normalised.
    tree.nodes.push_back(node(scenegraph::kNodeLightRef, "lampB", {0, 0, 1}, {0, 1}, {0, 0, 0, 2}));
    return tree;
}

const Placement kPlaced{10, 20, 3, {0, 0, 0, 1}};

TEST(LampLightNodes, ComposePlacementsDepthFirstInListedOrder) {
    std::vector<LightNode> lights = lightNodes(lampModel(), kPlaced, {});
    // The root stands at (11, 20, 3) and lampB adds 1 to z. The root's quarter turn makes lampA's
    // offset (1, 0, 0) into (0, 1, 0), and lampA inherits z = 4 from lampB; reached straight from
    // the root it would have z = 3. The unnamed light is walked through but not listed.
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_EQ(lights[0].name, "lampB");
    expectNear(lights[0].position, {11, 20, 4}, "lampB");
    EXPECT_EQ(lights[1].name, "lampA");
    expectNear(lights[1].position, {11, 21, 4}, "lampA"); // reached first under lampB, not again
    for (const LightNode& light : lights) {
        const Quaternion& r = light.rotation;
        EXPECT_NEAR(r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3], 1, 1e-6f) << light.name;
        EXPECT_NEAR(r[2], facingRotation(0)[2], 1e-6f) << light.name;
    }
}

TEST(LampLightNodes, PoseNodesAsTheirFiniteSavedJoints) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        const char* name;
        cobject::SavedJoint joint;
        Vec3 lampA;
    };
    // A matching joint takes the place of the node's own position: (0, 2, 0) under the root's
    // quarter turn becomes (-2, 0, 0), so x is 11 - 2 = 9. Names match in any case but only in
    // full. A NaN in the rotation discards the whole joint, its finite position included.
    const std::vector<Row> rows{
        {"other case", {"LAMPa", {0, 2, 0}, {0, 0, 0, 1}}, {9, 20, 4}},
        {"not finite", {"lampa", {0, 2, 0}, {nan, 0, 0, 1}}, {11, 21, 4}},
        {"longer name", {"lampA2", {0, 2, 0}, {0, 0, 0, 1}}, {11, 21, 4}},
    };
    for (const Row& row : rows) {
        std::vector<LightNode> lights = lightNodes(lampModel(), kPlaced, {row.joint});
        ASSERT_EQ(lights.size(), 2u) << row.name;
        expectNear(lights[1].position, row.lampA, row.name);
    }
}

TEST(LampLightNodes, DropLightsNestedDeeperThan64WithOneWarning) {
    scenegraph::ResourceNode chain;
    for (std::uint32_t k = 0; k < 70; ++k)
        chain.nodes.push_back(node(scenegraph::kNodeLightRef, "L" + std::to_string(k), {0, 0, 1}, {k + 1}));
    testing::internal::CaptureStderr();
    std::vector<LightNode> lights = lightNodes(chain, kPlaced, {});
    lightNodes(chain, kPlaced, {});
    const std::string log = testing::internal::GetCapturedStderr();
    // L0 has depth 0 and L64 depth 64, so 65 lights are kept and L65 to L69 are dropped. Each adds
    // 1 to z, which gives 3 + 65 = 68.
    ASSERT_EQ(lights.size(), 65u);
    EXPECT_EQ(lights.back().name, "L64");
    expectNear(lights.back().position, {10, 20, 68}, "deepest");
    EXPECT_EQ(test::occurrences(log, "lamp lights: lights nested deeper than 64 levels in a model are dropped"), 1u);
}

struct Asked {
    float x;
    float y;
    std::int32_t level;
};

// Storeys of 3 over levels -70 … 70, one storey higher from x = 12 on; rooms noted as asked.
LotQueries storeys(std::vector<Asked>* asked = nullptr) {
    LotQueries q;
    q.lowestLevel = -70;
    q.highestLevel = 70;
    q.heightAt = [](std::int32_t level, float x, float) { return float(level) * 3 + (x >= 12 ? 3.0f : 0.0f); };
    q.inGrid = [](std::int32_t x, std::int32_t y, std::int32_t) { return x >= 0 && y >= 0 && x < 64 && y < 64; };
    // `asked` is captured as a plain pointer, so the vector must outlive the queries; with null
    // nothing is noted.
    q.roomAt = [asked](float x, float y, std::int32_t level) {
        if (asked) asked->push_back({x, y, level});
        return std::int16_t(7);
    };
    return q;
}

TEST(LampLightLevels, TakeTheHighestLevelBelowThePointWithin64) {
    LotQueries q = storeys();
    // Floors lie 3 apart, so z = 4 is above level 1 at 3 and below level 2 at 6.
    EXPECT_EQ(levelAt(q, 1, 1, 4), 1);
    EXPECT_EQ(levelAt(q, 1, 1, 2.995f), 1); // within 0.01 above the floor counts
    EXPECT_EQ(levelAt(q, 1, 1, 2.98f), 0);
    // The lot goes up to level 70, but the search ends at 64 both ways. A point under the floors
    // searched, or a lot without heights, gives the lowest level searched: -64, or the lot's own
    // lowest when that is higher.
    EXPECT_EQ(levelAt(q, 1, 1, 1000), 64);
    EXPECT_EQ(levelAt(q, 1, 1, -1000), -64);
    q.heightAt = nullptr;
    EXPECT_EQ(levelAt(q, 1, 1, 4), -64);
    q.lowestLevel = -2;
    EXPECT_EQ(levelAt(q, 1, 1, 4), -2);
}

Settings lit() {
    Settings s = settingsFor(nullptr);
    s.intensity = 2;
    s.color = {0.5f, 1, 0};
    return s;
}

// Pointing along +x: (0, 0, -1) turned a quarter about y.
const Quaternion kAlongX{0, float(-std::sqrt(0.5)), 0, float(std::sqrt(0.5))};

TEST(LampLightSources, GiveNoneForDarkFarOrOutsideLights) {
    const float tiny = std::numeric_limits<float>::denorm_min();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        const char* name;
        float intensity;
        Placement at;
        // False takes the query away altogether; in the row outside the grid the query is there
        // and answers no.
        bool inGrid;
        bool some;
    };
    // The limit for darkness is counted in the smallest positive float: 32 of them still give no
    // source, 33 do.
    const std::vector<Row> rows{
        {"lit", 2, {10, 20, 4, kAlongX}, true, true},
        {"no intensity", 0, {10, 20, 4, kAlongX}, true, false},
        {"32 units in the last place", 32 * tiny, {10, 20, 4, kAlongX}, true, false},
        {"33 units in the last place", 33 * tiny, {10, 20, 4, kAlongX}, true, true},
        {"far", 2, {1000001, 20, 4, kAlongX}, true, false},
        {"far y", 2, {10, -1000001, 4, kAlongX}, true, false},
        {"not a number", 2, {10, 20, nan, kAlongX}, true, false},
        {"outside the grid", 2, {70, 20, 4, kAlongX}, true, false},
        {"no grid query", 2, {10, 20, 4, kAlongX}, false, false},
    };
    for (const Row& row : rows) {
        Settings s = lit();
        // White leaves the tiny intensities as they are, where the 0.5 in `lit` would halve one
        // channel.
        s.color = {1, 1, 1};
        s.intensity = row.intensity;
        LotQueries q = storeys();
        if (!row.inGrid) q.inGrid = nullptr;
        EXPECT_EQ(sourceFor(s, row.at, q).has_value(), row.some) << row.name;
    }
}

TEST(LampLightSources, FaceWhereTheLightPointsOrAlongItsYWhenItPointsDown) {
    struct Row {
        const char* name;
        Quaternion rotation;
        float angle;
    };
    const float pi = 3.14159265f;
    // Angles run from +x towards +y. An unturned lamp points straight down and has no direction
    // along the floor, so its own y axis serves instead: that is pi / 2, and a quarter turn more
    // makes it pi.
    for (const Row& row : {Row{"along x", kAlongX, 0}, Row{"ceiling lamp", {0, 0, 0, 1}, pi / 2},
                           Row{"ceiling lamp turned", facingRotation(0), pi}}) {
        auto source = sourceFor(lit(), {10, 20, 4, row.rotation}, storeys());
        ASSERT_TRUE(source.has_value()) << row.name;
        EXPECT_NEAR(source->angle, row.angle, 1e-5f) << row.name;
    }
}

TEST(LampLightSources, PlaceTheAreaTurnedToTheFacing) {
    struct Row {
        const char* name;
        Quaternion rotation;
        std::array<float, 4> local; // min x, min y, max x, max y
        std::array<float, 4> area;
    };
    // Local y runs ahead of the lamp and local x across it, so 0 to 2 ahead along x covers x 10 to
    // 12 and y 19.5 to 20.5. Minimum and maximum must still be in order after the turn.
    const std::vector<Row> rows{
        {"default along x", kAlongX, {-0.5f, -0.5f, 0.5f, 0.5f}, {9.5f, 19.5f, 10.5f, 20.5f}},
        {"ahead along x", kAlongX, {-0.5f, 0, 0.5f, 2}, {10, 19.5f, 12, 20.5f}},
        {"ahead along y", {0, 0, 0, 1}, {-0.5f, 0, 0.5f, 2}, {9.5f, 20, 10.5f, 22}},
    };
    for (const Row& row : rows) {
        Settings s = lit();
        s.minX = row.local[0];
        s.minY = row.local[1];
        s.maxX = row.local[2];
        s.maxY = row.local[3];
        auto source = sourceFor(s, {10, 20, 4, row.rotation}, storeys());
        ASSERT_TRUE(source.has_value()) << row.name;
        const std::array<float, 4> got{source->minX, source->minY, source->maxX, source->maxY};
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(got[k], row.area[k], 1e-5f) << row.name << " " << k;
    }
}

TEST(LampLightSources, AskTheRoomAheadOnTheLevelThere) {
    std::vector<Asked> asked;
    Settings s = lit();
    // The room is asked for 2.5 ahead of the lamp, at x = 12.5. Floors there are a storey higher,
    // so z = 4 lies above level 0 at 3 but below level 1 at 6. The source's own level is taken at
    // the lamp, x = 10, where level 1 is at 3.
    s.minY = 2.5f;
    s.falloff = 3;
    s.wallScale = 0.25f;
    s.directional = true;
    s.directionalFalloff = 0.75f;
    auto source = sourceFor(s, {10, 20, 4, kAlongX}, storeys(&asked));
    ASSERT_TRUE(source.has_value());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NEAR(asked[0].x, 12.5f, 1e-5f);
    EXPECT_NEAR(asked[0].y, 20, 1e-5f);
    EXPECT_EQ(asked[0].level, 0); // the floor is a storey higher there
    EXPECT_EQ(source->level, 1);
    EXPECT_EQ(source->room, 7);
    EXPECT_EQ(source->color, (Vec3{1, 2, 0}));
    EXPECT_EQ(source->falloff, 3);
    EXPECT_EQ(source->wallScale, 0.25f);
    EXPECT_EQ(source->floorScale, 1);
    EXPECT_EQ(source->interFloorFalloff, 0.5f);
    EXPECT_TRUE(source->directional);
    EXPECT_EQ(source->directionalFalloff, 0.75f);
    // A near edge behind the lamp does not move the question back; the room is asked for at the
    // lamp itself.
    s.minY = -1;
    asked.clear();
    sourceFor(s, {10, 20, 4, kAlongX}, storeys(&asked));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].x, 10);
    LotQueries noRooms = storeys();
    // Without a room query the source gets room 0, whereas without a grid query there is no source
    // at all.
    noRooms.roomAt = nullptr;
    EXPECT_EQ(sourceFor(s, {10, 20, 4, kAlongX}, noRooms).value().room, 0);
}

} // namespace
} // namespace wrn::scene::lamplights
