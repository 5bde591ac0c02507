/*
 * Checks which draws the plan picks for pool water, skirt sea and pool shadow casters, and what
 * values it hands to the water shaders. The tests fill a small world with instances and numbered
 * materials, call a selection or uniform function on it, and compare the outcome with pointers
 * into that world or with floats at fixed offsets. Draws refer to instances, materials and
 * primitives by address, so the world's vectors must stay put while draws are in use. The light,
 * caustics and sheet tests need no world and work from plain numbers.
 */
#include "plan_world.h"
#include "render/plan/water_planning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace wrn::render {
namespace {

using test::PlanWorld;
using test::SceneFixture;

// Copies the record's bytes so that a test can address a uniform by its position in the block:
// float 55 is bytes 220 to 223. The record must be trivially copyable and its size a multiple of
// 4, since the vector's length is rounded down while the copy is not.
template <typename Record> std::vector<float> floatsOf(const Record& r) {
    std::vector<float> out(sizeof(Record) / 4);
    std::memcpy(out.data(), &r, sizeof(Record));
    return out;
}

// Materials: 0 plain, 1 pool water, 2 floor caustics, 3 to 5 blend modes 2, 4, 5 with caustics, 6 skirt sea.
struct WaterWorld : PlanWorld {
    // Mesh numbers as returned by addMesh; they also index query.packed.
    int quad = -1, strip = -1;

    WaterWorld() {
        scene::Material pool = SceneFixture::material();
        pool.poolSurface = true;
        // With caustics set here too, a pool floor left out of the casters can only be left out
        // for its poolSurface flag.
        pool.caustics = 1;
        pool.color = {0.1f, 0.2f, 0.3f, 0.4f};
        scene::Material floor = SceneFixture::material();
        floor.caustics = 1;
        scene::Material sea = SceneFixture::material();
        sea.skirtSea = true;
        state.materials = {SceneFixture::material(), pool, floor};
        for (int mode : {2, 4, 5}) {
            scene::Material m = SceneFixture::material(mode);
            m.caustics = 1;
            state.materials.push_back(m);
        }
        state.materials.push_back(sea);
        // The quad goes in first because several tests reach its primitive as query.packed[0].
        quad = addMesh(SceneFixture::mesh({SceneFixture::quad()}));
        strip = addMesh(SceneFixture::mesh({SceneFixture::skinnedStrip()}));
        // Draws and the references returned by addInstance point into this vector. Reserving keeps
        // them valid while a test adds up to 16 instances; a reallocation would leave earlier
        // draws dangling.
        state.instances.reserve(16);
    }

    // One instance of the mesh and part kind drawn with material `material` (-1 none, -2 hidden).
    void addPart(int mesh, scene::Part part, int material, float x = 0) {
        addInstance(mesh, x).part = part;
        // Overrides run parallel to the instances, so the list grows to the same length before its
        // last entry is set. That entry holds a single material, which suits meshes of one
        // primitive.
        state.materialOverrides.resize(state.instances.size());
        state.materialOverrides.back() = {material};
    }

