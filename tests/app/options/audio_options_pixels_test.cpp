/*
 * Draws the audio options page through the renderer and compares single pixels with the colours of
 * the test pictures. A small music package feeds the sound system, the page is loaded over it and
 * shown, and the mouse button is held on a thumb while the frame is drawn. The sampled points then
 * tell which picture row and part reached the screen.
 */
#include "app/options/audio_options_panel.h"

#include "support/live_panel_scripts.h"
#include "support/options_scripts.h"
#include "support/panel_pixels.h"
#include "support/panel_screen.h"
#include "support/panel_scripts.h"
#include "support/sound_install.h"
#include "support/wait_until.h"

#include <memory>
#include <optional>

namespace app {
namespace {

namespace panels = wrn::test::panels;
namespace optionScripts = wrn::test::options;

class AudioOptionsPixels : public wrn::test::DrawnFixture<wrn::test::PanelScreen> {
protected:
    // The base sets up the screen first; the renderer is opened after it.
    void SetUp() override {
        PanelScreen::SetUp();
        gpu.open();
    }
};

// The page open in the options box over three radio stations, the voices slider pressed: the thumb shows its
// pressed frame at its place beside the track's own parts, and the picked station its checked frame.
TEST_F(AudioOptionsPixels, thePressedThumbAndTheCheckedStationShowThroughTheRenderer) {
    ASSERT_NE(gpu.renderer, nullptr);
    install.addPack("The Zora 2");
    wrn::test::RawPackageBuilder package = wrn::test::soundPackage();
    package.add(wrn::test::musicCategoriesEntry({{"kzor", "kzor"}, {"kjaz", "kjaz"}, {"krok", "krok"}}));
    package.add(wrn::test::songEntry("kzor", "Morning", wrn::test::xaSample(1, 1000)));
    wrn::test::writeSoundPackage(install, "The Zora 2", "Music.package", package);
    wrn::test::writeMusicTitles(install, "The Zora 2", wrn::test::musicTitlesPackage({"Morning", "KZOR"}));
    // Declared before the page, which is given its address, so it is destroyed after the page.
    wrn::audio::System system([] { return 0.0; }, [](double) {});
    system.setMusicFolder(scratch / "Music");
    system.addInstall(install.install());
    ASSERT_TRUE(wrn::test::waitUntil([&] {
        system.update();
        return system.ready();
    }));

    std::vector<wrn::test::RawEntry> entries = panels::resources();
    for (wrn::test::RawEntry& entry : optionScripts::resources())
        entries.push_back(std::move(entry));
    open(std::move(entries));
    const int box = addScript(panels::optionsBoxText(), 100, 400);
    OptionsMenu menu(*screen);
    // Set by hand, since the box is added here as a bare script; it comes before the page is
    // loaded and shown.
    menu.menuWindow = box;
    AudioOptionsPanel page(*screen, menu);
    page.setAudio(&system);
    page.readSettings(install.install(), install.save());
    page.load();
    page.show(true);
    ASSERT_EQ(menu.openPage, page.page);
    ASSERT_EQ(page.stationButtons.size(), 3u);

    const wrn::ui::Point track = screen->origin(page.tracks[0]);
    const int thumbX = optionScripts::kTrackWidth - 18;
    // Four pixels into the thumb, so it is grabbed without moving. No release follows, which keeps
    // the pressed frame for the drawing.
    ASSERT_TRUE(page.mouseDown(track.x + thumbX + 4, track.y + 5));

    const wrn::scene::Image picture = gpu.draw(*screen, 800, 600);
    // Saved before the checks, so a failing run leaves its picture to look at.
    gpu.save(picture, "audio_options.png");
    ASSERT_EQ(picture.width, 800u);
    const auto at = [&](int x, int y) {
        return gpu.pixel(picture, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    };
    // Half way down the 12-pixel track, away from the row edges.
    const int y = track.y + 6;
    // Row 3 is the pressed one, 36 / 12. The thumb covers 192 to 210: offset 3 falls in its left
    // cap, part 0, and offset 14 in its right cap, part 2.
    EXPECT_TRUE(gpu.near(at(track.x + thumbX + 3, y), optionScripts::thumbColour(3, 0)))
        << "the thumb's pressed left cap";
    EXPECT_TRUE(gpu.near(at(track.x + thumbX + 14, y), optionScripts::thumbColour(3, 2))) << "its right cap";
    EXPECT_TRUE(gpu.near(at(track.x + 3, y), optionScripts::trackColour(0))) << "the track's left cap";
    EXPECT_TRUE(gpu.near(at(track.x + 100, y), optionScripts::trackColour(1))) << "the track's middle";
    // Offset 189, just left of the thumb, still shows the track's middle, which runs from 9 to
    // 201.
    EXPECT_TRUE(gpu.near(at(track.x + thumbX - 3, y), optionScripts::trackColour(1))) << "the track beside the thumb";

    const wrn::ui::Point picked = screen->origin(page.stationButtons[0]);
    const wrn::ui::Point other = screen->origin(page.stationButtons[1]);
    EXPECT_EQ(picked.y + 20, other.y);
    EXPECT_TRUE(gpu.near(at(picked.x + 113, picked.y + 1), optionScripts::stationColour(2))) << "the checked station";
    EXPECT_TRUE(gpu.near(at(other.x + 113, other.y + 1), optionScripts::stationColour(1))) << "an unchecked one";
}

} // namespace
} // namespace app
