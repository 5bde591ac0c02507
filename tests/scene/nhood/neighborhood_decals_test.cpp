/*
 * Checks how scene::addGroundDecals turns effect records into decal meshes on a painted terrain,
 * and how scene::effectSlots finds placed effects in a model. The decal tests load textures
 * through the fixture, fill its effects::File by hand, play an effect by name, then read the
 * result back from the builder's scene and from the warnings on stderr. File, builder and random
 * generator are shared by all plays within a test, so instances pile up and later draws depend on
 * earlier ones. Positions, sizes and turns are recovered from the mesh's vertices and texture
 * coordinates.
 */
#include "scene/nhood/neighborhood_decals.h"

#include "scene/builder/material_fixture.h"
#include "support/rcol_builder.h"
#include "support/scene_resources.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

// Counts matches that don't overlap, since the search resumes after the whole match: "aa" is found
// once in "aaa". The part must not be empty, or the search would never move on.
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Gives an identity orientation and scale 1, so a test that needs a turned, scaled or broken
// component changes just that field. The block is an index into file.decals. Group 0 with weight 0
// plays without a selection; a nonzero group makes the component compete by weight with the others
// of its group.
effects::Component decalComponent(std::int32_t block, std::uint16_t group = 0, std::uint16_t weight = 0) {
    effects::Component c{.name = "part", .kind = effects::kDecalKind, .block = block, .scale = 1};
    c.orientation = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    c.choiceGroup = group;
    c.choiceWeight = weight;
    return c;
}

// Makes a component that plays another effect, looked up by this name, instead of drawing a decal
// itself.
effects::Component namedComponent(const std::string& name) {
    effects::Component c = decalComponent(0);
    c.name = name;
    c.kind = effects::kVisualEffectKind;
    return c;
}

// Each curve gets one value, so it is constant. curveA is the turn in whole turns (0.25 is a
// quarter) and curveB the width in units before component scales apply.
effects::DecalBlock decalBlock(const std::string& texture, float size = 2) {
    return {.name = texture, .curveA = {{0}}, .curveB = {{size}}, .curveC = {{1}}};
}

// The index is taken before the effect is appended, so it is the one the new effect will get.
// Names are stored in lower case, and adding a name twice keeps both indices under it.
void addEffect(effects::File& file, const std::string& name, std::vector<effects::Component> components) {
    file.names[effects::lower(name)].push_back(static_cast<std::uint32_t>(file.effects.size()));
    file.effects.push_back({.level = 1, .components = std::move(components)});
}

// Ten by ten flat vertices 10 units apart.
scene::PaintedTerrain flatTerrain() {
    scene::PaintedTerrain terrain{};
    terrain.width = 10;
    terrain.height = 10;
    terrain.heights.assign(100, 0);
    return terrain;
}

// Holds the effects file and generator that the decal tests fill and play. GoogleTest builds a new
// fixture for each test, so every test starts with an empty file and the same seed.
class NeighborhoodDecals : public MaterialScene {
protected:
    // Each named texture is 4 wide and 8 high, which is why most tests pass an aspect of 2 to
    // sizeAndTurn. The terrain goes onto the builder's scene after open, as decals need it to lie
    // on.
    void openWith(const std::vector<std::string>& textures, SceneResources more = {}) {
        for (const std::string& name : textures)
            append(more, texture(name, 4, 8));
        open(more);
        builder->scene.paintedTerrain = flatTerrain();
    }

    // The default place is the middle of cell (1, 1), which spans 10 to 20 both ways, so a decal 2
    // by 4 stays inside one cell. The angle is in radians, unlike curveA. Returns the number of
    // decals added.
    std::size_t play(const std::string& effect, std::array<float, 3> at = {15, 15, 0}, float angle = 0,
                     std::uint32_t bits = 0) {
        return scene::addGroundDecals(*builder, file, effect, at, angle, bits, random);
    }

    // What a call warned.
    std::string warned(const std::function<void()>& call) {
        // GoogleTest allows one stderr capture at a time, so calls to warned must not be nested.
        testing::internal::CaptureStderr();
        call();
        return testing::internal::GetCapturedStderr();
    }

