/*
 * Checks the animation parser by describing a resource as an AnimSpec, letting the builder turn it
 * into bytes and comparing what anim::parse returns with the numbers that went in. Small helpers
 * make a spec with one bone target, one channel and one curve, so that a test can vary a single
 * curve or header field. Where damage is wanted, the stored counts of a spec are made to differ
 * from the real number of records, or the finished bytes are edited. Curve sampling and the
 * readers of event texts also run on hand-made curves and events, without the parser. The tests
 * share no state, so their order doesn't matter.
 */
#include "formats/scene/anim.h"

#include "support/anim_builder.h"
#include "support/failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace wrn {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::AnimChannelSpec;
using test::AnimCurveSpec;
using test::AnimKeySpec;
using test::AnimSpec;
using test::AnimTargetSpec;

// Type 1 isn't a morph target, so when this target comes first its channel ends up in
// Animation::channels, which is where firstCurve looks.
AnimTargetSpec boneTarget(std::vector<AnimCurveSpec> curves) {
    AnimTargetSpec target;
    target.type = 1;
    target.name = "bones";
    target.channels.push_back({"spine", 0x00400000, std::move(curves)});
    return target;
}

// Everything but the one curve keeps the builder's defaults; tests then overwrite single header
// fields of the returned spec.
AnimSpec withCurve(AnimCurveSpec curve) {
    AnimSpec spec;
    spec.targets.push_back(boneTarget({std::move(curve)}));
    return spec;
}

// Returns a copy on purpose: callers pass the temporary result of anim::parse, and a reference
// into it would dangle after the statement, while a copy bound to a const reference lives as long
// as that reference. The at() calls throw when a channel or curve is missing instead of reading
// past the end.
anim::Curve firstCurve(const anim::Animation& animation) { return animation.channels.at(0).curves.at(0); }

TEST(Animation, readsNamesChannelsCurvesChainsAndEvents) {
    AnimSpec spec;
    spec.name = "a2o_sit_anim";
    spec.headerName = "a2o_sit";
    spec.extraText = "x";
    spec.length = 1500;
    // Kind 2 stores its own key times and tangent codes, kind 0 is baked and takes its times from
    // the key's index. Having both in one channel also checks that the parser finds the start of
    // the second curve behind the first.
    AnimTargetSpec target =
        boneTarget({AnimCurveSpec{2, 4, {{0, 1.0f, 0, 0, 0}, {750, 2.0f, 0, 0, 0}}}, AnimCurveSpec{0, 4, {{0, 5.0f}}}});
    target.channels.push_back({"head", 0x01000000, {}});
    anim::IkChain chain;
    // Eleven different values, 0xA0 to 0xAA, so that a swapped or skipped word shows up when the
    // whole chain is compared below.
    for (std::uint32_t at = 0; at < 11; ++at)
        chain.values[at] = 0xA0 + at;
    chain.targets.push_back({7, {1, 2, 3, 4, 5, 6}});
    chain.targets.push_back({8, {11, 12, 13, 14, 15, 16}});
    target.chains.push_back(chain);
    spec.targets.push_back(target);
    spec.targets.push_back({3, "props", {{"prop", 0, {}}}, {}});
    spec.events = {{100, anim::kSoundEvent, "sound_name=creak"}, {200, anim::kEffectEvent, ""}};

    anim::Animation animation = anim::parse(test::buildAnimation(spec));
    EXPECT_EQ(animation.name, "a2o_sit_anim");
    EXPECT_EQ(animation.headerName, "a2o_sit");
    EXPECT_EQ(animation.length, 1500.0f);
    // The type of each target is listed, even of those whose channels aren't kept.
    EXPECT_EQ(animation.targetTypes, (std::vector<std::uint16_t>{1, 3}));
    // Both channels belong to the first target. The "prop" channel of the second target, type 3,
    // is read past but not kept.
    ASSERT_EQ(animation.channels.size(), 2u);
    EXPECT_EQ(animation.channels[0].name, "spine");
    // The curve count sits in the bits from 29 up: 2 << 29 is 0x40000000, and with the spec's own
    // 0x00400000 that gives 0x40400000.
    EXPECT_EQ(animation.channels[0].flags, 0x40400000u); // two curves above bit 29
    EXPECT_EQ(animation.channels[1].name, "head");
    EXPECT_TRUE(animation.channels[1].curves.empty());
    ASSERT_EQ(animation.channels[0].curves.size(), 2u);
    const anim::Curve& keyed = animation.channels[0].curves[0];
    ASSERT_EQ(keyed.keys.size(), 2u);
    EXPECT_EQ(keyed.keys[1].time, 750.0f);
    EXPECT_EQ(keyed.keys[1].value, 2.0f);
    EXPECT_EQ(animation.channels[0].curves[1].keys.at(0).value, 5.0f);
    ASSERT_EQ(animation.ikChains.size(), 1u);
    EXPECT_EQ(animation.ikChains[0], chain);
    ASSERT_EQ(animation.events.size(), 2u);
    EXPECT_EQ(animation.events[0], (anim::Event{100, anim::kSoundEvent, "sound_name=creak"}));
    // An event with an empty text is still an event and keeps its place in the list.
    EXPECT_EQ(animation.events[1].time, 200);
    EXPECT_TRUE(animation.morphTargets.empty());
}

