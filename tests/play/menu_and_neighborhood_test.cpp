// The session's first steps: the main menu as the game starts, then the neighborhood it opens.
#include "play/played_session.h"

#include "app/camera/orbit.h"
#include "app/game/game_program.h"
#include "app/viewer/sample_neighborhood.h"
#include "support/sample_lot_scene.h"
#include "support/sample_scene.h"
#include "support/sample_ui.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace wrn::play {
namespace {

using app::game_program::distance;
using app::game_program::readPicture;

TEST_F(PlayedSession, theMenuAndTheNeighborhoodAreShown) {
    // No extra arguments, so the game shows the menu asked for by `arguments`. `play` already
    // fails the test if the run ends badly, so what is left to check is the picture.
    play({}, "menu");
    const std::optional<tga::Pixels> menu = readPicture(picture("menu"));
    ASSERT_TRUE(menu);
    // Pixel 640, 400 is the middle only of a picture 1280 wide, so another width ends the test
    // here.
    ASSERT_EQ(menu->width, 1280u);
    EXPECT_LE(distance(*menu, 640, 400, test::kMenuColour), 2) << "the main menu's windows in the middle";

    const test::ProgramOutput opened = play({"--play", "0"}, "neighborhood");
    EXPECT_TRUE(test::hasLogLine(opened.out, "step", "opening neighborhood N001")) << opened.out;
    const std::optional<tga::Pixels> hood = readPicture(picture("neighborhood"));
    ASSERT_TRUE(hood);
    // Both lots' imposters where the neighborhood's camera puts them.
    const test::DrawnSample drawn;
    const render::Camera camera = app::test::sampleNeighborhoodCamera(drawn.sample);
    const struct {
        std::array<std::uint32_t, 2> cell;
        float side;
        std::array<std::uint8_t, 3> colour;
    } lots[] = {{test::sample::kLotCell, float(drawn.sample.side()) / 10, test::kLotImposterColour},
                {test::sample::kForSaleCell, float(test::sample::kForSaleSide), test::kForSaleImposterColour}};
    for (const auto& lot : lots) {
        const std::array<float, 2> at = app::screenPoint(camera, 1280, 800, app::test::lotMiddle(lot.cell, lot.side));
        // Checked before the casts below: a negative coordinate can't be converted to unsigned
        // with a defined result, and a point outside the window has no pixel to compare.
        ASSERT_TRUE(at[0] > 0 && at[0] < 1280 && at[1] > 0 && at[1] < 800) << at[0] << " " << at[1];
        const std::uint8_t colour[3] = {lot.colour[0], lot.colour[1], lot.colour[2]};
        EXPECT_LE(distance(*hood, unsigned(at[0]), unsigned(at[1]), colour), 40)
            << "the imposter at " << at[0] << " " << at[1];
    }
    // The same pixel and limit as the menu check, turned round: a picture that still showed the
    // menu there would fail.
    EXPECT_GT(distance(*hood, 640, 400, test::kMenuColour), 2) << "the menu is gone";
}

} // namespace
} // namespace wrn::play