    std::vector<Draw> casters() {
        std::vector<Draw> out;
        // The light matrix is the same default one on each call, so an instance's position decides
        // whether the light sees it: x 0 is inside and x 10 is outside.
        FramePlan::poolCasters(state, query, Mat4{}, out);
        return out;
    }
};

// A lit pool serves only as a fallback: {0, 1} gives index 1 although a lit pool comes first,
// while {0, 0} gives the first of the two. A missing box rules a draw out before that preference
// counts, so {2, 0} falls back to the lit pool.
TEST(PoolWater, prefersAPoolNotLitByItsMaterialAndNeverOneWithoutABox) {
    struct Case {
        const char* what;
        std::vector<int> draws; // 0 lit pool, 1 unlit pool, 2 unlit pool without a box, 3 plain
        int expected;           // index into draws, -1 null
    };
    const Case cases[] = {
        {"lit then unlit", {0, 1}, 1}, {"both lit", {0, 0}, 0},    {"boxless then lit", {2, 0}, 1},
        {"boxless only", {2}, -1},     {"no pool water", {3}, -1}, {"unlit first", {1, 0}, 0},
    };
    for (const Case& c : cases) {
        WaterWorld w;
        // A copy, so the world's own primitive keeps its box. It is declared outside the inner
        // loop because the draws keep its address until the check.
        GpuPrimitive boxless = w.query.packed[0].primitives[0];
        boxless.boxValid = false;
        std::vector<Draw> blended;
        for (int kind : c.draws) {
            w.addInstance(w.quad).materialLight = kind == 0;
            Draw d = w.drawOf(w.state.instances.size() - 1, &w.state.materials[kind == 3 ? 0 : 1]);
            if (kind == 2) d.primitive = &boxless;
            blended.push_back(d);
        }
        const Draw* got = FramePlan::poolWater(blended);
        // The result is compared by address: it must point at the element of the passed list, not
        // at an equal draw. The list has stopped growing by now, so these addresses hold.
        EXPECT_EQ(got, c.expected < 0 ? nullptr : &blended[std::size_t(c.expected)]) << c.what;
    }
}

TEST(SkirtSea, isTheFirstSkirtSeaDrawWithABox) {
    WaterWorld w;
    w.addInstance(w.quad);
    GpuPrimitive boxless = w.query.packed[0].primitives[0];
    boxless.boxValid = false;
    // One plain draw, then two of the sea material. The middle one loses its box below, so the
    // search has to pass over a wrong material and then a missing box.
    std::vector<Draw> blended{w.drawOf(0, &w.state.materials[0]), w.drawOf(0, &w.state.materials[6]),
                              w.drawOf(0, &w.state.materials[6])};
    blended[1].primitive = &boxless;
    EXPECT_EQ(FramePlan::skirtSea(blended), &blended[2]);
    // What remains is the plain draw and the sea without a box, and neither may be returned as a
    // substitute.
    blended.pop_back();
    EXPECT_EQ(FramePlan::skirtSea(blended), nullptr);
}

TEST(PoolViewWater, isTheFirstListedWaterInstanceWithAPoolWaterPrimitive) {
    struct Part {
        bool water;
        int material; // 0 plain, 1 pool water, -2 hidden
    };
    struct Case {
        const char* what;
        std::vector<Part> parts;
        // Visibility per instance, by the same index. An instance past the end of the list counts
        // as not seen: with {1} and two instances, the pool at index 1 is not found.
        std::vector<unsigned char> sees;
        int expected; // the instance, -1 none
    };
    const Case cases[] = {
        {"nothing listed", {{true, 1}}, {}, -1},
        {"a listed pool", {{true, 1}}, {1}, 0},
        {"the first is not listed", {{true, 1}, {true, 1}}, {0, 1}, 1},
        {"the first is no water", {{false, 1}, {true, 1}}, {1, 1}, 1},
        {"the first is water of another material", {{true, 0}, {true, 1}}, {1, 1}, 1},
        {"a hidden primitive", {{true, -2}}, {1}, -1},
        {"a list shorter than the instances", {{true, 0}, {true, 1}}, {1}, -1},
    };
    for (const Case& c : cases) {
        WaterWorld w;
        for (const Part& part : c.parts) {
            w.addPart(w.quad, scene::Part::kFloor, part.material);
            w.state.instances.back().water = part.water;
        }
        const std::optional<Draw> found = FramePlan::poolViewWater(w.state, w.query, c.sees);
        ASSERT_EQ(found.has_value(), c.expected >= 0) << c.what;
        if (!found) continue;
        EXPECT_EQ(found->instance, &w.state.instances[std::size_t(c.expected)]) << c.what;
        EXPECT_EQ(found->material, &w.state.materials[1]) << c.what;
        EXPECT_EQ(found->primitive, &w.query.packed[std::size_t(w.quad)].primitives[0]) << c.what;
    }
}

// The match is made per primitive: the first quad carries material 0 and is passed over, the
// second carries material 1 and is returned. The test sets no override, so the material numbers
// come from the mesh.
TEST(PoolViewWater, takesThePoolWaterPrimitiveOfAMeshOfSeveral) {
    WaterWorld w;
    const int mesh =
        w.addMesh(SceneFixture::mesh({SceneFixture::quad(0, 1, false, 0), SceneFixture::quad(0, 1, false, 1)}));
    w.addInstance(mesh).water = true;
    const std::optional<Draw> found = FramePlan::poolViewWater(w.state, w.query, std::vector<unsigned char>{1});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->primitive, &w.query.packed[std::size_t(mesh)].primitives[1]);
    EXPECT_EQ(found->material, &w.state.materials[1]);
}

