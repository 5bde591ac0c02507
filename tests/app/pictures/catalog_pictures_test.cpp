#include "../game/game_fixture.h"
#include "../game/played_lot.h"

#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "support/live_lot_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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

// What the stub renderer answers for a picture: 128 × 128 of one colour.
wrn::scene::Image uniformImage(const std::array<std::uint8_t, 4>& colour) {
    wrn::scene::Image image{128, 128, {}};
    for (int i = 0; i < 128 * 128; ++i)
        image.pixels.insert(image.pixels.end(), colour.begin(), colour.end());
    return image;
}

// Without a fake the renderer draws what the game's files lack from the object's own model, one object a frame:
// the flower's model is drawn into the cell, its instance freed and the lot's shown flags given back; the
// staircase's head has no model of its own, so it is answered with none, which the screens keep.
TEST_F(CatalogPicturesTest, theRendererDrawsAPictureTheFilesLackFromTheObjectsModelAndNoneWithoutOne) {
    constexpr std::array<std::uint8_t, 4> kDrawn{30, 200, 90, 255};
    renderer.picture = uniformImage(kDrawn);
    const wrn::scene::Scene& scene = GameTestAccess::lotScene(*game);
    frame(); // the household's portraits are drawn in the first frame
    struct Case {
        const char* name;
        std::uint32_t guid;
        bool drawn;
    };
    for (const Case& row :
         {Case{"the flower", kFlowerGuid, true}, Case{"the staircase's head", kStairTopGuid, false}}) {
        renderer.calls.clear();
        const std::size_t instances = scene.instances.size();
        const std::size_t freeSlots = life->freeInstanceSlots.size();
        EXPECT_EQ(pictureOf(row.guid), nullptr) << row.name << ": not drawn yet";
        frame();
        const std::size_t drawings =
            static_cast<std::size_t>(std::count(renderer.calls.begin(), renderer.calls.end(), "drawInstancesToImage"));
        EXPECT_EQ(drawings, row.drawn ? 1u : 0u) << row.name;
        const LotUi::SharedPicture picture = pictureOf(row.guid);
        EXPECT_FALSE(screens().pictureToDraw()) << row.name << ": nothing is asked again";
        EXPECT_EQ(GameTestAccess::shownInstances(*game), renderer.shown) << row.name;
        if (!row.drawn) {
            EXPECT_EQ(picture, nullptr) << row.name;
            EXPECT_EQ(scene.instances.size(), instances) << row.name;
            continue;
        }
        ASSERT_NE(picture, nullptr) << row.name;
        ASSERT_EQ(picture->width, 40u);
        ASSERT_EQ(picture->height, 40u);
        const std::size_t middle = (20u * 40u + 20u) * 4u;
        EXPECT_EQ((std::array<std::uint8_t, 4>{picture->rgba[middle], picture->rgba[middle + 1],
                                               picture->rgba[middle + 2], picture->rgba[middle + 3]}),
                  kDrawn)
            << row.name;
        // The model was put into the lot scene for the drawing only.
        ASSERT_EQ(life->freeInstanceSlots.size(), freeSlots + 1) << row.name;
        const std::uint64_t used = life->freeInstanceSlots.back();
        ASSERT_LT(used, scene.instances.size());
        EXPECT_EQ(scene.instances[used].mesh, wrn::scene::Instance{}.mesh) << row.name << ": its slot is empty again";
    }
}

// Without a fake a recoloured picture is the model drawn with each asked part in its material: the request's own
// pair first, then its other pairs, as the model's key in the live lot's cache shows them.
TEST_F(CatalogPicturesTest, aRecolouredPictureIsTheModelDrawnWithItsPartsInTheAskedMaterials) {
    constexpr std::array<std::uint8_t, 4> kDrawn{200, 60, 30, 255};
    renderer.picture = uniformImage(kDrawn);
    frame(); // the household's portraits are drawn in the first frame
    renderer.calls.clear();
    LotUi::PictureToDraw request;
    request.model = wrn::test::sample::kFlowerModel;
    request.subset = "body";
    request.material = "Sample-Lamp-Colour";
    request.overrides = {{"sample-fridge-colour", "leaves"}};
    request.forDescription = true;
    screens().urgentPicture = std::move(request);
    screens().descriptionGrid = &screens().buyModePanel.grid;
    frame();
    EXPECT_EQ(std::count(renderer.calls.begin(), renderer.calls.end(), "drawInstancesToImage"), 1);
    ASSERT_TRUE(screens().descriptionPicture);
    const std::size_t middle = (58u * 117u + 58u) * 4u;
    EXPECT_EQ(screens().descriptionPicture->rgba[middle], kDrawn[0]);
    EXPECT_EQ(screens().descriptionPicture->rgba[middle + 1], kDrawn[1]);
    const auto drawnWith = std::find_if(life->materials.models.begin(), life->materials.models.end(), [](auto& entry) {
        return entry.first.ends_with("|body=sample-lamp-colour|leaves=sample-fridge-colour");
    });
    ASSERT_NE(drawnWith, life->materials.models.end()) << "the model in the asked materials";
    EXPECT_GE(drawnWith->second, 0) << drawnWith->first;
    EXPECT_EQ(GameTestAccess::shownInstances(*game), renderer.shown);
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
