/*
 * Runs the lookups that lead from catalog parts and face regions to meshes and masks, against an
 * installation assembled in memory. A fixture test fills install with resources, calls open() to
 * get assets, and then asks for a base face, corner masks or a template mesh, usually telling the
 * candidates apart by mesh name. Plain tests cover what the face mesh type accepts and compare its
 * weight lookup with a simple pass over all vertices.
 */
#include "scene/zora/face_meshes.h"

#include "formats/scenegraph/rcol.h"
#include "scene/zora/face_shape_fixture.h"
#include "scene/zora/newborn_face_shape.h"
#include "scene/zora/outfit_catalog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace wrn::scene {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A binary property set cut short after its first property's key length.
test::SceneResource shortSet(const dbpf::ResourceKey& key) {
    test::SceneResource set = test::propertyResource(key, {{"name", "nose"}});
    set.bytes.resize(10);
    return set;
}

// assets is null until open() has run, and baseMeshName() dereferences it, so a test adds its
// resources first and opens afterwards.
class FaceMeshes : public testing::Test {
protected:
    void open() { assets = install.open(); }
    // The name of the first mesh of the base face, or "" for none.
    std::string baseMeshName(bool level15, const std::string& tone = "") {
        const std::optional<Bytes> node = baseFaceNode(*assets, 8, 2, level15, tone);
        // An absent node is passed on as it is, so "" covers both a lookup that found no node and
        // a node that gave no mesh.
        const std::optional<scenegraph::Mesh> mesh = meshOfNode(*assets, node);
        return mesh ? mesh->name : "";
    }

    test::FaceShapeInstall install;
    std::unique_ptr<Assets> assets;
};

TEST_F(FaceMeshes, BaseFacePrefersTheSkinToneElseTheFirstFacePart) {
    // Comes first in the list but has outfit 4, which lacks the bit of value 2, so a lookup that
    // took the first part of whatever kind would fail here.
    install.skinResources.push_back(test::partResource(9, {{"category", "0x80"}, {"outfit", "4"}, {"age", "63"}}));
    install.baseFace(1, "plain", {{"skintone", "00000001"}});
    install.baseFace(2, "dog", {{"skintone", "00000002"}, {"species", "2"}});
    install.baseFace(3, "toned", {{"skintone", "00000002"}});
    install.baseFace(4, "bare", {{"skintone", "00000002"}, {"outfit", "1"}});
    open();
    EXPECT_EQ(faceParts(*assets).size(), 2u) << "species 2 and outfit without bit 2 are no face parts";
    EXPECT_EQ(baseMeshName(false, "00000002"), "toned_gmnd_gmdc");
    // No face part has tone 00000009, so the choice falls back to the first remaining one. Age has
    // no such fallback, as the last check shows.
    EXPECT_EQ(baseMeshName(false, "00000009"), "plain_gmnd_gmdc");
    EXPECT_EQ(baseMeshName(true, "00000002"), "tonedLOD15_gmnd_gmdc");
    EXPECT_FALSE(baseFaceNode(*assets, 64, 2, false, "00000002")) << "no part of the age";
}

TEST_F(FaceMeshes, BaseFaceRefusesAShapeIndexPastTheList) {
    // The index is past the single shape of the part. The lookup gives nothing; it neither throws
    // nor falls back to shape 0.
    install.baseFace(1, "far", {{"shapekeyidx", "1"}});
    open();
    EXPECT_EQ(baseMeshName(false), "");
}

TEST_F(FaceMeshes, BaseFaceOfLevel15NeedsUntaggedInTheShapeName) {
    install.basePart(1, {}, "face_shpe");
    install.model("face_shpe", "face_gmnd", test::faceGroup());
    // This model exists, so the empty name at level 15 comes from the rule on the shape's name and
    // not from an absent resource.
    install.model("faceLOD15_shpe", "faceLOD15_gmnd", test::faceGroup());
    open();
    EXPECT_EQ(baseMeshName(false), "face_gmnd_gmdc");
    EXPECT_EQ(baseMeshName(true), "") << "no \"_untagged\" in the name";
}

