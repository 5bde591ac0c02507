/*
 * Converts records to and from bytes under one strict rule: input is accepted when the writer
 * would reproduce it, apart from instances stored at version 1. ChainReader and the write
 * functions walk the same field order, so a change to one needs the same change in the other.
 * Where the input departs from what the writer emits, ChainReader throws NotWritten, which the
 * public readers turn into an empty result along with the byte reader's runtime errors. Form
 * decides how texts are stored; the rest of the layout is common to both forms, save for the
 * package form's zero prefix.
 */
#include "formats/scene/cobject.h"

#include "formats/binary_reader.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string_view>

namespace wrn::cobject {
namespace {

// Reader and writer share these constants: the reader demands the very values the writer puts out,
// with kInstanceVersion as the one it treats more loosely.
constexpr std::uint32_t kRequestTag = 0x09D0CE69;
constexpr std::uint32_t kRequestVersion = 11;
constexpr std::uint32_t kRequestPartTag = 0x6C9EAF29;
constexpr std::uint32_t kAttachmentTag = 0x2A6F2E97;
constexpr std::uint32_t kAttachmentVersion = 5;
constexpr std::uint32_t kInstanceTag = 0xC9DE69B6;
constexpr std::uint32_t kInstanceVersion = 2;
constexpr std::uint32_t kSecondTag = 0x3AFF30DB;
constexpr std::uint32_t kSecondVersion = 7;
constexpr std::uint32_t kCurveTag = 0x8B969D64;

// The package form stores texts with 7-bit lengths; the archived form with u32 lengths.
enum class Form { Package, Archived };

// Data the writer would not give back byte for byte.
struct NotWritten {};

// Bytes in the shortest 7-bit length: 127 takes one, 128 takes two, 16384 takes three. Size 0
// still takes one.
std::size_t prefixLength(std::size_t size) {
    std::size_t length = 1;
    for (; size >= 0x80; size >>= 7)
        ++length;
    return length;
}

// The first `count` words, read in order.
void readWords(BinaryReader& reader, std::span<std::uint32_t> words) {
    for (std::uint32_t& word : words)
        word = reader.u32();
}

struct ChainReader {
    BinaryReader& reader;
    Form form;

    std::uint32_t word() { return reader.u32(); }
    void expect(std::uint32_t value) {
        if (reader.u32() != value) throw NotWritten{};
    }
    // Flags are written as 0 or 1, so another nonzero value would be lost on writing and is
    // refused.
    bool present() {
        std::uint32_t flag = reader.u32();
        if (flag > 1) throw NotWritten{};
        return flag == 1;
    }
    std::size_t count(std::size_t minimum) { return reader.checkedCount(reader.i32(), minimum); }

    std::string text() {
        if (form == Form::Archived) return reader.text(reader.u32());
        std::size_t start = reader.pos;
        std::string value = reader.varString();
        // A length padded with extra bytes would stand for the same text but be written back
        // shorter. Five characters must take 6 bytes; behind the prefix 0x85 0x00 they would take
        // 7 and be refused. The archived form has a fixed-width length, so it needs no such test.
        if (reader.pos - start != prefixLength(value.size()) + value.size()) throw NotWritten{};
        return value;
    }

    void readHeader(const ClassHeader& header) {
        expect(header.id);
        expect(header.version);
        if (text() != header.name) throw NotWritten{};
    }

    // Rewinds after the id so that readHeader() can check the whole header. An unknown id falls to
    // Object, where readHeader(kObject) refuses it.
    Chain peekChain() {
        std::size_t start = reader.pos;
        std::uint32_t id = reader.u32();
        reader.pos = start;
        if (id == kPerson.id) return Chain::Person;
        if (id == kAnimatable.id) return Chain::Animatable;
        return Chain::Object;
    }

