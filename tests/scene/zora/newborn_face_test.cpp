/*
 * Checks how a newborn's face is put together from installed data: region masks chosen by age, the
 * mesh behind a shape link, a parent's stored face shape, and the mesh edit that blends two
 * parents. Tests queue resources in install and call open() before anything reads assets. The edit
 * reads masks and pairs only when it runs, and keeps them in a NewbornFaceData that several edits
 * can share, so the later tests look at that object as well as at the mesh.
 */
#include "scene/zora/newborn_face.h"

#include "formats/scenegraph/rcol.h"
#include "scene/zora/look_fixture.h"
#include "support/failure.h"
#include "support/generated_face.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace wrn::scene {
namespace {

// Mask vertices at the generated face's vertices, of full weight.
std::vector<test::MaskVertex> maskAt(std::initializer_list<std::size_t> vertices, std::uint8_t weight = 255) {
    std::vector<test::MaskVertex> mask;
    for (std::size_t vertex : vertices)
        mask.push_back({test::faceUv(vertex)[0], test::faceUv(vertex)[1], weight});
    return mask;
}

// What the vertices of maskAt() read back as at full weight: 255 becomes 1.0.
std::vector<MaskPoint> pointsAt(std::initializer_list<std::size_t> vertices) { return test::regionOf(vertices, 1.0f); }

class NewbornFace : public testing::Test {
protected:
    // A face region of the name and age whose reference list links the shapes; each shape given a mask is made.
    void region(std::uint32_t instance, const std::string& name, const std::string& age,
                const std::vector<std::string>& shapes) {
        const test::SceneResources set = test::faceRegionResources(instance, {{"name", name}, {"age", age}}, shapes);
        install.skinResources.insert(install.skinResources.end(), set.begin(), set.end());
    }
    // Separate from region(), so a test can link a shape that is never made.
    void maskShape(const std::string& shape, const std::vector<test::MaskVertex>& mask) {
        const test::SceneResources resources = test::maskShapeResources(shape, mask);
        install.sceneResources.insert(install.sceneResources.end(), resources.begin(), resources.end());
    }
    scenegraph::Link shapeLink(const std::string& shape) {
        return test::linkOf(test::sceneKey(test::scenetype::kShpe, shape));
    }
    void open() { assets = install.open(); }

