/*
 * Builds particles by hand and checks the vertices, texture coordinates and colours of the quads
 * made from them. quadsOf() puts the particles straight into an emitter without starting or
 * updating it, so age, frame and velocity are just what the test wrote. With the camera along y, a
 * unit quad lies in the x-z plane, and later tests read its axes from fixed vertices: the first
 * shows the height, the third the width. That reading relies on the vertex order checked by the
 * first quad test.
 */
#include "scene/effects/particle_quads.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wrn::scene {
namespace {

// Three floats of position, two of texture coordinates and a four-byte colour are 12 + 8 + 4 = 24
// bytes, so there is no room for padding.
static_assert(sizeof(ParticleVertex) == 24);

effects::Curve constant(float value) { return {.values = {value}}; }

// Unit quads facing a camera that looks along y, with plain white and full size and alpha.
effects::ParticleBlock quadBlock() {
    effects::ParticleBlock b;
    b.sizeCurve = constant(1);
    b.aspectCurve = constant(1);
    b.alphaCurve = constant(1);
    b.spinCurve = constant(0);
    b.texture = "spark";
    return b;
}

ParticleView camera() {
    ParticleView view;
    view.right = {1, 0, 0};
    view.up = {0, 0, 1};
    view.forward = {0, 1, 0};
    return view;
}

Particle particleAt(const EffectVec& position) {
    // The pivot of 0 puts the particle at the quad's corner, so for a particle at the origin the
    // corner vertices are the width and height vectors themselves.
    return {.age = 0.5f, .lifetime = 1, .position = position, .pivot = {0, 0}};
}

std::vector<ParticleVertex> quadsOf(const effects::ParticleBlock& b, std::vector<Particle> particles,
                                    const ParticleView& view = camera(), const EmitterPlace& target = {}) {
    ParticleEmitter emitter(b, 1);
    emitter.particles = std::move(particles);
    std::vector<ParticleVertex> out;
    appendParticleQuads(b, emitter, target, view, out);
    return out;
}

void expectPlace(const std::array<float, 3>& actual, const std::array<float, 3>& expected, const std::string& what) {
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6) << what << " [" << i << "]";
}

TEST(ParticleDrawLayer, StepsByEightAndLiftsLayersAboveZero) {
    struct Case {
        float layer;
        bool asGiven;
        int expected;
    };
    const std::vector<Case> cases{{2.5f, false, 41},    {2.5f, true, 13},      {-3, false, -17}, {-3, true, -3},
                                  {-2.5f, true, -3},    {0, false, 17},        {0, true, 0},     {1e9f, false, 800017},
                                  {1e9f, true, 100010}, {-1e9f, true, -100000}};
    for (const Case& c : cases) {
        effects::ParticleBlock b;
        b.drawLayer = c.layer;
        b.flags = c.asGiven ? 0x80000000 : 0;
        EXPECT_EQ(particleDrawLayer(b), c.expected) << c.layer << " " << c.asGiven;
    }
}

TEST(ParticleQuads, SixVerticesAParticleInTheQuadsOrder) {
    effects::ParticleBlock b = quadBlock();
    const EmitterPlace target{.scale = 2, .position = {10, 0, 0}};
    const std::vector<ParticleVertex> out =
        quadsOf(b, {particleAt({1, 2, 3}), particleAt({0, 0, 0})}, camera(), target);
    ASSERT_EQ(out.size(), 12u);
    // P = (12, 4, 6); size 2 from the target's scale; T along right, S along up; K = P with a pivot of 0.
    const EffectVec k{12, 4, 6}, s{0, 0, 2}, t{2, 0, 0};
    const auto add = [](EffectVec a, const EffectVec& b) {
        for (std::size_t i = 0; i < 3; ++i)
            a[i] += b[i];
        return a;
    };
    // Two triangles share the edge from K + S to K + T. The texture's v runs downward, so the
    // anchor K at the bottom has v = 1 and the top has 0.
    const std::vector<std::pair<EffectVec, std::array<float, 2>>> expected{
        {add(k, s), {0, 0}}, {k, {0, 1}},         {add(k, t), {1, 1}},
        {add(k, s), {0, 0}}, {add(k, t), {1, 1}}, {add(add(k, s), t), {1, 0}}};
    for (std::size_t i = 0; i < 6; ++i) {
        expectPlace(out[i].position, expected[i].first, "vertex " + std::to_string(i));
        EXPECT_EQ(out[i].texCoord, expected[i].second) << i;
        EXPECT_EQ(out[i].colour, out[0].colour) << i;
    }
    // Vertex 7 is the second vertex of the second quad, its K. With its own position at zero, only
    // the target's position is left.
    expectPlace(out[7].position, {10, 0, 0}, "the second particle's anchor");
    EXPECT_TRUE(quadsOf(b, {}).empty());
}

