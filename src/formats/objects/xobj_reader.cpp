/*
 * Parses saved object records of many versions from bytes into a SavedObject. A BodyReader walks
 * the bytes once from front to back, with the version deciding which fields are present, so the
 * order of its reads is the stored layout and one misplaced read shifts everything after it. The
 * entry points share that body and differ around it: parseInto expects a name header and deals
 * with leftover bytes, while the embedded and archived forms have no name header and report how
 * many bytes they used.
 */
#include "formats/objects/xobj.h"

#include "formats/objects/xobj_io.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace wrn::xobj {
namespace detail {

void fail(const char* message) { throw std::runtime_error(message); }

// The span's length alone decides how much is consumed, two bytes a value, so the caller must size
// its destination first.
void fill16(BinaryReader& reader, std::span<std::int16_t> values) {
    std::span<const std::uint8_t> bytes = reader.bytes(2 * values.size());
    // A byte loop isn't vectorized, as its bytes may alias the values; the stored order is the host's here.
    if constexpr (std::endian::native == std::endian::little) {
        // An empty span may have a null data pointer, which memcpy must not be given even for zero
        // bytes.
        if (!bytes.empty()) std::memcpy(values.data(), bytes.data(), bytes.size());
    } else {
        // The low byte comes first: bytes 34 12 in hex give 0x34 | 0x1200, which is 0x1234.
        for (std::size_t at = 0; at < values.size(); ++at)
            values[at] = static_cast<std::int16_t>(bytes[2 * at] | bytes[2 * at + 1] << 8);
    }
}

std::vector<std::int16_t> values16(BinaryReader& reader, std::size_t count) {
    std::vector<std::int16_t> values(count);
    fill16(reader, values);
    return values;
}

std::vector<std::int16_t> counted16(BinaryReader& reader) {
    std::size_t count = reader.checkedCount(reader.i16(), 2);
    return values16(reader, count);
}

// The forms differ only in how the length is stored: SevenBit leaves it to varString, and the
// other reads a 32-bit length before the characters.
std::string readText(BinaryReader& reader, TextForm form) {
    if (form == TextForm::SevenBit) return reader.varString();
    return reader.text(reader.u32());
}

} // namespace detail

namespace {

using detail::TextForm;

enum class Form { Whole, Embedded, Archived };

struct BodyReader {
    BinaryReader& reader;
    std::uint32_t version;
    RecordKind kind;
    TextForm textForm;

    std::string text() { return detail::readText(reader, textForm); }

    void readFloats(SavedObject& object) {
        for (float& value : object.floats) {
            std::uint32_t bits = reader.u32();
            // Up to version 102 the word is a signed integer to convert; later it is the float's
            // own bit pattern. A word of 0xFFFFFFFF in version 102 gives -1.0, and 0x3F800000 in
            // version 103 gives 1.0.
            value = version <= 102 ? static_cast<float>(static_cast<std::int32_t>(bits)) : std::bit_cast<float>(bits);
        }
    }

    // Versions 0 to 10 kept fixed blocks of attributes, object values and data.
    void readOldLayout(SavedObject& object) {
        object.attributes = detail::values16(reader, 8);
        // Version 0 stores 32 values here, of which the first 8 are kept; the other 24 are still
        // read so that the data block starts at the right place.
        std::vector<std::int16_t> block = detail::values16(reader, version == 0 ? 32 : 8);
        std::copy_n(block.begin(), 8, object.blockA.begin());
        std::vector<std::int16_t> data = detail::values16(reader, version == 0 ? 32 : 36);
        std::copy(data.begin(), data.end(), object.data.begin());
    }

    void readValues(SavedObject& object) {
        // Versions 11 to 23 have eight attributes ahead of the single values, and later ones have
        // a counted list after them, so exactly one of the two attribute reads runs.
        if (version >= 11 && version <= 23) object.attributes = detail::values16(reader, 8);
        if (version >= 105) object.valueC = reader.u32();
        if (version >= 116) object.valueD = reader.u32();
        if (version >= 134) object.valueE = reader.u16();
        if (version >= 215) object.valueF = reader.u32();
        if (version >= 24) object.attributes = detail::counted16(reader);
        if (version >= 122) object.semiAttributes = detail::counted16(reader);
        detail::fill16(reader, object.blockA);
        detail::fill16(reader, std::span(object.data).first(dataCountForVersion(version)));
    }

    StackFrame readFrame() {
        StackFrame frame;
        for (int at = 0; at < 3; ++at)
            frame.head[at] = reader.i16();
        std::uint8_t localCount = reader.u8(); // the locals' count comes first, their values last
        std::uint8_t argumentCount = reader.u8();
        if (version >= 165) {
            frame.head[3] = reader.i16();
            frame.head[4] = reader.i16();
        }
        frame.arguments = detail::values16(reader, argumentCount);
        frame.locals = detail::values16(reader, localCount);
        frame.word = reader.u32();
        frame.extra = reader.i16();
        return frame;
    }

