/*
 * Draws the sample lot with the lot UI over it on the GPU, reads the picture back from a PNG and
 * compares the colours at chosen points with those of the panels, portraits and icons. The first
 * test uses a plain scene and a click through the screen's mouse; the other two use a live lot
 * whose household, funds and wants are set beforehand. The screen's quads are collected at the
 * moment of drawing, so each test brings the UI to its state first and draws afterwards. Points
 * are worked out from the layout's constants or asked of the screen, which works because screen
 * and picture have the same size.
 */
#include "app/camera/orbit.h"
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "app/start/window_renderer.h"
#include "app/viewer/viewer_options.h"
#include "app/viewer/viewer_view.h"
#include "content/downloads/downloads.h"
#include "content/ui/ui_data.h"
#include "platform/platform_session.h"
#include "sim/core/sim_globals.h"
#include "sim/core/world.h"
#include "support/built_paths.h"
#include "support/live_lot_fixture.h"
#include "support/lot_ui_scripts.h"
#include "support/sample_lot_scene.h"
#include "support/sample_ui.h"
#include "support/stb_pictures.h"
#include "support/temp_folder.h"
#include "support/ui_sprites.h"
#include "support/wants_scripts.h"
#include "ui/fonts/fonts.h"
#include "ui/screen/screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;
namespace fixture = wrn::test::lot_ui;

using LotUiPixels = wrn::test::PlatformSession;

// Used both as the screen's size and as the drawn picture's size, so a UI coordinate is also a
// pixel of the picture.
constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 400;

using UiRgb = std::array<int, 3>;

// Four bytes a pixel, row by row: (20, 1) in a picture 640 wide starts at (640 + 20) * 4 = 2640. A
// y below the picture throws through at(), but an x past the right edge lands in the next row.
// Alpha is left out.
UiRgb uiPixelAt(const wrn::tga::Pixels& picture, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * picture.width + static_cast<std::size_t>(x)) * 4;
    return {picture.rgba.at(at), picture.rgba.at(at + 1), picture.rgba.at(at + 2)};
}

// Allows each channel to be off by 2, so 230 matches 228 to 232, which leaves room for rounding on
// the way through the GPU. Alpha is not compared.
bool nearColour(const UiRgb& got, const fixture::PanelColour& want) {
    for (std::size_t c = 0; c < 3; ++c)
        if (std::abs(got[c] - int{want[c]}) > 2) return false;
    return true;
}

// A path that cannot be opened gives an empty result, not an error.
std::vector<std::uint8_t> pngBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A picture kept for a person to look at.
void keepPicture(const fs::path& path, const std::string& name) {
    // TMPDIR goes before the system's answer. The pointer from c_str() belongs to a temporary that
    // lives to the end of the statement below, by which time the new path has copied it.
    const char* temporary = std::getenv("TMPDIR");
    const fs::path kept = fs::path(temporary ? temporary : fs::temp_directory_path().c_str()) / "app" / name;
    fs::create_directories(kept.parent_path());
    // Without overwriting, a second run would throw on the picture left by the first.
    fs::copy_file(path, kept, fs::copy_options::overwrite_existing);
}

// The scene with the screen's quads on top, handed over as the game hands them each frame, drawn into the folder.
std::optional<wrn::tga::Pixels> drawWithUi(wrn::render::IRenderer& renderer, wrn::ui::Screen& screen,
                                           const wrn::render::Camera& camera, const fs::path& folder,
                                           const std::string& name) {
    std::vector<wrn::render::Sprite> sprites = wrn::test::uiSprites(screen.quads(0));
    const wrn::test::UiPictures pictures = wrn::test::changedUiPictures(screen);
    renderer.setSprites(pictures.slots);
    renderer.setSpriteScale(1);
    renderer.showSprites(sprites, true);
    const fs::path path = folder / name;
    // Draws at the size given here, whatever the size of the window.
    EXPECT_TRUE(renderer.drawToFile(camera, kPictureWidth, kPictureHeight, path));
    keepPicture(path, name);
    return wrn::test::stbDecode(pngBytes(path));
}

