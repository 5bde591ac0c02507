/*
 * Tests when a Zora counts as having an outfit, which material and overlay families its face part
 * leads to, and how failures are handled. Zoras come in two forms, as a character file or as a
 * group within the scene resources, and OutfitProperties takes either. Its calls switch the
 * assets' current character file for a while, so a separate test checks that the earlier one
 * returns, even after an exception. The warning tests break one resource for each reader and look
 * for that reader's message on stderr.
 */
#include "scene/zora/outfit_properties.h"

#include "scene/zora/outfit_fixture.h"
#include "support/catalog_package.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Whether a Zora has an outfit, the face material and families the panels ask for, the current Zora put back
// after every call, and what each unreadable resource is warned as.
namespace wrn::test {
namespace {

using scene::OutfitProperties;

constexpr std::uint32_t kGroup = 0x7F0000D2;
// Bytes that neither the model reader nor the material reader accepts; the warning tests use them
// for both.
const std::vector<std::uint8_t> kNoModel{1, 2, 3};

// The material claims 70 overlays, but families stop at 64, so the last is f63. "Brow,x" is cut at
// the comma and lower-cased to "brow", and the others show that a name without a comma is kept
// whole.
TEST(FaceOverlayFamilies, AreTheFirst64OfTheMaterialLowerCasedToTheComma) {
    OutfitInstall install;
    install.addFacePart(1, "many");
    std::vector<std::pair<std::string, std::string>> properties{{"cafNumOverlays", "70"}};
    for (int i = 0; i < 70; ++i)
        properties.emplace_back("cafOverlay" + std::to_string(i), i == 3 ? "Brow,x" : "F" + std::to_string(i));
    install.addFaceMaterial("many", properties);
    auto assets = install.open();
    EXPECT_EQ(scene::facePartMaterial(*assets, partLink(1)), "many");
    const std::vector<std::string> families = scene::faceOverlayFamilies(*assets, partLink(1));
    ASSERT_EQ(families.size(), 64u);
    EXPECT_EQ(families[0], "f0");
    EXPECT_EQ(families[3], "brow");
    EXPECT_EQ(families[63], "f63");
    // Part 2 was never added; a link that leads nowhere gives an empty list and no error.
    EXPECT_TRUE(scene::faceOverlayFamilies(*assets, partLink(2)).empty());
}

// Parts 1 and 2 resolve; 9 has no property set.
class OutfitPresence : public testing::Test {
protected:
    OutfitPresence() {
        install.addHairPart(1, 0);
        install.addHairPart(2, 0);
    }

    static TextValues ageData(const std::vector<OutfitListValues>& lists) {
        return ageDataValues({{"age", "16"}}, lists);
    }
    // List entries index these links: 0 and 1 resolve, 2 is the missing part 9.
    static std::vector<scenegraph::Link> references() { return {partLink(1), partLink(2), partLink(9)}; }

    // The same Zora as resources of group kGroup. Age data and references need the same group and
    // instance, here 1, to belong together.
    void groupZora(const std::vector<OutfitListValues>& lists) {
        install.sceneResources.push_back(
            propertyResource({scene::catalogtype::kAgeData, kGroup, 1, 0}, ageData(lists)));
        install.sceneResources.push_back(
            {{scene::catalogtype::kReferences, kGroup, 1, 0}, referenceList(references())});
    }

    std::filesystem::path fileZora(const char* file, const std::vector<OutfitListValues>& lists) {
        return install.characterFile(file, ageData(lists), references());
    }

