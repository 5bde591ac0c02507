#include "scene/zora/face_blend.h"

#include "diag/log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace wrn::scene {
namespace {

using testing::HasSubstr;
using Floats = std::vector<float>;
using Point3 = std::array<float, 3>;

constexpr int kSide = 4; // the generated face is kSide x kSide vertices; vertex y * kSide + x
constexpr std::size_t kVertices = kSide * kSide;

std::vector<std::uint8_t> bytesOf(const Floats& values) {
    std::vector<std::uint8_t> bytes;
    for (float value : values) {
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * b)));
    }
    return bytes;
}

scenegraph::Element element(std::uint32_t kind, const Floats& values, std::uint32_t format) {
    return {.kind = kind, .format = format, .data = bytesOf(values)};
}

float coordinate(int step) { return static_cast<float>(step) / (kSide - 1); }
std::array<float, 2> uvOf(std::size_t vertex) {
    return {coordinate(static_cast<int>(vertex % kSide)), coordinate(static_cast<int>(vertex / kSide))};
}

// A flat grid at z = 0 whose texture coordinates run 0 to 1 across it, its normals all (1, 0, 0) so that a
// recomputed normal shows.
scenegraph::Mesh generatedFace() {
    Floats positions, normals, uvs;
    for (std::size_t i = 0; i < kVertices; ++i) {
        positions.insert(positions.end(), {static_cast<float>(i % kSide) + 0.3f, static_cast<float>(i / kSide), 0});
        normals.insert(normals.end(), {1, 0, 0});
        const auto uv = uvOf(i);
        uvs.insert(uvs.end(), {uv[0], uv[1]});
    }
    scenegraph::Group group{.primitive = 2, .link = 0};
    for (std::uint16_t y = 0; y + 1 < kSide; ++y)
        for (std::uint16_t x = 0; x + 1 < kSide; ++x) {
            const std::uint16_t a = y * kSide + x;
            group.indices.insert(group.indices.end(),
                                 {a, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + kSide)});
        }
    scenegraph::Mesh mesh;
    mesh.elements = {element(scenegraph::kElementPositions, positions, 2),
                     element(scenegraph::kElementNormals, normals, 2),
                     element(scenegraph::kElementTextureCoordinates, uvs, 1)};
    mesh.elementLinks = {{.elements = {0, 1, 2}}};
    mesh.groups = {group};
    return mesh;
}

// Every element's bytes, to show a mesh left as it was.
std::vector<std::vector<std::uint8_t>> dataOf(const scenegraph::Mesh& mesh) {
    std::vector<std::vector<std::uint8_t>> data;
    for (const scenegraph::Element& e : mesh.elements)
        data.push_back(e.data);
    return data;
}

Floats floatsOf(const scenegraph::Element& e) { return scenegraph::floats(e); }
Point3 at(const Floats& values, std::size_t vertex) {
    return {values[3 * vertex], values[3 * vertex + 1], values[3 * vertex + 2]};
}
Point3 positionOf(const scenegraph::Mesh& mesh, std::size_t vertex) { return at(floatsOf(mesh.elements[0]), vertex); }
Point3 normalOf(const scenegraph::Mesh& mesh, std::size_t vertex) { return at(floatsOf(mesh.elements[1]), vertex); }

// Parent offsets that differ per vertex: the first parent's (0.01 i, 0, 1), the second's (0, 0.02 i, -1).
Point3 firstOffset(std::size_t i) { return {0.01f * static_cast<float>(i), 0, 1}; }
Point3 secondOffset(std::size_t i) { return {0, 0.02f * static_cast<float>(i), -1}; }

faceshape::FaceShape parentShape(bool first, std::array<std::uint8_t, 3> key = {5, 0, 0}) {
    faceshape::FaceShape::Mesh entry{.key = key, .points = {}};
    for (std::size_t i = 0; i < kVertices; ++i)
        entry.points.push_back({first ? firstOffset(i) : secondOffset(i), uvOf(i)});
    return {.meshes = {entry}};
}

Point3 moved(const Point3& base, const Point3& offset) {
    return {base[0] + offset[0], base[1] + offset[1], base[2] + offset[2]};
}

std::vector<MaskPoint> region(std::initializer_list<std::size_t> vertices, float weight = 1.0f) {
    std::vector<MaskPoint> points;
    for (std::size_t vertex : vertices)
        points.push_back({uvOf(vertex)[0], uvOf(vertex)[1], weight});
    return points;
}

class BabyFace : public testing::Test {
protected:
    void blend(const FaceChoices& choices, const RegionMasks& masks, const std::vector<FacePair>& pairs) {
        blendBabyFace(mesh, first, second, choices, masks, pairs);
    }
    Point3 base(std::size_t vertex) const { return positionOf(original, vertex); }

