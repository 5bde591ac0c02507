/*
 * Writes a saved-object record as bytes and makes sample objects to feed it. buildSavedObject sets
 * up a Builder, whose body method writes the fields in record order and passes on to tail and
 * person; these call the smaller writers, and all of them append to the one `out` vector. Which
 * fields go out depends on the object's version, the record kind and the layout options. The
 * sample functions repeat the version limits used by the Builder, so a limit changed on one side
 * has to change on the other.
 */
#include "support/xobj_builder.h"

#include <bit>
#include <string>
#include <string_view>

namespace wrn::test {
namespace {

using xobj::RecordKind;

struct Builder {
    // Held by reference, so the layout has to outlive the builder.
    const XobjLayout& layout;
    std::uint32_t version;
    RecordKind kind;
    std::vector<std::uint8_t> out;

    std::uint32_t v() const { return version; }
    void u8(std::uint8_t value) { out.push_back(value); }
    // Low byte first; u32 builds on this with the low half first, so 0xDEADBEEF comes out as EF BE
    // AD DE.
    void u16(std::uint16_t value) {
        u8(value & 0xFF);
        u8(value >> 8);
    }
    void i16(std::int16_t value) { u16(static_cast<std::uint16_t>(value)); }
    void u32(std::uint32_t value) {
        u16(value & 0xFFFF);
        u16(value >> 16);
    }
    void values(const auto& list) {
        for (std::int16_t value : list)
            i16(value);
    }
    // The count has only 16 bits and is signed, so a list longer than 32767 entries would not get
    // its true count.
    void counted(const std::vector<std::int16_t>& list) {
        i16(static_cast<std::int16_t>(list.size()));
        values(list);
    }
    void sevenBit(std::string_view text) {
        std::size_t length = text.size();
        // Seven bits a byte, lowest first, with the top bit set while more follow: 130 gives 0x82
        // 0x01. The loop runs at least once, so an empty text still writes its zero length.
        do {
            std::uint8_t group = length & 0x7F;
            length >>= 7;
            u8(length || layout.paddedLengths ? group | 0x80 : group);
        } while (length);
        // Padding sets the top bit on the last length byte too and ends with a zero group: 130
        // becomes 0x82 0x81 0x00, one byte longer with the same value.
        if (layout.paddedLengths) u8(0);
        out.insert(out.end(), text.begin(), text.end());
    }
    // Texts in the tail have two forms: a 32-bit length with archivedTexts, the seven-bit length
    // without. Texts in interactions and the person state call sevenBit directly and ignore that
    // option.
    void tailText(std::string_view text) {
        if (!layout.archivedTexts) return sevenBit(text);
        u32(static_cast<std::uint32_t>(text.size()));
        out.insert(out.end(), text.begin(), text.end());
    }

    void oldLayout(const xobj::SavedObject& object) {
        values(object.attributes);
        values(object.blockA);
        // Version 0 has 24 more zero shorts here, which with the eight of blockA makes 32, and
        // then 32 data slots. Versions 1 to 10 have no such zeros and 36 slots.
        for (int extra = 8; extra < (v() == 0 ? 32 : 8); ++extra)
            i16(0);
        for (int slot = 0; slot < (v() == 0 ? 32 : 36); ++slot)
            i16(object.data[slot]);
    }

    void token(const xobj::Token& token) {
        u32(token.id);
        i16(token.value1);
        // The fields stand in record order, not in the order of their versions: a version 180
        // token has value3 but neither value2 nor value4.
        if (v() >= 194) i16(token.value2);
        if (v() >= 180) u32(token.value3);
        if (v() >= 203) i16(token.value4);
        u32(static_cast<std::uint32_t>(token.properties.size()));
        values(token.properties);
    }

