/*
 * Reads a counted list of group, instance and name records into entries, in stored order.
 */
#include "formats/code/namemap.h"

#include "formats/binary_reader.h"

#include <stdexcept>

namespace wrn::namemap {

std::vector<Entry> parse(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kSmallestEntry = 12;
    BinaryReader reader{bytes};
    std::uint32_t count = reader.u32();
    // An entry with an empty name takes three words, 12 bytes. Dividing avoids the overflow that
    // multiplying a corrupt count could cause.
    if (count > reader.left() / kSmallestEntry) throw std::runtime_error("NmaP: too many entries");
    std::vector<Entry> entries;
    entries.reserve(count);
    for (std::uint32_t index = 0; index < count; ++index) {
        Entry entry;
        entry.group = reader.u32();
        entry.instance = reader.u32();
        entry.name = reader.text(reader.u32());
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace wrn::namemap
