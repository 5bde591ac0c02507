/*
 * Runs the face-making functions on small generated installs and checks the shapes, grips and
 * depth corrections that come back. Fixtures queue resources in install, open() turns them into
 * assets, and a test then calls the function; tests that add resources afterwards open again.
 * Expected offsets are worked out with the same single-precision steps, so shapes are compared
 * exactly, while turned grip positions get a small tolerance. The depth tests call blendFace on
 * meshes in memory and need no install.
 */
#include "scene/zora/newborn_face_shape.h"

#include "scene/zora/face_meshes.h"
#include "scene/zora/face_shape_fixture.h"
#include "scene/zora/newborn_face.h"
#include "scene/zora/outfit_catalog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace wrn::scene {
namespace {

using Key = std::array<std::uint8_t, 3>;

// Age 5 comes first and the level changes fastest, so the 24 keys run {5, 0, 0}, {5, 0, 15}, {5,
// 1, 0}, {5, 1, 15}, {0, 0, 0} and on to {4, 1, 15}. Made shapes are checked index by index
// against this order.
const std::vector<Key> kEntryOrder = [] {
    std::vector<Key> keys;
    for (std::uint8_t age : {5, 0, 1, 2, 3, 4})
        for (std::uint8_t gender : {0, 1})
            for (std::uint8_t level : {0, 15})
                keys.push_back({age, gender, level});
    return keys;
}();

// A vertex appears once for each triangle corner that uses it, so loops over this list give one
// point per corner, not one per vertex.
const std::vector<std::uint16_t>& faceEntries() {
    static const std::vector<std::uint16_t> entries = test::generatedFace().groups.front().indices;
    return entries;
}

// Every key but the one left out, one point per triangle-list entry with the parent's offset of its vertex.
faceshape::FaceShape parentOfEveryKey(bool first, std::optional<Key> without = std::nullopt) {
    std::vector<Key> keys;
    // An empty optional compares unequal to each key, so by default no key is dropped.
    for (const Key& key : kEntryOrder)
        if (key != without) keys.push_back(key);
    return test::parentFaces(first, keys);
}

// The base face's vertex moved by the offset and read back as an offset, in single precision.
test::FacePoint offsetOf(std::size_t vertex, const test::FacePoint& offset) {
    // Adding and then subtracting the base rounds: from a base of 1, an offset of 0.1f comes back
    // as about 0.10000002. Expected points need that same rounding, because they are compared with
    // exact equality.
    const test::FacePoint base = test::positionOf(test::generatedFace(), vertex);
    const test::FacePoint moved = test::moved(base, offset);
    return {moved[0] - base[0], moved[1] - base[1], moved[2] - base[2]};
}

// The first two names are the regions whose depths are compared, the last two the regions moved
// when the difference is out of range. Without ranges nothing is corrected and the parents'
// offsets stand.
const FaceInfo kPairInfo{.pairs = {{"nose", "cheeks", "nose", "cheeks"}}, .ranges = {}};

class FaceShapes : public testing::Test {
protected:
    // Each bit of age stands for one age index: "63" (1 + 2 + 4 + 8 + 16 + 32) gives base faces
    // for ages 0 to 5, "47" leaves out age 4 and "31" leaves out age 5.
    void faces(const std::string& age = "63") {
        install.baseFace(100, "face", {{"age", age}}); // apart from the regions' lists
        install.region(1, "nose", {{5, 255}, {6, 255}});
        install.region(2, "cheeks", {{9, 255}, {10, 255}});
    }
    void info(const FaceInfo& faceInfo = kPairInfo, std::uint32_t instance = 1) {
        install.skinResources.push_back(test::faceInfoResource(instance, faceInfo));
    }
    // Has to run before newborn(), which dereferences assets.
    void open() { assets = install.open(); }
    std::optional<faceshape::FaceShape> newborn(const FaceChoices& choices = {},
                                                std::optional<Key> firstWithout = std::nullopt) {
        return newbornFaceShape(*assets, parentOfEveryKey(true, firstWithout), parentOfEveryKey(false), choices,
                                "00000002");
    }