// The GPU renderer on a hidden window, clearing to magenta, with the scene uploaded.
std::unique_ptr<wrn::render::IRenderer> sceneRenderer(std::unique_ptr<wrn::platform::Window>& window,
                                                      const wrn::scene::Scene& scene) {
    // The window only has to exist for the renderer, so it is small and stays hidden; the pictures
    // get their size from drawToFile.
    wrn::platform::WindowOptions hidden;
    hidden.title = "lot UI";
    hidden.width = 64;
    hidden.height = 48;
    hidden.hidden = true;
    auto renderer = openRenderer(window, wrn::render::Backend::kSdlGpu, hidden, wrn::test::shaderSources(), true);
    // An empty renderer goes back to the caller, whose assertion then ends the test before
    // anything is drawn.
    if (!renderer) return renderer;
    // Magenta occurs in none of the colours expected of the lot, so a point the scene left
    // uncovered can be told from a drawn one.
    renderer->setClearColor(1, 0, 1);
    renderer->upload(renderer->prepare(scene));
    return renderer;
}

// The sample lot drawn as the viewer frames it, with the lot screens of the sample install over it.
struct LotUnderUi {
    wrn::test::DrawnSample drawn{};
    wrn::test::TempFolder work{};
    wrn::scene::Scene scene{};
    // Members are destroyed last to first, so the lot UI goes before the screen it was made on,
    // and the screen before its fonts and data. Keep this order.
    std::unique_ptr<wrn::content::UiData> data;
    std::unique_ptr<wrn::ui::Fonts> fonts;
    std::unique_ptr<wrn::ui::Screen> screen;
    std::unique_ptr<LotUi> lotUi;

    LotUnderUi() {
        // The UI's files must be in the install before UiData and Fonts are made from it below.
        wrn::test::writeSampleUi(drawn.sample.install());
        fs::create_directories(work / "NoDownloads");
        // The folder was made just now and is empty, so nothing is added to the sample's own
        // content.
        wrn::content::loadDownloads(work / "NoDownloads", {});
        scene = wrn::test::sampleLotScene(drawn.sample);
        data = std::make_unique<wrn::content::UiData>(drawn.sample.install());
        fonts = std::make_unique<wrn::ui::Fonts>(drawn.sample.install());
        screen = std::make_unique<wrn::ui::Screen>(*data, *fonts);
        // Set before the lot UI is made with the same size, so that both agree on where the bottom
        // edge lies.
        screen->screenSize = {kPictureWidth, kPictureHeight};
        lotUi = std::make_unique<LotUi>(*screen, kPictureWidth, kPictureHeight);
    }

    std::optional<wrn::tga::Pixels> draw(wrn::render::IRenderer& renderer, const wrn::render::Camera& camera,
                                         const std::string& name) {
        return drawWithUi(renderer, *screen, camera, work.path(), name);
    }
};

