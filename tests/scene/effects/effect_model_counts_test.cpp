/*
 * Builds small effect files in memory and compares what `modelCounts` finds in them with totals
 * worked out by hand. The result maps lower-case model names to how many instances of each an
 * effect may need at once. Most tests start from `lampFile`, add one effect under a new name and
 * count from there, so "glow" serves as the known inner effect worth one lamp. Sequences,
 * metaparticles and inner effects reach it by name, models by their index in `modelBlocks`.
 */
#include "scene/effects/effect_fixture.h"
#include "scene/effects/effect_models.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace wrn::scene {
namespace {

using test::addEffect;
using test::component;
using test::innerEffect;
using test::item;
using test::modelBlock;

constexpr float kInfinity = std::numeric_limits<float>::infinity();

effects::Component model(std::int32_t block) { return component(effects::kModelKind, block); }

// "lamp" is model 0, "bulb" model 1; "glow" shows one lamp.
effects::File lampFile() {
    effects::File file;
    file.modelBlocks = {modelBlock("lamp"), modelBlock("bulb")};
    addEffect(file, "glow").components = {model(0)};
    return file;
}

// Each copy carries "glow" and so adds exactly one lamp, which lets a test read the number of
// copies straight from the lamp count.
effects::MetaParticleBlock carrier(std::uint64_t flags, std::vector<float> rate, float lifeMin, float lifeMax) {
    effects::MetaParticleBlock block;
    block.flags = flags;
    block.rateCurve.values = std::move(rate);
    block.lifeMin = lifeMin;
    block.lifeMax = lifeMax;
    block.effectName = "glow";
    return block;
}

TEST(EffectModelCounts, AddUpEveryPartWhateverItsDetailAndState) {
    struct Case {
        const char* what;
        std::function<void(effects::File&, effects::VisualEffect&)> build;
        ModelCounts expected;
    };
    const std::vector<Case> cases{
        {"two parts of one model",
         [](auto&, auto& e) {
             e.components = {model(0), model(0)};
         },
         {{"lamp", 2}}},
        {"a model inside an inner effect adds its own",
         [](auto&, auto& e) {
             // The own lamp and the one inside "glow" make 2, and model 1 adds the bulb.
             e.components = {model(0), innerEffect("glow"), model(1)};
         },
         {{"bulb", 1}, {"lamp", 2}}},
        {"every sequence item adds",
         [](auto& f, auto& e) {
             // Names match in any case, so the three spellings of "glow" add a lamp each, while
             // the item without a name adds none.
             f.sequences = {{.items = {item("glow", 1, 1), item("", 1, 1), item("Glow", 1, 1), item("GLOW", 1, 1)}}};
             e.components = {component(effects::kSequenceKind, 0)};
         },
         {{"lamp", 3}}},
        {"parts outside every detail and state still count",
         [](auto&, auto& e) {
             // The detail range [5, 5) is empty and the state bit has to be set, yet the bulb is
             // counted: reserving has to cover parts that may appear later.
             effects::Component never = component(effects::kModelKind, 1, 5, 5);
             never.stateMask = never.stateValue = 0x4;
             e.components = {never};
         },
         {{"bulb", 1}}},
        {"a count stops at 64", [](auto&, auto& e) { e.components.assign(100, model(0)); }, {{"lamp", 64}}},
        {"blocks out of range, negative blocks and other kinds count nothing",
         [](auto&, auto& e) {
             // "glow" exists, so it is the negative block alone that keeps this inner effect from
             // counting. The file has two models, which puts index 2 just past the end, and its
             // other block lists are empty, so index 0 is out of range there too.
             effects::Component inner = innerEffect("glow");
             inner.block = -1;
             e.components = {model(2),
                             model(-1),
                             inner,
                             component(effects::kSequenceKind, 0),
                             component(effects::kMetaParticleKind, 0),
                             component(effects::kParticleKind, 0),
                             component(effects::kScreenKind, 0)};
         },
         {}},
        {"names the file lacks count nothing",
         [](auto& f, auto& e) {
             f.sequences = {{.items = {item("nothing", 1, 1)}}};
             e.components = {innerEffect("none"), component(effects::kSequenceKind, 0)};
         },
         {}},
    };
    for (const Case& c : cases) {
        effects::File file = lampFile();
        // The reference points into `file.effects`. The `build` functions may fill the effect but
        // must not add another, which could move it.
        effects::VisualEffect& effect = addEffect(file, "Counted");
        c.build(file, effect);
        EXPECT_EQ(modelCounts(file, "counted"), c.expected) << c.what;
    }
    EXPECT_TRUE(modelCounts(lampFile(), "unknown").empty());
}

// The effect used is the one of the highest level not above 3. Here levels 2 and 4 show bulbs, so
// a wrong pick would change the model's name and not just the number, and they are added out of
// order to show that position doesn't matter.
TEST(EffectModelCounts, UseTheEffectOfLevelThreeWhateverThePlayer) {
    effects::File file = lampFile();
    addEffect(file, "tiered", 3).components = {model(0)};
    addEffect(file, "tiered", 4).components = {model(1)};
    addEffect(file, "tiered", 2).components = {model(1), model(1)};
    addEffect(file, "only high", 5).components = {model(0)};
    EXPECT_EQ(modelCounts(file, "tiered"), (ModelCounts{{"lamp", 1}}));
    EXPECT_TRUE(modelCounts(file, "only high").empty());
}

TEST(EffectModelCounts, MetaparticlesCarryAsManyCopiesAsMayLiveAtOnce) {
    struct Case {
        const char* what;
        effects::MetaParticleBlock block;
        std::uint32_t copies;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    effects::MetaParticleBlock burst = carrier(0x1, {2}, 0.5f, 2.5f);
    burst.cycleLength = 1;
    // Without a limit the burst runs 4 cycles of 2, so 8 copies. A cycle count of 2 cuts that to 2
    // × 2 = 4.
    effects::MetaParticleBlock counted = burst;
    counted.cycleCount = 2;
    effects::MetaParticleBlock fastBurst = carrier(0x1, {1}, 1, 1);
    fastBurst.cycleLength = 0; // read as 0.001 s: a thousand cycles in the life, so the cap
    // The infinite rate is passed over: the finite peak of 2.5 gives the same 13 as the constant
    // curve further down. For "hold", bit 0x2 wins over 0x1 and the rate itself is rounded up, 2.5
    // to 3, whatever the life. Flows with no usable rate or life still reserve one copy.
    const std::vector<Case> cases{
        {"flow peaking at 2.5 over lives of 1 to 4 s", carrier(0, {0, 2.5f, kInfinity, 1}, 1, 4), 13},
        {"flow without a positive rate", carrier(0, {-3, 0}, 1, 4), 1},
        {"flow with a life that isn't finite", carrier(0, {2}, 1, nan), 1},
        {"flow whose lives are below 0", carrier(0, {2}, -4, -1), 1},
        {"hold", carrier(0x2 | 0x1, {2.5f}, 1, 100), 3},
        {"burst: ceil(2.5 / 1) + 1 cycles of 2", burst, 8},
        {"burst within two cycles", counted, 4},
        {"burst with no cycle length", fastBurst, 64},
        {"flow past the cap", carrier(0, {100}, 1, 1), 64},
    };
    for (const Case& c : cases) {
        effects::File file = lampFile();
        file.metaParticles = {c.block};
        addEffect(file, "swarm").components = {component(effects::kMetaParticleKind, 0)};
        EXPECT_EQ(modelCounts(file, "swarm"), (ModelCounts{{"lamp", c.copies}})) << c.what;
    }
    // The copies multiply the carried effect's own counts before the cap.
    effects::File file = lampFile();
    file.metaParticles = {carrier(0, {2.5f}, 1, 4)};
    // Five lamps times 13 copies make 65, cut to 64, while the single bulb stays at 13. Capping is
    // per model, so one model reaching it leaves the others alone.
    file.effects[0].components = {model(0), model(0), model(0), model(0), model(0), model(1)};
    addEffect(file, "swarm").components = {component(effects::kMetaParticleKind, 0)};
    EXPECT_EQ(modelCounts(file, "swarm"), (ModelCounts{{"bulb", 13}, {"lamp", 64}}));
}

TEST(EffectModelCounts, NestingStopsBelowTheSixteenthLevel) {
    effects::File file = lampFile();
    // The chain is longer than the limit: of its 20 lamps, those at depths 16 to 19 must not be
    // counted. The last effect names "level20", which doesn't exist and adds nothing.
    for (int depth = 0; depth < 20; ++depth)
        addEffect(file, "level" + std::to_string(depth)).components = {
            model(0), innerEffect("level" + std::to_string(depth + 1))};
    EXPECT_EQ(modelCounts(file, "level0"), (ModelCounts{{"lamp", 16}})); // depths 0 to 15
}

// Without remembering, ten parts naming their own effect would cost 10^16 walks.
TEST(EffectModelCounts, AnEffectNamingItselfTenTimesIsCountedOncePerLevel) {
    effects::File file = lampFile();
    effects::VisualEffect& self = addEffect(file, "self");
    self.components.assign(10, innerEffect("SELF"));
    self.components.push_back(model(0));
    // Depth 15 shows 1, depth 14 shows 1 + 10 × 1 = 11, and from depth 13 up the count is capped.
    EXPECT_EQ(modelCounts(file, "self"), (ModelCounts{{"lamp", 64}}));
    // Two inner references stay and the lamp goes with the rest, so it is added again. Each level
    // then counts twice the one below plus 1: 1, 3, 7 and so on up to 63 at depth 10 and 127 at
    // depth 9.
    self.components.resize(2);
    self.components.push_back(model(0));
    EXPECT_EQ(modelCounts(file, "self"), (ModelCounts{{"lamp", 64}})); // 2^k - 1 passes 64 at depth 9
    // With one reference each level adds just its own lamp. The result of 16 is below the cap, so
    // here it is the depth limit that ends the walk.
    self.components = {innerEffect("self"), model(0)};
    EXPECT_EQ(modelCounts(file, "self"), (ModelCounts{{"lamp", 16}}));
}

} // namespace
} // namespace wrn::scene