    test::FaceShapeInstall install;
    std::unique_ptr<Assets> assets;
};

// The points a shape holds for the face when the regions' vertices took the given parents' offsets.
std::vector<faceshape::Point> expectedPoints(bool noseFirst, bool cheeksFirst) {
    std::vector<faceshape::Point> points;
    for (std::uint16_t vertex : faceEntries()) {
        faceshape::Point point{.offset = {}, .uv = test::faceUv(vertex)};
        if (vertex == 5 || vertex == 6)
            point.offset = offsetOf(vertex, noseFirst ? test::firstOffset(vertex) : test::secondOffset(vertex));
        if (vertex == 9 || vertex == 10)
            point.offset = offsetOf(vertex, cheeksFirst ? test::firstOffset(vertex) : test::secondOffset(vertex));
        points.push_back(point);
    }
    return points;
}

// A region without a choice comes from the first parent, and a choice for a region the face
// doesn't have, here "mouth", changes nothing. The cheeks stay with the first parent in all three
// cases.
TEST_F(FaceShapes, NewbornShapeHasEveryKeyInOrderAndTheChosenParentsRegions) {
    faces();
    info();
    open();
    for (const auto& [choices, noseFirst] : std::vector<std::pair<FaceChoices, bool>>{
             {{}, true}, {{{"mouth", false}}, true}, {{{"nose", false}}, false}}) {
        const std::optional<faceshape::FaceShape> shape = newborn(choices);
        ASSERT_TRUE(shape);
        EXPECT_EQ(shape->version, 5u);
        ASSERT_EQ(shape->meshes.size(), kEntryOrder.size());
        for (std::size_t i = 0; i < kEntryOrder.size(); ++i) {
            EXPECT_EQ(shape->meshes[i].key, kEntryOrder[i]);
            EXPECT_EQ(shape->meshes[i].points, expectedPoints(noseFirst, true)) << i;
        }
    }
}

// The first half has no FaceInfo and expects a refusal. The second adds an instance 1 of two
// bytes, too short to read, and a good instance 2: the damaged one costs a warning, and the shape
// is still made.
TEST_F(FaceShapes, NewbornShapeNeedsFaceInfoAndReadsPastADamagedOne) {
    faces();
    open();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(newborn());
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::HasSubstr("newborn face shape: no FaceInfo, so no face shape is made"));
    install.skinResources.push_back({{kFaceInfoType, 0, 1, 0}, {1, 2}});
    info(kPairInfo, 2);
    open();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(newborn());
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::HasSubstr("newborn face shape: FaceInfo can't be read: BinaryReader: unexpected end of data"));
}

// Key {2, 1, 15} comes before age 4 in the shape's order, so a parent without it is reported as a
// misfit before the missing base face can be. With a whole parent only the base face is at fault.
// Both calls are repeated to show that the second round adds no warning.
TEST_F(FaceShapes, MissingBaseFaceAndMisfittingParentAreEachWarnedOfOnce) {
    faces("47"); // no base face of age index 4, the last in the shape's order
    info();
    open();
    const std::string missing = "newborn face shape: a base face is missing, so no face shape is made";
    const std::string misfit =
        "newborn face shape: a parent's face doesn't fit the base face, so no face shape is made";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(newborn({}, Key{2, 1, 15}));
    EXPECT_FALSE(newborn());
    EXPECT_FALSE(newborn({}, Key{2, 1, 15}));
    EXPECT_FALSE(newborn());
    const std::string warnings = testing::internal::GetCapturedStderr();
    // These must hold first: for an absent text find and rfind both return npos, and the once-only
    // checks below would pass.
    ASSERT_THAT(warnings, testing::HasSubstr(misfit));
    ASSERT_THAT(warnings, testing::HasSubstr(missing));
    EXPECT_EQ(warnings.find(misfit), warnings.rfind(misfit));
    EXPECT_EQ(warnings.find(missing), warnings.rfind(missing));
    EXPECT_LT(warnings.find(misfit), warnings.find(missing));
}

TEST_F(FaceShapes, NewbornShapeRefusesAParentWhosePointsDontMatchTheTriangleList) {
    faces();
    info();
    open();
    faceshape::FaceShape second = parentOfEveryKey(false);
    // Index 3 is key {5, 1, 15}; one point too few in this mesh is enough for a refusal, though
    // the other 23 are whole.
    second.meshes[3].points.pop_back();
    EXPECT_FALSE(newbornFaceShape(*assets, parentOfEveryKey(true), second, {}, ""));
    EXPECT_FALSE(newbornFaceShape(*assets, parentOfEveryKey(true), std::nullopt, {}, ""));
}

