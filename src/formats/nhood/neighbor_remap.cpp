/*
 * Walks past the lists that surround one id table and keeps only that table. Nothing marks where
 * the table starts, so each list before it must be skipped in order and at its right entry size.
 */
#include "formats/nhood/neighbor_remap.h"

#include "formats/binary_reader.h"

namespace wrn::neighbor_remap {
namespace {

// The count is read first, then 8 bytes for each pair: 3 pairs skip 24 bytes.
void skipPairs(BinaryReader& reader) { reader.skip(8 * reader.checkedCount(reader.u32(), 8)); }

void skipList(BinaryReader& reader) { reader.skip(4 * reader.checkedCount(reader.u32(), 4)); }

} // namespace

NeighborRemap parse(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    NeighborRemap remap;
    remap.table.max_load_factor(1.0f);
    remap.version = reader.u32();
    if (remap.version == 0) return remap;
    skipPairs(reader);
    // Versions 0 and 1 end before the table, so it stays empty.
    if (remap.version == 1) return remap;
    skipPairs(reader);
    skipList(reader);
    skipList(reader);
    skipPairs(reader);
    std::size_t count = reader.checkedCount(reader.u32(), 8);
    for (std::size_t at = 0; at < count; ++at) {
        std::uint32_t key = reader.u32();
        remap.table[key] = reader.u32();
    }
    skipPairs(reader);
    return remap;
}

} // namespace wrn::neighbor_remap