    // The pointers lead into the scene's instance vector, so they hold only until another play
    // adds to it.
    std::vector<const scene::Instance*> decals() const {
        std::vector<const scene::Instance*> found;
        for (const scene::Instance& instance : builder->scene.instances)
            if (instance.name == "decal") found.push_back(&instance);
        return found;
    }

    const scene::Primitive& shapeOf(const scene::Instance& instance) const {
        return builder->scene.meshes.at(static_cast<std::size_t>(instance.mesh)).primitives.at(0);
    }

    // The decal's side and turn worked back from its coordinates on a cell's first two corners.
    static std::pair<float, float> sizeAndTurn(const scene::Primitive& shape, float aspect) {
        // Only differences between corners are used, so it doesn't matter which cell comes first
        // or where the decal's centre lies. Along 10 units of x, u grows by 10 cos / size and v by
        // -10 sin / (size * aspect).
        const float du = shape.uvs[2] - shape.uvs[0], dv = shape.uvs[3] - shape.uvs[1];
        // Multiplying out gives 100 cos / size and 100 sin / size, whose length is 100 / size. For
        // size 2 unturned, du is 5, cSize 50 and the result 100 / 50 = 2. The turn comes back in
        // whole turns between -0.5 and 0.5.
        const float cSize = du * 10, sSize = -dv * 10 * aspect;
        const float size = 100 / std::hypot(cSize, sSize);
        return {size, static_cast<float>(std::atan2(sSize, cSize) / (2 * std::numbers::pi))};
    }

    effects::File file{};
    // A fixed seed keeps the random draws, and so the tested ranges, the same on every run.
    std::mt19937 random{11};
};

TEST_F(NeighborhoodDecals, aDrawnDecalIsAMarkedMeshOnTheTerrain) {
    openWith({"paving"});
    file.decals = {decalBlock("paving")};
    addEffect(file, "path", {decalComponent(0)});
    EXPECT_EQ(play("path"), 1u);
    const auto found = decals();
    ASSERT_EQ(found.size(), 1u);
    const scene::Instance& decal = *found[0];
    EXPECT_EQ(builder->scene.meshes.at(std::size_t(decal.mesh)).name, "decal paving");
    // The transform stays the identity because the vertices already hold terrain coordinates, as
    // the positions checked below show.
    EXPECT_EQ(decal.transform.m, scene::Transform{}.m);
    EXPECT_EQ(decal.part, scene::Part::kScenery);
    EXPECT_EQ(decal.level, 0);
    EXPECT_TRUE(decal.effectMark);
    const scene::Primitive& shape = shapeOf(decal);
    EXPECT_TRUE(builder->scene.materials.at(std::size_t(shape.material)).groundDecal);
    // One cell is two triangles: six vertices of three floats.
    ASSERT_EQ(shape.positions.size(), 18u);
    EXPECT_EQ(shape.positions[0], 10); // cell (1, 1)
    EXPECT_EQ(shape.positions[1], 10);
    // The picture is twice as high as wide, so v spans twice the side.
    const auto [size, turn] = sizeAndTurn(shape, 2);
    EXPECT_NEAR(size, 2, 1e-4);
    EXPECT_NEAR(turn, 0, 1e-6);
    EXPECT_NEAR(shape.uvs[5] - shape.uvs[1], 10 / 4.0f, 1e-5); // p3 is 10 up: v side 4

    scene::SceneBuilder& built = *builder;
    // Without a terrain nothing is added, and that is not worth a warning.
    built.scene.paintedTerrain.reset();
    const std::string log = warned([&] { EXPECT_EQ(play("path"), 0u); });
    EXPECT_EQ(log, "");
}

