/*
 * Reads a RIFF video and rebuilds its pictures by adding colour differences to the previous frame.
 * parse only indexes the chunks; decodeFrame does the unpacking, block by block, into a picture
 * the caller keeps between calls. Frames therefore have to be decoded in order from the first,
 * each on the result of the one before.
 */
#include "formats/picture/reia.h"

#include "formats/binary_reader.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

namespace wrn::reia {
namespace {

constexpr std::size_t kHeadSize = 24;
constexpr std::uint32_t kBlockSide = 32;
constexpr std::uint32_t kBlockPixels = kBlockSide * kBlockSide;
constexpr std::uint32_t kMaxSide = 4096;

bool usableSize(std::uint32_t side) { return side > 0 && side <= kMaxSide && side % kBlockSide == 0; }

// Deltas are stored as B, G, R and added modulo 256, so 250 plus 10 gives 4 and a delta can also
// darken. Alpha is left alone.
void addDelta(std::uint8_t* pixel, std::span<const std::uint8_t> bgr) {
    pixel[0] = static_cast<std::uint8_t>(pixel[0] + bgr[2]);
    pixel[1] = static_cast<std::uint8_t>(pixel[1] + bgr[1]);
    pixel[2] = static_cast<std::uint8_t>(pixel[2] + bgr[0]);
}

void decodeBlock(BinaryReader& reader, std::uint32_t bx, std::uint32_t by, tga::Pixels& pixels) {
    // k counts along the block's rows: k = 33 is column 1 of row 1.
    auto pixelAt = [&](std::uint32_t k) {
        std::size_t x = bx * kBlockSide + k % kBlockSide;
        std::size_t y = by * kBlockSide + k / kBlockSide;
        return &pixels.rgba[(y * pixels.width + x) * 4];
    };
    for (std::uint32_t k = 0; k < kBlockPixels;) {
        std::uint8_t control = reader.u8();
        bool run = control >= 0x80;
        // 0x80 to 0xFF repeat one delta 129 down to 2 times; 0x00 to 0x7F are followed by 1 to 128
        // separate deltas.
        std::uint32_t count = run ? 257 - control : control + 1u;
        if (k + count > kBlockPixels) throw std::runtime_error("reia: packet past the block");
        auto values = reader.bytes(run ? 3 : 3 * std::size_t(count));
        for (std::uint32_t i = 0; i < count; ++i, ++k)
            addDelta(pixelAt(k), values.subspan(run ? 0 : 3 * i, 3));
    }
}

} // namespace

Video parse(std::span<const std::uint8_t> bytes) {
    Video video;
    if (bytes.size() < 20) return video;
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.substr(0, 4) != "RIFF" || text.substr(8, 4) != "Reia") return video;
    BinaryReader reader{bytes};
    reader.pos = 12;
    while (reader.left() >= 8) {
        std::string id = reader.text(4);
        std::uint32_t size = reader.u32();
        // A chunk cut off by the end of the file ends the walk, but the frames found so far stay.
        if (size > reader.left()) break;
        auto content = reader.bytes(size);
        if (id == "head" && size >= kHeadSize) {
            BinaryReader head{content};
            head.skip(4);
            video.width = head.u32();
            video.height = head.u32();
            video.rateNumerator = head.u32();
            video.rateDenominator = std::max<std::uint32_t>(1, head.u32());
        } else if (id == "frme") {
            video.frames.push_back(content);
        }
        // RIFF pads odd chunks to even length; the last one may lack its pad byte.
        if (size & 1) reader.pos = std::min(reader.data.size(), reader.pos + 1);
    }
    return video;
}

bool decodeFrame(const Video& video, std::size_t index, tga::Pixels& pixels) {
    if (index >= video.frames.size() || !usableSize(video.width) || !usableSize(video.height)) return false;
    std::size_t size = std::size_t(video.width) * video.height * 4;
    if (pixels.width != video.width || pixels.height != video.height || pixels.rgba.size() != size) {
        pixels = {video.width, video.height, std::vector<std::uint8_t>(size, 0)};
        for (std::size_t i = 3; i < size; i += 4)
            pixels.rgba[i] = 255;
    }
    BinaryReader reader{video.frames[index]};
    try {
        for (std::uint32_t by = 0; by < video.height / kBlockSide; ++by) {
            for (std::uint32_t bx = 0; bx < video.width / kBlockSide; ++bx) {
                // A zero flag byte leaves the block as the previous frame had it.
                if (reader.u8() != 0) decodeBlock(reader, bx, by, pixels);
            }
        }
    } catch (const std::runtime_error&) {
        return false;
    }
    return reader.left() == 0;
}

} // namespace wrn::reia
