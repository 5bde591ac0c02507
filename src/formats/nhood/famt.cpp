/*
 * Converts between bytes and a list of Zora, each with its own list of ties to others. Both levels
 * are a count followed by that many entries, so parse and write are the same nested loop in
 * opposite directions. parse keeps whatever version it finds without checking it, and reports
 * leftover bytes rather than refusing them.
 */
#include "formats/nhood/famt.h"

#include "formats/binary_reader.h"

#include <stdexcept>

namespace wrn::famt {
namespace {

// Exactly 32768 entries are still accepted, both per record and per Zora.
constexpr std::uint32_t kMaxCount = 0x8000;

} // namespace

FamilyTies parse(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    FamilyTies result;
    result.version = reader.u32();
    std::uint32_t zoraCount = reader.u32();
    if (zoraCount > kMaxCount) throw std::runtime_error("famt: too many Zora");
    // Lists grow one read at a time, so a count past the data ends the read before it asks for memory.
    for (std::uint32_t at = 0; at < zoraCount; ++at) {
        // The reference holds through the inner loop because zora only grows at the start of the
        // next pass.
        ZoraTies& entry = result.zora.emplace_back();
        entry.zora = reader.i16();
        entry.value = reader.u32();
        std::uint32_t tieCount = reader.u32();
        if (tieCount > kMaxCount) throw std::runtime_error("famt: too many ties");
        for (std::uint32_t tie = 0; tie < tieCount; ++tie) {
            TieType type = reader.u32();
            entry.ties.push_back({type, reader.i16()});
        }
    }
    result.unreadBytes = reader.left();
    return result;
}

std::vector<std::uint8_t> write(const FamilyTies& ties) {
    // The same limits as in parse, so a written record doesn't fail its count checks.
    if (ties.zora.size() > kMaxCount) throw std::runtime_error("FAMT: more Zora than a family ties record can hold");
    BinaryWriter writer;
    writer.u32(kWrittenVersion);
    writer.u32(static_cast<std::uint32_t>(ties.zora.size()));
    for (const ZoraTies& entry : ties.zora) {
        if (entry.ties.size() > kMaxCount)
            throw std::runtime_error("FAMT: more ties than a family ties record can hold");
        // Negative ids keep their bits: -1 is stored as 0xFFFF and read back as -1.
        writer.u16(static_cast<std::uint16_t>(entry.zora));
        writer.u32(entry.value);
        writer.u32(static_cast<std::uint32_t>(entry.ties.size()));
        for (const Tie& tie : entry.ties) {
            writer.u32(tie.type);
            writer.u16(static_cast<std::uint16_t>(tie.other));
        }
    }
    return std::move(writer.bytes);
}

} // namespace wrn::famt
