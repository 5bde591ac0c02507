/*
 * Checks how face and mesh overlay materials are built from a catalog material, and how an
 * existing face material is rewritten with other layers. The tests write a MaterialSpec into
 * resource bytes, pass them to newFaceMaterial, newOverlayMaterial or rewriteFaceMaterial, and
 * compare the result with the input read back, edited by hand and written again. A change to a
 * field not edited there thus shows as a byte difference. expectReadable also runs the result
 * through the scene graph parser, and the last test covers the failures.
 */
#include "sim/saving/characters/face_materials.h"

#include "formats/scenegraph/rcol.h"
#include "formats/scenegraph/scenegraph_shape.h"
#include "support/failure.h"
#include "support/rcol_builder.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace wrn::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Properties = std::vector<std::pair<std::string, std::string>>;
using test::MaterialSpec;

constexpr std::uint32_t kFaceMaterialGroup = 0x6F000003;

Bytes materialResource(const MaterialSpec& spec) { return test::rcolResource({test::materialBlock(spec)}); }

// The reference points into the resource, which has to outlive it. A missing first block makes at
// throw, and a block of another kind makes std::get throw.
rcol::Material& materialOf(rcol::Resource& resource) { return std::get<rcol::Material>(resource.blocks.at(0)); }

// Keeps the stored order and any repeated names. The map from parseMaterial loses both, so the
// sorting and the dropping of duplicates are checked on this list.
Properties propertiesOf(const Bytes& bytes) {
    rcol::Resource resource = rcol::read(bytes);
    Properties properties;
    for (const rcol::Material::Property& property : materialOf(resource).properties)
        properties.emplace_back(property.name, property.value);
    return properties;
}

// Reads back and writes again to the same bytes; what the renderer and the face rebuild read of it matches the
// written list.
void expectReadable(const Bytes& built, const Properties& properties, const std::vector<std::string>& textures) {
    EXPECT_EQ(rcol::write(rcol::read(built)), built);
    const scenegraph::Material parsed = scenegraph::parseMaterial(built);
    EXPECT_EQ(parsed.properties, (std::map<std::string, std::string>(properties.begin(), properties.end())));
    EXPECT_EQ(parsed.textures, textures);
}

// 26 becomes 1a without padding. An age of -1 keeps its sign, whereas the highest gender value
// prints as 4294967295 and not as -1.
TEST(FaceMaterialNames, PrintTheNumberInHexTheAgeSignedAndTheGenderUnsigned) {
    EXPECT_EQ(faceMaterialName(26, 7, 1), "ss_customPart_0x1a_7_1_cmpm");
    EXPECT_EQ(faceMaterialName(0, -1, 4294967295u), "ss_customPart_0x0_-1_4294967295_cmpm");
    EXPECT_EQ(faceMaterialName(0xFFFFFFFF, 3, 0), "ss_customPart_0xffffffff_3_0_cmpm");
}

// Exactly 32 hexadecimal digits are lower-cased and split into 8, 4, 4, 4 and 12. Other text comes
// back as it was, case included: here 31 digits, 33 digits, a g among 32 characters, dashes
// already in place and no text.
TEST(FaceMaterialNames, DashOnlyThirtyTwoHexadecimalDigits) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"0123456789ABCDEFabcdef0123456789", "01234567-89ab-cdef-abcd-ef0123456789"},
        {"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "ffffffff-ffff-ffff-ffff-ffffffffffff"},
        {"0123456789ABCDEFabcdef012345678", "0123456789ABCDEFabcdef012345678"},
        {"0123456789ABCDEFabcdef0123456789A", "0123456789ABCDEFabcdef0123456789A"},
        {"0123456789ABCDEFgbcdef0123456789", "0123456789ABCDEFgbcdef0123456789"},
        {"01234567-89AB-CDEF-abcd-ef0123456789", "01234567-89AB-CDEF-abcd-ef0123456789"},
        {"", ""},
    };
    for (const auto& [text, dashed] : cases)
        EXPECT_EQ(dashedGuid(text), dashed) << text;
}