TEST_F(NeighborhoodDecals, componentsPlayOnlyUnturnedAndTheirOffsetsTurnAndScaleWithThePlace) {
    openWith({"stone"});
    file.decals = {decalBlock("stone")};
    effects::Component turned = decalComponent(0);
    turned.name = "turned part";
    // A quarter turn about z, which is refused even though it is a proper rotation.
    turned.orientation = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    effects::Component nearly = decalComponent(0);
    // Each entry is off the identity by just 0.00009, so this one must still pass as unturned.
    nearly.orientation = {1.00009f, 0.00009f, 0, 0, 0.99991f, 0, 0, 0, 1};
    nearly.offset = {5, 0, 0};
    effects::Component broken = decalComponent(0);
    broken.name = "broken part";
    // Scale 0 would leave a decal without any size, so the component counts as broken.
    broken.scale = 0;
    addEffect(file, "inner", {turned, nearly, broken});
    effects::Component outer = namedComponent("inner");
    outer.scale = 2;
    outer.offset = {0, -1, 0};
    addEffect(file, "outer", {outer});

    std::size_t count = 0;
    const std::string log = warned([&] { count = play("outer", {15, 15, 0}, std::numbers::pi_v<float> / 2); });
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(occurrences(log, "neighborhood decals: a turned, mirrored or broken effect component is left out "
                               "(turned part)"),
              1u);
    EXPECT_EQ(occurrences(log, "(broken part)"), 1u);
    // (0, -1) turned a quarter is (1, 0); then (5, 0) scaled 2 and turned is (0, 10): centre (16, 25).
    const auto found = decals();
    ASSERT_EQ(found.size(), 1u);
    const scene::Primitive& shape = shapeOf(*found[0]);
    EXPECT_EQ(shape.positions[0], 10);
    EXPECT_EQ(shape.positions[1], 20);
    const auto [size, turn] = sizeAndTurn(shape, 2);
    // The outer scale of 2 doubles the block's width of 2, and the place's angle of a quarter
    // circle becomes a turn of 0.25.
    EXPECT_NEAR(size, 4, 1e-3);
    EXPECT_NEAR(turn, 0.25, 1e-5);
}

TEST_F(NeighborhoodDecals, aSelectionGroupPlaysTheFirstWhoseRunningWeightReachesTheDraw) {
    openWith({"a", "b", "c"});
    file.decals = {decalBlock("a"), decalBlock("b"), decalBlock("c")};
    addEffect(file, "bed", {decalComponent(0, 5, 20000), decalComponent(1, 5, 20000), decalComponent(2, 5, 20000)});
    std::map<std::string, int> seen;
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        random.seed(seed);
        // A second generator with the same seed foretells the draw, which must be the first number
        // play takes from random. Its upper 16 bits give a value from 0 to 65535.
        std::mt19937 copy(seed);
        const std::uint32_t drawn = copy() >> 16;
        // The running weights are 20000, 40000 and 60000, and reaching one is enough: a draw of
        // 20000 plays a, 20001 plays b. Above 60000 no weight reaches the draw and nothing plays.
        const std::string expected = drawn <= 20000 ? "a" : drawn <= 40000 ? "b" : drawn <= 60000 ? "c" : "";
        const std::size_t before = builder->scene.instances.size();
        const std::size_t count = play("bed");
        ASSERT_EQ(count, expected.empty() ? 0u : 1u) << seed;
        ASSERT_EQ(builder->scene.instances.size(), before + count);
        if (count) {
            EXPECT_EQ(builder->scene.meshes.at(std::size_t(builder->scene.instances.back().mesh)).name,
                      "decal " + expected);
        }
        ++seen[expected];
    }
    EXPECT_EQ(seen.size(), 4u); // each of the three, and none
}

