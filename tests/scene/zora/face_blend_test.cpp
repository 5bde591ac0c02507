/*
 * Exercises the baby face blend and the face template edit on small in-memory meshes. The fixture
 * keeps an untouched copy beside the mesh being edited, so an expected position is written as the
 * base position moved by one parent's offset. Regions arrive as weighted points in
 * texture-coordinate space, while the pairs decide which of them are visited and the choices
 * decide which parent each comes from. Later tests build their own meshes to pin down how normals
 * are recomputed, how template vertices find their base vertices, and when an edit is refused with
 * a warning.
 */
#include "scene/zora/face_blend.h"

#include "support/generated_face.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace wrn::scene {
namespace {

using Floats = std::vector<float>;

scenegraph::Element element(std::uint32_t kind, const Floats& values, std::uint32_t format) {
    return test::floatElement(kind, values, format);
}
std::vector<MaskPoint> region(std::initializer_list<std::size_t> vertices, float weight = 1.0f) {
    return test::regionOf(vertices, weight);
}

class BabyFace : public testing::Test {
protected:
    // Edits mesh in place, so a second call within one test starts from the result of the first.
    void blend(const FaceChoices& choices, const RegionMasks& masks, const std::vector<FacePair>& pairs) {
        blendBabyFace(mesh, first, second, choices, masks, pairs);
    }
    // Reads from original and not from mesh, so it still gives the unblended position after
    // blend() has run. A test that alters mesh beforehand has to copy it into original as well, or
    // it compares against the wrong start.
    test::FacePoint base(std::size_t vertex) const { return test::positionOf(original, vertex); }