    ObjectPart readObject() {
        ObjectPart part;
        part.name = text();
        // 9 bytes: an empty node name, the value and a zero pair count. readHeader() has let only
        // version 17 get this far, so the value is always there.
        part.materials.resize(count(9));
        for (NodeMaterials& entry : part.materials) {
            entry.node = text();
            entry.value = word();
            entry.pairs.resize(count(2));
            for (auto& [first, second] : entry.pairs) {
                first = text();
                second = text();
            }
        }
        for (float& value : part.place)
            value = reader.f32();
        part.joints.resize(count(29));
        for (PosedJoint& joint : part.joints) {
            joint.name = text();
            for (float& value : joint.position)
                value = reader.f32();
            for (float& value : joint.rotation)
                value = reader.f32();
        }
        part.morphs.resize(count(6));
        for (NamedWeight& morph : part.morphs) {
            morph.name = text();
            morph.secondName = text();
            morph.weight = reader.f32();
        }
        return part;
    }

    Request readRequest() {
        Request request;
        expect(kRequestTag);
        expect(kRequestVersion);
        request.flags = word();
        request.name = text();
        request.secondName = text();
        readWords(reader, request.words);
        request.thirdName = text();
        if (present()) {
            expect(kRequestPartTag);
            expect(1);
            std::uint32_t stored = word();
            auto value = static_cast<std::int16_t>(stored);
            // The upper half must repeat the sign bit, since the writer rebuilds it from 16 bits.
            // 0xFFFFFFFE becomes -2 and extends back to itself; 0x0000FFFE also becomes -2 but
            // would come back as 0xFFFFFFFE, so it is refused.
            if (stored != static_cast<std::uint32_t>(static_cast<std::int32_t>(value))) throw NotWritten{};
            request.part = RequestPart{value, word()};
        }
        readWords(reader, request.tail);
        return request;
    }

    Instance readInstance() {
        Instance instance;
        expect(kInstanceTag);
        std::uint32_t version = word();
        // Version 1 is let through although the writer puts out version 2; such a record grows by
        // one word per old instance when written.
        if (version != 1 && version != 2) throw NotWritten{};
        expect(kSecondTag);
        expect(kSecondVersion);
        readWords(reader, instance.head);
        if (present()) {
            Curve curve;
            expect(kCurveTag);
            expect(1);
            curve.first = word();
            curve.second = word();
            curve.segments.resize(count(16));
            // The braced list guarantees left-to-right reads; as plain function arguments the four
            // calls could run in another order.
            for (CurveSegment& segment : curve.segments)
                segment = {word(), word(), word(), word()};
            instance.curve = std::move(curve);
        }
        // At version 1 the span stops one short and body[35] keeps its zero.
        readWords(reader, std::span(instance.body).first(version == 2 ? 36 : 35));
        return instance;
    }

    Animation readAnimation() {
        Animation animation;
        animation.kind = word();
        // An empty slot is its kind word and nothing more. The entry stays in the list so that the
        // slot count and order survive writing.
        if (animation.kind == 0) return animation;
        if (animation.kind > 2) throw NotWritten{};
        animation.request = readRequest();
        if (animation.kind == 2) {
            expect(kAttachmentTag);
            expect(kAttachmentVersion);
        }
        animation.instance = readInstance();
        animation.closingName = text();
        if (animation.kind == 1) {
            animation.plainTail = word();
        } else {
            readWords(reader, animation.attachedValues);
            animation.attachedTail = word();
        }
        return animation;
    }

    AnimatablePart readAnimatable() {
        AnimatablePart part;
        part.lead = word();
        if (present()) {
            part.extra.emplace();
            readWords(reader, *part.extra);
        }
        readWords(reader, part.values);
        // 4 bytes is an empty slot, the shortest entry.
        part.animations.resize(count(4));
        for (Animation& animation : part.animations)
            animation = readAnimation();
        return part;
    }

    LocomotablePart readLocomotable() {
        LocomotablePart part;
        part.value = word();
        part.sets.resize(count(8));
        for (LocomotionSet& set : part.sets) {
            set.value = word();
            set.entries.resize(count(5));
            for (auto& [name, value] : set.entries) {
                name = text();
                value = word();
            }
        }
        return part;
    }

