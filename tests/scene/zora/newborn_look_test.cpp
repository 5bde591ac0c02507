/*
 * Checks how a baby's look is put together from installed skin resources. Packages are read into a
 * catalog of parts and overlays, the newborn's gender, tones, eye colour and brow number pick
 * among them, and the picks become a look with worn parts, skin materials and layered face
 * overlays. The first tests hand-build catalogs to try the picking rules alone; the later ones go
 * through an install that is filled, opened and read in that order. Unreadable input must end as a
 * warning or as a problem noted on the look, while the rest is still used.
 */
#include "scene/zora/newborn_look.h"

#include "content/install/resource_index.h"
#include "formats/code/propset.h"
#include "scene/zora/look_fixture.h"
#include "support/failure.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wrn::scene {
namespace {

constexpr const char* kTone = "8c3b4d0e-1a2b-4c5d-9e8f-0a1b2c3d4e5f";
constexpr const char* kHair = "00000001-2222-3333-4444-555555555555";

// browDraw and faceEdit are left at their defaults; a test that depends on another draw or on an
// edit sets it afterwards.
Newborn girl() { return {.gender = 1, .skinTone = kTone, .hairTone = kHair, .eyeColour = "blue-eyes"}; }

BabyCatalog::Entry entry(std::uint32_t instance, std::map<std::string, std::string> values) {
    return {{catalogtype::kTextureOverlay, 0, instance, 0}, std::move(values)};
}

// Brows fit a girl of the hair tone; 2 and 5 are the two that count.
BabyCatalog brows() {
    // Entry 1 is out for its flags, 3 for another hair tone, 4 for gender 2 and 6 for its subtype.
    // Entry 2 has gender 3, bits 1 and 2 together, and names no hair tone, so it fits any.
    return {.parts = {},
            .overlays = {
                entry(1, {{"age", "32"}, {"gender", "1"}, {"subtype", "1"}, {"flags", "1"}, {"family", "hidden"}}),
                entry(2, {{"age", "32"}, {"gender", "3"}, {"subtype", "1"}, {"family", "first"}}),
                entry(3, {{"age", "32"}, {"gender", "1"}, {"subtype", "1"}, {"hairtone", "other"}}),
                entry(4, {{"age", "32"}, {"gender", "2"}, {"subtype", "1"}, {"family", "a boy's"}}),
                entry(5, {{"age", "32"},
                          {"gender", "1"},
                          {"subtype", "1"},
                          {"hairtone", "00000001-2222-3333-4444-555555555555"},
                          {"skintone", "00000000-0000-0000-0000-000000000000"},
                          {"family", "second"}}),
                entry(6, {{"age", "32"}, {"gender", "1"}, {"subtype", "3"}, {"family", "eyes"}}),
            }};
}

TEST(NewbornBrow, DrawsAmongTheFittingBrowsByTheNewbornsNumber) {
    Newborn newborn = girl();
    struct Row {
        std::uint32_t draw;
        const char* family;
    };
    // The 32-bit range is split evenly among the fitting brows: draw * 2 >> 32 gives 0 for
    // 0x7FFFFFFF and 1 for 0x80000000. The largest draw still gives 1, so the index can't run past
    // the end.
    for (const Row row :
         {Row{0, "first"}, Row{0x7FFFFFFF, "first"}, Row{0x80000000, "second"}, Row{0xFFFFFFFF, "second"}}) {
        newborn.browDraw = row.draw;
        EXPECT_EQ(newbornBrowFamily(brows(), newborn), row.family) << row.draw;
    }
    // Gender 4 shares no bit with the entries, so nothing fits: the brow is null and its family an
    // empty string.
    newborn.gender = 4;
    EXPECT_EQ(drawnBabyBrow(brows(), newborn), nullptr);
    EXPECT_EQ(newbornBrowFamily(brows(), newborn), "");
}

BabyCatalog::Entry part(std::uint32_t instance, std::map<std::string, std::string> values) {
    // emplace leaves an existing key alone, so these are defaults: a part that gives its own
    // gender, like part 5 below, keeps it.
    values.emplace("age", "32");
    values.emplace("gender", "1");
    return {{catalogtype::kPart, 0, instance, 0}, std::move(values)};
}

TEST(NewbornOutfit, TakesTheFirstSkinPartOfEachTypeInTheToneAndAnEverydayBody) {
    const std::string upper = "8C3B4D0E-1A2B-4C5D-9E8F-0A1B2C3D4E5F";
    // Outfit and category are bit masks. Outfit 3 is hair (1) plus face (2), so part 3 fills both
    // places and part 4 comes too late for the hair. Category 129 is skin (128) plus everyday (1),
    // so part 6 serves as skin body and as worn body, ahead of part 7. Part 2 is out for its
    // species and part 5 for its gender.
    const BabyCatalog catalog{
        .parts =
            {
                part(1, {{"category", "128"}, {"outfit", "2"}, {"skintone", "8c3b4d0e1a2b4c5d9e8f0a1b2c3d4e5f"}}),
                part(2, {{"category", "128"}, {"outfit", "2"}, {"skintone", upper}, {"species", "2"}}),
                part(3, {{"category", "128"}, {"outfit", "3"}, {"skintone", upper}}),
                part(4, {{"category", "128"}, {"outfit", "1"}, {"skintone", kTone}}),
                part(5, {{"category", "128"}, {"outfit", "8"}, {"skintone", kTone}, {"gender", "2"}}),
                part(6, {{"category", "129"}, {"outfit", "8"}, {"skintone", kTone}, {"species", "1"}}),
                part(7, {{"category", "1"}, {"outfit", "8"}}),
            },
        .overlays = {}};
    const NewbornOutfit outfit = newbornOutfit(catalog, girl());
    ASSERT_EQ(outfit.skin.size(), 3u);
    EXPECT_EQ(outfit.skin.at(parttype::kFace).instance, 3u) << "case alone differs; the dashless tone is another";
    EXPECT_EQ(outfit.skin.at(parttype::kHair).instance, 3u) << "the first of the type wins";
    EXPECT_EQ(outfit.skin.at(parttype::kBody).instance, 6u);
    ASSERT_TRUE(outfit.body);
    EXPECT_EQ(outfit.body->instance, 6u) << "a skin body of the tone is everyday too";

    // A part that names no skin tone fits a newborn of any tone, even one whose tone is no proper
    // id.
    const BabyCatalog toneless{.parts = {part(7, {{"category", "1"}, {"outfit", "8"}})}, .overlays = {}};
    for (const char* tone : {kTone, "anything"}) {
        Newborn newborn = girl();
        newborn.skinTone = tone;
        const NewbornOutfit plain = newbornOutfit(toneless, newborn);
        ASSERT_TRUE(plain.body) << tone;
        EXPECT_EQ(plain.body->instance, 7u);
    }
    // Missing everyday bodies are not replaced by one for the other gender; the body is simply
    // left empty.
    Newborn boy = girl();
    boy.gender = 2;
    EXPECT_FALSE(newbornOutfit(toneless, boy).body);
}

class BabyCatalogInstall : public testing::Test {
protected:
    // One overlay is spread over two lists: its skin resources and the material that names its
    // texture. Both must be added before open().
    void overlay(std::uint32_t instance, const test::TextValues& values, const std::string& texture) {
        const test::TextureOverlay made = test::textureOverlay(instance, values, texture);
        install.skinResources.insert(install.skinResources.end(), made.skins.begin(), made.skins.end());
        install.sceneResources.push_back(made.material);
    }
    // Replaces assets as well, so the catalog and the assets handed to newbornLook come from the
    // same install.
    BabyCatalog open() {
        assets = install.open();
        return readBabyCatalog(assets->skinPackages());
    }