    scenegraph::Mesh original = test::generatedFace();
    scenegraph::Mesh mesh = test::generatedFace();
    std::optional<faceshape::FaceShape> first = test::parentShape(true);
    std::optional<faceshape::FaceShape> second = test::parentShape(false);
    RegionMasks masks{{"nose", region({5})},
                      {"mouth", region({6})},
                      {"brow", region({9})},
                      {"eyes", region({10})},
                      {"ears", region({13})}};
    // "jaw" deliberately has no entry in masks, while its partner "ears" has one. That covers a
    // pair of which just one half can be found.
    std::vector<FacePair> pairs{{"nose", "mouth", "", ""}, {"brow", "eyes", "", ""}, {"jaw", "ears", "", ""}};
};

// Three conditions must hold together: at least one choice, two parent shapes, and a mesh keyed
// (5, 0, 0) in both of them. Each refusal below breaks one of these.
TEST_F(BabyFace, BlendsOnlyWithChoicesAndBothParentsBabyFaces) {
    EXPECT_TRUE(blendsBabyFace(first, second, {{"nose", false}}));
    EXPECT_FALSE(blendsBabyFace(first, second, {}));
    EXPECT_FALSE(blendsBabyFace(first, std::nullopt, {{"nose", false}}));
    EXPECT_FALSE(blendsBabyFace(first, test::parentShape(false, {5, 0, 15}), {{"nose", false}}));

    blend({}, masks, pairs);
    EXPECT_EQ(test::elementBytes(mesh), test::elementBytes(original)) << "no choices";
    second = test::parentShape(false, {5, 0, 15});
    blend({{"nose", false}}, masks, pairs);
    EXPECT_EQ(test::elementBytes(mesh), test::elementBytes(original)) << "a parent without a (5, 0, 0) face";
}

// A region without a choice counts as if it were true: brow and eyes are missing from the choices
// and still move by the first parent's offset. The false for "ears" has no effect, because a pair
// is skipped whole when one of its masks is missing.
TEST_F(BabyFace, TakesRegionsNamedFalseFromTheSecondParentAndTheOthersFromTheFirst) {
    blend({{"nose", false}, {"mouth", true}, {"ears", false}}, masks, pairs);
    EXPECT_EQ(test::positionOf(mesh, 5), test::moved(base(5), test::secondOffset(5)));
    EXPECT_EQ(test::positionOf(mesh, 6), test::moved(base(6), test::firstOffset(6)));
    EXPECT_EQ(test::positionOf(mesh, 9), test::moved(base(9), test::firstOffset(9))) << "not among the choices";
    EXPECT_EQ(test::positionOf(mesh, 10), test::moved(base(10), test::firstOffset(10)));
    EXPECT_EQ(test::positionOf(mesh, 13), base(13)) << "its partner has no mask, so the pair is passed over";
    for (std::size_t vertex : {0u, 4u, 7u, 15u})
        EXPECT_EQ(test::positionOf(mesh, vertex), base(vertex)) << vertex;
}

TEST_F(BabyFace, BlendsARegionOfTwoPairsOnce) {
    masks["nose"] = region({5}, 0.5f);
    // "nose" stands in both pairs. Blended once at weight 0.5, the vertex lies halfway between
    // base and parent; a second pass over the result would leave 0.25 of the base and 0.75 of the
    // parent.
    blend({{"nose", false}}, masks, {{"nose", "mouth", "", ""}, {"nose", "brow", "", ""}});
    const test::FacePoint parent = test::moved(base(5), test::secondOffset(5));
    for (std::size_t axis = 0; axis < 3; ++axis)
        EXPECT_EQ(test::positionOf(mesh, 5)[axis], 0.5f * base(5)[axis] + 0.5f * parent[axis]) << axis;
}

// The threshold includes its own value: weight 0.001 moves vertex 5, while 0.0009 leaves vertex 6
// exactly at its base.
TEST_F(BabyFace, MovesFromAThousandthInSinglePrecision) {
    masks["nose"] = region({5}, 0.001f);
    masks["mouth"] = region({6}, 0.0009f);
    blend({{"nose", true}, {"mouth", false}}, masks, pairs);
    const test::FacePoint parent = test::moved(base(5), test::firstOffset(5));
    // Set when the double-precision formula rounds to another float on at least one axis. If both
    // formulas agreed on all three axes, the exact comparison in the loop couldn't tell which
    // precision the blend uses.
    bool otherInDouble = false;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const float w = 0.001f;
        EXPECT_EQ(test::positionOf(mesh, 5)[axis], (1.0f - w) * base(5)[axis] + w * parent[axis]) << axis;
        const double wide = (1.0 - w) * base(5)[axis] + double{w} * parent[axis];
        otherInDouble |= static_cast<float>(wide) != test::positionOf(mesh, 5)[axis];
    }
    EXPECT_TRUE(otherInDouble) << "the fixture should tell single from double precision";
    EXPECT_EQ(test::positionOf(mesh, 6), base(6));
}

TEST_F(BabyFace, KeepsHairNeckVerticesWhereTheBaseHadThem) {
    // "hairneck" appears in neither pairs nor choices; its mask alone takes effect. Its weight of
    // 0.5 doesn't give a half blend but puts vertex 5 fully back, while vertex 6 from the same
    // pair still moves.
    masks["hairneck"] = region({5}, 0.5f);
    blend({{"nose", false}}, masks, pairs);
    EXPECT_EQ(test::positionOf(mesh, 5), base(5));
    EXPECT_EQ(test::positionOf(mesh, 6), test::moved(base(6), test::firstOffset(6)));
}

TEST_F(BabyFace, TellsAZeroCoordinateFromANegativeZero) {
    // The == comparison treats both zeros as equal, so each zero u in the first parent becomes
    // -0.0 while the base keeps 0.0. Vertices 0 and 4 then find no partner in that parent and stay
    // put.
    for (faceshape::Point& point : first->meshes[0].points)
        point.uv[0] = point.uv[0] == 0.0f ? -0.0f : point.uv[0];
    masks["nose"] = region({0, 4});
    blend({{"nose", true}}, masks, {{"nose", "mouth", "", ""}});
    EXPECT_EQ(test::positionOf(mesh, 0), base(0));
    EXPECT_EQ(test::positionOf(mesh, 4), base(4));
    EXPECT_EQ(test::positionOf(mesh, 6), test::moved(base(6), test::firstOffset(6)));
    // With the unchanged second parent, vertex 0 does move. This shows that the mask reached it
    // before too, and that just the match with the first parent's point had failed.
    blend({{"nose", false}}, masks, {{"nose", "mouth", "", ""}});
    EXPECT_EQ(test::positionOf(mesh, 0), test::moved(base(0), test::secondOffset(0)));
}

