/*
 * Plays small generated videos through startVideo, stepVideo and resetVideo, and checks the frame
 * number and the decoded picture held in the TileVideo. stepVideo takes the seconds since the
 * start and returns whether the picture changed. Frames are differences from the one before, so a
 * skipped or twice applied frame shows up as a wrong red value.
 */
#include "app/menu/tile_videos.h"

#include "support/program_output.h"
#include "support/reia_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace app {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Ten frames at ten a second: frame 0 turns black into red 10, each next one adds 1 to the red.
Bytes tenFrames() {
    std::vector<std::array<std::uint8_t, 3>> colours;
    for (std::uint8_t k = 0; k < 10; ++k)
        colours.push_back({static_cast<std::uint8_t>(10 + k), 0, 0});
    return wrn::test::flatVideo(32, 32, 10, 1, colours);
}

int redOf(const TileVideo& tile) { return tile.picture.rgba.at(0); }

TEST(TileVideos, catchUpFrameByFrameAndStartAgainWhenTheyWrap) {
    const Bytes file = tenFrames();
    TileVideo tile;
    ASSERT_TRUE(startVideo(tile, file));
    EXPECT_EQ(redOf(tile), 10);
    EXPECT_FALSE(stepVideo(tile, 0.05)) << "still frame 0";
    // The frame is the time times ten, wrapped at ten: 1.25 s gives 12, so frame 2. Going from
    // 0.35 to 0.95 has to decode frames 4 to 9 in turn to reach red 19. At 1.05 the picture must
    // start from black again, or red would be 29 instead of 10.
    const struct {
        double seconds;
        std::uint64_t frame;
        int red;
    } steps[] = {{0.35, 3, 13}, {0.95, 9, 19}, {1.05, 0, 10}, {1.15, 1, 11}, {1.25, 2, 12}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.seconds);
        EXPECT_TRUE(stepVideo(tile, step.seconds));
        EXPECT_EQ(tile.frame, step.frame);
        EXPECT_EQ(redOf(tile), step.red) << "each frame decoded on top of the one before";
    }
}

TEST(TileVideos, aBrokenFrameStopsTheVideoWithOneWarning) {
    std::vector<wrn::test::ChunkSpec> chunks{{"head", wrn::test::head(32, 32, 10, 1)}};
    for (int k = 0; k < 10; ++k) {
        const std::uint8_t one[3] = {1, 0, 0};
        // Frame 4 is a single byte, too short to decode; its neighbours are good.
        chunks.push_back({"frme", k == 4 ? Bytes{1} : wrn::test::deltaFrame(32, 32, one)});
    }
    const Bytes file = wrn::test::riff(chunks);
    TileVideo tile;
    ASSERT_TRUE(startVideo(tile, file));
    testing::internal::CaptureStderr();
    // 0.45 s asks for frame 4. Frames 1 to 3 still decode, so the picture changed and the step
    // returns true.
    EXPECT_TRUE(stepVideo(tile, 0.45));
    EXPECT_EQ(tile.frame, 3u);
    EXPECT_FALSE(stepVideo(tile, 0.85));
    // 1.5 s lies past the wrap, and even that doesn't start the stopped video again.
    EXPECT_FALSE(stepVideo(tile, 1.5));
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(wrn::test::hasLogLine(out, "warning", "menu video: frame 4 is broken; the video stops there")) << out;
    // Searching on from just after the first match finds a second warning, if there is one.
    EXPECT_EQ(out.find("menu video", out.find("menu video") + 1), std::string::npos) << "once";
    EXPECT_EQ(tile.frame, 3u);
}

TEST(TileVideos, bytesThatAreNoVideoOrWhoseFirstFrameIsBrokenGiveNoVideo) {
    const Bytes brokenFirst = wrn::test::riff({{"head", wrn::test::head(32, 32, 10, 1)}, {"frme", {1}}});
    // No bytes, bytes that aren't a container, and a good header with a broken frame 0 end alike:
    // no frames are kept, and stepping such a tile does nothing.
    for (const Bytes& file : {Bytes{}, Bytes{'n', 'o', 'p', 'e'}, brokenFirst}) {
        TileVideo tile;
        EXPECT_FALSE(startVideo(tile, file));
        EXPECT_TRUE(tile.video.frames.empty());
        EXPECT_FALSE(stepVideo(tile, 3.0));
    }
}

TEST(TileVideos, resetLeavesNothingToPlay) {
    const Bytes file = tenFrames();
    TileVideo tile;
    ASSERT_TRUE(startVideo(tile, file));
    tile.window = 7;
    // Moves to frame 5, so the frame number of 0 afterwards comes from the reset.
    stepVideo(tile, 0.5);
    resetVideo(tile);
    EXPECT_TRUE(tile.video.frames.empty());
    EXPECT_EQ(tile.picture.width, 0u);
    EXPECT_EQ(tile.frame, 0u);
    EXPECT_EQ(tile.window, -1);
}

} // namespace
} // namespace app
