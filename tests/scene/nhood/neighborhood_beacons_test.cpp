/*
 * Builds small effects files in memory and checks how scene::NeighborhoodBeacons turns them into
 * scene instances and then moves them. beaconOf() lays the chain that add() follows: the effect
 * "beacon", its meta-particle, the effect "base" and the particles in it, listed directly or
 * through a named effect. add() puts an instance per playable particle and position into the
 * builder's scene and keeps the parts and blocks; place() later computes the transforms from the
 * time and the camera's axes. Several tests change beacons.blocks after add(), since place() works
 * from the blocks kept there.
 */
#include "scene/nhood/neighborhood_beacons.h"

#include "diag/log.h"
#include "scene/builder/model_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

using Placements = std::vector<std::pair<unsigned long, scene::Transform>>;

// With this bit a block's texture names a model instead of a picture.
constexpr std::uint64_t kBeaconModelFlag = 1ull << 22;
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// One particle shown for its whole life of 2 seconds, without repeating.
effects::ParticleBlock beaconBlock(const std::string& drawn, bool model = false) {
    effects::ParticleBlock b{};
    // Bit 1 shows the particle without a period of its own; bit 0, which some tests add, repeats
    // it by cycleLength.
    b.flags = 2 | (model ? kBeaconModelFlag : 0);
    // The equal bounds matter: a block whose lives differ is left out.
    b.lifeMin = b.lifeMax = 2;
    b.rateCurve = {{1}};
    b.sizeCurve = {{1}};
    b.aspectCurve = {{1}};
    b.spinCurve = {{0}};
    b.alphaCurve = {{1}};
    b.texture = drawn;
    return b;
}

effects::Component beaconComponent(std::uint8_t kind, std::int32_t block, effects::Vec3 offset = {},
                                   const std::string& name = "part", float size = 1) {
    effects::Component c{.name = name, .kind = kind, .block = block, .scale = size};
    // The identity, so a component doesn't turn what it carries.
    c.orientation = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    c.offset = offset;
    return c;
}

// The fixture has the same name as the class under test, which is why that one is written
// scene::NeighborhoodBeacons here. file and beacons start empty in each test, as GoogleTest makes
// a new fixture object for each.
class NeighborhoodBeacons : public ModelScene {
protected:
    // An install with the pictures "glow" and "halo" and the model "lamp" of a "bulb" of "wood" and a "stand" of
    // "glass".
    void SetUp() override {
        SceneResources more = texture("glow");
        append(more, texture("halo"));
        more.push_back(definition("glass", "StandardMaterial"));
        openModels(
            {oneShapeModel("lamp", {triangle("bulb"), triangle("stand")}, {{"bulb", "wood"}, {"stand", "glass"}})},
            more);
    }

    void addEffect(const std::string& name, std::vector<effects::Component> components, std::uint32_t flags = 3) {
        // The index is the size before the effect is appended, so this line must come first. Names
        // are stored in lower case, and one name can list several effects. With the default flags
        // 3 an effect faces the camera; with 1 it doesn't.
        file.names[effects::lower(name)].push_back(static_cast<std::uint32_t>(file.effects.size()));
        file.effects.push_back({.flags = flags, .level = 1, .components = std::move(components)});
    }

    // "beacon": one meta-particle over (0, 0, 1) of size 2 carrying "base", which lists the components given.
    void beaconOf(std::vector<effects::Component> base) {
        effects::MetaParticleBlock meta{};
        meta.effectName = "base";
        // Both ends share one corner, since a box with two different corners gives no beacon.
        meta.spawnMin = meta.spawnMax = {0, 0, 1};
        meta.curve2 = {{2}};
        file.metaParticles.push_back(meta);
        // The component points at block 0 of metaParticles, so this suits one call per file; a
        // second would still use the first meta-particle.
        addEffect("beacon", {beaconComponent(effects::kMetaParticleKind, 0)});
        addEffect("base", std::move(base));
    }

    // Returns the parts per position, not in all: three particles over two positions give 3 and
    // make six instances.
    std::size_t add(const std::vector<std::array<float, 3>>& positions = {{100, 200, 10}}) {
        return beacons.add(*builder, file, "beacon", positions);
    }