TEST_F(BabyFace, LeavesTheMeshWhenAWriteBackWouldChangeItsSize) {
    // Two bytes are less than one float, so data rebuilt from whole floats would come out shorter
    // than what was read. Copying mesh to original afterwards makes the test demand that the two
    // bytes survive.
    mesh.elements[0].data.insert(mesh.elements[0].data.end(), {0, 0});
    original = mesh;
    blend({{"nose", false}}, masks, pairs);
    EXPECT_EQ(test::elementBytes(mesh), test::elementBytes(original));
}

TEST_F(BabyFace, LeavesAFaceOfPackedPositionsAlone) {
    // Only the format number changes and the bytes remain those of floats, so the refusal has to
    // come from the format.
    mesh.elements[0].format = 4; // four bytes a value: not floats
    original = mesh;
    blend({{"nose", false}}, masks, pairs);
    EXPECT_EQ(test::elementBytes(mesh), test::elementBytes(original));
}

// Corners 0 (0, 0, 0), 1 (1, 0, 0), 2 (0, 1, 0), 3 (0, 0, 3) and 4 used by no triangle.
scenegraph::Mesh normalsFace() {
    const Floats positions{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 3, 5, 5, 5};
    const Floats uvs{0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f, 0.4f, 0.4f, 0.5f, 0.5f};
    scenegraph::Mesh mesh;
    // Both links share normals element 1 but have positions of their own, elements 0 and 3.
    // Triangles of one link must therefore not be mixed into the normals of the other.
    mesh.elements = {element(scenegraph::kElementPositions, positions, 2),
                     element(scenegraph::kElementNormals, Floats(15, 9.0f), 2),
                     element(scenegraph::kElementTextureCoordinates, uvs, 1),
                     element(scenegraph::kElementPositions, Floats(15, 1.0f), 2)};
    mesh.elementLinks = {{.elements = {0, 1, 2}}, {.elements = {3, 1, 2}}};
    // The second group has 13 indices: four triangles and a leftover 4 that must not start
    // another. Counting the first group would give corner 4 a normal, and counting the last
    // group's 0 2 3 with link 0's positions would add +x to corners 0 and 3.
    mesh.groups = {
        {.primitive = 1, .link = 0, .indices = {4, 3, 2}}, // not a triangle list
        {.primitive = 2, .link = 0, .indices = {0, 1, 2, 0, 3, 1, 1, 1, 2, 0, 1, 7, 4}},
        {.primitive = 2, .link = 1, .indices = {0, 2, 3}}, // another link's triangles
    };
    return mesh;
}