// The generated face whose nose vertices lie 0.5 in z above the cheeks in both parents.
class DepthRanges : public testing::Test {
protected:
    // Both parents are the same mesh, so only the depth correction and the extra masks can change
    // the result. insert() keeps a name already present, so extra can add regions but not replace
    // the nose or cheeks.
    std::vector<float> blend(const FaceInfo& info, const RegionMasks& extra = {}) {
        RegionMasks masks{{"nose", test::regionOf({5, 6})}, {"cheeks", test::regionOf({9, 10})}};
        masks.insert(extra.begin(), extra.end());
        const MeshInputs inputs{{5, 0, 0}, info, masks, choices};
        return blendFace(face, parent, parent, inputs);
    }
    float z(const std::vector<float>& positions, std::size_t vertex) { return positions[3 * vertex + 2]; }

    const FaceMesh face = *faceMesh(test::generatedFace());
    const faceshape::FaceShape::Mesh parent = [] {
        faceshape::FaceShape::Mesh mesh{.key = {5, 0, 0}, .points = {}};
        for (std::uint16_t vertex : faceEntries())
            mesh.points.push_back({{0, 0, vertex == 5 || vertex == 6 ? 0.5f : 0.0f}, test::faceUv(vertex)});
        return mesh;
    }();
    const FaceChoices choices{};
};

// The nose lies 0.5 above the cheeks. Against 0 to 0.3 that is 0.2 too much, which is added to the
// third name's region: the nose goes to 0.7. Against 0.6 to 1 it is 0.1 too little, which is taken
// from the fourth name's region: the cheeks go to -0.1.
TEST_F(DepthRanges, MoveTheRaisedOrLoweredRegionByTheRangesLastMatch) {
    const FacePair pair = kPairInfo.pairs.front();
    const FaceRange above{5, 0, "nose", "cheeks", 0.0f, 0.3f};
    const FaceRange below{5, 0, "nose", "cheeks", 0.6f, 1.0f};
    FaceRange otherKey = above;
    otherKey.age = 4;
    struct Case {
        FaceInfo info;
        float nose;
        float cheeks;
    };
    // The third case names no region to raise, so its overshoot changes nothing. The two cases
    // with both ranges differ only in order: were both applied, the nose would be at 0.7 and the
    // cheeks at -0.1 together.
    const std::vector<Case> cases{
        {{{pair}, {above}}, 0.7f, 0.0f},
        {{{pair}, {below}}, 0.5f, -0.1f},
        {{{{"nose", "cheeks", "", "cheeks"}}, {above}}, 0.5f, 0.0f},
        {{{pair}, {above, below}}, 0.5f, -0.1f},
        {{{pair}, {below, above}}, 0.7f, 0.0f},
        {{{pair}, {}}, 0.5f, 0.0f},
        {{{pair}, {otherKey}}, 0.5f, 0.0f},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::vector<float> blended = blend(cases[i].info);
        EXPECT_NEAR(z(blended, 5), cases[i].nose, 1e-6f) << i;
        EXPECT_NEAR(z(blended, 6), cases[i].nose, 1e-6f) << i;
        EXPECT_NEAR(z(blended, 9), cases[i].cheeks, 1e-6f) << i;
        EXPECT_EQ(z(blended, 1), 0.0f) << i;
    }
}

// Vertex 5 has full weight in the nose and only 0.01 in hairneck, yet that is enough to hold it at
// the base z of 0. Vertex 6, in the nose alone, takes the parents' 0.5.
TEST_F(DepthRanges, HairNeckKeepsTheBasePosition) {
    const std::vector<float> blended = blend({{kPairInfo.pairs}, {}}, {{"hairneck", test::regionOf({5}, 0.01f)}});
    EXPECT_EQ(z(blended, 5), 0.0f);
    EXPECT_EQ(z(blended, 6), 0.5f);
}

