/*
 * Checks what a LotUi gives for the balloon of a want: a zora to name, a picture with its key, or
 * a picture over a background, depending on the want's argument type. The fixture puts three
 * pictures in the packages and definitions for two wants in the world, and each test then calls
 * the balloon methods directly. Flat colours let a single red byte tell which picture came back.
 */
#include "lot_ui_feeds_fixture.h"

#include "content/ui/ui_pictures.h"
#include "formats/picture/picture.h"
#include "support/tga_builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace app::feeds {
namespace {

using wrn::swaf::Want;

constexpr std::uint32_t kPictures = 0x499DB772;
constexpr std::uint32_t kIcon = 0xA1B2C3D4;
// The leading zeros show in the expected key as 0x0000beef, so ids are padded to eight digits
// there.
constexpr std::uint32_t kSecondIcon = 0x0000BEEF;
constexpr std::uint32_t kShape = 0x4BBD01B6;

// A picture of one colour, its alpha `alpha`.
std::vector<std::uint8_t> plain(std::uint16_t width, std::uint16_t height, std::uint8_t red, std::uint8_t alpha = 255) {
    std::vector<std::uint8_t> rgba;
    for (int k = 0; k < width * height; ++k)
        rgba.insert(rgba.end(), {red, 10, 20, alpha});
    return wrn::test::rgbaTgaFile(width, height, rgba);
}

class BalloonPictures : public LotUiFeeds {
protected:
    // Builds the entries first because ready() takes them over, then sets the definitions on the
    // world. Want 1 has one icon, want 2 has both, and an id such as 3 has no definition.
    LotUi& balloons() {
        std::vector<wrn::test::RawEntry> entries = feedTexts();
        entries.push_back(wrn::test::pictureEntry(kPictures, kIcon, plain(32, 32, 90)));
        entries.push_back(wrn::test::pictureEntry(kPictures, kSecondIcon, plain(20, 10, 60)));
        entries.push_back(wrn::test::pictureEntry(kPictures, kShape, plain(128, 128, 0, 128)));
        LotUi& ui = ready({}, std::move(entries));
        auto definitions = std::make_shared<wrn::content::WantDefinitions>();
        definitions->definitions[1].primaryIcon = kIcon;
        definitions->definitions[2].primaryIcon = kIcon;
        definitions->definitions[2].secondaryIcon = kSecondIcon;
        world().wantDefinitions = definitions;
        return ui;
    }
    static Want wantOf(std::uint32_t id, std::uint8_t type, std::int32_t argument) {
        Want made;
        // The parameter goes into instance, the number that picks definition 1 or 2; the made
        // want's own id is kAnn whichever want is asked for.
        made.id = kAnn, made.instance = id, made.argumentType = type, made.argument = argument;
        return made;
    }
};

TEST_F(BalloonPictures, aZorasWantNamesTheNeighborsGuidAndLeavesThePictureToTheGame) {
    LotUi& ui = balloons();
    // A portrait is ready for kBo, so the empty picture below can't be put down to a missing one.
    fake.npcPortraits[kBo] = portraitOf(90, 30);
    const LotUi::BalloonWant balloon = ui.balloonWant(*life, wantOf(1, 1, kBo));
    EXPECT_EQ(balloon.zora, kBo);
    EXPECT_EQ(balloon.key, "BalloonEffectThumbnail_WantFear_0x5afeed02");
    EXPECT_FALSE(balloon.picture);
    EXPECT_FALSE(balloon.background);
}

TEST_F(BalloonPictures, anObjectWantShowsItsPictureAtTheBalloonsSize) {
    LotUi& ui = balloons();
    const LotUi::BalloonWant balloon = ui.balloonWant(*life, wantOf(1, 2, static_cast<std::int32_t>(kVaseGuid)));
    EXPECT_EQ(balloon.zora, 0);
    EXPECT_EQ(balloon.key, "BalloonEffectThumbnail_WantFear_0x5afeed10");
    ASSERT_TRUE(balloon.picture);
    EXPECT_EQ(balloon.picture->width, 128u);
    EXPECT_EQ(balloon.picture->height, 128u);
    EXPECT_EQ(balloon.picture->rgba[0], 200) << "the vase's own picture";
}

TEST_F(BalloonPictures, anIconWantShowsItsIconAndASecondIconBecomesTheBackground) {
    LotUi& ui = balloons();
    LotUi::BalloonWant balloon = ui.balloonWant(*life, wantOf(1, 0, 0));
    EXPECT_EQ(balloon.key, "BalloonEffectThumbnail_WantFear_0x499db772_0xa1b2c3d4");
    ASSERT_TRUE(balloon.picture);
    // The icon is stored as 32 by 32 and comes back enlarged; a flat colour survives scaling, so
    // red stays 90.
    EXPECT_EQ(balloon.picture->width, 128u);
    EXPECT_EQ(balloon.picture->rgba[0], 90);
    EXPECT_FALSE(balloon.background);

    balloon = ui.balloonWant(*life, wantOf(2, 0, 0));
    EXPECT_EQ(balloon.key, "BalloonEffectThumbnail_WantFear_0x499db772_0xa1b2c3d4_0x499db772_0x0000beef");
    ASSERT_TRUE(balloon.background);
    EXPECT_EQ(balloon.background->width, 20u) << "as read";
    EXPECT_EQ(balloon.background->height, 10u);

    const LotUi::BalloonWant none = ui.balloonWant(*life, wantOf(3, 0, 0));
    EXPECT_EQ(none.key, "") << "an unknown want";
    EXPECT_FALSE(none.picture);
}

TEST_F(BalloonPictures, objectAndMemoryPicturesAreScaledAndOnlyAMemoryTypeHasAMemoryPicture) {
    LotUi& ui = balloons();
    wrn::test::CodePackageBuilder memory;
    // Neither square nor 128 wide, so both sizes checked below must come from scaling.
    memory.picture(kMemoryGroup, 1, plain(200, 100, 70));
    facts::addPackage(*life, memory, folder / "memory.package");
    const std::optional<wrn::tga::Pixels> object = ui.balloonObjectPicture(*life, kVaseGuid, 0);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->width, 128u);
    const std::optional<wrn::tga::Pixels> remembered = ui.balloonMemoryPicture(*life, kMemoryGuid);
    ASSERT_TRUE(remembered);
    EXPECT_EQ(remembered->width, 128u);
    EXPECT_EQ(remembered->height, 128u);
    EXPECT_EQ(remembered->rgba[0], 70);
    // The vase has an object picture, as asserted above, yet that isn't used in place of a memory
    // picture.
    EXPECT_FALSE(ui.balloonMemoryPicture(*life, kVaseGuid)) << "not a memory";
    EXPECT_FALSE(ui.balloonMemoryPicture(*life, 0x5AFEEDFF)) << "no such type";
}