    OutfitInstall install;
};

struct PresenceCase {
    const char* name;
    std::vector<OutfitListValues> lists;
    bool has;
};

class HasOutfit : public OutfitPresence, public testing::WithParamInterface<PresenceCase> {};

TEST_P(HasOutfit, NeedsABodyOrATopAndBottomThatResolve) {
    const auto file = fileZora("N001_User00001.package", GetParam().lists);
    // File and group carry identical lists, so both forms must give the same answer in each row.
    groupZora(GetParam().lists);
    auto assets = install.open();
    OutfitProperties outfits(*assets);
    EXPECT_EQ(outfits.hasOutfit(file, 1), GetParam().has);
    EXPECT_EQ(outfits.hasOutfit(kGroup, 1), GetParam().has);
}

// The high half of a list key is the outfit and the low half the part: 8 body, 4 top, 0x10 bottom.
// All entries of a list must resolve, so {0, 2} fails although 0 is there, and an empty list
// doesn't count as a body. 0x20008 belongs to outfit 2 and can't answer for outfit 1.
INSTANTIATE_TEST_SUITE_P(Lists, HasOutfit,
                         testing::Values(PresenceCase{"BodyWithMissingSet", {{0x10008, {2}}}, false},
                                         PresenceCase{"Body", {{0x10008, {0}}}, true},
                                         PresenceCase{"BodyWithOneMissing", {{0x10008, {0, 2}}}, false},
                                         PresenceCase{"TopAndBottom", {{0x10004, {0}}, {0x10010, {1}}}, true},
                                         PresenceCase{"TopAlone", {{0x10004, {0}}}, false},
                                         PresenceCase{"OtherCategory", {{0x20008, {0}}}, false},
                                         PresenceCase{"EmptyBody", {{0x10008, {}}}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A key of group 0xFFFFFFFF read after each call comes from the file that was current before it.
TEST_F(OutfitPresence, CallsPutTheCurrentZoraBackAlsoWhenTheyThrow) {
    // The first file has a body list and the second none, so their age data differ and a switch
    // that was not undone would show in the bytes.
    const auto before = fileZora("N001_User00001.package", {{0x10008, {0}}});
    const auto other = fileZora("N001_User00002.package", {});
    // A file that is no package throws the first time it is made current.
    const auto broken = install.saves() / "Mine" / "broken.package";
    auto assets = install.open();
    // Two broken files, because the error comes on first use: get and hasOutfit each need one that
    // is still untouched.
    const auto alsoBroken = install.saves() / "Mine" / "also_broken.package";
    std::ofstream(broken) << "no package";
    std::ofstream(alsoBroken) << "no package";
    const auto current = [&] { return assets->byKey({scene::catalogtype::kAgeData, 0xFFFFFFFF, 1, 0}); };
    assets->useCharacterFile(before);
    // A copy of the bytes, taken before any call, to compare with after each one.
    const scene::Assets::Bytes own = *current();
    OutfitProperties outfits(*assets);
    EXPECT_FALSE(outfits.hasOutfit(other, 1));
    EXPECT_EQ(current(), own);
    outfits.get(kGroup, 1, 7);
    EXPECT_EQ(current(), own);
    // The exception has to reach the caller, yet the earlier file must be current again by then.
    EXPECT_ANY_THROW(outfits.get(broken, 1, 7));
    EXPECT_EQ(current(), own);
    EXPECT_ANY_THROW(outfits.hasOutfit(alsoBroken, 1));
    EXPECT_EQ(current(), own);
    // The failed calls leave the object usable: a question about a sound file is still answered.
    EXPECT_TRUE(outfits.hasOutfit(before, 1));
}

struct WarningCase {
    const char* name;
    const char* text;
};

// The row's name picks the reader to run, so the names in the list below and the comparisons in
// the test must agree. A name without a branch would run nothing and miss its warning.
class OutfitWarnings : public testing::TestWithParam<WarningCase> {};

// Each reader's failure, one Zora or part apiece.
TEST_P(OutfitWarnings, NameWhatCantBeRead) {
    OutfitInstall install;
    // Part 1 has references but a cut property set, so reading fails at the set itself.
    install.skinResources.push_back({{scene::catalogtype::kPart, 0, 1, 0}, cutPropertySet()});
    install.references(1, {});
    // Part 2's own set is sound; the failure lies one step further, in the model it links to.
    install.skinResources.push_back(partResource(2, {{"resourcekeyidx", "0"}}));
    install.references(2, {LookInstall::modelLink("broken")});
    install.sceneResources.push_back({sceneKey(scenetype::kCres, "broken_cres"), kNoModel});
    // Part 3 reads well down to its shape, which names "bad"; only that material can't be read.
    install.addFacePart(3, "bad");
    install.sceneResources.push_back({sceneKey(scenetype::kTxmt, "bad_txmt"), kNoModel});
    install.skinResources.push_back({{kOverlayDescription, 0, 1, 0}, cutPropertySet()});
    const auto cut = install.character("N001", "N001_User00001.package",
                                       {{{scene::catalogtype::kAgeData, 0xFFFFFFFF, 1, 0}, cutPropertySet()},
                                        {{scene::catalogtype::kReferences, 0xFFFFFFFF, 1, 0}, referenceList({})}});
    // The age data is sound here and its body list leads to the unreadable part 1.
    const auto withBadPart =
        install.characterFile("N001_User00002.package", ageDataValues({}, {{0x10008, {0}}}), {partLink(1)});
    auto assets = install.open();
    OutfitProperties outfits(*assets);
    const std::string reader = GetParam().name;
    // Capturing starts after the assets are opened, so the text comes from the chosen reader
    // alone.
    testing::internal::CaptureStderr();
    if (reader == "FacePart") {
        EXPECT_EQ(scene::facePartMaterial(*assets, partLink(1)), "");
    }
    if (reader == "FaceShape") {
        EXPECT_EQ(scene::facePartMaterial(*assets, partLink(2)), "");
    }
    if (reader == "Material") {
        EXPECT_TRUE(scene::faceOverlayFamilies(*assets, partLink(3)).empty());
    }
    if (reader == "OverlayDescription") {
        // The only description is left out, so no record of the family exists and the lookup gives
        // null.
        EXPECT_EQ(outfits.overlays("brow"), nullptr);
    }
    if (reader == "NoOutfits") {
        EXPECT_FALSE(outfits.hasOutfit(cut, 1));
    }
    if (reader == "LeftEmpty") {
        // The same cut file as for hasOutfit, but get has its own message: it goes on with empty
        // data and answers 0.
        EXPECT_EQ(outfits.get(cut, 1, 3), 0);
    }
    if (reader == "PartCountsAsMissing") {
        EXPECT_FALSE(outfits.hasOutfit(withBadPart, 1));
    }
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Readers, OutfitWarnings,
    testing::Values(
        WarningCase{"FacePart", "outfits: a face part that can't be read names no material: "},
        WarningCase{"FaceShape", "outfits: a face shape that can't be read gives no face material: "},
        WarningCase{"Material", "outfits: a material that can't be read gives no overlays: "},
        WarningCase{"OverlayDescription", "outfits: an overlay description that can't be read is left out: "},
        WarningCase{"NoOutfits", "outfits: a Zora's age data that can't be read has no outfits: "},
        WarningCase{"LeftEmpty", "outfits: a Zora's age data that can't be read is left empty: "},
        WarningCase{"PartCountsAsMissing", "outfits: a Zora's part that can't be read counts as missing: "}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace wrn::test