TEST(DepthOfARegion, IsTheDoubleSumRoundedToSingleTimesOneOverTheCount) {
    // Region "a" is vertices 0 to 699, its 1,003 entries using some twice; "b" is vertex 700 at z 0, and "m",
    // vertex 701, is raised by the whole difference, so its z shows the depth of "a".
    std::vector<float> positions, coordinates;
    std::vector<std::uint16_t> entries;
    std::vector<MaskPoint> a;
    for (std::uint16_t vertex = 0; vertex < 702; ++vertex) {
        // With all base positions at zero, adding an offset to them rounds nothing away.
        positions.insert(positions.end(), {0, 0, 0});
        // Masks find vertices by these coordinates, so each vertex gets its own: "a" runs along v
        // = 0, and vertices 700 and 701 sit at (0.9, 0.2) and (0.9, 0.4), the values the masks
        // below repeat.
        const float u = vertex < 700 ? static_cast<float>(vertex) * 0.001f : 0.9f;
        const float v = vertex < 700 ? 0.0f : 0.2f * static_cast<float>(vertex - 699);
        coordinates.insert(coordinates.end(), {u, v});
        if (vertex < 700) a.push_back({u, v, 1.0f});
    }
    // Entries 700 to 1002 go round again to vertices 0 to 302, so those count twice in the mean.
    // The two entries added next make 1,005, which is 335 whole triangles.
    for (std::uint16_t i = 0; i < 1003; ++i)
        entries.push_back(i % 700);
    entries.insert(entries.end(), {700, 701});
    const FaceMesh face(positions, coordinates, entries);
    // Stepping the bit pattern gives depths between 3 and about 3.024 that differ in their low
    // bits, so the way the sum is rounded can show in the result.
    const auto zOf = [](std::uint16_t vertex) {
        return vertex < 700 ? std::bit_cast<float>(0x40400000u + (vertex * 7919u) % 100000u) : 0.0f;
    };
    faceshape::FaceShape::Mesh parent{.key = {5, 0, 0}, .points = {}};
    for (std::uint16_t vertex : entries)
        parent.points.push_back({{0, 0, zOf(vertex)}, {coordinates[2 * vertex], coordinates[2 * vertex + 1]}});
    const FaceInfo info{.pairs = {{"a", "b", "m", ""}}, .ranges = {{5, 0, "a", "b", 0.0f, 0.0f}}};
    const RegionMasks masks{{"a", a}, {"b", {{0.9f, 0.2f, 1.0f}}}, {"m", {{0.9f, 0.4f, 1.0f}}}};
    const FaceChoices choices;
    const std::vector<float> blended = blendFace(face, parent, parent, {{5, 0, 0}, info, masks, choices});

    // The sum runs over entries in list order, is rounded to single before the product, and the
    // product is rounded again. Dividing by 1003 or keeping the sum in double could end in another
    // last bit, which the comparison of bits would catch.
    double sum = 0.0;
    for (std::size_t i = 0; i < 1003; ++i)
        sum += zOf(entries[i]);
    const float depth = static_cast<float>(static_cast<double>(static_cast<float>(sum)) * (1.0 / 1003.0));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(blended[3 * 701 + 2]), std::bit_cast<std::uint32_t>(depth));
}

class MadeShapes : public FaceShapes {
protected:
    // Installs a face template lying 2 in z off the base face and replaces parts with the one
    // catalog part that leads to it. Age 8 is bit 3, so the part serves key age 3.
    void faceTemplate(const std::string& family) {
        install.skinResources.push_back(test::partResource(20, {{"shapekeyidx", "0"}}));
        install.references(20, {test::FaceShapeInstall::shapeLink("tmpl_x_shpe")});
        install.model("tmpl_x_shpe", "tmpl_x_gmnd", test::faceGroup(2.0f));
        parts = {{.key = test::partLink(20), .age = 8, .gender = 2, .species = 1, .family = family}};
    }
    std::vector<CatalogPart> parts{};
};

// No FaceInfo is installed, and the shape is made all the same. Vertex 0 lies in hairneck and so
// keeps a zero offset even where the template moves the rest of the face.
TEST_F(MadeShapes, EmptyFamilyGivesZeroOffsetsAndATemplateMovesOnlyItsKeys) {
    faces();
    install.region(3, "hairneck", {{0, 255}});
    faceTemplate("Round");
    open();
    for (const std::string family : {"", "Round"}) {
        const std::optional<faceshape::FaceShape> shape = madeFaceShape(*assets, parts, family, "");
        ASSERT_TRUE(shape);
        ASSERT_EQ(shape->meshes.size(), kEntryOrder.size());
        for (std::size_t i = 0; i < kEntryOrder.size(); ++i) {
            EXPECT_EQ(shape->meshes[i].key, kEntryOrder[i]);
            ASSERT_EQ(shape->meshes[i].points.size(), test::kFaceEntries);
            // Only (3, 0, 0) has a template: its level-15 node is missing.
            const bool moved = !family.empty() && kEntryOrder[i] == Key{3, 0, 0};
            for (std::size_t e = 0; e < test::kFaceEntries; ++e) {
                const float dz = moved && faceEntries()[e] != 0 ? 2.0f : 0.0f;
                EXPECT_EQ(shape->meshes[i].points[e].offset, (test::FacePoint{0, 0, dz})) << i << " " << e;
                EXPECT_EQ(shape->meshes[i].points[e].uv, test::faceUv(faceEntries()[e]));
            }
        }
    }
}