// The properties meet different fates: cafHairTone and cafOverlay0 are overwritten, the second dup
// is dropped, and baseTexture9 lies past the numbers 0 to 4 that get written and stays. Upper and
// zLast show the sort order, with capitals before small letters.
MaterialSpec catalogFace() {
    return {.name = "adult_face_txmt",
            .description = "Adult_Face",
            .type = "ZoraStandardMaterial",
            .properties = {{"stdMatBaseTextureName", "skin_base"},
                           {"zLast", "kept"},
                           {"cafHairTone", "old-hair"},
                           {"dup", "first"},
                           {"dup", "second"},
                           {"baseTexture9", "catalog9"},
                           {"Upper", "u"},
                           {"cafOverlay0", "old,"}},
            .textures = {"old_composite", "skin_base"}};
}

// The number in a texture layer decides its place: beard 1, brow and eye 5, lash 9. The tie at 5
// leaves the order of the two fixed layers to the made flag. The layer with the empty texture name
// drops out although its material has a name.
FaceMaterialLook faceLook() {
    FaceMaterialLook look;
    // The capital A shows which results are lower-cased: the description is, the resource name
    // isn't.
    look.name = "ss_customPart_0x1A_3_1_cmpm";
    look.firstTexture = {"brow_tx", 5, "brow"};
    look.secondTexture = {"eye_tx", 5, "eye"};
    look.textures = {{"", 0, "none"}, {"beard_tx", 1, "beard"}, {"lash_tx", 9, "lash"}};
    look.firstOverlay = "F";
    look.secondOverlay = "S";
    // The empty entry isn't skipped as an empty texture would be; it takes a number and is written
    // as a lone comma.
    look.overlays = {"B", ""};
    look.meshOverlays = {"M"};
    look.hairTone = "hair-guid";
    look.skinTone = "3";
    look.age = -1;
    look.gender = 4294967295u;
    return look;
}

// The five textures are the base as number 0 and the four layers left once the empty one is
// dropped. Overlays are numbered in the order first, second, overlays, mesh overlays, giving F, S,
// B, an empty one and M, with a comma after each value.
TEST(FaceMaterials, CompositeTheCatalogBaseWithTheLooksLayersAndNameItsOverlaysAndTones) {
    const Bytes catalog = materialResource(catalogFace());
    const Bytes built = newFaceMaterial(catalog, kFaceMaterialGroup, faceLook());
    // The catalog name less _txmt, then the material names of the layers in sorted order, then
    // -diffuse. Materials and not textures are named, hence brow and not brow_tx.
    const std::string composite = "_adult_face_beard_brow_eye_lash-diffuse";
    // Sorted by name in byte order, so Upper comes first. A repeated name keeps its first value
    // here, while a rewrite keeps the last.
    const Properties properties = {{"Upper", "u"},
                                   {"baseTexture0", "skin_base"},
                                   {"baseTexture1", "beard_tx"},
                                   {"baseTexture2", "brow_tx"},
                                   {"baseTexture3", "eye_tx"},
                                   {"baseTexture4", "lash_tx"},
                                   {"baseTexture9", "catalog9"},
                                   {"cafHairTone", "hair-guid"},
                                   {"cafNumOverlays", "5"},
                                   {"cafOverlay0", "F,"},
                                   {"cafOverlay1", "S,"},
                                   {"cafOverlay2", "B,"},
                                   {"cafOverlay3", ","},
                                   {"cafOverlay4", "M,"},
                                   {"cafSkinTone", "3"},
                                   {"compositeBaseTextureName", composite},
                                   {"dup", "first"},
                                   {"eyeGizmoEnable", "true"},
                                   {"numTexturesToComposite", "5"},
                                   {"paramAge", "-1"},
                                   {"paramGender", "4294967295"},
                                   {"paramSpecies", "0"},
                                   {"stdMatBaseTextureName", "skin_base"},
                                   {"zLast", "kept"}};
    EXPECT_EQ(propertiesOf(built), properties);

    // Besides the properties only the type, names and textures change.
    rcol::Resource expected = rcol::read(catalog);
    rcol::Material& material = materialOf(expected);
    material.properties.clear();
    for (const auto& [name, value] : properties)
        material.properties.push_back({name, value});
    material.type = "ZoraSkin";
    material.description = "ss_custompart_0x1a_3_1_cmpm";
    material.resource.name = "#0x6f000003!ss_customPart_0x1A_3_1_cmpm_txmt";
    // The old list gives way to the composite and the base; the separate layer textures are named
    // in the properties alone.
    material.textures = {composite, "skin_base"};
    EXPECT_EQ(built, rcol::write(expected));
    expectReadable(built, properties, {composite, "skin_base"});
}

