/*
 * Turns a complete SavedObject of the one version it accepts back into bytes, in the order the
 * reader takes them. Both entry points run a BodyWriter over a single growing buffer: write puts
 * the name header first and uses the SevenBit text form, while writeArchived leaves the name out
 * and uses 32-bit text lengths. Since only one version is accepted, no field depends on the
 * record's version. List sizes and markers are checked as they are written, and a failed check
 * throws, so the unfinished buffer is dropped.
 */
#include "formats/objects/xobj.h"

#include "formats/objects/xobj_io.h"

#include <cstdint>

namespace wrn::xobj {
namespace detail {

// The reader takes these counts as signed 16-bit numbers, so 32767 is the limit; 32768 would come
// back as -32768.
std::uint16_t count16(std::size_t size) {
    if (size > 0x7FFF) fail("XOBJ: a list is too long to write");
    return static_cast<std::uint16_t>(size);
}

std::uint32_t count32(std::size_t size) {
    if (size > 0x7FFFFFFF) fail("XOBJ: a list is too long to write");
    return static_cast<std::uint32_t>(size);
}

// No count is written, so the reader must know it from a fixed size or from a field written
// earlier.
void putValues16(BinaryWriter& writer, std::span<const std::int16_t> values) {
    for (std::int16_t value : values)
        writer.u16(static_cast<std::uint16_t>(value));
}

void putCounted16(BinaryWriter& writer, std::span<const std::int16_t> values) {
    writer.u16(count16(values.size()));
    putValues16(writer, values);
}

void putText(BinaryWriter& writer, std::string_view text, TextForm form) {
    if (form == TextForm::SevenBit) {
        writer.text(text);
        return;
    }
    // The check comes before the cast, which would drop the upper bits of a larger size.
    if (text.size() > 0x7FFFFFFF) fail("XOBJ: a text is too long to write");
    writer.u32(static_cast<std::uint32_t>(text.size()));
    writer.bytes.insert(writer.bytes.end(), text.begin(), text.end());
}

} // namespace detail

namespace {

using detail::TextForm;

struct BodyWriter {
    BinaryWriter& writer;
    RecordKind kind;
    TextForm textForm;

    void i16(std::int16_t value) { writer.u16(static_cast<std::uint16_t>(value)); }
    void text(std::string_view value) { detail::putText(writer, value, textForm); }

    void frame(const StackFrame& frame) {
        // Each count is stored in one byte, where 256 would become 0 and leave the values to be
        // read as later fields.
        if (frame.arguments.size() > 255 || frame.locals.size() > 255)
            detail::fail("XOBJ: a stack frame has too many values to write");
        for (int at = 0; at < 3; ++at)
            i16(frame.head[at]);
        // The locals' count goes first although the arguments' values do, as readFrame expects.
        writer.bytes.push_back(static_cast<std::uint8_t>(frame.locals.size()));
        writer.bytes.push_back(static_cast<std::uint8_t>(frame.arguments.size()));
        i16(frame.head[3]);
        i16(frame.head[4]);
        detail::putValues16(writer, frame.arguments);
        detail::putValues16(writer, frame.locals);
        writer.u32(frame.word);
        i16(frame.extra);
    }

    void slots(const Tail& tail) {
        writer.u16(tail.slotMarker);
        if (tail.slotMarker == 0xFF9C) writer.u16(tail.slotMarkerExtra);
        if (tail.slotMarker & 0x8000) {
            detail::putCounted16(writer, tail.slotValues);
        } else if (tail.slotMarker != 0) {
            // The reader works out the count from the marker alone, so a marker of 3 needs exactly
            // 6 values; any other number would shift all that follows.
            if (tail.slotValues.size() != 2 * std::size_t(tail.slotMarker))
                detail::fail("XOBJ: slot values do not match their marker");
            detail::putValues16(writer, tail.slotValues);
        }
    }

    void effects(const Tail& tail) {
        writer.u16(tail.effectFlag);
        if (tail.effectFlag == 0) return;
        // Any other version would make the record unreadable.
        if (tail.effectVersion != 1 && tail.effectVersion != 2) detail::fail("XOBJ: effect list version not supported");
        writer.u16(tail.effectVersion);
        writer.u32(detail::count32(tail.effects.size()));
        for (const Effect& effect : tail.effects) {
            text(effect.first);
            text(effect.second);
            writer.u32(effect.value1);
            writer.u32(effect.value2);
            // Past the check above this means version 2, the one for which readEffect takes the
            // byte.
            if (tail.effectVersion > 1) writer.bytes.push_back(effect.flag);
        }
    }

