/*
 * Compares the answers of SceneCharacterAssets with those of the scene's own functions on the same
 * install, after translation into the sim's types. The fixture fills an install, opens it and
 * reads both catalogs, and a table then runs one check for each question. A check usually asserts
 * first that the scene's own result holds something, since two empty results would agree and prove
 * nothing. Further tests pass no outfit catalog, and check how a made look is turned into the
 * sim's form.
 */
#include "scene/zora/character_assets.h"

#include "scene/assets/assets.h"
#include "scene/zora/mesh_overlay_catalog.h"
#include "scene/zora/mesh_overlay_fit.h"
#include "scene/zora/newborn_face.h"
#include "scene/zora/newborn_face_material.h"
#include "scene/zora/newborn_face_shape.h"
#include "support/character_install.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Gives the scene's overlay the form of the sim's answer: the layer becomes the order, as an
// unsigned number.
sim::FaceTexture simTexture(const scene::FaceOverlayTexture& overlay) {
    return {overlay.baseTexture, static_cast<std::uint32_t>(overlay.layer), overlay.material};
}

// Compares field by field, so a failure names the field that differs.
void expectSameTexture(const sim::FaceTexture& answer, const sim::FaceTexture& expected) {
    EXPECT_EQ(answer.texture, expected.texture);
    EXPECT_EQ(answer.order, expected.order);
    EXPECT_EQ(answer.material, expected.material);
}

// Compares by position, so the answer must keep the scene's order of grips. A failed ASSERT leaves
// only this helper, and the calling check goes on.
void expectSameGrips(const std::vector<sim::GripAdjust>& answer, const std::vector<scene::FaceGrip>& expected) {
    ASSERT_FALSE(expected.empty()) << "the fixture should give grips";
    // The sizes must agree before the loop, which indexes both lists with one counter.
    ASSERT_EQ(answer.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(answer[i].boneTag, expected[i].name);
        EXPECT_EQ(answer[i].translation, expected[i].position);
        EXPECT_EQ(answer[i].rotation, expected[i].rotation);
    }
}

// Both values are asserted before they are dereferenced; reading an empty optional would be
// undefined.
void expectSameVertices(const std::optional<sim::FaceVertices>& answer,
                        const std::optional<scene::NewbornFaceVertices>& expected) {
    ASSERT_TRUE(expected) << "the fixture should give vertices";
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->positions, expected->positions);
    EXPECT_EQ(answer->normals, expected->normals);
}

// A skeleton "skel" with both grips under its head.
SceneResources gripSkeleton() {
    // Roots and children are numbers that count the nodes from 1: root is 1, head is 2, and the
    // grips are 3 and 4. A node put in between shifts these numbers. The grips have different
    // positions, and only one is given a rotation, so swapped grips would show.
    return modelResources({.name = "skel",
                           .roots = {1},
                           .nodes = {{.name = "root", .children = {2}},
                                     {.name = "head", .children = {3, 4}},
                                     {.name = "glasses_grip", .position = {1, 2, 3}},
                                     {.name = "mouth_grip", .position = {4, 5, 6}, .rotation = {0, 1, 0, 0}}}});
}

// The shared install, its opened assets and the two catalogs read from them. The constructor's
// body runs after the members below are initialised, so the face shape in "first" is ready when
// the parent's file is written.
class CharacterAnswers : public testing::Test {
protected:
    CharacterAnswers() {
        // The skeleton and the parent's file go in before open(), so that the assets are opened
        // over the filled install. The catalogs come last because they are read from the packages
        // of those assets.
        install.add(gripSkeleton());
        parentFile = install.characterFile("N001_User00001.package", {}, {}, {faceShapeResource(first)});
        assets = install.open();
        outfits = scene::readOutfitCatalog(assets->skinPackages(), {});
        babies = scene::readBabyCatalog(assets->skinPackages());
    }

    // Members are destroyed in reverse order, so the opened assets go before the install they were
    // opened from. Keep the install declared first.
    CharacterInstall install;
    // The shapes of the two parents, built with opposite flags and passed in this order. The first
    // is also the one stored in parentFile.
    const faceshape::FaceShape first = everyKeyParent(true);
    const faceshape::FaceShape second = everyKeyParent(false);
    const sim::FaceRegions regions{{"nose", false}, {"eyes", true}};
    std::filesystem::path parentFile;
    std::unique_ptr<scene::Assets> assets;
    scene::OutfitCatalog outfits;
    scene::BabyCatalog babies;
};

