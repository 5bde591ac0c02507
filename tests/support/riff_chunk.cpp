/*
 * Appends one RIFF chunk to what the writer already holds.
 */
#include "support/riff_chunk.h"

namespace wrn::test {

void riffChunk(BinaryWriter& writer, const char* id, const std::vector<std::uint8_t>& content) {
    writer.bytes.insert(writer.bytes.end(), id, id + 4);
    // The size leaves out the pad: 5 content bytes store 5 but occupy 6.
    writer.u32(std::uint32_t(content.size()));
    writer.bytes.insert(writer.bytes.end(), content.begin(), content.end());
    if (content.size() % 2) writer.bytes.push_back(0);
}

} // namespace wrn::test
