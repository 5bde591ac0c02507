/*
 * Exercises the decoding of still and animated cursors, and the timing of their playback, on files
 * built in memory. cur() turns a CurSpec into a complete .cur file, and ani() wraps such a file as
 * the repeated frame of a RIFF animation. The default specs decode, so a refusal case alters only
 * what it is about and expects an empty result. The playback test drives one object through a
 * series of calls, where later expectations depend on the state earlier calls left behind.
 */
#include "formats/cursor.h"

#include "formats/binary_reader.h"

#include <gtest/gtest.h>

#include <vector>

namespace wrn::cursor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The defaults describe an 8 by 8 cursor with 32-bit pixels. Tests override single fields,
// including with values that make the file invalid.
struct CurSpec {
    std::uint16_t type = 2;
    std::uint16_t images = 1;
    std::uint16_t hotX = 3, hotY = 4;
    std::int32_t width = 8;
    // Counts the colour rows and the mask rows together, so it is twice the picture's height: 16
    // here means 8 rows.
    std::int32_t heightField = 16;
    std::uint16_t bits = 32;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    std::uint8_t alpha = 0x80; // of every 32-bit pixel
    std::uint8_t index = 1;    // of every paletted pixel
    bool maskFirstPixel = true; // sets the mask bit of the top-left pixel
};

// A .cur file whose pixels are all (B, G, R) = (10, 20, 30) or palette entry `index` = (i, 2i, 3i).
Bytes cur(const CurSpec& spec) {
    std::uint32_t w = std::uint32_t(spec.width);
    std::uint32_t h = std::uint32_t(spec.heightField) / 2;
    BinaryWriter image;
    for (std::uint32_t v : {40u, w, std::uint32_t(spec.heightField)}) image.u32(v);
    image.u16(1);
    image.u16(spec.bits);
    image.u32(spec.compression);
    // The image size and the two resolution fields of the bitmap header, all left at zero.
    image.bytes.insert(image.bytes.end(), 12, 0);
    image.u32(spec.coloursUsed);
    image.u32(0);
    if (spec.bits <= 8) {
        // Zero colours used stands for a full palette, so 4 bits give 16 entries. Entries are
        // stored blue, green, red: entry 5 is (5, 10, 15) and decodes to red 15, green 10, blue 5.
        std::uint32_t entries = spec.coloursUsed ? spec.coloursUsed : 1u << spec.bits;
        for (std::uint32_t i = 0; i < entries; ++i) image.bytes.insert(image.bytes.end(), {std::uint8_t(i), std::uint8_t(2 * i), std::uint8_t(3 * i), 0});
    }
    // Rows are padded to a multiple of four bytes. Five 24-bit pixels take 15 bytes and fill a row
    // of 16; the one-bit mask of the same width takes 4.
    std::size_t colourRow = (spec.bits * w + 31) / 32 * 4;
    std::size_t maskRow = (w + 31) / 32 * 4;
    for (std::uint32_t row = 0; row < h; ++row) {
        Bytes bytes(colourRow, 0);
        for (std::uint32_t x = 0; x < w; ++x) {
            if (spec.bits >= 24) {
                std::uint8_t* p = &bytes[x * (spec.bits / 8)];
                p[0] = 10, p[1] = 20, p[2] = 30;
                if (spec.bits == 32) p[3] = spec.alpha;
            } else if (spec.bits <= 8) {
                std::size_t bit = x * spec.bits;
                // Pixels are packed from the high bits down: at 4 bits, pixel 0 is shifted by 4
                // into the upper half of the byte and pixel 1 by 0 into the lower half.
                bytes[bit / 8] |= std::uint8_t(spec.index << (8 - spec.bits - bit % 8));
            }
        }
        image.bytes.insert(image.bytes.end(), bytes.begin(), bytes.end());
    }
    for (std::uint32_t row = 0; row < h; ++row) {
        Bytes mask(maskRow, 0);
        if (spec.maskFirstPixel && row == h - 1) mask[0] = 0x80; // stored bottom row first: the last is the top
        image.bytes.insert(image.bytes.end(), mask.begin(), mask.end());
    }
    BinaryWriter file;
    file.u16(0);
    file.u16(spec.type);
    file.u16(spec.images);
    for (std::uint16_t i = 0; i < spec.images; ++i) {
        // The size fields are single bytes, so a width of 257 is stored as 1 here, while the
        // bitmap header keeps the full value.
        file.bytes.insert(file.bytes.end(), {std::uint8_t(w), std::uint8_t(h), 0, 0});
        file.u16(spec.hotX);
        file.u16(spec.hotY);
        file.u32(std::uint32_t(image.bytes.size()));
        // Every directory entry points at the same image, just past the directory: with three
        // entries that is 6 + 48 = 54.
        file.u32(6 + 16u * spec.images);
    }
    file.bytes.insert(file.bytes.end(), image.bytes.begin(), image.bytes.end());
    return file.bytes;
}