TEST(Animation, headerPaddingIsTheStoredRemainderFlipped) {
    // Padding after the header texts is 2, 3, 0, 1 bytes for name and extra lengths of 0, 1, 2, 3 modulo 4.
    const std::size_t padding[] = {2, 3, 0, 1};
    // One key with value 1 follows the header. It serves as a probe: if the parser skipped a wrong
    // number of padding bytes, everything behind them would be read from the wrong place.
    AnimSpec base = withCurve({1, 4, {{0, 1.0f}}});
    base.headerName = "";
    std::size_t baseSize = test::buildAnimation(base).size();
    for (std::size_t length = 0; length < 8; ++length) {
        AnimSpec spec = base;
        // Splits the length over both texts, the odd byte going to the name, because the padding
        // depends on their sum. Length 5 is a name of 3 and an extra text of 2.
        spec.headerName = std::string(length / 2 + length % 2, 'n');
        spec.extraText = std::string(length / 2, 'e');
        Bytes bytes = test::buildAnimation(spec);
        // Sizes are compared with the empty texts' size, which already holds padding[0] = 2 bytes.
        // Length 5 adds 5 + 3 - 2 = 6 bytes, length 6 adds 6 + 0 - 2 = 4.
        EXPECT_EQ(bytes.size(), baseSize + length + padding[length % 4] - padding[0]) << length;
        anim::Animation animation = anim::parse(bytes);
        EXPECT_EQ(animation.headerName, spec.headerName);
        EXPECT_EQ(firstCurve(animation).keys.at(0).value, 1.0f) << length;
    }
}

TEST(Animation, targetNamesArePaddedByTheirTotalModuloFour) {
    // Names of 5 and 4 bytes with their zeros: 2 bytes more padding for a total of 6 than for 5 and 1 name byte.
    AnimSpec five = withCurve({1, 4, {{0, 3.0f}}});
    five.targets[0].name = "abcd";
    AnimSpec six = five;
    six.targets[0].name = "abcde";
    // The + 1 is the extra name byte, and + 2 - 1 is the padding going from 5 % 4 = 1 to 6 % 4 =
    // 2. Here the remainder itself is the padding, unlike after the header texts.
    EXPECT_EQ(test::buildAnimation(six).size(), test::buildAnimation(five).size() + 1 + 2 - 1);
    EXPECT_EQ(firstCurve(anim::parse(test::buildAnimation(five))).keys.at(0).value, 3.0f);
    EXPECT_EQ(firstCurve(anim::parse(test::buildAnimation(six))).keys.at(0).value, 3.0f);
}

