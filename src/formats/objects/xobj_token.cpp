/*
 * Reads and writes a record's token. Reading skips the values its version doesn't store, leaving
 * them at their initial state, while writing puts all of them, so the output has the layout of
 * version 203 and later.
 */
#include "formats/objects/xobj.h"

#include "formats/objects/xobj_io.h"

namespace wrn::xobj {

Token readToken(BinaryReader& reader, std::uint32_t version) {
    Token token;
    token.id = reader.u32();
    token.value1 = reader.i16();
    if (version >= 194) token.value2 = reader.i16();
    // A version 180 token has this directly after value1, as value2 is stored only from 194 on.
    if (version >= 180) token.value3 = reader.u32();
    if (version >= 203) token.value4 = reader.i16();
    std::size_t count = reader.checkedCount(detail::signedCount(reader), 2);
    token.properties = detail::values16(reader, count);
    return token;
}

void writeToken(BinaryWriter& writer, const Token& token) {
    writer.u32(token.id);
    writer.u16(static_cast<std::uint16_t>(token.value1));
    writer.u16(static_cast<std::uint16_t>(token.value2));
    writer.u32(token.value3);
    writer.u16(static_cast<std::uint16_t>(token.value4));
    writer.u32(detail::count32(token.properties.size()));
    detail::putValues16(writer, token.properties);
}

std::vector<std::uint8_t> writeToken(const Token& token) {
    BinaryWriter writer;
    writeToken(writer, token);
    return std::move(writer.bytes);
}

} // namespace wrn::xobj
