/*
 * Tests which parts an effect player makes for an effect and what happens to them when detail,
 * level or state changes. `create` finds an effect by name, chooses its components and makes the
 * parts; `setDetail` and `setLevel` act at once, while a new `wantedState` waits for the next
 * `update`. Parts no longer wanted either die out beside their replacements or are removed
 * immediately, depending on the kind of change. Several tests compare addresses with blocks in the
 * file, so the file has to outlive its player and stay unmoved.
 */
#include "diag/log.h"
#include "scene/effects/effect_fixture.h"
#include "scene/effects/effect_player.h"
#include "scene/effects/particle_emitter.h"
#include "support/effects_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace wrn::scene {
namespace {

using test::addEffect;
using test::component;
using test::innerEffect;
using test::modelBlock;
using test::occurrences;

// "glow" shows model 0 at every detail; "high" shows it at level 5, above the player's 3.
effects::File glowFile() {
    effects::File file;
    file.modelBlocks = {modelBlock("lamp")};
    addEffect(file, "Glow").components = {component(effects::kModelKind, 0)};
    addEffect(file, "high", 5).components = {component(effects::kModelKind, 0)};
    return file;
}

TEST(EffectMaking, NamesGiveEffectsAndPartsOnlyOnceTheDetailIsSet) {
    const effects::File file = glowFile();
    EffectPlayer player(file, 7);
    // A name the file lacks gives no effect at all. "high" further down differs: its name is known
    // but its level is too high, so there is an object, with a null `effect` and no parts, and it
    // finishes as soon as it is started.
    EXPECT_EQ(player.create(""), nullptr);
    EXPECT_EQ(player.create("nothing"), nullptr);
    const auto early = player.create("glow");
    ASSERT_NE(early, nullptr);
    EXPECT_TRUE(early->parts.empty()); // no detail yet
    player.setDetail(2);
    EXPECT_EQ(early->parts.size(), 1u); // made once the detail is set
    const auto high = player.create("HIGH");
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(high->effect, nullptr);
    EXPECT_TRUE(high->parts.empty());
    high->start(false);
    EXPECT_TRUE(high->finished());
}

TEST(EffectMaking, RefusesPastTheMostEffectsAndWarnsOnce) {
    const effects::File file = glowFile();
    EffectPlayer player(file, 7);
    // The pointers are kept so that all these effects stay alive together. "high" has no effect at
    // the player's level, yet each one still takes up a place.
    std::vector<std::shared_ptr<PlayingEffect>> held;
    for (std::size_t i = 0; i < EffectPlayer::kMostEffects; ++i)
        held.push_back(player.create("high"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(player.create("glow"), nullptr);
    EXPECT_EQ(player.create("glow"), nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(log, "effects: reached the most effects that may play at once"), 1u) << log;
}

TEST(EffectMaking, EffectsPlacedByTheCameraPlayWithAWarning) {
    // Each of the three flags triggers the warning by itself. The warned sites are forgotten in
    // every round, as the second and third flag would otherwise stay silent.
    for (const std::uint32_t flag : {0x4u, 0x80u, 0x8000u}) {
        diag::forgetWarnedSites();
        effects::File file = glowFile();
        file.effects[0].flags = flag;
        EffectPlayer player(file, 7);
        player.setDetail(2);
        testing::internal::CaptureStderr();
        const auto effect = player.create("glow");
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("effects: an effect placed by the camera or the cursor plays where it was put (glow)"),
                  std::string::npos)
            << flag << log;
        ASSERT_NE(effect, nullptr);
        // The warning doesn't stop the effect: it starts and its model runs like that of any
        // other.
        effect->start(false);
        EXPECT_TRUE(effect->running);
        EXPECT_TRUE(effect->parts.at(0).modelRunning);
    }
}

TEST(EffectDetail, IsClampedAndSplitIntoLevelAndFraction) {
    struct Case {
        float given, detail;
        std::int32_t level;
    };
    // The upper bound lies just under 5, so the whole part is at most 4 and the fraction stays
    // below 1. For 2.25 the split is level 2 and fraction 0.25.
    for (const Case c : {Case{0.5f, 1, 1}, Case{7, 4.9999f, 4}, Case{2.25f, 2.25f, 2}}) {
        const effects::File file = glowFile();
        EffectPlayer player(file, 7);
        player.setDetail(c.given);
        EXPECT_FLOAT_EQ(player.detail, c.detail) << c.given;
        EXPECT_EQ(player.detailLevel, c.level) << c.given;
        EXPECT_FLOAT_EQ(player.detailFraction, c.detail - static_cast<float>(c.level)) << c.given;
    }
}

// A model at levels [1, 3) whose emit scale runs 1 to 3, and one at [3, 5).
effects::File twoLevelFile() {
    effects::File file;
    file.modelBlocks = {modelBlock("low"), modelBlock("high")};
    effects::Component low = component(effects::kModelKind, 0, 1, 3);
    // Component values are stored as the bits of floats, so a plain 3 would be read as a tiny
    // number. Entry 0 keeps the fixture's 1 as the start of the scale.
    low.values[1] = std::bit_cast<std::uint32_t>(3.0f);
    addEffect(file, "steps").components = {low, component(effects::kModelKind, 1, 3, 5)};
    return file;
}

TEST(EffectDetail, AChangeWithinALevelKeepsThePartsAndAWholeChangeSwapsThem) {
    const effects::File file = twoLevelFile();
    EffectPlayer player(file, 7);
    player.setDetail(1.5f);
    const auto effect = player.create("steps");
    effect->start(false);
    ASSERT_EQ(effect->parts.size(), 1u);
    // The address is kept to show that the part survives the next change itself instead of being
    // remade with equal values.
    const EffectPart* first = &effect->parts[0];
    // Levels 1 and 2 of the [1, 3) span: 1 + 2 * 0/2 and 1 + 2 * 1/2.
    EXPECT_FLOAT_EQ(first->emitScaleRange[0], 1);
    EXPECT_FLOAT_EQ(first->emitScaleRange[1], 2);
    player.setDetail(1.75f);
    ASSERT_EQ(effect->parts.size(), 1u);
    EXPECT_EQ(&effect->parts[0], first);
    // The range is 1 to 2 at level 1, so fraction 0.75 gives 1 + 0.75 × 1 = 1.75. The part stores
    // both ends and the player blends them, which is why a change within a level needs no new
    // part.
    EXPECT_FLOAT_EQ(player.atFraction(effect->parts[0].emitScaleRange), 1.75f);
    player.setDetail(2.5f);
    // At level 2 the ends move up to 1 + 2 × 1/2 = 2 and 1 + 2 × 2/2 = 3. The lower end equals the
    // former upper one, so the scale doesn't jump when the level is crossed.
    EXPECT_FLOAT_EQ(effect->parts[0].emitScaleRange[0], 2);
    EXPECT_FLOAT_EQ(effect->parts[0].emitScaleRange[1], 3);
    player.setDetail(3.5f);
    ASSERT_EQ(effect->parts.size(), 1u); // a stopped model no longer runs, so it goes
    EXPECT_EQ(effect->parts[0].model->name, "high");
    EXPECT_TRUE(effect->parts[0].modelRunning);
}

// Particles that live long and warm up for a second; "early" plays at detail levels [1, 3), "late" at [3, 5).
effects::ParticleBlock warmingBlock() {
    effects::ParticleBlock b;
    // With lives of 100 s no particle ends during a test, so a stopping emitter still has
    // particles to wait for.
    b.lifeMin = b.lifeMax = 100;
    b.warmUp = 1;
    b.rateCurve.values = {10};
    b.cycleLength = 1;
    b.pauseMin = b.pauseMax = -1;
    b.texture = "spark";
    return b;
}

effects::File warmingFile() {
    effects::File file;
    // The blocks have equal contents but different addresses, and the tests tell the emitters
    // apart by address.
    file.particles = {warmingBlock(), warmingBlock()};
    addEffect(file, "warming").components = {component(effects::kParticleKind, 0, 1, 3),
                                             component(effects::kParticleKind, 1, 3, 5)};
    return file;
}

TEST(EffectDetail, PartsNoLongerWantedDieOutAndNewOnesStartColdButALevelChangeStartsWarm) {
    const effects::File file = warmingFile();
    EffectPlayer player(file, 7);
    player.setDetail(2);
    const auto effect = player.create("warming");
    effect->start(false);
    for (int i = 0; i < 5; ++i)
        player.update(0.1f, 0.1f);
    ASSERT_EQ(effect->parts.size(), 1u);
    ASSERT_FALSE(effect->parts[0].particles->particles.empty());
    // Level 3 lies outside [1, 3) and inside [3, 5). The early emitter stops giving off particles
    // but keeps running for those alive, so both parts are present, in the order they were made.
    player.setDetail(3);
    ASSERT_EQ(effect->parts.size(), 2u); // the early part dies out beside the late one
    const ParticleEmitter& early = *effect->parts[0].particles;
    const ParticleEmitter& late = *effect->parts[1].particles;
    EXPECT_EQ(&early.block, &file.particles[0]);
    EXPECT_TRUE(early.running);
    EXPECT_TRUE(early.stopping);
    EXPECT_TRUE(late.running);
    EXPECT_FALSE(late.warmPending);
    // A level change throws all parts away, even one that is dying out, and the new emitter is due
    // to warm up as if the effect had just been made.
    player.setLevel(4);
    ASSERT_EQ(effect->parts.size(), 1u); // remade: only the wanted part
    EXPECT_EQ(&effect->parts[0].particles->block, &file.particles[1]);
    EXPECT_TRUE(effect->parts[0].particles->warmPending);
}

TEST(EffectState, AHardChangeRemovesAtOnceAndStartsWarmWhereASoftOneLetsPartsDieOut) {
    // 0x800 and 0x80000 are hard bits; 0x2 stands for the soft ones.
    for (const std::uint32_t bit : {0x800u, 0x80000u, 0x2u}) {
        effects::File file = warmingFile();
        effects::VisualEffect& effect = file.effects[0];
        // The effect's `extra` is its state mask: a change of bits outside it wouldn't rebuild the
        // effect, whatever the masks of its parts say.
        effect.extra = bit;
        for (auto& part : effect.components) {
            // Both parts now cover detail 2, so the state alone decides between them. The first
            // keeps `stateValue` 0 and plays while the bit is clear.
            part.detailFirst = 1;
            part.stateMask = bit;
        }
        effect.components[1].stateValue = bit; // the late part plays once the bit is set
        EffectPlayer player(file, 7);
        player.setDetail(2);
        const auto playing = player.create("warming");
        playing->start(false);
        player.update(0.5f, 0.5f);
        ASSERT_EQ(playing->parts.size(), 1u) << bit;
        // Setting the field has no effect by itself; the following `update` compares it with the
        // current state and rebuilds.
        player.wantedState = bit;
        player.update(0, 0); // no time passes: only a warm start makes particles
        const bool hard = bit != 0x2;
        ASSERT_EQ(playing->parts.size(), hard ? 1u : 2u) << bit;
        // The late part is last in both cases: alone after a hard change, behind the dying one
        // after a soft change.
        const ParticleEmitter& late = *playing->parts.back().particles;
        EXPECT_EQ(&late.block, &file.particles[1]) << bit;
        EXPECT_EQ(late.particles.empty(), !hard) << bit;
        if (!hard) {
            EXPECT_TRUE(playing->parts[0].particles->stopping);
        }
    }
}

TEST(EffectLevel, ALevelChangeRemakesEveryPartFromTheEffectOfThatLevel) {
    effects::File file;
    file.modelBlocks = {modelBlock("plain"), modelBlock("rich")};
    // Two effects share one name and the player takes the highest level it allows. At its initial
    // 3 that is level 1, because 4 is too high; once the player is at 4 it is the other.
    addEffect(file, "lamp", 1).components = {component(effects::kModelKind, 0)};
    addEffect(file, "lamp", 4).components = {component(effects::kModelKind, 1)};
    EffectPlayer player(file, 7);
    player.setDetail(2);
    const auto effect = player.create("lamp");
    effect->start(false);
    EXPECT_EQ(effect->parts.at(0).model->name, "plain");
    player.setLevel(4);
    ASSERT_EQ(effect->parts.size(), 1u);
    EXPECT_EQ(effect->parts[0].model->name, "rich");
    EXPECT_TRUE(effect->parts[0].modelRunning);
    player.setLevel(0); // no effect of level 0 or below
    EXPECT_EQ(effect->effect, nullptr);
    EXPECT_TRUE(effect->parts.empty());
}

TEST(EffectState, OnlyEffectsWhoseMaskSharesAChangedBitAreRebuilt) {
    effects::File file;
    file.modelBlocks = {modelBlock("day")};
    // Shown while bit 0x1 is clear; particle parts would die out, so a hard bit removes at once.
    effects::Component day = component(effects::kModelKind, 0);
    day.stateMask = 0x1;
    effects::Component dayHard = component(effects::kModelKind, 0);
    dayHard.stateMask = 0x800;
    // Each effect is filled in before the next `addEffect`, which may move the list and leave
    // earlier references dangling.
    auto& soft = addEffect(file, "soft");
    soft.extra = 0x1;
    soft.components = {day};
    auto& other = addEffect(file, "other");
    other.extra = 0x2;
    other.components = {day};
    auto& hard = addEffect(file, "hard");
    hard.extra = 0x800;
    hard.components = {dayHard};
    EffectPlayer player(file, 7);
    player.setDetail(2);
    const auto a = player.create("soft"), b = player.create("other"), c = player.create("hard");
    for (const auto& e : {a, b, c})
        e->start(false);
    // From 0 to 0x801 the bits 0x1 and 0x800 change. "soft" and "hard" have one of them in their
    // masks and lose their part, while "other", with 0x2, isn't looked at.
    player.wantedState = 0x801;
    player.update(0, 0);
    EXPECT_TRUE(a->parts.empty());
    EXPECT_EQ(b->parts.size(), 1u); // its mask misses the changed bits even though its part's mask would not
    EXPECT_TRUE(c->parts.empty());
    EXPECT_EQ(player.state, 0x801u);
    EXPECT_EQ(player.previousState, 0x801u);
}

// The player's draw as an independent computation: one step of the xorshift from the seed.
std::size_t expectedChoice(unsigned seed, const std::vector<std::uint32_t>& weights) {
    std::uint32_t state = seed <= 1 ? 1 : seed;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    const std::uint32_t draw = state & 0xFFFF;
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < weights.size(); ++i)
        if ((sum += weights[i]) >= draw) return i;
    return weights.size();
}

TEST(EffectSelection, AGroupMakesTheOneComponentTheDrawPicks) {
    effects::File file;
    auto& chosen = addEffect(file, "choice");
    for (std::int32_t i = 0; i < 3; ++i) {
        file.modelBlocks.push_back(modelBlock("m" + std::to_string(i)));
        effects::Component c = component(effects::kModelKind, i);
        c.choiceGroup = 1;
        // The weights add up to 65536, above the largest 16-bit draw, so one member is picked for
        // every seed: two with about a quarter of the draws each and the last with half.
        c.choiceWeight = i == 2 ? 32768 : 16384;
        chosen.components.push_back(c);
    }
    std::set<std::string> seen;
    for (unsigned seed = 2; seed < 40; ++seed) {
        // A fresh player for every seed makes the choice its first draw, which is what the single
        // step in `expectedChoice` assumes.
        EffectPlayer player(file, seed);
        player.setDetail(2);
        const auto effect = player.create("choice");
        ASSERT_EQ(effect->parts.size(), 1u) << seed;
        const std::size_t expected = expectedChoice(seed, {16384, 16384, 32768});
        EXPECT_EQ(effect->parts[0].model->name, "m" + std::to_string(expected)) << seed;
        seen.insert(effect->parts[0].model->name);
    }
    EXPECT_EQ(seen.size(), 3u); // the seeds reach every member
}

TEST(EffectSelection, ANewGroupValueStartsANewDraw) {
    effects::File file;
    file.modelBlocks = {modelBlock("a"), modelBlock("b")};
    effects::Component a = component(effects::kModelKind, 0), b = component(effects::kModelKind, 1);
    a.choiceGroup = 1;
    b.choiceGroup = 2;
    // 65535 is the largest draw possible, so a sum of one such weight reaches any of them. If both
    // components shared one draw, the second could not be made as well.
    a.choiceWeight = b.choiceWeight = 65535; // always chosen within its own draw
    addEffect(file, "two").components = {a, b};
    EffectPlayer player(file, 9);
    player.setDetail(2);
    // Comparing the state shows that making the effect costs exactly two steps, one for each
    // group. Further steps would shift every later random choice.
    const std::uint32_t before = player.randomState;
    EXPECT_EQ(player.create("two")->parts.size(), 2u);
    std::uint32_t twice = before;
    effectStep(twice);
    effectStep(twice);
    EXPECT_EQ(player.randomState, twice);
}

TEST(EffectSelection, ASkippingComponentSkipsLaterOnesUntilOneEndsIt) {
    effects::File file;
    for (const char* name : {"start", "skipped", "ends", "after"})
        file.modelBlocks.push_back(modelBlock(name));
    effects::Component start = component(effects::kModelKind, 0);
    start.flags = 0x8;
    effects::Component ends = component(effects::kModelKind, 2);
    // With 0x10 added the component ends the skipping but is skipped itself, and its own 0x8
    // doesn't start another run, so "after" is made.
    ends.flags = 0x8 | 0x10;
    addEffect(file, "skips").components = {start, component(effects::kModelKind, 1), ends,
                                           component(effects::kModelKind, 3)};
    EffectPlayer player(file, 9);
    player.setDetail(2);
    std::vector<std::string> made;
    for (const auto& part : player.create("skips")->parts)
        made.push_back(part.model->name);
    EXPECT_EQ(made, (std::vector<std::string>{"start", "after"}));
}

TEST(EffectParts, InnerEffectsNestToDepthSixteenAndTheDeepestWarns) {
    effects::File file;
    file.modelBlocks = {modelBlock("bulb")};
    addEffect(file, "nest").components = {innerEffect("nest"), component(effects::kModelKind, 0)};
    EffectPlayer player(file, 9);
    player.setDetail(2);
    testing::internal::CaptureStderr();
    const auto top = player.create("nest");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(log, "effects: effects inside effects go too deep (nest)"), 1u) << log;
    // Depths 0 to 16 make 17 effects. The one at depth 16 refuses its inner effect, warns and
    // keeps its model, so the self-naming effect can't recurse forever.
    EXPECT_EQ(player.playing.size(), 17u);
    const PlayingEffect* deepest = top.get();
    // The inner effect is the first component, so it is part 0 wherever it was made. The effect
    // with a single part is the deepest.
    while (deepest->parts.size() == 2)
        deepest = deepest->parts[0].inner.get();
    EXPECT_EQ(deepest->depth, 16);
    ASSERT_EQ(deepest->parts.size(), 1u);
    EXPECT_NE(deepest->parts[0].model, nullptr); // the other part still plays
    // Starting the outermost effect reaches all the way down through the parts that own the inner
    // ones.
    top->start(false);
    EXPECT_TRUE(deepest->running);
    EXPECT_TRUE(deepest->ownedByPart);
}