    Effect readEffect(std::uint16_t effectVersion) {
        Effect effect;
        effect.first = text();
        effect.second = text();
        effect.value1 = reader.u32();
        effect.value2 = reader.u32();
        if (effectVersion == 2) effect.flag = reader.u8();
        return effect;
    }

    TimerEntry readTimer() {
        TimerEntry timer;
        timer.value1 = reader.u32();
        timer.value2 = reader.u32();
        timer.value3 = reader.i16();
        timer.value4 = reader.u32();
        timer.value5 = reader.u32();
        timer.value6 = reader.u32();
        for (std::int16_t& value : timer.shorts)
            value = reader.i16();
        return timer;
    }

    // leastSize is the fewest bytes an item can take in storage. It must stay a lower bound for
    // every version and text form, and readItem must advance the reader past exactly one item.
    template <class Item> std::vector<Item> list(std::int64_t storedCount, std::size_t leastSize, auto readItem) {
        std::size_t count = reader.checkedCount(storedCount, leastSize);
        std::vector<Item> items;
        items.reserve(count);
        for (std::size_t at = 0; at < count; ++at)
            items.push_back(readItem());
        return items;
    }

    void readSlots(Tail& tail) {
        tail.slotMarker = reader.u16();
        if (tail.slotMarker == 0xFF9C) tail.slotMarkerExtra = reader.u16();
        // With the top bit set a counted list follows, and this includes 0xFF9C, whose extra word
        // comes first. Otherwise the marker is itself a count of pairs, so 3 means 6 values, and 0
        // means nothing follows.
        if (tail.slotMarker & 0x8000) {
            tail.slotValues = detail::counted16(reader);
        } else if (tail.slotMarker != 0) {
            std::size_t count = reader.checkedCount(2 * std::int64_t(tail.slotMarker), 2);
            tail.slotValues = detail::values16(reader, count);
        }
    }

    void readEffects(Tail& tail) {
        tail.effectFlag = reader.u16();
        // A zero flag is the whole block: no version or count follows it.
        if (tail.effectFlag == 0) return;
        tail.effectVersion = reader.u16();
        if (tail.effectVersion != 1 && tail.effectVersion != 2) detail::fail("XOBJ: effect list version not supported");
        tail.effects = list<Effect>(detail::signedCount(reader), 10, [&] { return readEffect(tail.effectVersion); });
    }

    // Filled where it lies: a tail built aside costs a move of every list it holds.
    void readTail(Tail& tail) {
        tail.token = readToken(reader, version);
        tail.lists = list<std::vector<std::int16_t>>(reader.i16(), 2, [&] { return detail::counted16(reader); });
        tail.listValues = detail::counted16(reader);
        tail.tailWord = reader.u32();
        tail.texts = list<std::string>(reader.i16(), 1, [&] { return text(); });
        tail.textWord = reader.u16();
        std::int64_t frameCount = detail::signedCount(reader);
        tail.stackWord = reader.u32();
        // An empty frame takes 14 bytes: three 16-bit heads, two count bytes, a 32-bit word and a
        // 16-bit extra.
        tail.stack = list<StackFrame>(frameCount, 14, [&] { return readFrame(); });
        tail.relationshipVersion = reader.u32();
        if (tail.relationshipVersion != 2 && tail.relationshipVersion != 3)
            detail::fail("XOBJ: relationship block version not supported");
        tail.relationships = list<std::uint32_t>(reader.u32(), 4, [&] { return reader.u32(); });
        readSlots(tail);
        readEffects(tail);
        // A tail exists from version 147 on, so versions 147 and 148 have neither overrides nor
        // timers.
        if (version >= 149) {
            tail.materialOverrides = list<MaterialOverride>(reader.i16(), 3, [&] {
                MaterialOverride entry;
                entry.first = text();
                entry.second = text();
                entry.third = text();
                return entry;
            });
        }
        if (version >= 150) tail.timers = list<TimerEntry>(reader.u32(), 38, [&] { return readTimer(); });
        if (kind == RecordKind::Xmto) {
            auto block = reader.bytes(kMaterialBlockSize);
            tail.materialBlock.assign(block.begin(), block.end());
        }
    }

