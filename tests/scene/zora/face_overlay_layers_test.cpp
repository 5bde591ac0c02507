/*
 * Builds a small catalog of face overlays with their property sets, reference lists and materials,
 * then checks which texture and material pairs come back for a list of asked names. A test first
 * adds materials and overlays, then calls the layers helper, which opens the install and builds
 * the catalog on its first call and reuses both afterwards. An overlay is traced from its name to
 * a catalog part, from there through the property set's index into the reference list, and so to a
 * material and its base texture. The last test passes the result on to the face material rewrite.
 */
#include "formats/scenegraph/scenegraph_shape.h"
#include "scene/zora/look_fixture.h"
#include "scene/zora/skin_composites.h"
#include "sim/saving/characters/face_materials.h"
#include "support/outfit_catalog_builder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

// The face overlays a Zora wears, chosen from the catalog by name, one per bin and ordered by layer.
namespace wrn::test {
namespace {

using Layer = sim::FaceOverlays::Layer;
using testing::HasSubstr;

// The defaults describe an overlay that the default asker can wear: age 8, gender 1 and species 1
// match what the layers helper passes, and index "0" picks the first reference. A test therefore
// names just the field that it wants to make unfit.
struct Overlay {
    std::uint32_t instance = 0;
    const char* name = ""; // the GUID text it is asked for by
    std::uint32_t layer = 0;
    std::uint32_t bin = 0;
    const char* material = ""; // linked from its reference list; "" for none
    const char* index = "0";   // "materialkeyidx"
    std::uint32_t age = 8;
    std::uint32_t gender = 1;
    std::uint32_t species = 1;
    std::uint32_t type = scene::catalogtype::kTextureOverlay;
    bool described = true; // its property set is in the skins
};

class FaceOverlayLayers : public testing::Test {
protected:
    // The catalog part is always added, while the property set and the reference list can be left
    // out, so a test can break the chain at either place. The three are tied together by the
    // instance number, which must differ between overlays of one test unless they are meant to
    // share resources.
    void add(const Overlay& overlay) {
        scene::CatalogPart part;
        part.key = catalogKey(overlay.instance, overlay.type);
        part.age = overlay.age;
        part.gender = overlay.gender;
        part.species = overlay.species;
        part.layer = overlay.layer;
        part.bin = overlay.bin;
        // The asked name is matched through the part's family, so two parts with the same name are
        // two candidates for one request, as with B1 below.
        part.family = scene::catalogGuid(overlay.name);
        catalog.add(part);
        if (overlay.described)
            install.skinResources.push_back(
                propertyResource({overlay.type, 0, overlay.instance, 0}, {{"materialkeyidx", overlay.index}}));
        if (*overlay.material) install.references(overlay.instance, {LookInstall::materialLink(overlay.material)});
    }

    // A material "foN" whose base texture is "foN_t".
    void material(const std::string& name, bool textured = true) {
        std::vector<std::pair<std::string, std::string>> properties;
        // Without this property the material still exists and can be linked, but it has no base
        // texture to give.
        if (textured) properties.emplace_back("stdMatBaseTextureName", name + "_t");
        install.sceneResources.push_back(materialResource({.name = name + "_txmt", .properties = properties}));
    }

    // Whatever a test adds after the first call is not in the built catalog, so everything has to
    // be added before it. The age may differ from call to call, because it is applied when
    // choosing and not when building.
    std::vector<Layer> layers(const std::vector<std::string>& names, unsigned age = 8) {
        if (!assets) {
            assets = install.open();
            built = catalog.build();
        }
        return scene::faceOverlayLayers(*assets, built, age, 1, 1, names);
    }

    static std::vector<std::pair<std::string, std::string>> pairsOf(const std::vector<Layer>& layers) {
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const Layer& layer : layers)
            pairs.emplace_back(layer.texture, layer.material);
        return pairs;
    }

