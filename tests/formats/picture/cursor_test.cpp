/*
 * Checks the decoding of still and animated cursors and the timing of their playback. The files
 * come from the builders cur and ani, whose fields a test overrides to set the details it looks
 * at, so the expected pixels, hot spots and steps also rest on the builders' defaults. Refusals go
 * through tables of named cases, and playback runs on a hand-written list of steps with the times
 * passed in, so no test waits on a clock.
 */
#include "formats/picture/cursor.h"

#include "support/cursor_builder.h"

#include <gtest/gtest.h>

#include <vector>

namespace wrn::cursor {
namespace {

using Bytes = std::vector<std::uint8_t>;

using test::cur;
using test::CurSpec;

Bytes pixelOf(const Cursor& cursor, std::uint32_t x, std::uint32_t y) {
    auto at = cursor.pixels.rgba.begin() + (y * cursor.pixels.width + x) * 4;
    return Bytes(at, at + 4);
}

TEST(Cursor, decodes32BitCursorsWithTheirAlphaAndMask) {
    // The height field counts the picture and its mask together, so 64 stands for 32 rows.
    auto cursor = decode(cur({.images = 3, .width = 32, .heightField = 64}));
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->pixels.width, 32u);
    EXPECT_EQ(cursor->pixels.height, 32u);
    EXPECT_EQ(pixelOf(*cursor, 1, 0), (Bytes{30, 20, 10, 0x80}));
    EXPECT_EQ(pixelOf(*cursor, 0, 0), (Bytes{30, 20, 10, 0}));
    EXPECT_EQ(cursor->hotX, 3u);
    EXPECT_EQ(cursor->hotY, 4u);

    // With an alpha of 0 the mask decides: the pixel at 1,0 turns opaque instead of vanishing,
    // while the masked one at 0,0 stays clear.
    auto maskOnly = decode(cur({.alpha = 0}));
    ASSERT_TRUE(maskOnly);
    EXPECT_EQ(pixelOf(*maskOnly, 0, 0)[3], 0);
    EXPECT_EQ(pixelOf(*maskOnly, 1, 0)[3], 255);
}

TEST(Cursor, decodesPalettedAndTrueColourCursors) {
    auto fourBit = decode(cur({.bits = 4, .index = 5}));
    ASSERT_TRUE(fourBit) << "colours used 0 means a full 16-entry palette";
    // Palette entry n reads back as 3n, 2n, n: index 5 gives 15, 10, 5 and index 1 below gives 3,
    // 2, 1.
    EXPECT_EQ(pixelOf(*fourBit, 2, 1), (Bytes{15, 10, 5, 255}));
    auto oneBit = decode(cur({.bits = 1, .index = 1}));
    ASSERT_TRUE(oneBit);
    EXPECT_EQ(pixelOf(*oneBit, 7, 7), (Bytes{3, 2, 1, 255}));
    auto rgb = decode(cur({.width = 5, .heightField = 6, .bits = 24}));
    ASSERT_TRUE(rgb);
    EXPECT_EQ(pixelOf(*rgb, 4, 2), (Bytes{30, 20, 10, 255}));
}

TEST(Cursor, clampsTheHotSpotIntoThePicture) {
    auto cursor = decode(cur({.hotX = 40, .hotY = 10, .width = 32, .heightField = 64}));
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->hotX, 31u);
    EXPECT_EQ(cursor->hotY, 10u);
}

