/*
 * Follows an effect's models from reservation to display. `reserve` adds instances to the scene
 * and records their indices under the lower-case model name; `place` then reports, for each
 * recorded index, whether it is shown, where and in what colour. The reserving tests run against a
 * scene builder with one installed model, while the placing tests write the index lists by hand
 * and take the running parts from an effect player. The last test checks the quaternion that
 * `modelTurn` makes from a turn matrix.
 */
#include "diag/log.h"
#include "scene/builder/model_fixture.h"
#include "scene/effects/effect_fixture.h"
#include "scene/effects/effect_models.h"
#include "scene/effects/effect_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace wrn::scene {
namespace {

using test::addEffect;
using test::component;
using test::modelBlock;
using test::occurrences;

effects::Component model(std::int32_t block) { return component(effects::kModelKind, block); }

// "flames" shows Fire_CRES twice and "Ghost" once; only "fire" is installed.
effects::File fireFile() {
    effects::File file;
    file.modelBlocks = {modelBlock("Fire_CRES"), modelBlock("Ghost")};
    addEffect(file, "flames").components = {model(0), model(0), model(1)};
    // 64 is the most that `modelCounts` gives for one model, so each reservation of "blaze" asks
    // for as many lamps of fire as a single effect can.
    addEffect(file, "blaze").components.assign(64, model(0));
    return file;
}

class EffectModelReserving : public wrn::test::ModelScene {
protected:
    // The model is installed as "fire" while the effects call it "Fire_CRES", so finding it
    // depends on dropping the ending and ignoring case.
    SceneBuilder& openFire() {
        return openModels({wrn::test::oneShapeModel("fire", {wrn::test::triangle("flame")}, {{"flame", "wood"}})});
    }
};

TEST_F(EffectModelReserving, PlacesInstancesOfTheShortenedNameUnderTheFullOne) {
    // A warning is given once per site, so an earlier test could have used it up. Forgetting the
    // sites makes the count below independent of test order.
    diag::forgetWarnedSites();
    SceneBuilder& built = openFire();
    const effects::File file = fireFile();
    EffectModels models;
    // Placing model -1 adds no instance, so "before" gets index 0 and the reserved ones get 1 and
    // 2. An index counted from calls instead of from the scene's list would be off by one.
    built.place(-1, "nothing", Transform{}, Part::kObject, 0);
    built.place(built.model("fire"), "before", Transform{}, Part::kObject, 0);
    testing::internal::CaptureStderr();
    // The result counts instances really placed: two for fire and none for the missing "Ghost",
    // which gets no entry in the map either.
    EXPECT_EQ(models.reserve(built, file, "Flames"), 2u);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(log, "effects: model Ghost is missing"), 1u) << log;
    ASSERT_EQ(models.instances.size(), 1u);
    EXPECT_EQ(models.instances.at("fire_cres"), (std::vector<std::size_t>{1, 2}));
    ASSERT_EQ(built.scene.instances.size(), 3u);
    for (std::size_t i = 1; i < 3; ++i) {
        const Instance& instance = built.scene.instances[i];
        // The instance name uses the shortened name with its case kept, whereas the map key above
        // is the full name in lower case. `place` looks up by the latter.
        EXPECT_EQ(instance.name, "effect Fire");
        EXPECT_EQ(instance.mesh, built.model("fire"));
        EXPECT_EQ(instance.part, Part::kScenery);
        EXPECT_EQ(instance.level, 0);
        EXPECT_EQ(instance.transform.m, Transform{}.m);
        EXPECT_TRUE(instance.neighborhoodObject);
        EXPECT_TRUE(instance.seaReflection);
    }
    // The flag belongs to reserved instances; one placed in the ordinary way beforehand keeps its
    // own setting.
    EXPECT_FALSE(built.scene.instances[0].seaReflection);
    EXPECT_EQ(models.reserve(built, file, "unknown"), 0u);
}