// Both fixed layers sit at 5, so the flag decides between them. With made set, eye goes before
// brow in the composite name and in baseTexture2 and 3, and S before F in the overlays; beard at 1
// and lash at 9 stay where they are.
TEST(FaceMaterials, PutAMadeZorasSecondFixedLayerAndOverlayFirst) {
    struct Case {
        bool made;
        std::string composite;
        std::vector<std::string> layers;   // baseTexture1 to 4
        std::vector<std::string> overlays; // cafOverlay0 and 1
    };
    const std::vector<Case> cases = {
        {false, "_adult_face_beard_brow_eye_lash-diffuse", {"beard_tx", "brow_tx", "eye_tx", "lash_tx"}, {"F,", "S,"}},
        {true, "_adult_face_beard_eye_brow_lash-diffuse", {"beard_tx", "eye_tx", "brow_tx", "lash_tx"}, {"S,", "F,"}},
    };
    for (const Case& c : cases) {
        FaceMaterialLook look = faceLook();
        look.made = c.made;
        const auto properties =
            scenegraph::parseMaterial(newFaceMaterial(materialResource(catalogFace()), 1, look)).properties;
        EXPECT_EQ(properties.at("compositeBaseTextureName"), c.composite) << c.made;
        for (std::size_t i = 0; i < c.layers.size(); ++i)
            EXPECT_EQ(properties.at("baseTexture" + std::to_string(i + 1)), c.layers[i]) << c.made << i;
        EXPECT_EQ(properties.at("cafOverlay0"), c.overlays[0]) << c.made;
        EXPECT_EQ(properties.at("cafOverlay1"), c.overlays[1]) << c.made;
    }
}

// The base alone means a texture count of 1 and no material name after the stem. The catalog
// material has no stdMatBaseTextureName, so that property and baseTexture0 are written empty, and
// the texture list still gets a second, empty entry.
TEST(FaceMaterials, GiveALookWithoutLayersOrFixedOverlaysTheBaseAloneAndAddAMissingBaseEmpty) {
    FaceMaterialLook look;
    look.name = "N";
    look.firstTexture = {"", 0, ""}; // empty layers are skipped before their material is asked for
    look.textures = {{"", 3, ""}};
    // An empty fixed overlay doesn't count, so cafNumOverlays is 0; an empty entry in overlays
    // would take a number.
    look.secondOverlay = "";
    const Bytes built = newFaceMaterial(materialResource({.name = "Face_TXMT", .properties = {{"a", "1"}}}), 0, look);
    const Properties properties = {{"a", "1"},
                                   {"baseTexture0", ""},
                                   {"cafHairTone", ""},
                                   {"cafNumOverlays", "0"},
                                   {"cafSkinTone", ""},
                                   {"compositeBaseTextureName", "_Face_TXMT-diffuse"},
                                   {"eyeGizmoEnable", "true"},
                                   {"numTexturesToComposite", "1"},
                                   {"paramAge", "0"},
                                   {"paramGender", "0"},
                                   {"paramSpecies", "0"},
                                   {"stdMatBaseTextureName", ""}};
    EXPECT_EQ(propertiesOf(built), properties);
    expectReadable(built, properties, {"_Face_TXMT-diffuse", ""});
}

// One trailing _txmt is cut, together with its underscore. So a_txmt_txmt keeps its first suffix,
// _txmt leaves an empty stem that gives _-diffuse, and txmt without an underscore stays whole.
TEST(FaceMaterials, TakeTheStemFromTheCatalogNameLessALowerCaseMaterialSuffix) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"adult_face_txmt", "_adult_face-diffuse"},
        {"Face_TXMT", "_Face_TXMT-diffuse"},
        {"a_txmt_txmt", "_a_txmt-diffuse"},
        {"_txmt", "_-diffuse"},
        {"txmt", "_txmt-diffuse"},
        {"", "_-diffuse"},
    };
    for (const auto& [name, composite] : cases) {
        const Bytes built = newFaceMaterial(materialResource({.name = name}), 0, FaceMaterialLook{});
        EXPECT_EQ(scenegraph::parseMaterial(built).properties.at("compositeBaseTextureName"), composite) << name;
    }
}