    scenegraph::Mesh original = generatedFace();
    scenegraph::Mesh mesh = generatedFace();
    std::optional<faceshape::FaceShape> first = parentShape(true);
    std::optional<faceshape::FaceShape> second = parentShape(false);
    RegionMasks masks{{"nose", region({5})},
                      {"mouth", region({6})},
                      {"brow", region({9})},
                      {"eyes", region({10})},
                      {"ears", region({13})}};
    std::vector<FacePair> pairs{{"nose", "mouth", "", ""}, {"brow", "eyes", "", ""}, {"jaw", "ears", "", ""}};
};

TEST_F(BabyFace, BlendsOnlyWithChoicesAndBothParentsBabyFaces) {
    EXPECT_TRUE(blendsBabyFace(first, second, {{"nose", false}}));
    EXPECT_FALSE(blendsBabyFace(first, second, {}));
    EXPECT_FALSE(blendsBabyFace(first, std::nullopt, {{"nose", false}}));
    EXPECT_FALSE(blendsBabyFace(first, parentShape(false, {5, 0, 15}), {{"nose", false}}));

    blend({}, masks, pairs);
    EXPECT_EQ(dataOf(mesh), dataOf(original)) << "no choices";
    second = parentShape(false, {5, 0, 15});
    blend({{"nose", false}}, masks, pairs);
    EXPECT_EQ(dataOf(mesh), dataOf(original)) << "a parent without a (5, 0, 0) face";
}

TEST_F(BabyFace, TakesRegionsNamedFalseFromTheSecondParentAndTheOthersFromTheFirst) {
    blend({{"nose", false}, {"mouth", true}, {"ears", false}}, masks, pairs);
    EXPECT_EQ(positionOf(mesh, 5), moved(base(5), secondOffset(5)));
    EXPECT_EQ(positionOf(mesh, 6), moved(base(6), firstOffset(6)));
    EXPECT_EQ(positionOf(mesh, 9), moved(base(9), firstOffset(9))) << "not among the choices";
    EXPECT_EQ(positionOf(mesh, 10), moved(base(10), firstOffset(10)));
    EXPECT_EQ(positionOf(mesh, 13), base(13)) << "its partner has no mask, so the pair is passed over";
    for (std::size_t vertex : {0u, 4u, 7u, 15u})
        EXPECT_EQ(positionOf(mesh, vertex), base(vertex)) << vertex;
}

TEST_F(BabyFace, BlendsARegionOfTwoPairsOnce) {
    masks["nose"] = region({5}, 0.5f);
    blend({{"nose", false}}, masks, {{"nose", "mouth", "", ""}, {"nose", "brow", "", ""}});
    const Point3 parent = moved(base(5), secondOffset(5));
    for (std::size_t axis = 0; axis < 3; ++axis)
        EXPECT_EQ(positionOf(mesh, 5)[axis], 0.5f * base(5)[axis] + 0.5f * parent[axis]) << axis;
}

TEST_F(BabyFace, MovesFromAThousandthInSinglePrecision) {
    masks["nose"] = region({5}, 0.001f);
    masks["mouth"] = region({6}, 0.0009f);
    blend({{"nose", true}, {"mouth", false}}, masks, pairs);
    const Point3 parent = moved(base(5), firstOffset(5));
    bool otherInDouble = false;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const float w = 0.001f;
        EXPECT_EQ(positionOf(mesh, 5)[axis], (1.0f - w) * base(5)[axis] + w * parent[axis]) << axis;
        const double wide = (1.0 - w) * base(5)[axis] + double{w} * parent[axis];
        otherInDouble |= static_cast<float>(wide) != positionOf(mesh, 5)[axis];
    }
    EXPECT_TRUE(otherInDouble) << "the fixture should tell single from double precision";
    EXPECT_EQ(positionOf(mesh, 6), base(6));
}

TEST_F(BabyFace, KeepsHairNeckVerticesWhereTheBaseHadThem) {
    masks["hairneck"] = region({5}, 0.5f);
    blend({{"nose", false}}, masks, pairs);
    EXPECT_EQ(positionOf(mesh, 5), base(5));
    EXPECT_EQ(positionOf(mesh, 6), moved(base(6), firstOffset(6)));
}

TEST_F(BabyFace, TellsAZeroCoordinateFromANegativeZero) {
    for (faceshape::Point& point : first->meshes[0].points)
        point.uv[0] = point.uv[0] == 0.0f ? -0.0f : point.uv[0];
    masks["nose"] = region({0, 4});
    blend({{"nose", true}}, masks, {{"nose", "mouth", "", ""}});
    EXPECT_EQ(positionOf(mesh, 0), base(0));
    EXPECT_EQ(positionOf(mesh, 4), base(4));
    EXPECT_EQ(positionOf(mesh, 6), moved(base(6), firstOffset(6)));
    blend({{"nose", false}}, masks, {{"nose", "mouth", "", ""}});
    EXPECT_EQ(positionOf(mesh, 0), moved(base(0), secondOffset(0)));
}

