#pragma once

#include "formats/binary_reader.h"
#include "formats/effects/effects.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The effects readers' shared vocabulary; only the effects sources include this.
namespace wrn::effects::detail {

struct Reader {
    BinaryReader in;

    std::uint8_t u8() { return in.u8(); }
    std::uint16_t u16() { return in.u16(); }
    std::uint32_t u32() { return in.u32(); }
    float f32() { return in.f32(); }
    void skip(std::size_t n) { in.skip(n); }

    template <std::size_t N> std::array<float, N> floats() {
        std::array<float, N> values;
        for (float& value : values)
            value = f32();
        return values;
    }

    // Reads a count and checks that that many elements of `elementSize` bytes could still follow.
    std::size_t count(std::size_t elementSize) { return in.checkedCount(in.u32(), elementSize); }

    std::string text();
    Curve curve();
    std::vector<Vec3> vectorList();
    // The list of models that particle blocks carry; the player has no use for it.
    void models();
};

// A block's version, refused when 0 or newer than `newest`.
std::uint16_t version(Reader& reader, std::uint16_t newest);

ParticleBlock readParticleBlock(Reader& reader);
MetaParticleBlock readMetaParticleBlock(Reader& reader);

} // namespace wrn::effects::detail