    // Headers come outermost first, bodies innermost first, so cObject's header is last and its
    // body first. cPerson adds a header but no body, which leaves cLocomotable's body at the end.
    Record readChain() {
        Record record;
        record.chain = peekChain();
        if (record.chain == Chain::Person) {
            readHeader(kPerson);
            readHeader(kLocomotable);
        }
        if (record.chain != Chain::Object) readHeader(kAnimatable);
        readHeader(kObject);
        record.object = readObject();
        if (record.chain != Chain::Object) record.animatable = readAnimatable();
        if (record.chain == Chain::Person) record.locomotable = readLocomotable();
        return record;
    }
};

[[noreturn]] void failTooLong() { throw std::runtime_error("cObject: a list is too long to write"); }

struct Writer {
    BinaryWriter& out;
    Form form;

    void word(std::uint32_t value) { out.u32(value); }
    void f32(float value) { out.f32(value); }
    template <std::size_t N> void words(const std::array<std::uint32_t, N>& values) {
        for (std::uint32_t value : values)
            out.u32(value);
    }
    // The readers take counts as signed 32-bit numbers, so 0x7FFFFFFF is the largest that comes
    // back intact; past it this throws rather than truncate.
    void count(std::size_t size) {
        if (size > 0x7FFFFFFF) failTooLong();
        out.u32(static_cast<std::uint32_t>(size));
    }
    void text(std::string_view value) {
        if (form == Form::Package) {
            out.text(value);
            return;
        }
        if (value.size() > 0x7FFFFFFF) failTooLong();
        out.u32(static_cast<std::uint32_t>(value.size()));
        out.bytes.insert(out.bytes.end(), value.begin(), value.end());
    }
    void header(const ClassHeader& header) {
        word(header.id);
        word(header.version);
        text(header.name);
    }
};

void writeObject(Writer& w, const ObjectPart& part) {
    w.text(part.name);
    w.count(part.materials.size());
    for (const NodeMaterials& entry : part.materials) {
        w.text(entry.node);
        w.word(entry.value);
        w.count(entry.pairs.size());
        for (const auto& [first, second] : entry.pairs) {
            w.text(first);
            w.text(second);
        }
    }
    for (float value : part.place)
        w.f32(value);
    w.count(part.joints.size());
    for (const PosedJoint& joint : part.joints) {
        w.text(joint.name);
        for (float value : joint.position)
            w.f32(value);
        for (float value : joint.rotation)
            w.f32(value);
    }
    w.count(part.morphs.size());
    for (const NamedWeight& morph : part.morphs) {
        w.text(morph.name);
        w.text(morph.secondName);
        w.f32(morph.weight);
    }
}

void writeRequest(Writer& w, const Request& request) {
    w.word(kRequestTag);
    w.word(kRequestVersion);
    w.word(request.flags);
    w.text(request.name);
    w.text(request.secondName);
    w.words(request.words);
    w.text(request.thirdName);
    w.word(request.part ? 1 : 0);
    if (request.part) {
        w.word(kRequestPartTag);
        w.word(1);
        // Widened through a signed type so that -2 is stored as 0xFFFFFFFE, the pattern
        // readRequest() demands.
        w.word(static_cast<std::uint32_t>(static_cast<std::int32_t>(request.part->value)));
        w.word(request.part->word);
    }
    w.words(request.tail);
}

// Puts out version 2 with all 36 body words even for an instance read at version 1, whose last
// word is then a stored 0.
void writeInstance(Writer& w, const Instance& instance) {
    w.word(kInstanceTag);
    w.word(kInstanceVersion);
    w.word(kSecondTag);
    w.word(kSecondVersion);
    w.words(instance.head);
    w.word(instance.curve ? 1 : 0);
    if (instance.curve) {
        w.word(kCurveTag);
        w.word(1);
        w.word(instance.curve->first);
        w.word(instance.curve->second);
        w.count(instance.curve->segments.size());
        for (const CurveSegment& segment : instance.curve->segments) {
            w.word(segment.kind);
            w.word(segment.first);
            w.word(segment.second);
            w.word(segment.value);
        }
    }
    w.words(instance.body);
}

void writeAnimation(Writer& w, const Animation& animation) {
    // A kind other than 1 or 2 is stored as an empty slot, and the rest of the entry is dropped.
    // Writing the kind as it stands would give a record readAnimation() refuses.
    if (animation.kind != 1 && animation.kind != 2) {
        w.word(0);
        return;
    }
    w.word(animation.kind);
    writeRequest(w, animation.request);
    if (animation.kind == 2) {
        w.word(kAttachmentTag);
        w.word(kAttachmentVersion);
    }
    writeInstance(w, animation.instance);
    w.text(animation.closingName);
    if (animation.kind == 1) {
        w.word(animation.plainTail);
    } else {
        w.words(animation.attachedValues);
        w.word(animation.attachedTail);
    }
}

void writeAnimatable(Writer& w, const AnimatablePart& part) {
    w.word(part.lead);
    w.word(part.extra ? 1 : 0);
    if (part.extra) w.words(*part.extra);
    w.words(part.values);
    w.count(part.animations.size());
    for (const Animation& animation : part.animations)
        writeAnimation(w, animation);
}

void writeLocomotable(Writer& w, const LocomotablePart& part) {
    w.word(part.value);
    w.count(part.sets.size());
    for (const LocomotionSet& set : part.sets) {
        w.word(set.value);
        w.count(set.entries.size());
        for (const auto& [name, value] : set.entries) {
            w.text(name);
            w.word(value);
        }
    }
}

void writeChain(Writer& w, const Record& record) {
    if (record.chain == Chain::Person) {
        w.header(kPerson);
        w.header(kLocomotable);
    }
    // Parts the chain doesn't include are ignored even if filled. A Chain value outside the three
    // named ones is written as a plain cObject.
    bool animatable = record.chain == Chain::Animatable || record.chain == Chain::Person;
    if (animatable) w.header(kAnimatable);
    w.header(kObject);
    writeObject(w, record.object);
    if (animatable) writeAnimatable(w, record.animatable);
    if (record.chain == Chain::Person) writeLocomotable(w, record.locomotable);
}

} // namespace

std::optional<Record> readRecord(std::span<const std::uint8_t> bytes) {
    // The size test must come first, as any_of may run over the whole prefix.
    if (bytes.size() < kNameHeaderSize) return std::nullopt;
    if (std::any_of(bytes.begin(), bytes.begin() + kNameHeaderSize, [](std::uint8_t b) { return b != 0; }))
        return std::nullopt;
    // Both handlers are empty because a mismatch with the writer and a malformed or short stream
    // mean the same to the caller: no record. Leftover bytes are refused too, as writing the
    // record would lose them.
    try {
        BinaryReader reader{bytes, kNameHeaderSize};
        Record record = ChainReader{reader, Form::Package}.readChain();
        if (reader.left() != 0) return std::nullopt;
        return record;
    } catch (const NotWritten&) {
    } catch (const std::runtime_error&) {
    }
    return std::nullopt;
}

// `used` is set on success alone. Bytes after the record are no error here; they are left to the
// caller, who can go on from `used`.
std::optional<Record> readArchived(std::span<const std::uint8_t> bytes, std::size_t& used) {
    try {
        BinaryReader reader{bytes};
        Record record = ChainReader{reader, Form::Archived}.readChain();
        used = reader.pos;
        return record;
    } catch (const NotWritten&) {
    } catch (const std::runtime_error&) {
    }
    return std::nullopt;
}

std::vector<std::uint8_t> writeRecord(const Record& record) {
    BinaryWriter out;
    out.bytes.assign(kNameHeaderSize, 0);
    Writer w{out, Form::Package};
    writeChain(w, record);
    // A member of a local isn't moved implicitly, so without std::move the buffer would be copied.
    return std::move(out.bytes);
}

std::vector<std::uint8_t> writeArchived(const Record& record) {
    BinaryWriter out;
    Writer w{out, Form::Archived};
    writeChain(w, record);
    return std::move(out.bytes);
}

} // namespace wrn::cobject
