/*
 * Plays Change Appearance through whole frames: a request put to the simulated world opens the
 * dialog in the next frame, the renderer's pictures end up in the screen's textures, and accepted
 * picks go through the live lot before the portrait is redrawn. The fixture joins a game to a live
 * lot with its own assets, and frame() moves both on. The appearance file and the catalog have to
 * be in place before the request, and the tests count frames, so an added or dropped frame changes
 * what they see.
 */
#include "../game/played_lot.h"
#include "../live_lot/appearance_lot.h"

#include "app/dialogs/change_appearance_dialog.h"
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "sim/core/world.h"
#include "support/change_appearance_scripts.h"
#include "support/character_file.h"
#include "support/outfit_catalog_builder.h"
#include "support/rcol_builder.h"
#include "support/scene_install.h"
#include "support/scene_resources.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Change Appearance opened on the played lot: its hair swatches and its turning Zora view are pictures of the
// live lot's picture Zora, drawn by the game's renderer.
namespace app {
namespace {

using namespace wrn::test::appearance_lot;
using wrn::test::SceneResources;

constexpr std::uint32_t kCres = 0xE519C933;

// The grown-up's hair picture camera and the rig it belongs to, so that hair swatches have a view.
SceneResources hairCameras() {
    const std::string camera = "casThumbnailCameras2_camera_thumbnail_adult_face_hair_squareShape_cres";
    const wrn::test::BlockSpec viewer = wrn::test::viewerRefBlock(
        {.version = 14,
         .renderable = {.transform = {.name = "cam", .position = {0, 2, 1.6f}, .rotation = {0, 0, 1, 0}}},
         .fixed = wrn::test::viewerCamera(0.1f, 40, 0.5f)});
    // The 1 in children is the index of the viewer block, second in the same resource, so the
    // camera hangs from the root node. The rig resource needs no child.
    return {
        {wrn::test::sceneKey(kCres, camera),
         wrn::test::rcolResource(
             {wrn::test::resourceNodeBlock({.resourceName = camera, .nodeName = "root", .children = {1}}), viewer})},
        {wrn::test::sceneKey(kCres, "casThumbnailCameras2_cres"),
         wrn::test::rcolResource({wrn::test::resourceNodeBlock({.resourceName = "casThumbnailCameras2_cres"})})}};
}

// The Change Appearance lot with the hair cameras, its live lot made over assets that read them.
std::unique_ptr<wrn::test::LiveLotFixture> appearanceLotWithCameras() {
    std::unique_ptr<wrn::test::LiveLotFixture> fixture = appearanceLot();
    // The old live lot was made over the old assets, so it goes before they are replaced. The
    // package is then written before the new Assets are made over the install folder, and the new
    // live lot comes last because it takes a reference to them.
    fixture->life.reset();
    wrn::test::writeFile(fixture->sample().install() / "Base/TZData/Res/3D/hair_cameras.package",
                         wrn::test::packageBytes(hairCameras()));
    fixture->assets = std::make_unique<wrn::scene::Assets>(fixture->sample().install());
    fixture->life = std::make_unique<LotLife>(fixture->load(), *fixture->assets, nullptr);
    return fixture;
}

class LotAppearanceTest : public gametest::GameTest {
protected:
    // The fixture is built first because the game plays its live lot. The UI resources are written
    // before the game is made, and the screens are loaded before the live lot is played on them.
    LotAppearanceTest() : lot(appearanceLotWithCameras()) {
        writeMenuAndLotUi(wrn::test::appearance::resources());
        makeGame();
        gametest::loadLotScreens(*game);
        life = gametest::playLiveLot(*game, *lot);
    }
    // Members of this class are destroyed before those of its base, so without this reset the
    // fixture would go while the game still existed.
    ~LotAppearanceTest() override { game.reset(); } // the live lot's assets are the fixture's

    // The clock moves on by the same step each time. lastFrame is set after the update, so during
    // updateLot it still holds the earlier time.
    void frame() {
        now += 20'000'000;
        GameTestAccess::updateLot(*game, now);
        GameTestAccess::lastFrame(*game) = now;
    }
    // The first of the sample's Zora, in a file of its own with hair of tone one, which the catalog offers.
    std::int16_t zoraWithHairs() {
        const std::int16_t zora = lot->sample().zora().front();
        const wrn::sim::SimObject* object = life->simulation->world().find(zora);
        const std::filesystem::path file = folder.path() / "appearance.package";
        wrn::test::writeFile(file, wrn::test::packageBytes(wrn::test::characterLook(
                                       wrn::test::sampleZoraParts(),
                                       {{"age", "8"}, {"gender", "1"}, {"species", "1"}, {"haircolor", kToneOne}})));
        // The file is registered under the Zora's neighbour id, which is looked up from the object
        // and isn't the object id this method returns.
        life->simulation->addCharacterFile(life->simulation->world().neighborIdOf(*object), file);
        wrn::scene::CatalogPart hair = adultPart(hairKey(kViewHair));
        // The hair's tone matches the haircolor in the character file. As it is also the one hair
        // in the catalog and the bins, the dialog's grid ends up with a single cell.
        hair.hairTone = wrn::scene::catalogGuid(kToneOne);
        wrn::test::CatalogBuilder parts;
        parts.add(hair);
        wrn::scene::CatalogBins bins;
        binAll(bins, kHairKind, {hairKey(kViewHair)});
        // Setting both results directly gives the dialog this small catalog to offer, so it has to
        // happen before the request is made.
        life->outfitCatalogRead = parts.build();
        life->catalogBinsRead = bins;
        return zora;
    }
    // Gives null for a window that wasn't found, has no image, names a slot outside the textures
    // or has a picture of no width. The negative checks come before the casts, which would turn -1
    // into a huge index. The pointer leads into the screen's textures, so use it before they
    // change.
    const wrn::tga::Pixels* pictureOf(int window) {
        const wrn::ui::Screen& screen = GameTestAccess::screen(*game);
        if (window < 0) return nullptr;
        const int slot = screen.windows[static_cast<std::size_t>(window)].image;
        if (slot < 0 || static_cast<std::size_t>(slot) >= screen.textures.size()) return nullptr;
        const wrn::tga::Pixels& picture = screen.textures[static_cast<std::size_t>(slot)];
        return picture.width > 0 ? &picture : nullptr;
    }

