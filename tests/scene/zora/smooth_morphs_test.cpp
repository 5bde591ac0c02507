#include "scene/zora/smoothing.h"

#include "smooth_fixture.h"

#include <gtest/gtest.h>

namespace wrn::scene {
namespace {

using namespace smoothtest;

constexpr std::uint8_t kNone = Primitive::kNoMorph;

void noMorphs(Primitive& p) {
    const std::size_t vertices = p.positions.size() / 3;
    p.morphSlots.assign(vertices * 8, kNone);
    p.morphFloatsA.assign(vertices * 24, 0);
    p.morphFloatsB.assign(vertices * 24, 0);
}

void setSlot(Primitive& p, std::size_t vertex, std::size_t slot, std::uint8_t morph, const D3& dp, const D3& dn) {
    p.morphSlots[vertex * 8 + slot] = morph;
    for (int c = 0; c < 3; ++c) {
        p.morphFloatsA[(vertex * 8 + slot) * 3 + c] = static_cast<float>(dp[c]);
        p.morphFloatsB[(vertex * 8 + slot) * 3 + c] = static_cast<float>(dn[c]);
    }
}

D3 slotDelta(const std::vector<float>& stream, std::size_t vertex, std::size_t slot) {
    return at(stream, vertex * 8 + slot);
}

void expectMorphNear(const D3& actual, const D3& expected, double tolerance = 1e-6) {
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(actual[c], expected[c], tolerance) << "component " << c;
}

Primitive loneTriangle() {
    Primitive p = shape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, std::vector<D3>(3, D3{0, 0, 1}), {0, 1, 2});
    noMorphs(p);
    return p;
}

TEST(SmoothMorphs, AMorphBelowTheThresholdsLeavesNoSlot) {
    Primitive p = loneTriangle();
    setSlot(p, 0, 3, 7, {5e-7, 0, 0}, {0, 5e-5, 0});
    smoothSubdivide(p);
    ASSERT_EQ(p.morphSlots.size(), 6u * 8);
    ASSERT_EQ(p.morphFloatsA.size(), 6u * 24);
    EXPECT_EQ(p.morphSlots, std::vector<std::uint8_t>(48, kNone));
    EXPECT_EQ(p.morphFloatsA, std::vector<float>(144, 0));

    // A normal change alone past its threshold is kept, with no move.
    Primitive turned = loneTriangle();
    setSlot(turned, 0, 3, 7, {0, 0, 0}, {0, 2e-4, 0});
    smoothSubdivide(turned);
    EXPECT_EQ(turned.morphSlots[0], 7);
    expectMorphNear(slotDelta(turned.morphFloatsB, 0, 0), {0, 2e-4, 0});
    EXPECT_EQ(slotDelta(turned.morphFloatsA, 0, 0), (D3{0, 0, 0}));
}

TEST(SmoothMorphs, BasePlusKeptDeltasIsTheSmoothedMorphedShape) {
    Primitive p = bipyramid();
    noMorphs(p);
    const D3 moves[7] = {{0, 0, 0.3}, {0.1, 0, 0}, {0, 0.2, 0}, {0, 0, 0}, {-0.1, 0.1, 0}, {0, 0, 0}, {0.05, 0, 0.1}};
    Primitive morphed = p;
    for (std::size_t v = 0; v < 7; ++v) {
        const D3 dn = v == 2 ? D3{0.2, 0, 0} : D3{0, 0, 0};
        // Another morph in front in some slots: the kept one is found by id, wherever it sits.
        if (v % 2) setSlot(p, v, 0, 3, {0, 0, 0.01}, {0, 0, 0});
        setSlot(p, v, v % 2, 9, moves[v], dn);
        for (int c = 0; c < 3; ++c) {
            morphed.positions[v * 3 + c] += static_cast<float>(moves[v][c]);
            morphed.normals[v * 3 + c] = static_cast<float>(unit(at(p.normals, v))[c] + dn[c]);
        }
    }
    smoothSubdivide(p);
    smoothSubdivide(morphed);
    ASSERT_EQ(p.positions.size(), morphed.positions.size());
    for (std::size_t v = 0; v < p.positions.size() / 3; ++v) {
        SCOPED_TRACE(v);
        D3 delta{0, 0, 0};
        for (std::size_t s = 0; s < 8; ++s)
            if (p.morphSlots[v * 8 + s] == 9) delta = slotDelta(p.morphFloatsA, v, s);
        expectMorphNear(at(p.positions, v) + delta, at(morphed.positions, v), 1e-5);
    }
    // An edge vertex next to the turned vertex carries half its normal change.
    const std::uint32_t m = p.indices[0 * 12 + 1]; // between the apex and ring vertex 2
    bool found = false;
    for (std::size_t s = 0; s < 8; ++s)
        if (p.morphSlots[m * 8 + s] == 9) {
            found = true;
            expectMorphNear(slotDelta(p.morphFloatsB, m, s), {0.1, 0, 0});
        }
    EXPECT_TRUE(found);
}

TEST(SmoothMorphs, AVertexMovedByNineMorphsKeepsTheEightThatScoreHighest) {
    Primitive p = loneTriangle();
    // Vertex 0 holds morphs 0 to 7, the smallest being 0; vertex 1 holds morph 8, the largest. Their edge vertex
    // moves by half of each of the nine.
    for (std::uint8_t j = 0; j < 8; ++j)
        setSlot(p, 0, j, j, {0.01 * (j + 1), 0, 0}, {0, 0, 0});
    setSlot(p, 1, 0, 8, {0, 0.5, 0}, {0, 0, 0.4});
    smoothSubdivide(p);
    const std::size_t m01 = 3;
    // Morphs took slots in id order, and 8 replaced 0, the lowest score, in its slot.
    const std::vector<std::uint8_t> expected{8, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(std::vector<std::uint8_t>(p.morphSlots.begin() + m01 * 8, p.morphSlots.begin() + m01 * 8 + 8), expected);
    expectMorphNear(slotDelta(p.morphFloatsA, m01, 0), {0, 0.25, 0});
    expectMorphNear(slotDelta(p.morphFloatsB, m01, 0), {0, 0, 0.2});
    expectMorphNear(slotDelta(p.morphFloatsA, m01, 1), {0.01, 0, 0});
    // The old vertices keep their own.
    EXPECT_EQ(p.morphSlots[0], 0);
    EXPECT_EQ(p.morphSlots[8], 8);
    expectMorphNear(slotDelta(p.morphFloatsA, 1, 0), {0, 0.5, 0});
}

TEST(SmoothMorphs, TheScoreWeighsANormalsChangeJustBelowAHundredth) {
    Primitive p = loneTriangle();
    // Vertex 0 fills its slots with morphs moving it 0.01; morph 8 at vertex 1 moves vertex 1 by 0.01 - 1e-5 and turns
    // its normal 0.002. At their edge vertex morph 8 scores 0.004995 + 0.00001 against 0.005 for the weakest.
    for (std::uint8_t j = 0; j < 8; ++j)
        setSlot(p, 0, j, j, {0.01, 0, 0}, {0, 0, 0});
    setSlot(p, 1, 0, 8, {0, 0.01 - 1e-5, 0}, {0, 0.002, 0});
    Primitive weak = p;
    setSlot(weak, 1, 0, 8, {0, 0.01 - 1e-5, 0}, {0, 0.0009, 0});
    smoothSubdivide(p);
    smoothSubdivide(weak);
    EXPECT_EQ(p.morphSlots[3 * 8], 8);
    EXPECT_EQ(weak.morphSlots[3 * 8], 0);
}

} // namespace
} // namespace wrn::scene
