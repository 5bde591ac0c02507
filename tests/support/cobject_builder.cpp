/*
 * Lays out a scene record as little-endian bytes at chosen versions, and makes a filled sample
 * record to feed it. `buildCObject` drives one `Builder`, which appends every field to a single
 * buffer and checks the versions as it goes. No offsets are stored, so the order of the writes is
 * itself the layout: moving one call shifts everything after it.
 */
#include "support/cobject_builder.h"

#include <bit>
#include <string_view>

namespace wrn::test {
namespace {

using namespace cobject;

// Keeps the versions by reference, so it must not outlive them. The buffer starts with 64 zero
// bytes ahead of the first class header.
struct Builder {
    const CObjectVersions& v;
    std::vector<std::uint8_t> out = std::vector<std::uint8_t>(64, 0);

    // Low byte first: 0x09D0CE69 is stored as 69 CE D0 09.
    void u32(std::uint32_t value) {
        for (int at = 0; at < 4; ++at)
            out.push_back(static_cast<std::uint8_t>(value >> (8 * at)));
    }
    void f32(float value) { u32(std::bit_cast<std::uint32_t>(value)); }
    // The length goes out in 7-bit groups, lowest first, with the high bit set while more follow:
    // 200 becomes C8 01, or C8 81 00 when padded. The loop runs at least once, so an empty text
    // still writes its zero length.
    void text(std::string_view text) {
        std::size_t length = text.size();
        do {
            std::uint8_t group = length & 0x7F;
            length >>= 7;
            // `length` is already shifted here, so nonzero means another group follows. Padding
            // sets the bit on the last group too, and the zero byte after the loop then ends the
            // length.
            out.push_back(length || v.paddedLengths ? group | 0x80 : group);
        } while (length);
        if (v.paddedLengths) out.push_back(0);
        out.insert(out.end(), text.begin(), text.end());
    }
    // The version is passed apart from the class header because `versions` may ask for one other
    // than the class's own.
    void header(const ClassHeader& header, std::uint32_t version) {
        u32(header.id);
        u32(version);
        text(header.name);
    }
    // Writes the half-open range [from, to). Positions past the array become 0, so the number of
    // words written depends on the range alone.
    template <std::size_t N> void words(const std::array<std::uint32_t, N>& values, std::size_t from, std::size_t to) {
        for (std::size_t at = from; at < to; ++at)
            u32(at < N ? values[at] : 0);
    }

    void object(const ObjectPart& part) {
        if (v.object != 13) text(part.name);
        if (v.object == 12) u32(0);
        u32(static_cast<std::uint32_t>(part.materials.size()));
        for (const NodeMaterials& entry : part.materials) {
            text(entry.node);
            if (v.object >= 17) u32(entry.value);
            u32(static_cast<std::uint32_t>(entry.pairs.size()));
            for (const auto& [first, second] : entry.pairs) {
                text(first);
                text(second);
            }
        }
        if (v.object >= 15)
            for (float value : part.place)
                f32(value);
        u32(static_cast<std::uint32_t>(part.joints.size()));
        for (const PosedJoint& joint : part.joints) {
            text(joint.name);
            for (float value : joint.position)
                f32(value);
            for (float value : joint.rotation)
                f32(value);
            if (v.object <= 14) u32(0); // old joints take eight words
        }
        // Morphs come last, so older versions simply end here, without even a zero count.
        if (v.object < 16) return;
        u32(static_cast<std::uint32_t>(part.morphs.size()));
        for (const NamedWeight& morph : part.morphs) {
            text(morph.name);
            text(morph.secondName);
            f32(morph.weight);
        }
    }