TEST(Cursor, refusesWhatIsNoCursor) {
    Bytes cutShort = cur({});
    cutShort.pop_back();
    struct Case {
        const char* name;
        Bytes file;
    };
    std::vector<Case> cases = {
        {"an icon", cur({.type = 1})},
        {"no images", cur({.images = 0})},
        {"257 wide", cur({.width = 257, .heightField = 2})},
        {"odd height", cur({.heightField = 15})},
        {"run-length compressed", cur({.compression = 1})},
        {"16 bits", cur({.bits = 16})},
        {"palette index past the palette", cur({.bits = 4, .coloursUsed = 3, .index = 5})},
        {"cut short", cutShort},
        {"empty", {}},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(decode(c.file)) << c.name;
    // cutShort lacks one byte of a good file and is refused above, so with these shorter cuts no
    // proper prefix of that file may decode.
    for (std::size_t size = 0; size < cutShort.size(); ++size)
        EXPECT_FALSE(decode(std::span(cutShort).first(size)));
}

using test::ani;
using test::AniSpec;

TEST(AnimatedCursor, readsFramesAndSteps) {
    auto plain = decodeAnimated(ani({}));
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->frames.size(), 2u);
    ASSERT_EQ(plain->steps.size(), 2u);
    EXPECT_EQ(plain->steps[0].frame, 0u);
    EXPECT_EQ(plain->steps[1].frame, 1u);
    EXPECT_EQ(plain->steps[1].jiffies, 1u) << "a default rate of 0 becomes 1";

    // Without a sequence step i shows frame i; the sequence lets three steps share two frames.
    auto sequenced = decodeAnimated(ani({.steps = 3, .sequence = {1, 0, 1}, .rates = {6, 0, 10}}));
    ASSERT_TRUE(sequenced);
    ASSERT_EQ(sequenced->steps.size(), 3u);
    EXPECT_EQ(sequenced->steps[0].frame, 1u);
    EXPECT_EQ(sequenced->steps[0].jiffies, 6u);
    EXPECT_EQ(sequenced->steps[1].jiffies, 1u);
    EXPECT_EQ(sequenced->steps[2].jiffies, 10u);
}

TEST(AnimatedCursor, refusesWhatItCannotPlay) {
    struct Case {
        const char* name;
        Bytes file;
    };
    Bytes notAcon = ani({});
    // Bytes 8 to 11 of a RIFF file name its form, so this spoils the name and leaves the chunks
    // alone.
    notAcon[8] = 'X';
    std::vector<Case> cases = {
        {"icon frames", ani({.icon = cur({.type = 1})})},
        {"more steps than frames without a sequence", ani({.frames = 3, .steps = 5})},
        {"flag bit 0 clear", ani({.flags = 2})},
        {"an icon that does not decode", ani({.icon = Bytes(10, 0)})},
        {"sequence too short", ani({.steps = 3, .sequence = {0, 1}})},
        {"rates too short", ani({.rates = {1}})},
        {"frame number past the frames", ani({.sequence = {0, 2}})},
        {"no steps", ani({.steps = 0, .sequence = {0}})},
        {"not ACON", notAcon},
        {"129 frames", ani({.frames = 129, .steps = 129})},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(decodeAnimated(c.file)) << c.name;
    Bytes good = ani({});
    // The results are ignored on purpose: the loop asks that each cut returns, not what it
    // returns.
    for (std::size_t size = 0; size < good.size(); size += 7)
        decodeAnimated(std::span(good).first(size));
}

TEST(CursorPlayback, showsEachStepForItsJiffies) {
    std::vector<AnimatedCursor::Step> steps = {{0, 6}, {1, 10}};
    CursorPlayback playback;
    EXPECT_EQ(playback.step(steps, 10.0), 0u);
    EXPECT_NEAR(*playback.endsAt, 10.1, 1e-9);
    // The second step is timed from the end of the first, 10.1, and not from this call at 10.15,
    // so late calls don't add up to a drift.
    EXPECT_EQ(playback.step(steps, 10.15), 1u);
    EXPECT_NEAR(*playback.endsAt, 10.1 + 10 / 60.0, 1e-9);
    // This call comes over 1.7 seconds after the step's end, too late to catch up.
    EXPECT_EQ(playback.step(steps, 12.0), 1u) << "after a pause the current step starts afresh";
    EXPECT_NEAR(*playback.endsAt, 12.0 + 10 / 60.0, 1e-9);
    EXPECT_EQ(playback.step(steps, 12.2), 0u);
    playback.restart();
    EXPECT_EQ(playback.step(steps, 99.0), 0u);
    EXPECT_EQ(playback.step({}, 99.0), 0u);
    // An index past the two steps must start over at step 0 rather than read outside the list; its
    // 6 jiffies are a tenth of a second.
    playback.stepIndex = 5;
    EXPECT_EQ(playback.step(steps, 100.0), 0u);
    EXPECT_NEAR(*playback.endsAt, 100.1, 1e-9);
}

} // namespace
} // namespace wrn::cursor