// Objects need no caustics, floors and walls do, and roofs and scenery stay out even with them.
// The blended materials 3 to 5 also carry caustics, so those cases fail on the blend mode alone.
TEST(PoolCasters, keepObjectsAndCausticFloorsAndWallsThatAreNotBlendedOrWater) {
    using scene::Part;
    struct Case {
        const char* what;
        Part part;
        int material;
        bool kept;
    };
    const Case cases[] = {
        {"object without a material", Part::kObject, -1, true},
        {"object with a plain material", Part::kObject, 0, true},
        {"floor without a caustics number", Part::kFloor, 0, false},
        {"floor without a material", Part::kFloor, -1, false},
        {"floor with caustics", Part::kFloor, 2, true},
        {"wall with caustics", Part::kWall, 2, true},
        {"roof with caustics", Part::kRoof, 2, false},
        {"scenery with caustics", Part::kScenery, 2, false},
        {"object of blend mode 2", Part::kObject, 3, false},
        {"object of blend mode 4", Part::kObject, 4, false},
        {"floor of blend mode 5", Part::kFloor, 5, false},
        {"pool water", Part::kFloor, 1, false},
        {"object hidden by material -2", Part::kObject, -2, false},
    };
    for (const Case& c : cases) {
        WaterWorld w;
        w.addPart(w.quad, c.part, c.material);
        const auto out = w.casters();
        // Fatal on a wrong count, because the checks below read out[0].
        ASSERT_EQ(out.size(), c.kept ? 1u : 0u) << c.what;
        if (!c.kept) continue;
        EXPECT_EQ(out[0].instance, &w.state.instances[0]);
        EXPECT_EQ(out[0].primitive, &w.query.packed[0].primitives[0]);
        // Only -1 reaches this line as a negative number, and it means a caster drawn with a null
        // material; the -2 case has already continued.
        EXPECT_EQ(out[0].material, c.material < 0 ? nullptr : &w.state.materials[std::size_t(c.material)]);
        EXPECT_EQ(out[0].layer, 0);
        EXPECT_EQ(out[0].depth, 0);
        EXPECT_EQ(out[0].lightScale, 1);
    }
}

// Each step leaves one reason for a caster to be dropped, so a failure points to a single rule.
TEST(PoolCasters, dropShadowGeometryUnreadySkinsAndWhatTheLightDoesNotSee) {
    WaterWorld w;
    w.addPart(w.quad, scene::Part::kObject, 0, 10); // outside the light's clip space
    w.addPart(w.strip, scene::Part::kObject, 0);    // skinned without a joint row
    w.addPart(w.strip, scene::Part::kObject, 0);
    // Row 0 is a real joint row, not a mark for none. The strip added before this one still lacks
    // a row and stays out, which leaves one caster of three.
    w.state.jointRows.back() = 0;
    EXPECT_EQ(w.casters().size(), 1u) << "the skinned strip with a joint row";
    // Readiness is kept per mesh number, so one entry holds back every instance of the strip.
    w.query.skinsNotReady.insert(unsigned(w.strip));
    EXPECT_TRUE(w.casters().empty());
    // Cleared so that the empty result below comes from shadowGroup and not from the skin. The
    // flag then stays set, keeping the strips out of the last check as well.
    w.query.skinsNotReady.clear();
    w.query.packed[std::size_t(w.strip)].primitives[0].shadowGroup = true;
    EXPECT_TRUE(w.casters().empty());
    w.addPart(w.quad, scene::Part::kObject, 0);
    // The instance is otherwise a plain object in the light's view, so only the mesh number past
    // the end of the list can drop it, and it must do so without an out-of-range read.
    w.state.instances.back().mesh = 7; // no such mesh
    EXPECT_TRUE(w.casters().empty());
}

// Transforms a point with w = 1 and drops the resulting w without dividing, which is right only
// for matrices that leave w at 1, as parallel light does.
std::array<float, 3> light3(const Mat4& m, const std::array<float, 3>& p) {
    const auto c = m.apply({p[0], p[1], p[2], 1});
    return {c[0], c[1], c[2]};
}

