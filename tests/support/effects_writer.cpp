/*
 * Serialises effects records into the byte layout that parse reads, in the block and section
 * versions the caller picks. writeEffectsFile writes the block lists by kind, then the effects,
 * then the name pairs with their end marker and, if asked, the trailing lists. Each method appends
 * to the same byte buffer, so the order of the calls is the file format and a moved line puts
 * everything behind it out of step. Parts of the layout that the records have no field for are
 * written as filler or fixed values, which keeps the lengths right.
 */
#include "support/effects_writer.h"

#include <array>
#include <bit>
#include <stdexcept>
#include <string>

namespace wrn::test {

using namespace wrn::effects;

namespace {

constexpr std::uint32_t kSineHeader = 0x81000000;
constexpr std::uint32_t kEndIndex = 0xFFFFFFFF;

// Writes no count, so it suits only arrays of fixed length or values whose count has already gone
// out.
template <typename Values> void floats(EffectsWriter& writer, const Values& values) {
    for (float value : values)
        writer.f32(value);
}

// Only the number of groups is written; the floats per group follow from the type. Two Vec3 keys
// give a 2 and six floats, 28 bytes.
template <typename Groups> void counted(EffectsWriter& writer, const Groups& groups) {
    writer.u32(static_cast<std::uint32_t>(groups.size()));
    for (const auto& group : groups)
        floats(writer, group);
}

void emitterStart(EffectsWriter& writer, const auto& block) {
    writer.f32(block.lifeMin);
    writer.f32(block.lifeMax);
    writer.f32(block.warmUp);
    writer.f32(block.startDelayMin);
    writer.f32(block.startDelayMax);
    writer.f32(block.pauseMin);
    writer.f32(block.pauseMax);
    floats(writer, block.directionMin);
    floats(writer, block.directionMax);
    writer.f32(block.speedMin);
    writer.f32(block.speedMax);
    floats(writer, block.spawnMin);
    floats(writer, block.spawnMax);
}

void forces(EffectsWriter& writer, const auto& block) {
    floats(writer, block.acceleration);
    writer.f32(block.conditionsFactor);
    writer.f32(block.radialSpeed);
    floats(writer, block.radialCentre);
}

// The high word goes first: 0x0000002A'08000003 is written as 0x2A and then 0x08000003.
void wideFlags(EffectsWriter& writer, std::uint64_t flags) {
    writer.u32(static_cast<std::uint32_t>(flags >> 32));
    writer.u32(static_cast<std::uint32_t>(flags));
}

// Written where the layout has a curve but the records keep none. Takes 16 bytes, a count of 3 and
// three floats, which a reader has to step over.
const Curve kDroppedCurve{{0.25f, 0.5f, 0.75f}, false};

// Up to version 7 only the first attractor's position, strength curve and range go out; its mode,
// its kill radius and any further attractors are lost, so such a file cannot read back as the full
// sample.
void particleAttractors(EffectsWriter& writer, const ParticleBlock& block, std::uint16_t version) {
    if (version <= 7) {
        // One attractor without a count or mode; written even when the block has none.
        ParticleBlock::Attractor single = block.attractors.empty() ? ParticleBlock::Attractor{} : block.attractors[0];
        floats(writer, single.position);
        writer.curve(single.strengthCurve);
        writer.f32(single.range);
        return;
    }
    writer.filler(2);
    writer.u32(static_cast<std::uint32_t>(block.attractors.size()));
    for (const ParticleBlock::Attractor& attractor : block.attractors) {
        writer.filler(2);
        writer.u8(attractor.mode);
        floats(writer, attractor.position);
        writer.curve(attractor.strengthCurve);
        writer.f32(attractor.range);
        writer.f32(attractor.killRadius);
    }
}

} // namespace

// Keeps the exact bit pattern, so 1.0f is written as 0x3F800000 and no rounding can creep in.
void EffectsWriter::f32(float value) { out.u32(std::bit_cast<std::uint32_t>(value)); }

// The byte is not zero, so a reader that takes filler for a field gets a conspicuous value such as
// 0xA5A5A5A5 instead of a plausible 0.
void EffectsWriter::filler(std::size_t count) { out.bytes.insert(out.bytes.end(), count, 0xA5); }

// The length comes first and no terminator follows; an empty text is just four zero bytes.
void EffectsWriter::text(std::string_view value) {
    u32(static_cast<std::uint32_t>(value.size()));
    out.bytes.insert(out.bytes.end(), value.begin(), value.end());
}

void EffectsWriter::curve(const Curve& curve) {
    // The sine form always has four floats, with the count 4 in the low bits of its header,
    // 0x81000004. Missing values are filled with 0 and those past the fourth are left out.
    if (curve.sine) {
        u32(kSineHeader | 4);
        for (std::size_t index = 0; index < 4; ++index)
            f32(index < curve.values.size() ? curve.values[index] : 0);
        return;
    }
    u32(static_cast<std::uint32_t>(curve.values.size()));
    floats(*this, curve.values);
}

void EffectsWriter::vectors(const std::vector<Vec3>& vectors) { counted(*this, vectors); }

// Writes the same two entries whatever the block holds, one without and one with the optional
// parts, so each particle and meta-particle block takes a reader through both forms.
void EffectsWriter::models() {
    u32(2);
    u32(0x1); // no optional byte
    text("model-a");
    filler(44);
    filler(8);
    text("first");
    text("second");
    u32(0x3); // bit 1: an optional byte, and a value since the byte is not 0
    u8(7);
    text("model-b");
    filler(44);
    u32(0xDEADBEEF);
    filler(8);
    text("");
    text("third");
}

// Fields that a version lacks are left out without an error. At version 2, for example,
// spawnShell, the pivot keys and deathEffect of the block never reach the file, so a comparison
// after reading must allow for that.
void EffectsWriter::particle(const ParticleBlock& block, std::uint16_t version) {
    u16(version);
    if (version >= 5) {
        wideFlags(*this, block.flags);
    } else {
        // Drops the high word: the sample's 0x0000002A'08000003 becomes 0x08000003.
        u32(static_cast<std::uint32_t>(block.flags));
    }
    emitterStart(*this, block);
    if (version >= 3) f32(block.spawnShell);
    curve(block.rateCurve);
    f32(block.cycleLength);
    u16(block.cycleCount);
    f32(block.speedRateFactor);
    curve(block.sizeCurve);
    f32(block.sizeVariation);
    curve(block.aspectCurve);
    f32(block.aspectVariation);
    floats(*this, block.values3);
    filler(13);
    // The newer form takes 16 bytes and the older one 8. The older one has no place for spinMin,
    // so the sample's -1.5 is not written there.
    if (version >= 6) {
        f32(block.spinMin);
        f32(block.spinMax);
        filler(8);
    } else {
        f32(block.spinMax); // the symmetric spread
        u32(0x12345678);
    }
    f32(block.rotation);
    filler(4);
    curve(block.spinCurve);
    curve(kDroppedCurve);
    if (version >= 5) {
        vectors(block.pivotKeys);
        floats(*this, block.pivotVariation);
    }
    curve(block.alphaCurve);
    f32(block.alphaVariation);
    vectors(block.colourKeys);
    floats(*this, block.colourVariation);
    text(block.texture);
    u8(block.tilesAcross);
    u8(block.tilesDown);
    u8(block.facing);
    u8(block.byteD);
    f32(block.drawLayer);
    f32(block.frameRate);
    u8(block.byteE);
    u8(block.frameCount);
    forces(*this, block);
    f32(block.drag);
    f32(block.stretchLimit);
    filler(4);
    // A count and then its entries of 28 bytes each; the two lines must change together.
    u32(2);
    filler(2 * 28);
    for (std::uint8_t value : block.edgeFade)
        u8(value);
    models();
    text("dropped");
    if (version >= 11) filler(12);
    filler(40);
    f32(block.walkIntervalMin);
    f32(block.walkIntervalMax);
    f32(block.walkStrengthMin);
    f32(block.walkStrengthMax);
    f32(block.walkTurn);
    f32(block.walkTurnMin);
    particleAttractors(*this, block, version);
    // Version 7 falls on both sides: it has this tail, yet particleAttractors still writes it the
    // single attractor without a count.
    if (version >= 7) {
        u32(1);
        u32(1);
        filler(28);
        u32(2);
    }
    if (version >= 4) text(block.deathEffect);
    if (version >= 9) u32(9);
    if (version >= 11) {
        curve(kDroppedCurve);
        filler(9);
        curve(Curve{{1, 2, 3, 4}, true});
        filler(1);
        u32(11);
    }
}

void EffectsWriter::metaParticle(const MetaParticleBlock& block, std::uint16_t version) {
    u16(version);
    wideFlags(*this, block.flags);
    emitterStart(*this, block);
    if (version >= 2) f32(block.spawnShell);
    curve(block.rateCurve);
    f32(block.cycleLength);
    // 32 bits here but 16 in the particle block, which is why the samples use 70000 here and 7
    // there.
    u32(block.cycleCount);
    curve(block.curve2);
    f32(block.sizeVariation);
    curve(kDroppedCurve);
    filler(4);
    curve(block.curve3);
    f32(block.rotationSpread);
    filler(4);
    vectors(block.vectors);
    floats(*this, block.colourVariation);
    curve(block.curve4);
    f32(block.valueE);
    text(block.effectName);
    u8(block.align);
    forces(*this, block);
    f32(block.extraNumber);
    f32(block.numberNine);
    counted(*this, block.waves);
    for (std::uint8_t value : block.bytes)
        u8(value);
    models();
    floats(*this, block.numbers3);
    floats(*this, block.wanderA);
    floats(*this, block.wanderB);
    filler(12);
    f32(block.valueF);
    f32(block.valueG);
    filler(4);
    // From version 4 on this is a counted list, here with two entries so that a reader has to
    // loop; older versions hold one fixed record with no count.
    if (version >= 4) {
        filler(2);
        u32(2);
        for (int entry = 0; entry < 2; ++entry) {
            filler(15);
            curve(kDroppedCurve);
            filler(8);
        }
    } else {
        filler(12);
        curve(kDroppedCurve);
        u32(3);
    }
    if (version >= 3) filler(4);
    counted(*this, block.pathPoints);
    if (version >= 3) u32(17);
    filler(4);
}

void EffectsWriter::decal(const DecalBlock& block) {
    u16(1);
    u32(block.flags);
    text(block.name);
    u8(block.byteA);
    u8(block.byteB);
    u32(block.number);
    curve(block.curveA);
    curve(block.curveB);
    curve(block.curveC);
    vectors(block.points);
    curve(block.curveD);
    for (std::uint32_t value : block.values)
        u32(value);
}

void EffectsWriter::sequence(const SequenceBlock& block) {
    u16(1);
    u32(static_cast<std::uint32_t>(block.items.size()));
    for (const SequenceBlock::Item& item : block.items) {
        u32(item.first);
        u32(item.second);
        text(item.name);
    }
    // Only the low byte of the flags is kept; the three filler bytes bring the field to four.
    u8(static_cast<std::uint8_t>(block.flags));
    filler(3);
}

void EffectsWriter::camera(const CameraBlock& block) {
    u16(1);
    u32(block.flags);
    u32(block.number);
    filler(4);
    // The first two curves are split from the rest by five bytes, so the loop below starts at
    // index 2 and a single loop over all curves would not do.
    curve(block.curves[0]);
    curve(block.curves[1]);
    filler(5);
    for (std::size_t index = 2; index < block.curves.size(); ++index)
        curve(block.curves[index]);
    filler(6);
    text(block.name);
}

void EffectsWriter::model(const ModelBlock& block) {
    u16(1);
    text(block.name);
    f32(block.size);
    floats(*this, block.colour);
}

void EffectsWriter::screen(const ScreenBlock& block) {
    u16(1);
    u8(block.kind);
    u32(block.mode);
    vectors(block.points);
    curve(block.curve);
    u32(block.first);
    u32(block.second);
    text(block.name);
}

// Writes blocks of the kinds that File only counts. Their contents do not matter, but their
// lengths do, as a reader has to step over them to find the next list. `number` is the block's
// place in its list and matters only for kind 12, so both of its forms appear once there are two
// such blocks.
void EffectsWriter::passedOverBlock(std::uint8_t kind, std::size_t number) {
    u16(1);
    switch (kind) {
    case 4:
        filler(37);
        break;
    case 5:
        filler(52);
        break;
    case 7:
        filler(20);
        break;
    case 9:
        filler(16);
        break;
    case 12:
        // Both forms, by turns: bit 0 of the flag word chooses the longer one.
        u32(number % 2 ? 1 : 0);
        filler(number % 2 ? 24 : 12);
        break;
    case 13:
        u32(13);
        u32(2);
        filler(24);
        curve(kDroppedCurve);
        curve(Curve{{1, 2, 3, 4}, true});
        u32(13);
        break;
    default:
        // Stops a kind with a writer of its own from ending up here, where it would otherwise
        // yield a broken file that is hard to trace.
        throw std::logic_error("effects writer: kind " + std::to_string(kind) + " is retained");
    }
}

void EffectsWriter::component(const Component& component, std::uint16_t sectionVersion) {
    bool wide = sectionVersion >= 3;
    text(component.name);
    // Measured after the name, whose length varies; what follows has a fixed size for each section
    // version.
    std::size_t start = out.bytes.size();
    u8(component.kind);
    u32(component.flags);
    filler(1);
    f32(component.scale);
    floats(*this, component.orientation);
    floats(*this, component.offset);
    u8(component.detailFirst);
    u8(component.detailEnd);
    for (std::uint32_t value : component.values)
        u32(value);
    if (wide) {
        u32(component.stateValue);
        u32(component.stateMask);
    } else {
        // Keeps only the low 16 bits, so a larger state value or mask does not survive section
        // versions below 3.
        u16(static_cast<std::uint16_t>(component.stateValue));
        u16(static_cast<std::uint16_t>(component.stateMask));
    }
    u16(component.choiceGroup);
    u16(component.choiceWeight);
    u32(component.extra);
    u32(static_cast<std::uint32_t>(component.block));
    // 84 bytes up to the six values, then 8 or 4 for the state pair, then 12 for the choice
    // fields, extra and block: 104 or 100. A field added or dropped by mistake fails here at once.
    std::size_t expected = wide ? 104 : 100;
    if (out.bytes.size() - start != expected) {
        throw std::logic_error("effects writer: a component took " + std::to_string(out.bytes.size() - start) +
                               " bytes instead of " + std::to_string(expected));
    }
}

void EffectsWriter::effect(const VisualEffect& effect, std::uint16_t sectionVersion) {
    u32(effect.flags);
    u16(effect.level);
    if (sectionVersion >= 3) {
        u32(effect.extra);
    } else {
        // Keeps the low 16 bits; the sample's 77 fits either way.
        u16(static_cast<std::uint16_t>(effect.extra));
    }
    filler(16);
    u32(static_cast<std::uint32_t>(effect.components.size()));
    // `this->` is needed because the loop variable hides the method of the same name.
    for (const Component& component : effect.components)
        this->component(component, sectionVersion);
}

namespace {

// Writes the count and hands each block to the callback, through which the caller passes on a
// version where a kind has one. An empty list is still written, as a count of 0.
template <typename Block, typename Write>
void blocks(EffectsWriter& writer, const std::vector<Block>& list, Write write) {
    writer.u32(static_cast<std::uint32_t>(list.size()));
    for (const Block& block : list)
        write(block);
}

void writeBlocks(EffectsWriter& writer, const File& file, const EffectsLayout& layout) {
    // No kind number is written, so a list is known only by its place. The kinds must go out in
    // ascending order with none skipped, even when empty.
    for (std::uint8_t kind = 1; kind <= kBlockKinds; ++kind) {
        switch (kind) {
        case kParticleKind:
            blocks(writer, file.particles, [&](auto& block) { writer.particle(block, layout.particleVersion); });
            break;
        case kMetaParticleKind:
            blocks(writer, file.metaParticles,
                   [&](auto& block) { writer.metaParticle(block, layout.metaParticleVersion); });
            break;
        case kDecalKind:
            blocks(writer, file.decals, [&](auto& block) { writer.decal(block); });
            break;
        case kSequenceKind:
            blocks(writer, file.sequences, [&](auto& block) { writer.sequence(block); });
            break;
        case kCameraKind:
            blocks(writer, file.cameras, [&](auto& block) { writer.camera(block); });
            break;
        case kModelKind:
            blocks(writer, file.modelBlocks, [&](auto& block) { writer.model(block); });
            break;
        case kScreenKind:
            blocks(writer, file.screens, [&](auto& block) { writer.screen(block); });
            break;
        default:
            // Kinds start at 1 and counts at 0, so kind 4 takes its number from counts[3]. For the
            // kinds handled above, the count comes from the list's size and file.counts is not
            // consulted.
            writer.u32(file.counts[kind - 1]);
            for (std::size_t number = 0; number < file.counts[kind - 1]; ++number) {
                writer.passedOverBlock(kind, number);
            }
        }
    }
}

// Fixed contents that do not depend on the file. The first entries put the name before their
// numbers, the last one puts its number before the name.
void writeTrailingLists(EffectsWriter& writer) {
    writer.u32(2);
    for (const char* name : {"one", "two"}) {
        writer.text(name);
        writer.u32(1);
        writer.u32(2);
    }
    writer.filler(2);
    writer.u32(1);
    writer.u32(3);
    writer.text("three");
}

} // namespace

// The name pairs come from the layout and not from the file, so the caller has to keep their
// indices in line with file.effects; nothing here compares them.
std::vector<std::uint8_t> writeEffectsFile(const File& file, const EffectsLayout& layout) {
    EffectsWriter writer;
    writer.u16(0);
    writeBlocks(writer, file, layout);
    writer.u16(layout.sectionVersion);
    writer.u32(static_cast<std::uint32_t>(file.effects.size()));
    for (const VisualEffect& effect : file.effects)
        writer.effect(effect, layout.sectionVersion);
    for (const auto& [name, index] : layout.names) {
        writer.text(name);
        writer.u32(index);
    }
    // The name pairs have no count in front, so this entry with the index 0xFFFFFFFF is what marks
    // their end.
    writer.text("end");
    writer.u32(kEndIndex);
    if (layout.trailingLists) writeTrailingLists(writer);
    // A member of a local object is not moved on return by itself; without std::move the whole
    // buffer would be copied.
    return std::move(writer.out.bytes);
}

// Parses only for the error and discards the result. Just std::runtime_error and types derived
// from it are turned into text; others, such as std::logic_error, pass through to the caller.
std::string effectsParseError(std::span<const std::uint8_t> bytes) {
    try {
        parse(bytes);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

} // namespace wrn::test
