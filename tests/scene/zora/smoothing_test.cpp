/*
 * Checks the parts of smoothSubdivide that are not about shape: which lists it refuses, how it
 * numbers and indexes the result, and what the new edge vertices receive from each per-vertex
 * stream. Most tests start from one triangle whose streams are all filled, smooth it in place, and
 * read vertex 3, the one made on edge 0-1. The last tests cover the smoothZora switch across
 * threads and two lists being smoothed concurrently.
 */
#include "scene/zora/smoothing.h"

#include "smooth_fixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace wrn::scene {
namespace {

using namespace smoothtest;

// Compares with exact float equality, as callers expect either an untouched list or a repeat of
// the same arithmetic. EXPECT rather than ASSERT lets one run report every stream that differs. A
// stream left out here would go unchecked in the refusal and threading tests.
void expectSameStreams(const Primitive& a, const Primitive& b) {
    EXPECT_EQ(a.positions, b.positions);
    EXPECT_EQ(a.normals, b.normals);
    EXPECT_EQ(a.uvs, b.uvs);
    EXPECT_EQ(a.alphas, b.alphas);
    EXPECT_EQ(a.directions, b.directions);
    EXPECT_EQ(a.colors, b.colors);
    EXPECT_EQ(a.uvs2, b.uvs2);
    EXPECT_EQ(a.eyeUvs, b.eyeUvs);
    EXPECT_EQ(a.indices, b.indices);
    EXPECT_EQ(a.boneIndices, b.boneIndices);
    EXPECT_EQ(a.boneWeights, b.boneWeights);
    EXPECT_EQ(a.morphSlots, b.morphSlots);
    EXPECT_EQ(a.morphFloatsA, b.morphFloatsA);
    EXPECT_EQ(a.morphFloatsB, b.morphFloatsB);
}

// One triangle with every per-vertex stream filled with distinct values.
Primitive fullTriangle() {
    // The corner coordinates are 0 or 2, so edge midpoints are exact in float and can be compared
    // with EXPECT_EQ.
    Primitive p = shape({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}, {0, 1, 2});
    p.uvs = {0, 0, 1, 0.5f, 0.25f, 1};
    p.alphas = {0.2f, 0.6f, 1};
    p.directions = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    p.colors = {0.1f, 0.2f, 0.3f, 0.5f, 0.6f, 0.7f, 0.9f, 1, 0};
    p.uvs2 = {3, 4, 5, 6, 7, 8};
    p.eyeUvs = {1, 0.2f, 0.9f, 0.6f, 0.4f, 0.8f};
    // Four bone places per vertex, with 255 marking an empty one; the weights below line up place
    // by place.
    p.boneIndices = {2, 255, 255, 255, 5, 255, 255, 255, 2, 5, 255, 255};
    p.boneWeights = {1, 0, 0, 0, 1, 0, 0, 0, 0.5f, 0.5f, 0, 0};
    // Eight slots for each of three vertices make 24 ids, and three floats per slot make 72 in
    // each delta stream. All slots are empty, but the sizes are complete, so the morph streams
    // count as present.
    p.morphSlots.assign(24, Primitive::kNoMorph);
    p.morphFloatsA.assign(72, 0);
    p.morphFloatsB.assign(72, 0);
    return p;
}

TEST(SmoothSubdivide, ListsThatDontQualifyKeepEveryByte) {
    struct Case {
        const char* name;
        void (*spoil)(Primitive&);
    };
    const Case cases[] = {
        {"no normals", [](Primitive& p) { p.normals.clear(); }},
        {"fewer normals", [](Primitive& p) { p.normals.pop_back(); }},
        {"index at the vertex count", [](Primitive& p) { p.indices[1] = 3; }},
        {"index far past", [](Primitive& p) { p.indices[2] = 0xFFFFFFFF; }},
        {"two indices",
         [](Primitive& p) {
             p.indices = {0, 1};
         }},
        {"four indices", [](Primitive& p) { p.indices.push_back(0); }},
        {"no vertex",
         [](Primitive& p) {
             p.positions.clear();
             p.normals.clear();
         }},
        {"a stray position float",
         [](Primitive& p) {
             // Both streams grow to 10 floats, so their sizes still agree and what is wrong is
             // that 10 is not a multiple of three.
             p.positions.push_back(1);
             p.normals.push_back(1);
         }},
        {"more vertices than a mesh group numbers",
         [](Primitive& p) {
             // Positions and normals grow together and the indices stay in range, leaving the
             // vertex count as the reason for refusal.
             p.positions.resize((kSmoothMaxVertices + 1) * 3, 0.5f);
             p.normals.resize((kSmoothMaxVertices + 1) * 3, 1);
         }},
        {"more indices than a mesh group's", [](Primitive& p) { p.indices.resize(kSmoothMaxIndices + 3, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Primitive p = fullTriangle();
        c.spoil(p);
        // Copied after spoiling, so the expected result is the spoiled list itself, not the full
        // triangle.
        const Primitive before = p;
        smoothSubdivide(p);
        expectSameStreams(p, before);
    }
}

TEST(SmoothSubdivide, OneTriangleBecomesFourWithTheEdgeVerticesAfterTheOldOnes) {
    Primitive p = fullTriangle();
    smoothSubdivide(p);
    // With edge vertices 3 (0-1), 4 (1-2) and 5 (2-0), each old corner gets a triangle and 3, 4, 5
    // fill the middle. Other tests find edge vertices by these places, so the order matters as
    // well as the set.
    EXPECT_EQ(p.indices, (std::vector<std::uint32_t>{0, 3, 5, 3, 1, 4, 5, 4, 2, 3, 4, 5}));
    ASSERT_EQ(p.positions.size(), 18u);
    EXPECT_EQ(p.normals.size(), 18u);
    // A lone triangle is all border: its corners stay, its edge vertices are the midpoints 01, 12, 20.
    EXPECT_EQ(at(p.positions, 0), (D3{0, 0, 0}));
    EXPECT_EQ(at(p.positions, 3), (D3{1, 0, 0}));
    EXPECT_EQ(at(p.positions, 4), (D3{1, 1, 0}));
    EXPECT_EQ(at(p.positions, 5), (D3{0, 1, 0}));
}

TEST(SmoothSubdivide, TwoTrianglesOnOneEdgeShareItsNewVertex) {
    Primitive p =
        shape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, std::vector<D3>(4, D3{0, 0, 1}), {0, 1, 2, 2, 1, 3});
    smoothSubdivide(p);
    // Five edges, five new vertices: the second triangle's side 2-1 reuses vertex 5 made for 1-2.
    EXPECT_EQ(p.positions.size(), 9u * 3);
    // Edge vertices are numbered as their sides are first met: 4, 5, 6 for 0-1, 1-2, 2-0, then 7
    // for 1-3 and 8 for 3-2. A lookup that depended on a side's direction would make a tenth
    // vertex for 2-1.
    EXPECT_EQ(p.indices, (std::vector<std::uint32_t>{0, 4, 6, 4, 1, 5, 6, 5, 2, 4, 5, 6, //
                                                     2, 5, 8, 5, 1, 7, 8, 7, 3, 5, 7, 8}));
}

TEST(SmoothSubdivide, NewVerticesTakeTheEndsMeansOfEveryCarriedStream) {
    Primitive p = fullTriangle();
    const Primitive before = p;
    smoothSubdivide(p);
    // In the order the edge vertices are made, so entry k describes vertex 3 + k.
    const std::pair<int, int> ends[] = {{0, 1}, {1, 2}, {2, 0}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const auto [a, b] = ends[k];
        const int v = 3 + k;
        const auto mean = [&](const std::vector<float>& s, int width, int c) {
            return (s[a * width + c] + s[b * width + c]) * 0.5f;
        };
        for (int c = 0; c < 2; ++c) {
            EXPECT_EQ(p.uvs[v * 2 + c], mean(before.uvs, 2, c));
            EXPECT_EQ(p.uvs2[v * 2 + c], mean(before.uvs2, 2, c));
        }
        EXPECT_EQ(p.alphas[v], mean(before.alphas, 1, 0));
        for (int c = 0; c < 3; ++c) {
            // Directions are plain means and are not brought back to unit length: (1, 0, 0) and
            // (0, 1, 0) give (0.5, 0.5, 0).
            EXPECT_EQ(p.directions[v * 3 + c], mean(before.directions, 3, c));
            EXPECT_EQ(p.colors[v * 3 + c], mean(before.colors, 3, c));
        }
    }
    // Old vertices keep what they had.
    EXPECT_TRUE(std::equal(before.uvs.begin(), before.uvs.end(), p.uvs.begin()));
    EXPECT_TRUE(std::equal(before.colors.begin(), before.colors.end(), p.colors.begin()));
}

TEST(SmoothSubdivide, TheSecondCoordinateSetCarriesOverOnlyWhereBothEndsAreFlagged) {
    struct Case {
        float flagA, flagB;
        std::array<float, 2> expected;
    };
    // A flag counts only above 0.5, so 0.51 passes and 0.5 does not. When both pass, the new flag
    // is 1 rather than the mean, and the coordinate is (0.25 + 0.75) / 2 = 0.5; otherwise both
    // floats are 0.
    const Case cases[] = {
        {1, 0.9f, {1, 0.5f}}, {0.5f, 1, {0, 0}}, {1, 0.5f, {0, 0}}, {0, 0, {0, 0}}, {0.51f, 0.6f, {1, 0.5f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flagA);
        Primitive p = fullTriangle();
        p.eyeUvs = {c.flagA, 0.25f, c.flagB, 0.75f, 0, 0};
        smoothSubdivide(p);
        ASSERT_EQ(p.eyeUvs.size(), 12u);
        // Floats 6 and 7 are the pair of vertex 3, on the edge between the two flagged corners.
        EXPECT_EQ(p.eyeUvs[6], c.expected[0]);
        EXPECT_EQ(p.eyeUvs[7], c.expected[1]);
    }
}

TEST(SmoothSubdivide, NewVerticesShareOutTheEndsBoneWeights) {
    struct Case {
        const char* name;
        std::array<std::uint8_t, 8> bones;
        std::array<float, 8> weights;
        std::array<std::uint8_t, 4> expectedBones;
        std::array<float, 4> expectedWeights;
    };
    // Each end gives half its weights, summed per bone; the four largest are kept in descending
    // order and scaled to sum to 1. With five bones the halves are 0.5, 0.2, 0.15, 0.1 and 0.05;
    // dropping the last leaves 0.95 to divide by. With no weight at all there is nothing to divide
    // by, and every place stays empty.
    const Case cases[] = {
        {"two single bones",
         {2, 255, 255, 255, 5, 255, 255, 255},
         {1, 0, 0, 0, 1, 0, 0, 0},
         {2, 5, 255, 255},
         {0.5f, 0.5f, 0, 0}},
        {"equal totals keep ascending bones",
         {5, 255, 255, 255, 2, 255, 255, 255},
         {1, 0, 0, 0, 1, 0, 0, 0},
         {2, 5, 255, 255},
         {0.5f, 0.5f, 0, 0}},
        {"a bone at both ends adds up",
         {3, 7, 255, 255, 7, 255, 255, 255},
         {0.4f, 0.6f, 0, 0, 1, 0, 0, 0},
         {7, 3, 255, 255},
         {0.8f, 0.2f, 0, 0}},
        {"five bones keep the four largest",
         {1, 2, 3, 4, 9, 255, 255, 255},
         {0.4f, 0.3f, 0.2f, 0.1f, 1, 0, 0, 0},
         {9, 1, 2, 3},
         {0.5f / 0.95f, 0.2f / 0.95f, 0.15f / 0.95f, 0.1f / 0.95f}},
        {"zero weights and no bone count for nothing",
         {4, 6, 255, 255, 255, 8, 255, 255},
         {0, 1, 0, 0, 1, 0, 0, 0},
         {6, 255, 255, 255},
         {1, 0, 0, 0}},
        {"no weight at all",
         {1, 255, 255, 255, 2, 255, 255, 255},
         {0, 0, 0, 0, 0, 0, 0, 0},
         {255, 255, 255, 255},
         {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Primitive p = fullTriangle();
        // Eight entries cover vertices 0 and 1 only; vertex 2 keeps its own bones, which do not
        // reach the edge vertex read below.
        std::copy(c.bones.begin(), c.bones.end(), p.boneIndices.begin());
        std::copy(c.weights.begin(), c.weights.end(), p.boneWeights.begin());
        smoothSubdivide(p);
        ASSERT_EQ(p.boneIndices.size(), 24u);
        ASSERT_EQ(p.boneWeights.size(), 24u);
        for (int j = 0; j < 4; ++j) {
            // Place 12 is the first of vertex 3, four places per vertex.
            EXPECT_EQ(p.boneIndices[12 + j], c.expectedBones[j]) << j;
            EXPECT_NEAR(p.boneWeights[12 + j], c.expectedWeights[j], 1e-6) << j;
        }
    }
}

TEST(SmoothSubdivide, IncompleteStreamsStayAsTheyWereWhileTheOthersGrow) {
    Primitive p = fullTriangle();
    p.uvs.pop_back();
    // Bone indices and weights go together: two vertices' worth of weights also holds back the
    // complete index stream.
    p.boneWeights.resize(8);
    // One float short in one delta stream holds back all three morph streams.
    p.morphFloatsB.resize(71);
    p.morphSlots[0] = 1;
    const Primitive before = p;
    smoothSubdivide(p);
    EXPECT_EQ(p.positions.size(), 18u);
    EXPECT_EQ(p.colors.size(), 18u);
    EXPECT_EQ(p.uvs, before.uvs);
    EXPECT_EQ(p.boneIndices, before.boneIndices);
    EXPECT_EQ(p.boneWeights, before.boneWeights);
    EXPECT_EQ(p.morphSlots, before.morphSlots);
    EXPECT_EQ(p.morphFloatsA, before.morphFloatsA);
    EXPECT_EQ(p.morphFloatsB, before.morphFloatsB);
}

TEST(SmoothZoraSwitch, IsOffAtStartAndSeenAcrossThreads) {
    EXPECT_FALSE(smoothZora());
    // Joining before the next read orders the write ahead of it, so the test does not depend on
    // timing.
    std::thread([] { setSmoothZora(true); }).join();
    bool seen = false;
    std::thread([&] { seen = smoothZora(); }).join();
    EXPECT_TRUE(seen);
    // The switch outlives this test, so it is put back for whatever runs later in the same
    // process.
    setSmoothZora(false);
    EXPECT_FALSE(smoothZora());
}

TEST(SmoothSubdivide, TwoThreadsSmoothTwoListsAtOnceAsOneWouldAlone) {
    Primitive a = bipyramid();
    Primitive b = facesApart(octahedron(), false);
    // The expected results are made one after the other before any thread starts. The two lists
    // differ in size and layout, so working state shared between calls would be likely to show up
    // as a mismatch.
    Primitive aAlone = a, bAlone = b;
    smoothSubdivide(aAlone);
    smoothSubdivide(bAlone);
    std::thread first([&] { smoothSubdivide(a); });
    std::thread second([&] { smoothSubdivide(b); });
    first.join();
    second.join();
    expectSameStreams(a, aAlone);
    expectSameStreams(b, bAlone);
}

} // namespace
} // namespace wrn::scene