    // Into a fresh record.
    void readBody(SavedObject& object) {
        object.version = version;
        readFloats(object);
        if (version >= 25) object.valueA = reader.u32();
        if (version < 47) reader.skip(2);
        object.valueB = reader.u16();
        if (version == 55) reader.skip(4);
        if (version <= 10) {
            readOldLayout(object);
            return;
        }
        readValues(object);
        // Must follow readValues, which fills at least 72 slots and would overwrite slot 57.
        if (version < 177) object.data[57] = 255;
        if (version < 102) return;
        detail::fill16(reader, object.blockB);
        if (version < 147) return;
        readTail(object.tail.emplace());
        if (kind == RecordKind::Person) object.person = detail::readPersonPart(reader, version);
    }
};

SavedObject readBody(BinaryReader& reader, std::uint32_t version, RecordKind kind, TextForm textForm) {
    SavedObject object;
    BodyReader{reader, version, kind, textForm}.readBody(object);
    return object;
}

} // namespace

std::size_t dataCountForVersion(std::uint32_t version) {
    struct Band {
        std::uint32_t last;
        std::size_t count;
    };
    static constexpr Band kBands[] = {{124, 72},  {125, 78},  {133, 79},  {136, 80},  {144, 83},
                                      {147, 84},  {151, 85},  {152, 86},  {162, 87},  {177, 88},
                                      {178, 98},  {181, 99},  {186, 101}, {187, 102}, {190, 103},
                                      {191, 104}, {197, 108}, {199, 111}, {200, 112}, {213, 113}};
    // The bands are in rising order of their last version, so the first one that reaches the
    // version is the right one: 130 passes 124 and 125 and stops at 133, giving 79. Anything above
    // 213 uses kDataSlots.
    for (const Band& band : kBands)
        if (version <= band.last) return band.count;
    return kDataSlots;
}

SavedObject parse(std::span<const std::uint8_t> bytes, std::uint32_t version, RecordKind kind) {
    SavedObject object;
    parseInto(object, bytes, version, kind);
    return object;
}

// The object should be fresh: fields that the version lacks aren't reset, and the body can leave
// it partly filled if it throws.
void parseInto(SavedObject& object, std::span<const std::uint8_t> bytes, std::uint32_t version, RecordKind kind) {
    BinaryReader reader{bytes};
    auto name = reader.bytes(kNameHeaderSize);
    BodyReader{reader, version, kind, TextForm::SevenBit}.readBody(object);
    std::copy(name.begin(), name.end(), object.name.begin());
    // The end of these records isn't known from the fields read, so the remaining bytes are kept
    // whole in trailing. In other records a leftover byte is an error.
    if (version < 147 || kind == RecordKind::Person) {
        auto rest = reader.bytes(reader.left());
        object.trailing.assign(rest.begin(), rest.end());
    } else if (reader.left() != 0) {
        detail::fail("XOBJ: data left after the record");
    }
}

SavedObject parseEmbedded(std::span<const std::uint8_t> bytes, std::uint32_t version, RecordKind kind,
                          std::size_t& consumed) {
    // The caller needs to know where the record ends, which the body can't tell for versions below
    // 147 or for persons.
    if (version < 147 || kind == RecordKind::Person) detail::fail("XOBJ: embedded record of unknown length");
    BinaryReader reader{bytes};
    SavedObject object = readBody(reader, version, kind, TextForm::SevenBit);
    // Set only once the body has been read, so it's unchanged if parsing throws.
    consumed = reader.pos;
    return object;
}

SavedObject parseArchived(std::span<const std::uint8_t> bytes, RecordKind kind, std::size_t& consumed) {
    if (kind == RecordKind::Person) detail::fail("XOBJ: archived record of unknown length");
    BinaryReader reader{bytes};
    // The caller gives no version here: archived records are read as kWrittenVersion, with 32-bit
    // text lengths.
    SavedObject object = readBody(reader, kWrittenVersion, kind, TextForm::U32);
    consumed = reader.pos;
    return object;
}

Tail::Tail() = default;
Tail::Tail(const Tail&) = default;
Tail::Tail(Tail&&) noexcept = default;
Tail& Tail::operator=(const Tail&) = default;
Tail& Tail::operator=(Tail&&) noexcept = default;
Tail::~Tail() = default;

PersonState::PersonState() = default;
PersonState::PersonState(const PersonState&) = default;
PersonState::PersonState(PersonState&&) noexcept = default;
PersonState& PersonState::operator=(const PersonState&) = default;
PersonState& PersonState::operator=(PersonState&&) noexcept = default;
PersonState::~PersonState() = default;

SavedObject::SavedObject() = default;
SavedObject::SavedObject(const SavedObject&) = default;
SavedObject::SavedObject(SavedObject&&) noexcept = default;
SavedObject& SavedObject::operator=(const SavedObject&) = default;
SavedObject& SavedObject::operator=(SavedObject&&) noexcept = default;
SavedObject::~SavedObject() = default;

} // namespace wrn::xobj