    // The version checks follow byte order, not version order, so they can't be grouped by
    // version. Version 1 writes 11 of the 23 words (0, 2, 3, 5 to 10, 18 and 19); from version 9
    // on all are written.
    void request(const Request& request) {
        const auto& w = request.words;
        u32(0x09D0CE69);
        u32(v.request);
        u32(request.flags);
        text(request.name);
        if (v.request >= 3) text(request.secondName);
        words(w, 0, 1);
        if (v.request >= 7) words(w, 1, 2);
        words(w, 2, 4);
        if (v.request >= 9) words(w, 4, 5);
        words(w, 5, 11);
        if (v.request >= 4) words(w, 11, 18);
        words(w, 18, 20);
        if (v.request >= 2) words(w, 20, 21);
        if (v.request >= 5) words(w, 21, 23);
        if (v.request >= 6) text(request.thirdName);
        if (v.request >= 8) {
            // From version 8 the presence word is written even when there is no part; older
            // versions write neither.
            u32(request.part ? 1 : 0);
            if (request.part) {
                u32(0x6C9EAF29);
                u32(1);
                // Widened with its sign: -32768 is stored as 0xFFFF8000.
                u32(static_cast<std::uint32_t>(static_cast<std::int32_t>(request.part->value)));
                u32(request.part->word);
            }
        }
        if (v.request >= 10) words(request.tail, 0, 2);
        if (v.request >= 11) words(request.tail, 2, 3);
    }

    void instance(const Instance& instance) {
        u32(0xC9DE69B6);
        u32(v.instance);
        u32(0x3AFF30DB);
        u32(7);
        words(instance.head, 0, 9);
        u32(instance.curve ? 1 : 0);
        if (instance.curve) {
            u32(0x8B969D64);
            u32(1);
            u32(instance.curve->first);
            u32(instance.curve->second);
            u32(static_cast<std::uint32_t>(instance.curve->segments.size()));
            for (const CurveSegment& segment : instance.curve->segments) {
                u32(segment.kind);
                u32(segment.first);
                u32(segment.second);
                u32(segment.value);
            }
        }
        // Version 1 leaves out the last body word, index 35.
        words(instance.body, 0, v.instance >= 2 ? 36 : 35);
    }

    // An empty slot is the kind word alone. Kind 2 adds two words between request and instance,
    // and ends with eleven values and its own tail where kind 1 has a single word.
    void animation(const Animation& slot) {
        u32(slot.kind);
        if (slot.kind == 0) return;
        request(slot.request);
        if (slot.kind == 2) {
            u32(0x2A6F2E97);
            u32(5);
        }
        instance(slot.instance);
        text(slot.closingName);
        if (slot.kind == 1) {
            u32(slot.plainTail);
        } else {
            words(slot.attachedValues, 0, 11);
            u32(slot.attachedTail);
        }
    }

    void animatable(const AnimatablePart& part) {
        // Indexed by version - 8, so `animatable` must lie between 8 and 16.
        static constexpr std::size_t kFurtherWords[] = {4, 5, 4, 5, 6, 7, 8, 6, 7}; // versions 8 to 16
        u32(part.lead);
        u32(part.extra ? 1 : 0);
        if (part.extra) words(*part.extra, 0, 14);
        if (v.animatable <= 14) {
            u32(0); // no old instance blocks
            u32(0);
        }
        // Seven words on top of the table's count: version 10 writes 4 + 7 = 11, version 16 writes
        // 14.
        words(part.values, 0, kFurtherWords[v.animatable - 8] + 7);
        u32(static_cast<std::uint32_t>(part.animations.size()));
        for (const Animation& slot : part.animations)
            animation(slot);
    }