    LookInstall install;
    CatalogBuilder catalog;
    scene::OutfitCatalog built;
    std::unique_ptr<scene::Assets> assets;
};

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST_F(FaceOverlayLayers, OneABinTheLaterInTheEarliersPlaceAscendingByUnsignedLayer) {
    for (const char* name : {"fo1", "fo2", "fo3", "fo4", "fo5"})
        material(name);
    // A1 and A3 share bin 1, so A3 replaces A1 and fo1 is missing from the result. A2 has the same
    // layer 5 but its own bin, and stays.
    add({.instance = 1, .name = "A1", .layer = 5, .bin = 1, .material = "fo1"});
    add({.instance = 2, .name = "A2", .layer = 5, .bin = 2, .material = "fo2"});
    add({.instance = 3, .name = "A3", .layer = 5, .bin = 1, .material = "fo3"});
    // With the top bit set, this layer would be negative as a signed number and sort before A5's
    // layer 1. Compared unsigned it is the largest, so fo4 comes last.
    add({.instance = 4, .name = "A4", .layer = 0x80000000, .bin = 3, .material = "fo4"});
    add({.instance = 5, .name = "A5", .layer = 1, .bin = 4, .material = "fo5"});
    const std::vector<std::string> names{"A1", "A2", "A3", "A4", "A5"};
    // A3 takes A1's bin and so stands before A2, whose layer it shares.
    const Pairs expected{{"fo5_t", "fo5"}, {"fo3_t", "fo3"}, {"fo2_t", "fo2"}, {"fo4_t", "fo4"}};
    EXPECT_EQ(pairsOf(layers(names)), expected);
    // This reads the assets and catalog that the layers call just above has filled; run before it,
    // the pointer would still be null.
    EXPECT_EQ(scene::faceOverlayTextures(*assets, built, 8, 1, 1, names),
              (std::vector<std::string>{"fo5_t", "fo3_t", "fo2_t", "fo4_t"}));
}

TEST_F(FaceOverlayLayers, OnlyTextureOverlaysOfTheFamilyThatShareEveryBitAndGiveATexture) {
    for (const char* name : {"fo6", "fo7", "fo8", "fo9", "fo10", "fo11", "fo12"})
        material(name);
    material("fo13", false);
    // Ages are bit masks: 4 & 8 is 0, so this part is passed over, while 0x48 & 8 is 8, so the
    // next part of the same name is taken and gives fo7.
    add({.instance = 6, .name = "B1", .bin = 1, .material = "fo6", .age = 4});
    add({.instance = 7, .name = "B1", .bin = 1, .material = "fo7", .age = 0x48});
    add({.instance = 8, .name = "B2", .bin = 2, .material = "fo8", .type = scene::catalogtype::kMeshOverlay});
    add({.instance = 9, .name = "B3", .bin = 3, .material = "fo9", .gender = 2});
    add({.instance = 10, .name = "B4", .bin = 4, .material = "fo10", .species = 2});
    // The reference list holds one link, at index 0, so index 1 points past its end and the
    // overlay gives nothing.
    add({.instance = 11, .name = "B5", .bin = 5, .material = "fo11", .index = "1"});
    add({.instance = 12, .name = "B6", .bin = 6, .material = "fo12", .described = false});
    add({.instance = 13, .name = "B7", .bin = 7, .material = "fo13"});
    add({.instance = 14, .name = "B8", .bin = 8});
    testing::internal::CaptureStderr();
    // The name is asked for as "b1" though the part was added as "B1", so letter case must not
    // matter. B9 has no part at all, and is dropped as quietly as the others.
    EXPECT_EQ(pairsOf(layers({"b1", "B2", "B3", "B4", "B5", "B6", "B7", "B8", "B9"})), (Pairs{{"fo7_t", "fo7"}}));
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::Not(HasSubstr("Zora:")));
    // Age 2 shares no bit with 4 or with 0x48, so neither B1 part fits.
    EXPECT_TRUE(layers({"B1"}, 2).empty());
}

TEST_F(FaceOverlayLayers, AnOverlayThatCantBeReadIsWarnedOfAndSkipped) {
    material("fo1");
    // The helper must not write the property set here, because the cut one is stored under the
    // same key below.
    add({.instance = 1, .name = "C1", .bin = 1, .material = "fo1", .described = false});
    // Its first 6 bytes only, which the property set reader refuses.
    std::vector<std::uint8_t> cut = propertySet({{"materialkeyidx", "0"}});
    cut.resize(6);
    install.skinResources.push_back({{scene::catalogtype::kTextureOverlay, 0, 1, 0}, cut});
    add({.instance = 2, .name = "C2", .bin = 2, .material = "fo1"});
    testing::internal::CaptureStderr();
    EXPECT_EQ(pairsOf(layers({"C1", "C2"})), (Pairs{{"fo1_t", "fo1"}}));
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("Zora: a face overlay can't be read: "));
}