TEST_F(BalloonPictures, aPortraitIsFadedToTheBalloonsShapeReadOnceAndNothingWhileItLoads) {
    LotUi& ui = balloons();
    // Only a file to load is given for kAnn, not a finished portrait, so the first call has
    // nothing to fade and leaves the shape unread.
    fake.portraitFiles[kAnn] = {folder / "ann.package", 8};
    EXPECT_FALSE(ui.balloonPortrait(*life, kAnn)) << "still loading";
    EXPECT_FALSE(ui.balloonMask) << "not read before a portrait";

    fake.npcPortraits[kBo] = portraitOf(128, 30);
    const std::optional<wrn::tga::Pixels> faded = ui.balloonPortrait(*life, kBo);
    ASSERT_TRUE(faded);
    ASSERT_TRUE(ui.balloonMask);
    EXPECT_EQ(ui.balloonMask->width, 128u);
    const std::shared_ptr<const wrn::tga::Pixels> portrait = ui.balloonPortraits.share(kBo);
    ASSERT_NE(portrait, nullptr);
    EXPECT_EQ(faded->rgba, wrn::content::fadedToShape(*portrait, *ui.balloonMask).rgba);
    // Without this, a fade that changed nothing would pass the comparison above, since both sides
    // would be the plain portrait.
    EXPECT_NE(faded->rgba, portrait->rgba) << "half the shape's alpha";

    // An empty shape that still counts as present. If the shape were read again, its alpha of 128
    // would fade the portrait, so unchanged bytes prove that the kept one was used.
    ui.balloonMask = wrn::tga::Pixels{};
    EXPECT_EQ(ui.balloonPortrait(*life, kBo)->rgba, portrait->rgba) << "the kept shape, not read again";
}

} // namespace
} // namespace app::feeds
