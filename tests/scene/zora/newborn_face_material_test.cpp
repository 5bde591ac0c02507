/*
 * Checks how a newborn's face gets its base material and its overlay textures from the parts and
 * overlays in an install. The fixture's helpers add resources to an install in memory, open()
 * makes the assets from it, and the tests then call baseFaceMaterial or newbornFaceMaterialParts
 * on them. So the helpers have to be called before open(). Age and gender are bit sets matched
 * against the bits asked for, while tones and families are matched as text. The order in which
 * candidates are added matters, since the first that fits tends to win.
 */
#include "scene/zora/newborn_face_material.h"

#include "formats/code/propset.h"
#include "formats/scenegraph/scenegraph_shape.h"
#include "scene/zora/face_meshes.h"
#include "scene/zora/face_shape_fixture.h"
#include "scene/zora/newborn_face_shape.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wrn::scene {
namespace {

class FaceMaterials : public testing::Test {
protected:
    // A base-face part of every age and gender whose reference list links the face's shape, then the material
    // "<material>_txmt" at the number "override0resourcekeyidx" holds (1 unless `extra` says otherwise).
    void facePart(std::uint32_t instance, const std::string& face, const std::string& material,
                  const test::TextValues& extra) {
        test::TextValues values{
            {"category", "0x80"}, {"outfit", "2"}, {"age", "63"}, {"gender", "3"}, {"shapekeyidx", "0"}};
        // `extra` goes after the defaults so that its values count where a name comes twice: with
        // {"age", "8"} added, the part no longer fits age 16 although the default 63 would.
        values.insert(values.end(), extra.begin(), extra.end());
        // This default is added after `extra` and would override a number given there, so it is
        // left out when `extra` has one.
        if (std::none_of(extra.begin(), extra.end(),
                         [](const auto& value) { return value.first == "override0resourcekeyidx"; }))
            values.emplace_back("override0resourcekeyidx", "1");
        install.skinResources.push_back(test::partResource(instance, values));
        // The list has the part's own instance and two links: number 0 is the shape, as
        // "shapekeyidx" says, and 1 the material.
        install.references(instance, {test::FaceShapeInstall::shapeLink(face + "_untagged_shpe"),
                                      test::LookInstall::materialLink(material)});
        // The instance doubles as the face's height, so a test can tell from a position which part
        // a face came from.
        install.model(face + "_untagged_shpe", face + "_gmnd", test::faceGroup(static_cast<float>(instance)));
        test::SceneResource txmt = test::materialResource({.name = material + "_txmt"});
        // Keeps a copy of the bytes under the short name for comparison, before the resource is
        // moved away.
        materials[material] = txmt.bytes;
        install.sceneResources.push_back(std::move(txmt));
    }
    void overlay(std::uint32_t instance, const test::TextValues& values, const std::string& texture) {
        const test::TextureOverlay made = test::textureOverlay(instance, values, texture);
        install.skinResources.insert(install.skinResources.end(), made.skins.begin(), made.skins.end());
        install.sceneResources.push_back(made.material);
    }
    void open() { assets = install.open(); }