TEST(PoolLight, straightDownStaysFiniteAndSpansTheWidenedBox) {
    const scene::Transform identity;
    // The box is given as minimum x, y, z, then maximum x, y, z. Both inputs are degenerate: a
    // light parallel to z has no sideways direction of its own, and a box of no size would divide
    // by zero if it were not widened to -2..2 across and 0..6 in height.
    const PoolLight light = poolLight(identity.m, {0, 0, 0, 0, 0, 0}, {0, 0, -1});
    for (const Mat4* m : {&light.lightClip, &light.lightTexture, &light.poolLocal})
        for (float v : m->m)
            EXPECT_TRUE(std::isfinite(v));
    // r = (1, 0, 0) across x; depth 0 at the bottom (farthest along the light) and 1 at the widened top.
    const auto low = light3(light.lightClip, {-2, -2, 0});
    const auto high = light3(light.lightClip, {2, 2, 6});
    EXPECT_NEAR(low[0], -1, 1e-5f);
    EXPECT_NEAR(high[0], 1, 1e-5f);
    EXPECT_NEAR(low[2], 0, 1e-5f);
    EXPECT_NEAR(high[2], 1, 1e-5f);
    // The texture matrix is the clip matrix moved from -1..1 to 0..1 with y turned over, so clip x
    // = 1 becomes 1 while clip y = 1 becomes 0.
    const auto texture = light.lightTexture.apply({2, 2, 6, 1});
    const auto clip = light.lightClip.apply({2, 2, 6, 1});
    EXPECT_NEAR(texture[0], 0.5f * clip[0] + 0.5f, 1e-5f);
    EXPECT_NEAR(texture[1], -0.5f * clip[1] + 0.5f, 1e-5f);
}

TEST(PoolLight, aSlantedLightOverATurnedPoolPutsDepthZeroAtTheCornerFarthestAlongIt) {
    const scene::Transform place = scene::Transform::at(5, 3, 1, 0.7f);
    const std::array<float, 6> box{-1, -2, -1.5f, 1, 2, 0};
    const std::array<float, 3> toward{0.6f, 0, -0.8f};
    const PoolLight light = poolLight(place.m, box, toward);
    // poolLocal takes world points into the pool's own frame, so the place where the pool stands
    // must land on zero.
    const auto origin = light3(light.poolLocal, {5, 3, 1});
    for (float v : origin)
        EXPECT_NEAR(v, 0, 1e-5f);
    float along = -INFINITY, against = INFINITY, least = INFINITY, most = -INFINITY;
    float depthAlong = 0, depthAgainst = 0;
    // The bits of i choose the corner of the widened box: i = 5 takes high x, low y and high z,
    // which is (3, -4, 6). The bottom is not widened and stays at -1.5.
    for (int i = 0; i < 8; ++i) {
        float p[3] = {(i & 1) ? box[3] + 2 : box[0] - 2, (i & 2) ? box[4] + 2 : box[1] - 2,
                      (i & 4) ? box[5] + 6 : box[2]};
        // Moves the corner into the world in place; both the depth and the reach below need world
        // coordinates.
        place.apply(p, true);
        const float depth = light3(light.lightClip, {p[0], p[1], p[2]})[2];
        // Distance along the light's direction. The corner with the largest reach should get depth
        // 0 and the one with the smallest depth 1.
        const float reach = p[0] * toward[0] + p[1] * toward[1] + p[2] * toward[2];
        least = std::min(least, depth);
        most = std::max(most, depth);
        if (reach > along) along = reach, depthAlong = depth;
        if (reach < against) against = reach, depthAgainst = depth;
    }
    EXPECT_NEAR(depthAlong, 0, 1e-5f);
    EXPECT_NEAR(depthAgainst, 1, 1e-5f);
    // The extremes over all eight corners show that the depth range is filled exactly and no
    // corner falls outside it.
    EXPECT_NEAR(least, 0, 1e-5f);
    EXPECT_NEAR(most, 1, 1e-5f);
}

TEST(CausticsFrame, playsTheAtlasAlongItsRowsOnceASecond) {
    struct Case {
        float time, intensity;
        std::array<float, 2> origin;
    };
    const Case cases[] = {{2.53f, 0.7f, {0, 0.5f}},
                          {0.99f, 1, {0.875f, 0.75f}},
                          {0, 0.2f, {0, 0}},
                          {0.25f + 0.125f / 4, 1, {0.125f, 0.25f}},
                          {-0.01f, 1, {0.875f, 0.75f}}};
    for (const Case& c : cases) {
        const CausticsFrame f = causticsFrame(c.time, c.intensity);
        // Exact comparison is sound here, since eighths and quarters have exact float values.
        EXPECT_EQ(f.origin, c.origin) << c.time;
        EXPECT_EQ(f.size, (std::array<float, 2>{0.125f, 0.25f}));
        EXPECT_EQ(f.colour, (std::array<float, 3>{c.intensity, c.intensity, c.intensity}));
        EXPECT_EQ(f.one, 1);
    }
}

