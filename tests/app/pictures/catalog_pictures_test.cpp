#include "../game/game_fixture.h"
#include "../game/played_lot.h"

#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "support/captured_warnings.h"
#include "support/live_lot_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {
namespace {

using wrn::test::sample::kFlowerGuid;
using wrn::test::sample::kStairTopGuid;
using Pairs = std::vector<std::pair<std::string, std::string>>;

constexpr std::uint32_t kDrawnSide = 20;
constexpr std::uint8_t kDrawnRed = 210;

wrn::tga::Pixels drawn(std::uint8_t green) {
    wrn::tga::Pixels picture{kDrawnSide, kDrawnSide, {}};
    for (std::uint32_t i = 0; i < kDrawnSide * kDrawnSide; ++i)
        picture.rgba.insert(picture.rgba.end(), {kDrawnRed, green, 40, 255});
    return picture;
}

// The game over the sample's live lot with the lot screens loaded and open in buy mode. The flower and the
// staircase's head have no picture in the game's files, so the screens ask the game to draw theirs.
class CatalogPicturesTest : public gametest::GameTest {
protected:
    CatalogPicturesTest() {
        writeMenuAndLotUi();
        makeGame();
        gametest::loadLotScreens(*game);
        life = gametest::playLiveLot(*game, lot);
        life->setPaused(true);
        screens().open();
        screens().setMode(LotUi::buy);
    }
    ~CatalogPicturesTest() override { game.reset(); } // the live lot's assets are the fixture's

    LotUi& screens() { return *GameTestAccess::lotUi(*game); }
    void frame() {
        now += 20'000'000;
        GameTestAccess::updateLot(*game, now);
        GameTestAccess::lastFrame(*game) = now;
    }
    // The drawing seam answers each GUID with a picture of its own green and notes what it was asked.
    void drawWithFake() {
        GameTestAccess::seams(*game).drawObjectPicture = [this](std::uint32_t guid) {
            asked.push_back(guid);
            return std::optional<wrn::tga::Pixels>{drawn(static_cast<std::uint8_t>(guid & 0xFF))};
        };
    }
    LotUi::SharedPicture pictureOf(std::uint32_t guid) { return screens().objectPicture(*life, guid, 40); }

    wrn::test::LiveLotFixture lot;
    LotLife* life = nullptr; // the game's
    std::uint64_t now = 1'000'000'000;
    std::vector<std::uint32_t> asked;
};

TEST_F(CatalogPicturesTest, eachFrameDrawsOneMissingPictureLowestGuidFirstAndTheScreensTakeTheDrawing) {
    drawWithFake();
    EXPECT_EQ(pictureOf(kStairTopGuid), nullptr) << "not drawn yet";
    EXPECT_EQ(pictureOf(kFlowerGuid), nullptr);
    frame();
    EXPECT_EQ(asked, (std::vector<std::uint32_t>{kFlowerGuid}));
    frame();
    EXPECT_EQ(asked, (std::vector<std::uint32_t>{kFlowerGuid, kStairTopGuid}));
    frame();
    EXPECT_EQ(asked.size(), 2u) << "each is drawn once";

    for (const std::uint32_t guid : {kFlowerGuid, kStairTopGuid}) {
        const LotUi::SharedPicture picture = pictureOf(guid);
        ASSERT_NE(picture, nullptr) << std::hex << guid;
        ASSERT_EQ(picture->width, 40u);
        // The 20 × 20 drawing stands in the middle of the 40 × 40 cell picture, the corner left clear.
        const std::size_t middle = (20u * 40u + 20u) * 4u;
        EXPECT_EQ(picture->rgba[middle], kDrawnRed);
        EXPECT_EQ(picture->rgba[middle + 1], guid & 0xFF);
        EXPECT_EQ(picture->rgba[3], 0) << "the corner";
    }
    EXPECT_TRUE(screens().changedGuids.empty()) << "the catalogs took the news the frame after";
}

TEST_F(CatalogPicturesTest, aRedrawAsksForTheObjectsPictureAgainAndTheNewDrawingReplacesTheOld) {
    drawWithFake();
    EXPECT_EQ(pictureOf(kFlowerGuid), nullptr);
    frame();
    const LotUi::SharedPicture first = pictureOf(kFlowerGuid);
    ASSERT_NE(first, nullptr);
    screens().redrawPicture(kFlowerGuid);
    GameTestAccess::seams(*game).drawObjectPicture = [this](std::uint32_t guid) {
        asked.push_back(guid);
        return std::optional<wrn::tga::Pixels>{drawn(7)};
    };
    EXPECT_EQ(pictureOf(kFlowerGuid), nullptr) << "asked anew";
    frame();
    EXPECT_EQ(asked, (std::vector<std::uint32_t>{kFlowerGuid, kFlowerGuid}));
    const LotUi::SharedPicture second = pictureOf(kFlowerGuid);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->rgba[(20u * 40u + 20u) * 4u + 1], 7);
    EXPECT_EQ(first->rgba[(20u * 40u + 20u) * 4u + 1], kFlowerGuid & 0xFF) << "a picture held is kept whole";
}

// Until the drawing comes, the game says so once and answers none, which the screens keep: they ask no more.
TEST_F(CatalogPicturesTest, withoutTheDrawingEachRequestIsAnsweredWithNoneAndSaidOnce) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(pictureOf(kFlowerGuid), nullptr);
    EXPECT_EQ(pictureOf(kStairTopGuid), nullptr);
    frame();
    frame();
    EXPECT_EQ(pictureOf(kFlowerGuid), nullptr);
    EXPECT_EQ(pictureOf(kStairTopGuid), nullptr);
    EXPECT_FALSE(screens().pictureToDraw()) << "none is kept, so nothing is asked again";
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(wrn::test::occurrences(out, "drawing objects' catalog pictures isn't part of this version yet"), 1u)
        << out;
}

// A recoloured picture for a description: the part to recolour goes in front of the other pairs, and the drawing
// is shown in the waiting grid's popup at 117 × 117.
TEST_F(CatalogPicturesTest, aRecolouredDescriptionPictureIsDrawnWithItsOwnPairFirstAndShownInTheGrid) {
    std::vector<std::pair<std::string, Pairs>> colourAsked;
    GameTestAccess::seams(*game).drawColourPicture = [&](const std::string& model, const Pairs& pairs) {
        colourAsked.emplace_back(model, pairs);
        return std::optional<wrn::tga::Pixels>{drawn(90)};
    };
    LotUi::PictureToDraw request;
    request.model = "chair";
    request.subset = "seat";
    request.material = "seat_red";
    request.overrides = {{"legs_oak", "legs"}};
    request.forDescription = true;
    screens().urgentPicture = std::move(request);
    screens().descriptionGrid = &screens().buyModePanel.grid;
    frame();
    ASSERT_EQ(colourAsked.size(), 1u);
    EXPECT_EQ(colourAsked[0].first, "chair");
    EXPECT_EQ(colourAsked[0].second, (Pairs{{"seat_red", "seat"}, {"legs_oak", "legs"}}));
    ASSERT_TRUE(screens().descriptionPicture);
    EXPECT_EQ(screens().descriptionPicture->width, 117u);
    EXPECT_EQ(screens().descriptionPicture->rgba[(58u * 117u + 58u) * 4u + 1], 90);
}

} // namespace
} // namespace app
