#pragma once

#include "support/byte_builder.h"

#include <cstdint>
#include <string_view>
#include <vector>

// MAD movie files for tests, fuzz seeds and benchmarks: chunks, audio header items and video bit streams.
namespace wrn::test {

// A few coefficient codes (run, level) of the table, without their sign bit.
inline constexpr std::string_view kRun0Level1 = "11";
inline constexpr std::string_view kRun1Level1 = "011";
inline constexpr std::string_view kRun0Level2 = "0100";
inline constexpr std::string_view kRun3Level1 = "00111";
inline constexpr std::string_view kRun1Level18 = "0000000000010000";

// Bits written top first into 16-bit little-endian words.
class MadBits {
public:
    MadBits& bits(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i)
            bit((value >> i) & 1);
        return *this;
    }
    MadBits& pattern(std::string_view ones) {
        for (char c : ones)
            bit(c == '1');
        return *this;
    }

    // Block maps of a macroblock in a predicted frame; the first two are followed by its motion vector.
    MadBits& allPredicted() { return bits(1, 1); }
    MadBits& blockMap(unsigned map) { return bits(0x40 | (map & 0x3F), 8); }
    MadBits& allCoded() { return bits(0, 2); }

    // 0, 1 to 16 or -16 to -1.
    MadBits& motion(int value) {
        if (value == 0) return bits(0, 1);
        return bits(1, 1).bits(static_cast<std::uint32_t>(value > 0 ? value - 1 : value + 32), 5);
    }
    MadBits& vector(int x, int y) { return motion(x).motion(y); }

    MadBits& dc(int value) { return bits(static_cast<std::uint8_t>(value), 8); }
    MadBits& code(std::string_view table, bool negative = false) { return pattern(table).bits(negative ? 1 : 0, 1); }
    MadBits& escape(int level, int run) {
        return pattern("000001")
            .bits(static_cast<std::uint32_t>(level) & 0x3FF, 10)
            .bits(static_cast<std::uint32_t>(run), 6);
    }
    MadBits& endOfBlock() { return pattern("10"); }
    // A coded block of the DC value alone.
    MadBits& flatBlock(int value) { return dc(value).endOfBlock(); }

    // The stream so far, its last word filled with zeros.
    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> out;
        for (std::size_t at = 0; at < ones_.size(); at += 16) {
            unsigned word = 0;
            for (std::size_t i = 0; i < 16; ++i)
                word = word << 1 | (at + i < ones_.size() && ones_[at + i] ? 1u : 0u);
            out.push_back(static_cast<std::uint8_t>(word & 0xFF));
            out.push_back(static_cast<std::uint8_t>(word >> 8));
        }
        return out;
    }
    std::size_t size() const { return ones_.size(); }

private:
    void bit(bool one) { ones_.push_back(one); }
    std::vector<bool> ones_;
};

// One chunk: its four-letter tag, its size with the 8 header bytes, its body.
inline std::vector<std::uint8_t> madChunk(std::string_view tag, const std::vector<std::uint8_t>& body) {
    ByteBuilder chunk;
    for (char c : tag.substr(0, 4))
        chunk.u8(static_cast<std::uint8_t>(c));
    chunk.u32(static_cast<std::uint32_t>(body.size() + 8)).raw(body);
    return chunk.bytes;
}

// A video chunk's body: its 16-byte header, then the bit stream.
inline std::vector<std::uint8_t> videoBody(int width, int height, int scale, const std::vector<std::uint8_t>& stream,
                                           int duration = 66) {
    ByteBuilder body;
    body.u32(0).u16(0);                             // not read
    body.u16(static_cast<std::uint16_t>(duration)); // milliseconds a frame
    body.u16(static_cast<std::uint16_t>(width)).u16(static_cast<std::uint16_t>(height));
    body.u8(0).u8(static_cast<std::uint8_t>(scale)).u16(0); // quantiser scale at byte 13
    return body.raw(stream).bytes;
}

inline std::vector<std::uint8_t> videoChunk(std::string_view tag, int width, int height, int scale,
                                            const MadBits& stream) {
    return madChunk(tag, videoBody(width, height, scale, stream.bytes()));
}

// One audio header item: tag, length, the value's bytes big-endian.
inline std::vector<std::uint8_t> audioItem(std::uint8_t tag, std::uint32_t value, int length) {
    std::vector<std::uint8_t> item{tag, static_cast<std::uint8_t>(length)};
    for (int i = length - 1; i >= 0; --i)
        item.push_back(i < 4 ? static_cast<std::uint8_t>(value >> (8 * i)) : 0);
    return item;
}

// An "SCHl" body: "PT", two bytes, then one item list of the items, ended by the header's end tag.
inline std::vector<std::uint8_t> audioHeaderBody(const std::vector<std::vector<std::uint8_t>>& items) {
    ByteBuilder body;
    body.u8('P').u8('T').u16(0).u8(0xFD);
    for (const std::vector<std::uint8_t>& item : items)
        body.raw(item);
    return body.u8(0xFF).bytes;
}

inline std::vector<std::uint8_t> concatenated(const std::vector<std::vector<std::uint8_t>>& parts) {
    std::vector<std::uint8_t> whole;
    for (const std::vector<std::uint8_t>& part : parts)
        whole.insert(whole.end(), part.begin(), part.end());
    return whole;
}

} // namespace wrn::test