// Compares two pictures of the same lot and camera, one before and one after the buy button is
// clicked.
TEST_F(LotUiPixels, theControlPanelStandsOverTheDrawnLotAndTheBuyButtonBringsTheBuyPanel) {
    LotUnderUi shown;
    LotUi& ui = *shown.lotUi;
    ui.open();
    ui.hasFamily = true;
    ui.setMode(LotUi::live);

    // Declared before the renderer, so it is destroyed after it.
    std::unique_ptr<wrn::platform::Window> window;
    const auto renderer = sceneRenderer(window, shown.scene);
    ASSERT_TRUE(renderer);
    const wrn::render::Camera camera = pictureCamera(framingOrbit(shown.scene), ViewerOptions{});

    const std::optional<wrn::tga::Pixels> live = shown.draw(*renderer, camera, "lot_ui_live.png");
    ASSERT_TRUE(live.has_value());

    // The buy button clicked through the screen's mouse, as the player clicks it.
    const int x = fixture::kBuyButtonX;
    // The button's place is given within the control panel, which stands on the bottom edge, so
    // the panel's top is added.
    const int y = kPictureHeight - fixture::kControl.height + fixture::kBuyButtonY;
    // The pointer first arrives with the button up, then presses, then lets go. Only the release
    // answers with the control that was clicked.
    shown.screen->mouse(x, y, false, 1);
    shown.screen->mouse(x, y, true, 1.1);
    const std::optional<int> clicked = shown.screen->mouse(x, y, false, 1.2);
    ASSERT_TRUE(clicked.has_value());
    // The click itself switches the panels: no setMode follows, yet the next picture must show the
    // buy panel.
    EXPECT_EQ(ui.clicked(*clicked), LotUi::Action::leaveLive);
    const std::optional<wrn::tga::Pixels> buy = shown.draw(*renderer, camera, "lot_ui_buy.png");
    ASSERT_TRUE(buy.has_value());

    // The control panel along the bottom edge of both, clear of its buttons' row.
    for (const wrn::tga::Pixels* picture : {&*live, &*buy})
        for (int at = 0; at < kPictureWidth; at += 16)
            EXPECT_TRUE(nearColour(uiPixelAt(*picture, at, kPictureHeight - 1), fixture::kControl.colour)) << at;

    // The buy panel stands on the control panel only after the click; right of it the live panel never reaches.
    const int buyX = fixture::kLive.width + 40;
    const int buyY = kPictureHeight - fixture::kControl.height - 20;
    EXPECT_FALSE(nearColour(uiPixelAt(*live, buyX, buyY), fixture::kBuy.colour));
    EXPECT_TRUE(nearColour(uiPixelAt(*buy, buyX, buyY), fixture::kBuy.colour));
    // At x = 20 both panels cover the point, so its colour must change from the live panel's to
    // the buy panel's.
    EXPECT_TRUE(nearColour(uiPixelAt(*live, 20, buyY), fixture::kLive.colour));
    EXPECT_TRUE(nearColour(uiPixelAt(*buy, 20, buyY), fixture::kBuy.colour));

    // The lot shows above the panels: neither the clear colour nor a panel's.
    const int aboveY = kPictureHeight - fixture::kControl.height - fixture::kBuy.height - 30;
    for (const wrn::tga::Pixels* picture : {&*live, &*buy}) {
        const UiRgb lot = uiPixelAt(*picture, kPictureWidth / 2, aboveY);
        // The clear colour here would mean that the scene was not drawn at this point.
        EXPECT_FALSE(nearColour(lot, fixture::PanelColour{255, 0, 255, 255}));
        for (const fixture::LotPanel& panel : fixture::kPanels)
            EXPECT_FALSE(nearColour(lot, panel.colour));
    }
}

// The sample lot's live lot with the lot screens of the sample install, refreshed from it as each lot frame does.
struct LivingLotUnderUi {
    wrn::test::LiveLotFixture lot{};
    wrn::test::TempFolder work{};
    // The same order as in LotUnderUi, for the same reason: each member is made from those above
    // it and must go before them.
    std::unique_ptr<wrn::content::UiData> data;
    std::unique_ptr<wrn::ui::Fonts> fonts;
    std::unique_ptr<wrn::ui::Screen> screen;
    std::unique_ptr<LotUi> lotUi;

    LivingLotUnderUi() {
        // Again the UI's files come first, this time in the install of the live lot's sample.
        wrn::test::writeSampleUi(lot.sample().install());
        fs::create_directories(work / "NoDownloads");
        wrn::content::loadDownloads(work / "NoDownloads", {});
        data = std::make_unique<wrn::content::UiData>(lot.sample().install());
        fonts = std::make_unique<wrn::ui::Fonts>(lot.sample().install());
        screen = std::make_unique<wrn::ui::Screen>(*data, *fonts);
        screen->screenSize = {kPictureWidth, kPictureHeight};
        lotUi = std::make_unique<LotUi>(*screen, kPictureWidth, kPictureHeight);
    }
};

// Plain portraits of their own colours, standing in for the ones the game draws of each member.
constexpr std::array<fixture::PanelColour, 3> kPortraitColours{
    {{230, 180, 140, 255}, {120, 200, 230, 255}, {200, 120, 200, 255}}};

// The household's members, each with a 128 x 128 portrait of its colour.
std::vector<Skewer::Member> plainPortraits(const std::vector<std::int16_t>& household) {
    std::vector<Skewer::Member> members;
    // There are three colours and the index is not checked, so the household may have three
    // members at most; the tests assert that before they call.
    for (std::size_t i = 0; i < household.size(); ++i) {
        const fixture::PanelColour& colour = kPortraitColours[i];
        wrn::tga::Pixels portrait{128, 128, {}};
        for (int k = 0; k < 128 * 128; ++k)
            portrait.rgba.insert(portrait.rgba.end(), colour.begin(), colour.end());
        members.push_back({household[i], portrait, false, false});
    }
    return members;
}