TEST(Animation, remapsTheHeaderCodeOfOldVersions) {
    struct Case {
        std::uint8_t version;
        // Version of the constant block; nullopt builds a resource without that block.
        std::optional<std::uint32_t> block;
        std::uint16_t code;
        std::uint16_t expected;
    };
    // Version 7 keeps the code and version 6 maps it. For version 0 the constant block decides,
    // with 7 keeping the code and 6, or no block, mapping it; version 1 is mapped in spite of a
    // block of version 9. The mapped numbers agree with code / 16 moved by an offset for each
    // range: 175 / 16 = 10 stays 10, 176 / 16 = 11 becomes 100, 479 / 16 = 29 becomes 118, 480 /
    // 16 = 30 becomes 200 and 4095 / 16 = 255 becomes 425. The rows sit on both sides of the
    // limits at 176 and 480.
    const Case cases[] = {
        {7, std::nullopt, 175, 175},
        {6, std::nullopt, 175, 10},
        {0, 7, 176, 176},
        {0, 6, 175, 10},
        {0, 6, 176, 100},
        {0, 6, 479, 118},
        {0, 6, 480, 200},
        {0, std::nullopt, 480, 200},
        {1, 9, 4095, 425},
    };
    for (const Case& c : cases) {
        AnimSpec spec = withCurve({1, 4, {}});
        spec.version = c.version;
        spec.constBlockVersion = c.block;
        spec.rawCode = c.code;
        EXPECT_EQ(anim::parse(test::buildAnimation(spec)).headerCode, c.expected) << int(c.version) << " " << c.code;
    }
    // A block whose version runs past the end of the resource counts as old.
    AnimSpec spec = withCurve({1, 4, {}});
    spec.version = 0;
    spec.rawCode = 480;
    Bytes bytes = test::buildAnimation(spec);
    std::string tail = "cAnimResourceConst";
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    // Behind the name come four bytes and then 7, 0, 0, three of the four bytes a little-endian 7
    // needs. The version can't be read, so 480 is mapped to 200 instead of being kept.
    bytes.insert(bytes.end(), {0, 0, 0, 0, 7, 0, 0});
    EXPECT_EQ(anim::parse(bytes).headerCode, 200);
}

TEST(Animation, keepsHeaderNumbersOnlyWhenTheyAreUsable) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float subnormal = std::numeric_limits<float>::denorm_min();
    struct Case {
        float turn;
        float scale;
        float other;
        float keptTurn;
        float keptScale;
        float keptOther;
    };
    // The turn is kept from -8 to 8 with both ends included and is 0 otherwise. The scale must be
    // finite and above zero, which the smallest subnormal still is, and falls back to 1. The other
    // floats need only be finite, so -2 stays, and fall back to 0. NaN and infinity are refused in
    // each of the three.
    const Case cases[] = {
        {8.0f, 2.0f, 3.0f, 8.0f, 2.0f, 3.0f},
        {8.5f, 0.0f, nan, 0.0f, 1.0f, 0.0f},
        {nan, -1.0f, inf, 0.0f, 1.0f, 0.0f},
        {-8.0f, inf, -inf, -8.0f, 1.0f, 0.0f},
        {-8.5f, subnormal, -2.0f, 0.0f, subnormal, -2.0f},
    };
    for (const Case& c : cases) {
        AnimSpec spec = withCurve({1, 4, {}});
        spec.turn = c.turn;
        // The scale is the sixth of the seven floats and has a rule of its own; the six around it
        // share the other one.
        spec.headerFloats = {c.other, c.other, c.other, c.other, c.other, c.scale, c.other};
        anim::Animation animation = anim::parse(test::buildAnimation(spec));
        EXPECT_EQ(animation.turn, c.keptTurn);
        EXPECT_EQ(animation.headerFloats, (std::array<float, 7>{c.keptOther, c.keptOther, c.keptOther, c.keptOther,
                                                                c.keptOther, c.keptScale, c.keptOther}));
    }
}