    std::string warned(const std::function<void()>& call) {
        testing::internal::CaptureStderr();
        call();
        return testing::internal::GetCapturedStderr();
    }

    std::vector<const scene::Instance*> placedBeacons() const {
        // The pointers lead into the scene's instance vector, so they are only good until the next
        // add().
        std::vector<const scene::Instance*> found;
        for (const scene::Instance& instance : builder->scene.instances)
            if (instance.name == "neighborhood beacon") found.push_back(&instance);
        return found;
    }

    // The placement of the only part at the time, facing a camera looking along +y.
    scene::Transform placedAt(double seconds) const {
        Placements out;
        // The camera's right is +x and its up +z, so toward the camera is -y, the direction column
        // 2 of a picture must show.
        beacons.place(seconds, {1, 0, 0}, {0, 0, 1}, out);
        EXPECT_EQ(out.size(), 1u);
        return out.empty() ? scene::Transform{} : out[0].second;
    }

    effects::File file{};
    scene::NeighborhoodBeacons beacons{};
};

// The matrix lies in rows of four values: column 3 is the place, and columns 0 to 2 are the axes.
std::array<float, 3> columnOf(const scene::Transform& t, int column) {
    return {t.m[std::size_t(column)], t.m[std::size_t(4 + column)], t.m[std::size_t(8 + column)]};
}

void expectColumn(const scene::Transform& t, int column, std::array<float, 3> expected) {
    const std::array<float, 3> actual = columnOf(t, column);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "column " << column << " row " << i;
}

// This is how place() hides a part: its pair stays in the output, with a transform of zeros.
bool allZero(const scene::Transform& t) {
    return std::all_of(t.m.begin(), t.m.end(), [](float v) { return v == 0; });
}

