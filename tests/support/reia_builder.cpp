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
    writer.bytes.resize(size, 0);
    return writer.bytes;
}

} // namespace wrn::test
