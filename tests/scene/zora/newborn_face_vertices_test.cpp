/*
 * Checks the face vertices computed for a newborn blended from two parents and for a made face
 * with or without a template. The fixture gathers a base face, regions and templates in an install
 * and opens it as assets; the tests then compare the returned positions and normals with values
 * worked out here. Positions must match exactly, while recomputed normals are held within 1e-6 of
 * a slower double-precision working. Two further tests call the normal computation directly, on
 * six hand-worked points and on a 500-vertex grid. Stderr is captured too, since newborn refusals
 * must be silent and a damaged template reported once.
 */
#include "scene/zora/newborn_face_shape.h"

#include "scene/zora/face_meshes.h"
#include "scene/zora/face_shape_fixture.h"
#include "scene/zora/outfit_catalog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wrn::scene {
namespace {

using VertexKey = std::array<std::uint8_t, 3>;
using Normal = std::array<double, 3>;

// Each vertex its own normal, none of unit length, so that a kept normal and a recomputed one tell apart.
test::FaceFloats storedNormals() {
    test::FaceFloats normals;
    // The floats lie flat, so vertex i owns entries 3i to 3i + 2; vertex 5 gets (0.55, -0.25,
    // 0.125).
    for (std::size_t i = 0; i < test::kFaceVertices; ++i)
        normals.insert(normals.end(), {0.5f + 0.01f * static_cast<float>(i), -0.25f, 0.125f});
    return normals;
}

const std::vector<std::uint16_t>& gridEntries() {
    // The static copy outlives the temporary mesh it is read from, so the returned reference stays
    // valid between calls.
    static const std::vector<std::uint16_t> entries = test::generatedFace().groups.front().indices;
    return entries;
}

// Worked apart from the code under test: per vertex, its triangles found by a search of the whole list.
test::FaceFloats referenceNormals(const test::FaceFloats& positions, const std::vector<std::uint16_t>& entries,
                                  const test::FaceFloats& old, const test::FaceFloats& keep) {
    // Takes a place in the index list, not a vertex number. The floats are widened to double here,
    // before any arithmetic.
    const auto corner = [&](std::size_t entry) {
        const std::size_t v = entries[entry];
        return Normal{positions[3 * v], positions[3 * v + 1], positions[3 * v + 2]};
    };
    // Starting from the old normals covers every vertex skipped below: a kept one, one in no
    // triangle, and one past the end of keep.
    test::FaceFloats normals = old;
    for (std::size_t vertex = 0; vertex < keep.size(); ++vertex) {
        // Any weight above zero keeps the normal, however small; zero and negative weights are
        // recomputed.
        if (keep[vertex] > 0.0f) continue;
        std::vector<Normal> found;
        // The bound drops one or two trailing entries that make no triangle: with 11 entries t
        // takes 0, 3 and 6.
        for (std::size_t t = 0; t + 3 <= entries.size(); t += 3) {
            if (entries[t] != vertex && entries[t + 1] != vertex && entries[t + 2] != vertex) continue;
            const Normal a = corner(t), b = corner(t + 1), c = corner(t + 2);
            const Normal u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            // Cross product of the two edges leaving a, so the winding sets the sign: (0,0,0),
            // (1,0,0), (0,1,0) gives (0,0,1), and swapping the last two points gives (0,0,-1).
            const Normal n{u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
            const double length = std::hypot(n[0], n[1], n[2]);
            // A vertex repeated within one triangle is a corner for each time it appears.
            const int times = (entries[t] == vertex) + (entries[t + 1] == vertex) + (entries[t + 2] == vertex);
            // Normals are brought to unit length before summing, so large and small triangles
            // count alike. A triangle without area adds a zero normal but still counts as found,
            // so a vertex lying only in such triangles ends at (0,0,0) instead of keeping its old
            // normal.
            for (int i = 0; i < times; ++i)
                found.push_back(length == 0.0 ? Normal{} : Normal{n[0] / length, n[1] / length, n[2] / length});
        }
        if (found.empty()) continue;
        Normal result = found.front();
        // A single corner needs no second division, as its normal is already of unit length or
        // zero.
        if (found.size() > 1) {
            Normal sum{};
            for (const Normal& n : found)
                for (int axis = 0; axis < 3; ++axis)
                    sum[axis] += n[axis];
            const double length = std::hypot(sum[0], sum[1], sum[2]);
            // Opposite normals can cancel to exactly zero; the zero sum is then kept, because
            // dividing by its length would give NaN.
            result = length == 0.0 ? sum : Normal{sum[0] / length, sum[1] / length, sum[2] / length};
        }
        for (int axis = 0; axis < 3; ++axis)
            normals[3 * vertex + axis] = static_cast<float>(result[axis]);
    }
    return normals;
}

void expectNormalsNear(const test::FaceFloats& actual, const test::FaceFloats& expected) {
    // A failed ASSERT returns from this helper only, before the loop can index past the shorter
    // array; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6f) << "vertex " << i / 3 << " axis " << i % 3;
}

// Keep weight 1 for vertex 5 (the "normals" region), 0 for the others.
test::FaceFloats keepOnlyFive() {
    test::FaceFloats keep(test::kFaceVertices, 0.0f);
    keep[5] = 1.0f;
    return keep;
}

// The two regions form one pair, so a choice made for the cheeks can be checked against what
// happens to the nose.
const FaceInfo kNoseAndCheeks{.pairs = {{"nose", "cheeks", "", ""}}, .ranges = {}};

class NewFaceVertices : public testing::Test {
protected:
    // The base face of every age but those the part's "age" leaves out, level 15 raised by 0.5.
    void faces(const std::string& age = "63") {
        // Age is a bit mask: 63 sets bits 0 to 5 for age indexes 0 to 5, and 31 leaves index 5
        // out. Vertex 5 lies in both the nose and the normals region, so one vertex can show a
        // moved position together with a kept normal.
        install.baseFace(100, "face", {{"age", age}}, 0.0f, 0.5f, storedNormals());
        install.region(1, "nose", {{5, 255}, {6, 255}});
        install.region(2, "cheeks", {{9, 255}, {10, 255}});
        install.region(3, "normals", {{5, 255}});
    }
    // Kept apart from faces() so that a test can install the face without its FaceInfo.
    void info() { install.skinResources.push_back(test::faceInfoResource(1, kNoseAndCheeks)); }
    // Comes after the resources are added, since assets is built from install; until then assets
    // is null.
    void open() { assets = install.open(); }
    // The template "Round" of adults of gender bits 2, level 0 only: the face raised by 2.
    void faceTemplate() {
        // The template is reached through a chain: the catalog entry's key names part 20,
        // shapekeyidx 0 picks the first link of reference list 20, and that link leads to the
        // shape and its raised mesh. Age 8 is bit 3, so it answers to age index 3.
        install.skinResources.push_back(test::partResource(20, {{"shapekeyidx", "0"}}));
        install.references(20, {test::FaceShapeInstall::shapeLink("tmpl_x_shpe")});
        install.model("tmpl_x_shpe", "tmpl_x_gmnd", test::faceGroup(2.0f));
        parts = {{.key = test::partLink(20), .age = 8, .gender = 2, .species = 1, .family = "Round"}};
    }
    FaceMesh baseFace(std::uint32_t ageFlag, std::uint32_t genderBits, bool level15) {
        // Both lookups are dereferenced unchecked, so ask only for a face the test has installed.
        return *faceMesh(*meshOfNode(*assets, baseFaceNode(*assets, ageFlag, genderBits, level15, "")));
    }

    // Declared before assets, and so destroyed after it: the opened assets never outlive the
    // install they came from.
    test::FaceShapeInstall install;
    std::unique_ptr<Assets> assets;
    std::vector<CatalogPart> parts{};
};

TEST_F(NewFaceVertices, NewbornPositionsAreTheBlendAndOnlyTheNormalsRegionKeepsItsNormals) {
    faces();
    info();
    open();
    // Each key reads age index, gender, level. Both parents carry levels 0 and 15, so the loop
    // below can look up either one.
    const faceshape::FaceShape first = test::parentFaces(true, {{3, 1, 0}, {3, 1, 15}});
    const faceshape::FaceShape second = test::parentFaces(false, {{3, 1, 0}, {3, 1, 15}});
    // Only the cheeks are named, as not the first parent's. The nose has no choice of its own and
    // is expected from the first parent.
    const FaceChoices choices{{"cheeks", false}};
    for (const bool level15 : {false, true}) {
        const std::uint8_t level = level15 ? 15 : 0;
        const std::optional<NewbornFaceVertices> vertices =
            newbornFaceVertices(*assets, first, second, choices, "", 3, 1, level15);
        ASSERT_TRUE(vertices) << level15;
        const FaceMesh face = baseFace(8, 1, level15);
        const RegionMasks masks = cornerMasks(*assets, 8, level15);
        // Exact equality is meant here: the result must be the same blend as a direct call with
        // the same face, masks and choices.
        EXPECT_EQ(vertices->positions, blendFace(face, *first.find(3, 1, level), *second.find(3, 1, level),
                                                 {{3, 1, level}, kNoseAndCheeks, masks, choices}));
        // The first parent moves z by +1 and the second by -1 from the base height. At level 15
        // the nose is therefore at 0.5 + 1 = 1.5 and the cheeks at 0.5 - 1 = -0.5.
        const float base = level15 ? 0.5f : 0.0f;
        EXPECT_FLOAT_EQ(vertices->positions[3 * 5 + 2], base + 1.0f) << "the nose from the first parent";
        EXPECT_FLOAT_EQ(vertices->positions[3 * 9 + 2], base - 1.0f) << "the cheeks from the second";
        EXPECT_EQ(test::pointOf(vertices->normals, 5), test::pointOf(storedNormals(), 5)) << "moved, yet kept";
        EXPECT_EQ(test::pointOf(vertices->normals, 15), test::pointOf(storedNormals(), 15)) << "in no triangle";
        expectNormalsNear(vertices->normals,
                          referenceNormals(vertices->positions, gridEntries(), storedNormals(), keepOnlyFive()));
    }
}

TEST_F(NewFaceVertices, NewbornRefusalsGiveNoneWithoutALogLine) {
    faces("31"); // no base face of age index 5
    info();
    open();
    // The parents do have an entry for age index 5, so the "no base face" case can fail only for
    // want of the installed face.
    const std::vector<VertexKey> both{{3, 0, 0}, {5, 0, 0}};
    const faceshape::FaceShape first = test::parentFaces(true, both);
    const faceshape::FaceShape second = test::parentFaces(false, both);
    // A copy is shortened, because the intact second parent is still needed by the other cases.
    faceshape::FaceShape shortSecond = second;
    shortSecond.meshes.front().points.pop_back();
    struct Case {
        const char* name;
        std::optional<faceshape::FaceShape> first;
        std::optional<faceshape::FaceShape> second;
        std::uint8_t age;
        bool level15;
    };
    const std::vector<Case> cases{
        {"only the first parent's entry of the level", first, test::parentFaces(false, {{3, 0, 15}}), 3, false},
        {"no second parent", first, std::nullopt, 3, false},
        {"a parent's entry short of a point", first, shortSecond, 3, false},
        {"no level-15 entry", first, second, 3, true},
        {"no base face", first, second, 5, false},
        {"age index 6", first, second, 6, false},
    };
    testing::internal::CaptureStderr();
    for (const Case& c : cases)
        EXPECT_FALSE(newbornFaceVertices(*assets, c.first, c.second, {}, "", c.age, 0, c.level15)) << c.name;
    // The control: the same assets and parents do give vertices, so each refusal above comes from
    // the one thing its case changes.
    EXPECT_TRUE(newbornFaceVertices(*assets, first, second, {}, "", 3, 0, false)) << "the fitting parents";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // Both lists are emptied before faces() fills them again, so the only resource dropped from
    // the install is the FaceInfo. The earlier read ended the capture, hence the new one.
    install.skinResources.clear();
    install.sceneResources.clear();
    faces();
    open();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(newbornFaceVertices(*assets, first, second, {}, "", 3, 0, false)) << "no FaceInfo";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(NewFaceVertices, MadeVerticesWithoutATemplateAreTheBaseFacesOwnByteForByte) {
    faces();
    faceTemplate();
    open();
    // Bytes are compared because float equality would let -0.0 pass for 0.0. FaceInfo is not
    // installed here, as a made face must do without it.
    const std::vector<std::uint8_t> positions = test::floatBytes(scenegraph::floats(test::generatedFace().elements[0]));
    const std::vector<std::uint8_t> normals = test::floatBytes(storedNormals());
    struct Case {
        const char* name;
        std::string family;
        std::uint8_t gender;
    };
    for (const Case& c : std::vector<Case>{{"no family", "", 0},
                                           {"a family of no template for the gender", "Round", 1},
                                           {"a family no part carries", "Square", 0}}) {
        const std::optional<NewbornFaceVertices> vertices =
            madeFaceVertices(*assets, parts, c.family, "", 3, c.gender, false);
        ASSERT_TRUE(vertices) << c.name;
        EXPECT_EQ(test::floatBytes(vertices->positions), positions) << c.name;
        EXPECT_EQ(test::floatBytes(vertices->normals), normals) << c.name;
    }
    // Age index 6 would be bit 64, which the base face's mask of 63 lacks; an empty family does
    // not excuse a missing face.
    EXPECT_FALSE(madeFaceVertices(*assets, parts, "", "", 6, 0, false)) << "age index 6";
}

TEST_F(NewFaceVertices, MadeVerticesTakeTheTemplateAndRecomputeTheNormals) {
    faces();
    // The hairneck region holds a vertex's position only. Vertex 0 still has keep weight 0 in
    // keepOnlyFive(), so its normal is recomputed like its neighbours'.
    install.region(4, "hairneck", {{0, 255}});
    faceTemplate();
    open();
    const std::optional<NewbornFaceVertices> vertices = madeFaceVertices(*assets, parts, "Round", "", 3, 0, false);
    ASSERT_TRUE(vertices);
    const test::FaceFloats base = scenegraph::floats(test::generatedFace().elements[0]);
    for (std::size_t vertex = 0; vertex < test::kFaceVertices; ++vertex) {
        test::FacePoint expected = test::pointOf(base, vertex);
        if (vertex != 0) expected[2] += 2.0f; // the hairneck stays
        EXPECT_EQ(test::pointOf(vertices->positions, vertex), expected) << vertex;
    }
    EXPECT_EQ(test::pointOf(vertices->normals, 5), test::pointOf(storedNormals(), 5));
    // The stored z is 0.125, so a value of 1 shows that the normal was worked out anew.
    EXPECT_NEAR(vertices->normals[3 * 10 + 2], 1.0f, 1e-6f) << "a vertex of level triangles faces up";
    expectNormalsNear(vertices->normals,
                      referenceNormals(vertices->positions, gridEntries(), storedNormals(), keepOnlyFive()));
}

TEST_F(NewFaceVertices, MadeVerticesOfADamagedTemplateAreNoneAndWarned) {
    faces();
    faceTemplate();
    std::vector<std::uint8_t> damaged;
    // The mesh is cut to 20 bytes before open(), and the check after the loop makes sure the
    // resource was really found; otherwise the test would run on an intact template.
    for (test::SceneResource& resource : install.sceneResources)
        if (resource.key == test::sceneKey(test::scenetype::kGmdc, "tmpl_x_gmnd_gmdc")) {
            resource.bytes.resize(20);
            damaged = resource.bytes;
        }
    ASSERT_FALSE(damaged.empty());
    // The parser's own message is taken as the expected text, so rewording it there does not break
    // this test.
    const std::string message = test::thrownBy([](const auto& bytes) { return scenegraph::parseMesh(bytes); }, damaged);
    ASSERT_FALSE(message.empty());
    open();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(madeFaceVertices(*assets, parts, "Round", "", 3, 0, false));
    // The second call must fail again but stay quiet, which shows that the warning is given once
    // per assets and not once per call.
    EXPECT_FALSE(madeFaceVertices(*assets, parts, "Round", "", 3, 0, false));
    const std::string warnings = testing::internal::GetCapturedStderr();
    const std::string warning = "made face: a face template can't be read: " + message;
    EXPECT_THAT(warnings, testing::HasSubstr(warning));
    // First and last occurrence coincide only if the text appears once; the check above rules out
    // that both are npos.
    EXPECT_EQ(warnings.find(warning), warnings.rfind(warning)) << "once";
}

TEST(NewFaceNormals, MarkedCornersTakeTheirTrianglesNormalsAndTheRestKeepTheirOwn) {
    // Vertex 4 lies on the line through 0 and 1; vertex 5 is named only by the two trailing entries.
    const test::FaceFloats positions{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 0, 0, 5, 5, 5};
    // The triangles are (0,1,2) with normal (0,0,1), (0,3,1) with normal (0,1,0), and (0,1,4),
    // which has no area. Vertices 0 and 1 lie in all three: their sum (0,1,1) has length √2 and
    // becomes (0,h,h). Vertex 4 lies only in the flat one and ends at zero.
    const std::vector<std::uint16_t> entries{0, 1, 2, 0, 3, 1, 0, 1, 4, 5, 2};
    const test::FaceFloats old{9, 0, 0, 0, 9, 0, 3, 3, 3, 0, 0, 9, 7, 7, 7, 1, 2, 3};
    const float h = std::sqrt(0.5f);
    struct Case {
        const char* name;
        test::FaceFloats keep;
        test::FaceFloats expected;
    };
    // In the second case 0.004 is enough to keep (3,3,3), while -1 is recomputed. In the third,
    // vertex 4 has no weight, so it keeps (7,7,7) where the first case gives zero.
    const std::vector<Case> cases{
        {"every vertex marked", {0, 0, 0, 0, 0, 0}, {0, h, h, 0, h, h, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 2, 3}},
        {"a kept vertex, a weight below 0 marked",
         {0.5f, -1, 0.004f, 0, 0, 0},
         {9, 0, 0, 0, h, h, 3, 3, 3, 0, 1, 0, 0, 0, 0, 1, 2, 3}},
        {"too few weights: the triangles past them are passed over",
         {0, 0, 0, 0},
         {0, h, h, 0, h, h, 0, 0, 1, 0, 1, 0, 7, 7, 7, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        const test::FaceFloats normals = faceNormals(positions, entries, old, c.keep);
        ASSERT_EQ(normals.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < normals.size(); ++i)
            EXPECT_NEAR(normals[i], c.expected[i], 1e-6f) << c.name << ", vertex " << i / 3;
    }
}

TEST(NewFaceNormals, EqualADoublePrecisionWorkingOnAFiveHundredVertexFace) {
    // A 25 x 20 grid, bumped in z, two triangles a cell; its corners (0, 0) and (24, 19) are single-corner vertices
    // and the rest are shared. One degenerate triangle is appended and every seventh vertex is kept.
    constexpr std::uint16_t kAcross = 25;
    constexpr std::uint16_t kDown = 20;
    test::FaceFloats positions, old, keep;
    for (std::uint16_t y = 0; y < kDown; ++y)
        for (std::uint16_t x = 0; x < kAcross; ++x) {
            const float z = 0.3f * std::sin(0.7f * x) * std::cos(0.45f * y) + 0.01f * static_cast<float>(x * y % 5);
            positions.insert(positions.end(), {0.1f * x + 0.013f * (y % 3), 0.1f * y, z});
            old.insert(old.end(), {0.1f * static_cast<float>(x % 4), 1.0f, -0.5f});
            // Keeps indexes 3, 10, 17 and so on, a step that does not divide the row length of 25,
            // so the kept vertices shift from row to row.
            keep.push_back((y * kAcross + x) % 7 == 3 ? 0.25f : 0.0f);
        }
    std::vector<std::uint16_t> entries;
    for (std::uint16_t y = 0; y + 1 < kDown; ++y)
        for (std::uint16_t x = 0; x + 1 < kAcross; ++x) {
            // Rows follow one another, 25 vertices each: x = 2, y = 1 gives a = 27, right = 28 and
            // up = 52, hence triangles (27,28,52) and (28,53,52). Both run the same way round, so
            // neighbouring normals do not cancel.
            const auto a = static_cast<std::uint16_t>(y * kAcross + x);
            const auto right = static_cast<std::uint16_t>(a + 1);
            const auto up = static_cast<std::uint16_t>(a + kAcross);
            entries.insert(entries.end(), {a, right, up, right, static_cast<std::uint16_t>(up + 1), up});
        }
    // Neither 40 nor 41 is kept (remainders 5 and 6), so both sums take in the zero normal, vertex
    // 41 twice, and must come out unchanged by it.
    entries.insert(entries.end(), {40, 41, 41});
    ASSERT_EQ(positions.size(), 3u * 500u);
    const test::FaceFloats normals = faceNormals(positions, entries, old, keep);
    expectNormalsNear(normals, referenceNormals(positions, entries, old, keep));
    EXPECT_NE(test::pointOf(normals, 0), test::pointOf(old, 0)) << "a single corner is recomputed";
    EXPECT_EQ(test::pointOf(normals, 3), test::pointOf(old, 3)) << "a kept vertex";
}

} // namespace
} // namespace wrn::scene
