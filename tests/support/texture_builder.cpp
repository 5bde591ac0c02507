/*
 * Writes texture and level records field by field into a BinaryWriter. A texture record stops
 * where level data begins, so the caller appends stored levels to the writer it gets back. The
 * order of the writes is the layout: moving one shifts every field after it.
 */
#include "support/texture_builder.h"

namespace wrn::test {

BinaryWriter textureRecord(const TextureHead& head) {
    BinaryWriter writer;
    writer.u32(0); // no links
    writer.u32(1); // one block type
    writer.u32(0x1C4A276C);
    writer.text("cImageData");
    writer.u32(0x1C4A276C);
    writer.u32(head.version);
    writer.text("cSGResource");
    writer.u32(0);
    writer.u32(2);
    writer.text(head.name);
    writer.u32(head.width);
    writer.u32(head.height);
    writer.u32(head.format);
    writer.u32(head.levelCount);
    writer.u32(0x3F800000); // not kept
    writer.u32(head.textureCount);
    writer.u32(0); // not kept
    // At version 6 the record ends with the zero above; from 7 on one more text follows.
    if (head.version >= 7) writer.text("filename");
    return writer;
}

void storedLevel(BinaryWriter& writer, std::size_t size, std::uint8_t fill) {
    writer.bytes.push_back(0); // kind: stored here
    writer.u32(static_cast<std::uint32_t>(size));
    writer.bytes.insert(writer.bytes.end(), size, fill);
}

BinaryWriter levelInfoRecord(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& bytes) {
    BinaryWriter writer;
    writer.u32(0); // no links
    writer.u32(1); // one block type
    writer.u32(0xED534136);
    writer.text("cLevelInfo");
    writer.u32(0xED534136);
    writer.u32(4);
    writer.text("cSGResource");
    writer.u32(0);
    writer.u32(2);
    writer.text("level");
    writer.u32(width);
    writer.u32(height);
    writer.u32(0); // not kept
    // Nothing compares this size with width and height; an empty vector writes 0 and no data.
    writer.u32(static_cast<std::uint32_t>(bytes.size()));
    writer.bytes.insert(writer.bytes.end(), bytes.begin(), bytes.end());
    return writer;
}

} // namespace wrn::test
