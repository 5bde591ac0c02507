/*
 * Unpacks a saved object's bytes into a SavedObject in one forward pass over a single
 * BinaryReader. parse() collects the class headers up to cObject, then has StateReader read the
 * class bodies in the opposite order. No body length is read, so values that aren't kept must
 * still be consumed at exactly the right size for the stored version; one wrong skip shifts all
 * that follows. Class versions are therefore checked before their bodies are read, and leftover
 * bytes are an error.
 */
#include "formats/scene/cobject.h"

#include "formats/binary_reader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <string>

// The game-state reader: every version the game's own lots hold, keeping only what the running lot uses.
namespace wrn::cobject {
namespace {

constexpr std::size_t kMaxHeaders = 8;

[[noreturn]] void fail(const char* what) { throw std::runtime_error(std::string("cObject: ") + what); }

struct Header {
    std::uint32_t id = 0;
    std::uint32_t version = 0;
};

struct StateReader {
    BinaryReader& reader;

    std::uint32_t word() { return reader.u32(); }
    void skipWords(std::size_t count) { reader.skip(4 * count); }
    std::string text() { return reader.varString(); }
    // `minimum` is the fewest bytes one element can take, with an empty text counting as its
    // single length byte. A joint gives 29: 1 for the name and 28 for seven floats.
    std::size_t count(std::size_t minimum) { return reader.checkedCount(reader.i32(), minimum); }

    void readObjectPart(std::uint32_t version, SavedObject& saved) {
        // Version 12 has a text and a word here, 13 has neither, and 14 onward has the text alone.
        if (version == 12) {
            text();
            word();
        } else if (version >= 14) {
            text();
        }
        std::size_t materials = count(5);
        for (std::size_t at = 0; at < materials; ++at) {
            text();
            if (version >= 17) word();
            std::size_t pairs = count(2);
            for (std::size_t pair = 0; pair < pairs; ++pair) {
                text();
                text();
            }
        }
        if (version >= 15) {
            std::array<float, 3> position{reader.f32(), reader.f32(), reader.f32()};
            skipWords(4);
            if (std::isfinite(position[0]) && std::isfinite(position[1]) && std::isfinite(position[2]))
                saved.position = position;
        }
        std::size_t joints = count(29);
        for (std::size_t at = 0; at < joints; ++at) {
            std::string name = text();
            // Older joints hold eight words rather than seven floats. They are passed over, so
            // `joints` stays empty for versions up to 14.
            if (version <= 14) {
                skipWords(8);
                continue;
            }
            SavedJoint& joint = saved.joints.emplace_back();
            joint.name = std::move(name);
            for (float& value : joint.position)
                value = reader.f32();
            for (float& value : joint.rotation)
                value = reader.f32();
        }
        if (version < 16) return;
        std::size_t blends = count(6);
        for (std::size_t at = 0; at < blends; ++at) {
            SavedBlend& blend = saved.blends.emplace_back();
            blend.name = text();
            blend.secondName = text();
            blend.weight = reader.f32();
        }
    }

    // Keeps nothing; it walks the body so that parse() can end exactly at the last byte.
    void readLocomotable() {
        word();
        std::size_t sets = count(8);
        for (std::size_t set = 0; set < sets; ++set) {
            word();
            std::size_t entries = count(5);
            for (std::size_t at = 0; at < entries; ++at) {
                text();
                word();
            }
        }
    }

    // A segment value counts toward its kind's total only when it is a positive finite float.
    static void addCurve(SavedAnimation& animation, const std::vector<std::pair<std::uint32_t, float>>& segments) {
        float sum = 0;
        float kind0 = 0;
        float kind2 = 0;
        for (auto [kind, value] : segments) {
            // Added before the filter, so negatives lower the sum, and a NaN or infinity spoils it
            // and drops all three results.
            sum += value;
            if (!(value > 0) || !std::isfinite(value)) continue;
            if (kind == 0) kind0 += value;
            if (kind == 2) kind2 += value;
        }
        if (!std::isfinite(sum)) return;
        animation.curveSum = sum;
        // Negative segments can make the sum smaller than one kind's total, so the sum caps the
        // totals. Values 5 of kind 0 and -3 of kind 1 give a sum of 2 and a kind 0 total of 5,
        // stored as 2; a negative sum caps both totals at 0.
        float ceiling = std::max(sum, 0.0f);
        animation.kind0Total = std::min(kind0, ceiling);
        animation.kind2Total = std::min(kind2, ceiling);
    }

    void readInstance(SavedAnimation& animation) {
        if (word() != 0xC9DE69B6) fail("bad animation instance");
        std::uint32_t version = word();
        if (word() != 0x3AFF30DB) fail("bad animation instance");
        word();
        std::array<std::uint32_t, 9> head{};
        for (std::uint32_t& value : head)
            value = word();
        animation.headWord0 = head[0];
        animation.headWord7 = head[7];
        animation.headWord8 = std::bit_cast<float>(head[8]);
        if (word() != 0) {
            if (word() != 0x8B969D64) fail("bad blend curve");
            skipWords(3);
            std::vector<std::pair<std::uint32_t, float>> segments(count(16));
            for (auto& [kind, value] : segments) {
                kind = word();
                skipWords(2);
                value = reader.f32();
            }
            addCurve(animation, segments);
        }
        std::array<std::uint32_t, 36> body{};
        for (std::size_t at = 0; at < (version >= 2 ? 36u : 35u); ++at)
            body[at] = word();
        animation.bodyWord1 = body[1];
        // The subtraction wraps modulo 2^32 and is then read as signed: 100 - 40 gives 60, while
        // 40 - 100 gives -60 and is stored as 0.
        auto delta = static_cast<std::int32_t>(body[28] - head[2]);
        animation.delta = delta < 0 ? 0 : static_cast<std::uint32_t>(delta);
    }