TEST_F(NeighborhoodDecals, aComponentPlaysWhenItsMaskedConditionBitsMatch) {
    openWith({"grass"});
    file.decals = {decalBlock("grass")};
    struct Case {
        std::uint32_t mask, value, bits;
        std::size_t plays;
    };
    // A component plays when (bits & mask) == value. Mask 0x3 turns 0x5 into 0x1, which matches,
    // but leaves 0x3 as it is, which doesn't. With mask 0 the result is 0 whatever the bits, so
    // value 0 always plays and value 1 never does.
    for (const Case& c : std::vector<Case>{{0, 0, 0xFF, 1}, {0x3, 0x1, 0x5, 1}, {0x3, 0x1, 0x3, 0}, {0, 1, 1, 0}}) {
        effects::Component component = decalComponent(0);
        component.stateMask = c.mask;
        component.stateValue = c.value;
        // Starting from an empty file keeps the earlier cases' "lawn" effects from gathering under
        // the same name.
        file = {};
        file.decals = {decalBlock("grass")};
        addEffect(file, "lawn", {component});
        EXPECT_EQ(play("lawn", {15, 15, 0}, 0, c.bits), c.plays) << c.mask << " " << c.value << " " << c.bits;
    }
}

TEST_F(NeighborhoodDecals, namedEffectsPlayEightLevelsDeepAndRunawaysAreCutShort) {
    openWith({"level"});
    file.decals = {decalBlock("level")};
    // Each effect draws one decal and names the next. level0 is at depth 0, so level0 to level8
    // draw nine decals and level9 is the first one too deep.
    for (int level = 0; level <= 9; ++level)
        addEffect(file, "level" + std::to_string(level),
                  {decalComponent(0), namedComponent("level" + std::to_string(level + 1))});
    std::size_t count = 0;
    std::string log = warned([&] { count = play("level0"); });
    EXPECT_EQ(count, 9u);
    EXPECT_EQ(occurrences(log, "neighborhood decals: effects naming effects deeper than 8 are left out (level9)"), 1u);

    // Depth alone doesn't tame this one: three branches over depths 0 to 8 make 3 + 9 + ... +
    // 19683 = 29523 components, so the limit of 4096 has to stop it. It holds no decal, hence a
    // count of 0.
    addEffect(file, "loop", {namedComponent("loop"), namedComponent("loop"), namedComponent("loop")});
    log = warned([&] { count = play("loop"); });
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(occurrences(log, "neighborhood decals: an effect playing more than 4096 components is cut short"), 1u);

    effects::Component particle = decalComponent(0);
    particle.name = "sparks";
    particle.kind = effects::kParticleKind;
    // file.decals has a single entry, so block 3 points past its end.
    effects::Component noDecal = decalComponent(3);
    noDecal.name = "no decal";
    // The drawable component comes last, which shows that the three left out before it don't stop
    // the rest of the effect.
    addEffect(file, "odd", {namedComponent("gone"), particle, noDecal, decalComponent(0)});
    log = warned([&] { count = play("odd"); });
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(occurrences(log, "neighborhood decals: effect gone is missing"), 1u);
    EXPECT_EQ(occurrences(log, "neighborhood decals: an effect block of a kind not played yet is left out (sparks)"),
              1u);
    EXPECT_EQ(occurrences(log, "not played yet is left out (no decal)"), 1u);
    EXPECT_EQ(play("no such effect"), 0u);
    // An angle that isn't a number adds nothing, though the same effect drew one decal above.
    EXPECT_EQ(play("odd", {15, 15, 0}, std::nanf("")), 0u);
}

