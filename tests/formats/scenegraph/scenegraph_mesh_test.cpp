/*
 * Checks that scenegraph::parseMesh turns mesh blocks of versions 1 to 4 into a Mesh, and that
 * floats, vertexFloats and find get vertex data out of it. One shared specification, varied by
 * version, feeds the parsing tests, and its mostly distinct numbers make a swapped field show. The
 * parser is more lenient than rcol::read: a block that ends after its groups or has a damaged hull
 * tail still gives a mesh, without the parts that couldn't be read.
 */
#include "formats/scenegraph/scenegraph_mesh.h"

#include "support/failure.h"
#include "support/rcol_builder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace wrn::test {
namespace {

using scenegraph::parseMesh;

// Some entries don't fit in 16 bits, but the parsed lists hold 16-bit numbers: 0x00010005 must
// come out as 5, and 0x00010000 as 0, which still points at the one element or the first vertex.
// The nine floats make three positions, enough for the indices 0, 2, 0.
MeshSpec meshOfVersion(std::uint32_t version) {
    return {.version = version,
            .name = "body",
            .elements = {{.number = 7,
                          .kind = scenegraph::kElementPositions,
                          .set = 1,
                          .format = 2,
                          .extra = 3,
                          .data = floatBytes({0, 0, 0, 1, 1, 1, 2, 2, 2}),
                          .extraList = {0x00010004}}},
            .links = {{.elements = {0x00010000},
                       .firstValue = 5,
                       .secondValue = 6,
                       .indexLists = {{{0, 2, 0x00010000}, {}, {}}}}},
            .groups =
                {{.primitive = 2, .link = 0, .name = "body", .indices = {0x00010005, 1, 2}, .value = 8, .joints = {0}}},
            .joints = {{1, 2, 3, 4, 5, 6, 7}},
            .morphs = {{"smile", "face"}},
            .bounds = {.points = {1, 2, 3, 4, 5, 6}, .corners = {0, 1, 0}},
            .hulls = {{.points = {7, 8, 9}, .corners = {0, 0, 0}}}};
}

class ScenegraphMeshVersion : public testing::TestWithParam<std::uint32_t> {};

TEST_P(ScenegraphMeshVersion, readsEveryPartTheVersionStores) {
    std::uint32_t version = GetParam();
    scenegraph::Mesh mesh = parseMesh(rcolResource({meshBlock(meshOfVersion(version))}));
    EXPECT_EQ(mesh.version, version);
    EXPECT_EQ(mesh.name, "body");
    ASSERT_EQ(mesh.elements.size(), 1u);
    EXPECT_EQ(mesh.elements[0].number, 7u);
    EXPECT_EQ(mesh.elements[0].set, 1u);
    EXPECT_EQ(mesh.elements[0].format, 2u);
    EXPECT_EQ(mesh.elements[0].extra, 3u);
    EXPECT_EQ(mesh.elements[0].data.size(), 36u);
    ASSERT_EQ(mesh.elementLinks.size(), 1u);
    EXPECT_EQ(mesh.elementLinks[0].elements, std::vector<std::uint16_t>{0}); // wide entries keep their low bits
    EXPECT_EQ(mesh.elementLinks[0].value, 5u);
    EXPECT_EQ(mesh.elementLinks[0].indexLists[0], (std::vector<std::uint16_t>{0, 2, 0}));
    ASSERT_EQ(mesh.groups.size(), 1u);
    EXPECT_EQ(mesh.groups[0].indices, (std::vector<std::uint16_t>{5, 1, 2}));
    EXPECT_EQ(mesh.groups[0].value, 8u);
    // Groups have joints from version 2 on. In version 1 the joint given in the specification must
    // not turn up.
    EXPECT_EQ(mesh.groups[0].joints, version >= 2 ? std::vector<std::uint16_t>{0} : std::vector<std::uint16_t>{});
    ASSERT_EQ(mesh.inverseBinds.size(), 1u);
    // The seven floats of a joint split into four for the rotation, then three for the
    // translation.
    EXPECT_EQ(mesh.inverseBinds[0].rotation, (std::array<float, 4>{1, 2, 3, 4}));
    EXPECT_EQ(mesh.inverseBinds[0].translation, (std::array<float, 3>{5, 6, 7}));
    ASSERT_EQ(mesh.morphs.size(), 1u);
    EXPECT_EQ(mesh.morphs[0].second, "face");
    // The flag stands for the whole version 4 tail, the bounds as well as the hulls.
    EXPECT_EQ(mesh.hasHulls, version == 4);
    if (version == 4) {
        EXPECT_EQ(mesh.bounds.points, (std::vector<float>{1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(mesh.bounds.corners, (std::vector<std::uint16_t>{0, 1, 0}));
        ASSERT_EQ(mesh.hulls.size(), 1u);
        EXPECT_EQ(mesh.hulls[0].points, (std::vector<float>{7, 8, 9}));
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, ScenegraphMeshVersion, testing::Values(1u, 2u, 3u, 4u));

TEST(ScenegraphMesh, refusesVersionsOutsideOneToFour) {
    EXPECT_EQ(failureOf([] { parseMesh(rcolResource({meshBlock(meshOfVersion(5))})); }),
              "scenegraph: mesh version 5 not supported");
    EXPECT_EQ(failureOf([] { parseMesh(rcolResource({meshBlock(meshOfVersion(0))})); }),
              "scenegraph: mesh version 0 not supported");
}

TEST(ScenegraphMesh, version3HasNoHullsEvenWhenBytesFollow) {
    Bytes bytes = rcolResource({meshBlock(meshOfVersion(3))});
    // Adds two little-endian words, 1 and 0. The version alone rules out hulls, so the leftover
    // bytes are neither read as a tail nor treated as an error.
    bytes.insert(bytes.end(), {1, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_FALSE(parseMesh(bytes).hasHulls);
}

TEST(ScenegraphMesh, endingAfterGroupsReadsWithoutBindsOrMorphs) {
    MeshSpec spec = meshOfVersion(4);
    spec.end = MeshEnd::AfterGroups;
    scenegraph::Mesh mesh = parseMesh(rcolResource({meshBlock(spec)}));
    EXPECT_EQ(mesh.groups.size(), 1u);
    EXPECT_TRUE(mesh.inverseBinds.empty());
    EXPECT_TRUE(mesh.morphs.empty());
    EXPECT_FALSE(mesh.hasHulls);
}

// The tail is all or nothing. The bounds lie before the cut and are intact, yet they are dropped
// with the hulls, while the morphs ahead of the tail stay.
TEST(ScenegraphMesh, badHullTailCostsOnlyTheHulls) {
    Bytes bytes = rcolResource({meshBlock(meshOfVersion(4))});
    bytes.resize(bytes.size() - 3); // inside the last hull's corners
    scenegraph::Mesh mesh = parseMesh(bytes);
    EXPECT_FALSE(mesh.hasHulls);
    EXPECT_TRUE(mesh.bounds.points.empty());
    EXPECT_TRUE(mesh.hulls.empty());
    EXPECT_EQ(mesh.morphs.size(), 1u);
}

TEST(ScenegraphMesh, floatsOfAnElement) {
    // Ten bytes hold two whole floats and two spare bytes, which are ignored; three bytes hold no
    // float at all.
    EXPECT_EQ(scenegraph::floats({.data = Bytes(10, 0)}).size(), 2u);
    EXPECT_TRUE(scenegraph::floats({.data = Bytes(3, 0)}).empty());
    EXPECT_EQ(failureOf([] { scenegraph::floats({.format = 4, .data = Bytes(4, 0)}); }),
              "scenegraph: element is not made of floats");
}

TEST(ScenegraphMesh, vertexFloatsFollowTheIndexList) {
    scenegraph::Mesh mesh = parseMesh(rcolResource({meshBlock(meshOfVersion(4))}));
    const scenegraph::ElementLink& link = mesh.elementLinks[0];
    // The indices 0, 2, 0 pick three floats apiece: floats 0 to 2, 6 to 8, then 0 to 2 again.
    EXPECT_EQ(scenegraph::vertexFloats(mesh, link, scenegraph::kElementPositions, 0),
              (std::vector<float>{0, 0, 0, 2, 2, 2, 0, 0, 0}));
    scenegraph::ElementLink pastTheData = link;
    // Index 3 would need floats 9 to 11, but there are nine. The result is then empty, not an
    // exception.
    pastTheData.indexLists[0] = {3};
    EXPECT_TRUE(scenegraph::vertexFloats(mesh, pastTheData, scenegraph::kElementPositions, 0).empty());
    EXPECT_TRUE(scenegraph::vertexFloats(mesh, link, scenegraph::kElementNormals, 0).empty());
}

TEST(ScenegraphMesh, secondElementOfAKindIsTakenInTheLinksOrder) {
    scenegraph::Mesh mesh;
    mesh.elements = {{.kind = scenegraph::kElementNormals, .data = floatBytes({1})},
                     {.kind = scenegraph::kElementNormals, .data = floatBytes({2})}};
    // With 9 skipped, element 1 is the link's first element of normals and element 0 its second,
    // so asking for number 1 gives the data {1}. As the link has no index list, the floats come
    // back as stored.
    scenegraph::ElementLink link{.elements = {9, 1, 0}};
    EXPECT_EQ(scenegraph::vertexFloats(mesh, link, scenegraph::kElementNormals, 1), std::vector<float>{1});
    EXPECT_EQ(mesh.find(link, scenegraph::kElementNormals), &mesh.elements[1]); // 9 is past the elements
    EXPECT_EQ(mesh.find(link, scenegraph::kElementPositions), nullptr);
}

} // namespace
} // namespace wrn::test
