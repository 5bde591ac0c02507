/*
 * Checks where a new Zora's look comes from and which texts refuse it. The refusal tables pair one
 * change to a complete `Save` with the exact `leftOut` it must give, and each row runs on a fresh
 * `Save` so that no change carries over. Successful runs are judged by the fake catalog's call
 * log, which shows the values passed on and their order, and by the resources of the made file.
 * Made Zoras come first, then newborns, then the template both start from.
 */
#include "sim/saving/characters/new_character_files.h"

#include "sim/saving/characters/new_character_files_fixture.h"

#include <gtest/gtest.h>

namespace wrn::sim {
namespace {

using namespace newfiles;

TEST(NewCharacterFiles, RefuseAMadeZoraInTheOrderOfItsChecks) {
    // `what` names the row in a failure message, since several rows share one refusal text.
    struct Case {
        const char* what;
        std::function<void(Save&)> change;
        std::string leftOut;
    };
    const std::string notGlasses = "a made Zora's face overlay isn't facial hair or glasses";
    const std::string notBrows = "a made Zora's face overlays aren't its eyebrows and eyes";
    // The inner lambda copies the list, because it runs long after this call has returned.
    const auto overlays = [](std::vector<scenegraph::Link> links) {
        return [links](Save& s) { s.looks[12].faceOverlays = links; };
    };
    // Supplies links for the table. They are built from constants, so they equal those of the
    // `Save` each row runs on.
    Save shown;
    const auto b = shown.brows, e = shown.eyes, m = shown.makeup;
    const auto g = FakeCharacterAssets::kGlasses, h = FakeCharacterAssets::kBeard;
    // No overlay part is registered under this key, so the mesh type alone must not be enough to
    // accept it.
    const scenegraph::Link unknown = overlayLink(kMeshOverlay, 99);
    // The rows rest on a look that would be accepted. Element 186 must exist and be 0 for a human,
    // so a size of 186, whose last index is 185, is refused like a value of 1. Makeup has its
    // place right after the eyes: once glasses have come, a makeup overlay is judged as a further
    // overlay and fails.
    const std::vector<Case> cases = {
        {"no look", [](Save& s) { s.looks.clear(); }, "a made Zora's look isn't known"},
        {"no outfit catalog", [](Save& s) { s.assets.outfitCatalog = false; }, "a made Zora's look isn't known"},
        {"186 person data", [](Save& s) { s.hood->neighbors[12].personData.resize(186); },
         "a made Zora that isn't human can't be written yet"},
        {"not human", [](Save& s) { s.hood->neighbors[12].personData[186] = 1; },
         "a made Zora that isn't human can't be written yet"},
        {"parts left",
         [](Save& s) {
             // Two parts are left, but the message names just the first, "hair". Its outfit number
             // 0x0000002A comes from the `madeAs` that `addMade` sets.
             s.looks[12].partsNotMade = {"hair", "top"};
         },
         "a made Zora's look isn't fully made yet (neighbor 12, made in outfit 0x0000002A): hair"},
        {"no language names", [](Save& s) { s.world.languageNames.erase(12); },
         "a made Zora's names in every language aren't known"},
        {"empty language names", [](Save& s) { s.world.languageNames[12].clear(); },
         "a made Zora's names in every language aren't known"},
        {"glasses before makeup", overlays({b, e, g, m}), notGlasses},
        {"a key the catalog lacks", overlays({b, e, unknown}), notGlasses},
        {"eyes as a further overlay", overlays({b, e, e}), notGlasses},
        {"a mesh overlay of subtype 1",
         [&](Save& s) {
             // The glasses keep their mesh type and lose their subtype, 5 becoming 1, so the type
             // isn't the only thing checked.
             s.assets.faceOverlayParts[FakeCharacterAssets::keyOf(g)].subtype = 1;
             s.looks[12].faceOverlays = {b, e, g};
         },
         notGlasses},
        {"one overlay", overlays({b}), notBrows},
        {"eyes first", overlays({e, b}), notBrows},
        {"brows of another subtype",
         [&](Save& s) { s.assets.faceOverlayParts[FakeCharacterAssets::keyOf(b)].subtype = 2; }, notBrows},
        {"no family",
         [&](Save& s) {
             // The beard stays known as an overlay part, so it passes the check of its kind and
             // fails for its family. It has to be put into the look, as `addMade` gives none.
             s.assets.skins.erase(FakeCharacterAssets::keyOf(h)), s.looks[12].faceOverlays = {b, e, h};
         },
         "a made Zora's face overlay has no family"},
        {"a family set that doesn't read",
         [&](Save& s) {
             // Two bytes are no property set; the failed read must end in the same refusal as a
             // set that isn't there.
             s.assets.skins[FakeCharacterAssets::keyOf(b)] = {1, 2};
         },
         "a made Zora's face overlay has no family"},
        {"a set without a family",
         [&](Save& s) {
             // Here the set reads well but its one property isn't "family". Makeup is used, which
             // shows that it needs a family as eyebrows do.
             s.assets.skins[FakeCharacterAssets::keyOf(m)] =
                 propset::writeBinary({{propset::AnyString, "name", 0, "x", {}}});
         },
         "a made Zora's face overlay has no family"},
        {"no first name", [](Save& s) { s.world.firstNames.erase(12); }, "a new Zora has no name or object type yet"},
        {"an empty first name", [](Save& s) { s.world.firstNames[12] = ""; },
         "a new Zora has no name or object type yet"},
        {"no type", [](Save& s) { s.code.types.erase(0x6000); }, "a new Zora has no name or object type yet"},
        {"a builder's refusal", [](Save& s) { s.looks[12].properties["gender"] = "0"; },
         "made character file: a gender that isn't known"},
    };
    for (const Case& c : cases) {
        Save save;
        // Has to come before the change, which edits the entries of Zora 12.
        save.addMade(12, 0x6000);
        c.change(save);
        const NewCharacterFiles made = save.newFiles();
        EXPECT_EQ(made.leftOut, c.leftOut) << c.what;
        EXPECT_TRUE(made.files.empty()) << c.what;
        EXPECT_TRUE(made.zoraIds.empty()) << c.what;
    }
    // Eyebrows, eyes, makeup, glasses and a beard are taken as the look's overlays, in order.
    Save save;
    save.addMade(12, 0x6000);
    save.looks[12].faceOverlays = {b, e, m, g, h};
    const NewCharacterFiles made = save.newFiles();
    ASSERT_EQ(made.leftOut, "");
    std::vector<std::string> asked;
    for (const std::string& call : save.assets.calls)
        if (call.starts_with("newbornFaceMaterialParts") || call.starts_with("meshOverlayCatalog"))
            asked.push_back(call);
    // The values are age 8, gender 2, then skin, eye and hair color, then the families of the
    // eyebrows and makeup; the eyes' family isn't passed. The glasses and the beard lead to one
    // mesh overlay question each.
    EXPECT_EQ(asked, (std::vector<std::string>{"newbornFaceMaterialParts 8 2 s e h browFamily makeup",
                                               "meshOverlayCatalog 97", "meshOverlayCatalog 98"}));
}

TEST(NewCharacterFiles, TakeANewbornsLookFromItsGenesParentsAndTheBabyCatalog) {
    Save save;
    save.addNewborn(9, 0x7000);
    // Without this gene the hair color is passed as an empty text, which shows as two spaces in
    // the expected outfit call, and the newborn is still made.
    save.hood->neighbors[9].genes.erase(1);
    const NewCharacterFiles made = save.newFiles();
    ASSERT_EQ(made.leftOut, "");
    std::vector<std::string> asked;
    for (const std::string& call : save.assets.calls)
        if (call.starts_with("newbornOutfit") || call.starts_with("faceShapeOf") ||
            call.starts_with("newbornFaceShape"))
            asked.push_back(call);
    // Both parents' faces are read before the outfit is asked for, the mother's first.
    EXPECT_EQ(asked, (std::vector<std::string>{"faceShapeOf " + save.files[Save::kMother].string(),
                                               "faceShapeOf " + save.files[Save::kFather].string(),
                                               "newbornOutfit 1 skinDominant  eyeDominant 77",
                                               "newbornFaceShape 3+4 eyes=1 skinDominant"}));
    // The outfit's own key, then its parts 1, 8 and 2, in the resource list after the look's first four.
    const auto list = reflist::parse(resourcesOf(made.files[0].bytes).at({0xAC506764, 0xFFFFFFFF, 1, 0}));
    // Four entries for the look and four for the outfit; the assertion protects the indexing up to
    // 7 below.
    ASSERT_EQ(list.size(), 8u);
    std::vector<std::uint32_t> instances;
    for (std::size_t i = 4; i < 8; ++i)
        instances.push_back(list[i].instance);
    // The fake's parts have the instances 0x100 plus the part's number, so 0x108 before 0x102
    // shows that the list isn't sorted by number.
    EXPECT_EQ(instances, (std::vector<std::uint32_t>{0x100, 0x101, 0x108, 0x102}));

    // A parent without a file gives the face shape its type's group holds; bytes that don't read give none.
    Save other;
    other.addNewborn(9, 0x7000);
    other.files.erase(Save::kFather);
    // The guid 0x104 is the father's, 0x100 plus his id 4, and leads to the group 0x7F000104 where
    // the shape is stored. Shape 44 differs from the 4 his file had, so "3+44" shows which source
    // was used.
    other.code.addType(typeOf(0x104, 0x7F000104, 0));
    other.code.characterResources[{0xCCCEF852, 0x7F000104}] = faceshape::write(FakeCharacterAssets::someShape(44));
    ASSERT_EQ(other.newFiles().leftOut, "");
    EXPECT_EQ(std::ranges::count(other.assets.calls, std::string("newbornFaceShape 3+44 eyes=1 skinDominant")), 1);
    other.code.characterResources[{0xCCCEF852, 0x7F000104}] = {1, 2, 3};
    EXPECT_EQ(other.newFiles().leftOut, "a newborn's parent has no face shape");

    // A parent id of 0 counts as no parent. Taking away the mother's file is enough to lose her
    // face, because no object type is registered for her guid 0x103 to fall back on. An outfit
    // lacking part 8 is refused like no outfit at all.
    const std::vector<std::pair<std::function<void(Save&)>, std::string>> refusals = {
        {[](Save& s) { s.hood->neighbors.erase(9); }, "a newborn has no genes or parents"},
        {[](Save& s) { s.hood->neighbors[9].genes.clear(); }, "a newborn has no genes or parents"},
        {[](Save& s) { s.hood->neighbors[9].madeValues[1] = 0; }, "a newborn has no genes or parents"},
        {[](Save& s) { s.assets.babyOutfit.reset(); }, "the catalog has no baby outfit for a newborn's skin tone"},
        {[](Save& s) { s.assets.babyOutfit->parts.erase(8); },
         "the catalog has no baby outfit for a newborn's skin tone"},
        {[](Save& s) { s.files.erase(Save::kMother); }, "a newborn's parent has no face shape"},
        {[](Save& s) { s.assets.newbornShape.reset(); },
         "newborn character file: its face shape can't be blended from its parents'"},
    };
    for (const auto& [change, refusal] : refusals) {
        Save refused;
        refused.addNewborn(9, 0x7000);
        change(refused);
        EXPECT_EQ(refused.newFiles().leftOut, refusal);
    }
}

TEST(NewCharacterFiles, StartAFileFromTheTemplateItsDefinitionNames) {
    Save save;
    save.addNewborn(9, 0x7000);
    // Goes behind the two resources the fixture gives, so the test sees that further ones are
    // carried over too.
    save.code.everyResource[kTemplateGroup].push_back({{0x00001234, kTemplateGroup, 1, 0}, {4, 5, 6}});
    const NewCharacterFiles made = save.newFiles();
    ASSERT_EQ(made.leftOut, "");
    // Read as an image because that keeps the stored order, which the map from `resourcesOf` would
    // lose.
    const dbpf::PackageImage image = dbpf::readImage(made.files[0].bytes);
    // The template's resources open the file in their own order, with type and instance kept and
    // the group changed from 0x7F00B002 to 0xFFFFFFFF.
    EXPECT_EQ(image.resources[0].key, (ResourceKey{0x4F424A44, 0xFFFFFFFF, 0x80, 0}));
    EXPECT_EQ(image.resources[1].key, (ResourceKey{0x0000ABCD, 0xFFFFFFFF, 9, 0}));
    EXPECT_EQ(image.resources[2].key, (ResourceKey{0x00001234, 0xFFFFFFFF, 1, 0}));

    // Below 72 definition words the template is 0, which no type has.
    Save shortDefinition;
    shortDefinition.addNewborn(9, 0x7000);
    // Takes the place of the type `addNewborn` registered under the same guid. Word 70 still holds
    // 0xB002, so the refusal shows that the low half alone isn't used.
    shortDefinition.code.addType(typeOf(0x7000, 0x7F007000, kTemplateGuid, 71));
    EXPECT_EQ(shortDefinition.newFiles().leftOut, kNoStart);
    Save noTemplate;
    noTemplate.addNewborn(9, 0x7000);
    noTemplate.code.types.erase(kTemplateGuid);
    EXPECT_EQ(noTemplate.newFiles().leftOut, kNoStart);
    Save damaged;
    damaged.addNewborn(9, 0x7000);
    // Cuts the definition from 294 bytes to 100, well before the count at offset 280.
    damaged.code.everyResource[kTemplateGroup][0].second.resize(100);
    EXPECT_EQ(damaged.newFiles().leftOut, "character file: template object definition too short");
}

} // namespace
} // namespace wrn::sim