TEST(ParticleQuads, AHalfPivotCentresTheQuad) {
    Particle p = particleAt({1, 1, 1});
    p.pivot = {0.5f, 0.5f};
    const std::vector<ParticleVertex> out = quadsOf(quadBlock(), {p});
    ASSERT_EQ(out.size(), 6u);
    // K moves back by half the width and half the height: 1 - 0.5 = 0.5 in x and z, with y
    // untouched.
    expectPlace(out[1].position, {0.5f, 1, 0.5f}, "K");
    expectPlace(out[5].position, {1.5f, 1, 1.5f}, "K + S + T");
}

TEST(ParticleQuads, FramesStepAcrossThenDownAndWrap) {
    struct Case {
        std::uint8_t across, down, frame, count;
        float left, top, du, dv;
    };
    // In a 4 by 4 sheet frame 5 is column 1, row 1. Frame 17 wraps past the 16 tiles to 1. A sheet
    // 0 tiles across is taken as 1 across, so frame 6 wraps to 2 of 4 and starts at 0.5 down.
    const std::vector<Case> cases{{4, 4, 5, 0, 0.25f, 0.25f, 0.25f, 0.25f},
                                  {4, 4, 17, 0, 0.25f, 0, 0.25f, 0.25f},
                                  {4, 4, 7, 3, 0.25f, 0, 0.25f, 0.25f}, // (7 - 0) mod 3 = 1
                                  {1, 1, 5, 0, 0, 0, 1, 1},
                                  {0, 4, 6, 0, 0, 0.5f, 1, 0.25f}};
    for (const Case& c : cases) {
        effects::ParticleBlock b = quadBlock();
        b.tilesAcross = c.across;
        b.tilesDown = c.down;
        b.frameCount = c.count;
        Particle p = particleAt({});
        p.frame = c.frame;
        const std::vector<ParticleVertex> out = quadsOf(b, {p});
        ASSERT_EQ(out.size(), 6u);
        const std::string what =
            std::to_string(c.across) + "x" + std::to_string(c.down) + " frame " + std::to_string(c.frame);
        EXPECT_FLOAT_EQ(out[0].texCoord[0], c.left) << what;
        EXPECT_FLOAT_EQ(out[0].texCoord[1], c.top) << what;
        EXPECT_FLOAT_EQ(out[5].texCoord[0], c.left + c.du) << what;
        EXPECT_FLOAT_EQ(out[1].texCoord[1], c.top + c.dv) << what;
        // The case with 0 tiles would show here as infinite or undefined coordinates if the count
        // were used as a divisor.
        for (const ParticleVertex& v : out)
            EXPECT_TRUE(std::isfinite(v.texCoord[0]) && std::isfinite(v.texCoord[1])) << what;
    }
}

TEST(ParticleQuads, TheFrameAdvancesWithAgeFromTheFirstFrame) {
    effects::ParticleBlock b = quadBlock();
    b.tilesAcross = b.tilesDown = 4;
    b.frameRate = 4;
    b.frameCount = 4;
    b.byteE = 2; // the first frame: frames 2 to 5 loop
    Particle p = particleAt({});
    p.frame = 2;
    // Counted from the first frame: (2 + 3 - 2) mod 4 = 3, and 2 + 3 = 5 is column 1, row 1. At
    // age 1 it is (2 + 4 - 2) mod 4 = 0, so the loop returns to frame 2 and not to frame 0.
    p.age = 0.75f; // 2 + 3 = frame 5
    std::vector<ParticleVertex> out = quadsOf(b, {p});
    EXPECT_FLOAT_EQ(out[0].texCoord[0], 0.25f);
    EXPECT_FLOAT_EQ(out[0].texCoord[1], 0.25f);
    p.age = 1; // frame 6 wraps to 2
    out = quadsOf(b, {p});
    EXPECT_FLOAT_EQ(out[0].texCoord[0], 0.5f);
    EXPECT_FLOAT_EQ(out[0].texCoord[1], 0);
}

TEST(ParticleQuads, AlphaAndColourBytesRoundHalfAwayFromZero) {
    struct Case {
        float alpha;
        float red;
        std::uint32_t alphaByte, redByte;
    };
    // Values are scaled by 256, rounded and held within a byte: 1 gives 256 and so 255, 0.5 gives
    // 128, and 100.5 / 256 rounds up to 101. Negative values and values that are not numbers give
    // 0.
    const std::vector<Case> cases{
        {1, 1, 255, 255}, {0.5f, 100.5f / 256, 128, 101}, {-1, 0.001f, 0, 0}, {std::nanf(""), std::nanf(""), 0, 0}};
    for (const Case& c : cases) {
        effects::ParticleBlock b = quadBlock();
        b.alphaCurve = constant(c.alpha);
        b.colourKeys = {{c.red, 0.5f, 0}};
        const std::vector<ParticleVertex> out = quadsOf(b, {particleAt({})});
        // Alpha is the highest byte and red the lowest, with green and blue between them; the
        // green of 0.5 gives the 128 below.
        EXPECT_EQ(out[0].colour >> 24, c.alphaByte) << c.alpha;
        EXPECT_EQ(out[0].colour & 0xFF, c.redByte) << c.red;
        EXPECT_EQ((out[0].colour >> 8) & 0xFF, 128u);
        EXPECT_EQ((out[0].colour >> 16) & 0xFF, 0u);
    }
}