TEST_F(BabyFace, LeavesTheMeshWhenAWriteBackWouldChangeItsSize) {
    mesh.elements[0].data.insert(mesh.elements[0].data.end(), {0, 0});
    original = mesh;
    blend({{"nose", false}}, masks, pairs);
    EXPECT_EQ(dataOf(mesh), dataOf(original));
}

// Corners 0 (0, 0, 0), 1 (1, 0, 0), 2 (0, 1, 0), 3 (0, 0, 3) and 4 used by no triangle.
scenegraph::Mesh normalsFace() {
    const Floats positions{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 3, 5, 5, 5};
    const Floats uvs{0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f, 0.4f, 0.4f, 0.5f, 0.5f};
    scenegraph::Mesh mesh;
    mesh.elements = {element(scenegraph::kElementPositions, positions, 2),
                     element(scenegraph::kElementNormals, Floats(15, 9.0f), 2),
                     element(scenegraph::kElementTextureCoordinates, uvs, 1),
                     element(scenegraph::kElementPositions, Floats(15, 1.0f), 2)};
    mesh.elementLinks = {{.elements = {0, 1, 2}}, {.elements = {3, 1, 2}}};
    mesh.groups = {
        {.primitive = 1, .link = 0, .indices = {4, 3, 2}}, // not a triangle list
        {.primitive = 2, .link = 0, .indices = {0, 1, 2, 0, 3, 1, 1, 1, 2, 0, 1, 7, 4}},
        {.primitive = 2, .link = 1, .indices = {0, 2, 3}}, // another link's triangles
    };
    return mesh;
}

TEST(FaceNormals, AreUnitSumsOfUnitTriangleNormals) {
    scenegraph::Mesh mesh = normalsFace();
    const faceshape::FaceShape parent{.meshes = {{.key = {5, 0, 0}, .points = {}}}};
    blendBabyFace(mesh, parent, parent, {{"nose", true}}, {{"normals", {{0.3f, 0.3f, 0.5f}}}}, {});
    const float half = 1.0f / std::sqrt(2.0f);
    const auto near = [](const Point3& a, const Point3& b) {
        for (std::size_t axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(a[axis], b[axis], 1e-6f) << axis;
    };
    // Triangle 0 1 2 faces +z, 0 3 1 faces +y whatever its size; 1 1 2 is degenerate and 0 1 7 reaches past.
    near(normalOf(mesh, 0), {0, half, half});
    near(normalOf(mesh, 1), {0, half, half});
    near(normalOf(mesh, 3), {0, 1, 0});
    EXPECT_EQ(normalOf(mesh, 2), (Point3{9, 9, 9})) << "in the normals region";
    EXPECT_EQ(normalOf(mesh, 4), (Point3{9, 9, 9})) << "in no triangle";
}

TEST(FaceTemplate, MovesBaseVerticesOntoTheLastMatchingTemplateVertex) {
    scenegraph::Mesh mesh = generatedFace();
    const scenegraph::Mesh original = mesh;
    const auto uvs = [](std::initializer_list<std::size_t> vertices) {
        Floats values;
        for (std::size_t v : vertices)
            values.insert(values.end(), {uvOf(v)[0], uvOf(v)[1]});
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
    faceTemplate.elementLinks = {{.elements = {0, 1}}, {.elements = {2, 3}}, {.elements = {4, 5}}};
    applyFaceTemplate(mesh, faceTemplate, {{"hairneck", region({7}, 0.2f)}});
    EXPECT_EQ(positionOf(mesh, 5), (Point3{100, 0, 0}));
    EXPECT_EQ(positionOf(mesh, 6), (Point3{200, 0, 0})) << "the second link wins";
    EXPECT_EQ(positionOf(mesh, 7), positionOf(original, 7)) << "hairneck";
    EXPECT_EQ(positionOf(mesh, 9), positionOf(original, 9)) << "a link of unequal counts";
    EXPECT_NE(normalOf(mesh, 0), normalOf(original, 0)) << "normals are recomputed";
}

TEST(FaceEdits, LeaveSharedVerticesAloneAndWarnOnceEach) {
    scenegraph::Mesh mesh = generatedFace();
    mesh.elementLinks[0].indexLists[2] = {0, 1};
    const scenegraph::Mesh original = mesh;
    const std::optional<faceshape::FaceShape> first = parentShape(true), second = parentShape(false);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 2; ++i) {
        blendBabyFace(mesh, first, second, {{"nose", false}}, {{"nose", region({5})}}, {{"nose", "nose", "", ""}});
        applyFaceTemplate(mesh, generatedFace(), {});
    }
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_EQ(dataOf(mesh), dataOf(original));
    for (const std::string text :
         {"newborn face: the base face's vertices are shared in a way not read, so it isn't blended",
          "face template: the base face's vertices are shared in a way not read, so it isn't changed"}) {
        EXPECT_THAT(warnings, HasSubstr(text));
        EXPECT_EQ(warnings.find(text), warnings.rfind(text)) << "once";
    }
}

} // namespace
} // namespace wrn::scene