TEST(Animation, morphTargetsAreKeptApartFromTheFirstTargetsChannels) {
    AnimSpec spec;
    // Types 9 and 7 are the morph targets here. They go to morphTargets with their type, name and
    // channels.
    AnimTargetSpec morph{9, "face", {{"smile", 0, {AnimCurveSpec{1, 4, {{0, 0.5f}}}}}}, {}};
    AnimTargetSpec otherMorph{7, "body", {{"fat", 0, {}}}, {}};
    AnimTargetSpec bones = boneTarget({});
    spec.targets = {morph, otherMorph, bones};
    anim::Animation animation = anim::parse(test::buildAnimation(spec));
    // Channels and chains come from the target at index 0 and from no later one. That one is a
    // morph target here, so both lists stay empty although a bone target follows as the third.
    EXPECT_TRUE(animation.channels.empty());
    EXPECT_TRUE(animation.ikChains.empty());
    EXPECT_EQ(animation.targetTypes, (std::vector<std::uint16_t>{9, 7, 1}));
    ASSERT_EQ(animation.morphTargets.size(), 2u);
    EXPECT_EQ(animation.morphTargets[0].type, 9);
    EXPECT_EQ(animation.morphTargets[0].name, "face");
    EXPECT_EQ(animation.morphTargets[0].channels.at(0).curves.at(0).keys.at(0).value, 0.5f);
    EXPECT_EQ(animation.morphTargets[1].name, "body");

    spec.targets = {bones, otherMorph, boneTarget({})};
    animation = anim::parse(test::buildAnimation(spec));
    EXPECT_EQ(animation.channels.size(), 1u);
    EXPECT_EQ(animation.morphTargets.size(), 1u); // the third, not a morph target, is dropped
}

TEST(Animation, bakedCurvesGetTimesAThirtiethOfASecondApart) {
    AnimCurveSpec baked{0, 4, {}};
    // The stored time is 0 for all twelve keys; the times expected below can come only from the
    // index.
    for (int at = 0; at < 12; ++at)
        baked.keys.push_back({0, float(at)});
    const anim::Curve& curve = firstCurve(anim::parse(test::buildAnimation(withCurve(baked))));
    std::vector<float> times;
    for (const anim::Key& key : curve.keys)
        times.push_back(key.time);
    // Times are index * 1000 / 30 in whole milliseconds, but neither rounding up nor rounding to
    // nearest gives the whole list: index 1 is 33.33 and becomes 34, while index 10 is 333.33 and
    // becomes 333. A change of the arithmetic, such as adding up steps, has to reproduce both.
    EXPECT_EQ(times, (std::vector<float>{0, 34, 67, 100, 134, 167, 200, 234, 267, 300, 333, 367}));
}

TEST(Animation, bakedCurveTangentsAreTheNeighbouringDifferences) {
    AnimCurveSpec baked{0, 4, {{0, 1.0f}, {0, 3.0f}, {0, 2.0f}}};
    const anim::Curve& curve = firstCurve(anim::parse(test::buildAnimation(withCurve(baked))));
    ASSERT_EQ(curve.keys.size(), 3u);
    // Key fields are time, value, in tangent, out tangent. The values 1, 3, 2 differ by 2 and then
    // -1; each difference is the out tangent of one key and the in tangent of the next, and the
    // outer sides of the first and last key are 0.
    EXPECT_EQ(curve.keys[0], (anim::Key{0, 1, 0, 2}));
    EXPECT_EQ(curve.keys[1], (anim::Key{34, 3, 2, -1}));
    EXPECT_EQ(curve.keys[2], (anim::Key{67, 2, -1, 0}));
}