TEST(PoolUniforms, holdTheWaveConstantsTheLampAndTheMaterial) {
    WaterWorld w;
    auto& pool = w.addInstance(w.quad, 1, 2, 3);
    pool.shade = 0.75f;
    w.state.time = 4.5f;
    const Draw d = w.drawOf(0, &w.state.materials[1]);
    auto f = floatsOf(FramePlan::poolUniformsFor(w.state, w.view, d));
    // Fatal, because everything below reads fixed offsets into these 68 floats.
    ASSERT_EQ(f.size() * 4, 272u);
    EXPECT_EQ(std::vector<float>(f.begin(), f.begin() + 16),
              std::vector<float>(w.view.viewProj.m.begin(), w.view.viewProj.m.end()));
    // The model matrix starts at float 16 and is stored by rows, so its translation sits at
    // elements 3, 7 and 11.
    EXPECT_EQ(f[16 + 3], 1) << "model x";
    EXPECT_EQ(f[16 + 11], 3) << "model z";
    EXPECT_EQ(std::vector<float>(f.begin() + 32, f.begin() + 35), (std::vector<float>{0, -20, 10}));
    EXPECT_EQ(std::vector<float>(f.begin() + 36, f.begin() + 46),
              (std::vector<float>{5, 0, 0.01f, 3, 0, 6, 0.01f, 3, -0.05f, -0.06f}));
    EXPECT_EQ(std::vector<float>(f.begin() + 48, f.begin() + 56), std::vector<float>(8, 0)) << "no default lighting";
    EXPECT_EQ(std::vector<float>(f.begin() + 56, f.begin() + 64),
              (std::vector<float>{0.75f, 0.75f, 0.75f, 1, 4.5f, -2.75f, 0, 0}));
    EXPECT_EQ(std::vector<float>(f.begin() + 64, f.end()), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));

    scene::ObjectLighting lighting;
    scene::ObjectLighting::Light lamp;
    lamp.position = {7, 8, 9};
    lamp.colour = {0.5f, 0.6f, 0.7f};
    // The second, default light is there to show that only the first one is written.
    lighting.lights = {lamp, scene::ObjectLighting::Light{}};
    w.state.lighting = lighting;
    // A draw with no material must still give a full block; its colour becomes four zeros.
    f = floatsOf(FramePlan::poolUniformsFor(w.state, w.view, w.drawOf(0, nullptr)));
    EXPECT_EQ(std::vector<float>(f.begin() + 48, f.begin() + 56),
              (std::vector<float>{7, 8, 9, 0, 0.5f, 0.6f, 0.7f, 1}));
    EXPECT_EQ(std::vector<float>(f.begin() + 64, f.end()), std::vector<float>(4, 0)) << "no material";
    // Lighting that is present but has no lights must not read a first light; float 55, which was
    // 1 with a lamp, goes back to 0.
    w.state.lighting->lights.clear();
    f = floatsOf(FramePlan::poolUniformsFor(w.state, w.view, d));
    EXPECT_EQ(f[55], 0) << "default lighting without a lamp";
}