TEST_F(FaceMeshes, BaseFaceTakesTheFirstItemOfLevelZeroAndTheNextReadableMesh) {
    install.basePart(1, {}, "face_untagged_shpe");
    // The level 1 entry is listed first, so picking by position alone would give the coarse mesh.
    // Within the fine geometry the first mesh is the one erased below, which forces a step on to
    // the second.
    install.add(test::modelResources(
        {.shapes = {{.name = "face_untagged_shpe",
                     .entries = {{.geometry = "coarse_gmnd", .level = 1}, {.geometry = "fine_gmnd"}}}},
         .geometries = {{.name = "coarse_gmnd", .meshes = {{.name = "coarse_gmdc", .groups = {test::faceGroup()}}}},
                        {.name = "fine_gmnd",
                         .meshes = {{.name = "gone_gmdc"}, {.name = "fine_gmdc", .groups = {test::faceGroup()}}}}}}));
    std::erase_if(install.sceneResources, [](const test::SceneResource& r) {
        return r.key == test::sceneKey(test::scenetype::kGmdc, "gone_gmdc");
    });
    open();
    EXPECT_EQ(baseMeshName(false), "fine_gmdc");
}

TEST_F(FaceMeshes, FacePartThatCantBeReadIsLeftOutAndWarnedOfOnce) {
    install.baseFace(1, "face");
    install.skinResources.push_back(shortSet({kSkinPartType, 0, 2, 0}));
    open();
    testing::internal::CaptureStderr();
    EXPECT_EQ(faceParts(*assets).size(), 1u);
    // The result isn't used. The second call gives a repeated warning the chance to appear in the
    // captured output.
    faceParts(*assets);
    const std::string warnings = testing::internal::GetCapturedStderr();
    const std::string text = "newborn face shape: a skin part that can't be read is left out: ";
    EXPECT_THAT(warnings, testing::HasSubstr(text + "BinaryReader: unexpected end of data"));
    EXPECT_EQ(warnings.find(text), warnings.rfind(text));
}

TEST(FaceMesh, RefusesMeshesThatBreakItsInvariants) {
    // Decodes positions and texture coordinates, lets the callback alter them or the indices, and
    // encodes them again before building the face. The callback that does nothing must succeed,
    // which shows that this rebuilding isn't itself a cause of refusal.
    const auto broken = [](auto change) {
        scenegraph::Mesh mesh = test::generatedFace();
        test::FaceFloats p = scenegraph::floats(mesh.elements[0]);
        test::FaceFloats t = scenegraph::floats(mesh.elements[2]);
        change(p, t, mesh.groups.front().indices);
        mesh.elements[0] = test::floatElement(scenegraph::kElementPositions, p, 2);
        mesh.elements[2] = test::floatElement(scenegraph::kElementTextureCoordinates, t, 1);
        return faceMesh(mesh);
    };
    using Indices = std::vector<std::uint16_t>;
    EXPECT_TRUE(broken([](test::FaceFloats&, test::FaceFloats&, Indices&) {}));
    // Two floats are less than one position. Emptying the coordinates and indices as well keeps
    // the counts in agreement at zero vertices, so the leftover floats are the sole reason to
    // refuse.
    EXPECT_FALSE(broken([](test::FaceFloats& p, test::FaceFloats& t, Indices& i) { p = {1, 2}, t = {}, i = {}; }));
    EXPECT_FALSE(broken([](test::FaceFloats&, test::FaceFloats& t, Indices&) { t.resize(t.size() - 2); }));
    EXPECT_FALSE(broken([](test::FaceFloats& p, test::FaceFloats&, Indices&) { p[4] = std::nanf(""); }));
    EXPECT_FALSE(broken(
        [](test::FaceFloats&, test::FaceFloats& t, Indices&) { t[3] = std::numeric_limits<float>::infinity(); }));
    // Valid indices end at kFaceVertices - 1, which the next check accepts.
    EXPECT_FALSE(broken([](test::FaceFloats&, test::FaceFloats&, Indices& i) { i[5] = test::kFaceVertices; }));
    EXPECT_TRUE(broken([](test::FaceFloats&, test::FaceFloats&, Indices& i) { i[5] = test::kFaceVertices - 1; }));
    EXPECT_FALSE(faceMesh(scenegraph::Mesh{})) << "no triangle list";
}