TEST(ParticleQuads, OrientationsPickTheirAxes) {
    ParticleView view = camera();
    // The camera's up points below the horizon here. The camera cases expect it with its z turned
    // positive, {0, 0.6, 0.8}, so the sign matters in this test.
    view.up = {0, 0.6f, -0.8f};
    struct Case {
        std::string name;
        std::uint8_t facing;
        effects::Vec3 direction;
        EffectVec width, height;
    };
    // Facing 1 lays the quad flat, with its height along the level part of the mean direction: {0,
    // 3, 1} gives {0, 1, 0}. A vertical direction has no level part to normalise and falls back to
    // y. Facing 3 behaves as 0 does.
    const std::vector<Case> cases{
        {"vertical mean direction", 1, {0, 0, 5}, {1, 0, 0}, {0, 1, 0}},
        {"along the mean direction", 1, {0, 3, 1}, {1, 0, 0}, {0, 1, 0}},
        {"mean direction along x", 1, {2, 0, 0}, {0, -1, 0}, {1, 0, 0}},
        {"camera", 0, {0, 3, 1}, {1, 0, 0}, {0, 0.6f, 0.8f}},
        {"another mode", 3, {0, 3, 1}, {1, 0, 0}, {0, 0.6f, 0.8f}},
    };
    for (const Case& c : cases) {
        effects::ParticleBlock b = quadBlock();
        b.facing = c.facing;
        b.directionMin = b.directionMax = c.direction;
        const std::vector<ParticleVertex> out = quadsOf(b, {particleAt({})}, view);
        ASSERT_EQ(out.size(), 6u);
        expectPlace(out[2].position, c.width, c.name + ": K + T");
        expectPlace(out[0].position, c.height, c.name + ": K + S");
    }
}

TEST(ParticleQuads, RotationTurnsTheHeightTowardMinusTheWidth) {
    effects::ParticleBlock b = quadBlock();
    // A quarter turn has cosine 0 and sine 1, so the height becomes minus the old width and the
    // width becomes the old height.
    b.rotation = 0.25f; // a quarter turn
    const std::vector<ParticleVertex> out = quadsOf(b, {particleAt({})});
    expectPlace(out[0].position, {-1, 0, 0}, "S' = S c - T s");
    expectPlace(out[2].position, {0, 0, 1}, "T' = S s + T c");
}

TEST(ParticleQuads, EdgesOfTheScreenFadeAndShrink) {
    effects::ParticleBlock b = quadBlock();
    b.edgeFade = {16, 0, 16, 255}; // alpha gain and base, size gain and base
    ParticleView view = camera();
    // With the identity matrix the position is also the screen position, and the edge lies at 1.
    // The first particle is 0.5 inside it, the second is past it at 2.
    view.viewProjection = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const std::vector<ParticleVertex> out = quadsOf(b, {particleAt({0.5f, 0, 0}), particleAt({2, 0, 0})}, view);
    ASSERT_EQ(out.size(), 12u);
    // The alpha works out at about 0.502, which times 256 rounds to 129. The size base of 255 is
    // already full size, so the width stays 1 for both particles.
    const float inside = 16 * 16 / 255.0f * 0.5f; // half way from the edge
    EXPECT_EQ(out[0].colour >> 24, static_cast<std::uint32_t>(std::round(inside * 256)));
    expectPlace(out[2].position, {0.5f + 1, 0, 0}, "the size base holds inside");
    EXPECT_EQ(out[6].colour >> 24, 0u); // past the edge only the bases are left
    expectPlace(out[8].position, {3, 0, 0}, "past the edge");
}

TEST(ParticleQuads, FastParticlesStretchAlongTheirVelocity) {
    effects::ParticleBlock b = quadBlock();
    b.stretchLimit = 2;
    Particle p = particleAt({});
    p.velocity = {4, 0, 0};
    const std::vector<ParticleVertex> out = quadsOf(b, {p});
    // The speed of 4 is over the limit of 2, so the height turns into the direction of flight and
    // doubles. The width keeps its length of 1.
    expectPlace(out[0].position, {2, 0, 0}, "the height along the velocity, stretched by 4 / 2");
    expectPlace(out[2].position, {0, 0, -1}, "the width across it");
}

} // namespace
} // namespace wrn::scene