    test::LookInstall install;
    std::unique_ptr<Assets> assets;
};

// Ages are bit flags, so a nose of age 48 (32 + 16) fits a search for 32. Instance 2 therefore
// wins over the exact match in instance 3, which comes later, while a search for 16 finds instance
// 1 first. A mouth whose first shape gives no mesh, eyes without shapes and a region without a
// name are left out, so two masks remain.
TEST_F(NewbornFace, RegionMasksTakeTheFirstRegionOfEachNameThatFitsTheAge) {
    region(1, "nose", "16", {"n16_shpe"});
    maskShape("n16_shpe", maskAt({1}));
    region(2, "nose", "48", {"n48_shpe"});
    maskShape("n48_shpe", maskAt({5}));
    region(3, "nose", "32", {"n32_shpe"});
    maskShape("n32_shpe", maskAt({6}));
    region(4, "mouth", "32", {"nothing_shpe", "m_shpe"}); // its first shape gives no mesh
    maskShape("m_shpe", maskAt({7}));
    region(5, "eyes", "32", {});
    install.skinResources.push_back(test::propertyResource({kFaceRegionType, 0, 6, 0}, {{"age", "32"}}));
    region(7, "brow", "32", {"b_shpe"});
    maskShape("b_shpe", maskAt({9, 10}, 0));
    open();
    const RegionMasks masks = faceRegionMasks(*assets, kBabyAgeFlags);
    EXPECT_EQ(masks.size(), 2u);
    EXPECT_EQ(masks.at("nose"), pointsAt({5}));
    EXPECT_TRUE(masks.at("brow").empty()) << "a mask of weights 0 is kept, without points";
    EXPECT_EQ(faceRegionMasks(*assets, 16).at("nose"), pointsAt({1}));
}

// Two regions fail in different places: "jaw" can be read but its reference list is three bytes
// long, and instance 3 is itself too short. Both are skipped, the nose survives, and the two share
// one warning.
TEST_F(NewbornFace, RegionMasksLeaveOutARegionThatCantBeReadAndWarnOnce) {
    region(1, "nose", "32", {"n_shpe"});
    maskShape("n_shpe", maskAt({5}));
    install.skinResources.push_back(
        test::propertyResource({kFaceRegionType, 0, 2, 0}, {{"name", "jaw"}, {"age", "32"}}));
    install.skinResources.push_back({{catalogtype::kReferences, 0, 2, 0}, {1, 2, 3}});
    install.skinResources.push_back({{kFaceRegionType, 0, 3, 0}, {0x11, 0x22}});
    open();
    testing::internal::CaptureStderr();
    const RegionMasks masks = faceRegionMasks(*assets, kBabyAgeFlags);
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_EQ(masks.size(), 1u);
    EXPECT_TRUE(masks.contains("nose"));
    const std::string text = "face: a face region that can't be read is left out: BinaryReader: unexpected end of data";
    EXPECT_THAT(warnings, testing::HasSubstr(text));
    EXPECT_EQ(warnings.find("face: a face region"), warnings.rfind("face: a face region")) << "once";
    EXPECT_THAT(warnings, testing::Not(testing::HasSubstr("skins: ")));
}

TEST_F(NewbornFace, ShapeMeshPassesOverItemsAndMeshLinksThatGiveNothing) {
    // Item 0 is a link number past the shape's links, item 1 names the node; the node's first mesh is missing.
    test::SceneResources model = test::modelResources(
        {.shapes = {{.name = "s_shpe", .entries = {{.geometry = "far_gmnd", .byLink = true}, {.geometry = "g_gmnd"}}}},
         .geometries = {{.name = "g_gmnd", .meshes = {{.name = "gone_gmdc"}, {.name = "kept_gmdc"}}}}});
    // The fixture makes both meshes, so the first is taken out afterwards and the node's link to
    // it then leads nowhere.
    std::erase_if(model, [](const test::SceneResource& r) {
        return r.key == test::sceneKey(test::scenetype::kGmdc, "gone_gmdc");
    });
    // The model's first resource is the shape. It is read, its first item's index is set to 7,
    // more than it has links, and it is written back in place.
    rcol::Resource shape = rcol::read(model.front().bytes);
    std::get<rcol::Shape>(shape.blocks.front()).items.front().index = 7;
    model.front().bytes = rcol::write(shape);
    install.sceneResources = model;
    open();
    const std::optional<scenegraph::Mesh> mesh = shapeMesh(*assets, shapeLink("s_shpe"));
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->name, "kept_gmdc");
    EXPECT_FALSE(shapeMesh(*assets, shapeLink("missing_shpe")));
}

// A file with only an instance 2 gives no shape and no warning, while an unreadable instance 1
// gives no shape and a warning. The expected reason is taken from parse() itself, so the test
// holds whatever its wording.
TEST_F(NewbornFace, FaceShapeOfTakesInstanceOneAndWarnsOfOneThatCantBeRead) {
    const faceshape::FaceShape shape = test::parentShape(true);
    const auto file = [&](const char* name, const test::SceneResources& own) {
        return install.characterFile(name, {}, {}, own);
    };
    const auto good =
        file("N001_User00001.package", {test::faceShapeResource(shape, 2), test::faceShapeResource(shape)});
    const auto without = file("N001_User00002.package", {test::faceShapeResource(shape, 2)});
    const std::vector<std::uint8_t> damaged{5, 0, 0, 0, 9};
    const auto broken = file("N001_User00003.package", {{{faceshape::kResourceType, 0, 1, 0}, damaged}});
    testing::internal::CaptureStderr();
    const std::optional<faceshape::FaceShape> read = faceShapeOf(good);
    ASSERT_TRUE(read);
    // The stored shape has been through write(), so it is compared with one that has too.
    EXPECT_EQ(read->meshes, faceshape::parse(faceshape::write(shape)).meshes);
    EXPECT_FALSE(faceShapeOf(without));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "no face shape is no fault";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(faceShapeOf(broken));
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_THAT(warnings, testing::HasSubstr("newborn face: a parent's face shape can't be read: " +
                                             test::failureOf([&] { faceshape::parse(damaged); })));
}

