#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

// The entropy-coded data of a baseline JPEG scan: Huffman tables, the bit reader and block decoding.
namespace wrn::jpeg {

// Zigzag position to natural index; the 16 extra entries catch runs that overshoot the last coefficient.
inline constexpr std::array<std::uint8_t, 80> kNaturalOrder = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13,
    6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31,
    39, 46, 53, 60, 61, 54, 47, 55, 62, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63};

inline constexpr int kFastBits = 9;    // lookahead of the symbol table
inline constexpr int kFastAcBits = 10; // lookahead of the AC table that also holds the coefficient's value

// One AC lookahead entry: a code and, when they fit in the lookahead too, its magnitude bits.
struct FastAc {
    static constexpr std::uint8_t kEndOfBlock = 0xFF;
    std::int16_t value = 0;  // the extended coefficient
    std::uint8_t run = 0;    // zero positions before it, or kEndOfBlock
    std::uint8_t length = 0; // bits taken by code and magnitude; 0 = decode the slow way
};

struct Huffman {
    bool built = false;
    // Codes of up to kFastBits bits: length << 8 | symbol, indexed by the next kFastBits bits; 0 = longer.
    std::array<std::uint16_t, 1 << kFastBits> fast{};
    std::array<FastAc, 1 << kFastAcBits> fastAc{}; // used only for AC tables
    std::array<std::int32_t, 18> maxCode{};        // by length; -1 when none
    std::array<std::int32_t, 17> valueOffset{};    // first value index minus first code, by length
    std::vector<std::uint8_t> values;
};

// False when the code-length counts are over-subscribed.
bool build(Huffman& table, const std::uint8_t* counts, std::vector<std::uint8_t> values);

// The entropy-data reader. Bits come most significant first from a 64-bit buffer whose bits below `count`
// are zero; a marker stops the filling, after which, and past the end, every bit reads as 0.
struct Bits {
    const std::uint8_t* pos;
    const std::uint8_t* end;
    std::uint64_t buffer = 0;
    int count = 0;
    bool hitMarker = false;

    // Leaves more than 56 bits in the buffer.
    void fill() {
        if (count > 56) return;
        // Eight bytes at once when none of them is 0xFF: neither a stuffed byte nor a marker is near.
        if (!hitMarker && end - pos >= 8) {
            std::uint64_t word;
            std::memcpy(&word, pos, sizeof word);
            if (!holdsFfByte(word)) {
                if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
                int bytes = (64 - count) >> 3;
                buffer |= (word & ~std::uint64_t(0) << (64 - 8 * bytes)) >> count;
                count += 8 * bytes;
                pos += bytes;
                return;
            }
        }
        fillByBytes();
    }
    void consume(int n) {
        buffer <<= n;
        count -= n;
    }
    int take(int n) {
        if (n == 0) return 0;
        if (count < n) fill();
        int value = static_cast<int>(buffer >> (64 - n));
        consume(n);
        return value;
    }
    // Continues after the next restart marker, or at the end when there is none.
    void restart();

private:
    // True when any byte of the word is 0xFF.
    static bool holdsFfByte(std::uint64_t word) {
        constexpr std::uint64_t kLow = 0x0101010101010101, kHigh = 0x8080808080808080;
        return ((~word - kLow) & word & kHigh) != 0;
    }
    // Byte by byte: unstuffs 0xFF 0x00, stops at a marker and gives zeros after it and past the end.
    void fillByBytes() {
        while (count <= 56) {
            std::uint64_t byte = 0;
            if (!hitMarker && pos < end) {
                if (*pos != 0xFF) {
                    byte = *pos++;
                } else if (end - pos >= 2 && pos[1] == 0x00) {
                    byte = 0xFF;
                    pos += 2;
                } else {
                    hitMarker = true;
                }
            }
            buffer |= byte << (56 - count);
            count += 8;
        }
    }
};

// Decodes one block into `coefficients` (natural order, dequantised in 16-bit arithmetic) and returns the
// rows that may hold a non-zero coefficient, row r as bit r.
unsigned decodeBlock(Bits& bits, std::uint32_t& dcPredictor, const Huffman& dc, const Huffman& ac,
                     const std::array<std::uint16_t, 64>& quant, std::int16_t* coefficients);

} // namespace wrn::jpeg