    std::unique_ptr<wrn::test::LiveLotFixture> lot;
    // A plain pointer to the live lot that playLiveLot handed back; this class doesn't delete it.
    LotLife* life = nullptr;
    wrn::test::TempFolder folder;
    std::uint64_t now = 5'000'000'000;
};

TEST_F(LotAppearanceTest, theDialogsHairSwatchesAndZoraViewArePicturesOfPictureZoraTakenOutAgain) {
    const std::int16_t zora = zoraWithHairs();
    // A grey picture of whatever size is asked for: the renderer's part.
    renderer.picture = wrn::scene::Image{8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 128)};
    frame(); // the household's portraits are drawn first
    const wrn::scene::Scene& scene = GameTestAccess::lotScene(*game);
    const std::size_t actors = scene.actors.size();
    // Cleared after the first frame, so that portrait drawings aren't counted as the dialog's
    // pictures.
    renderer.calls.clear();
    life->simulation->world().changeAppearanceRequests.ask({zora});
    frame();

    const int window = GameTestAccess::changeAppearanceWindow(*game);
    ASSERT_GE(window, 0) << "the request opened the dialog";
    wrn::ui::Screen& screen = GameTestAccess::screen(*game);
    EXPECT_TRUE(pictureOf(screen.find(window, ChangeAppearanceDialog::kZoraView))) << "the Zora view";
    const int grid = screen.find(window, ChangeAppearanceDialog::kHairGrid);
    ASSERT_GE(grid, 0);
    const std::vector<int> cells = screen.windows[static_cast<std::size_t>(grid)].children;
    ASSERT_EQ(cells.size(), 1u) << "the one hair of the Zora's hair colour";
    EXPECT_TRUE(pictureOf(screen.find(cells[0], ChangeAppearanceDialog::kCellPicture))) << "its swatch";
    std::size_t drawn = 0;
    // Two is the least possible: one swatch for the single hair and one Zora view. More is
    // allowed, so the test doesn't depend on how often a picture is redrawn.
    for (const std::string& call : renderer.calls)
        drawn += call == "drawInstancesToImage" ? 1 : 0;
    EXPECT_GE(drawn, 2u) << "a swatch and the view at least";
    EXPECT_EQ(scene.actors.size(), actors) << "the picture Zora are taken out again";
    // Drawing the dialog's pictures mustn't leave the renderer on their instances, or the lot
    // itself would be shown wrongly afterwards.
    EXPECT_EQ(GameTestAccess::shownInstances(*game), renderer.shown) << "the renderer shows the lot's instances again";
}

// Accepting the picks asks for the Zora's portrait again, which is drawn only once the live lot has put the new
// look into the scene: the frame after the next.
TEST_F(LotAppearanceTest, acceptingRedrawsTheZorasPortraitOnceItsNewLookIsWorn) {
    const std::int16_t zora = zoraWithHairs();
    renderer.picture = wrn::scene::Image{8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 128)};
    frame();
    // This reference follows the live map, so it shows later redraws; the copy below keeps the
    // first picture to compare with.
    const std::map<std::int16_t, wrn::tga::Pixels>& portraits = GameTestAccess::lotUi(*game)->householdPortraits;
    ASSERT_TRUE(portraits.contains(zora)) << "the household's portraits are drawn";
    const wrn::tga::Pixels drawnFirst = portraits.at(zora);
    life->simulation->world().changeAppearanceRequests.ask({zora});
    frame();
    const int window = GameTestAccess::changeAppearanceWindow(*game);
    ASSERT_GE(window, 0);
    const int ok = GameTestAccess::screen(*game).find(window, ChangeAppearanceDialog::kOk);
    ASSERT_TRUE(GameTestAccess::seams(*game).changeAppearanceClicked(ok));
    EXPECT_EQ(GameTestAccess::pendingRedraw(*game), std::optional<std::int16_t>(zora));
    EXPECT_TRUE(life->simulation->world().find(zora)->outfitPending) << "the new look waits to be worn";

    // From here on, a newly drawn picture is filled with 255 instead of 128. The next frame must
    // still show the old bytes, which proves that the portrait wasn't drawn before the look was
    // worn, and the frame after it must show different ones.
    renderer.picture = wrn::scene::Image{8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 255)};
    frame();
    EXPECT_FALSE(life->simulation->world().find(zora)->outfitPending) << "worn by this frame's pass";
    EXPECT_EQ(GameTestAccess::pendingRedraw(*game), std::optional<std::int16_t>(zora)) << "drawn in the next";
    EXPECT_EQ(portraits.at(zora).rgba, drawnFirst.rgba);
    frame();
    EXPECT_FALSE(GameTestAccess::pendingRedraw(*game));
    EXPECT_NE(portraits.at(zora).rgba, drawnFirst.rgba) << "the skewer has the new portrait";
}

} // namespace
} // namespace app
