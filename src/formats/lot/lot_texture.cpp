/*
 * Turns a ground texture record into a LotTexture and back: a head, two words, a name and a
 * counted list of paint names.
 */
#include "formats/lot/lot_texture.h"

#include "formats/binary_reader.h"
#include "formats/lot/build_record_frame.h"

#include <stdexcept>

namespace wrn::terrain {

LotTexture parseLotTexture(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    LotTexture texture;
    texture.version = buildframe::readHead(reader).version;
    texture.word1 = reader.u32();
    texture.word2 = reader.u32();
    texture.firstName = reader.varString();
    std::uint32_t count = reader.u32();
    // Checked before the reserve, so a damaged count can't ask for a huge allocation; 256 paints
    // pass, 257 throw.
    if (count > kMaxPaints) throw std::runtime_error("lot texture: too many paints");
    texture.paints.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
        texture.paints.push_back(reader.varString());
    return texture;
}

std::vector<std::uint8_t> writeLotTexture(const LotTexture& texture) {
    BinaryWriter writer;
    // The head takes the constant version; `texture.version` only tells what was read.
    buildframe::writeHead(writer, kLotTextureClassId, kLotTextureVersion);
    writer.u32(texture.word1);
    writer.u32(texture.word2);
    writer.text(texture.firstName);
    buildframe::writeCount(writer, texture.paints.size());
    for (const std::string& paint : texture.paints)
        writer.text(paint);
    return std::move(writer.bytes);
}

} // namespace wrn::terrain