// Sets a selected member and the funds in the live lot, then checks them twice: as texts and
// window positions on the screen, and as colours in the drawn picture.
TEST_F(LotUiPixels, theSampleHouseholdsColumnClockAndFundsStandOverTheLot) {
    LivingLotUnderUi shown;
    LotUi& ui = *shown.lotUi;
    LotLife& life = *shown.lot.life;
    ASSERT_TRUE(life.simulation);
    const std::vector<std::int16_t> household = life.simulation->household();
    // The portrait colours and the tops below are made for exactly three members.
    ASSERT_EQ(household.size(), 3u);
    ui.open();
    ui.showHousehold(plainPortraits(household));
    life.select(household[0]);
    // Funds are split over two globals, the high one counting ten thousands: 2 * 10000 + 4500 =
    // 24500, shown as 24,500.
    life.globals()[wrn::sim::global::kFundsLow] = 4500;
    life.globals()[wrn::sim::global::kFundsHigh] = 2;
    // Carries the clock, the funds and the selection from the lot to the screen; without it the
    // labels checked below would not have the new values.
    ui.showLife(life);

    const std::span<const std::int16_t> globals = std::as_const(life).globals();
    EXPECT_EQ(shown.screen->text(ui.liveClock), wrn::sim::clockText(globals));
    // The two bytes are the section sign in UTF-8. The text is split in two because a hex escape
    // takes in every hex digit that follows, so the 2 and the 4 would become part of it.
    EXPECT_EQ(shown.screen->text(ui.fundsLabel), "\xC2\xA7"
                                                 "24,500");

    std::unique_ptr<wrn::platform::Window> window;
    const auto renderer = sceneRenderer(window, shown.lot.scene);
    ASSERT_TRUE(renderer);
    const wrn::render::Camera camera = pictureCamera(framingOrbit(shown.lot.scene), ViewerOptions{});
    const std::optional<wrn::tga::Pixels> picture =
        drawWithUi(*renderer, *shown.screen, camera, shown.work.path(), "lot_ui_household.png");
    ASSERT_TRUE(picture.has_value());

    // Three thumbnails 40 high, one step of 41 apart, the last member lowest, standing on the control panel's top
    // edge at the column's place (worked out from the script's pieces by hand).
    const int left = fixture::kSkewerAnchorX + 1;
    // Each top is 41 below the one before: 178, 219, 260. The last thumbnail, 40 high, ends at
    // 300.
    const std::array<int, 3> tops{178, 219, 260};
    for (std::size_t i = 0; i < tops.size(); ++i) {
        // Entries are in household order, so the first member is at the top.
        EXPECT_EQ(shown.screen->origin(ui.skewer.entries[i].window), (wrn::ui::Point{left, tops[i]})) << i;
        // 20 in from the left and the top is well inside a thumbnail 40 high, away from any edge.
        EXPECT_TRUE(nearColour(uiPixelAt(*picture, left + 20, tops[i] + 20), kPortraitColours[i])) << i;
    }
    // The column beside the thumbnails and its cap above them; the lot above the cap.
    EXPECT_TRUE(nearColour(uiPixelAt(*picture, fixture::kSkewerAnchorX + 45, 200), fixture::kSkewerColour));
    EXPECT_TRUE(nearColour(uiPixelAt(*picture, fixture::kSkewerAnchorX + 20, 175), fixture::kSkewerColour));
    // The column's colour is there at 175, 3 above the first thumbnail, and gone at 165, so the
    // cap ends between the two.
    EXPECT_FALSE(nearColour(uiPixelAt(*picture, fixture::kSkewerAnchorX + 20, 165), fixture::kSkewerColour));
    // The control panel along the bottom edge, in front of the column's foot.
    EXPECT_TRUE(
        nearColour(uiPixelAt(*picture, fixture::kSkewerAnchorX + 20, kPictureHeight - 1), fixture::kControl.colour));
}

