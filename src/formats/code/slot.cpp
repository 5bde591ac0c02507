/*
 * Reads a slot resource into a list of entries and answers questions about its container slots.
 * parse finds the magic at one of two places, checks version and count, and works out the entry
 * size from the bytes that remain. Depending on size and version, an entry is read whole or only
 * for its type. settleContainerSlot and containerKindHeights work on the kind of a container slot
 * and are not called by parse.
 */
#include "formats/code/slot.h"

#include "formats/binary_reader.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace wrn::slot {
namespace {

constexpr std::uint32_t kMagic = 0x534C4F54;
constexpr std::size_t kMagicAt = 64;
constexpr std::size_t kLateMagicAt = 72; // some files carry 8 more bytes before the magic
constexpr std::uint32_t kNewestVersion = 0x47;
constexpr std::uint32_t kMaxEntries = 4096;
constexpr std::size_t kFullEntrySize = 78;
constexpr std::uint32_t kFullForm = 0x41;    // first version whose 78-byte entries are read whole
constexpr std::uint32_t kFloatRanges = 0x43; // ranges are fixed-point before it
constexpr float kFixedScale = 1.0f / 16.0f;  // fixed-point numbers have 4 fraction bits

[[noreturn]] void fail(const char* what) { throw std::runtime_error(std::string("slot: ") + what); }

float storedFloat(BinaryReader& reader) {
    float value = reader.f32();
    // Keeps NaN and infinity out of the entries; one such number fails the whole resource.
    if (!std::isfinite(value)) fail("bad number");
    return value;
}

// A stored 24 gives 1.5.
float fixedPoint(BinaryReader& reader) { return static_cast<float>(reader.i32()) * kFixedScale; }

float rangeOrFixed(BinaryReader& reader, bool isFloat) { return isFloat ? storedFloat(reader) : fixedPoint(reader); }

// Reads a 16-bit type and nineteen 32-bit fields, 78 bytes in all. The order of the reads is the
// file's layout and differs from the member order in Entry, so they must not be rearranged.
Entry readFullEntry(BinaryReader& reader, std::uint32_t version) {
    Entry entry;
    bool oldOffsets = version < kNewestVersion;
    entry.type = reader.u16();
    // Before the newest version the offsets are floats too, but count sixteenths: a stored 16.0
    // gives 1.0.
    entry.x = storedFloat(reader) * (oldOffsets ? kFixedScale : 1.0f);
    entry.y = storedFloat(reader) * (oldOffsets ? kFixedScale : 1.0f);
    entry.height = storedFloat(reader);
    entry.distance1 = reader.i32();
    entry.distance2 = reader.i32();
    entry.distance3 = reader.i32();
    entry.routeFlags = reader.u32();
    entry.stored9 = reader.u32();
    entry.range1 = rangeOrFixed(reader, version >= kFloatRanges);
    entry.range2 = rangeOrFixed(reader, version >= kFloatRanges);
    entry.range3 = rangeOrFixed(reader, version >= kFloatRanges);
    entry.stored13 = reader.u32();
    entry.targetFlags = reader.u32();
    entry.stored15 = storedFloat(reader);
    entry.containerKind = reader.u32();
    entry.stored17 = reader.u32();
    entry.stored18 = rangeOrFixed(reader, !oldOffsets);
    entry.bone = reader.u32();
    entry.stored20 = reader.u32();
    return entry;
}

std::uint32_t wordAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    BinaryReader reader{bytes};
    reader.pos = at;
    return reader.u32();
}

} // namespace

std::size_t Slots::containerCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries.begin(), entries.end(), [](const Entry& entry) { return entry.type == 0; }));
}

std::uint32_t Slots::containerBone(std::size_t n) const {
    for (const Entry& entry : entries) {
        if (entry.type != 0) continue;
        // n counts down over container slots only. With types 0, 3, 0 and n = 1, the bone of the
        // third entry is returned.
        if (n == 0) return entry.bone;
        --n;
    }
    return 0xFFFFFFFF;
}

Slots parse(std::span<const std::uint8_t> bytes) {
    // The 16 bytes cover the magic, the version, a skipped word and the count, so the header reads
    // below stay within the data.
    if (bytes.size() < kMagicAt + 16) fail("bad magic");
    BinaryReader reader{bytes};
    reader.pos = kMagicAt;
    if (wordAt(bytes, kMagicAt) != kMagic) {
        if (bytes.size() < kLateMagicAt + 16 || wordAt(bytes, kLateMagicAt) != kMagic) fail("bad magic");
        reader.pos = kLateMagicAt;
    }
    reader.skip(4);

    Slots slots;
    slots.version = reader.u32();
    if (slots.version == 0 || slots.version > kNewestVersion) fail("unsupported version");
    reader.skip(4);
    std::uint32_t count = reader.u32();
    if (count > kMaxEntries) fail("too many entries");
    // Also keeps the division below from dividing by zero.
    if (count == 0) return slots;

    // The entry size is not stored but derived: 156 bytes left for 2 entries give 78. A remainder,
    // or entries too small for their 16-bit type, are refused.
    std::size_t entrySize = reader.left() / count;
    if (reader.left() % count != 0 || entrySize < 2) fail("entries of unequal size");
    bool fullForm = entrySize == kFullEntrySize && slots.version >= kFullForm;
    slots.entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (fullForm) {
            slots.entries.push_back(readFullEntry(reader, slots.version));
        } else {
            Entry entry;
            entry.type = reader.u16();
            // Passes over the rest of the entry, so its other members keep their defaults.
            reader.skip(entrySize - 2);
            slots.entries.push_back(entry);
        }
    }
    return slots;
}

void settleContainerSlot(Entry& entry) {
    // Kind 0 is settled by height: 1 at height zero, otherwise 5, which has no standard height and
    // so keeps the stored one.
    if (entry.containerKind == 0) entry.containerKind = entry.height == 0.0f ? 1 : 5;
    switch (entry.containerKind) {
    case 1:
        entry.height = 0.0f;
        break;
    case 2:
        entry.height = 2.5f;
        break;
    case 3:
        entry.height = 4.15f;
        break;
    case 4:
        entry.height = 5.15f;
        break;
    case 8:
        entry.height = 4.15f;
        break;
    default:
        break;
    }
}

std::uint32_t containerKindHeights(int kind) {
    if (kind == 13) return 0xFFFFFFFF;
    // Keeps the shift between 0 and 31. Kind 3 gives 4 and kind 32 gives 0x80000000.
    if (kind < 1 || kind > 32) return 0;
    return std::uint32_t(1) << (kind - 1);
}

} // namespace wrn::slot