TEST(Animation, fixedPointValuesUseTheFormatsScale) {
    struct Case {
        std::uint8_t kind;
        std::uint8_t format;
        std::int32_t stored;
        float value;
    };
    // The divisor depends on the format and on whether the curve is baked. Format 0 divides by 128
    // for kinds 0 and 1. Format 1 divides by 1024 for kind 0 (-256 gives -0.25) and by 2048 for
    // kind 2; format 3 by 4096 for kind 0 (256 gives 0.0625) and by 8192 for kind 1 (-65536 gives
    // -8). All are powers of two, so the results are exact and can be compared with EXPECT_EQ.
    const Case cases[] = {
        {0, 0, -256, -2.0f},    {0, 1, -256, -0.25f},          {0, 3, 256, 0.0625f},
        {1, 0, -3, -3 / 128.f}, {2, 1, 65535, 65535 / 2048.f}, {1, 3, -65536, -8.0f},
    };
    for (const Case& c : cases) {
        AnimCurveSpec curve{c.kind, c.format, {{0x7FFF, 0, c.stored, 0, 0}}};
        const anim::Key key = firstCurve(anim::parse(test::buildAnimation(withCurve(curve)))).keys.at(0);
        EXPECT_EQ(key.value, c.value) << int(c.kind) << " " << int(c.format) << " " << c.stored;
        // A baked key ignores the time in the spec and takes 0 from its index, while a keyed one
        // gives back the largest 15-bit time unchanged.
        EXPECT_EQ(key.time, c.kind == 0 ? 0.0f : 32767.0f);
    }
}

TEST(Animation, keyedTangentsAreSlopesTimesTheInterval) {
    struct Case {
        std::uint16_t code;
        float slope;
    };
    // The slopes fit a sign bit, five exponent bits e and ten bits m, read as m * 2^(e - 31).
    // 0x7C01 has e = 31 and m = 1, giving 1; 0x7BFF has e = 30 and m = 1023, giving 1023 / 2;
    // 0xFC03 is the negative with m = 3. 0x7C00 has m = 0 and so means a flat tangent, not
    // infinity as it would in a half float.
    const Case cases[] = {{0x7C00, 0.0f}, {0x0401, std::ldexp(1.0f, -30)}, {0x8401, -std::ldexp(1.0f, -30)},
                          {0x7C01, 1.0f}, {0x7BFF, 1023.0f / 2},           {0xFC03, -3.0f}};
    for (const Case& c : cases) {
        // Kind 2 keeps separate codes: the first key's out code and the second key's in code.
        AnimCurveSpec two{2, 4, {{0, 0, 0, 0x7C00, c.code}, {100, 1, 0, c.code, 0x7C00}}};
        const anim::Curve& curve = firstCurve(anim::parse(test::buildAnimation(withCurve(two))));
        EXPECT_EQ(curve.keys[0].inTangent, 0.0f);
        EXPECT_EQ(curve.keys[0].outTangent, 100 * c.slope) << c.code;
        EXPECT_EQ(curve.keys[1].inTangent, 100 * c.slope) << c.code;
        EXPECT_EQ(curve.keys[1].outTangent, 0.0f);
        // Kind 1 has one code serving both sides; packed keys the same.
        AnimCurveSpec one{1, 0, {{0, 0, 0, c.code}, {40, 0, 0, c.code}, {50, 0, 0, c.code}}};
        const anim::Curve& single = firstCurve(anim::parse(test::buildAnimation(withCurve(one))));
        // One code gives two tangents because the intervals differ: the middle key is 40 after the
        // first and 10 before the last, so slope 1 becomes 40 on the way in and 10 on the way out.
        EXPECT_EQ(single.keys[1].inTangent, 40 * c.slope);
        EXPECT_EQ(single.keys[1].outTangent, 10 * c.slope);
    }
    // The builder's encoder gives codes that read back as the slope they were made from.
    for (float slope : {1.0f, -3.0f, 0.001953125f, 511.5f, -std::ldexp(1.0f, -30)}) {
        std::uint16_t code = test::tangentCode(slope);
        AnimCurveSpec one{1, 4, {{0, 0, 0, code}, {10, 0, 0, code}}};
        EXPECT_EQ(firstCurve(anim::parse(test::buildAnimation(withCurve(one)))).keys[0].outTangent, 10 * slope);
    }
}