// Builds four wants by hand, lets the live panel pick them up from the world, and checks the
// panel's data before the drawn icons.
TEST_F(LotUiPixels, theSelectedZorasLivePanelShowsFourWantsWithTheirTextsAndIconsOverTheLot) {
    LivingLotUnderUi shown;
    LotUi& ui = *shown.lotUi;
    LotLife& life = *shown.lot.life;
    ASSERT_TRUE(life.simulation);
    const std::vector<std::int16_t> household = life.simulation->household();
    ASSERT_EQ(household.size(), 3u);
    ui.open();
    ui.showHousehold(plainPortraits(household));
    life.select(household[0]);

    // Four wants of the selected Zora, their definitions naming the sample's want texts and the wants page's icons.
    wrn::sim::World& world = life.simulation->world();
    auto definitions = std::make_shared<wrn::content::WantDefinitions>();
    const std::int16_t neighbor = life.neighborId(household[0]);
    // 0 would mean that the selected Zora has no neighbor, and so no wants of its own to fill.
    ASSERT_NE(neighbor, 0);
    // A reference, so the assignments below change the world's own list; it must already have four
    // places.
    std::vector<wrn::swaf::Want>& wants = world.neighborWants(neighbor);
    ASSERT_GE(wants.size(), 4u);
    for (std::uint32_t n = 0; n < 4; ++n) {
        // Indexing creates the definition. A want finds it by number: the third want's instance
        // 0x7102 is also the third definition's key.
        wrn::content::WantDefinition& made = definitions->definitions[0x7100 + n];
        made.id = 0x7100 + n;
        made.primaryIcon = wrn::test::wants::kFirstIcon + n;
        made.stringSet = fixture::kWantTexts + n;
        // Clears what the sample had in this place, so only the neighbor and the instance are set.
        wants[n] = {};
        wants[n].id = neighbor, wants[n].instance = 0x7100 + n;
    }
    // Handed to the world before showLife, which needs them to turn a want into its text and icon.
    world.wantDefinitions = definitions;
    ASSERT_TRUE(ui.liveZora.maximized) << "the wants stand beside the maximised panel";
    ui.showLife(life);

    const WantsPanel& panel = ui.liveZora.wantsPanel;
    ASSERT_EQ(panel.wants.size(), 4u);
    for (std::size_t n = 0; n < 4; ++n) {
        // Headlines differ from want to want while the longer text is the same for all four, so
        // the tip shows that the order is kept.
        EXPECT_EQ(panel.wants[n].tip, fixture::kWantHeadlines[n]) << n;
        EXPECT_EQ(panel.wants[n].text, fixture::kWantText) << n;
        EXPECT_EQ(panel.wants[n].icon, wrn::test::wants::kFirstIcon + n) << n;
    }

    std::unique_ptr<wrn::platform::Window> window;
    const auto renderer = sceneRenderer(window, shown.lot.scene);
    ASSERT_TRUE(renderer);
    const wrn::render::Camera camera = pictureCamera(framingOrbit(shown.lot.scene), ViewerOptions{});
    const std::optional<wrn::tga::Pixels> picture =
        drawWithUi(*renderer, *shown.screen, camera, shown.work.path(), "lot_ui_wants.png");
    ASSERT_TRUE(picture.has_value());
    // The value is used as an index next, so a negative one, with no layout shown, must stop the
    // test here.
    ASSERT_GE(panel.shownLayout, 0);
    const WantsPanel::Layout& layout = panel.layouts[static_cast<std::size_t>(panel.shownLayout)];
    for (std::size_t n = 0; n < 4; ++n) {
        // The icon is looked up inside its own slot's window, since the same control number is
        // used in all four slots.
        const int icon = shown.screen->find(layout.wantSlots.at(n).window, kWantIcon);
        ASSERT_TRUE(shown.screen->visible(icon)) << n;
        // The place is asked of the screen, so the check follows the layout that was chosen
        // instead of fixed numbers.
        const wrn::ui::Point at = shown.screen->origin(icon);
        EXPECT_TRUE(
            nearColour(uiPixelAt(*picture, at.x + 20, at.y + 20), wrn::test::wants::iconColour(static_cast<int>(n))))
            << n;
    }
}

} // namespace
} // namespace app