TEST(FaceNormals, AreUnitSumsOfUnitTriangleNormals) {
    scenegraph::Mesh mesh = normalsFace();
    // The parent has the required key but no points, so the blend goes ahead without moving a
    // vertex, and what changes is the normals alone.
    const faceshape::FaceShape parent{.meshes = {{.key = {5, 0, 0}, .points = {}}}};
    blendBabyFace(mesh, parent, parent, {{"nose", true}}, {{"normals", {{0.3f, 0.3f, 0.5f}}}}, {});
    // Corners 0 and 1 sum +z and +y to (0, 1, 1), which normalizes to about 0.707 each. Without
    // making each triangle's normal unit length first, the larger triangle would weigh more: (0,
    // 3, 1) would give about (0, 0.949, 0.316).
    const float half = 1.0f / std::sqrt(2.0f);
    const auto near = [](const test::FacePoint& a, const test::FacePoint& b) {
        for (std::size_t axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(a[axis], b[axis], 1e-6f) << axis;
    };
    // Triangle 0 1 2 faces +z, 0 3 1 faces +y whatever its size; 1 1 2 is degenerate and 0 1 7 reaches past.
    near(test::normalOf(mesh, 0), {0, half, half});
    near(test::normalOf(mesh, 1), {0, half, half});
    near(test::normalOf(mesh, 3), {0, 1, 0});
    EXPECT_EQ(test::normalOf(mesh, 2), (test::FacePoint{9, 9, 9})) << "in the normals region";
    EXPECT_EQ(test::normalOf(mesh, 4), (test::FacePoint{9, 9, 9})) << "in no triangle";
}

TEST(FaceTemplate, MovesBaseVerticesOntoTheLastMatchingTemplateVertex) {
    scenegraph::Mesh mesh = test::generatedFace();
    const scenegraph::Mesh original = mesh;
    // Gives template vertices the texture coordinates of chosen base vertices, since matching goes
    // by coordinates and not by vertex number.
    const auto uvs = [](std::initializer_list<std::size_t> vertices) {
        Floats values;
        for (std::size_t v : vertices)
            values.insert(values.end(), {test::faceUv(v)[0], test::faceUv(v)[1]});
        return values;
    };
    scenegraph::Mesh faceTemplate;
    faceTemplate.elements = {
        element(scenegraph::kElementPositions, {100, 0, 0, 101, 0, 0, 102, 0, 0}, 2),
        element(scenegraph::kElementTextureCoordinates, uvs({5, 6, 7}), 1),
        element(scenegraph::kElementPositions, {200, 0, 0}, 2),
        element(scenegraph::kElementTextureCoordinates, uvs({6}), 1),
        element(scenegraph::kElementPositions, {300, 0, 0, 301, 0, 0}, 2),
        element(scenegraph::kElementTextureCoordinates, uvs({9, 10, 11}), 1),
    };
    // Links are applied in order, so vertex 6 goes to 101 and then to 200. The third link has two
    // positions for three coordinates and is skipped whole, even for vertices 9 and 10, which do
    // have a position.
    faceTemplate.elementLinks = {{.elements = {0, 1}}, {.elements = {2, 3}}, {.elements = {4, 5}}};
    // A weight of 0.2 is enough to hold vertex 7 back entirely.
    applyFaceTemplate(mesh, faceTemplate, {{"hairneck", region({7}, 0.2f)}});
    EXPECT_EQ(test::positionOf(mesh, 5), (test::FacePoint{100, 0, 0}));
    EXPECT_EQ(test::positionOf(mesh, 6), (test::FacePoint{200, 0, 0})) << "the second link wins";
    EXPECT_EQ(test::positionOf(mesh, 7), test::positionOf(original, 7)) << "hairneck";
    EXPECT_EQ(test::positionOf(mesh, 9), test::positionOf(original, 9)) << "a link of unequal counts";
    EXPECT_NE(test::normalOf(mesh, 0), test::normalOf(original, 0)) << "normals are recomputed";
}

TEST(FaceEdits, LeaveSharedVerticesAloneAndWarnOnceEach) {
    scenegraph::Mesh mesh = test::generatedFace();
    // Gives the texture coordinates an index list of their own, so a vertex number no longer means
    // the same entry in each element.
    mesh.elementLinks[0].indexLists[2] = {0, 1};
    const scenegraph::Mesh original = mesh;
    const std::optional<faceshape::FaceShape> first = test::parentShape(true), second = test::parentShape(false);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 2; ++i) {
        blendBabyFace(mesh, first, second, {{"nose", false}}, {{"nose", region({5})}}, {{"nose", "nose", "", ""}});
        applyFaceTemplate(mesh, test::generatedFace(), {});
    }
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_EQ(test::elementBytes(mesh), test::elementBytes(original));
    for (const std::string text :
         {"newborn face: the base face's vertices are shared in a way not read, so it isn't blended",
          "face template: the base face's vertices are shared in a way not read, so it isn't changed"}) {
        EXPECT_THAT(warnings, testing::HasSubstr(text));
        // Equal first and last positions mean one occurrence, but also hold when the text is
        // absent, so the substring check above is needed too.
        EXPECT_EQ(warnings.find(text), warnings.rfind(text)) << "once";
    }
}

} // namespace
} // namespace wrn::scene