// Each row works out the expected value with the scene's function and then asks the adapter for
// the same subject. Adding a member to the adapter means adding a row here.
TEST_F(CharacterAnswers, EachAnswerIsTheSceneFunctionsOfItsSubject) {
    scene::SceneCharacterAssets answers(*assets, &outfits, babies);
    scene::Assets& scene = *assets;
    const std::string family = scene::catalogGuid(kTemplateFamily); // as a made look holds it
    const scenegraph::Link faceMesh = linkOf(sceneKey(scenetype::kGmdc, "face_gmnd_gmdc"));
    // The same child is described twice, once for each side, under different field names:
    // hairColor and hairTone, eyeColor and eyeColour, seed and browDraw. The values must stay
    // equal, or the rows would compare two different children.
    const sim::Newborn girl{
        .gender = 1, .skinTone = kSkinTone, .hairColor = "h", .eyeColor = kEyeFamily, .seed = 0xFFFFFFFF};
    const scene::Newborn sceneGirl{
        .gender = 1, .skinTone = kSkinTone, .hairTone = "h", .eyeColour = kEyeFamily, .browDraw = 0xFFFFFFFF};
    // The check returns nothing because the ASSERT macros leave their function with a plain
    // return, which a function with a result can't do.
    struct Row {
        const char* member;
        std::function<void()> check;
    };
    // The lambdas capture the locals by reference, which holds because they run before this test
    // function ends.
    const std::vector<Row> rows{
        {"byKey",
         [&] {
             const auto expected = scene.byKey(faceMesh);
             ASSERT_TRUE(expected);
             EXPECT_EQ(answers.byKey(faceMesh), expected);
         }},
        {"byName",
         [&] {
             const auto expected = scene.byName(scenetype::kCres, "auSkel_cres");
             ASSERT_TRUE(expected);
             EXPECT_EQ(answers.byName(scenetype::kCres, "auSkel_cres"), expected);
         }},
        {"baseFaceNode",
         [&] {
             // Both levels of detail are asked for, so an adapter that ignores the flag is caught
             // wherever the two nodes differ.
             for (const bool lowDetail : {false, true}) {
                 const auto expected = scene::baseFaceNode(scene, 8, 2, lowDetail, kSkinTone);
                 ASSERT_TRUE(expected);
                 EXPECT_EQ(answers.baseFaceNode(8, 2, lowDetail, kSkinTone), expected);
             }
         }},
        {"meshPositions",
         [&] {
             const Bytes mesh = *scene.byKey(faceMesh);
             const std::vector<float> expected = scene::meshPositions(mesh);
             // There are three floats to a vertex. The size check also rules out two empty lists
             // that would compare equal.
             ASSERT_EQ(expected.size(), 3 * kFaceVertices);
             EXPECT_EQ(answers.meshPositions(mesh), expected);
         }},
        {"skinResource",
         [&] {
             const auto expected = scene.skinResource(kBrowOverlay);
             ASSERT_TRUE(expected);
             EXPECT_EQ(answers.skinResource(kBrowOverlay), expected);
         }},
        {"faceShapeOf",
         [&] {
             const auto answer = answers.faceShapeOf(parentFile);
             ASSERT_TRUE(answer);
             EXPECT_EQ(answer->meshes, scene::faceShapeOf(parentFile)->meshes);
         }},
        {"newbornOutfit",
         [&] {
             const scene::NewbornOutfit expected = scene::newbornOutfit(babies, sceneGirl);
             ASSERT_TRUE(expected.body);
             const auto answer = answers.newbornOutfit(girl);
             ASSERT_TRUE(answer);
             // The body's key in the sim's form has a high instance of 0, the last number here.
             EXPECT_EQ(answer->key, (dbpf::ResourceKey{kBabyBody.type, kBabyBody.group, kBabyBody.instance, 0}));
             ASSERT_EQ(answer->parts.size(), 3u);
             // With the size fixed at three above, finding these three kinds shows that no other
             // kind slipped in.
             for (const std::uint32_t kind : {1u, 2u, 8u}) {
                 const scenegraph::Link& part = expected.skin.at(kind);
                 EXPECT_EQ(answer->parts.at(kind),
                           (dbpf::ResourceKey{part.type, part.group, part.instance, part.instanceHigh}))
                     << kind;
             }
         }},
        {"newbornOutfit without a body",
         [&] {
             // A copy of the child with a skin tone for which the catalog has no body. The scene
             // still returns an outfit, only without a body, while the adapter turns that into no
             // answer at all; callers need to test just the one optional.
             sim::Newborn other = girl;
             other.skinTone = "00000003-0000-0000-0000-000000000000";
             scene::Newborn sceneOther = sceneGirl;
             sceneOther.skinTone = other.skinTone;
             EXPECT_FALSE(scene::newbornOutfit(babies, sceneOther).body);
             EXPECT_FALSE(answers.newbornOutfit(other));
         }},
        {"newbornBrowFamily",
         [&] {
             const std::string expected = scene::newbornBrowFamily(babies, sceneGirl);
             // The draw spans the whole 32-bit range, so 0xFFFFFFFF must land on the last brow.
             // With two brows that is the second one, and a draw that overflowed or was cut short
             // could give another.
             ASSERT_EQ(expected, kSecondBrowFamily) << "the last of two brows for the largest draw";
             EXPECT_EQ(answers.newbornBrowFamily(girl), expected);
         }},
        {"hasOutfitCatalog", [&] { EXPECT_TRUE(answers.hasOutfitCatalog()); }},
        {"faceOverlayPart",
         [&] {
             for (const scenegraph::Link& link : {kBrowOverlay, kEyeOverlay, kBeardOverlay}) {
                 // The search gives a pointer into the outfit catalog, or null when there is no
                 // such part, so it is checked before use.
                 const scene::CatalogPart* expected = scene::findPart(outfits, link);
                 ASSERT_TRUE(expected);
                 const auto answer = answers.faceOverlayPart(link);
                 ASSERT_TRUE(answer);
                 EXPECT_EQ(answer->type, link.type);
                 EXPECT_EQ(answer->subtype, expected->subtype);
                 EXPECT_EQ(answer->categories, expected->categories);
             }
             // A fixed number beside the comparisons above: they alone would still pass if the
             // catalog reader gave both sides the same wrong subtype.
             EXPECT_EQ(answers.faceOverlayPart(kBrowOverlay)->subtype, 1u);
             // Two ways to get no answer: an instance that isn't in the catalog, and a part that
             // is there but is of the wrong type.
             EXPECT_FALSE(answers.faceOverlayPart({0x2C1FD8A1, 0, 99, 0}));
             EXPECT_FALSE(answers.faceOverlayPart({scene::catalogtype::kPart, 0, kBaseFacePart, 0}))
                 << "a skin part is no face overlay";
         }},
        {"newbornFaceShape",
         [&] {
             const auto expected = scene::newbornFaceShape(scene, first, second, regions, kSkinTone);
             ASSERT_TRUE(expected);
             const auto answer = answers.newbornFaceShape(first, second, regions, kSkinTone);
             ASSERT_TRUE(answer);
             EXPECT_EQ(answer->meshes, expected->meshes);
         }},
        {"newbornFaceVertices",
         [&] {
             for (const bool lowDetail : {false, true})
                 expectSameVertices(
                     answers.newbornFaceVertices(first, second, regions, kSkinTone, 3, 1, lowDetail),
                     scene::newbornFaceVertices(scene, first, second, regions, kSkinTone, 3, 1, lowDetail));
         }},
        {"newbornFaceGrips",
         [&] {
             // The skeleton's name is the one added in the fixture as "skel", with the suffix of
             // its resource type. Without that resource there would be no grips to compare.
             expectSameGrips(answers.newbornFaceGrips(first, second, regions, kSkinTone, 3, 1, "skel_cres"),
                             scene::newbornFaceGrips(scene, first, second, regions, kSkinTone, 3, 1, "skel_cres"));
         }},
        {"madeFaceShape",
         [&] {
             const auto expected = scene::madeFaceShape(scene, outfits.faceTemplates, family, kSkinTone);
             ASSERT_TRUE(expected);
             const auto answer = answers.madeFaceShape(family, kSkinTone);
             ASSERT_TRUE(answer);
             EXPECT_EQ(answer->meshes, expected->meshes);
             // An empty template still gives a shape, so a difference between the two shows that
             // the template really went into the first one.
             EXPECT_NE(answer->meshes, answers.madeFaceShape("", kSkinTone)->meshes) << "the template moves it";
         }},
        {"madeFaceVertices",
         [&] {
             for (const bool lowDetail : {false, true})
                 expectSameVertices(
                     answers.madeFaceVertices(family, kSkinTone, 3, 0, lowDetail),
                     scene::madeFaceVertices(scene, outfits.faceTemplates, family, kSkinTone, 3, 0, lowDetail));
         }},
        {"madeFaceGrips",
         [&] {
             expectSameGrips(answers.madeFaceGrips(family, kSkinTone, 3, 2, "skel_cres"),
                             scene::madeFaceGrips(scene, outfits.faceTemplates, family, kSkinTone, 3, 2, "skel_cres"));
         }},
        {"newbornFaceMaterialParts",
         [&] {
             const auto expected = scene::newbornFaceMaterialParts(scene, 8, 2, kSkinTone, kEyeFamily, "h", kBrowFamily,
                                                                   {"beard", "none"});
             ASSERT_TRUE(expected);
             // An overlay without a material means that the eyes weren't fitted, and an adapter
             // that lost them would then still agree.
             ASSERT_FALSE(expected->eyeOverlay.material.empty()) << "the fixture should fit its eyes";
             const auto answer =
                 answers.newbornFaceMaterialParts(8, 2, kSkinTone, kEyeFamily, "h", kBrowFamily, {"beard", "none"});
             ASSERT_TRUE(answer);
             EXPECT_EQ(answer->material, expected->baseMaterial);
             // The order is fixed: the eyes are the first texture, the brows the second, and the
             // remaining overlays follow by position as the further ones.
             expectSameTexture(answer->firstTexture, simTexture(expected->eyeOverlay));
             expectSameTexture(answer->secondTexture, simTexture(expected->browOverlay));
             ASSERT_EQ(answer->furtherTextures.size(), 2u);
             for (std::size_t i = 0; i < 2; ++i)
                 expectSameTexture(answer->furtherTextures[i], simTexture(expected->overlays[i]));
         }},
        {"meshOverlayCatalog",
         [&] {
             // Each side writes its reason into its own string, so the two reasons can be compared
             // at the end of this row.
             std::string problem;
             const auto expected = scene::meshOverlayCatalog(scene, kBeardOverlay, problem);
             ASSERT_TRUE(expected) << problem;
             std::string error;
             const auto answer = answers.meshOverlayCatalog(kBeardOverlay, error);
             ASSERT_TRUE(answer) << error;
             EXPECT_EQ(answer->node, expected->node);
             EXPECT_EQ(answer->mesh, expected->mesh);
             // What the scene calls the mask is the reference mesh in the answer. Its colours are
             // worked out from the same bytes, so mesh and colours must come from one mask.
             EXPECT_EQ(answer->referenceMesh, expected->mask);
             EXPECT_EQ(answer->referenceColours, scene::meshColours(expected->mask));
             EXPECT_EQ(answer->referenceColours.size(), 12u);
             ASSERT_EQ(answer->subsets.size(), expected->subsets.size());
             ASSERT_EQ(answer->subsets.size(), 1u);
             EXPECT_EQ(answer->subsets[0].name, expected->subsets[0].name);
             EXPECT_EQ(answer->subsets[0].material, expected->subsets[0].material);
             // One the catalog lacks gives the scene's reason.
             const scenegraph::Link missing{kMeshOverlayType, 0, 31, 0};
             // Both strings are reused here after a success, and a failure has to fill them. The
             // last check makes sure that the equal reasons aren't both empty.
             EXPECT_FALSE(scene::meshOverlayCatalog(scene, missing, problem));
             EXPECT_FALSE(answers.meshOverlayCatalog(missing, error));
             EXPECT_EQ(error, problem);
             EXPECT_FALSE(error.empty());
         }},
        {"fitMeshOverlay",
         [&] {
             // The mask is one triangle with corners (0,0,0), (1,0,0) and (0,1,0), and the overlay
             // is a single point halfway along its first edge.
             const std::vector<float> overlay{0.5f, 0, 0}, mask{0, 0, 0, 1, 0, 0, 0, 1, 0};
             // Four bytes for each of the three mask corners make 12.
             const std::vector<std::uint8_t> colours(12, 255);
             // The face before matches the mask, and the face after is the same triangle raised by
             // 1 in z. One overlay vertex goes in, so three floats must come out.
             const std::vector<float> before = mask, after{0, 0, 1, 1, 0, 1, 0, 1, 1};
             const std::vector<float> expected = scene::fitMeshOverlay(overlay, mask, colours, before, after);
             ASSERT_EQ(expected.size(), 3u);
             EXPECT_EQ(answers.fitMeshOverlay(overlay, mask, colours, before, after), expected);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.member);
        // A failed ASSERT ends only the lambda of its row, so the rows after it still run and
        // report under their own names.
        row.check();
    }
}

// The null pointer stands for an install without an outfit catalog. Made faces depend on the
// templates in that catalog, so they give an empty optional or an empty list and don't fail.
// Answers for a newborn use the assets and the baby catalog and aren't affected.
TEST_F(CharacterAnswers, WithoutAnOutfitCatalogMadeZoraHaveNoAnswers) {
    scene::SceneCharacterAssets answers(*assets, nullptr, babies);
    const std::string family = scene::catalogGuid(kTemplateFamily);
    EXPECT_FALSE(answers.hasOutfitCatalog());
    EXPECT_FALSE(answers.faceOverlayPart(kBrowOverlay));
    EXPECT_FALSE(answers.madeFaceShape(family, kSkinTone));
    EXPECT_FALSE(answers.madeFaceVertices(family, kSkinTone, 3, 0, false));
    EXPECT_TRUE(answers.madeFaceGrips(family, kSkinTone, 3, 2, "skel_cres").empty());
    // What doesn't need it still answers.
    EXPECT_TRUE(answers.newbornFaceShape(first, second, regions, kSkinTone));
    // The seed keeps its default here, and the brow is the other one of the two that the largest
    // draw didn't pick.
    sim::Newborn girl;
    girl.gender = 1;
    girl.skinTone = kSkinTone;
    EXPECT_EQ(answers.newbornBrowFamily(girl), kBrowFamily);
}

// The look changes form but not content: parts become resource keys with all four numbers kept,
// and the order of parts, overlays and problems stays as it was.
TEST(CharacterFileLook, TakesTheMadeLooksPropertiesListsTemplateOverlaysAndProblems) {
    scene::MadeLook made;
    made.look.properties = {{"age", "8"}, {"gender", "2"}, {"skincolor", kSkinTone}};
    // The second outfit has no parts. It must arrive as an empty list under its number and not be
    // dropped, which the comparison of the whole maps below checks.
    made.look.outfits = {{0x10004, {{0xEBCF3E27, 1, 2, 3}, {0xEBCF3E27, 4, 5, 6}}}, {0x800002, {}}};
    made.look.skeleton = scenegraph::Link{0xE519C933, 7, 8, 9};
    made.faceTemplate = kTemplateFamily;
    made.overlays = {kEyeOverlay, kBrowOverlay};
    made.problems = {scene::kFaceNotMade, scene::kHairUnknown};
    const sim::MadeZoraLook look = scene::characterFileLook(made);
    EXPECT_EQ(look.properties, made.look.properties);
    const std::map<std::uint32_t, std::vector<dbpf::ResourceKey>> lists{
        {0x10004, {{0xEBCF3E27, 1, 2, 3}, {0xEBCF3E27, 4, 5, 6}}}, {0x800002, {}}};
    EXPECT_EQ(look.outfitParts, lists);
    EXPECT_EQ(look.face, kTemplateFamily);
    ASSERT_EQ(look.faceOverlays.size(), 2u);
    EXPECT_EQ(look.faceOverlays[0].instance, kEyeOverlay.instance);
    EXPECT_EQ(look.faceOverlays[1].instance, kBrowOverlay.instance);
    // The scene's problems become the sim's list of parts not made. The writer of character files
    // refuses a look for which this list isn't empty, so none may be lost.
    EXPECT_EQ(look.partsNotMade, (std::vector<std::string>{scene::kFaceNotMade, scene::kHairUnknown}));
}

} // namespace
} // namespace wrn::test
