/*
 * Serialises specs of object code resources into bytes, low byte first. Each resource function
 * chains appends on one `CodeBytes`, so the order of calls is the file layout, and version checks
 * decide which fields appear. Fields written through the count methods also leave their offset
 * behind, which `withCounts` uses to overwrite them later. Where a spec has an optional `count`,
 * it replaces the stored number without changing the entries written, so the two can disagree.
 */
#include "support/object_code_builder.h"

#include "support/rcol_builder.h"

#include <algorithm>
#include <bit>

namespace wrn::test {

CodeBytes& CodeBytes::u8(std::uint8_t value) {
    bytes.push_back(value);
    return *this;
}

// 0x1234 becomes 34 12; the cast keeps the low eight bits of each part.
CodeBytes& CodeBytes::u16(std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    return *this;
}

CodeBytes& CodeBytes::u32(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    return *this;
}

// Stores the IEEE bit pattern, not a converted number: 1.0f is 0x3F800000, written 00 00 80 3F.
CodeBytes& CodeBytes::f32(float value) { return u32(std::bit_cast<std::uint32_t>(value)); }

// `more` must not be this object's own `bytes`, since a vector can't insert a range of itself.
CodeBytes& CodeBytes::raw(const Bytes& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
}

// Longer text is cut at 64 bytes, and text of exactly 64 leaves no zero at the end.
CodeBytes& CodeBytes::name(std::string_view text) {
    Bytes field(64, 0);
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), 64), field.begin());
    return raw(field);
}

CodeBytes& CodeBytes::count8(std::uint8_t value) {
    // Recorded before the write, while the size still equals the offset of the field's first byte.
    counts.push_back({bytes.size(), 1});
    return u8(value);
}

CodeBytes& CodeBytes::count16(std::uint16_t value) {
    counts.push_back({bytes.size(), 2});
    return u16(value);
}

CodeBytes& CodeBytes::count32(std::uint32_t value) {
    counts.push_back({bytes.size(), 4});
    return u32(value);
}

