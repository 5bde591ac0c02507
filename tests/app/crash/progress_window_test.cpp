/*
 * Checks the progress window's layout, timing, fonts and waiting without looking at a screen. The
 * bar tests pass the rectangle from progressTrack to progressSegment at chosen times and compare
 * the result. The text test draws the same line with different sets of faces and compares pixels.
 * The last test runs showWhile with scripted message boxes whose video doesn't start, so only its
 * waiting on the done flag is left.
 */
#include "app/crash/progress_window.h"

#include "support/font_files.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_folder.h"

#include "ui/fonts/fonts.h"
#include "ui/fonts/noto_faces.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace app::crash {
namespace {

std::vector<std::uint8_t> vectorOf(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

// The rectangles hold floats, so a hundredth of a pixel is allowed for rounding.
void expectRectNear(const PixelRect& got, const PixelRect& expected, const std::string& what) {
    EXPECT_NEAR(got.x, expected.x, 0.01) << what;
    EXPECT_NEAR(got.y, expected.y, 0.01) << what;
    EXPECT_NEAR(got.w, expected.w, 0.01) << what;
    EXPECT_NEAR(got.h, expected.h, 0.01) << what;
}

// The track is 340 wide from x = 20, the segment 102: it enters at the left edge and leaves at the right once a
// sweep of 1.4 s.
TEST(ProgressBar, sweepsTheSegmentAcrossTheTrack) {
    const PixelRect track = progressTrack(1);
    expectRectNear(track, {20, 82, 340, 6}, "track");
    struct Case {
        double seconds;
        std::optional<PixelRect> segment;
    };
    // The values follow from left = 20 + f * (340 + 102) - 102, cut to the track. At f = 0.05 the
    // left edge would be -59.9 and the right one 42.1, which leaves 22.1 from x = 20. At f = 0.95
    // the left edge is 337.9, and 22.1 remain up to x = 360. 14.07 s is ten whole sweeps and 0.07
    // s.
    const std::vector<Case> cases = {
        {0.0, std::nullopt},
        {0.07, PixelRect{20, 82, 22.1f, 6}},     // f = 0.05: entering
        {0.7, PixelRect{139, 82, 102, 6}},       // f = 0.5: whole
        {1.33, PixelRect{337.9f, 82, 22.1f, 6}}, // f = 0.95: leaving
        {1.4, std::nullopt},                     // a new sweep starts
        {2.1, PixelRect{139, 82, 102, 6}},
        {14.07, PixelRect{20, 82, 22.1f, 6}},
    };
    for (const Case& row : cases) {
        const std::optional<PixelRect> segment = progressSegment(row.seconds, track);
        // This must stop the test on a mismatch, since the next line reads both values.
        ASSERT_EQ(segment.has_value(), row.segment.has_value()) << row.seconds;
        if (segment) expectRectNear(*segment, *row.segment, std::to_string(row.seconds));
    }
}

TEST(ProgressBar, neverDrawsOutsideTheTrack) {
    const PixelRect track = progressTrack(1);
    for (int i = 0; i < 10000; ++i) {
        // The step doesn't divide the 1.4 s sweep evenly, so the 137 s covered here, nearly 98
        // sweeps, hit it at many different places.
        const double seconds = i * 0.0137;
        const std::optional<PixelRect> segment = progressSegment(seconds, track);
        if (!segment) continue;
        EXPECT_GE(segment->x, track.x) << seconds;
        EXPECT_LE(segment->x + segment->w, track.x + track.w + 0.001f) << seconds;
        // A segment wholly outside the track has to come back as no value, not as a rectangle of
        // zero width.
        EXPECT_GT(segment->w, 0) << seconds;
        EXPECT_LE(segment->w, track.w * kSegmentShare + 0.001f) << seconds;
        EXPECT_EQ(segment->y, track.y);
        EXPECT_EQ(segment->h, track.h);
    }
}

TEST(ProgressBar, doublesEverythingAtDensityTwo) {
    EXPECT_EQ(progressFontStyles(2),
              "[Font Styles]\nHeading = \"Noto Sans SemiBold\", \"34\"\nText = \"Noto Sans\", \"26\"\n");
    EXPECT_EQ(progressFontStyles(1),
              "[Font Styles]\nHeading = \"Noto Sans SemiBold\", \"17\"\nText = \"Noto Sans\", \"13\"\n");
    // The sizes are written as whole numbers: 17 * 1.25 = 21.25 gives 21, and 13 * 1.25 = 16.25
    // gives 16.
    EXPECT_EQ(progressFontStyles(1.25f),
              "[Font Styles]\nHeading = \"Noto Sans SemiBold\", \"21\"\nText = \"Noto Sans\", \"16\"\n");
    const PixelRect track = progressTrack(2);
    expectRectNear(track, {40, 164, 680, 12}, "track");
    // These times each have a segment, so the values can be read unchecked; 0 or 1.4 would have
    // none.
    for (const double seconds : {0.07, 0.7, 1.33}) {
        const PixelRect one = *progressSegment(seconds, progressTrack(1));
        expectRectNear(*progressSegment(seconds, track), {one.x * 2, one.y * 2, one.w * 2, one.h * 2},
                       std::to_string(seconds));
    }
}

// The compiled-in faces are the system's files, and each style finds its own face.
TEST(ProgressText, drawsEachStyleInItsFace) {
    EXPECT_EQ(vectorOf(wrn::ui::notoSansRegular()), wrn::test::notoSansRegular());
    EXPECT_EQ(vectorOf(wrn::ui::notoSansSemiBold()),
              wrn::test::readFile(wrn::test::notoSansRegularPath().parent_path() / "NotoSans-SemiBold.ttf"));
    const std::vector<std::uint8_t> regular = vectorOf(wrn::ui::notoSansRegular());
    const std::vector<std::uint8_t> semiBold = vectorOf(wrn::ui::notoSansSemiBold());
    wrn::ui::Fonts both(progressFontStyles(1), {regular, semiBold});
    EXPECT_EQ(both.faceCount(), 2u);
    // Each of these knows a single face and so serves as the reference: if the pair picked the
    // wrong face for a style, its pixels would differ from the one below.
    wrn::ui::Fonts onlyRegular(progressFontStyles(1), {regular});
    wrn::ui::Fonts onlySemiBold(progressFontStyles(1), {semiBold});
    const std::string line = "Sending the report";
    const wrn::ui::TextImage heading = both.draw(both.style("Heading"), line);
    const wrn::ui::TextImage text = both.draw(both.style("Text"), line);
    EXPECT_EQ(heading.pixels.rgba, onlySemiBold.draw(onlySemiBold.style("Heading"), line).pixels.rgba);
    EXPECT_EQ(text.pixels.rgba, onlyRegular.draw(onlyRegular.style("Text"), line).pixels.rgba);
    // Without this, the comparisons above would also pass if drawing ignored its text.
    EXPECT_NE(heading.pixels.rgba, both.draw(both.style("Heading"), "x").pixels.rgba);
    EXPECT_GT(heading.pixels.width, text.pixels.width) << "17 pixels against 13";
    EXPECT_EQ(textTexture(nullptr, both, "Text", ""), nullptr) << "an empty picture makes no texture";
}

TEST(ProgressWindow, withoutVideoOnlyWaitsForTheUpload) {
    wrn::test::ScriptedMessageBoxes boxes;
    boxes.videoStarts = false;
    const UsingMessageBoxes using_(boxes);
    std::atomic<bool> done{false};
    // The upload thread reads this while the test thread may be writing it, hence the atomic.
    std::atomic<bool> returned{false};
    std::thread upload([&] {
        // The pause gives showWhile time to return too early; if it did, returned would already be
        // true at the check below.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(returned.load()) << "it waits for the upload";
        done.store(true, std::memory_order_release);
    });
    showWhile("Sending the report", "This takes a few seconds.", done);
    returned = true;
    upload.join();
    EXPECT_TRUE(done.load());
    EXPECT_EQ(boxes.started, 1) << "it tried to start the video";
    // A video that didn't start must not be stopped either.
    EXPECT_EQ(boxes.stopped, 0);
}

} // namespace
} // namespace app::crash