    test::FaceShapeInstall install;
    std::unique_ptr<Assets> assets;
    std::map<std::string, std::vector<std::uint8_t>> materials{};
};

TEST_F(FaceMaterials, BaseMaterialPrefersTheSkinToneInAnyCaseWhereTheBaseFaceDoesNot) {
    facePart(1, "faceOther", "other", {{"skintone", "00000003-bb"}});
    facePart(2, "faceTone", "tone", {{"skintone", "00000002-AA"}});
    // Number 2 is past this part's two links, so the part fits its tone but leads to no material.
    facePart(3, "facePast", "past", {{"skintone", "00000009-cc"}, {"override0resourcekeyidx", "2"}});
    open();
    struct Case {
        const char* name;
        std::uint32_t ageBits;
        std::uint32_t genderBits;
        std::string skinTone;
        std::optional<std::string> material;
    };
    // The parts have age 63 (bits 1 to 32) and gender 3 (bits 1 and 2), so 8 and 1 fit while age
    // 64 and gender 4 share no bit with them. In the third case the part of the tone is chosen
    // first and its material looked up after: there is no going back to "other" when that fails.
    const std::vector<Case> cases{
        {"the tone in other letters", 8, 1, "00000002-aa", "tone"},
        {"no part of the tone: the first", 8, 2, "00000004-dd", "other"},
        {"the tone's part links no such material", 8, 1, "00000009-CC", std::nullopt},
        {"no part of the age", 64, 1, "00000002-aa", std::nullopt},
        {"no part of the gender", 8, 4, "00000002-aa", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<std::vector<std::uint8_t>> material =
            baseFaceMaterial(*assets, c.ageBits, c.genderBits, c.skinTone);
        // Stops the test unless both are there or both missing, so the expected name can be read
        // below whenever a material came back.
        ASSERT_EQ(material.has_value(), c.material.has_value()) << c.name;
        if (material) {
            EXPECT_EQ(*material, materials.at(*c.material)) << c.name;
        }
    }
    // The base face compares the tone exactly, so it takes the first part's face, raised by its instance.
    const std::optional<FaceMesh> face =
        faceMesh(*meshOfNode(*assets, baseFaceNode(*assets, 8, 1, false, "00000002-aa")));
    ASSERT_TRUE(face);
    // Height 1 is the first part's; the face of the part with the tone would give 2.
    EXPECT_EQ(face->positions[2], 1.0f);
}

TEST_F(FaceMaterials, NoBaseMaterialGivesNoParts) {
    facePart(1, "face", "skin", {{"age", "8"}});
    overlay(10, {{"age", "63"}, {"gender", "3"}, {"subtype", "3"}, {"family", "blue"}}, "eyes");
    open();
    // The eye overlay fits age 16 (63 has that bit), but the one face part has age 8. Without a
    // base material there is no result at all, not one with eyes alone.
    EXPECT_FALSE(newbornFaceMaterialParts(*assets, 16, 1, "", "blue", "", "", {}));
    EXPECT_TRUE(newbornFaceMaterialParts(*assets, 8, 1, "", "blue", "", "", {}));
}

TEST_F(FaceMaterials, OverlaysFillTheEyesTheBrowAndEachFamilyFirstComeFirstServed) {
    facePart(1, "face", "skin", {});
    const test::TextValues fits{{"age", "8"}, {"gender", "1"}};
    // Copies the fitting age and gender for each overlay and adds to them, so an overlay that
    // should fail on either has to spell out its own values, as 16 and 17 do.
    const auto with = [&fits](const test::TextValues& more) {
        test::TextValues values = fits;
        values.insert(values.end(), more.begin(), more.end());
        return values;
    };
    // Of the brow family but another hair tone: neither the brow nor the listed family's.
    overlay(10, with({{"subtype", "1"}, {"family", "BrowFam"}, {"hairtone", "00000000-0000-0000-0000-00000000000b"}}),
            "browdark");
    overlay(11,
            with({{"subtype", "1"},
                  {"family", "browfam"},
                  {"hairtone", "00000000-0000-0000-0000-00000000000A"},
                  {"skintone", "00000000-0000-0000-0000-000000000000"},
                  {"layer", "4"}}),
            "brow");
    // The family is matched in any case, and a hair tone unlike the one asked for doesn't keep an
    // eye overlay out.
    overlay(12, with({{"subtype", "3"}, {"family", "EYEBLUE"}, {"hairtone", "other"}, {"layer", "2"}}), "eyes");
    // Takes the beard's place, its skin tone matching "skin-abc" in any case; overlay 14 also fits
    // but comes later.
    overlay(13, with({{"family", "beard"}, {"skintone", "SKIN-ABC"}, {"layer", "7"}}), "beard1");
    overlay(14, with({{"family", "beard"}, {"layer", "8"}}), "beard2");
    // The three moles fail one by one: this on skin tone, 16 on age and 17 on gender. The mole's
    // entry therefore stays empty.
    overlay(15, with({{"family", "mole"}, {"skintone", "skin-other"}}), "mole1");
    overlay(16, {{"age", "16"}, {"gender", "1"}, {"family", "mole"}}, "mole2");
    overlay(17, {{"age", "8"}, {"gender", "2"}, {"family", "mole"}}, "mole3");
    // A material whose own name is "_txmt" under the overlay's link.
    test::TextureOverlay bare = test::textureOverlay(18, with({{"family", "scar"}, {"layer", "5"}}), "scar");
    // The overlay's list links the material by this key, so it is saved and put on the
    // replacement; with another key the link wouldn't find it.
    const dbpf::ResourceKey key = bare.material.key;
    bare.material = test::materialResource({.name = "_txmt", .properties = {{"stdMatBaseTextureName", "scar_tex"}}});
    bare.material.key = key;
    install.skinResources.insert(install.skinResources.end(), bare.skins.begin(), bare.skins.end());
    install.sceneResources.push_back(bare.material);
    open();

    const std::optional<FaceMaterialParts> parts =
        newbornFaceMaterialParts(*assets, 8, 1, "skin-abc", "eyeblue", "00000000-0000-0000-0000-00000000000a",
                                 "browfam", {"beard", "browfam", "mole", "scar"});
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->baseMaterial, materials.at("skin"));
    EXPECT_EQ(parts->browOverlay, (FaceOverlayTexture{"brow", 4, "brow"}));
    EXPECT_EQ(parts->eyeOverlay, (FaceOverlayTexture{"eyes", 2, "eyes"})) << "no hair fit needed";
    // There is one entry for each family asked for, in the order asked, and an unfilled one stays
    // in place as an empty entry. "browfam" is empty because overlay 11 went to the brow instead.
    // For "scar", the name "_txmt" less its ending leaves nothing, while layer and texture are
    // still read.
    EXPECT_THAT(parts->overlays, testing::ElementsAre(FaceOverlayTexture{"beard1", 7, "beard1"}, FaceOverlayTexture{},
                                                      FaceOverlayTexture{}, FaceOverlayTexture{"", 5, "scar_tex"}));
}

TEST_F(FaceMaterials, UnreadableOverlaysAreLeftOutAndUnreadableMaterialsKeepTheLayer) {
    facePart(1, "face", "skin", {});
    // A property set cut short after its first property's key length.
    std::vector<std::uint8_t> damagedSet =
        test::propertyResource({catalogtype::kTextureOverlay, 0, 9, 0}, {{"age", "8"}}).bytes;
    damagedSet.resize(10);
    const std::vector<std::uint8_t> damagedMaterial{'R', 'C', 'O', 'L'};
    // The expected messages come from running the parsers on the same damaged bytes, so the test
    // doesn't depend on their wording.
    const std::string setError = test::thrownBy([](const auto& bytes) { return propset::parse(bytes); }, damagedSet);
    const std::string materialError =
        test::thrownBy([](const auto& bytes) { return scenegraph::parseMaterial(bytes); }, damagedMaterial);
    // With no message to look for, the checks on the warnings below would prove nothing about the
    // cause.
    ASSERT_FALSE(setError.empty());
    ASSERT_FALSE(materialError.empty());
    install.skinResources.push_back({{catalogtype::kTextureOverlay, 0, 9, 0}, damagedSet});
    const auto add = [this, &damagedMaterial](std::uint32_t instance, test::TextValues values, bool damaged) {
        // The layer is the instance, so the layer in a result tells which overlay it came from.
        values.insert(values.begin(), {{"age", "8"}, {"gender", "1"}, {"layer", std::to_string(instance)}});
        test::TextureOverlay made = test::textureOverlay(instance, values, "tex" + std::to_string(instance));
        // Damages the material alone: the property set still reads, so the overlay is matched as
        // usual and fails later, when its texture is wanted.
        if (damaged) made.material.bytes = damagedMaterial;
        install.skinResources.insert(install.skinResources.end(), made.skins.begin(), made.skins.end());
        install.sceneResources.push_back(made.material);
    };
    // A brow and a beard whose materials are damaged, then a readable one of each.
    add(10, {{"subtype", "1"}, {"family", "brown"}}, true);
    add(11, {{"family", "beard"}}, true);
    add(20, {{"subtype", "1"}, {"family", "brown"}}, false);
    add(21, {{"family", "beard"}}, false);
    open();

    // The capture ends before the first assertion on the result, so a failed one can't leave the
    // error stream captured.
    testing::internal::CaptureStderr();
    const std::optional<FaceMaterialParts> parts =
        newbornFaceMaterialParts(*assets, 8, 1, "", "", "", "brown", {"beard"});
    const std::string warnings = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(parts);
    // Overlay 10 matched first but yielded no name, which counts as no brow yet, so the readable
    // overlay 20 takes the place.
    EXPECT_EQ(parts->browOverlay, (FaceOverlayTexture{"tex20", 20, "tex20"})) << "a nameless brow is still empty";
    // Here the damaged overlay 11 keeps the place with just its layer, and the readable 21 comes
    // too late. A family's entry counts as filled once an overlay matches, whether or not its
    // material could be read.
    EXPECT_THAT(parts->overlays, testing::ElementsAre(FaceOverlayTexture{"", 11, ""})) << "a family entry is filled";
    EXPECT_THAT(warnings,
                testing::HasSubstr("newborn face material: an overlay that can't be read is left out: " + setError));
    const std::string material = "newborn face material: a material that can't be read is left out: " + materialError;
    EXPECT_THAT(warnings, testing::HasSubstr(material));
    // Overlays 10 and 11 have the same damaged bytes and so the same message. The first and last
    // place it is found are equal, which shows it was written a single time for both.
    EXPECT_EQ(warnings.find(material), warnings.rfind(material)) << "once";
}

} // namespace
} // namespace wrn::scene
