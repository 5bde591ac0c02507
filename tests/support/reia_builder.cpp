/*
 * Builds REIA videos in memory: flatVideo turns a list of colours into delta frames, puts a head
 * chunk before them and passes the chunks to riff, which writes the container around them. Frames
 * hold differences, so each depends on those before it.
 */
#include "support/reia_builder.h"

#include "support/riff_chunk.h"

namespace wrn::test {

std::vector<std::uint8_t> riff(const std::vector<ChunkSpec>& chunks) {
    BinaryWriter writer;
    writer.bytes = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'e', 'i', 'a'};
    for (const ChunkSpec& chunk : chunks)
        riffChunk(writer, chunk.id, chunk.content);
    return writer.bytes;
}

std::vector<std::uint8_t> head(std::uint32_t width, std::uint32_t height, std::uint32_t numerator,
                               std::uint32_t denominator, std::size_t size) {
    BinaryWriter writer;
    for (std::uint32_t value : {0u, width, height, numerator, denominator})
        writer.u32(value);
    // Five words fill 20 bytes, so the default 24 adds four zeros; a size below 20 would cut into
    // the rate.
    writer.bytes.resize(size, 0);
    return writer.bytes;
}

std::vector<std::uint8_t> deltaFrame(std::uint32_t width, std::uint32_t height, const std::uint8_t (&rgb)[3]) {
    std::vector<std::uint8_t> frame;
    // Whole blocks only: 64 x 32 gives 2 blocks of 33 bytes each, and a side below 32 gives an
    // empty frame.
    for (std::uint32_t block = 0; block < (width / 32) * (height / 32); ++block) {
        frame.push_back(1);
        for (int run = 0; run < 8; ++run)
            frame.insert(frame.end(), {0x81, rgb[2], rgb[1], rgb[0]}); // stored blue first
    }
    return frame;
}

std::vector<std::uint8_t> flatVideo(std::uint32_t width, std::uint32_t height, std::uint32_t numerator,
                                    std::uint32_t denominator,
                                    const std::vector<std::array<std::uint8_t, 3>>& colours) {
    std::vector<ChunkSpec> chunks{{"head", head(width, height, numerator, denominator)}};
    std::array<std::uint8_t, 3> before{};
    for (const std::array<std::uint8_t, 3>& colour : colours) {
        // The cast wraps modulo 256: going from 200 to 10 stores 66, and 200 + 66 = 266 comes back
        // to 10.
        const std::uint8_t delta[3] = {static_cast<std::uint8_t>(colour[0] - before[0]),
                                       static_cast<std::uint8_t>(colour[1] - before[1]),
                                       static_cast<std::uint8_t>(colour[2] - before[2])};
        chunks.push_back({"frme", deltaFrame(width, height, delta)});
        before = colour;
    }
    return riff(chunks);
}

} // namespace wrn::test