// "31" leaves age 5 without a base face, and the empty family keeps the template out of the first
// half. In the second the base faces are whole and the template's mesh is cut to 20 bytes, so the
// refusal comes from the template.
TEST_F(MadeShapes, MissingBaseFaceOrDamagedTemplateGivesNone) {
    faces("31");
    faceTemplate("Round");
    open();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(madeFaceShape(*assets, parts, "", ""));
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::HasSubstr("made face shape: a base face is missing, so no face shape is made"));
    // Without emptying both lists, the incomplete base face of the first half would stay installed
    // beside the new one.
    install.skinResources.clear();
    install.sceneResources.clear();
    faces();
    faceTemplate("Round");
    for (test::SceneResource& resource : install.sceneResources)
        if (resource.key == test::sceneKey(test::scenetype::kGmdc, "tmpl_x_gmnd_gmdc")) resource.bytes.resize(20);
    open();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(madeFaceShape(*assets, parts, "Round", ""));
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::HasSubstr("made face shape: a face template can't be read, so no face shape is made: "));
}

// The first newborn takes its nose from the second parent and, as a parent itself, must hand it on
// unchanged. That needs write, parse and the file to keep offsets exactly, and an offset once
// rounded to survive another blend.
TEST_F(FaceShapes, NewbornShapeIsStoredAndReadBackAsTheNextGenerationsParent) {
    faces();
    info();
    open();
    const std::optional<faceshape::FaceShape> shape = newborn({{"nose", false}});
    ASSERT_TRUE(shape);
    const faceshape::FaceShape read = faceshape::parse(faceshape::write(*shape));
    EXPECT_EQ(read.version, shape->version);
    EXPECT_EQ(read.meshes, shape->meshes);
    const auto file = install.characterFile("N001_User00001.package", {}, {}, {test::faceShapeResource(*shape)});
    const std::optional<faceshape::FaceShape> stored = faceShapeOf(file);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->meshes, shape->meshes);
    const std::optional<faceshape::FaceShape> next =
        newbornFaceShape(*assets, stored, parentOfEveryKey(true), {{"cheeks", false}}, "");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->meshes.front().points, expectedPoints(false, true)) << "the nose of the first, now a parent";
}

// Ages 0 and 1 give a "u" name, the others "f" for gender 1 and "m" for 2. The rows for ages 5 and
// 7 get an "a" name as age 3 does, and gender 3 gets "m".
TEST(GripFaceModel, NamesTheFaceModelOfTheAgeAndGender) {
    const std::vector<std::tuple<std::uint32_t, std::uint32_t, std::string>> cases{
        {0, 1, "puFace_cres"}, {1, 2, "cuFace_cres"}, {2, 1, "tfFace_cres"},
        {2, 2, "tmFace_cres"}, {4, 2, "emFace_cres"}, {4, 1, "efFace_cres"},
        {3, 1, "afFace_cres"}, {7, 2, "amFace_cres"}, {5, 3, "amFace_cres"}};
    for (const auto& [age, gender, name] : cases)
        EXPECT_EQ(gripFaceModel(age, gender), name) << age << " " << gender;
}

const float kHalfRoot = std::sqrt(0.5f);

