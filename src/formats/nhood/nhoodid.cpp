/*
 * Reads the id record front to back, with the version deciding which fields are stored; fields a
 * version lacks keep their defaults or are derived from the type.
 */
#include "formats/nhood/nhoodid.h"

#include "formats/binary_reader.h"

namespace wrn::nhoodid {
namespace {

std::string text(BinaryReader& reader) { return reader.text(reader.checkedCount(reader.u32(), 1)); }

std::uint32_t kindOfType(std::uint32_t type) {
    if (type >= 5 && type <= 7) return 10;
    if (type == 3) return 2;
    if (type == 2) return 1;
    return 0;
}

} // namespace

NeighborhoodId parse(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    NeighborhoodId hood;
    hood.version = reader.u32();
    const std::uint32_t version = hood.version;
    // Versions 0 and 1 have one more text before the name; it is read only to get past it.
    if (version <= 1) text(reader);
    hood.name = text(reader);
    hood.id = reader.u32();
    if (version < 4) return hood;
    hood.type = reader.u32();
    // Type 6 gives kind 10, for example. From version 8 the stored kind is read instead.
    if (version <= 7) hood.kind = kindOfType(hood.type);
    if (version <= 5 && hood.type == 3) hood.value6 = 1;
    if (version >= 5) hood.secondName = text(reader);
    if (version >= 6) hood.value6 = reader.u32();
    if (version >= 7) hood.value7 = reader.u32();
    if (version >= 8) hood.kind = reader.u32();
    if (version >= 9) hood.value9 = reader.u32();
    // The cast keeps the sign: a stored 0xFF becomes -1, not 255.
    if (version >= 10)
        for (std::int32_t& value : hood.smallValues)
            value = static_cast<std::int8_t>(reader.u8());
    return hood;
}

} // namespace wrn::nhoodid