// Rows are counted from the top, unlike in the file. The position must lie inside the picture, as
// nothing here checks it.
Bytes pixelOf(const Cursor& cursor, std::uint32_t x, std::uint32_t y) {
    auto at = cursor.pixels.rgba.begin() + (y * cursor.pixels.width + x) * 4;
    return Bytes(at, at + 4);
}

TEST(Cursor, decodes32BitCursorsWithTheirAlphaAndMask) {
    auto cursor = decode(cur({.images = 3, .width = 32, .heightField = 64}));
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->pixels.width, 32u);
    EXPECT_EQ(cursor->pixels.height, 32u);
    // The stored order blue, green, red is turned into RGBA and the alpha is kept. The top-left
    // pixel has the same colour, but its mask bit forces its alpha to 0.
    EXPECT_EQ(pixelOf(*cursor, 1, 0), (Bytes{30, 20, 10, 0x80}));
    EXPECT_EQ(pixelOf(*cursor, 0, 0), (Bytes{30, 20, 10, 0}));
    EXPECT_EQ(cursor->hotX, 3u);
    EXPECT_EQ(cursor->hotY, 4u);

    // When no pixel has any alpha, the channel is not taken literally, or the whole cursor would
    // vanish. The mask alone decides: 0 where its bit is set, 255 elsewhere.
    auto maskOnly = decode(cur({.alpha = 0}));
    ASSERT_TRUE(maskOnly);
    EXPECT_EQ(pixelOf(*maskOnly, 0, 0)[3], 0);
    EXPECT_EQ(pixelOf(*maskOnly, 1, 0)[3], 255);
}

TEST(Cursor, decodesPalettedAndTrueColourCursors) {
    auto fourBit = decode(cur({.bits = 4, .index = 5}));
    ASSERT_TRUE(fourBit) << "colours used 0 means a full 16-entry palette";
    EXPECT_EQ(pixelOf(*fourBit, 2, 1), (Bytes{15, 10, 5, 255}));
    auto oneBit = decode(cur({.bits = 1, .index = 1}));
    ASSERT_TRUE(oneBit);
    EXPECT_EQ(pixelOf(*oneBit, 7, 7), (Bytes{3, 2, 1, 255}));
    // The odd width makes row padding matter. Pixel (4, 2) is the last of the bottom row, the
    // first row stored.
    auto rgb = decode(cur({.width = 5, .heightField = 6, .bits = 24}));
    ASSERT_TRUE(rgb);
    EXPECT_EQ(pixelOf(*rgb, 4, 2), (Bytes{30, 20, 10, 255}));
}

TEST(Cursor, clampsTheHotSpotIntoThePicture) {
    // The picture is 32 by 32, so a hot spot column of 40 becomes 31, the last one, while row 10
    // is kept.
    auto cursor = decode(cur({.hotX = 40, .hotY = 10, .width = 32, .heightField = 64}));
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->hotX, 31u);
    EXPECT_EQ(cursor->hotY, 10u);
}

TEST(Cursor, refusesWhatIsNoCursor) {
    // The default file ends with the mask, so dropping one byte leaves the colours whole and the
    // mask incomplete.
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
    for (const Case& c : cases) EXPECT_FALSE(decode(c.file)) << c.name;
    // Tries each shorter length as well, so the file ends once inside every header, palette-free
    // pixel row and mask row.
    for (std::size_t size = 0; size < cutShort.size(); ++size) EXPECT_FALSE(decode(std::span(cutShort).first(size)));
}

struct AniSpec {
    std::uint32_t frames = 2;
    std::uint32_t steps = 2;
    std::uint32_t defaultRate = 0;
    std::uint32_t flags = 1;
    std::vector<std::uint32_t> sequence = {};
    std::vector<std::uint32_t> rates = {};
    Bytes icon = cur({});
};

