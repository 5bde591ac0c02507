/*
 * Decodes Windows .cur and .ani bytes into top-down RGBA pictures and works out which animation
 * step shows at a given time. decode and decodeAnimated run helpers that throw on bad input and
 * turn a std::runtime_error into an empty optional, so a partly decoded result never gets out. An
 * animation is split into RIFF chunks, and its icon chunks go through the same decodeCursor and
 * decodeImage as a single cursor. CursorPlayback then walks the finished steps and relies on each
 * lasting at least one jiffy, which decodeAni ensures.
 */
#include "formats/picture/cursor.h"

#include "formats/binary_reader.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

namespace wrn::cursor {
namespace {

constexpr std::uint16_t kCursorType = 2;
constexpr std::uint32_t kInfoHeaderSize = 40;
// The size limits are checked before the pixel buffer is allocated, which keeps one picture to 256
// x 256 x 4 = 262,144 bytes.
constexpr std::int32_t kMaxWidth = 256;
constexpr std::int32_t kMaxHeight = 512; // colour and mask rows together
constexpr std::size_t kMaxFrames = 128;
constexpr std::uint32_t kMaxSteps = 1024;
constexpr std::size_t kAnimationHeaderSize = 36;
constexpr double kJiffiesPerSecond = 60.0;

[[noreturn]] void refuse(const char* reason) { throw std::runtime_error(reason); }

// Rows are padded to whole 32-bit units: 10 pixels of 24 bits are 240 bits, and (240 + 31) / 32 *
// 4 gives 32 bytes.
std::size_t rowBytes(std::size_t bits) { return (bits + 31) / 32 * 4; }

// Works for depths of 1, 4 and 8, where a sample never straddles two bytes; the leftmost pixel
// sits in the highest bits. For x = 3 at 4 bits, bit is 12, so row[1] is shifted by 8 - 4 - 4 = 0
// and its low four bits are the result.
std::uint32_t bitsAt(std::span<const std::uint8_t> row, std::size_t x, std::uint16_t bitCount) {
    std::size_t bit = x * bitCount;
    std::uint8_t byte = row[bit / 8];
    return (byte >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
}

Cursor decodeImage(std::span<const std::uint8_t> image, std::uint32_t hotX, std::uint32_t hotY) {
    BinaryReader reader{image};
    if (reader.u32() != kInfoHeaderSize) refuse("cursor: header size");
    auto width = reader.i32();
    auto height = reader.i32();
    reader.skip(2);
    std::uint16_t bitCount = reader.u16();
    std::uint32_t compression = reader.u32();
    reader.skip(12);
    std::uint32_t coloursUsed = reader.u32();
    reader.skip(4);
    bool knownDepth = bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24 || bitCount == 32;
    // An odd height can't be split into equal colour and mask halves, and a height below 2,
    // negative ones included, leaves no row for one of them.
    if (width < 1 || width > kMaxWidth || height < 2 || height > kMaxHeight || height % 2 || compression != 0 ||
        !knownDepth) {
        refuse("cursor: unsupported image");
    }
    std::vector<std::span<const std::uint8_t>> palette;
    if (bitCount <= 8) {
        std::uint32_t full = 1u << bitCount;
        // A count of 0 or one beyond the depth's range means the full table, so a 4-bit image with
        // coloursUsed 0 takes 16 entries. The number matters beyond the palette, because the
        // colour rows are read straight after it.
        std::uint32_t entries = coloursUsed >= 1 && coloursUsed <= full ? coloursUsed : full;
        for (std::uint32_t i = 0; i < entries; ++i)
            palette.push_back(reader.bytes(4));
    }
    std::uint32_t w = static_cast<std::uint32_t>(width);
    std::uint32_t h = static_cast<std::uint32_t>(height) / 2;
    std::size_t colourRow = rowBytes(std::size_t(bitCount) * w);
    std::size_t maskRow = rowBytes(w);
    auto colours = reader.bytes(colourRow * h);
    auto masks = reader.bytes(maskRow * h);

    Cursor cursor{
        {w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4)}, std::min(hotX, w - 1), std::min(hotY, h - 1)};
    bool anyAlpha = false;
    for (std::uint32_t y = 0; y < h; ++y) {
        // Rows are stored bottom-up, so output row 0 takes the last stored row of both colour and
        // mask.
        auto row = colours.subspan((h - 1 - y) * colourRow, colourRow);
        auto mask = masks.subspan((h - 1 - y) * maskRow, maskRow);
        for (std::uint32_t x = 0; x < w; ++x) {
            std::uint8_t* p = &cursor.pixels.rgba[(std::size_t(y) * w + x) * 4];
            const std::uint8_t* bgr;
            if (bitCount <= 8) {
                std::uint32_t index = bitsAt(row, x, bitCount);
                // A short palette leaves indexes that the depth can still express: with 10 entries
                // at 4 bits, index 12 is refused here.
                if (index >= palette.size()) refuse("cursor: palette index");
                bgr = palette[index].data();
            } else {
                bgr = &row[std::size_t(x) * (bitCount / 8)];
            }
            p[0] = bgr[2];
            p[1] = bgr[1];
            p[2] = bgr[0];
            p[3] = bitCount == 32 ? bgr[3] : 255;
            // Tests the file's own alpha byte rather than p[3], which the mask may clear on the
            // next line.
            anyAlpha = anyAlpha || (bitCount == 32 && bgr[3] != 0);
            if (mask[x / 8] >> (7 - x % 8) & 1) p[3] = 0;
        }
    }
    // 32-bit cursors without any alpha of their own rely on the mask alone.
    if (bitCount == 32 && !anyAlpha) {
        for (std::uint32_t y = 0; y < h; ++y) {
            auto mask = masks.subspan((h - 1 - y) * maskRow, maskRow);
            for (std::uint32_t x = 0; x < w; ++x) {
                cursor.pixels.rgba[(std::size_t(y) * w + x) * 4 + 3] = mask[x / 8] >> (7 - x % 8) & 1 ? 0 : 255;
            }
        }
    }
    return cursor;
}

Cursor decodeCursor(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    if (reader.u16() != 0 || reader.u16() != kCursorType || reader.u16() == 0) refuse("cursor: not a cursor");
    reader.skip(4);
    std::uint32_t hotX = reader.u16();
    std::uint32_t hotY = reader.u16();
    std::uint32_t size = reader.u32();
    std::uint32_t offset = reader.u32();
    // Comparing offset first keeps bytes.size() - offset from wrapping around.
    if (offset > bytes.size() || size < kInfoHeaderSize || size > bytes.size() - offset) refuse("cursor: image");
    return decodeImage(bytes.subspan(offset, size), hotX, hotY);
}

struct Chunk {
    std::string id;
    std::span<const std::uint8_t> content;
};

// The chunks of a RIFF body; a pad byte follows an odd size unless the body ends there.
std::vector<Chunk> chunksOf(std::span<const std::uint8_t> body) {
    std::vector<Chunk> chunks;
    BinaryReader reader{body};
    // Fewer than 8 bytes can't hold another id and size, so such a tail is ignored rather than
    // refused.
    while (reader.left() >= 8) {
        std::string id = reader.text(4);
        std::uint32_t size = reader.u32();
        if (size > reader.left()) refuse("ani: chunk past the end");
        chunks.push_back({id, reader.bytes(size)});
        if (size & 1 && reader.left() > 0) reader.skip(1);
    }
    return chunks;
}

// Serves both the rate and the sequence chunk; words beyond count are ignored.
std::vector<std::uint32_t> perStepWords(std::span<const std::uint8_t> chunk, std::uint32_t count) {
    if (chunk.size() < std::size_t(count) * 4) refuse("ani: a per-step chunk is too short");
    BinaryReader reader{chunk};
    std::vector<std::uint32_t> words(count);
    for (std::uint32_t& word : words)
        word = reader.u32();
    return words;
}

AnimatedCursor decodeAni(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    if (reader.text(4) != "RIFF") refuse("ani: not RIFF");
    std::size_t size = std::min<std::size_t>(reader.u32(), reader.left());
    if (size < 4 || reader.text(4) != "ACON") refuse("ani: not ACON");
    auto body = reader.bytes(size - 4);

    AnimatedCursor animated;
    std::optional<std::span<const std::uint8_t>> header, rates, sequence;
    // Chunks may come in any order, so they are only gathered here and checked against each other
    // after the loop. Of repeated anih, rate or seq chunks the last one counts, while icons from
    // several fram lists add up.
    for (const Chunk& chunk : chunksOf(body)) {
        if (chunk.id == "anih") header = chunk.content;
        if (chunk.id == "rate") rates = chunk.content;
        if (chunk.id == "seq ") sequence = chunk.content;
        if (chunk.id != "LIST" || chunk.content.size() < 4) continue;
        if (std::string_view(reinterpret_cast<const char*>(chunk.content.data()), 4) != "fram") continue;
        for (const Chunk& icon : chunksOf(chunk.content.subspan(4))) {
            if (icon.id != "icon") continue;
            if (animated.frames.size() == kMaxFrames) refuse("ani: too many frames");
            animated.frames.push_back(decodeCursor(icon.content));
        }
    }
    if (!header || header->size() < kAnimationHeaderSize || animated.frames.empty()) refuse("ani: no frames");
    BinaryReader head{*header};
    head.skip(4);
    std::uint32_t frameCount = head.u32();
    std::uint32_t stepCount = head.u32();
    head.skip(16);
    std::uint32_t defaultRate = head.u32();
    std::uint32_t flags = head.u32();
    if (!(flags & 1) || frameCount != animated.frames.size() || stepCount < 1 || stepCount > kMaxSteps) {
        refuse("ani: bad header");
    }
    // Without a sequence, step i shows frame i, which works only when the two counts match.
    if (!sequence && stepCount != frameCount) refuse("ani: steps without a sequence");
    std::vector<std::uint32_t> frames = sequence ? perStepWords(*sequence, stepCount) : std::vector<std::uint32_t>{};
    std::vector<std::uint32_t> durations = rates ? perStepWords(*rates, stepCount) : std::vector<std::uint32_t>{};
    for (std::uint32_t i = 0; i < stepCount; ++i) {
        std::uint32_t frame = sequence ? frames[i] : i;
        if (frame >= frameCount) refuse("ani: frame number");
        // The floor of 1 matters to CursorPlayback::step, whose loop would never end if all steps
        // had zero length.
        animated.steps.push_back({frame, std::max<std::uint32_t>(1, rates ? durations[i] : defaultRate)});
    }
    return animated;
}

} // namespace

std::optional<Cursor> decode(std::span<const std::uint8_t> bytes) {
    try {
        // Only std::runtime_error is caught, so a failed allocation still reaches the caller.
        return decodeCursor(bytes);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

std::optional<AnimatedCursor> decodeAnimated(std::span<const std::uint8_t> bytes) {
    try {
        return decodeAni(bytes);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

void CursorPlayback::restart() {
    stepIndex = 0;
    endsAt.reset();
}

std::size_t CursorPlayback::step(const std::vector<AnimatedCursor::Step>& steps, double now) {
    if (steps.empty()) return 0;
    auto duration = [&](std::size_t i) { return steps[i].jiffies / kJiffiesPerSecond; };
    // A switch to a shorter list can leave stepIndex out of range; playback then begins again at
    // step 0.
    if (stepIndex >= steps.size()) {
        stepIndex = 0;
        endsAt = now + duration(0);
    } else if (!endsAt || *endsAt < now - 1.0) {
        // A cursor that wasn't animated for a while starts its step afresh instead of racing through.
        endsAt = now + duration(stepIndex);
    }
    // Each end time builds on the previous one, not on now, so late calls don't slow the
    // animation. With steps of 6 jiffies (0.1 s), endsAt 1.0 and now 1.25, three steps pass and
    // endsAt becomes 1.3. The restart after a second's gap bounds the number of passes.
    while (now >= *endsAt) {
        stepIndex = (stepIndex + 1) % steps.size();
        *endsAt += duration(stepIndex);
    }
    return stepIndex;
}

} // namespace wrn::cursor
