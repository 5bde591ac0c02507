/*
 * Decodes an effects resource in stored order: a list of blocks for each of thirteen kinds, the
 * visual effects with their components, the name index, then optional trailing lists. Blocks have
 * no length to jump by, so even the kinds that are not kept must be walked field by field to reach
 * the next one. The reader's text, curve, vector and model routines defined here also serve the
 * particle block readers. Components and names refer to blocks and effects by position, so list
 * order must be preserved.
 */
#include "formats/effects/effects.h"

#include "formats/effects/effects_reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace wrn::effects {

namespace detail {

namespace {

constexpr std::uint32_t kLongestText = 65536;
constexpr std::uint32_t kSampledCurve = 0x00;
constexpr std::uint32_t kSineCurve = 0x81;
constexpr std::uint32_t kEndIndex = 0xFFFFFFFF;
// The least bytes an effect and a component can take, for checking their counts.
constexpr std::size_t kEffectSize = 28;
// The narrow layout with an empty name: 4 for the text length, 10 up to the scale, 48 for
// orientation and offset, 2 detail bytes, 24 for the values and 16 for the rest.
constexpr std::size_t kComponentSize = 104;

} // namespace

std::string Reader::text() {
    std::uint32_t length = u32();
    // The length is checked before any text is taken; exactly 65536 bytes is still accepted.
    if (length > kLongestText) throw std::runtime_error("effects: string too long");
    return in.text(length);
}

// One header word packs the type into its top byte and the count into the low 24 bits: 0x81000004
// is a sine with four values, 0x00000003 is three samples. A type that is neither leaves the curve
// empty and takes no bytes beyond the header.
Curve Reader::curve() {
    std::uint32_t header = u32();
    std::uint32_t count = header & 0xFFFFFF;
    std::uint32_t type = header >> 24;
    Curve curve;
    if (type == kSineCurve) {
        // A longer sine leaves its fifth value on for whatever follows, as the game reads it.
        curve.sine = true;
        curve.values.resize(std::min<std::uint32_t>(count, 4));
        for (float& value : curve.values)
            value = f32();
        // Pads a short sine with zeros, because evaluation needs all four values: a stored count
        // of 2 gives amplitude and frequency, with phase and offset 0.
        curve.values.resize(4, 0.0f);
    } else if (type == kSampledCurve) {
        curve.values.resize(in.checkedCount(count, 4));
        for (float& value : curve.values)
            value = f32();
    }
    return curve;
}

std::vector<Vec3> Reader::vectorList() {
    std::vector<Vec3> vectors(count(12));
    for (Vec3& vector : vectors)
        vector = floats<3>();
    return vectors;
}

// Walks the model records and keeps nothing. The texts vary in length, so each record has to be
// stepped through rather than skipped as a whole.
void Reader::models() {
    std::size_t entries = count(4);
    for (std::size_t entry = 0; entry < entries; ++entry) {
        std::uint32_t flags = u32();
        // This byte exists only when bit 1 of the flags is set, and a nonzero value means another
        // four bytes follow the 44 skipped below.
        std::uint8_t extraByte = (flags & 2) ? u8() : 0;
        text();
        skip(44);
        if (extraByte) u32();
        skip(8);
        text();
        text();
    }
}

// Accepts 1 to `newest` inclusive. The test comes before the block's fields are read because their
// layout depends on the version.
std::uint16_t version(Reader& reader, std::uint16_t newest) {
    std::uint16_t value = reader.u16();
    if (value < 1 || value > newest) throw std::runtime_error(fmt::format("effects: block version {}", value));
    return value;
}

namespace {

DecalBlock readDecal(Reader& reader) {
    DecalBlock decal;
    decal.flags = reader.u32() & 0x7F;
    decal.name = reader.text();
    decal.byteA = reader.u8();
    decal.byteB = reader.u8();
    decal.number = reader.u32();
    decal.curveA = reader.curve();
    decal.curveB = reader.curve();
    decal.curveC = reader.curve();
    decal.points = reader.vectorList();
    decal.curveD = reader.curve();
    for (std::uint32_t& value : decal.values)
        value = reader.u32();
    return decal;
}

SequenceBlock readSequence(Reader& reader) {
    SequenceBlock sequence;
    sequence.items.resize(reader.count(12));
    for (SequenceBlock::Item& item : sequence.items) {
        item.first = reader.u32();
        item.second = reader.u32();
        item.name = reader.text();
    }
    // The flags fill one byte of a four-byte slot; the other three are passed over.
    sequence.flags = reader.u8() & 0xF;
    reader.skip(3);
    return sequence;
}

CameraBlock readCamera(Reader& reader) {
    CameraBlock camera;
    camera.flags = reader.u32() & 0x3FFFF;
    camera.number = reader.u32();
    reader.skip(4);
    camera.curves[0] = reader.curve();
    camera.curves[1] = reader.curve();
    reader.skip(4);
    reader.skip(1);
    // The first two curves are stored apart from the remaining seven, with five unused bytes
    // between them.
    for (std::size_t index = 2; index < camera.curves.size(); ++index)
        camera.curves[index] = reader.curve();
    reader.skip(1);
    reader.skip(1);
    reader.skip(4);
    camera.name = reader.text();
    return camera;
}

ModelBlock readModel(Reader& reader) {
    ModelBlock model;
    model.name = reader.text();
    model.size = reader.f32();
    model.colour = reader.floats<4>();
    return model;
}

ScreenBlock readScreen(Reader& reader) {
    ScreenBlock screen;
    screen.kind = reader.u8();
    screen.mode = reader.u32() & 3;
    screen.points = reader.vectorList();
    screen.curve = reader.curve();
    screen.first = reader.u32();
    screen.second = reader.u32();
    screen.name = reader.text();
    return screen;
}

// Bit 0 of the flags picks the length of what follows: 24 bytes when set, 12 when clear.
void skipKind12(Reader& reader) {
    std::uint32_t flags = reader.u32();
    if (flags & 1) {
        reader.skip(1);
        reader.skip(1);
        reader.skip(2);
        reader.skip(20);
    } else {
        reader.skip(12);
    }
}

void skipKind13(Reader& reader) {
    reader.u32();
    std::size_t points = reader.count(12);
    reader.skip(12 * points);
    // Curves vary in length, so they are decoded and dropped just to find where they end.
    reader.curve();
    reader.curve();
    reader.u32();
}

// Reads one block of `kind` after its version, keeping it in `file` when the system plays that kind.
void readBlock(Reader& reader, File& file, std::uint8_t kind) {
    // Particle and metaparticle blocks check their own version, since they come in several
    // layouts. They must return before the shared check below, which would read a second version
    // and accept nothing but 1.
    switch (kind) {
    case kParticleKind:
        file.particles.push_back(readParticleBlock(reader));
        return;
    case kMetaParticleKind:
        file.metaParticles.push_back(readMetaParticleBlock(reader));
        return;
    }
    version(reader, 1);
    switch (kind) {
    case kDecalKind:
        file.decals.push_back(readDecal(reader));
        break;
    case 4:
        reader.skip(12);
        reader.skip(1);
        reader.skip(24);
        break;
    case 5:
        reader.skip(52);
        break;
    case kSequenceKind:
        file.sequences.push_back(readSequence(reader));
        break;
    case 7:
        reader.skip(20);
        break;
    case kCameraKind:
        file.cameras.push_back(readCamera(reader));
        break;
    case 9:
        reader.skip(16);
        break;
    case kModelKind:
        file.modelBlocks.push_back(readModel(reader));
        break;
    case kScreenKind:
        file.screens.push_back(readScreen(reader));
        break;
    case 12:
        skipKind12(reader);
        break;
    case 13:
        skipKind13(reader);
        break;
    }
}

Component readComponent(Reader& reader, std::uint16_t sectionVersion) {
    // From section version 3 on, the state value and mask take 32 bits each instead of 16, making
    // a component four bytes longer.
    bool wide = sectionVersion >= 3;
    Component component;
    component.name = reader.text();
    component.kind = reader.u8();
    component.flags = reader.u32();
    reader.skip(1);
    component.scale = reader.f32();
    component.orientation = reader.floats<9>();
    component.offset = reader.floats<3>();
    component.detailFirst = reader.u8();
    component.detailEnd = reader.u8();
    for (std::uint32_t& value : component.values)
        value = reader.u32();
    component.stateValue = wide ? reader.u32() : reader.u16();
    component.stateMask = wide ? reader.u32() : reader.u16();
    component.choiceGroup = reader.u16();
    component.choiceWeight = reader.u16();
    component.extra = reader.u32();
    // Read as signed, so a stored 0xFFFFFFFF becomes -1, which means no block.
    component.block = reader.in.i32();
    return component;
}

VisualEffect readVisualEffect(Reader& reader, std::uint16_t sectionVersion) {
    VisualEffect effect;
    effect.flags = reader.u32() & 0x1FFFF;
    effect.level = reader.u16();
    // Widens at the same section version as the components' state fields.
    effect.extra = sectionVersion >= 3 ? reader.u32() : reader.u16();
    reader.skip(16);
    effect.components.resize(reader.count(kComponentSize));
    for (Component& component : effect.components)
        component = readComponent(reader, sectionVersion);
    return effect;
}

// The list has no count and runs until its end marker. Both halves of the marker must match, so an
// effect named "end" with an ordinary index is kept as a normal name.
void readNames(Reader& reader, File& file) {
    for (;;) {
        std::string name = reader.text();
        std::uint32_t index = reader.u32();
        if (index == kEndIndex && name == "end") return;
        // Names differing only in case share one list. Repeats add to it instead of replacing,
        // which is how one name gets effects at several levels.
        file.names[lower(name)].push_back(index);
    }
}

// Consumes two closing lists without keeping them. The minimum entry sizes, 12 and 8, are an empty
// text's four-byte length plus the fixed numbers beside it.
void skipTrailingLists(Reader& reader) {
    std::size_t entries = reader.count(12);
    for (std::size_t entry = 0; entry < entries; ++entry) {
        reader.text();
        reader.u32();
        reader.u32();
    }
    reader.skip(2);
    entries = reader.count(8);
    for (std::size_t entry = 0; entry < entries; ++entry) {
        reader.u32();
        reader.text();
    }
}

} // namespace

} // namespace detail

File parse(std::span<const std::uint8_t> bytes) {
    detail::Reader reader{BinaryReader{bytes}};
    if (reader.u16() != 0) throw std::runtime_error("effects: unknown file version");

    File file;
    file.names.max_load_factor(1.0f);
    for (std::uint8_t kind = 1; kind <= kBlockKinds; ++kind) {
        // Every block starts with a two-byte version, hence the minimum size of 2.
        std::size_t blocks = reader.count(2);
        // Recorded for skipped kinds too, because merging shifts block numbers by these counts and
        // not by list sizes. Kind 3 lands in slot 2.
        file.counts[kind - 1] = static_cast<std::uint32_t>(blocks);
        for (std::size_t block = 0; block < blocks; ++block)
            detail::readBlock(reader, file, kind);
    }

    std::uint16_t sectionVersion = reader.u16();
    file.effects.resize(reader.count(detail::kEffectSize));
    for (VisualEffect& effect : file.effects)
        effect = detail::readVisualEffect(reader, sectionVersion);

    detail::readNames(reader, file);
    // A file may end right after the names.
    if (reader.in.left() > 0) detail::skipTrailingLists(reader);
    return file;
}

} // namespace wrn::effects