    void timer(const TimerEntry& timer) {
        writer.u32(timer.value1);
        writer.u32(timer.value2);
        i16(timer.value3);
        writer.u32(timer.value4);
        writer.u32(timer.value5);
        writer.u32(timer.value6);
        detail::putValues16(writer, timer.shorts);
    }

    void tail(const Tail& tail) {
        writeToken(writer, tail.token);
        writer.u16(detail::count16(tail.lists.size()));
        for (const auto& list : tail.lists)
            detail::putCounted16(writer, list);
        detail::putCounted16(writer, tail.listValues);
        writer.u32(tail.tailWord);
        writer.u16(detail::count16(tail.texts.size()));
        for (const std::string& each : tail.texts)
            text(each);
        writer.u16(tail.textWord);
        writer.u32(detail::count32(tail.stack.size()));
        // Stands between the frame count and the frames, as in readTail.
        writer.u32(tail.stackWord);
        for (const StackFrame& each : tail.stack)
            frame(each);
        if (tail.relationshipVersion != 2 && tail.relationshipVersion != 3)
            detail::fail("XOBJ: relationship block version not supported");
        writer.u32(tail.relationshipVersion);
        writer.u32(detail::count32(tail.relationships.size()));
        for (std::uint32_t value : tail.relationships)
            writer.u32(value);
        slots(tail);
        effects(tail);
        writer.u16(detail::count16(tail.materialOverrides.size()));
        for (const MaterialOverride& entry : tail.materialOverrides) {
            text(entry.first);
            text(entry.second);
            text(entry.third);
        }
        writer.u32(detail::count32(tail.timers.size()));
        for (const TimerEntry& each : tail.timers)
            timer(each);
        if (kind == RecordKind::Xmto) {
            // No length is stored for this block, so only the exact size can be read back.
            if (tail.materialBlock.size() != kMaterialBlockSize) detail::fail("XOBJ: material block of the wrong size");
            writer.bytes.insert(writer.bytes.end(), tail.materialBlock.begin(), tail.materialBlock.end());
        }
    }

    void body(const SavedObject& object) {
        bool personKind = kind == RecordKind::Person;
        // Checked before the body adds any byte. The person part must be present for the Person
        // kind and absent for the others, since the reader decides by kind whether to look for it.
        if (object.version != kWrittenVersion || !object.tail || object.person.has_value() != personKind)
            detail::fail("XOBJ: only a whole record of the version the game writes can be written");
        for (float value : object.floats)
            writer.f32(value);
        writer.u32(object.valueA);
        writer.u16(object.valueB);
        writer.u32(object.valueC);
        writer.u32(object.valueD);
        writer.u16(object.valueE);
        writer.u32(object.valueF);
        detail::putCounted16(writer, object.attributes);
        detail::putCounted16(writer, object.semiAttributes);
        detail::putValues16(writer, object.blockA);
        detail::putValues16(writer, object.data);
        detail::putValues16(writer, object.blockB);
        tail(*object.tail);
        if (object.person) detail::writePersonPart(writer, *object.person);
        // For a person these are the bytes parseInto kept from behind the part it had read, so
        // they go last.
        writer.bytes.insert(writer.bytes.end(), object.trailing.begin(), object.trailing.end());
    }
};

} // namespace

std::vector<std::uint8_t> write(const SavedObject& object, RecordKind kind) {
    BinaryWriter writer;
    writer.bytes.assign(object.name.begin(), object.name.end());
    BodyWriter{writer, kind, TextForm::SevenBit}.body(object);
    // The buffer is a member of writer, so without the move the return would copy it.
    return std::move(writer.bytes);
}

std::vector<std::uint8_t> writeArchived(const SavedObject& object, RecordKind kind) {
    // The archived readers can't tell where a person's state ends, so an archived person would be lost.
    if (kind == RecordKind::Person) detail::fail("XOBJ: archived record of unknown length");
    BinaryWriter writer;
    BodyWriter{writer, kind, TextForm::U32}.body(object);
    return std::move(writer.bytes);
}

} // namespace wrn::xobj