// A skeleton "skel": root turned 90 degrees about z, head 90 degrees about x, and the grips under the head; the
// face model "afFace_cres" holds a glasses grip only.
class FaceGrips : public MadeShapes {
protected:
    // Numbers in roots and children count from 1, so root's child 2 is the head. Only the skeleton
    // spells "Glasses_Grip" with capitals, so the lookup has to ignore case. The two models place
    // the grip differently, which shows which one was used.
    void skeleton(bool withMouth = true) {
        std::vector<test::ModelNode> nodes{
            {.name = "root", .children = {2}, .rotation = {0, 0, kHalfRoot, kHalfRoot}},
            {.name = "head", .children = {3, 4}, .rotation = {kHalfRoot, 0, 0, kHalfRoot}},
            {.name = "Glasses_Grip", .position = {1, 2, 3}}};
        if (withMouth) nodes.push_back({.name = "mouth_grip", .position = {4, 5, 6}, .rotation = {0, 1, 0, 0}});
        install.add(test::modelResources({.name = "skel", .roots = {1}, .nodes = nodes}));
        install.add(test::modelResources(
            {.name = "afFace",
             .roots = {1},
             .nodes = {{.name = "glasses_grip", .position = {10, 20, 30}, .rotation = {0, 0, 0.6f, 0.8f}}}}));
    }
    // Vertex 1 weighs only 200 of 255 and must stay out of the eyes' mean, which takes wholly
    // weighted entries. A lower eyeWeight puts vertex 5 out too.
    void gripFaces(std::uint8_t eyeWeight = 255) {
        faces();
        info({.pairs = {{"eyes", "mouth", "", ""}}, .ranges = {}});
        install.region(3, "eyes", {{5, eyeWeight}, {6, 255}, {1, 200}});
        install.region(4, "mouth", {{9, 255}, {10, 255}});
    }
    std::vector<FaceGrip> newborn(std::uint32_t age, const std::string& skel = "skel_cres") {
        return newbornFaceGrips(*assets, parentOfEveryKey(true), parentOfEveryKey(false), {}, "", age, 1, skel);
    }
};

// The mean first parent's move of the entries of the vertices.
test::FacePoint meanFirstMove(std::initializer_list<std::uint16_t> vertices) {
    // The mean is over entries, so a vertex shared by three triangles counts three times. The
    // vertices must occur in the list: with a count of 0, the zero sum times 1 / 0 gives NaN.
    test::FacePoint sum{};
    int count = 0;
    for (std::uint16_t vertex : faceEntries()) {
        if (std::find(vertices.begin(), vertices.end(), vertex) == vertices.end()) continue;
        const test::FacePoint move = offsetOf(vertex, test::firstOffset(vertex));
        for (int axis = 0; axis < 3; ++axis)
            sum[axis] += move[axis];
        ++count;
    }
    for (int axis = 0; axis < 3; ++axis)
        sum[axis] = static_cast<float>(static_cast<double>(sum[axis]) * (1.0 / count));
    return sum;
}

TEST_F(FaceGrips, NewbornGripsFollowTheMeanMoveTurnedBackByTheAncestors) {
    gripFaces();
    skeleton();
    open();
    const std::vector<FaceGrip> grips = newborn(3);
    ASSERT_EQ(grips.size(), 2u);
    // Turning back by head then root, worked by hand: (x, y, z) goes to (y, z, x).
    const test::FacePoint eyes = meanFirstMove({5, 6});
    EXPECT_EQ(grips[0].name, "glasses_grip");
    // The grip's position is relative to the head, so the move is turned into the head's frame.
    // Undoing root's turn about z takes (x, y, z) to (y, -x, z), and undoing the head's about x
    // takes that to (y, z, x).
    EXPECT_NEAR(grips[0].position[0], 10 + eyes[1], 1e-5f);
    EXPECT_NEAR(grips[0].position[1], 20 + eyes[2], 1e-5f);
    EXPECT_NEAR(grips[0].position[2], 30 + eyes[0], 1e-5f);
    EXPECT_EQ(grips[0].rotation, (std::array<float, 4>{0, 0, 0.6f, 0.8f})) << "the face model's";
    const test::FacePoint mouth = meanFirstMove({9, 10});
    EXPECT_EQ(grips[1].name, "mouth_grip");
    EXPECT_NEAR(grips[1].position[0], 4 + mouth[1], 1e-5f);
    EXPECT_NEAR(grips[1].position[1], 5 + mouth[2], 1e-5f);
    EXPECT_NEAR(grips[1].position[2], 6 + mouth[0], 1e-5f);
    EXPECT_EQ(grips[1].rotation, (std::array<float, 4>{0, 1, 0, 0})) << "the skeleton's, the face model has none";
    const std::vector<FaceGrip> baby = newborn(5);
    ASSERT_EQ(baby.size(), 2u);
    EXPECT_EQ(baby[0].position, (std::array<float, 3>{10, 20, 30})) << "age 5 keeps the model's place";
    EXPECT_EQ(baby[1].position, (std::array<float, 3>{4, 5, 6}));
}