TEST(FaceMesh, WeightsEqualAPassOverEveryVertex) {
    std::mt19937 random(7);
    // u and v on a coarse grid of steps of 0.00005, so many vertices lie within 0.0002 in u of a point.
    std::uniform_int_distribution<int> step(0, 60);
    // v is multiplied by 10, so its steps are 0.0005 apart and a point can match just one row,
    // while in u several columns lie within reach.
    const auto coordinate = [&] { return static_cast<float>(step(random)) * 0.00005f; };
    test::FaceFloats positions, coordinates;
    for (int i = 0; i < 2000; ++i) {
        positions.insert(positions.end(), {0, 0, 0});
        coordinates.insert(coordinates.end(), {coordinate(), coordinate() * 10});
    }
    const FaceMesh face(positions, coordinates, {0, 1, 2});
    std::uniform_real_distribution<float> weight(0.0001f, 1.0f);
    for (int round = 0; round < 20; ++round) {
        std::vector<MaskPoint> points;
        for (int i = 0; i < 40; ++i)
            points.push_back({coordinate() + 0.00002f, coordinate() * 10 + 0.00004f, weight(random)});
        // The reference result: points are applied in order and each overwrites the weight, so the
        // last point near a vertex wins, not the heaviest.
        std::vector<float> expected(2000, 0.0f);
        for (const MaskPoint& point : points)
            for (std::size_t k = 0; k < 2000; ++k)
                if (std::fabs(coordinates[2 * k] - point.u) < 0.0001f &&
                    std::fabs(coordinates[2 * k + 1] - point.v) < 0.0001f)
                    expected[k] = point.weight;
        ASSERT_EQ(face.weights(points), expected) << round;
        // Guards against a round in which hardly a vertex is hit and two lists of zeros would
        // agree.
        ASSERT_GT(std::count_if(expected.begin(), expected.end(), [](float w) { return w > 0; }), 10);
    }
}

TEST_F(FaceMeshes, CornerMasksTakeRegionsOfPersonsAndTheFirstThatGivesAMesh) {
    // Each name tests one reason to choose: the first "nose" is of species 2, both "mouth" regions
    // are usable so the earlier wins, the first "eyes" names a shape with no model so the search
    // goes on, and "brow" is for another age and drops out.
    install.region(1, "nose", {{1, 255}}, {{"species", "2"}});
    install.region(2, "nose", {{2, 255}});
    install.region(3, "mouth", {{3, 255}});
    install.region(4, "mouth", {{4, 255}});
    const test::SceneResources empty = test::faceRegionResources(5, {{"name", "eyes"}, {"age", "63"}}, {"none_shpe"});
    install.skinResources.insert(install.skinResources.end(), empty.begin(), empty.end());
    install.region(6, "eyes", {{6, 51}, {7, 1}, {8, 0}});
    install.region(7, "brow", {{9, 255}}, {{"age", "1"}});
    open();
    const RegionMasks masks = cornerMasks(*assets, 8, false);
    EXPECT_EQ(masks.size(), 3u);
    EXPECT_EQ(masks.at("nose"), test::regionOf({2}));
    EXPECT_EQ(masks.at("mouth"), test::regionOf({3}));
    // The comparison is exact, so the expected weights use the same float factor as the result.
    // Byte 51 becomes about 0.2, and the 0 of vertex 8 gives no point.
    const std::vector<MaskPoint> eyes{{test::faceUv(6)[0], test::faceUv(6)[1], 51.0f * 0.003921569f},
                                      {test::faceUv(7)[0], test::faceUv(7)[1], 1.0f * 0.003921569f}};
    EXPECT_EQ(masks.at("eyes"), eyes);
    EXPECT_EQ(cornerMasks(*assets, 8, true), masks) << "the LOD15 nodes hold the same masks";
}