    void locomotable(const LocomotablePart& part) {
        u32(part.value);
        u32(static_cast<std::uint32_t>(part.sets.size()));
        for (const LocomotionSet& set : part.sets) {
            u32(set.value);
            u32(static_cast<std::uint32_t>(set.entries.size()));
            for (const auto& [name, value] : set.entries) {
                text(name);
                u32(value);
            }
        }
    }
};

} // namespace

// Headers run from the most derived class down to the object, while the bodies run the other way,
// object first. Person adds a header but no body of its own.
std::vector<std::uint8_t> buildCObject(const Record& record, const CObjectVersions& versions) {
    Builder b{versions};
    if (record.chain == Chain::Person) {
        // These two versions come from the class constants, as `CObjectVersions` has no field for
        // them.
        b.header(kPerson, kPerson.version);
        b.header(kLocomotable, kLocomotable.version);
    }
    if (record.chain != Chain::Object) b.header(kAnimatable, versions.animatable);
    b.header(kObject, versions.object);
    b.object(record.object);
    if (record.chain != Chain::Object) b.animatable(record.animatable);
    if (record.chain == Chain::Person) b.locomotable(record.locomotable);
    // `b.out` is a member, so without the move the buffer would be copied.
    return std::move(b.out);
}

// Fills the record from the object outwards and returns as soon as the chain has no further part,
// leaving the rest at its defaults.
Record sampleCObject(Chain chain) {
    Record record;
    record.chain = chain;
    ObjectPart& object = record.object;
    object.name = "chair_dining";
    // Covers an empty text in a pair and a node without pairs.
    object.materials = {{"seat", 12, {{"wood", "oak"}, {"cloth", ""}}}, {"legs", 13, {}}};
    object.place = {1.5f, 2.5f, 0.25f, 0.0f, 0.0f, 0.70710677f, 0.70710677f};
    object.joints = {{"root", {0.1f, 0.2f, 0.3f}, {0.0f, 0.0f, 0.0f, 1.0f}},
                     {"spine", {0.4f, 0.5f, 0.6f}, {0.5f, 0.5f, 0.5f, 0.5f}}};
    object.morphs = {{"fat", "body", 0.75f}};
    if (chain == Chain::Object) return record;

    AnimatablePart& animatable = record.animatable;
    animatable.lead = std::bit_cast<std::uint32_t>(1.0f);
    animatable.extra.emplace();
    // Each array gets its own base, so a misplaced word shows its origin: 0x205 is `values[5]`.
    for (std::uint32_t at = 0; at < 14; ++at) {
        (*animatable.extra)[at] = 0x100 + at;
        animatable.values[at] = 0x200 + at;
    }
    Animation plain;
    plain.kind = 1;
    plain.request.flags = 0x11;
    plain.request.name = "a2o_sit";
    plain.request.secondName = "sit";
    for (std::uint32_t at = 0; at < 23; ++at)
        plain.request.words[at] = 0x300 + at;
    // These overwrite words set by the loop above, so they must stay after it.
    plain.request.words[2] = 0xFFFE0003; // high half -2, low half 3
    plain.request.words[4] = std::bit_cast<std::uint32_t>(0.5f);
    plain.request.thirdName = "third";
    plain.request.part = RequestPart{-32768, 0x77};
    plain.request.tail = {0x401, 0x402, 0x403};
    for (std::uint32_t at = 0; at < 9; ++at)
        plain.instance.head[at] = 0x500 + at;
    plain.instance.curve = Curve{
        0x601, 0x602, {{0, 1, 2, std::bit_cast<std::uint32_t>(2.0f)}, {2, 3, 4, std::bit_cast<std::uint32_t>(5.0f)}}};
    for (std::uint32_t at = 0; at < 36; ++at)
        plain.instance.body[at] = 0x700 + at;
    plain.closingName = "closing";
    plain.plainTail = 0x801;

    // Starts as a copy of the first slot, so whatever isn't changed below is equal in both.
    // `plainTail` is cleared because kind 2 never writes it, and the bytes could not carry its
    // value.
    Animation attached = plain;
    attached.kind = 2;
    attached.plainTail = 0;
    attached.request.part.reset();
    attached.request.name = "o_attached";
    attached.instance.curve.reset();
    for (std::uint32_t at = 0; at < 11; ++at)
        attached.attachedValues[at] = 0x900 + at;
    attached.attachedTail = 0x9FF;
    // The empty slot sits between two full ones, so a reader must carry on correctly after its
    // single word.
    animatable.animations = {plain, Animation{}, attached};
    if (chain != Chain::Person) return record;

    record.locomotable.value = 0xA01;
    // The second set has no entries, which covers a zero count at the very end of the record.
    record.locomotable.sets = {{0xA02, {{"walk", 0xA03}, {"run", 0xA04}}}, {0xA05, {}}};
    return record;
}

} // namespace wrn::test