TEST_F(NeighborhoodDecals, sizeVarianceSpreadsTheSizeAndRotationVarianceScalesTheTurnAroundNought) {
    openWith({"flower"});
    effects::DecalBlock sized = decalBlock("flower", 4);
    // The values are raw 32-bit words, so the float's bits are stored, not its rounded value. Word
    // 1 holds the size variance and word 2 the rotation variance.
    sized.values[1] = std::bit_cast<std::uint32_t>(0.5f);
    effects::DecalBlock turning = decalBlock("flower", 4);
    turning.curveA = {{0.1f}};
    turning.values[2] = std::bit_cast<std::uint32_t>(1.0f);
    file.decals = {sized, turning};
    addEffect(file, "sized", {decalComponent(0)});
    addEffect(file, "turning", {decalComponent(1)});
    float smallest = 10, largest = 0, lowest = 1, highest = -1;
    // Many draws from one running generator are needed so that the extremes come close to both
    // ends of each range.
    for (int draw = 0; draw < 200; ++draw) {
        ASSERT_EQ(play("sized"), 1u);
        const float size = sizeAndTurn(shapeOf(builder->scene.instances.back()), 2).first;
        smallest = std::min(smallest, size);
        largest = std::max(largest, size);
        ASSERT_EQ(play("turning"), 1u);
        const float turn = sizeAndTurn(shapeOf(builder->scene.instances.back()), 2).second;
        lowest = std::min(lowest, turn);
        highest = std::max(highest, turn);
    }
    // Variance 0.5 on size 4 allows 4 * 0.5 = 2 up to 4 * 1.5 = 6. Variance 1 on a turn of 0.1
    // allows -0.1 to 0.1. The inner bounds prove that the draws really spread and don't cluster in
    // the middle.
    EXPECT_GE(smallest, 2 - 1e-3f);
    EXPECT_LT(smallest, 2.2f);
    EXPECT_LE(largest, 6 + 1e-3f);
    EXPECT_GT(largest, 5.8f);
    EXPECT_GE(lowest, -0.1f - 1e-5f);
    EXPECT_LT(lowest, -0.09f);
    EXPECT_LT(highest, 0.1f + 1e-5f);
    EXPECT_GT(highest, 0.09f);
}

TEST_F(NeighborhoodDecals, withoutRotationVarianceTheCurveAndThePlaceTurnTheDecal) {
    openWith({"tile"});
    effects::DecalBlock block = decalBlock("tile");
    // Two equal values still count as a constant curve, so the decal is drawn. Its eighth of a
    // turn adds to the place's quarter: 0.125 + 0.25 = 0.375.
    block.curveA = {{0.125f, 0.125f}};
    file.decals = {block};
    addEffect(file, "tiles", {decalComponent(0)});
    ASSERT_EQ(play("tiles", {15, 15, 0}, std::numbers::pi_v<float> / 2), 1u);
    EXPECT_NEAR(sizeAndTurn(shapeOf(builder->scene.instances.back()), 2).second, 0.375f, 1e-5f);
}

TEST_F(NeighborhoodDecals, decalsThatCantBeDrawnWarnTheirTexts) {
    SceneResources square = texture("big");
    append(square, texture("bigger"));
    openWith({"odd kind", "pulse"}, square);
    effects::DecalBlock oddKind = decalBlock("odd kind");
    oddKind.byteA = 1;
    effects::DecalBlock pulsing = decalBlock("pulse");
    // A size that changes along its curve is not drawn, unlike a curve whose values are all equal.
    pulsing.curveB = {{1, 2}};
    // 1280 is still drawn and 1280.5 is not, which pins the size limit from both sides. No texture
    // was loaded for "lost".
    file.decals = {decalBlock("big", 1280), decalBlock("bigger", 1280.5f), oddKind, pulsing, decalBlock("lost")};
    addEffect(file, "all",
              {decalComponent(0), decalComponent(1), decalComponent(2), decalComponent(3), decalComponent(4)});
    std::size_t count = 0;
    const std::string log = warned([&] { count = play("all"); });
    EXPECT_EQ(count, 1u);
    ASSERT_EQ(decals().size(), 1u);
    EXPECT_EQ(builder->scene.meshes.at(std::size_t(decals()[0]->mesh)).name, "decal big");
    EXPECT_EQ(occurrences(log, "neighborhood decals: a decal of a size that can't be drawn is left out (bigger)"), 1u);
    EXPECT_EQ(occurrences(log, "neighborhood decals: a decal of a kind not drawn yet is left out (odd kind)"), 1u);
    EXPECT_EQ(occurrences(log, "a decal of a kind not drawn yet is left out (pulse)"), 1u);
    EXPECT_EQ(occurrences(log, "neighborhood decals: lost is missing"), 1u);
}