TEST_F(FaceGrips, MadeGripsOfAnUnmovedFaceSitAtTheModelAndTemplatesMoveThem) {
    gripFaces();
    skeleton();
    faceTemplate("Round");
    parts.front().gender = 3;
    open();
    const std::vector<FaceGrip> still = madeFaceGrips(*assets, parts, "", "", 3, 1, "skel_cres");
    ASSERT_EQ(still.size(), 2u);
    EXPECT_EQ(still[0].position, (std::array<float, 3>{10, 20, 30}));
    // The template's move of (0, 0, 2) becomes (0, 2, 0) when turned back by the ancestors; added
    // to the skeleton's (1, 2, 3) it gives (1, 4, 3).
    const std::vector<FaceGrip> moved = madeFaceGrips(*assets, parts, "Round", "", 7, 2, "skel_cres");
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_NEAR(moved[0].position[0], 1, 1e-5f) << "no \"amFace_cres\": the skeleton's place, moved 2 in z";
    EXPECT_NEAR(moved[0].position[1], 4, 1e-5f);
    EXPECT_NEAR(moved[0].position[2], 3, 1e-5f);
}

// A weight of 252 is near full but not full, so the mean is that of vertex 6 alone. The missing
// mouth node costs only the mouth's grip.
TEST_F(FaceGrips, AGripNeedsItsNodeAndAWhollyWeightedEntry) {
    gripFaces(252); // vertex 5 of weight 0.988, 6 of 1: the region has a wholly weighted vertex
    skeleton(false);
    open();
    std::vector<FaceGrip> grips = newborn(3);
    ASSERT_EQ(grips.size(), 1u) << "no mouth_grip node";
    EXPECT_NEAR(grips[0].position[1], 20 + meanFirstMove({6})[2], 1e-5f) << "only vertex 6 counts";
}

// Weights 253 and 252 come to about 0.992 and 0.988, so the eyes have no entry to average. The
// FaceInfo here pairs only nose and cheeks, and the mouth grip is still made: a grip's region
// needs no pair.
TEST_F(FaceGrips, ARegionWithoutWeightOneGivesNoGrip) {
    faces();
    info();
    install.region(3, "eyes", {{5, 253}, {6, 252}});
    install.region(4, "mouth", {{9, 255}});
    skeleton();
    open();
    const std::vector<FaceGrip> grips = newborn(3);
    ASSERT_EQ(grips.size(), 1u);
    EXPECT_EQ(grips[0].name, "mouth_grip");
}

// Before info() newborn grips stop at the missing FaceInfo, while made grips need none and get as
// far as the missing base face or skeleton. After it, a missing base face and a parent without {3,
// 1, 0} share one message.
TEST_F(FaceGrips, RefusalsAreWarnedOf) {
    faces("47");
    install.region(3, "eyes", {{5, 255}});
    skeleton();
    open();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(newborn(3).empty());
    EXPECT_TRUE(madeFaceGrips(*assets, {}, "", "", 4, 1, "skel_cres").empty());
    EXPECT_TRUE(madeFaceGrips(*assets, {}, "", "", 6, 1, "skel_cres").empty());
    EXPECT_TRUE(madeFaceGrips(*assets, {}, "", "", 3, 1, "none_cres").empty());
    std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_THAT(warnings, testing::HasSubstr("newborn face grips: no FaceInfo, so no grips are made"));
    EXPECT_THAT(warnings, testing::HasSubstr("made face grips: a base face is missing, so no grips are made"));
    EXPECT_THAT(warnings, testing::HasSubstr("new face grips: no skeleton model, so no grips are made"));
    info();
    open();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(newborn(4).empty()) << "no base face of age 4";
    EXPECT_TRUE(newbornFaceGrips(*assets, parentOfEveryKey(true, Key{3, 1, 0}), parentOfEveryKey(false), {}, "", 3, 1,
                                 "skel_cres")
                    .empty());
    // The same install gives a grip when age and parents fit, so the two empty results above come
    // from what each call lacks.
    EXPECT_FALSE(newborn(3).empty());
    warnings = testing::internal::GetCapturedStderr();
    const std::string misfit =
        "newborn face grips: a base face or parent's face is missing or doesn't fit, so no grips are made";
    EXPECT_THAT(warnings, testing::HasSubstr(misfit));
}

} // namespace
} // namespace wrn::scene