    void frame(const xobj::StackFrame& frame) {
        for (int at = 0; at < 3; ++at)
            i16(frame.head[at]);
        // The counts go out locals first, but the values below go arguments first. Three arguments
        // and two locals give the count bytes 2, 3, then the three arguments, then the two locals.
        // Each count is one byte, so neither list may pass 255.
        u8(static_cast<std::uint8_t>(frame.locals.size()));
        u8(static_cast<std::uint8_t>(frame.arguments.size()));
        if (v() >= 165) {
            i16(frame.head[3]);
            i16(frame.head[4]);
        }
        values(frame.arguments);
        values(frame.locals);
        u32(frame.word);
        i16(frame.extra);
    }

    void tail(const xobj::Tail& tail) {
        token(tail.token);
        i16(static_cast<std::int16_t>(tail.lists.size()));
        for (const auto& list : tail.lists)
            counted(list);
        counted(tail.listValues);
        u32(tail.tailWord);
        i16(static_cast<std::int16_t>(tail.texts.size()));
        for (const auto& text : tail.texts)
            tailText(text);
        u16(tail.textWord);
        // The stack count and the frames are not adjacent: stackWord stands between them.
        u32(static_cast<std::uint32_t>(tail.stack.size()));
        u32(tail.stackWord);
        for (const auto& each : tail.stack)
            frame(each);
        u32(tail.relationshipVersion);
        u32(static_cast<std::uint32_t>(tail.relationships.size()));
        for (std::uint32_t value : tail.relationships)
            u32(value);
        u16(tail.slotMarker);
        if (tail.slotMarker == 0xFF9C) u16(tail.slotMarkerExtra);
        // The marker picks the form of the slot list: with its top bit set the list has a count,
        // with another nonzero value it goes out bare, and with zero it is left out. 0xFF9C has
        // the top bit set, so after its extra word it takes the counted form.
        if (tail.slotMarker & 0x8000)
            counted(tail.slotValues);
        else if (tail.slotMarker != 0)
            values(tail.slotValues);
        u16(tail.effectFlag);
        // A zero flag ends this section, so any effects held in the object are then not written.
        if (tail.effectFlag != 0) {
            u16(tail.effectVersion);
            u32(static_cast<std::uint32_t>(tail.effects.size()));
            for (const auto& effect : tail.effects) {
                tailText(effect.first);
                tailText(effect.second);
                u32(effect.value1);
                u32(effect.value2);
                if (tail.effectVersion == 2) u8(effect.flag);
            }
        }
        if (v() >= 149) {
            i16(static_cast<std::int16_t>(tail.materialOverrides.size()));
            for (const auto& entry : tail.materialOverrides) {
                tailText(entry.first);
                tailText(entry.second);
                tailText(entry.third);
            }
        }
        if (v() >= 150) {
            u32(static_cast<std::uint32_t>(tail.timers.size()));
            for (const auto& timer : tail.timers) {
                u32(timer.value1);
                u32(timer.value2);
                i16(timer.value3);
                u32(timer.value4);
                u32(timer.value5);
                u32(timer.value6);
                values(timer.shorts);
            }
        }
        if (kind == RecordKind::Xmto) out.insert(out.end(), tail.materialBlock.begin(), tail.materialBlock.end());
    }

    // Single interactions and queue entries share this form, so a change here moves bytes in every
    // place where state() writes one.
    void interaction(const xobj::SavedInteraction& entry) {
        u32(entry.word0);
        u32(entry.word1);
        i16(entry.owner);
        i16(entry.target);
        i16(entry.otherObject);
        if (v() >= 166) i16(entry.shortA);
        u32(static_cast<std::uint32_t>(entry.interaction));
        values(entry.arguments);
        u32(static_cast<std::uint32_t>(entry.priority));
        i16(entry.tree);
        u32(entry.word2);
        u32(entry.flags);
        values(entry.values5);
        if (v() >= 151) {
            sevenBit(entry.name);
            u32(entry.word3);
            u32(entry.word4);
        }
        if (v() >= 187) i16(entry.shortB);
    }

    void interactions(const std::vector<xobj::SavedInteraction>& list) {
        u32(static_cast<std::uint32_t>(list.size()));
        for (const auto& entry : list)
            interaction(entry);
    }

