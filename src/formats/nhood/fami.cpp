/*
 * Reads and writes two separate records, a household and a family history. The household's parse
 * accepts many versions, filling in fields that older ones lack, and counts leftover bytes instead
 * of refusing them. The history's reader is strict: it accepts one version and gives up on
 * anything writeHistory couldn't reproduce byte for byte. Each writer has to follow its reader's
 * field order exactly, as nothing in the data marks where a field begins.
 */
#include "formats/nhood/fami.h"

#include "formats/binary_reader.h"
#include "formats/lossless_read.h"
#include "formats/lot/build_record_frame.h"

#include <stdexcept>

namespace wrn::fami {
namespace {

constexpr std::uint32_t kMaxMembers = 0x8000;
// An item without texts: 16 bytes of values16, 8 for valueA and valueB, 4 of pairValues, 10
// reserved, 32 of values32, 6 of endValues, 3 switches and a 4-byte text count make 83.
constexpr std::size_t kSmallestHistoryItem = 83;

// False for anything writeHistory would not give back the same.
bool readItem(BinaryReader& reader, HistoryItem& item) {
    for (std::int16_t& value : item.values16)
        value = reader.i16();
    item.valueA = reader.u32();
    item.valueB = reader.u32();
    for (std::int16_t& value : item.pairValues)
        value = reader.i16();
    // The reserved values have no place in HistoryItem and are written as zeros, so any other
    // value would be lost.
    for (int reserved = 0; reserved < 5; ++reserved)
        if (reader.u16() != 0) return false;
    for (std::uint32_t& value : item.values32)
        value = reader.u32();
    for (std::int16_t& value : item.endValues)
        value = reader.i16();
    for (bool& on : item.switches) {
        std::uint8_t stored = reader.u8();
        // A bool can only give back 0 or 1, so a stored 2 would come back as 1.
        if (stored > 1) return false;
        on = stored == 1;
    }
    // An empty text still takes the 4 bytes of its length.
    item.texts.resize(reader.checkedCount(reader.u32(), 4));
    for (std::string& text : item.texts)
        text = reader.text(reader.u32());
    return true;
}

std::optional<History> readWholeHistory(BinaryReader& reader) {
    // The reads run left to right and stop at the first mismatch, so the order of these tests is
    // the layout: three 32-bit values after the magic's place in front would shift the rest.
    if (reader.u32() != kHistoryMagic || reader.u32() != kWrittenVersion || reader.u32() != 0 || reader.u8() != 0)
        return std::nullopt;
    History history(reader.checkedCount(reader.u32(), kSmallestHistoryItem));
    for (HistoryItem& item : history)
        if (!readItem(reader, item)) return std::nullopt;
    if (reader.left() != 0) return std::nullopt;
    return history;
}

void writeText(BinaryWriter& writer, const std::string& text) {
    // Without this check the cast below would cut the length and the reader would take the rest of
    // the text for other fields.
    if (text.size() > 0xFFFFFFFFu) throw std::runtime_error("a text is too long to write");
    writer.u32(static_cast<std::uint32_t>(text.size()));
    writer.bytes.insert(writer.bytes.end(), text.begin(), text.end());
}

} // namespace

// Each version test decides whether bytes are consumed, so one wrong bound misreads all later
// fields. Version 78, for example, stores value9 but not value10, leaves value4 at 0, and copies
// currentLot to vacationLot and funds to secondFunds.
Family parse(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    Family family;
    family.magic = reader.u32();
    if (family.magic != kResourceType) throw std::runtime_error("fami: bad magic");
    family.version = reader.u32();
    const std::uint32_t version = family.version;
    if (version <= 6) throw std::runtime_error("fami: version too old");
    family.value1 = reader.u32();
    family.currentLot = reader.u32();
    family.vacationLot = version >= 80 ? reader.u32() : family.currentLot;
    if (version >= 85) family.value4 = reader.u32();
    family.value5 = reader.u32();
    family.funds = reader.i32();
    // Versions 7 to 76 have 4 more bytes here, which are not kept.
    if (version < 77) reader.skip(4);
    family.value7 = reader.u32();
    family.value8 = reader.u32();
    std::uint32_t memberCount = reader.u32();
    if (memberCount > kMaxMembers) throw std::runtime_error("fami: too many members");
    // Grown one read at a time, so a count past the data ends the read before it asks for memory.
    for (std::uint32_t at = 0; at < memberCount; ++at)
        family.members.push_back(reader.u32());
    if (version >= 75) family.value9 = reader.u32();
    if (version >= 79) family.value10 = reader.u32();
    family.secondFunds = version >= 81 ? reader.i32() : family.funds;
    family.unreadBytes = reader.left();
    return family;
}

// The family's own magic and version are ignored. A family parsed from an older version is written
// with its copied and zero fields as stored values.
std::vector<std::uint8_t> write(const Family& family) {
    BinaryWriter writer;
    writer.u32(kResourceType);
    writer.u32(kWrittenVersion);
    for (std::uint32_t value : {family.value1, family.currentLot, family.vacationLot, family.value4, family.value5,
                                static_cast<std::uint32_t>(family.funds), family.value7, family.value8})
        writer.u32(value);
    buildframe::writeCount(writer, family.members.size());
    for (std::uint32_t member : family.members)
        writer.u32(member);
    writer.u32(family.value9);
    writer.u32(family.value10);
    writer.u32(static_cast<std::uint32_t>(family.secondFunds));
    return std::move(writer.bytes);
}

std::optional<History> readHistory(std::span<const std::uint8_t> bytes) {
    return readOrNothing(bytes, readWholeHistory);
}

// Produces the fixed values that readWholeHistory and readItem insist on: the zeros after the
// version, the five reserved zeros and switches of 0 or 1.
std::vector<std::uint8_t> writeHistory(const History& history) {
    BinaryWriter writer;
    writer.u32(kHistoryMagic);
    writer.u32(kWrittenVersion);
    writer.u32(0);
    writer.bytes.push_back(0);
    buildframe::writeCount(writer, history.size());
    for (const HistoryItem& item : history) {
        for (std::int16_t value : item.values16)
            writer.u16(static_cast<std::uint16_t>(value));
        writer.u32(item.valueA);
        writer.u32(item.valueB);
        for (std::int16_t value : item.pairValues)
            writer.u16(static_cast<std::uint16_t>(value));
        for (int reserved = 0; reserved < 5; ++reserved)
            writer.u16(0);
        for (std::uint32_t value : item.values32)
            writer.u32(value);
        for (std::int16_t value : item.endValues)
            writer.u16(static_cast<std::uint16_t>(value));
        for (bool on : item.switches)
            writer.bytes.push_back(on ? 1 : 0);
        buildframe::writeCount(writer, item.texts.size());
        for (const std::string& text : item.texts)
            writeText(writer, text);
    }
    return std::move(writer.bytes);
}

} // namespace wrn::fami
