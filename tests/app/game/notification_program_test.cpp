// The built program on the sample writer's install: the mailbox's notification comes in as a bubble at the top
// right of the played lot.
#include "game_program.h"

#include "support/lot_ui_scripts.h"
#include "support/notification_scripts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;
using namespace game_program;

// The pixels of the kind-1 bubble's background in the stack's column down the right edge, above the panels.
int bubblePixels(const wrn::tga::Pixels& picture) {
    const wrn::test::panels::Colour colour = wrn::test::panels::kNoteColours[1];
    const std::uint8_t rgb[3] = {colour[0], colour[1], colour[2]};
    const std::uint32_t left = picture.width - wrn::test::panels::kNoteWidth1 - 4;
    int count = 0;
    for (std::uint32_t y = 0; y < std::min(picture.height, 560u); ++y)
        for (std::uint32_t x = left; x < picture.width; ++x)
            count += distance(picture, x, y, rgb) <= 8 ? 1 : 0;
    return count;
}

// The sample lot opens paused in buy mode; once Live is clicked it runs, its household delivers the letters at the
// mailbox, and the wage's notification (kind 1, no time-out) stands at the top right. Left paused, none comes.
TEST_F(MenuGameProgram, theMailboxsNotificationComesInAsABubbleOnceTheLotRuns) {
    const int panelTop = 800 - wrn::test::lot_ui::kControl.height;
    const std::string liveX = std::to_string(8 + 16), liveY = std::to_string(panelTop + 8 + 16);
    const fs::path running = temp / "running.png";
    const fs::path paused = temp / "paused.png";
    playFirst(running, {"--lot", "1", "--ui-click", liveX, liveY, "--speed", "ultra", "--run", "10"});
    playFirst(paused, {"--lot", "1", "--speed", "ultra", "--run", "10"});
    const std::optional<wrn::tga::Pixels> shown = readPicture(running);
    const std::optional<wrn::tga::Pixels> none = readPicture(paused);
    ASSERT_TRUE(shown && none);
    // A settled bubble is 240 × 60, its text on its background.
    EXPECT_GT(bubblePixels(*shown), 5000);
    EXPECT_EQ(bubblePixels(*none), 0);
    keepForAPerson(running, "notification.png");
}

} // namespace
} // namespace app