    void widened(std::int16_t value) {
        // Without highBits the sign is extended: -3 gives 0xFFFFFFFD and 9 gives 0x00000009. With
        // highBits of 0x1234, -3 gives 0x1234FFFD, so the low half still holds the value.
        std::uint32_t high = layout.highBits ? *layout.highBits : value < 0 ? 0xFFFF : 0;
        u32(high << 16 | static_cast<std::uint16_t>(value));
    }

    void state(const xobj::PersonState& state) {
        u32(layout.stateWord);
        interaction(state.interactionA);
        interaction(state.interactionB);
        interactions(state.queueA);
        u32(static_cast<std::uint32_t>(state.runs.size()));
        for (const auto& run : state.runs) {
            i16(run.first);
            widened(run.second);
            u8(run.flag ? layout.trueFlag : 0);
        }
        u32(static_cast<std::uint32_t>(state.entries.size()));
        for (const auto& entry : state.entries) {
            widened(entry.key);
            u32(entry.value1);
            u32(entry.value2);
        }
        if (v() >= 155) i16(state.shortA);
        if (v() >= 158) i16(state.shortB);
        // The layout chooses the word that marks an extra interaction, but the interaction itself
        // follows whenever the state holds one, whatever that word is.
        u32(state.extraInteraction ? layout.presence : 0);
        if (state.extraInteraction) interaction(*state.extraInteraction);
        interactions(state.queueB);
        if (v() >= 157) sevenBit(state.text);
        if (v() >= 169) {
            for (std::uint32_t word : state.words)
                u32(word);
            values(state.shorts);
        }
        if (v() >= 180) u32(state.wordD);
        if (v() >= 181) interactions(state.queueC);
        if (v() >= 205) {
            u32(state.wordE);
            u32(state.wordF);
        }
    }

    void person(const xobj::PersonPart& person) {
        u32(0xDEADBEEF);
        u32(person.partVersion);
        for (std::uint32_t value : person.values)
            u32(value);
        values(person.data);
        // An unreadable state is left out whole, with no mark in its place, so the record goes
        // straight on to what follows the person data.
        if (!person.stateUnreadable) state(person.state);
    }