TEST(EffectParts, UnplayedKindsWarnAndOutOfRangeBlocksMakeNothing) {
    struct Case {
        const char* what;
        effects::Component part;
        const char* warning; // empty: silent
    };
    effects::File file;
    file.modelBlocks = {modelBlock("big", 2)};
    // The two screen blocks differ in how they are turned down: kind 5 makes no part without a
    // word, kind 1 warns with its block type.
    file.screens = {effects::ScreenBlock{.kind = 5}, effects::ScreenBlock{.kind = 1}};
    const std::vector<Case> cases{
        {"model of size 2", component(effects::kModelKind, 0),
         "effects: a model of another size isn't played yet (big)"},
        {"screen kind 5", component(effects::kScreenKind, 0), ""},
        {"screen kind 1", component(effects::kScreenKind, 1),
         "effects: a part of block type 11 isn't played yet (case)"},
        {"decal", component(effects::kDecalKind, 0), "effects: a part of block type 3 isn't played yet (case)"},
        {"particles out of range", component(effects::kParticleKind, 4), ""},
        {"model out of range", component(effects::kModelKind, 9), ""},
        {"sequence out of range", component(effects::kSequenceKind, 1), ""},
        {"metaparticles", component(effects::kMetaParticleKind, 0), ""},
    };
    for (const Case& c : cases) {
        diag::forgetWarnedSites();
        // Every case works on its own copy, because the effect is added under the same name each
        // time and would otherwise pile up in the list.
        effects::File one = file;
        addEffect(one, "case").components = {c.part};
        EffectPlayer player(one, 9);
        player.setDetail(2);
        testing::internal::CaptureStderr();
        const auto effect = player.create("case");
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(effect->parts.empty()) << c.what;
        if (std::string(c.warning).empty())
            EXPECT_EQ(log.find("effects:"), std::string::npos) << c.what << log;
        else
            EXPECT_EQ(occurrences(log, c.warning), 1u) << c.what << log;
    }
}

TEST(EffectParts, AParsedFileMakesTheSameParts) {
    const effects::File file = glowFile();
    // The numbers given with the names are indices into the effects in the order `glowFile` adds
    // them. Writing and parsing has to keep names, levels, detail ranges and blocks intact for the
    // lookup by "glow" to end at the lamp.
    const effects::File parsed =
        effects::parse(wrn::test::writeEffectsFile(file, {.names = {{"Glow", 0}, {"high", 1}}}));
    EffectPlayer player(parsed, 3);
    player.setDetail(3);
    const auto effect = player.create("glow");
    ASSERT_EQ(effect->parts.size(), 1u);
    EXPECT_EQ(effect->parts[0].model->name, "lamp");
}

} // namespace
} // namespace wrn::scene