TEST(AnimationCurve, samplesByCubicHermite) {
    // At 50 the fraction is 0.5: 0.5 * 1 + 0.125 * 2 - 0.125 * 4 = 0.25. Tangents enter without
    // being multiplied by the interval, since the parser has already done that; multiplying here
    // too would count it twice.
    anim::Curve curve{{{0, 0, 0, 2}, {100, 1, 4, 0}, {200, 5, 0, 0}}};
    EXPECT_FLOAT_EQ(curve.sample(50), 0.25f); // 0.5 * v(b) + 0.125 * out(a) - 0.125 * in(b)
    EXPECT_EQ(curve.sample(100), 1.0f);       // a middle key's own value
    EXPECT_EQ(curve.sample(-5), 0.0f);
    EXPECT_EQ(curve.sample(0), 0.0f);
    EXPECT_EQ(curve.sample(200), 5.0f);
    // Times outside the keys hold the nearest end's value; nothing is extrapolated along the
    // tangent.
    EXPECT_EQ(curve.sample(1e9f), 5.0f);
    // No keys give 0, and a single key gives its value at whatever time is asked.
    EXPECT_EQ(anim::Curve{}.sample(3), 0.0f);
    EXPECT_EQ((anim::Curve{{{50, 7, 1, 1}}}.sample(80)), 7.0f);
    // Keys closer than a millionth: the interval counts as a millionth, so halfway in time is a quarter.
    anim::Curve close{{{0, 0, 0, 0}, {5e-7f, 1, 0, 0}}};
    // With the interval raised from 5e-7 to 1e-6 the fraction is 1.25e-7 / 1e-6 = 0.125, where the
    // real interval would give 0.25. With zero tangents the result is 3t² - 2t³, about 0.043.
    EXPECT_FLOAT_EQ(close.sample(1.25e-7f), 3 * 0.125f * 0.125f - 2 * 0.125f * 0.125f * 0.125f);
}

TEST(AnimationCurve, outOfOrderKeyTimesStayInsideTheKeyList) {
    AnimCurveSpec keyed{2, 4, {{0, 0}, {500, 1}, {100, 2}, {900, 3}, {50, 4}, {1000, 5}}};
    anim::Curve curve = firstCurve(anim::parse(test::buildAnimation(withCurve(keyed))));
    ASSERT_EQ(curve.keys.size(), 6u);
    EXPECT_EQ(curve.keys[2].time, 100.0f); // stored order is kept
    // Steps across the whole range and beyond both ends, so that intervals running backwards, such
    // as 500 to 100, are met too. They must neither lead to an index outside the list nor to a
    // division that gives infinity or NaN.
    for (float x = -10; x <= 1010; x += 2.5f) {
        float value = curve.sample(x);
        EXPECT_TRUE(std::isfinite(value)) << x;
    }
    curve.keys.resize(2);
    curve.keys[1].time = -5;          // the last before the first
    EXPECT_EQ(curve.sample(2), 1.0f); // past the first and at or after the last: the last value
}

TEST(Animation, eventsThatDoNotFitAreDroppedWithoutFailing) {
    AnimSpec spec = withCurve({1, 4, {}});
    // Overrides the count that is written while the list of events stays empty.
    spec.storedEventCount = 3;
    Bytes bytes = test::buildAnimation(spec);
    bytes.insert(bytes.end(), 20, 0); // room for one event record, not three
    EXPECT_TRUE(anim::parse(bytes).events.empty());

    // Without the override the stored count again follows the events in the spec.
    spec.storedEventCount.reset();
    spec.events = {{1, 5, "a"}, {2, 6, "bcd"}};
    bytes = test::buildAnimation(spec);
    EXPECT_EQ(anim::parse(bytes).events.size(), 2u);
    bytes.pop_back(); // the last text's zero byte
    // Dropping is all or nothing: the first event is still complete in the data, yet it goes as
    // well.
    EXPECT_TRUE(anim::parse(bytes).events.empty());
    bytes.push_back(0);
    bytes.push_back(0xEE); // what follows the texts isn't read
    EXPECT_EQ(anim::parse(bytes).events.size(), 2u);
}

