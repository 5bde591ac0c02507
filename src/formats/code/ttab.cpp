/*
 * Decodes an interaction table in one forward pass: the name header, one of two version headers,
 * the interactions, then perhaps a trailer. The version found in the header is handed down to
 * every interaction, and the readers branch on it. Fields carry no tags or lengths, so a wrong
 * branch or a swapped read shifts everything after it. Lookup by number is a plain scan over the
 * finished table.
 */
#include "formats/code/ttab.h"

#include "formats/binary_reader.h"

#include <algorithm>
#include <stdexcept>

namespace wrn::ttab {
namespace {

constexpr std::uint32_t kMaxCount = 65536;
constexpr std::size_t kEntrySize = 6;
// Action and check tree, flags, number, attenuation code and value, autonomy, joining index.
constexpr std::size_t kSmallestInteraction = 28;

// First versions that store each field or switch a layout.
constexpr std::uint32_t kGroupCounts = 0x44;
constexpr std::uint32_t kDisplayType = 0x45;
constexpr std::uint32_t kFacialAnimation = 0x46;
constexpr std::uint32_t kRepeatMultiplier = 0x4A;
constexpr std::uint32_t kObjectType = 0x4C;
constexpr std::uint32_t kPlainFlags = 0x52;
constexpr std::uint32_t kElevenGroups = 0x53;
constexpr std::uint32_t kCountedGroups = 0x54;
constexpr std::uint32_t kTrailer = 0x47;

// A count of exactly 65536 still passes. The limit bounds one loop at a time, not the total across
// nested lists.
std::uint32_t readCount(BinaryReader& reader) {
    std::uint32_t count = reader.u32();
    if (count > kMaxCount) throw std::runtime_error("ttab: count too large");
    return count;
}

// From the counted-group layout on, an entry stores its personality type first.
MotiveEffect readEffect(BinaryReader& reader, std::uint32_t version) {
    MotiveEffect effect;
    // Both layouts take six bytes: version 0x53 stores minimum, delta, type and version 0x54
    // stores type, minimum, delta.
    if (version >= kCountedGroups) effect.personalityType = reader.i16();
    effect.minimum = reader.i16();
    effect.delta = reader.i16();
    if (version < kCountedGroups) effect.personalityType = reader.i16();
    return effect;
}

// Never reserves more entries than the bytes left could hold, whatever the count says.
std::vector<MotiveEffect> readEffects(BinaryReader& reader, std::uint32_t count, std::uint32_t version) {
    std::vector<MotiveEffect> effects;
    // A count of 1000 with 60 bytes left reserves 10 entries, yet the loop below still asks for
    // all 1000.
    effects.reserve(std::min<std::size_t>(count, reader.left() / kEntrySize));
    for (std::uint32_t i = 0; i < count; ++i)
        effects.push_back(readEffect(reader, version));
    return effects;
}

// Each count sits directly before the items it covers, so it is read at the moment its loop
// starts. Pet data nests one level deeper: pet groups, then motives, then entries.
void readCountedGroups(BinaryReader& reader, Interaction& interaction, std::uint32_t version) {
    for (std::uint32_t groups = readCount(reader); groups > 0; --groups)
        interaction.motiveEffects.push_back(readEffects(reader, readCount(reader), version));
    for (std::uint32_t petGroups = readCount(reader); petGroups > 0; --petGroups) {
        auto& motives = interaction.petMotiveEffects.emplace_back();
        for (std::uint32_t motiveCount = readCount(reader); motiveCount > 0; --motiveCount)
            motives.push_back(readEffects(reader, readCount(reader), version));
    }
}

Interaction readInteraction(BinaryReader& reader, std::uint32_t version) {
    Interaction interaction;
    interaction.actionTree = reader.u16();
    interaction.checkTree = reader.u16();
    // Before version 0x54 the group counts come ahead of the fixed fields while their entries come
    // after them, so they are held here meanwhile. Below 0x44 there is one count, from 0x44 to
    // 0x52 seven, and at 0x53 eleven.
    std::vector<std::uint32_t> groupCounts;
    if (version < kGroupCounts) {
        groupCounts.push_back(readCount(reader));
    } else if (version < kCountedGroups) {
        groupCounts.resize(version == kElevenGroups ? 11 : 7);
        for (std::uint32_t& count : groupCounts)
            count = readCount(reader);
    }
    interaction.flags = reader.u32();
    // Older tables get bits 4 and 6 inverted: a stored 0x10 becomes 0x40. Other bits pass
    // unchanged.
    if (version < kPlainFlags) interaction.flags ^= 0x50;
    interaction.number = reader.u32();
    interaction.attenuationCode = reader.u32();
    interaction.attenuationValue = reader.f32();
    interaction.autonomy = reader.u32();
    interaction.joiningIndex = reader.u32();
    if (version >= kDisplayType) interaction.displayType = reader.i16();
    if (version >= kFacialAnimation) interaction.facialAnimation = reader.u32();
    if (version >= kRepeatMultiplier) interaction.repeatMultiplier = reader.f32();
    if (version >= kObjectType) {
        interaction.objectType = reader.u32();
        interaction.modelTable = reader.u32();
    }
    if (version >= kCountedGroups) {
        readCountedGroups(reader, interaction, version);
    } else {
        for (std::uint32_t count : groupCounts)
            interaction.motiveEffects.push_back(readEffects(reader, count, version));
    }
    return interaction;
}

// The trailer is either a u32 that counts the rest, or a length-prefixed text.
void readTrailer(BinaryReader& reader, InteractionTable& table) {
    if (reader.left() >= 4) {
        // Peeks through a copy, so the reader stays put if the guess fails. With 24 bytes left, a
        // first value of 20 marks the counted form and the last 20 bytes are the text.
        BinaryReader peek = reader;
        if (peek.u32() == reader.left() - 4) {
            reader.skip(4);
            table.trailerText = reader.text(reader.left());
            return;
        }
    }
    table.trailerText = reader.varString();
}

} // namespace

InteractionTable parse(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    InteractionTable table;
    table.name = reader.nameHeader();
    std::uint16_t first = reader.u16();
    std::uint16_t second = reader.u16();
    // Both words must be 0xFFFF to select the extended header; otherwise the first is the count
    // and the second the version.
    bool extended = first == 0xFFFF && second == 0xFFFF;
    std::uint16_t count = first;
    if (extended) {
        table.version = reader.u32();
        reader.skip(4);
        count = reader.u16();
    } else {
        table.version = second;
        if (table.version <= 7) throw std::runtime_error("ttab: unknown version");
        // In the short header, version 8 goes straight on to the interactions, while later
        // versions have one more byte first.
        if (table.version >= 9) reader.skip(1);
    }
    // Caps the reservation by the bytes left: a count of 5000 with 280 bytes remaining reserves
    // 10.
    table.interactions.reserve(std::min<std::size_t>(count, reader.left() / kSmallestInteraction));
    for (std::uint16_t i = 0; i < count; ++i)
        table.interactions.push_back(readInteraction(reader, table.version));
    if (extended && table.version >= kTrailer && reader.left() > 0) readTrailer(reader, table);
    table.trailingBytes = reader.left();
    return table;
}

// The pointer refers into the table's own vector, so it dies with the table or when that vector
// reallocates.
const Interaction* find(const InteractionTable& table, std::uint32_t number) {
    auto found = std::find_if(table.interactions.begin(), table.interactions.end(),
                              [&](const Interaction& interaction) { return interaction.number == number; });
    return found == table.interactions.end() ? nullptr : &*found;
}

} // namespace wrn::ttab