// Works on a copy, so one fixture can be damaged repeatedly. Each field takes as many low bytes as
// it is wide: 0x1FFFF puts FF FF into a 2-byte count.
Bytes withCounts(const CodeBytes& fixture, std::uint32_t value) {
    Bytes bytes = fixture.bytes;
    for (const CodeBytes::Count& count : fixture.counts)
        for (int i = 0; i < count.width; ++i)
            bytes.at(count.offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
}

// Returns plain bytes, so no count offsets come with them.
Bytes namedHex(std::string_view name, std::string_view hex) {
    CodeBytes out;
    return out.name(name).raw(fromHex(hex)).bytes;
}

// The format decides the node size: 12 bytes below 0x8003, 20 from there, 21 from 0x8005 and 23
// from 0x8007.
CodeBytes bhavResource(const BhavSpec& spec) {
    CodeBytes out;
    out.name(spec.name).u16(spec.format);
    out.count16(spec.count.value_or(static_cast<std::uint16_t>(spec.nodes.size())));
    out.u8(spec.type).u8(spec.argumentCount).u8(spec.localCount).u8(spec.headerFlag).u32(spec.treeVersion);
    // An exact match, unlike the node checks below: a higher format would not get this byte.
    if (spec.format == 0x8009) out.u8(spec.cacheFlags);
    for (const BhavNode& node : spec.nodes) {
        out.u16(node.opcode);
        if (spec.format < 0x8007) {
            // A target of 0x0102 is stored as 02 here.
            out.u8(static_cast<std::uint8_t>(node.trueTarget)).u8(static_cast<std::uint8_t>(node.falseTarget));
        } else {
            out.u16(node.trueTarget).u16(node.falseTarget);
        }
        if (spec.format >= 0x8005) out.u8(node.nodeVersion);
        std::size_t operandCount = spec.format >= 0x8003 ? 16 : 8;
        out.raw(Bytes(node.operands.begin(), node.operands.begin() + operandCount));
    }
    return out.raw(spec.trailing);
}

CodeBytes bconResource(const BconSpec& spec) {
    CodeBytes out;
    out.name(spec.name);
    std::uint16_t count = spec.count.value_or(static_cast<std::uint16_t>(spec.values.size()));
    // Count and flag share one word: 5 values with the flag give 0x8005. The mask stops a given
    // count from setting the flag itself, while `withCounts` overwrites the whole word, flag
    // included.
    out.count16(static_cast<std::uint16_t>((count & 0x7FFF) | (spec.flag ? 0x8000 : 0)));
    for (std::int16_t value : spec.values)
        out.u16(static_cast<std::uint16_t>(value));
    return out;
}

namespace {

// Writes only the effects, six bytes each; the caller has to store the group's size. The
// personality type moves from last place to first at version 0x54.
void appendEffects(CodeBytes& out, const TtabGroup& group, std::uint32_t version) {
    for (const TtabEffect& effect : group) {
        auto word = [](std::int16_t value) { return static_cast<std::uint16_t>(value); };
        if (version >= 0x54) {
            out.u16(word(effect.personalityType)).u16(word(effect.minimum)).u16(word(effect.delta));
        } else {
            out.u16(word(effect.minimum)).u16(word(effect.delta)).u16(word(effect.personalityType));
        }
    }
}

void appendInteraction(CodeBytes& out, const TtabInteractionSpec& spec, std::uint32_t version) {
    // A copy, because the older versions need a fixed number of groups: resizing pads with empty
    // ones or drops the surplus.
    std::vector<TtabGroup> groups = spec.groups;
    if (version < 0x44)
        groups.resize(1);
    else if (version < 0x54)
        groups.resize(version == 0x53 ? 11 : 7);
    out.u16(spec.actionTree).u16(spec.checkTree);
    // Before 0x54 all group sizes stand together ahead of the fixed fields, and the effects follow
    // after them. From 0x54 each size directly precedes its own effects.
    if (version < 0x54)
        for (const TtabGroup& group : groups)
            out.count32(static_cast<std::uint32_t>(group.size()));
    out.u32(spec.storedFlags).u32(spec.number).u32(spec.attenuationCode).f32(spec.attenuationValue);
    out.u32(spec.autonomy).u32(spec.joiningIndex);
    // The additions accumulate: version 0x46 has the display type and facial animation but none of
    // the later fields.
    if (version >= 0x45) out.u16(static_cast<std::uint16_t>(spec.displayType));
    if (version >= 0x46) out.u32(spec.facialAnimation);
    if (version >= 0x4A) out.f32(spec.repeatMultiplier);
    if (version >= 0x4C) out.u32(spec.objectType).u32(spec.modelTable);
    if (version < 0x54) {
        for (const TtabGroup& group : groups)
            appendEffects(out, group, version);
        // Pet groups are therefore ignored below 0x54.
        return;
    }
    out.count32(static_cast<std::uint32_t>(groups.size()));
    for (const TtabGroup& group : groups) {
        out.count32(static_cast<std::uint32_t>(group.size()));
        appendEffects(out, group, version);
    }
    // Three nested counts: pet groups, motives in each, effects in each motive. Each is recorded,
    // so `withCounts` reaches them all.
    out.count32(static_cast<std::uint32_t>(spec.petGroups.size()));
    for (const auto& motives : spec.petGroups) {
        out.count32(static_cast<std::uint32_t>(motives.size()));
        for (const TtabGroup& group : motives) {
            out.count32(static_cast<std::uint32_t>(group.size()));
            appendEffects(out, group, version);
        }
    }
}

} // namespace

CodeBytes ttabResource(const TtabSpec& spec) {
    CodeBytes out;
    out.name(spec.name);
    std::uint16_t count = spec.count.value_or(static_cast<std::uint16_t>(spec.interactions.size()));
    if (spec.header == TtabHeader::Extended) {
        // The interaction count lies at offset 76 here, after the name and 12 header bytes; in the
        // classic form it comes first, at 64.
        out.u16(0xFFFF).u16(0xFFFF).u32(spec.version).u32(0xA5A5A5A5).count16(count);
    } else {
        out.count16(count).u16(static_cast<std::uint16_t>(spec.version));
        if (spec.version >= 9) out.u8(0xA5);
    }
    for (const TtabInteractionSpec& interaction : spec.interactions)
        appendInteraction(out, interaction, spec.version);
    return out.raw(spec.trailer);
}

// No count is stored or recorded, so `withCounts` gives these bytes back unchanged.
CodeBytes objdResource(std::string_view name, const std::vector<std::uint16_t>& words, const Bytes& extra) {
    CodeBytes out;
    out.name(name);
    for (std::uint16_t word : words)
        out.u16(word);
    return out.raw(extra);
}

CodeBytes objfResource(const ObjfSpec& spec) {
    CodeBytes out;
    out.name(spec.name);
    for (std::uint32_t word : spec.headerWords)
        out.u32(word);
    out.count32(spec.count.value_or(static_cast<std::uint32_t>(spec.functions.size())));
    // The check tree comes first here, whereas an interaction in `appendInteraction` stores its
    // action tree first.
    for (const ObjfFunction& function : spec.functions)
        out.u16(function.checkTree).u16(function.actionTree);
    return out;
}

// The length is a single byte, so the group name must be at most 255 characters.
CodeBytes globResource(std::string_view name, std::string_view groupName) {
    CodeBytes out;
    out.name(name).count8(static_cast<std::uint8_t>(groupName.size()));
    return out.raw(Bytes(groupName.begin(), groupName.end()));
}

namespace {

void appendFixedOrFloat(CodeBytes& out, float value, bool isFloat) {
    if (isFloat) {
        out.f32(value);
    } else {
        // 1.5 becomes 24, and -0.3 becomes -4 (from -4.8, cut towards zero). The step through a
        // signed integer matters: converting a negative float straight to unsigned is undefined.
        out.u32(static_cast<std::uint32_t>(static_cast<std::int32_t>(value * 16.0f)));
    }
}

// Both number forms take four bytes, so an entry is 78 bytes in every version.
void appendSlotEntry(CodeBytes& out, const SlotEntrySpec& entry, std::uint32_t version) {
    out.u16(entry.type).f32(entry.x).f32(entry.y).f32(entry.height);
    out.u32(static_cast<std::uint32_t>(entry.distance1)).u32(static_cast<std::uint32_t>(entry.distance2));
    out.u32(static_cast<std::uint32_t>(entry.distance3)).u32(entry.routeFlags).u32(entry.stored9);
    // The ranges switch to floats at 0x43 but `stored18` only at 0x47, so versions 0x43 to 0x46
    // mix the two forms.
    for (float range : {entry.range1, entry.range2, entry.range3})
        appendFixedOrFloat(out, range, version >= 0x43);
    out.u32(entry.stored13).u32(entry.targetFlags).f32(entry.stored15).u32(entry.containerKind).u32(entry.stored17);
    appendFixedOrFloat(out, entry.stored18, version >= 0x47);
    out.u32(entry.bone).u32(entry.stored20);
}

} // namespace

CodeBytes slotResource(const SlotSpec& spec) {
    CodeBytes out;
    out.name("slots");
    // Only 72 is recognised; any other `magicAt` leaves the magic right after the name, at 64.
    if (spec.magicAt == 72) out.u32(0x11111111).u32(0x22222222);
    out.u32(0x534C4F54).u32(spec.version).u32(0x33333333);
    // Raw entries count as slots too, whatever their length.
    out.count32(spec.count.value_or(static_cast<std::uint32_t>(spec.entries.size() + spec.rawEntries.size())));
    for (const SlotEntrySpec& entry : spec.entries)
        appendSlotEntry(out, entry, spec.version);
    for (const Bytes& entry : spec.rawEntries)
        out.raw(entry);
    return out;
}

CodeBytes fcnsResource(const FcnsSpec& spec) {
    CodeBytes out;
    out.name(spec.name).u32(spec.signature).u32(spec.version).u32(0x44444444);
    out.count32(spec.count.value_or(static_cast<std::uint32_t>(spec.values.size())));
    for (const FcnsValueSpec& value : spec.values) {
        // Written with `u8` rather than `count8`, so `withCounts` alters the number of values but
        // not these name lengths. A name must fit in 255 bytes.
        out.u8(static_cast<std::uint8_t>(value.name.size())).raw(Bytes(value.name.begin(), value.name.end()));
        out.f32(value.value).u8(0xEE);
    }
    return out;
}

} // namespace wrn::test