TEST_F(FaceMeshes, CornerMasksGiveAPointPerEntryAndReadTheLevel15NodeByItsFirstItem) {
    test::ModelGroup three = test::maskGroup({{5, 255}, {6, 128}});
    // Three of the four index entries name the first mask vertex, so its point comes out three
    // times; equal points aren't merged.
    three.indices = {0, 1, 0, 0};
    install.region(1, "nose", {{1, 255}});
    // Drops the scene resources added so far but keeps the skin resources, so the region stays
    // listed while the model and node below supply its mesh.
    install.sceneResources.clear();
    install.model("nose1_shpe", "nose1_shpe_gmnd", three);
    // The name is that of the level 0 item with LOD15 put in before the first underscore. It masks
    // vertex 9, so reading the level 0 node by mistake would show.
    install.node("nose1LOD15_shpe_gmnd", test::maskGroup({{9, 255}}));
    open();
    const std::vector<MaskPoint> level0 = cornerMasks(*assets, 1, false).at("nose");
    ASSERT_EQ(level0.size(), 4u);
    EXPECT_EQ(std::count(level0.begin(), level0.end(), test::regionOf({5}).front()), 3);
    EXPECT_EQ(cornerMasks(*assets, 1, true).at("nose"), test::regionOf({9}));
}

TEST_F(FaceMeshes, CornerMasksLeaveOutARegionThatThrowsAndWarnOnce) {
    install.region(1, "nose", {{1, 255}});
    install.skinResources.push_back(shortSet({kFaceRegionType, 0, 2, 0}));
    open();
    testing::internal::CaptureStderr();
    EXPECT_EQ(cornerMasks(*assets, 1, false).size(), 1u);
    // Asks for the other level, so the warning has to stay single across levels and not just for
    // repeats of the same call.
    cornerMasks(*assets, 1, true);
    const std::string warnings = testing::internal::GetCapturedStderr();
    const std::string text = "newborn face shape: a face region that can't be read is left out: ";
    EXPECT_THAT(warnings, testing::HasSubstr(text + "BinaryReader: unexpected end of data"));
    EXPECT_EQ(warnings.find(text), warnings.rfind(text));
}

TEST_F(FaceMeshes, TemplateMeshNeedsTheExactFamilyAndAShapeIndex) {
    const auto templatePart = [&](std::uint32_t instance, const test::TextValues& values, const std::string& shape) {
        install.skinResources.push_back(test::partResource(instance, values));
        install.references(instance, {test::FaceShapeInstall::shapeLink(shape)});
        install.model(shape, shape + "_gmnd", test::faceGroup(2.0f));
        // A decoy: a model stored under the shape's name plus LOD15. Choosing it would give
        // t1LOD15_x_gmnd_gmdc, not the expected t1LOD15_x_shpe_gmnd_gmdc.
        install.model(shape + "LOD15", "t" + std::to_string(instance) + "LOD15_x_gmnd", test::faceGroup(3.0f));
    };
    templatePart(1, {{"shapekeyidx", "0"}}, "t1_x_shpe");
    templatePart(2, {}, "t2_x_shpe");
    // Level 15 reads the node named after the level-0 shape's first item.
    install.node("t1LOD15_x_shpe_gmnd", test::faceGroup(3.0f));
    open();
    const auto part = [](std::uint32_t instance, const std::string& family) {
        return CatalogPart{.key = test::partLink(instance), .age = 8, .gender = 2, .species = 1, .family = family};
    };
    // The second part matches by family, age and gender and has a model, so its empty result below
    // rests on the absent "shapekeyidx".
    const std::vector<CatalogPart> parts{part(1, "Long"), part(2, "open")};
    const auto name = [&](const std::string& family, bool level15) {
        const std::optional<scenegraph::Mesh> mesh = templateMesh(*assets, parts, family, 8, 2, level15);
        return mesh ? mesh->name : "";
    };
    EXPECT_EQ(name("Long", false), "t1_x_shpe_gmnd_gmdc");
    EXPECT_EQ(name("Long", true), "t1LOD15_x_shpe_gmnd_gmdc");
    EXPECT_EQ(name("long", false), "") << "letter case counts";
    EXPECT_EQ(name("open", false), "") << "no \"shapekeyidx\"";
    EXPECT_FALSE(templateMesh(*assets, parts, "Long", 16, 2, false)) << "another age";
}

} // namespace
} // namespace wrn::scene