    // The numbers in the requestWord names are indexes into the 23-word block of version 11, where
    // word 2 is split into the two shorts. Older versions lack some of those words, so the skips
    // depend on `v` and member defaults stand for what is absent.
    void readRequest(SavedAnimation& animation) {
        if (word() != 0x09D0CE69) fail("bad request");
        std::uint32_t v = word();
        animation.flag = (word() & 1) != 0;
        animation.name = text();
        if (v >= 3) animation.secondName = text();
        word();
        if (v >= 7) animation.requestWord1 = word();
        std::uint32_t shorts = word();
        animation.shortLow = static_cast<std::int16_t>(shorts);
        animation.shortHigh = static_cast<std::int16_t>(shorts >> 16);
        word();
        if (v >= 9) animation.requestWord4 = reader.f32();
        skipWords(5);
        animation.requestWord10 = static_cast<std::int16_t>(word());
        if (v >= 4) skipWords(7);
        skipWords(2);
        if (v >= 2) animation.requestWord20 = word();
        if (v >= 5) skipWords(2);
        if (v >= 6) text();
        // The version test has to come first: before version 8 there is no flag, and calling
        // word() would eat the next field.
        if (v >= 8 && word() != 0) {
            if (word() != 0x6C9EAF29) fail("bad request part");
            skipWords(3);
        }
        if (v >= 10) {
            animation.tail0 = word();
            animation.tail1 = word();
        }
        if (v >= 11) word();
    }

    void readSlot(SavedObject& saved) {
        std::uint32_t kind = word();
        // Empty slots leave no entry, so indexes in `animations` need not match slot numbers.
        if (kind == 0) return;
        if (kind > 2) fail("bad animation kind");
        SavedAnimation animation;
        animation.kind = static_cast<std::int32_t>(kind);
        readRequest(animation);
        if (kind == 2) {
            if (word() != 0x2A6F2E97) fail("bad attached animation");
            word();
        }
        readInstance(animation);
        text();
        skipWords(kind == 1 ? 1 : 12);
        saved.animations.push_back(std::move(animation));
    }

    void readAnimatable(std::uint32_t version, SavedObject& saved) {
        static constexpr std::size_t kFurtherWords[] = {4, 5, 4, 5, 6, 7, 8, 6, 7}; // versions 8 to 16
        word();
        if (word() != 0) skipWords(14);
        // Up to version 14, two optional instances come ahead of the slot list. They are decoded
        // into a throwaway object because a curve makes their length vary.
        if (version <= 14) {
            for (int slot = 0; slot < 2; ++slot) {
                if (word() == 0) continue;
                SavedAnimation discarded;
                readInstance(discarded);
                text();
                word();
            }
        }
        // readClass() has already limited the version to 8..16, which keeps the index inside the
        // table. Version 16 skips 7 + 7 = 14 words, version 8 skips 4 + 7 = 11.
        skipWords(kFurtherWords[version - 8] + 7);
        std::size_t slots = count(4);
        for (std::size_t at = 0; at < slots; ++at)
            readSlot(saved);
    }

    // cPerson has a header but no body, so its version check is all there is to do. An unknown
    // class is fatal, since its length can't be known.
    void readClass(const Header& header, SavedObject& saved) {
        if (header.id == kPerson.id) {
            if (header.version != 3) fail("unknown cPerson version");
        } else if (header.id == kLocomotable.id) {
            if (header.version != 4) fail("unknown cLocomotable version");
            readLocomotable();
        } else if (header.id == kAnimatable.id) {
            if (header.version < 8 || header.version > 16) fail("unknown cAnimatable version");
            readAnimatable(header.version, saved);
        } else {
            fail("unknown class");
        }
    }
};

} // namespace

SavedObject parse(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    reader.skipNameHeader();
    StateReader state{reader};
    SavedObject saved;
    std::vector<Header> outer;
    std::optional<Header> object;
    while (!object) {
        if (outer.size() == kMaxHeaders) fail("no cObject class");
        Header header{reader.u32(), reader.u32()};
        saved.classNames.push_back(reader.varString());
        if (header.id == kObject.id)
            object = header;
        else
            outer.push_back(header);
    }
    saved.firstClass = outer.empty() ? object->id : outer.front().id;
    if (object->version < 12 || object->version > 17) fail("unknown cObject version");
    state.readObjectPart(object->version, saved);
    // Headers run from the outermost class inward, bodies from cObject outward: a person's headers
    // cPerson, cLocomotable, cAnimatable, cObject are followed by the bodies of cObject,
    // cAnimatable and cLocomotable.
    for (auto header = outer.rbegin(); header != outer.rend(); ++header)
        state.readClass(*header, saved);
    if (reader.left() != 0) fail("data after the end");
    return saved;
}

} // namespace wrn::cobject