// RIFF chunks start at even offsets, so odd content gets a padding byte that the size field does
// not count. The id must have at least four characters.
void chunk(BinaryWriter& writer, const char* id, const Bytes& content) {
    writer.bytes.insert(writer.bytes.end(), id, id + 4);
    writer.u32(std::uint32_t(content.size()));
    writer.bytes.insert(writer.bytes.end(), content.begin(), content.end());
    if (content.size() % 2) writer.bytes.push_back(0);
}

Bytes words(const std::vector<std::uint32_t>& values) {
    BinaryWriter writer;
    for (std::uint32_t v : values) writer.u32(v);
    return writer.bytes;
}

Bytes ani(const AniSpec& spec) {
    BinaryWriter body;
    body.bytes = {'A', 'C', 'O', 'N'};
    // Nine words make the 36 bytes that the first of them announces. Frames and steps are written
    // as given, so a spec can contradict its own sequence or rates.
    chunk(body, "anih", words({36, spec.frames, spec.steps, 0, 0, 0, 0, spec.defaultRate, spec.flags}));
    if (!spec.sequence.empty()) chunk(body, "seq ", words(spec.sequence));
    if (!spec.rates.empty()) chunk(body, "rate", words(spec.rates));
    BinaryWriter list;
    list.bytes = {'f', 'r', 'a', 'm'};
    for (std::uint32_t i = 0; i < spec.frames; ++i) chunk(list, "icon", spec.icon);
    chunk(body, "LIST", list.bytes);
    BinaryWriter file;
    chunk(file, "RIFF", body.bytes);
    return file.bytes;
}

TEST(AnimatedCursor, readsFramesAndSteps) {
    auto plain = decodeAnimated(ani({}));
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->frames.size(), 2u);
    ASSERT_EQ(plain->steps.size(), 2u);
    EXPECT_EQ(plain->steps[0].frame, 0u);
    EXPECT_EQ(plain->steps[1].frame, 1u);
    EXPECT_EQ(plain->steps[1].jiffies, 1u) << "a default rate of 0 becomes 1";

    // Steps may outnumber frames once a sequence says which frame each one shows. The flags keep
    // their default of 1 here, yet the sequence is followed. A listed rate of 0 also becomes 1.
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
    // Offset 8 follows the RIFF id and the size, and is the first letter of the form type ACON.
    notAcon[8] = 'X';
    // Frame and step counts are kept consistent where another rule is meant to refuse: 129 frames
    // come with 129 steps, and frame number 2 is one past the valid 0 and 1.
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
    for (const Case& c : cases) EXPECT_FALSE(decodeAnimated(c.file)) << c.name;
    Bytes good = ani({});
    // Results are not compared here; the loop only requires that decoding a shortened file
    // returns.
    for (std::size_t size = 0; size < good.size(); size += 7) decodeAnimated(std::span(good).first(size));
}

TEST(CursorPlayback, showsEachStepForItsJiffies) {
    std::vector<AnimatedCursor::Step> steps = {{0, 6}, {1, 10}};
    CursorPlayback playback;
    EXPECT_EQ(playback.step(steps, 10.0), 0u);
    // A jiffy is a sixtieth of a second, so 6 of them from 10.0 end at 10.1.
    EXPECT_NEAR(*playback.endsAt, 10.1, 1e-9);
    EXPECT_EQ(playback.step(steps, 10.15), 1u);
    // The next step is timed from the end of the previous one, 10.1, not from the call at 10.15,
    // so late calls do not add up to a drift.
    EXPECT_NEAR(*playback.endsAt, 10.1 + 10 / 60.0, 1e-9);
    EXPECT_EQ(playback.step(steps, 12.0), 1u) << "after a pause the current step starts afresh";
    EXPECT_NEAR(*playback.endsAt, 12.0 + 10 / 60.0, 1e-9);
    // Step 1 ended at about 12.167, so playback wraps round to the first step.
    EXPECT_EQ(playback.step(steps, 12.2), 0u);
    playback.restart();
    EXPECT_EQ(playback.step(steps, 99.0), 0u);
    EXPECT_EQ(playback.step({}, 99.0), 0u);
    // An index past the list, as after switching to a cursor with fewer steps, falls back to step
    // 0 with a fresh end time.
    playback.stepIndex = 5;
    EXPECT_EQ(playback.step(steps, 100.0), 0u);
    EXPECT_NEAR(*playback.endsAt, 100.1, 1e-9);
}

} // namespace
} // namespace wrn::cursor
