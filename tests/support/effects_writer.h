#pragma once

#include "formats/binary_reader.h"
#include "formats/effects/effects.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wrn::test {

// What a written effects file looks like beyond the records it holds.
struct EffectsLayout {
    std::uint16_t particleVersion = 11;    // 1 to 11
    std::uint16_t metaParticleVersion = 4; // 1 to 4
    std::uint16_t sectionVersion = 3;      // below 3: 16-bit state value, mask and effect extra
    // Name pairs as stored, before the closing ("end", 0xFFFFFFFF) pair.
    std::vector<std::pair<std::string, std::uint32_t>> names{};
    bool trailingLists = false;
};

// Writes effects resources field by field in each block version's layout. Whatever the reader drops is written
// as non-zero filler, so a reader that misses a skip lands on the wrong bytes. Writing a component whose size
// comes out wrong throws std::logic_error: the writer checks itself against the layout's fixed sizes.
struct EffectsWriter {
    BinaryWriter out;

    void u8(std::uint8_t value) { out.bytes.push_back(value); }
    void u16(std::uint16_t value) { out.u16(value); }
    void u32(std::uint32_t value) { out.u32(value); }
    void f32(float value);
    void filler(std::size_t count);    // non-zero bytes the reader must pass over
    void text(std::string_view value); // 32-bit byte count, then the bytes
    void curve(const effects::Curve& curve);
    void vectors(const std::vector<effects::Vec3>& vectors);
    void models(); // a model list of two entries, one with the optional byte and value

    void particle(const effects::ParticleBlock& block, std::uint16_t version);
    void metaParticle(const effects::MetaParticleBlock& block, std::uint16_t version);
    void decal(const effects::DecalBlock& block);
    void sequence(const effects::SequenceBlock& block);
    void camera(const effects::CameraBlock& block);
    void model(const effects::ModelBlock& block);
    void screen(const effects::ScreenBlock& block);
    void passedOverBlock(std::uint8_t kind, std::size_t number); // kinds 4, 5, 7, 9, 12, 13
    void component(const effects::Component& component, std::uint16_t sectionVersion);
    void effect(const effects::VisualEffect& effect, std::uint16_t sectionVersion);
};

// A whole resource: the retained blocks of `file`, `file.counts` filler blocks of each kind that isn't
// retained, its effects, the layout's name pairs and the closing pair.
std::vector<std::uint8_t> writeEffectsFile(const effects::File& file, const EffectsLayout& layout = {});

// The message effects::parse fails with, or an empty text when the bytes parse.
std::string effectsParseError(std::span<const std::uint8_t> bytes);

} // namespace wrn::test