// A model whose root, a quarter turn about z at (10, 0, 0), holds two slots.
SceneResource slotModel(const std::string& name, std::vector<DataSpec> items) {
    // The quarter turn's quaternion has the sine and cosine of half its angle, 45 degrees, and
    // both are the root of a half. Children are given as indices into the block list below, so its
    // order matters: 1 is the root, 2 the spout and 3 the basin.
    const float s = std::sqrt(0.5f);
    const std::vector<BlockSpec> blocks{
        resourceNodeBlock({.resourceName = name, .children = {1}}),
        transformBlock({.name = "root", .children = {2, 3}, .position = {10, 0, 0}, .rotation = {0, 0, s, s}}),
        transformBlock({.name = "spout", .position = {1, 0, 0}}),
        transformBlock({.name = "basin", .position = {0, 0, 2}}),
        dataListBlock({.type = 7, .name = "EffectsList", .children = std::move(items)}),
    };
    return {sceneKey(scenetype::kCres, name + "_cres"), rcolResource(blocks)};
}

TEST_F(NeighborhoodDecals, effectSlotsComposeTheirParentsAndWarnOfMissingSlots) {
    // Only the items of type 6 name an effect for a slot. The type 2 item is passed over although
    // its slot exists, and the results keep the list's order.
    const std::vector<DataSpec> items{{.type = 6, .name = "spout", .text = "water"},
                                      {.type = 6, .name = "nowhere", .text = "lost"},
                                      {.type = 2, .name = "basin", .number = 3},
                                      {.type = 6, .name = "basin", .text = "moss"}};
    SceneResource damaged = slotModel("wreck", items);
    // Cutting off the last bytes leaves a resource that is found but can't be read to its end.
    damaged.bytes.resize(damaged.bytes.size() - 6);
    openWith({}, {slotModel("fountain", items), damaged});
    std::vector<scene::EffectSlot> slots;
    std::string log = warned([&] { slots = scene::effectSlots(*assets, "fountain"); });
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0].effect, "water");
    // The root turns the spout's (1, 0, 0) into (0, 1, 0) and then moves it by (10, 0, 0), giving
    // (10, 1, 0). The basin's offset lies along the turning axis, so it only moves, to (10, 0, 2).
    EXPECT_NEAR(slots[0].position[0], 10, 1e-5);
    EXPECT_NEAR(slots[0].position[1], 1, 1e-5);
    EXPECT_NEAR(slots[0].position[2], 0, 1e-5);
    EXPECT_EQ(slots[1].effect, "moss");
    EXPECT_NEAR(slots[1].position[0], 10, 1e-5);
    EXPECT_NEAR(slots[1].position[2], 2, 1e-5);
    EXPECT_EQ(occurrences(log, "neighborhood decals: fountain has no slot nowhere"), 1u);

    // A model that doesn't exist gives no slots and no warning, whereas a damaged one is reported.
    log = warned([&] { EXPECT_TRUE(scene::effectSlots(*assets, "plain").empty()); });
    EXPECT_EQ(log, "");
    log = warned([&] { EXPECT_TRUE(scene::effectSlots(*assets, "wreck").empty()); });
    EXPECT_EQ(occurrences(log, "neighborhood decals: wreck can't be read: "), 1u) << log;
}

TEST_F(NeighborhoodDecals, aParentCycleEndsAfterAsManyStepsAsNodes) {
    // a and b are each other's child, so walking up the parents never meets a root and needs a
    // limit on its steps.
    const std::vector<BlockSpec> blocks{
        transformBlock({.name = "a", .children = {1}, .position = {1, 0, 0}}),
        transformBlock({.name = "b", .children = {0}, .position = {0, 0, 1}}),
        dataListBlock({.type = 7, .name = "EffectsList", .children = {{.type = 6, .name = "a", .text = "fx"}}}),
    };
    openWith({}, {{sceneKey(scenetype::kCres, "ring_cres"), rcolResource(blocks)}});
    const std::vector<scene::EffectSlot> slots = scene::effectSlots(*assets, "ring");
    ASSERT_EQ(slots.size(), 1u);
    // a, then b, a and b once each: three steps for three nodes.
    EXPECT_EQ(slots[0].position, (std::array<float, 3>{2, 0, 2}));
}

} // namespace
} // namespace wrn::test