    test::LookInstall install;
    std::unique_ptr<Assets> assets;
};

TEST_F(BabyCatalogInstall, TakesBabyPartsAndOverlaysAndWarnsOfWhatCantBeRead) {
    const std::vector<std::uint8_t> cut = test::cutPropertySet();
    // Only resources whose age mask has bit 32 count: 48 is 32 + 16 and stays, 16 and 31 lack the
    // bit. "0x20" shows that hexadecimal text is read too. The last one has the right age but is a
    // skin tone, neither part nor overlay.
    install.skinResources = {
        test::partResource(1, {{"age", "48"}}),
        test::partResource(2, {{"age", "16"}}),
        {{catalogtype::kPart, 0, 3, 0}, cut},
        test::overlayResource(4, {{"age", "0x20"}, {"subtype", "3"}}),
        test::overlayResource(5, {{"age", "31"}, {"subtype", "1"}, {"gender", "1"}, {"family", "x"}}),
        test::propertyResource({catalogtype::kSkinTone, 0, 6, 0}, {{"age", "32"}}),
    };
    const std::filesystem::path broken = install / "broken.package";
    test::writeFile(broken, std::string_view("not a package"));
    assets = install.open();
    std::vector<std::filesystem::path> packages = assets->skinPackages();
    // The unreadable package goes first, so the parts found afterwards prove that reading carries
    // on past it.
    packages.insert(packages.begin(), broken);
    testing::internal::CaptureStderr();
    const BabyCatalog catalog = readBabyCatalog(packages);
    const std::string warnings = testing::internal::GetCapturedStderr();
    ASSERT_EQ(catalog.parts.size(), 1u);
    EXPECT_EQ(catalog.parts[0].key.instance, 1u);
    // The catalog keeps property values as the text they were stored in.
    EXPECT_EQ(catalog.parts[0].properties.at("age"), "48");
    ASSERT_EQ(catalog.overlays.size(), 1u);
    EXPECT_EQ(catalog.overlays[0].key.instance, 4u);
    const std::string packageError = test::failureOf([&] { content::ResourceIndex().addPackage(broken); });
    EXPECT_THAT(warnings, testing::HasSubstr("skins: a package that can't be read is left out: " + packageError));
    const std::string setError = test::failureOf([&] { propset::parse(cut); });
    // failureOf returns this text when nothing is thrown; without the check a set that parses
    // after all would make the next expectation misleading.
    ASSERT_NE(setError, "(no failure)");
    EXPECT_THAT(warnings, testing::HasSubstr("skins: a resource that can't be read is left out: " + setError));
}

// Skin parts 1 (hair, scalp material "scalp"), 2 (face) and 3 (body, material "skin") in the tone, everyday body
// 4, a blue eye overlay and two brows.
class NewbornLook : public BabyCatalogInstall {
protected:
    void SetUp() override {
        // Holds what the three skin parts have in common; with() works on a copy and adds the
        // outfit that tells them apart.
        const test::TextValues skin{{"age", "32"}, {"gender", "1"}, {"category", "128"}, {"skintone", kTone}};
        const auto with = [&](const char* outfit) {
            test::TextValues values = skin;
            values.emplace_back("outfit", outfit);
            return values;
        };
        install.addPart(1, {.model = "scalp", .material = "scalp", .extra = with("1")});
        install.addPart(2, {.model = "face", .material = "face", .extra = with("2")});
        install.addPart(3, {.model = "skinbody", .material = "skin", .extra = with("8")});
        install.addPart(4, {.model = "romper",
                            .material = "romper",
                            .extra = {{"age", "32"}, {"gender", "1"}, {"category", "1"}, {"outfit", "8"}}});
        install.addModel("buskel");
        const test::TextValues fits{{"age", "32"}, {"gender", "1"}};
        const auto overlayValues = [&](const char* subtype, const char* family, const char* layer) {
            test::TextValues values = fits;
            values.insert(values.end(), {{"subtype", subtype}, {"family", family}, {"layer", layer}});
            return values;
        };
        overlay(10, overlayValues("3", "green-eyes", "5"), "green_t");
        // Upper case on purpose: the newborn's "blue-eyes" must find it regardless of case.
        overlay(11, overlayValues("3", "BLUE-EYES", "5"), "blue_t");
        overlay(12, overlayValues("1", "brow", "5"), "brow_t");
        overlay(13, overlayValues("1", "low brow", "2"), "lowbrow_t");
    }
};

TEST_F(NewbornLook, WearsTheSkinPartsTheBodyAndTheOverlaysInLayerOrder) {
    const BabyCatalog catalog = open();
    Newborn newborn = girl();
    // The edit's function is left empty because the look only passes the edit along; the test
    // compares pointers and never runs it.
    newborn.faceEdit = std::make_shared<const MeshEdit>(MeshEdit{"newborn face 1 2 nose=f", {}});
    const ZoraLook look = newbornLook(*assets, catalog, newborn);
    EXPECT_EQ(look.category, 1u);
    EXPECT_EQ(look.age, 32u);
    EXPECT_EQ(look.gender, 1u);
    EXPECT_EQ(look.species, 1u);
    EXPECT_EQ(look.stretch, 1.0f);
    EXPECT_EQ(look.skinTone, kTone);
    EXPECT_EQ(look.skeleton, "buskel");
    // The numbers are outfit types, not instances: the romper is part 4 and is shown as 8.
    EXPECT_EQ(test::wornText(look), "1:scalp 2:face 8:romper") << "the skin body gives only its material";
    EXPECT_EQ(look.scalpSkin, "scalp");
    EXPECT_EQ(look.bodySkin, "skin");
    EXPECT_EQ(look.parts[1].meshEdit, newborn.faceEdit);
    EXPECT_EQ(look.parts[0].meshEdit, nullptr);
    // The streamed front() is evaluated only when the expectation fails, so it is not reached on
    // an empty list.
    EXPECT_TRUE(look.problems.empty()) << look.problems.front();
    // The first brow is drawn: of one layer with the eye, the eye stays first; the low brow's layer 2 goes under it.
    EXPECT_EQ(look.faceOverlays, (std::vector<std::string>{"blue_t", "brow_t"}));
    // The middle of the range draws the second of two brows, whose layer 2 sorts below the eye's
    // 5.
    newborn.browDraw = 0x80000000;
    EXPECT_EQ(newbornLook(*assets, catalog, newborn).faceOverlays, (std::vector<std::string>{"lowbrow_t", "blue_t"}));
}

TEST_F(NewbornLook, SaysSoWhenThereIsNoBabyBody) {
    BabyCatalog catalog = open();
    // Skin body 3 is still there, but its category 128 lacks the everyday bit, so it can't stand
    // in for the romper.
    std::erase_if(catalog.parts, [](const BabyCatalog::Entry& e) { return e.key.instance == 4; });
    Newborn newborn = girl();
    newborn.eyeColour = "brown-eyes";
    const ZoraLook look = newbornLook(*assets, catalog, newborn);
    // The unknown eye colour adds no entry here: a missing eye is passed over, while a missing
    // body is a problem.
    EXPECT_EQ(look.problems, (std::vector<std::string>{"no baby body"}));
    EXPECT_EQ(test::wornText(look), "1:scalp 2:face");
    EXPECT_EQ(look.faceOverlays, (std::vector<std::string>{"brow_t"})) << "no eye of that colour";
}

// A look never fails as a whole: an overlay whose reference list can't be read becomes a problem of the look.
TEST_F(NewbornLook, NotesAnOverlayWhoseReferencesCantBeRead) {
    // Spoils the blue eye overlay only, and before open(), so the brow is left to show that one
    // bad overlay does not take the others with it.
    for (test::SceneResource& resource : install.skinResources)
        if (resource.key == dbpf::ResourceKey{catalogtype::kReferences, 0, 11, 0}) resource.bytes = {1, 2, 3, 4};
    const BabyCatalog catalog = open();
    const ZoraLook look = newbornLook(*assets, catalog, girl());
    EXPECT_EQ(look.problems,
              (std::vector<std::string>{"a face overlay can't be read: BinaryReader: unexpected end of data"}));
    EXPECT_EQ(look.faceOverlays, (std::vector<std::string>{"brow_t"}));
}

} // namespace
} // namespace wrn::scene