// Regions "nose" at vertex 5 and "mouth" at 6, paired; the parents' face shapes; the choice of the second for "nose".
class NewbornFaceEdit : public NewbornFace {
protected:
    // Of the three FaceInfo resources, instance 1 is too short to read, 2 has the wanted pairs and
    // 3 has the same names reversed. An edit gets the right pairs only by passing over 1 and
    // stopping at 2.
    void SetUp() override {
        region(1, "nose", "32", {"n_shpe"});
        maskShape("n_shpe", maskAt({5}));
        region(2, "mouth", "32", {"m_shpe"});
        maskShape("m_shpe", maskAt({6}));
        install.skinResources.push_back({{kFaceInfoType, 0, 1, 0}, {1, 2, 3}});
        install.skinResources.push_back(test::faceInfoResource(2, {.pairs = pairs}));
        install.skinResources.push_back(test::faceInfoResource(3, {.pairs = {{"mouth", "nose", "", ""}}}));
        open();
    }
    MeshEdit edit(std::shared_ptr<NewbornFaceData> data, FaceChoices choices = {{"nose", false}}) {
        return newbornFaceEdit(*assets, std::move(data), "newborn face 1 2 nose=f", first, second, std::move(choices));
    }
    // Each call edits a newly generated face, so the results of two edits can be compared without
    // one building on the other.
    scenegraph::Mesh edited(const MeshEdit& meshEdit) {
        scenegraph::Mesh mesh = test::generatedFace();
        meshEdit.edit(mesh);
        return mesh;
    }

    std::vector<FacePair> pairs{{"nose", "mouth", "", ""}};
    std::optional<faceshape::FaceShape> first = test::parentShape(true);
    std::optional<faceshape::FaceShape> second = test::parentShape(false);
};

// The damaged FaceInfo is met only when the edit runs, so the capture of stderr starts just before
// that. Vertex 5, the nose, takes the second parent's offset by choice, and vertex 6 the first's
// by default. Given null data, an edit reads what it needs for itself and gives the same bytes.
TEST_F(NewbornFaceEdit, BlendsAsTheBlendCalledDirectlyWithTheFirstPairsThatRead) {
    const auto data = std::make_shared<NewbornFaceData>();
    const MeshEdit made = edit(data);
    EXPECT_EQ(made.key, "newborn face 1 2 nose=f");
    EXPECT_FALSE(data->regionMasks) << "nothing is read until the edit runs";
    testing::internal::CaptureStderr();
    const scenegraph::Mesh mesh = edited(made);
    const std::string warnings = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(data->regionMasks);
    EXPECT_EQ(*data->regionMasks, (RegionMasks{{"nose", pointsAt({5})}, {"mouth", pointsAt({6})}}));
    EXPECT_EQ(data->pairs, pairs);
    EXPECT_THAT(warnings, testing::HasSubstr("newborn face: the face pairs can't be read: "));

    scenegraph::Mesh direct = test::generatedFace();
    blendBabyFace(direct, first, second, {{"nose", false}}, faceRegionMasks(*assets, kBabyAgeFlags), pairs);
    EXPECT_EQ(test::elementBytes(mesh), test::elementBytes(direct));
    const scenegraph::Mesh base = test::generatedFace();
    EXPECT_EQ(test::positionOf(mesh, 5), test::moved(test::positionOf(base, 5), test::secondOffset(5)));
    EXPECT_EQ(test::positionOf(mesh, 6), test::moved(test::positionOf(base, 6), test::firstOffset(6)));
    EXPECT_EQ(test::elementBytes(edited(edit(nullptr))), test::elementBytes(direct)) << "an edit of its own data";
}

// Without choices, or without one of the parents, the mesh keeps its bytes and the masks stay
// unset, so such an edit costs no search of the skins.
TEST_F(NewbornFaceEdit, ReadsNothingWhenItsBlendIsntNeeded) {
    const auto data = std::make_shared<NewbornFaceData>();
    EXPECT_EQ(test::elementBytes(edited(edit(data, {}))), test::elementBytes(test::generatedFace()));
    EXPECT_FALSE(data->regionMasks);
    second.reset();
    EXPECT_EQ(test::elementBytes(edited(edit(data))), test::elementBytes(test::generatedFace()));
    EXPECT_FALSE(data->regionMasks);
}

// The first edit fills data, and the test then swaps in masks at vertices 9 and 10. The second
// edit leaves vertex 5 alone and moves 9 by the second parent's offset, so masks already set are
// used as they are.
TEST_F(NewbornFaceEdit, EditsSharingDataSearchTheSkinsOnce) {
    const auto data = std::make_shared<NewbornFaceData>();
    edited(edit(data));
    // Were the second edit to search again, it would find "nose" at vertex 5 once more.
    data->regionMasks = RegionMasks{{"nose", pointsAt({9})}, {"mouth", pointsAt({10})}};
    const scenegraph::Mesh mesh = edited(edit(data));
    const scenegraph::Mesh base = test::generatedFace();
    EXPECT_EQ(test::positionOf(mesh, 5), test::positionOf(base, 5));
    EXPECT_EQ(test::positionOf(mesh, 9), test::moved(test::positionOf(base, 9), test::secondOffset(9)));
}

} // namespace
} // namespace wrn::scene