TEST_F(EffectModelReserving, KeepsAtMostTheScenesLimitPerModel) {
    diag::forgetWarnedSites();
    SceneBuilder& built = openFire();
    const effects::File file = fireFile();
    EffectModels models;
    std::size_t placed = 0;
    // Sixteen calls for 64 instances each ask for 1024, which has to fill the entry without
    // overrunning it. A warning given in this loop would use up the one expected below.
    for (int i = 0; i < 16; ++i)
        placed += models.reserve(built, file, "blaze");
    EXPECT_EQ(placed, EffectModels::kMostInstances);
    testing::internal::CaptureStderr();
    EXPECT_EQ(models.reserve(built, file, "flames"), 0u); // the two fire instances find the entry full
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(log, "effects: model Fire_CRES has more instances than the scene keeps"), 1u) << log;
    EXPECT_EQ(models.instances.at("fire_cres").size(), EffectModels::kMostInstances);
    // Nothing else was placed in this scene, so the indices run from 0 without gaps.
    EXPECT_EQ(models.instances.at("fire_cres").back(), EffectModels::kMostInstances - 1);
}

// A player showing `parts` model parts of "lamp" (colour as given) at `where`, and reserved instances 10 to 12
// of "lamp" and 20 of "zz unused".
struct Shown {
    explicit Shown(std::size_t parts, std::array<float, 4> colour = {1, 1, 1, 1}) {
        // The block is called "Lamp" but the index list is keyed "lamp", so each placement also
        // relies on the lower-case lookup.
        file.modelBlocks = {modelBlock("Lamp"), modelBlock("unreserved")};
        file.modelBlocks[0].colour = colour;
        effects::VisualEffect& lamps = addEffect(file, "lamps");
        lamps.components.assign(parts, model(0));
        lamps.components.push_back(model(1)); // shown but never reserved
        models.instances = {{"lamp", {10, 11, 12}}, {"zz unused", {20}}};
    }

    // The detail is set first because a player makes no parts without one. The place is given
    // before the start, so the effect runs where the test wants it from the beginning.
    std::shared_ptr<PlayingEffect> play(const EmitterPlace& where) {
        player.setDetail(2);
        auto effect = player.create("lamps");
        effect->placeIn(where, {});
        effect->start(false);
        return effect;
    }

    // `file` has to stay ahead of `player`: members are built in this order, and the player refers
    // to the file instead of copying it. That is also why the constructor body can still fill the
    // file after the player exists.
    effects::File file{};
    EffectPlayer player{file, 5};
    EffectModels models{};
    std::vector<EffectModels::Placed> out{};
};

// A hidden instance still gets an entry, with the identity place and no colour, so nothing of an
// earlier frame lingers in it.
void expectHidden(const EffectModels::Placed& placed, std::size_t instance) {
    EXPECT_EQ(placed.instance, instance);
    EXPECT_FALSE(placed.shown);
    EXPECT_EQ(placed.place.m, Transform{}.m);
    EXPECT_FALSE(placed.colour);
}

TEST(EffectModelPlacing, ShowsTheRunningPartsAndHidesTheRestInNameOrder) {
    Shown shown(2);
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    const EmitterPlace where{.turn = {c, -s, 0, s, c, 0, 0, 0, 1}, .scale = 3, .position = {1, 2, 3}};
    const auto effect = shown.play(where);
    // The stale entry must vanish, since `place` replaces the list's contents and doesn't append
    // to them.
    shown.out = {EffectModels::Placed{.instance = 99}};
    shown.models.place(&shown.player, shown.out);
    // Three lamps and one unused instance make four entries; the part whose model has no reserved
    // instances adds none.
    ASSERT_EQ(shown.out.size(), 4u);
    // A turn by 0.5 about z is a quaternion with the half angle, 0.25. The place's scale of 3 is
    // left out of the expected transform on purpose.
    const Transform expected = Transform::of({1, 2, 3}, {0, 0, std::sin(0.25f), std::cos(0.25f)});
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(shown.out[i].instance, 10 + i);
        EXPECT_TRUE(shown.out[i].shown);
        for (std::size_t k = 0; k < 12; ++k)
            EXPECT_NEAR(shown.out[i].place.m[k], expected.m[k], 1e-6f) << k; // no scale
        EXPECT_FALSE(shown.out[i].colour);
    }
    expectHidden(shown.out[2], 12);
    expectHidden(shown.out[3], 20);

    effect->setHidden(true);
    shown.models.place(&shown.player, shown.out);
    ASSERT_EQ(shown.out.size(), 4u);
    expectHidden(shown.out[0], 10);
    // Without a player all reserved instances are still listed, as hidden, so the list keeps its
    // length of four.
    shown.models.place(nullptr, shown.out);
    ASSERT_EQ(shown.out.size(), 4u);
    expectHidden(shown.out[3], 20);
}