// Changes one byte of the marker `fromEnd` markers before the last (counting from the first when negative).
Bytes withMarkerBroken(Bytes bytes, int fromEnd) {
    const std::uint8_t marker[] = {0xF0, 0x05, 0xBA, 0x11};
    std::vector<std::size_t> places;
    // Goes on one byte after each match, and the loop ends as soon as the search returns the end,
    // before ++at could step past it.
    for (auto at = bytes.begin(); (at = std::search(at, bytes.end(), marker, marker + 4)) != bytes.end(); ++at)
        places.push_back(static_cast<std::size_t>(at - bytes.begin()));
    // -1 gives index 0, the first marker. 0 gives the last and 2 the third from the end, so with
    // seven markers 2 means index 4.
    std::size_t index =
        fromEnd < 0 ? static_cast<std::size_t>(-fromEnd - 1) : places.size() - 1 - static_cast<std::size_t>(fromEnd);
    // Flipping the lowest bit is enough to spoil the marker without moving the bytes behind it.
    // The inner at() throws when there are fewer markers than the index asks for.
    bytes.at(places.at(index)) ^= 1;
    return bytes;
}

TEST(Animation, eachFailureHasItsMessage) {
    AnimSpec good = withCurve({2, 4, {{0, 1}, {10, 2}}});
    anim::IkChain chain;
    chain.targets.push_back({1, {}});
    good.targets[0].chains.push_back(chain);
    good.events = {{1, 2, "e"}};
    // Makes sure the unchanged spec parses; otherwise the failures below could come from the spec
    // and not from the change.
    ASSERT_EQ(test::failureOf([&] { anim::parse(test::buildAnimation(good)); }), "(no failure)");

    // Works on a copy of the spec, so changes don't add up from one case to the next.
    auto with = [&](auto change) {
        AnimSpec spec = good;
        change(spec);
        return test::buildAnimation(spec);
    };
    auto curveWith = [&](std::uint8_t kind, std::uint8_t format) {
        return with([&](AnimSpec& s) {
            s.targets[0].channels[0].curves[0].kind = kind;
            s.targets[0].channels[0].curves[0].format = format;
        });
    };
    Bytes renamed = test::buildAnimation(good);
    // The - 1 leaves out the literal's closing zero, which must not be part of the search. Index
    // 10 is the last letter of the class name; changing it means the name isn't found at all.
    auto name = std::search(renamed.begin(), renamed.end(), std::begin("cSGResource"), std::end("cSGResource") - 1);
    name[10] = 'E';
    Bytes nameCut = test::buildAnimation(good);
    // Keeps the class name's 11 letters and the 8 bytes behind them. The name is found but its
    // data runs out, which must give the reader's message and not "no name".
    nameCut.resize(static_cast<std::size_t>(std::search(nameCut.begin(), nameCut.end(), std::begin("cSGResource"),
                                                        std::end("cSGResource") - 1) -
                                            nameCut.begin()) +
                   11 + 8);
    Bytes good_bytes = test::buildAnimation(good);

    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;
    };
    // Messages starting with BinaryReader mean the data ran out; the others come from the parser's
    // own checks. Kind 3 with format 7 must report the format and kind 3 with the valid format 4
    // the curve, which fixes the order of those two checks.
    const Case cases[] = {
        {"no resource name", renamed, "animation: no name"},
        {"the name length byte at the end", nameCut, "BinaryReader: unexpected end of data"},
        {"a cut-off header", Bytes(good_bytes.begin(), good_bytes.begin() + 60),
         "BinaryReader: unexpected end of data"},
        {"a broken header marker", withMarkerBroken(good_bytes, -1), "animation: layout not as expected"},
        {"a broken event marker", withMarkerBroken(good_bytes, 0), "animation: layout not as expected"},
        {"a broken IK target marker", withMarkerBroken(good_bytes, 2), "animation: layout not as expected"},
        {"too many targets", with([](AnimSpec& s) { s.storedTargetCount = 2000; }),
         "animation: more records than data"},
        {"too many channels", with([](AnimSpec& s) { s.targets[0].storedChannelCount = 60000; }),
         "animation: more records than data"},
        {"too many IK targets", with([](AnimSpec& s) { s.targets[0].storedIkTargetCount = 3; }),
         "animation: more records than data"},
        {"too many keys", with([](AnimSpec& s) { s.targets[0].channels[0].curves[0].storedKeyCount = 60000; }),
         "animation: more records than data"},
        {"key format 2", curveWith(2, 2), "animation: unknown key format"},
        {"key format 5", curveWith(1, 5), "animation: unknown key format"},
        {"key format 6", curveWith(0, 6), "animation: unknown key format"},
        {"key format 7 before curve kind 3", curveWith(3, 7), "animation: unknown key format"},
        {"curve kind 3", curveWith(3, 4), "animation: unknown curve"},
        {"a cut-off key", Bytes(good_bytes.begin(), good_bytes.end() - 4 - 14 - 43 - 70 - 2),
         "BinaryReader: unexpected end of data"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(test::failureOf([&] { anim::parse(c.bytes); }), c.message) << c.name;
}

TEST(AnimationEvents, readsEffectRurAzirurAndSoundTexts) {
    auto effect = [](std::string text) { return anim::effectEvent({0, anim::kEffectEvent, std::move(text)}); };
    auto full = effect("effectName=sparkle boneName=R_hand op=start");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->effectName, "sparkle");
    EXPECT_EQ(full->boneName, "R_hand");
    EXPECT_EQ(full->op, "start");
    // An effect key counts only at the start of the text or after a separator, so the x in front
    // hides it.
    EXPECT_FALSE(effect("xeffectName=a"));
    // The space ends the value at once, and an empty effect name means no event, whatever other
    // keys follow.
    EXPECT_FALSE(effect("effectName= boneName=x"));
    EXPECT_FALSE(anim::effectEvent({0, anim::kSoundEvent, "effectName=a"}));
    auto later = effect("xeffectName=a;effectName=b\top=stop\vboneName=c\fx");
    ASSERT_TRUE(later);
    EXPECT_EQ(later->effectName, "b");
    // Vertical tab and form feed start a key but don't end a value.
    EXPECT_EQ(later->op, "stop\vboneName=c\fx");
    EXPECT_EQ(later->boneName, "c\fx");
    // The equals sign must follow the key directly, so effectNamex is another key. A missing bone
    // name leaves an empty text and doesn't refuse the event.
    auto noBone = effect("effectName=a effectNamex=b");
    ASSERT_TRUE(noBone);
    EXPECT_EQ(noBone->boneName, "");

    auto rurAzirur = [](std::string text) {
        return anim::rurAzirurEventId({0, anim::kRurAzirurEvent, std::move(text)});
    };
    EXPECT_EQ(rurAzirur("event=42;x"), 42);
    // Unlike the effect keys, this one is found in the middle of a word too.
    EXPECT_EQ(rurAzirur("xevent=-7"), -7);
    EXPECT_EQ(rurAzirur("event=2147483647"), 2147483647);
    // One above the largest 32-bit signed number is refused, not wrapped or clamped.
    EXPECT_FALSE(rurAzirur("event=2147483648"));
    // The number must follow the equals sign directly with a digit or a minus, and a minus alone
    // isn't a number.
    EXPECT_FALSE(rurAzirur("event=+3"));
    EXPECT_FALSE(rurAzirur("event= 3"));
    EXPECT_FALSE(rurAzirur("event=-"));
    EXPECT_FALSE(rurAzirur("events=3"));
    EXPECT_FALSE(anim::rurAzirurEventId({0, anim::kSoundEvent, "event=42;x"}));

    auto sound = [](std::string text) { return anim::soundEventName({0, anim::kSoundEvent, std::move(text)}); };
    EXPECT_EQ(sound("a sound_name=door_creak;b"), "door_creak");
    // The key may follow other letters, and a tab ends the value just as a semicolon does.
    EXPECT_EQ(sound("xsound_name=hum\tz"), "hum");
    EXPECT_FALSE(sound("sound_name="));
    EXPECT_FALSE(sound("sound_name=;x"));
    EXPECT_FALSE(anim::soundEventName({0, anim::kRurAzirurEvent, "sound_name=a"}));
}

} // namespace
} // namespace wrn
