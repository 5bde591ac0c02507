/*
 * Checks how animation channels are matched to a mesh's morphs by name, and how layered clips then
 * set morph weights and eye values. The helpers wrap targets in an animation and point a clip at
 * it; a test then inspects the bindings directly or mixes the clip into weights that it has filled
 * beforehand. Those starting values matter, because a morph or eye value that nothing drives must
 * come out unchanged. One test hands the mixer a binding cache and alters the stored entry to see
 * when it is used.
 */
#include "scene/posing/morphs.h"

#include "scene/posing/scene_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace wrn::scene {
namespace {

using posetest::kAbsolute;
using posetest::kAtTimeZero;
using posetest::morphTarget;
using posetest::valueChannel;

// A morph is identified by its position in names, which is also its index in the weights.
Mesh morphMesh(std::vector<MorphName> names) {
    Mesh mesh;
    mesh.morphNames = std::move(names);
    return mesh;
}

// Channels are absolute unless a test passes other flags, since relative ones are ignored by both
// binding and eye mixing.
anim::Channel constant(std::string name, float value, std::uint32_t extra = kAbsolute) {
    return valueChannel(std::move(name), {test::constantCurve(value)}, extra);
}

RigAnimation withTargets(std::vector<anim::Animation::MorphTarget> targets) {
    anim::Animation animation;
    animation.length = 1000;
    animation.morphTargets = std::move(targets);
    return RigAnimation{.animation = std::make_shared<const anim::Animation>(std::move(animation))};
}

// The clip keeps the address of the animation, so the caller must hold that object in a variable
// that outlives the clip; a temporary would leave it dangling.
LayeredClip clipOf(const RigAnimation& animation, float weight = 1, int priority = 0, float time = 0) {
    return {.animation = &animation, .time = time, .weight = weight, .priority = priority};
}

using Bound = std::vector<std::array<int, 3>>; // target, channel, morph

// Flattens the bindings to plain arrays so that they can be compared as a whole, order included.
Bound boundOf(const Mesh& mesh, const RigAnimation& animation) {
    Bound out;
    for (const MorphBindings::Binding& b : bindMorphs(mesh, *animation.animation))
        out.push_back({b.target, b.channel, b.morph});
    return out;
}

TEST(MorphBinding, MatchesNamesByTargetAndChannel) {
    // Two morphs share the second name x, at 1 and 2: the wildcard case must stop at 1, while
    // naming c must reach 2.
    const Mesh mesh = morphMesh({{"a", "y"}, {"b", "x"}, {"c", "x"}, {"face", "smile"}});
    struct Case {
        std::string name;
        std::vector<anim::Animation::MorphTarget> targets;
        Bound expected;
    };
    // Indices count the skipped entries too. In the last case zz is target 0 and q is channel 0,
    // neither binds, and x is still reported as target 1, channel 1, so the numbers stay usable
    // for looking up the animation's own lists.
    const std::vector<Case> cases = {
        {"a wildcard target takes the first morph of that second name",
         {morphTarget("*", {constant("x", 1)})},
         {{0, 0, 1}}},
        {"a named target needs its first name", {morphTarget("c", {constant("x", 1)})}, {{0, 0, 2}}},
        {"case is ignored", {morphTarget("FACE", {constant("Smile", 1)})}, {{0, 0, 3}}},
        {"lengths must be equal", {morphTarget("face", {constant("smile ", 1), constant("smil", 1)})}, {}},
        {"two channels naming one morph both bind",
         {morphTarget("face", {constant("smile", 1), constant("SMILE", 0)})},
         {{0, 0, 3}, {0, 1, 3}}},
        {"eye targets bind nothing", {morphTarget("face", {constant("smile", 1)}, 9)}, {}},
        {"relative channels bind nothing", {morphTarget("face", {constant("smile", 1, 0)})}, {}},
        {"channels without curves bind nothing", {morphTarget("face", {valueChannel("smile", {})})}, {}},
        {"targets and channels keep their indices",
         {morphTarget("zz", {constant("x", 1)}), morphTarget("b", {constant("q", 1), constant("x", 1)})},
         {{1, 1, 1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(boundOf(mesh, withTargets(c.targets)), c.expected) << c.name;
}

TEST(MorphBinding, MorphsFrom255OnAreNeverBoundAndKeepTheirWeights) {
    std::vector<MorphName> names;
    for (int k = 0; k < 300; ++k)
        names.push_back({"g", "m" + std::to_string(k)});
    const Mesh mesh = morphMesh(names);
    // The names sit on both sides of the limit: m254 is the last morph that can bind and m255 the
    // first that cannot.
    const RigAnimation animation = withTargets(
        {morphTarget("g", {constant("m10", 0.5f), constant("m254", 0.25f), constant("m255", 1), constant("m299", 1)})});
    EXPECT_EQ(boundOf(mesh, animation), (Bound{{0, 0, 10}, {0, 1, 254}}));
    // 0.3 differs from each value the clip carries, so a weight still at 0.3 was not written.
    std::vector<float> weights(300, 0.3f);
    const LayeredClip clip = clipOf(animation);
    mixMorphWeights(mesh, std::span(&clip, 1), weights, nullptr, 0);
    EXPECT_FLOAT_EQ(weights[10], 0.5f);
    EXPECT_FLOAT_EQ(weights[254], 0.25f);
    EXPECT_FLOAT_EQ(weights[255], 0.3f);
    EXPECT_FLOAT_EQ(weights[299], 0.3f);
}

TEST(MorphMixing, MixesBoundChannelsByLayer) {
    const Mesh mesh = morphMesh({{"face", "smile"}, {"face", "frown"}, {"face", "blink"}});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The clips below are sampled at 500, halfway up the ramp, so smile reads 0.5. The same ramp
    // on frown reads 0, because its extra flag fixes the sample time at 0.
    const anim::Curve ramp = test::keyedCurve({{0, 0}, {1000, 1}});
    const RigAnimation animation = withTargets(
        {morphTarget("face", {valueChannel("smile", {ramp}), valueChannel("frown", {ramp}, kAbsolute | kAtTimeZero),
                              constant("blink", nan)})});
    struct Case {
        std::string name;
        std::vector<float> before;
        float weight;
        std::vector<float> expected;
    };
    // In the first case 0.4 * 0.5 / 0.4 gives 0.5 again, so a single clip sets its full value
    // however low its weight. With weight 0 there is nothing to divide by, and the old weights
    // stay.
    const std::vector<Case> cases = {
        {"a lone clip's weight is divided out; new entries start at 0", {}, 0.4f, {0.5f, 0, 0}},
        {"bit 16 samples time 0 and a NaN value is skipped", {0.9f, 0.9f, 0.7f}, 1, {0.5f, 0, 0.7f}},
        {"a clip of no weight drives nothing", {0.9f, 0.8f, 0.7f}, 0, {0.9f, 0.8f, 0.7f}},
    };
    for (const Case& c : cases) {
        std::vector<float> weights = c.before;
        const LayeredClip clip = clipOf(animation, c.weight, 0, 500);
        mixMorphWeights(mesh, std::span(&clip, 1), weights, nullptr, 0);
        // The first case starts with an empty vector that the mixer has to grow, so the size is
        // checked before indexing.
        ASSERT_EQ(weights.size(), 3u) << c.name;
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(weights[k], c.expected[k], 1e-5f) << c.name << " [" << k << "]";
    }
}

TEST(MorphMixing, WeighsLayersAndChannelsOfOneMorph) {
    const Mesh mesh = morphMesh({{"face", "smile"}});
    const RigAnimation full = withTargets({morphTarget("face", {constant("smile", 1)})});
    const RigAnimation twice = withTargets({morphTarget("face", {constant("smile", 1), constant("SMILE", 0)})});
    const RigAnimation none = withTargets({morphTarget("face", {constant("smile", 0)})});
    std::vector<float> weights;
    // Two channels of one clip on one morph share its layer equally.
    LayeredClip clip = clipOf(twice);
    // The channels hold 1 and 0, and equal shares give 0.5; if the later one simply replaced the
    // earlier, the result would be 0.
    mixMorphWeights(mesh, std::span(&clip, 1), weights, nullptr, 0);
    EXPECT_NEAR(weights[0], 0.5f, 1e-6f);
    // A full-weight higher layer leaves no room below it.
    const std::vector<LayeredClip> clips = {clipOf(none, 1, 0), clipOf(full, 1, 3)};
    mixMorphWeights(mesh, clips, weights, nullptr, 0);
    EXPECT_NEAR(weights[0], 1, 1e-6f);
}

TEST(MorphMixing, CachedBindingsAreReusedUntilTheNamesChange) {
    Mesh mesh = morphMesh({{"face", "smile"}, {"face", "frown"}});
    const RigAnimation animation = withTargets({morphTarget("face", {constant("frown", 1)})});
    const LayeredClip clip = clipOf(animation);
    MorphBindings cache;
    std::vector<float> weights;
    mixMorphWeights(mesh, std::span(&clip, 1), weights, &cache, 4);
    EXPECT_FLOAT_EQ(weights[1], 1);
    ASSERT_EQ(cache.entries.size(), 1u);
    // This reference is read again after later mixes, so the test relies on a rebind updating the
    // entry in place.
    MorphBindings::Entry& entry = cache.entries.begin()->second;
    EXPECT_EQ(cache.entries.begin()->first, (MorphBindings::Key{4, animation.animation.get()}));
    // The entry shares ownership of the animation. The key holds its bare address, which cannot
    // pass to another animation while the entry lives.
    EXPECT_EQ(entry.animation, animation.animation);
    ASSERT_EQ(entry.bindings.size(), 1u);

    // Unchanged names: the stored (here emptied) bindings are used as they are.
    entry.bindings.clear();
    // The earlier mix left 1 in the second weight, and an undriven weight keeps its value, so it
    // must be cleared for the check to mean anything. A fresh binding would set it to 1 again.
    weights = {0, 0};
    mixMorphWeights(mesh, std::span(&clip, 1), weights, &cache, 4);
    EXPECT_EQ(weights, (std::vector<float>{0, 0}));

    // Other names under the same key: bound again.
    mesh.morphNames = {{"face", "frown"}, {"face", "smile"}};
    mixMorphWeights(mesh, std::span(&clip, 1), weights, &cache, 4);
    EXPECT_EQ(weights, (std::vector<float>{1, 0}));
    EXPECT_EQ(cache.entries.size(), 1u);
    EXPECT_EQ(entry.names.size(), 2u);
    EXPECT_EQ(entry.names[0].second, "frown");

    // A negative key uses no cache.
    entry.bindings.clear();
    weights = {0, 0};
    mixMorphWeights(mesh, std::span(&clip, 1), weights, &cache, -1);
    // The stored bindings are empty, so the 1 can only come from binding afresh, and the unchanged
    // entry count shows that the result was not stored.
    EXPECT_EQ(weights, (std::vector<float>{1, 0}));
    EXPECT_EQ(cache.entries.size(), 1u);
}

TEST(EyeMixing, SetsTheFourValuesFromEyeTargets) {
    // Four different values make it visible which slots a case left alone.
    const EyeValues before{0.1f, 0.2f, 0.3f, 0.4f};
    struct Case {
        std::string name;
        std::vector<anim::Channel> channels;
        std::uint16_t type;
        EyeValues expected;
    };
    const anim::Curve half = test::constantCurve(0.5f);
    const anim::Curve most = test::constantCurve(0.75f);
    // The number of curves decides how many direction values are written. mixEyes reads targets of
    // type 9 and passes over type 7, and names match without regard to case but at equal length.
    const std::vector<Case> cases = {
        {"one curve of eye direction sets [0] alone",
         {valueChannel("EyeDirection", {half})},
         9,
         {0.5f, 0.2f, 0.3f, 0.4f}},
        {"two curves set [0] and [1]", {valueChannel("eyedirection", {half, most})}, 9, {0.5f, 0.75f, 0.3f, 0.4f}},
        {"the stretches set [2] and [3]",
         {valueChannel("l_eyestretch", {half}), valueChannel("R_EYESTRETCH", {most})},
         9,
         {0.1f, 0.2f, 0.5f, 0.75f}},
        {"a name of another length is ignored", {valueChannel("eyedirections", {half})}, 9, before},
        {"morph targets carry no eyes", {valueChannel("eyedirection", {half})}, 7, before},
        {"relative channels are ignored", {valueChannel("eyedirection", {half}, 0)}, 9, before},
        {"a value that is no number is skipped",
         {valueChannel("eyedirection", {test::constantCurve(std::numeric_limits<float>::infinity())})},
         9,
         before},
    };
    for (const Case& c : cases) {
        const RigAnimation animation = withTargets({morphTarget("eyes", c.channels, c.type)});
        // The weight of 0.3 is divided out as it is for morphs, so 0.5 arrives as 0.5 and not as
        // 0.15.
        const LayeredClip clip = clipOf(animation, 0.3f);
        // Each case starts from a new copy, since mixEyes changes the values in place.
        EyeValues eyes = before;
        mixEyes(std::span(&clip, 1), eyes);
        for (std::size_t e = 0; e < 4; ++e)
            EXPECT_FLOAT_EQ(eyes[e], c.expected[e]) << c.name << " [" << e << "]";
    }
}

} // namespace
} // namespace wrn::scene