TEST_F(FaceOverlayLayers, AReferenceListThatCantBeReadSkipsTheName) {
    material("fo1");
    add({.instance = 1, .name = "C1", .bin = 1});
    install.skinResources.push_back({{scene::catalogtype::kReferences, 0, 1, 0}, {1, 2, 3}});
    // C2 is asked for first and C1 second, both in bin 1. If C1 claimed the bin before its
    // references were read, C2 would be lost; the expected pair shows that a failed name leaves
    // the earlier one in place.
    add({.instance = 2, .name = "C2", .layer = 3, .bin = 1, .material = "fo1"});
    EXPECT_EQ(pairsOf(layers({"C2", "C1"})), (Pairs{{"fo1_t", "fo1"}}));
}

TEST_F(FaceOverlayLayers, AnOverlaysMaterialThatCantBeReadIsWarnedOfAndLeftOut) {
    material("fo2");
    // The key is a proper material key, so the link to "broken" finds the resource, and it is the
    // three bytes of content that fail.
    install.sceneResources.push_back({sceneKey(scenetype::kTxmt, "broken_txmt"), {1, 2, 3}});
    add({.instance = 1, .name = "D1", .bin = 1, .material = "broken"});
    add({.instance = 2, .name = "D2", .bin = 2, .material = "fo2"});
    testing::internal::CaptureStderr();
    EXPECT_EQ(pairsOf(layers({"D1", "D2"})), (Pairs{{"fo2_t", "fo2"}}));
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("Zora: a face overlay's material can't be read: "));
}

TEST_F(FaceOverlayLayers, TheMaterialNameLosesItsTxmtInAnyCase) {
    install.sceneResources.push_back(
        materialResource({.name = "Fo1_TXMT", .properties = {{"stdMatBaseTextureName", "t1"}}}));
    // The resource's own name has no suffix, while its key is made from the suffixed name so that
    // the link still finds it. The name then comes back whole as "fo2", and the first material
    // keeps its capital as "Fo1".
    SceneResource keyed = materialResource({.name = "fo2", .properties = {{"stdMatBaseTextureName", "t2"}}});
    keyed.key = sceneKey(scenetype::kTxmt, "fo2_txmt");
    install.sceneResources.push_back(keyed);
    add({.instance = 1, .name = "E1", .layer = 1, .bin = 1, .material = "fo1"});
    add({.instance = 2, .name = "E2", .layer = 2, .bin = 2, .material = "fo2"});
    EXPECT_EQ(pairsOf(layers({"E1", "E2"})), (Pairs{{"t1", "Fo1"}, {"t2", "fo2"}}));
}

// The face rebuild writes the chosen layers, in order, into the Zora's face material.
TEST_F(FaceOverlayLayers, TheFaceRebuildWritesTheLayersInTheirOrder) {
    material("fo1");
    material("fo2");
    add({.instance = 1, .name = "F1", .layer = 9, .bin = 1, .material = "fo1"});
    add({.instance = 2, .name = "F2", .layer = 2, .bin = 2, .material = "fo2"});
    // F2 has layer 2 and F1 layer 9, so the layers arrive as fo2, fo1 although they were asked for
    // the other way round.
    sim::FaceOverlays overlays{.skinMaterial = "skin", .layers = layers({"F1", "F2"}), .overlayEntries = {}};
    const SceneResource face =
        materialResource({.name = "face_txmt", .properties = {{"stdMatBaseTextureName", "face_t"}}});
    const scenegraph::Material rewritten =
        scenegraph::parseMaterial(sim::rewriteFaceMaterial(face.bytes, "newface", overlays));
    // The face's own texture keeps place 0 and the overlays follow from 1, which makes the count 3
    // for two layers. The composite name lists the skin and then the materials in that same order.
    EXPECT_EQ(rewritten.properties.at("baseTexture0"), "face_t");
    EXPECT_EQ(rewritten.properties.at("baseTexture1"), "fo2_t");
    EXPECT_EQ(rewritten.properties.at("baseTexture2"), "fo1_t");
    EXPECT_EQ(rewritten.properties.at("compositeBaseTextureName"), "_skin_fo2_fo1-diffuse");
    EXPECT_EQ(rewritten.properties.at("numTexturesToComposite"), "3");
}

} // namespace
} // namespace wrn::test