// Three properties are set, overwriting the catalog's false, none and 9. The list is sorted and
// loses its second dup as for a face, but the type, the textures and baseTexture0 stay, since no
// composite is made.
TEST(OverlayMaterials, MarkTheCatalogMaterialAsBlendedHairOfTheSpeciesAndKeepTheRest) {
    const Bytes catalog = materialResource({.name = "glasses_txmt",
                                            .description = "Glasses",
                                            .properties = {{"zoraHairFlag", "false"},
                                                           {"stdMatAlphaBlendMode", "none"},
                                                           {"dup", "first"},
                                                           {"dup", "second"},
                                                           {"paramSpecies", "9"},
                                                           {"Alpha", "x"},
                                                           {"baseTexture0", "glasses_tx"}},
                                            .textures = {"glasses_tx"}});
    const Bytes built = newOverlayMaterial(catalog, kFaceMaterialGroup, "Overlay_Glasses", -1);
    const Properties properties = {{"Alpha", "x"},         {"baseTexture0", "glasses_tx"},    {"dup", "first"},
                                   {"paramSpecies", "-1"}, {"stdMatAlphaBlendMode", "blend"}, {"zoraHairFlag", "true"}};
    rcol::Resource expected = rcol::read(catalog);
    rcol::Material& material = materialOf(expected);
    material.properties.clear();
    for (const auto& [name, value] : properties)
        material.properties.push_back({name, value});
    material.description = "overlay_glasses";
    material.resource.name = "#0x6f000003!Overlay_Glasses_txmt";
    EXPECT_EQ(built, rcol::write(expected));
    expectReadable(built, properties, {"glasses_tx"});
}

// Names close to the numbered ones test what a rewrite clears. baseTexture7 and cafOverlay12 end
// in plain digits and go, even though no new value takes their place; baseTexture, baseTextureX,
// cafOverlay and cafOverlay3b stay.
MaterialSpec fileFace(std::string name) {
    return {.name = std::move(name),
            .description = "ss_custompart_0x5_3_1_cmpm",
            .type = "ZoraSkinOld", // kept, not set anew
            .properties = {{"baseTexture7", "old7"},
                           {"baseTexture", "bare"},
                           {"baseTextureX", "x"},
                           {"cafOverlay12", "old12,"},
                           {"cafOverlay", "bareOverlay"},
                           {"cafOverlay3b", "odd"},
                           {"cafHairTone", "hair"},
                           {"cafSkinTone", "skin"},
                           {"paramAge", "3"},
                           {"paramGender", "1"},
                           {"dup", "first"},
                           {"dup", "second"},
                           {"stdMatBaseTextureName", "skin_base"},
                           {"numTexturesToComposite", "9"},
                           {"paramSpecies", "2"},
                           {"baseTexture0", "gone"}},
            .textures = {"old_composite", "skin_base"}};
}

// The second layer has no material name, which a rewrite accepts although newFaceMaterial refuses
// it. The empty overlay entry is kept as well.
FaceOverlays changedOverlays() {
    FaceOverlays overlays;
    overlays.skinMaterial = "skinmat";
    overlays.layers = {{"t2", "m2"}, {"t1", ""}};
    overlays.overlayEntries = {"e1", ""};
    return overlays;
}

// Layers stay in the order given, t2 before t1, and the last dup wins. The old texture count of 9
// becomes 3 for the base and two layers, paramSpecies goes from 2 to 0, and baseTexture0 gets
// skin_base in place of gone.
TEST(FaceMaterialRewrite, ReplaceTheLayersAndOverlayEntriesAndKeepTonesAgeGenderAndType) {
    const Bytes old = materialResource(fileFace("#0x6f000001!ss_customPart_0x5_3_1_cmpm_txmt"));
    const Bytes built = rewriteFaceMaterial(old, "ss_customPart_0x6_3_1_CMPM", changedOverlays());
    // Made from skinmat, m2 and an empty material name, which leaves the underscore before
    // -diffuse. The old resource name has no part in it, unlike the catalog name in
    // newFaceMaterial.
    const std::string composite = "_skinmat_m2_-diffuse";
    const Properties properties = {{"baseTexture", "bare"},
                                   {"baseTexture0", "skin_base"},
                                   {"baseTexture1", "t2"},
                                   {"baseTexture2", "t1"},
                                   {"baseTextureX", "x"},
                                   {"cafHairTone", "hair"},
                                   {"cafNumOverlays", "2"},
                                   {"cafOverlay", "bareOverlay"},
                                   {"cafOverlay0", "e1,"},
                                   {"cafOverlay1", ","},
                                   {"cafOverlay3b", "odd"},
                                   {"cafSkinTone", "skin"},
                                   {"compositeBaseTextureName", composite},
                                   {"dup", "second"},
                                   {"numTexturesToComposite", "3"},
                                   {"paramAge", "3"},
                                   {"paramGender", "1"},
                                   {"paramSpecies", "0"},
                                   {"stdMatBaseTextureName", "skin_base"}};
    rcol::Resource expected = rcol::read(old);
    rcol::Material& material = materialOf(expected);
    material.properties.clear();
    for (const auto& [name, value] : properties)
        material.properties.push_back({name, value});
    material.description = "ss_custompart_0x6_3_1_cmpm";
    material.resource.name = "#0x6f000001!ss_customPart_0x6_3_1_CMPM_txmt";
    material.textures = {composite, "skin_base"};
    EXPECT_EQ(built, rcol::write(expected));
    expectReadable(built, properties, {composite, "skin_base"});
}