TEST_F(NeighborhoodBeacons, everyPartIsPlacedOverEveryPositionAndMarked) {
    file.particles = {beaconBlock("glow"), beaconBlock("lamp", true), beaconBlock("halo")};
    // The corner (1, 0, 0) is scaled by the meta-particle's size 2, so over (100, 200, 10) the
    // centre is (102, 200, 11); the 1 in z is the meta-particle's own corner.
    file.particles[0].spawnMin = file.particles[0].spawnMax = {1, 0, 0};
    // Named below with size 3, under a meta-particle of size 2, the offset (0.5, 0, 0.25) becomes
    // (3, 0, 1.5).
    addEffect("spark", {beaconComponent(effects::kParticleKind, 2, {0.5f, 0, 0.25f})});
    beaconOf({beaconComponent(effects::kParticleKind, 0, {7, 7, 7}), beaconComponent(effects::kParticleKind, 1),
              beaconComponent(effects::kVisualEffectKind, 0, {}, "spark", 3)});
    EXPECT_EQ(add({{100, 200, 10}, {-50, 0, 0}}), 3u);

    const std::vector<const scene::Instance*> placed = placedBeacons();
    ASSERT_EQ(placed.size(), 6u);
    ASSERT_EQ(beacons.parts.size(), 6u);
    // Both positions share the blocks, so six parts use three.
    ASSERT_EQ(beacons.blocks.size(), 3u);
    EXPECT_EQ(beacons.blocks[1], file.particles[1]);
    // Positions outer, parts inner; the centre adds the meta-particle's corner and the block's corner times 2.
    const std::array<std::array<float, 3>, 6> centres{
        {{102, 200, 11}, {100, 200, 11}, {100, 200, 11}, {-48, 0, 1}, {-50, 0, 1}, {-50, 0, 1}}};
    // A particle listed in the base effect itself keeps its place; one in a named effect shifts by its offset times
    // the meta-particle's size and the naming component's.
    const std::array<std::array<float, 3>, 3> shifts{{{0, 0, 0}, {0, 0, 0}, {3, 0, 1.5f}}};
    for (std::size_t i = 0; i < 6; ++i) {
        const scene::Instance& instance = *placed[i];
        const scene::NeighborhoodBeacons::Part& part = beacons.parts[i];
        EXPECT_EQ(part.instance, std::uint64_t(&instance - builder->scene.instances.data()));
        EXPECT_EQ(part.block, i % 3);
        EXPECT_EQ(part.position, centres[i]);
        EXPECT_EQ(part.scale, 2);
        EXPECT_EQ(part.offset, shifts[i % 3]);
        EXPECT_EQ(instance.transform.m, scene::Transform::at(centres[i][0], centres[i][1], centres[i][2], 0).m);
        EXPECT_EQ(instance.part, scene::Part::kScenery);
        EXPECT_EQ(instance.level, 0);
        EXPECT_TRUE(instance.effectMark);
        EXPECT_EQ(instance.modelMark, i % 3 == 1);
    }
    EXPECT_EQ(placed[1]->mesh, builder->model("lamp")); // white and opaque: the model itself
    const scene::Mesh& sprite = builder->scene.meshes.at(std::size_t(placed[0]->mesh));
    EXPECT_EQ(sprite.name, "particle sprite");
    ASSERT_EQ(sprite.primitives.size(), 1u);
    const scene::Primitive& square = sprite.primitives[0];
    // A unit square about the origin, so the transform's columns alone set its size. The first
    // vertex, at the upper left, has uv (0, 0), and v grows downwards.
    EXPECT_EQ(square.positions, (std::vector<float>{-0.5f, 0.5f, 0, -0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0}));
    EXPECT_EQ(square.normals, (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(square.uvs, (std::vector<float>{0, 0, 0, 1, 1, 1, 1, 0}));
    EXPECT_EQ(square.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_TRUE(builder->scene.materials.at(std::size_t(square.material)).particle);

    // A second call adds its parts after the first's.
    EXPECT_EQ(add({{0, 0, 0}}), 3u);
    EXPECT_EQ(beacons.parts.size(), 9u);
    // Blocks are not shared between calls: the second call's first part uses block 3, after the
    // first call's 0 to 2.
    EXPECT_EQ(beacons.parts[6].block, 3u);
}

TEST_F(NeighborhoodBeacons, aPictureTakesItsColourAlphaKindAndOrder) {
    effects::ParticleBlock block = beaconBlock("glow");
    // Only the first colour key and the first alpha value reach the material. The layer drops its
    // fraction toward zero, so -7.9 becomes -7 and not -8, and byteD 4 gives additive blending.
    block.colourKeys = {{0.5f, 0.25f, 1}, {0, 0, 0}};
    block.alphaCurve = {{0.5f, 1}};
    block.byteD = 4;
    block.drawLayer = -7.9f;
    file.particles = {block};
    beaconOf({beaconComponent(effects::kParticleKind, 0)});
    ASSERT_EQ(add(), 1u);
    const scene::Mesh& sprite = builder->scene.meshes.at(std::size_t(placedBeacons().at(0)->mesh));
    const scene::Material& material = builder->scene.materials.at(std::size_t(sprite.primitives.at(0).material));
    EXPECT_EQ(material.color, (std::array<float, 4>{0.5f, 0.25f, 1, 0.5f}));
    EXPECT_EQ(material.alphaMode, scene::AlphaMode::kAdditive);
    EXPECT_EQ(material.layer, -7);
}

TEST_F(NeighborhoodBeacons, aTintedModelCopiesItsMeshWithTintableMaterialsMultiplied) {
    const int lamp = builder->model("lamp");
    ASSERT_GE(lamp, 0);
    // A copy, because add() appends to the mesh list and a reference could be left dangling.
    const scene::Mesh original = builder->scene.meshes.at(std::size_t(lamp));
    ASSERT_EQ(original.primitives.size(), 2u);
    const int bulb = original.primitives[0].material, stand = original.primitives[1].material;
    // The two parts need separate materials, or one tint would reach both.
    ASSERT_NE(bulb, stand);
    builder->scene.materials.at(std::size_t(bulb)).tintable = true;
    // Tinting multiplies channel by channel: (1, 1, 0.5) by (0.5, 0.25, 1) gives (0.5, 0.25, 0.5),
    // and an alpha of 0.5 makes the copy a blended one.
    builder->scene.materials.at(std::size_t(bulb)).color = {1, 1, 0.5f, 1};
    const std::size_t materialsBefore = builder->scene.materials.size();

    effects::ParticleBlock block = beaconBlock("lamp", true);
    block.colourKeys = {{0.5f, 0.25f, 1}};
    block.alphaCurve = {{0.5f}};
    file.particles = {block};
    beaconOf({beaconComponent(effects::kParticleKind, 0)});
    ASSERT_EQ(add(), 1u);

    const int mesh = placedBeacons().at(0)->mesh;
    EXPECT_NE(mesh, lamp);
    const scene::Mesh& copy = builder->scene.meshes.at(std::size_t(mesh));
    EXPECT_EQ(copy.name, original.name);
    ASSERT_EQ(copy.primitives.size(), 2u);
    EXPECT_EQ(copy.primitives[0].positions, original.primitives[0].positions);
    EXPECT_EQ(copy.primitives[1].material, stand); // not tintable: left as it is
    ASSERT_EQ(builder->scene.materials.size(), materialsBefore + 1);
    const scene::Material& tinted = builder->scene.materials.at(std::size_t(copy.primitives[0].material));
    EXPECT_EQ(tinted.color, (std::array<float, 4>{0.5f, 0.25f, 0.5f, 0.5f}));
    EXPECT_EQ(tinted.alphaMode, scene::AlphaMode::kBlend);
    EXPECT_EQ(tinted.name, builder->scene.materials.at(std::size_t(bulb)).name);
    // The model and its materials stay as they were.
    EXPECT_EQ(builder->scene.meshes.at(std::size_t(lamp)).primitives[0].material, bulb);
    EXPECT_EQ(builder->scene.materials.at(std::size_t(bulb)).color, (std::array<float, 4>{1, 1, 0.5f, 1}));
    EXPECT_EQ(builder->model("lamp"), lamp);

    // Opaque, a blended material stays as it was blended.
    builder->scene.materials.at(std::size_t(bulb)).alphaMode = scene::AlphaMode::kAdditive;
    file.particles[0].alphaCurve = {{1}};
    // References taken into the scene before this call may no longer hold, so the new mesh is
    // looked up afresh.
    ASSERT_EQ(add(), 1u);
    const scene::Mesh& opaque = builder->scene.meshes.at(std::size_t(placedBeacons().at(1)->mesh));
    EXPECT_EQ(builder->scene.materials.at(std::size_t(opaque.primitives[0].material)).alphaMode,
              scene::AlphaMode::kAdditive);
}

TEST_F(NeighborhoodBeacons, aMetaParticleOfTwoCornersOrUnfiniteSizeGivesNothingSilently) {
    file.particles = {beaconBlock("glow")};
    beaconOf({beaconComponent(effects::kParticleKind, 0)});
    file.metaParticles[0].spawnMax = {0, 0, 2};
    std::string log = warned([&] { EXPECT_EQ(add(), 0u); });
    EXPECT_EQ(log, "");
    file.metaParticles[0].spawnMax = file.metaParticles[0].spawnMin;
    // One bad sample is enough, even behind a good first one.
    file.metaParticles[0].curve2 = {{2, kNan}};
    log = warned([&] { EXPECT_EQ(add(), 0u); });
    EXPECT_EQ(log, "");
    EXPECT_TRUE(placedBeacons().empty());
    EXPECT_TRUE(beacons.parts.empty());

    // A missing effect, base effect or meta-particle block gives nothing either.
    file.metaParticles[0].curve2 = {{2}};
    EXPECT_EQ(beacons.add(*builder, file, "no such beacon", {{0, 0, 0}}), 0u);
    // There is one meta-particle, so block 1 lies past the end.
    file.effects[0].components[0].block = 1;
    EXPECT_EQ(add(), 0u);
    file.effects[0].components[0].block = 0;
    file.metaParticles[0].effectName = "no such base";
    EXPECT_EQ(add(), 0u);
}

TEST_F(NeighborhoodBeacons, anEffectNotFacingTheCameraPlaysOnlyItsUnmovedParts) {
    file.particles = {beaconBlock("glow"), beaconBlock("halo")};
    // Flags 1 instead of 3 make an effect that doesn't face the camera. Its first particle has an
    // offset and is dropped with a warning; the second has none and so can still be placed.
    addEffect("flat",
              {beaconComponent(effects::kParticleKind, 0, {0, 0, 1}), beaconComponent(effects::kParticleKind, 1)}, 1);
    beaconOf({beaconComponent(effects::kVisualEffectKind, 0, {}, "flat")});
    std::size_t count = 0;
    const std::string log = warned([&] { count = add(); });
    EXPECT_EQ(count, 1u);
    EXPECT_NE(log.find("neighborhood beacons: a part moved inside an effect that doesn't face the camera is left out "
                       "of flat"),
              std::string::npos)
        << log;
    ASSERT_EQ(beacons.parts.size(), 1u);
    EXPECT_EQ(beacons.blocks.at(0).texture, "halo");
}

TEST_F(NeighborhoodBeacons, blocksThatAreNotOneParticleForItsWholeLifeAreLeftOut) {
    struct Case {
        const char* what;
        std::function<void(effects::ParticleBlock&)> change;
        bool plays;
    };
    // Each case changes a block that would otherwise play. Emission counts after rounding: 0.5 and
    // 1.49 make one particle, 0.49 none and 2 two. A drawing order of 1000 passes and -1000.5
    // doesn't, so the limit holds on both sides of 0. A repeat period must be finite even in a
    // block that doesn't repeat, and repeating needs a period: bit 0 with cycleLength 3 plays, bit
    // 0 with none is refused.
    const std::vector<Case> cases{
        {"size curve",
         [](auto& b) {
             b.sizeCurve = {{1, kNan}};
         },
         false},
        {"stretch curve", [](auto& b) { b.aspectCurve = {{kInfinity}}; }, false},
        {"rotation curve", [](auto& b) { b.spinCurve = {{kNan}}; }, false},
        {"alpha curve",
         [](auto& b) {
             b.alphaCurve = {{1, kNan}};
         },
         false},
        {"start delay", [](auto& b) { b.startDelayMin = kNan; }, false},
        {"repeat period", [](auto& b) { b.cycleLength = kInfinity; }, false},
        {"rotation scale", [](auto& b) { b.spinMin = kNan; }, false},
        {"rotation offset", [](auto& b) { b.rotation = kNan; }, false},
        {"life", [](auto& b) { b.lifeMin = b.lifeMax = kNan; }, false},
        {"box",
         [](auto& b) {
             b.spawnMin = b.spawnMax = {kNan, 0, 0};
         },
         false},
        {"rotation axis",
         [](auto& b) {
             b.values3 = {0, kNan, 0};
         },
         false},
        {"colour",
         [](auto& b) {
             b.colourKeys = {{1, 1, 1}, {kNan, 0, 0}};
         },
         false},
        {"drawing order past 1000", [](auto& b) { b.drawLayer = -1000.5f; }, false},
        {"drawing order 1000", [](auto& b) { b.drawLayer = 1000; }, true},
        {"neither shown bit", [](auto& b) { b.flags = 4; }, false},
        {"bit 0 alone",
         [](auto& b) {
             b.flags = 1;
             b.cycleLength = 3;
         },
         true},
        {"emission 2", [](auto& b) { b.rateCurve = {{2}}; }, false},
        {"emission 0.49", [](auto& b) { b.rateCurve = {{0.49f}}; }, false},
        {"emission 0.5", [](auto& b) { b.rateCurve = {{0.5f}}; }, true},
        {"emission 1.49", [](auto& b) { b.rateCurve = {{1.49f}}; }, true},
        {"a count", [](auto& b) { b.cycleCount = 1; }, false},
        {"lives differ", [](auto& b) { b.lifeMax = 3; }, false},
        {"no life", [](auto& b) { b.lifeMin = b.lifeMax = 0; }, false},
        {"box corners differ",
         [](auto& b) {
             b.spawnMax = {0, 0, 1};
         },
         false},
        {"repeating without a period", [](auto& b) { b.flags |= 1; }, false},
    };
    for (const Case& c : cases) {
        // A place that has warned once stays quiet until it is forgotten, so without this the
        // later cases would find no warning in their log.
        diag::forgetWarnedSites();
        // The builder keeps its instances from case to case; that doesn't matter here, as only the
        // count and the log are checked.
        file = {};
        beacons = {};
        file.particles = {beaconBlock("glow")};
        c.change(file.particles[0]);
        beaconOf({beaconComponent(effects::kParticleKind, 0)});
        std::size_t count = 0;
        const std::string log = warned([&] { count = add(); });
        EXPECT_EQ(count, c.plays ? 1u : 0u) << c.what;
        const bool told = log.find("neighborhood beacons: a particle system of a kind not played yet is left out of "
                                   "base") != std::string::npos;
        EXPECT_EQ(told, !c.plays) << c.what << ": " << log;
    }
}

TEST_F(NeighborhoodBeacons, missingPicturesAndModelsAreLeftOutWithTheirNames) {
    file.particles = {beaconBlock("nowhere"), beaconBlock("nomodel", true), beaconBlock("glow")};
    // Of the five components only "glow" can play: the others lead to a missing picture, a missing
    // model, a decal and a block past the end.
    beaconOf({beaconComponent(effects::kParticleKind, 0), beaconComponent(effects::kParticleKind, 1),
              beaconComponent(effects::kParticleKind, 2), beaconComponent(effects::kDecalKind, 0),
              beaconComponent(effects::kParticleKind, 9)});
    std::size_t count = 0;
    std::string log = warned([&] { count = add(); });
    EXPECT_EQ(count, 1u);
    EXPECT_NE(log.find("neighborhood beacons: nowhere is missing"), std::string::npos) << log;
    diag::forgetWarnedSites();
    // With the first block gone "nomodel" becomes block 0 and "glow" block 1, while index 2 now
    // lies past the end. Again one part is added, which makes two blocks after both calls.
    file.particles.erase(file.particles.begin());
    log = warned([&] { count = add(); });
    EXPECT_NE(log.find("neighborhood beacons: nomodel is missing"), std::string::npos) << log;
    EXPECT_EQ(beacons.blocks.size(), 2u);
}

TEST_F(NeighborhoodBeacons, aPartShowsForItsLifeAndAgainEachPeriod) {
    effects::ParticleBlock block = beaconBlock("glow");
    block.sizeCurve = {{0, 1}}; // the size is the age
    file.particles = {block};
    beaconOf({beaconComponent(effects::kParticleKind, 0)});
    ASSERT_EQ(add(), 1u);
    const std::array<float, 3> centre = beacons.parts[0].position;
    // The life is the period: shown from 0 to 2 seconds and again from 2 to 4.
    for (const auto& [seconds, age] : std::vector<std::pair<double, float>>{
             {0, 0}, {0.5, 0.25f}, {1, 0.5f}, {1.999, 0.9995f}, {2, 0}, {2.5, 0.25f}, {3.5, 0.75f}, {4.5, 0.25f}}) {
        // At 1.999 seconds the age is 1.999 / 2 = 0.9995; at 2 it falls back to 0, though the
        // block isn't marked as repeating.
        const scene::Transform t = placedAt(seconds);
        expectColumn(t, 0, {2 * age, 0, 0}); // the size curve times the meta-particle's size 2
        expectColumn(t, 2, {0, -1, 0});      // toward the camera, whatever the size
        expectColumn(t, 3, centre);
    }
    // Repeating every 3 seconds, a part of life 2 is hidden for the last second of each period.
    beacons.blocks[0].flags |= 1;
    beacons.blocks[0].cycleLength = 3;
    // 2.5 is beyond the life of 2, so the part is hidden; 3.5 is 0.5 seconds into the next period,
    // age 0.25, so the width is 0.25 * 2 = 0.5.
    EXPECT_TRUE(allZero(placedAt(2.5)));
    expectColumn(placedAt(3.5), 0, {0.5f, 0, 0});
    // Before its start a part is hidden.
    beacons.blocks[0].flags &= ~1ull;
    // The delay counts by its size: with -5 the part starts at 5, so 1.5 is too early and 6 is one
    // second in, age 0.5 and width 1.
    beacons.blocks[0].startDelayMin = -5;
    EXPECT_TRUE(allZero(placedAt(1.5)));
    expectColumn(placedAt(6), 0, {1, 0, 0});
}

TEST_F(NeighborhoodBeacons, aModelPartTurnsAboutItsAxisAndScalesNoFurtherThanOne) {
    file.particles = {beaconBlock("lamp", true)};
    beaconOf({beaconComponent(effects::kParticleKind, 0)});
    ASSERT_EQ(add(), 1u);
    const std::array<float, 3> centre = beacons.parts[0].position;
    // Size 1.5 gives 3, cut to 1; -1 gives -2, cut to -1; 0.25 gives 0.5, which stays.
    for (const auto& [size, scale] : std::vector<std::pair<float, float>>{{1.5f, 1}, {-1, -1}, {0.25f, 0.5f}}) {
        beacons.blocks[0].sizeCurve = {{size}}; // times the meta-particle's size 2
        const scene::Transform t = placedAt(0.5);
        expectColumn(t, 0, {scale, 0, 0});
        expectColumn(t, 1, {0, scale, 0});
        expectColumn(t, 2, {0, 0, scale});
        expectColumn(t, 3, centre);
    }
    // A quarter turn in radians about a long z axis: its curve's value times the scale plus the offset.
    beacons.blocks[0].sizeCurve = {{0.5f}};
    // The axis has length 2 and the columns expected below are still of length 1, so only its
    // direction may count.
    beacons.blocks[0].values3 = {0, 0, 2};
    beacons.blocks[0].spinCurve = {{0, 2}};
    beacons.blocks[0].spinMin = std::numbers::pi_v<float> / 4;
    beacons.blocks[0].rotation = std::numbers::pi_v<float> / 4;
    // 1 * pi/4 + pi/4 is a quarter turn, so the x axis goes to y and the y axis to -x.
    const scene::Transform t = placedAt(1); // the curve gives 1 at age 0.5
    expectColumn(t, 0, {0, 1, 0});
    expectColumn(t, 1, {-1, 0, 0});
    expectColumn(t, 2, {0, 0, 1});
}

TEST_F(NeighborhoodBeacons, aPictureFacesTheCameraTurnsInItsPlaneAndStretchesAlongItsRight) {
    file.particles = {beaconBlock("glow")};
    // Under the meta-particle's size 2 and a naming component of size 1 this offset doubles to (1,
    // 2, 3).
    addEffect("spark", {beaconComponent(effects::kParticleKind, 0, {0.5f, 1, 1.5f})});
    beaconOf({beaconComponent(effects::kVisualEffectKind, 0, {}, "spark")});
    ASSERT_EQ(add(), 1u);
    const std::array<float, 3> centre = beacons.parts[0].position;
    ASSERT_EQ(beacons.parts[0].offset, (std::array<float, 3>{1, 2, 3}));
    // The offset goes 1 toward the camera (-y), 2 along its right (+x) and 3 along its up (+z).
    const std::array<float, 3> point{centre[0] + 2, centre[1] - 1, centre[2] + 3};
    beacons.blocks[0].sizeCurve = {{0.5f}};
    // A picture counts its spin in whole turns, where a model's is in radians: 0.25 lays its right
    // along the camera's up.
    beacons.blocks[0].spinCurve = {{0.25f}}; // whole turns, as the scale 1 and offset 0 leave it
    beacons.blocks[0].spinMin = 1;
    scene::Transform t = placedAt(0.5);
    expectColumn(t, 0, {0, 0, 1});
    expectColumn(t, 1, {-1, 0, 0});
    expectColumn(t, 2, {0, -1, 0});
    expectColumn(t, 3, point);
    // Unturned, a stretch of 3 widens it along the camera's right only.
    beacons.blocks[0].spinCurve = {{0}};
    beacons.blocks[0].aspectCurve = {{3}};
    t = placedAt(0.5);
    expectColumn(t, 0, {3, 0, 0});
    expectColumn(t, 1, {0, 0, 1});
    expectColumn(t, 2, {0, -1, 0});
}

TEST_F(NeighborhoodBeacons, placingAppendsOnePairPerPartInOrder) {
    file.particles = {beaconBlock("glow"), beaconBlock("lamp", true)};
    beaconOf({beaconComponent(effects::kParticleKind, 0), beaconComponent(effects::kParticleKind, 1)});
    ASSERT_EQ(add({{0, 0, 0}, {10, 0, 0}}), 2u);
    // place() leaves what is already in the vector, so a caller that reuses one has to clear it
    // first.
    Placements out{{99, scene::Transform{}}};
    beacons.place(0.5, {1, 0, 0}, {0, 0, 1}, out);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0].first, 99u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(out[i + 1].first, beacons.parts[i].instance);
}

} // namespace
} // namespace wrn::test