    void body(const xobj::SavedObject& object) {
        // Up to version 102 the floats are stored as whole numbers, so -2.0 becomes 0xFFFFFFFE and
        // a fraction would be cut off. Later versions store the float's own bits: 1.25 becomes
        // 0x3FA00000.
        for (float value : object.floats)
            u32(v() <= 102 ? static_cast<std::uint32_t>(static_cast<std::int32_t>(value))
                           : std::bit_cast<std::uint32_t>(value));
        if (v() >= 25) u32(object.valueA);
        if (v() < 47) u16(0);
        u16(object.valueB);
        if (v() == 55) u32(0x55555555);
        // The oldest versions end in a layout of their own, so the checks below only see version
        // 11 and up.
        if (v() <= 10) return oldLayout(object);
        // Versions 11 to 23 write the attributes here without a count; from 24 on they follow the
        // optional words, with a count.
        if (v() <= 23) values(object.attributes);
        if (v() >= 105) u32(object.valueC);
        if (v() >= 116) u32(object.valueD);
        if (v() >= 134) u16(object.valueE);
        if (v() >= 215) u32(object.valueF);
        if (v() >= 24) counted(object.attributes);
        if (v() >= 122) counted(object.semiAttributes);
        values(object.blockA);
        for (std::size_t slot = 0; slot < xobj::dataCountForVersion(v()); ++slot)
            i16(object.data[slot]);
        // Below version 102 the record stops here, even when the object holds a tail or a person.
        if (v() < 102) return;
        values(object.blockB);
        // No version check guards these two: they are written whenever the object holds them, so
        // the caller has to set them only for versions that have them.
        if (object.tail) tail(*object.tail);
        if (object.person) person(*object.person);
    }
};

// Counts up before returning, so a counter at 400 first gives 401. A call added in the middle of a
// sample shifts the values of the fields after it.
std::int16_t next(std::int16_t& counter) { return ++counter; }

xobj::SavedInteraction sampleInteraction(std::uint32_t version, std::int16_t& n) {
    xobj::SavedInteraction entry;
    entry.word0 = 0x01000000u + next(n);
    entry.word1 = 0x02000000u + next(n);
    entry.owner = next(n);
    entry.target = next(n);
    entry.otherObject = -1;
    // Set only where the Builder writes it. A value set for an older version would be missing from
    // the bytes, and the sample would no longer match its own record.
    if (version >= 166) entry.shortA = next(n);
    entry.interaction = -next(n);
    for (auto& value : entry.arguments)
        value = next(n);
    entry.priority = 50;
    entry.tree = static_cast<std::int16_t>(0x1000 + next(n));
    entry.word2 = 0x03000000u + next(n);
    // The counter stays positive here, so its widening to 32 bits adds no sign bits to the flags.
    entry.flags = 0x80000000u | next(n);
    for (auto& value : entry.values5)
        value = next(n);
    if (version >= 151) {
        entry.name = "Chat " + std::to_string(next(n));
        entry.word3 = 0x04000000u + next(n);
        entry.word4 = 0x05000000u + next(n);
    }
    if (version >= 187) entry.shortB = next(n);
    return entry;
}

xobj::PersonPart samplePerson(std::uint32_t v) {
    std::int16_t n = 400;
    xobj::PersonPart person;
    person.partVersion = 3;
    for (std::size_t at = 0; at < person.values.size(); ++at)
        person.values[at] = std::bit_cast<std::uint32_t>(at * 0.5f);
    person.data.resize(xobj::personDataCountForVersion(v));
    for (auto& value : person.data)
        value = next(n);
    xobj::PersonState& state = person.state;
    state.interactionA = sampleInteraction(v, n);
    state.interactionB = sampleInteraction(v, n);
    // Braced lists are evaluated from left to right, so the numbering does not depend on the
    // compiler.
    state.queueA = {sampleInteraction(v, n), sampleInteraction(v, n)};
    state.runs = {{next(n), -3, true}, {next(n), 9, false}};
    // The negative key tests the widening: with no highBits set, -7 goes out as 0xFFFFFFF9.
    state.entries = {{-7, 0xAABBCCDD, 11}};
    if (v >= 155) state.shortA = next(n);
    if (v >= 158) state.shortB = next(n);
    state.extraInteraction = sampleInteraction(v, n);
    state.queueB = {sampleInteraction(v, n)};
    if (v >= 157) state.text = "mood text";
    if (v >= 169) {
        state.words = {0x11111111, 0x22222222, 0x33333333};
        for (auto& value : state.shorts)
            value = next(n);
    }
    if (v >= 180) state.wordD = 0x44444444;
    if (v >= 181) state.queueC = {sampleInteraction(v, n)};
    if (v >= 205) {
        state.wordE = 0x55555555;
        state.wordF = 0x66666666;
    }
    return person;
}

xobj::Tail sampleTail(std::uint32_t v, RecordKind kind) {
    xobj::Tail tail;
    tail.token.id = 0xC0FFEE01;
    tail.token.value1 = -2;
    if (v >= 194) tail.token.value2 = 194;
    if (v >= 180) tail.token.value3 = 0x18000180;
    if (v >= 203) tail.token.value4 = 203;
    tail.token.properties = {1, -1, 300};
    // The empty list in the middle still writes its zero count, so a reader has to step over it to
    // reach the third.
    tail.lists = {{1, 2}, {}, {-5}};
    tail.listValues = {7, 8, 9};
    tail.tailWord = 0x7A117A11;
    tail.texts = {"first", "", std::string(130, 'x')}; // 130 takes two length bytes
    tail.textWord = 0xBEEF;
    xobj::StackFrame frame;
    frame.head = {10, 11, 12, 0, 0};
    // Below version 165 these two stay zero, because frame() does not write them there.
    if (v >= 165) frame.head[3] = 13, frame.head[4] = 14;
    frame.arguments = {1, 2, 3};
    frame.locals = {-4, -5};
    frame.word = 0x0F0F0F0F;
    frame.extra = -6;
    // The second frame is all defaults, which covers a frame without arguments or locals.
    tail.stack = {frame, xobj::StackFrame{}};
    tail.stackWord = 0x5555AAAA;
    tail.relationshipVersion = 3;
    tail.relationships = {1, 0xFFFFFFFF};
    tail.slotMarker = 0xFF9C;
    tail.slotMarkerExtra = 0x1234;
    tail.slotValues = {5, 6, 7};
    tail.effectFlag = 1;
    tail.effectVersion = 2;
    tail.effects = {{"sparkle", "head", 1, 2, 1}, {"smoke", "", 3, 4, 0}};
    if (v >= 149) tail.materialOverrides = {{"body", "wood_dark", "material"}};
    if (v >= 150) tail.timers = {{1, 2, -3, 4, 5, 6, {1, 2, 3, 4, 5, 6, 7, 8}}};
    if (kind == RecordKind::Xmto) {
        tail.materialBlock.resize(xobj::kMaterialBlockSize);
        for (std::size_t at = 0; at < tail.materialBlock.size(); ++at)
            tail.materialBlock[at] = static_cast<std::uint8_t>(0xA0 + at);
    }
    return tail;
}

} // namespace

std::vector<std::uint8_t> buildSavedObject(const xobj::SavedObject& object, RecordKind kind, const XobjLayout& layout) {
    Builder builder{layout, object.version, kind, {}};
    // Name and trailing bytes go together: with withName they enclose the body, and without it the
    // result is the body alone.
    if (layout.withName) builder.out.assign(object.name.begin(), object.name.end());
    builder.body(object);
    if (layout.withName) builder.out.insert(builder.out.end(), object.trailing.begin(), object.trailing.end());
    return builder.out;
}

xobj::SavedObject sampleSavedObject(std::uint32_t v, RecordKind kind) {
    xobj::SavedObject object;
    object.name[0] = 'o';
    object.name[1] = 'b';
    object.name[63] = 0x7F;
    object.version = v;
    object.floats = {1.0f, -2.0f, 3.0f, 40.0f, -50.0f, 6.0f};
    // A fraction survives only above version 102, where the float's bits are stored; the values
    // set above are whole for that reason.
    if (v > 102) object.floats[0] = 1.25f;
    if (v >= 25) object.valueA = 0xA0A0A0A0;
    object.valueB = 0xB0B0;
    if (v >= 105) object.valueC = 0xC0C0C0C0;
    if (v >= 116) object.valueD = 0xD0D0D0D0;
    if (v >= 134) object.valueE = 0xE0E0;
    if (v >= 215) object.valueF = 0xF0F0F0F0;
    object.attributes = {1, 2, 3, 4, 5, 6, 7, 8};
    // Up to version 23 the attributes have no count, so all eight are needed to keep later fields
    // in place. From 24 on the count allows a shorter list.
    if (v >= 24) object.attributes = {-1, 2, 0x7FFF};
    if (v >= 122) object.semiAttributes = {9, -9};
    object.blockA = {21, 22, 23, 24, 25, 26, 27, 28};
    // The same slot counts as in the Builder: 32 for version 0, 36 for 1 to 10, and the version's
    // own count above that.
    std::size_t dataCount = v <= 10 ? (v == 0 ? 32 : 36) : xobj::dataCountForVersion(v);
    for (std::size_t slot = 0; slot < dataCount; ++slot)
        object.data[slot] = static_cast<std::int16_t>(100 + slot);
    // Has to come after the loop, which would otherwise put 157 back into this slot.
    if (v >= 11 && v < 177) object.data[57] = 255;
    if (v >= 102) object.blockB = {31, 32, 33, 34, 35, 36, 37, 38};
    if (v >= 147) object.tail = sampleTail(v, kind);
    if (v >= 147 && kind == RecordKind::Person) object.person = samplePerson(v);
    return object;
}

} // namespace wrn::test