// A prefix has # as its first character and runs through the first !, whatever stands between. So
// #a!b!c gives #a!, and #! is a prefix too, while a missing ! or an x before the # means that
// nothing is carried over.
TEST(FaceMaterialRewrite, KeepTheOldNamesOwnGroupPrefixOnlyWhenItHasOne) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"#0x6f000001!old_txmt", "#0x6f000001!New_txmt"},
        {"old_txmt", "New_txmt"},
        {"#0x6f000001old_txmt", "New_txmt"},
        {"x#0x1!old", "New_txmt"},
        {"#a!b!c", "#a!New_txmt"},
        {"#!", "#!New_txmt"},
    };
    for (const auto& [oldName, newName] : cases) {
        const Bytes built = rewriteFaceMaterial(materialResource({.name = oldName}), "New", FaceOverlays{});
        const scenegraph::Material material = scenegraph::parseMaterial(built);
        EXPECT_EQ(material.name, newName) << oldName;
        EXPECT_EQ(material.description, "new") << oldName;
        // An empty FaceOverlays brings no skin material name and no layers, which leaves
        // _-diffuse; without a base texture property the second entry is empty.
        EXPECT_EQ(material.textures, (std::vector<std::string>{"_-diffuse", ""})) << oldName;
    }
}

// The three builders share the rule of one material block but not the message, so the text tells
// which input was wrong.
TEST(FaceMaterials, RefuseResourcesThatArentOneMaterialAndLayersWithoutTheirMaterial) {
    const std::vector<std::pair<const char*, Bytes>> notOne = {
        {"two materials", test::rcolResource({test::materialBlock({.name = "a"}), test::materialBlock({.name = "b"})})},
        {"a mesh", test::rcolResource({test::meshBlock({.name = "m"})})},
        {"no block", test::rcolResource({})},
    };
    for (const auto& [what, bytes] : notOne) {
        EXPECT_EQ(test::failureOf([&] { newFaceMaterial(bytes, 0, faceLook()); }),
                  "a catalog face material that isn't one material")
            << what;
        EXPECT_EQ(test::failureOf([&] { newOverlayMaterial(bytes, 0, "o", 0); }),
                  "a catalog mesh overlay material that isn't one material")
            << what;
        EXPECT_EQ(test::failureOf([&] { rewriteFaceMaterial(bytes, "n", changedOverlays()); }),
                  "a face material that isn't one material")
            << what;
    }

    const Bytes catalog = materialResource(catalogFace());
    // A layer with a texture but no material name has nothing to add to the composite name. Its
    // number 2 puts it between beard at 1 and the fixed layers at 5, and both orders of those are
    // tried.
    for (bool made : {false, true}) {
        FaceMaterialLook look = faceLook();
        look.made = made;
        look.textures.push_back({"spots_tx", 2, ""});
        EXPECT_EQ(test::failureOf([&] { newFaceMaterial(catalog, 0, look); }),
                  "a face overlay without its material's name")
            << made;
    }

    // The reader's own errors pass through.
    const Bytes cut(catalog.begin(), catalog.begin() + 30);
    const std::string readerError = test::failureOf([&] { rcol::read(cut); });
    // Without this check the comparisons below would also hold if nothing failed at all.
    EXPECT_NE(readerError, "(no failure)");
    EXPECT_EQ(test::failureOf([&] { newFaceMaterial(cut, 0, faceLook()); }), readerError);
    EXPECT_EQ(test::failureOf([&] { newOverlayMaterial(cut, 0, "o", 0); }), readerError);
    EXPECT_EQ(test::failureOf([&] { rewriteFaceMaterial(cut, "n", changedOverlays()); }), readerError);
}

} // namespace
} // namespace wrn::sim
