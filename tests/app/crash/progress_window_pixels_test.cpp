/*
 * Opens the real progress window on an X display and checks single pixels of a captured frame. The
 * test thread runs showWhile, which keeps the window up until done is set. A second thread
 * captures the window again and again until one frame shows everything the checks need, then sets
 * done. The checks read the frame only after the join, so the two threads don't use it at the same
 * time.
 */
#include "app/crash/progress_window.h"

#include "support/stb_pictures.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "support/x_display.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <thread>

namespace app::crash {
namespace {

// A point outside the picture counts as not grey, so a capture of an unexpected size fails the
// check instead of reading past the buffer. Alpha is ignored.
bool greyAt(const wrn::tga::Pixels& picture, std::uint32_t x, std::uint32_t y, int grey) {
    if (x >= picture.width || y >= picture.height) return false;
    const std::uint8_t* pixel = &picture.rgba[(std::size_t{y} * picture.width + x) * 4];
    return pixel[0] == grey && pixel[1] == grey && pixel[2] == grey;
}

// The right and bottom edges are exclusive. Only red is compared, which is enough for dark text on
// the 244 background, but the moving segment's red of 47 would count as dark too, so the rectangle
// has to stay above the track.
bool darkPixelIn(const wrn::tga::Pixels& picture, std::uint32_t left, std::uint32_t top, std::uint32_t right,
                 std::uint32_t bottom) {
    for (std::uint32_t y = top; y < bottom && y < picture.height; ++y)
        for (std::uint32_t x = left; x < right && x < picture.width; ++x)
            if (picture.rgba[(std::size_t{y} * picture.width + x) * 4] < 128) return true;
    return false;
}

bool segmentIn(const wrn::tga::Pixels& picture) {
    // Row 84 lies inside the track, which covers rows 82 to 87, and x runs over its 340 columns
    // from 20 to 359.
    for (std::uint32_t x = 20; x < 360 && x < picture.width && picture.height > 84; ++x) {
        const std::uint8_t* pixel = &picture.rgba[(std::size_t{84} * picture.width + x) * 4];
        if (pixel[0] == 47 && pixel[1] == 111 && pixel[2] == 222) return true;
    }
    return false;
}

// A frame of the light window (the theme is unknown here): the background, the heading's dark text and the track's
// grey where the layout puts them.
TEST(ProgressWindowPixels, drawsTheTextsAndTheTrack) {
    ASSERT_EQ(wrn::test::displayProblem(), "");
    std::atomic<bool> done{false};
    std::optional<wrn::tga::Pixels> frame;
    std::thread looking([&] {
        // One capture isn't enough: the window may not be up yet, and at the start of a sweep the
        // track has no segment. If the wait runs out, the last capture stays in frame and the
        // checks below tell which part is missing.
        wrn::test::waitUntil(
            [&] {
                frame = wrn::test::captureWindow("Wrenhold");
                return frame && frame->width == kProgressWidth && greyAt(*frame, 20, 82, 221) &&
                       greyAt(*frame, 5, 5, 244) && darkPixelIn(*frame, 20, 16, 200, 40) && segmentIn(*frame);
            },
            std::chrono::milliseconds(50));
        // This runs after a failed wait too; otherwise showWhile would go on and the join would
        // not be reached.
        done.store(true, std::memory_order_release);
    });
    showWhile("Sending the report", "This takes a few seconds.", done);
    looking.join();
    ASSERT_TRUE(frame) << "no window";
    const char* keep = std::getenv("WRN_PROGRESS_PICTURE");
    if (keep) wrn::test::writeFile(keep, wrn::test::stbPng(*frame));
    EXPECT_EQ(frame->width, 380u);
    EXPECT_EQ(frame->height, 118u);
    EXPECT_TRUE(greyAt(*frame, 20, 82, 221)) << "the track's left end";
    EXPECT_FALSE(greyAt(*frame, 359, 84, 244)) << "the track reaches x = 359";
    EXPECT_TRUE(greyAt(*frame, 360, 84, 244)) << "and ends there";
    EXPECT_TRUE(segmentIn(*frame)) << "the moving segment";
    EXPECT_TRUE(greyAt(*frame, 19, 82, 244)) << "nothing left of the track";
    EXPECT_TRUE(greyAt(*frame, 20, 88, 244)) << "nothing under the track";
    EXPECT_TRUE(darkPixelIn(*frame, 20, 16, 200, 40)) << "the heading";
    EXPECT_TRUE(darkPixelIn(*frame, 20, 46, 200, 66)) << "the text";
}

} // namespace
} // namespace app::crash
