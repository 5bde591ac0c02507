/*
 * Reads and writes the wants-and-fears record along two paths. One, parse, accepts record versions
 * 0 to 6 with wants of any version up to 10, and throws on an unknown version. The other,
 * readRecord with writeRecord, handles just the current layout, so that what was read can be
 * written again without loss. Both read a want through readWant, where the want's own version
 * decides which fields are present; a wrong version check there shifts everything read after it.
 */
#include "formats/nhood/swaf.h"

#include "formats/binary_reader.h"
#include "formats/lot/build_record_frame.h"

#include <algorithm>
#include <stdexcept>

namespace wrn::swaf {
namespace {

constexpr std::uint32_t kMaxWants = 65536;
constexpr std::uint32_t kMaxSlots = 64;
constexpr std::uint32_t kWrittenHistoryVersion = 2;
// A version 10 want with argument type 0: version 4, id 2, instance 4, type 1, argument2 2, three
// numbers 12 and the closing byte 1 make 26 bytes.
constexpr std::size_t kSmallestWant = 26;

// Type-6 wants before want version 10 store an index into this list, counted from 1.
constexpr std::uint32_t kOldTypeSixArguments[] = {0xD05FDB91, 0x905FDBB5, 0x505FDBC6, 0xB05FDC1B,
                                                  0x505FDC28, 0x105FDC52, 0x705FDC8F, 0x305FDC9F};

// Fields that the want's version does not store keep their defaults. For example, type 3 reads
// nothing in version 1, a 32-bit argument in version 2, and both arguments from version 3 on.
void readArgument(BinaryReader& reader, Want& want) {
    const std::uint32_t v = want.version;
    switch (want.argumentType) {
    case 0:
        if (v >= 7) want.argument2 = reader.i16();
        break;
    case 1:
        want.argument = reader.i16();
        if (v >= 8) want.argument2 = reader.i16();
        break;
    case 2:
        want.argument = reader.i32();
        if (v >= 3) want.argument2 = reader.i16();
        break;
    case 3:
        if (v >= 2) want.argument = reader.i32();
        if (v >= 3) want.argument2 = reader.i16();
        break;
    case 4:
        if (v >= 2) {
            want.argument = reader.i16();
            want.argument2 = reader.i16();
        }
        break;
    case 5:
        if (v >= 2) {
            want.argument = reader.i32();
            want.argument2 = reader.i16();
        }
        break;
    default: // 6
        if (v >= 10) {
            want.argument = reader.i32();
        } else if (v >= 2) {
            // The index is consumed whatever its value; 3 gives 0x505FDBC6, while 0 or 9 leaves
            // the argument at 0.
            std::uint16_t index = reader.u16();
            if (index >= 1 && index <= 8) want.argument = static_cast<std::int32_t>(kOldTypeSixArguments[index - 1]);
        }
        if (v >= 2) want.argument2 = reader.i16();
        break;
    }
}

Want readWant(BinaryReader& reader) {
    Want want;
    want.version = reader.u32();
    if (want.version > 10) throw std::runtime_error("swaf: unknown want version");
    want.id = reader.i16();
    want.instance = reader.u32();
    want.argumentType = reader.u8();
    if (want.argumentType > 6) throw std::runtime_error("swaf: unknown argument type");
    readArgument(reader, want);
    // One number is stored up to version 5, two in versions 6 to 8 and three from version 9. The
    // vector's size therefore tells which layout was read, and writeWant insists on three.
    want.numbers.push_back(reader.u32());
    if (want.version >= 6) want.numbers.push_back(reader.u32());
    if (want.version >= 9) want.numbers.push_back(reader.u32());
    if (want.version >= 5) want.closingByte = reader.u8();
    return want;
}

std::vector<Want> readWants(BinaryReader& reader) {
    std::uint32_t count = reader.u32();
    if (count > kMaxWants) throw std::runtime_error("swaf: too many wants");
    std::vector<Want> wants;
    for (std::uint32_t at = 0; at < count; ++at)
        wants.push_back(readWant(reader));
    return wants;
}

// The stored layout holds only wants of the current want version.
bool readCurrentWants(BinaryReader& reader, std::vector<Want>& wants) {
    // The list is sized before its wants are read, so after a false return it still holds default
    // wants; readStored then drops the whole record.
    wants.resize(reader.checkedCount(reader.u32(), kSmallestWant));
    for (Want& want : wants) {
        want = readWant(reader);
        if (want.version != kWrittenWantVersion) return false;
    }
    return true;
}

// Gives nothing for whatever writeRecord could not reproduce, such as an older version or a flag
// word other than 0 or 1.
std::optional<Record> readStored(BinaryReader& reader) {
    if (reader.u32() != kWrittenVersion) return std::nullopt;
    Record record;
    std::uint32_t flag = reader.u32();
    if (flag > 1) return std::nullopt;
    if (flag == 1) {
        record.firstWant = readWant(reader);
        if (record.firstWant->version != kWrittenWantVersion) return std::nullopt;
    }
    record.wantSlots = reader.u32();
    if (!readCurrentWants(reader, record.wants)) return std::nullopt;
    record.fearSlots = reader.u32();
    if (!readCurrentWants(reader, record.fears)) return std::nullopt;
    // Stored in 32 bits but kept in 16. A stored 0xFFFFFFFF is -1 and passes, while 40000 would
    // lose bits and is refused.
    auto slotValue = reader.i32();
    if (slotValue < -32768 || slotValue > 32767) return std::nullopt;
    record.slotValue = static_cast<std::int16_t>(slotValue);
    if (reader.u32() != kWrittenHistoryVersion) return std::nullopt;
    record.historyValue = reader.u32();
    // A group takes at least 8 bytes: its key and the count of its wants.
    record.history.resize(reader.checkedCount(reader.u32(), 8));
    for (auto& [key, wants] : record.history) {
        key = reader.u32();
        if (!readCurrentWants(reader, wants)) return std::nullopt;
    }
    return record;
}

// The checks come before the first byte of the want is appended. The version written is the
// current one, whatever want.version says.
void writeWant(BinaryWriter& writer, const Want& want) {
    if (want.argumentType > 6) throw std::runtime_error("swaf: a want type the game does not write");
    // Types 1 and 4 have a 16-bit argument in the current layout, so 40000 throws here instead of
    // being cut, and -5 goes out as 0xFFFB. Type 0 stores no argument, just argument2.
    bool narrow = want.argumentType == 1 || want.argumentType == 4;
    if (narrow && (want.argument < -32768 || want.argument > 32767))
        throw std::runtime_error("SWAF: a want's argument does not fit its 16 bits");
    if (want.numbers.size() != 3) throw std::runtime_error("swaf: a want without its three numbers");
    writer.u32(kWrittenWantVersion);
    writer.u16(static_cast<std::uint16_t>(want.id));
    writer.u32(want.instance);
    writer.bytes.push_back(want.argumentType);
    if (narrow)
        writer.u16(static_cast<std::uint16_t>(want.argument));
    else if (want.argumentType != 0)
        writer.u32(static_cast<std::uint32_t>(want.argument));
    writer.u16(static_cast<std::uint16_t>(want.argument2));
    for (std::uint32_t number : want.numbers)
        writer.u32(number);
    writer.bytes.push_back(want.closingByte);
}

void writeWantList(BinaryWriter& writer, const std::vector<Want>& wants) {
    buildframe::writeCount(writer, wants.size());
    for (const Want& want : wants)
        writeWant(writer, want);
}

} // namespace

WantsAndFears parse(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    WantsAndFears result;
    result.version = reader.u32();
    const std::uint32_t version = result.version;
    if (version > 6) throw std::runtime_error("swaf: unknown version");
    // The flag word exists from version 3 on; the order of the two conditions keeps older records
    // from losing a word to it. Here any nonzero flag announces a want.
    if (version >= 3 && reader.u32() != 0) result.firstWant = readWant(reader);
    if (version >= 2) result.wantSlots = reader.u32();
    result.wants = readWants(reader);
    if (version >= 2) result.fearSlots = reader.u32();
    result.fears = readWants(reader);
    if (version >= 4) result.slotValue = reader.u32();
    result.historyVersion = reader.u32();
    if (result.historyVersion >= 3) throw std::runtime_error("swaf: unknown history version");
    if (result.historyVersion == 2) result.historyValue = reader.u32();
    std::uint32_t groups = reader.u32();
    if (groups > kMaxWants) throw std::runtime_error("swaf: too many history groups");
    for (std::uint32_t at = 0; at < groups; ++at) {
        std::uint32_t key = reader.u32();
        std::vector<Want> wants = readWants(reader);
        // Two groups of key 7 with 2 and 3 wants become one of 5. An empty group still creates its
        // key. The Record path keeps such groups apart, because it must write them back as they
        // were.
        std::vector<Want>& joined = result.history[key];
        joined.insert(joined.end(), wants.begin(), wants.end());
    }
    result.unreadBytes = reader.left();
    return result;
}

Slots slots(const WantsAndFears& wantsAndFears) {
    // Versions 0 and 1 store no slot counts, so fixed ones are given.
    if (wantsAndFears.version < 2) return {4, 3, 1};
    Slots result{std::min(wantsAndFears.wantSlots, kMaxSlots), std::min(wantsAndFears.fearSlots, kMaxSlots), 1};
    // The low 16 bits count as a signed number and 1 is added: a slot value of 2 gives 3, and
    // 0xFFFFFFFF gives 0. Versions 2 and 3 keep the 1 set above.
    if (wantsAndFears.version >= 4) result.third = static_cast<std::int16_t>(wantsAndFears.slotValue) + 1;
    return result;
}

// Read errors thrown as runtime_error become an empty result, and *unread is set just when a
// record is returned.
std::optional<Record> readRecord(std::span<const std::uint8_t> bytes, std::size_t* unread) {
    try {
        BinaryReader reader{bytes};
        std::optional<Record> record = readStored(reader);
        if (!record) return std::nullopt;
        if (!unread && reader.left() != 0) return std::nullopt;
        if (unread) *unread = reader.left();
        return record;
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

// The order of the fields must mirror readStored. Throws when a want does not fit the layout.
std::vector<std::uint8_t> writeRecord(const Record& record) {
    BinaryWriter writer;
    writer.u32(kWrittenVersion);
    writer.u32(record.firstWant ? 1 : 0);
    if (record.firstWant) writeWant(writer, *record.firstWant);
    writer.u32(record.wantSlots);
    writeWantList(writer, record.wants);
    writer.u32(record.fearSlots);
    writeWantList(writer, record.fears);
    // Widened with its sign, so -1 becomes 0xFFFFFFFF and passes the range check in readStored
    // again.
    writer.u32(static_cast<std::uint32_t>(std::int32_t(record.slotValue)));
    writer.u32(kWrittenHistoryVersion);
    writer.u32(record.historyValue);
    buildframe::writeCount(writer, record.history.size());
    for (const auto& [key, wants] : record.history) {
        writer.u32(key);
        writeWantList(writer, wants);
    }
    return std::move(writer.bytes);
}

} // namespace wrn::swaf