TEST(PondAndSeaUniforms, holdTheirConstantsColourAndShift) {
    WaterWorld w;
    w.addInstance(w.quad);
    w.state.time = 2;
    auto pond = floatsOf(FramePlan::pondUniformsFor(w.state, w.view, w.drawOf(0, nullptr)));
    ASSERT_EQ(pond.size() * 4, 192u);
    // Without lighting the tint in floats 36 to 38 is white. Float 40 is the scene time, 2 here.
    EXPECT_EQ(std::vector<float>(pond.begin() + 36, pond.begin() + 43),
              (std::vector<float>{1, 1, 1, 1, 2, 0.25132742f, 0.25f}));
    EXPECT_EQ(std::vector<float>(pond.begin() + 43, pond.end()), std::vector<float>(5, 0));
    scene::ObjectLighting lighting;
    lighting.tint = {0.2f, 0.3f, 0.4f};
    w.state.lighting = lighting;
    pond = floatsOf(FramePlan::pondUniformsFor(w.state, w.view, w.drawOf(0, nullptr)));
    EXPECT_EQ(std::vector<float>(pond.begin() + 36, pond.begin() + 39), (std::vector<float>{0.2f, 0.3f, 0.4f}));

    auto sea = floatsOf(FramePlan::seaUniformsFor(w.state, w.view, w.drawOf(0, nullptr)));
    ASSERT_EQ(sea.size() * 4, 192u);
    // Reading from float 35, the time lands at 36, the colour shift at 40 to 42 and the tint at 44
    // to 47.
    EXPECT_EQ(std::vector<float>(sea.begin() + 35, sea.end()),
              (std::vector<float>{0, 2, 0, 0, 0, -0.3f, 0.1f, 0.1f, 0, 1, 1, 1, 0}));
    // The variant changes the second and third shift values; the first stays -0.3.
    w.state.instances[0].seaVariant = true;
    sea = floatsOf(FramePlan::seaUniformsFor(w.state, w.view, w.drawOf(0, nullptr)));
    EXPECT_EQ(std::vector<float>(sea.begin() + 40, sea.begin() + 43), (std::vector<float>{-0.3f, -0.2f, -0.1f}));
}

// Over the reflection, brightTint wins even when the name matches. Next comes the exact name,
// including case and length, whether or not the instance is water; the rest get the plain tint.
// With its own mirror the name no longer counts: water takes the plain tint, and anything else
// takes white with the sea's colour shift.
TEST(SkirtSeaUniforms, takeTheTintOfTheirKindOverTheWaterReflection) {
    struct Case {
        const char* what;
        bool reflection, bright, water;
        std::string name;
        std::array<float, 4> tint;
        std::array<float, 3> shift;
    };
    constexpr std::array<float, 4> plain{0.56f, 0.63f, 0.6f, -0.06f};
    constexpr std::array<float, 3> none{0, 0, 0};
    const Case cases[] = {
        {"bright", true, true, true, "neighborhood ponds", {0.8f, 1, 1, 0}, none},
        {"the neighborhood's ponds", true, false, false, "neighborhood ponds", {0.48f, 0.66f, 0.9f, 0.2f}, none},
        {"another case", true, false, true, "Neighborhood ponds", plain, none},
        {"another length", true, false, true, "neighborhood ponds ", plain, none},
        {"own mirror, water", false, false, true, "sea", plain, none},
        {"own mirror, not water", false, false, false, "neighborhood ponds", {1, 1, 1, 0}, {-0.3f, 0.1f, 0.1f}},
    };
    for (const Case& c : cases) {
        WaterWorld w;
        auto& in = w.addInstance(w.quad);
        in.water = c.water;
        in.name = c.name;
        // Set on the world's material itself, which the draw below points to.
        w.state.materials[6].brightTint = c.bright;
        const SeaUniforms u =
            FramePlan::skirtSeaUniformsFor(w.state, w.view, w.drawOf(0, &w.state.materials[6]), c.reflection);
        EXPECT_EQ(u.tint, c.tint) << c.what;
        EXPECT_EQ(u.colourShift, c.shift) << c.what;
        EXPECT_EQ(u.overReflection, c.reflection ? 1 : 0) << c.what;
    }
}

// Width and height go to entries 4 and 5 and the time to entry 9, whatever the input held there.
// Without reflections, entries 0 to 3 take a fixed tint and entries 6 and 7 become 0, while entry
// 8 passes through unchanged.
TEST(WaterSheetValues, carryTheTargetSizeAndTimeAndThePlainTintWithoutReflections) {
    const std::array<float, 12> values{0.1f, 0.2f, 0.3f, 0.4f, 0, 0, 0.002f, 7, 0.5f, 0, 0, 0};
    EXPECT_EQ(waterSheetValues(values, 1280, 800, 3.5f, true),
              (std::array<float, 12>{0.1f, 0.2f, 0.3f, 0.4f, 1280, 800, 0.002f, 7, 0.5f, 3.5f, 0, 0}));
    EXPECT_EQ(waterSheetValues(values, 64, 32, 1, false),
              (std::array<float, 12>{0.4f, 0.6f, 0.9f, 0.6f, 64, 32, 0, 0, 0.5f, 1, 0, 0}));
}

} // namespace
} // namespace wrn::render
