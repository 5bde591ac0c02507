#pragma once

#include "support/byte_builder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// XA ADPCM fixtures: PCM encoded into blocks, each channel's filter pair and shift chosen per block for the
// least error, and the "XA" container around them with any header field set as a test needs.
namespace wrn::test {

struct XaFields {
    std::string signature = "XA";             // two bytes
    std::optional<std::uint32_t> decodedSize; // default: two bytes per encoded sample
    std::uint16_t formatTag = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t bits = 16;
};

namespace xa_detail {

inline constexpr std::array<std::array<std::int32_t, 2>, 4> kFilters{{{0, 0}, {240, 0}, {460, -208}, {392, -220}}};

struct State {
    std::int32_t s1 = 0;
    std::int32_t s2 = 0;
};

// The decoder's step for one nibble under a header byte's filter and shift field.
inline std::int32_t decoded(const State& state, std::int32_t nibble, int filter, int shiftField) {
    std::int32_t placed = static_cast<std::int32_t>(static_cast<std::uint32_t>(nibble & 0x0F) << 28);
    std::int32_t value =
        (kFilters[filter][0] * state.s1 + kFilters[filter][1] * state.s2 + (placed >> (shiftField + 8)) + 128) >> 8;
    return std::clamp<std::int32_t>(value, -32768, 32767);
}

// Encodes 28 samples under one filter and shift, returning the squared error; `nibbles` and `state` take the
// result.
inline std::int64_t encodeRun(const std::array<std::int32_t, 28>& input, int filter, int shiftField, State& state,
                              std::array<std::int32_t, 28>& nibbles) {
    std::int64_t error = 0;
    const std::int32_t step = 1 << (12 - shiftField); // one nibble unit in output units
    for (std::size_t i = 0; i < input.size(); ++i) {
        std::int32_t predicted = (kFilters[filter][0] * state.s1 + kFilters[filter][1] * state.s2) >> 8;
        std::int32_t guess = std::clamp<std::int32_t>(
            (input[i] - predicted + (input[i] >= predicted ? step / 2 : -step / 2)) / step, -8, 7);
        std::int32_t best = guess;
        std::int64_t bestError = std::numeric_limits<std::int64_t>::max();
        for (std::int32_t nibble = std::max(-8, guess - 1); nibble <= std::min(7, guess + 1); ++nibble) {
            std::int64_t diff = decoded(state, nibble, filter, shiftField) - input[i];
            if (diff * diff < bestError) {
                bestError = diff * diff;
                best = nibble;
            }
        }
        nibbles[i] = best;
        error += bestError;
        std::int32_t value = decoded(state, best, filter, shiftField);
        state.s2 = state.s1;
        state.s1 = value;
    }
    return error;
}

} // namespace xa_detail

// The ADPCM blocks of interleaved samples, the last block padded with silence.
inline std::vector<std::uint8_t> encodeXaBlocks(std::span<const std::int16_t> samples, std::uint16_t channels) {
    const std::size_t frames = samples.size() / channels;
    const std::size_t blocks = (frames + 27) / 28;
    std::vector<std::uint8_t> out(blocks * 15 * channels, 0);
    std::vector<xa_detail::State> states(channels);
    for (std::size_t b = 0; b < blocks; ++b) {
        std::uint8_t* block = out.data() + b * 15 * channels;
        for (std::size_t channel = 0; channel < channels; ++channel) {
            std::array<std::int32_t, 28> input{};
            for (std::size_t i = 0; i < 28 && b * 28 + i < frames; ++i)
                input[i] = samples[(b * 28 + i) * channels + channel];
            std::int64_t bestError = std::numeric_limits<std::int64_t>::max();
            std::array<std::int32_t, 28> bestNibbles{};
            xa_detail::State bestState;
            int bestHeader = 0;
            for (int filter = 0; filter < 4; ++filter) {
                for (int shiftField = 0; shiftField <= 12; ++shiftField) {
                    xa_detail::State state = states[channel];
                    std::array<std::int32_t, 28> nibbles{};
                    std::int64_t error = xa_detail::encodeRun(input, filter, shiftField, state, nibbles);
                    if (error < bestError) {
                        bestError = error;
                        bestNibbles = nibbles;
                        bestState = state;
                        bestHeader = filter << 4 | shiftField;
                    }
                }
            }
            states[channel] = bestState;
            block[channel] = static_cast<std::uint8_t>(bestHeader);
            for (std::size_t k = 0; k < 14; ++k)
                block[channels + k * channels + channel] =
                    static_cast<std::uint8_t>((bestNibbles[2 * k] & 0x0F) << 4 | (bestNibbles[2 * k + 1] & 0x0F));
        }
    }
    return out;
}

// The container: the 24-byte header, then the blocks as given.
inline std::vector<std::uint8_t> xaContainer(const XaFields& fields, std::span<const std::uint8_t> blocks,
                                             std::uint32_t decodedSize) {
    ByteBuilder header;
    for (std::size_t i = 0; i < 2; ++i)
        header.u8(i < fields.signature.size() ? static_cast<std::uint8_t>(fields.signature[i]) : 0);
    header.u16(0).u32(fields.decodedSize.value_or(decodedSize)).u16(fields.formatTag).u16(fields.channels);
    header.u32(fields.rate).u32(0).u16(0).u16(fields.bits);
    std::vector<std::uint8_t> out = std::move(header.bytes);
    out.insert(out.end(), blocks.begin(), blocks.end());
    return out;
}

// Interleaved samples of `fields.channels` channels, encoded whole.
inline std::vector<std::uint8_t> encodeXa(std::span<const std::int16_t> samples, const XaFields& fields = {}) {
    std::vector<std::uint8_t> blocks = encodeXaBlocks(samples, fields.channels);
    return xaContainer(fields, blocks, static_cast<std::uint32_t>(samples.size() * 2));
}

} // namespace wrn::test