TEST(EffectModelPlacing, PartsPastTheInstancesAreLeftOutWithOneWarning) {
    diag::forgetWarnedSites();
    Shown shown(4);
    const auto effect = shown.play({.position = {1, 1, 1}});
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 3; ++frame) {
        shown.models.place(&shown.player, shown.out);
        // Four parts want a lamp but three are reserved. The fourth is dropped and doesn't spill
        // into instance 20, which belongs to another model.
        ASSERT_EQ(shown.out.size(), 4u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(shown.out[i].instance, 10 + i);
            EXPECT_TRUE(shown.out[i].shown);
        }
        expectHidden(shown.out[3], 20);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(log, "effects: model Lamp is shown more often than it has instances"), 1u) << log;
}

TEST(EffectModelPlacing, APlaceThatIsNoNumberUsesNoInstance) {
    const float inf = std::numeric_limits<float>::infinity();
    for (const std::array<float, 3> position : {std::array<float, 3>{inf, 0, 0}, std::array<float, 3>{0, 0, NAN}}) {
        Shown shown(1);
        // The broken effect is made first, so its part comes up first. If it used an instance
        // before being rejected, the good one would end up at 11.
        const auto broken = shown.play({.position = position});
        const auto fine = shown.player.create("lamps");
        fine->placeIn({.position = {5, 6, 7}}, {});
        fine->start(false);
        shown.models.place(&shown.player, shown.out);
        ASSERT_EQ(shown.out.size(), 4u);
        EXPECT_EQ(shown.out[0].instance, 10u); // the broken one took none
        EXPECT_TRUE(shown.out[0].shown);
        // Element 3 of the transform is the x position, at the end of the first row.
        EXPECT_EQ(shown.out[0].place.m[3], 5);
        expectHidden(shown.out[1], 11);
    }
}

TEST(EffectModelPlacing, SendsAColourOnlyWhenAChannelIsAwayFromOne) {
    struct Case {
        std::array<float, 4> colour;
        bool sent;
    };
    // Small rounding errors around 1 count as no colour: 0.000003 away isn't sent, 0.01 away is.
    // Alpha is judged like the other channels, and a colour that is sent goes out unrounded.
    for (const Case c : {Case{{1, 1, 1, 0.999999f}, false}, Case{{1, 1, 1, 0.99f}, true},
                         Case{{1.000003f, 0.999997f, 1, 1}, false}, Case{{0.5f, 1, 1, 1}, true}}) {
        Shown shown(1, c.colour);
        const auto effect = shown.play({});
        shown.models.place(&shown.player, shown.out);
        ASSERT_TRUE(shown.out.at(0).shown);
        EXPECT_EQ(shown.out[0].colour.has_value(), c.sent) << c.colour[0] << " " << c.colour[3];
        if (c.sent) {
            EXPECT_EQ(*shown.out[0].colour, c.colour);
        }
    }
}

TEST(EffectModelTurn, FollowsTheTraceOrTheLargestDiagonalWithItsTies) {
    struct Case {
        const char* what;
        std::array<float, 9> turn;
        std::array<float, 4> expected;
    };
    const float h = std::sqrt(0.5f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Quaternions are x, y, z, w. In "x ties with y", x is taken first: sqrt(1 + 0 - 0 + 1) / 2 =
    // h, and y = (-1 - 1) / (4h) = -h. Starting from y would give (-h, h, 0, 0), the same turn
    // with the signs swapped, which the comparison by component would catch. A matrix with a NaN
    // falls back to the identity.
    const std::vector<Case> cases{
        {"a quarter turn about z", {0, -1, 0, 1, 0, 0, 0, 0, 1}, {0, 0, h, h}},
        {"a half turn about z", {-1, 0, 0, 0, -1, 0, 0, 0, 1}, {0, 0, 1, 0}},
        // Half turns whose largest diagonal entries tie: the other choice gives the opposite sign.
        {"x ties with y: x", {0, -1, 0, -1, 0, 0, 0, 0, -1}, {h, -h, 0, 0}},
        {"y ties with z: y", {-1, 0, 0, 0, 0, -1, 0, -1, 0}, {0, h, -h, 0}},
        {"x ties with z: x", {0, 0, -1, 0, -1, 0, -1, 0, 0}, {h, 0, -h, 0}},
        {"a turn that is no number", {nan, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        const std::array<float, 4> q = modelTurn({.turn = c.turn});
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(q[i], c.expected[i], 1e-6f) << c.what << " " << i;
    }
}

} // namespace
} // namespace wrn::scene
