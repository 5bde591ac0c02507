/*
 * Turns Huffman-coded JPEG bits into dequantised 8 × 8 blocks. build fills a table's lookups, and
 * decodeBlock then needs one DC and one AC table, so both must be built first. The bit reader and
 * the DC predictor belong to the caller and carry on from block to block; decodeBlock works on a
 * copy of the reader and writes it back at the end. Codes are looked up directly, and searched by
 * length only when too long for that. A code that matches nothing is not reported: it ends the AC
 * part, or leaves the DC predictor as it was.
 */
#include "formats/picture/jpeg_entropy.h"

#include <algorithm>
#include <climits>

namespace wrn::jpeg {
namespace {

// Maps n magnitude bits to a signed value; a leading 0 bit means negative. With n = 3, 5 stays 5
// and 2 becomes 2 − 7 = −5. n must be at least 1, so callers handle size 0 themselves.
int extend(int value, int n) { return value < (1 << (n - 1)) ? value - ((1 << n) - 1) : value; }

// The entry for every lookahead that starts with `code`, whose symbol is `symbol`.
void fillFastAc(Huffman& table, int code, int length, std::uint8_t symbol) {
    int size = symbol & 15;
    int run = symbol >> 4;
    int first = code << (kFastAcBits - length);
    int last = (code + 1) << (kFastAcBits - length);
    for (int slot = first; slot < last; ++slot) {
        FastAc& entry = table.fastAc[slot];
        if (size == 0) {
            // A run of sixteen zeros is fifteen skipped and a zero stored; any other symbol ends the block.
            bool zeroRun = symbol == 0xF0;
            entry = {0, zeroRun ? std::uint8_t(15) : FastAc::kEndOfBlock, std::uint8_t(length)};
        } else if (length + size <= kFastAcBits) {
            // The magnitude follows the code in the lookahead: with length 4 and size 3 it is bits
            // 5 to 3 of the slot, reached by shifting right by 3.
            int magnitude = (slot >> (kFastAcBits - length - size)) & ((1 << size) - 1);
            entry = {std::int16_t(extend(magnitude, size)), std::uint8_t(run), std::uint8_t(length + size)};
        }
    }
}

// The next symbol, or -1 when no code matches within 16 bits.
[[gnu::always_inline]] inline int decodeSymbol(Bits& bits, const Huffman& table) {
    if (bits.count < 16) bits.fill();
    std::uint16_t fast = table.fast[bits.buffer >> (64 - kFastBits)];
    if (fast) {
        bits.consume(fast >> 8);
        return fast & 0xFF;
    }
    std::int32_t code16 = static_cast<std::int32_t>(bits.buffer >> 48);
    for (int length = kFastBits + 1; length <= 16; ++length) {
        std::int32_t code = code16 >> (16 - length);
        // Canonical codes grow with length, so the first length whose largest code is not exceeded
        // is the right one; the −1 of an empty length never matches.
        if (code <= table.maxCode[length]) {
            bits.consume(length);
            std::size_t index = static_cast<std::size_t>(code + table.valueOffset[length]);
            return index < table.values.size() ? table.values[index] : -1;
        }
    }
    bits.consume(16);
    return -1;
}

} // namespace

// values must hold at least as many symbols as the sixteen counts add up to.
bool build(Huffman& table, const std::uint8_t* counts, std::vector<std::uint8_t> values) {
    std::int32_t code = 0;
    std::int32_t index = 0;
    table.fast.fill(0);
    table.fastAc.fill({});
    for (int length = 1; length <= 16; ++length) {
        int count = counts[length - 1];
        if (code + count > (1 << length)) return false; // over-subscribed
        // With two codes of length 2 and one of length 3, the last has code 4 and value index 2,
        // so the offset is −2.
        table.valueOffset[length] = index - code;
        for (int i = 0; i < count && length <= kFastBits; ++i) {
            int first = (code + i) << (kFastBits - length);
            int last = (code + i + 1) << (kFastBits - length);
            for (int slot = first; slot < last; ++slot) {
                table.fast[slot] = static_cast<std::uint16_t>(length << 8 | values[index + i]);
            }
        }
        for (int i = 0; i < count && length <= kFastAcBits; ++i)
            fillFastAc(table, code + i, length, values[index + i]);
        code += count;
        index += count;
        table.maxCode[length] = count ? code - 1 : -1;
        code <<= 1;
    }
    table.maxCode[17] = INT_MAX;
    table.values = std::move(values);
    table.built = true;
    return true;
}

// Bits still buffered are dropped, and any of the eight restart markers will do, whatever its
// number.
void Bits::restart() {
    buffer = 0;
    count = 0;
    hitMarker = false;
    for (; end - pos >= 2; ++pos) {
        if (pos[0] == 0xFF && pos[1] >= 0xD0 && pos[1] <= 0xD7) {
            pos += 2;
            return;
        }
    }
    pos = end;
}

// Built twice: where the machine has BMI2, its shifts by a register take one step instead of three.
[[gnu::target_clones("default", "arch=x86-64-v3")]] unsigned decodeBlock(Bits& stream, std::uint32_t& dcPredictor,
                                                                         const Huffman& dc, const Huffman& ac,
                                                                         const std::array<std::uint16_t, 64>& quant,
                                                                         std::int16_t* coefficients) {
    // A copy whose address never leaves this function, so the compiler keeps the bit state in registers.
    Bits bits = stream;
    std::fill_n(coefficients, 64, 0);
    int symbol = decodeSymbol(bits, dc);
    int bitCount = symbol < 0 ? 0 : symbol & 15;
    int difference = bitCount ? extend(bits.take(bitCount), bitCount) : 0;
    // Unsigned, so a predictor driven out of range by bad differences wraps instead of
    // overflowing.
    dcPredictor += static_cast<std::uint32_t>(difference);
    coefficients[0] = static_cast<std::int16_t>(static_cast<std::int16_t>(dcPredictor) * quant[0]);
    unsigned rows = 1;
    for (int k = 1; k < 64;) {
        // A code and its magnitude take at most 31 bits.
        if (bits.count < 32) bits.fill();
        const FastAc& fast = ac.fastAc[bits.buffer >> (64 - kFastAcBits)];
        int run, value;
        if (fast.length) {
            bits.consume(fast.length);
            if (fast.run == FastAc::kEndOfBlock) break;
            run = fast.run;
            value = fast.value;
        } else {
            symbol = decodeSymbol(bits, ac);
            if (symbol < 0) break;
            int size = symbol & 15;
            if (size == 0) {
                if (symbol != 0xF0) break;
                k += 16;
                continue;
            }
            run = symbol >> 4;
            value = extend(bits.take(size), size);
        }
        // k is at most 63 and run at most 15, so the index stays within 78, inside the table's 80
        // entries.
        k += run;
        int natural = kNaturalOrder[k];
        coefficients[natural] = static_cast<std::int16_t>(value * quant[natural]);
        rows |= 1u << (natural >> 3);
        ++k;
    }
    stream = bits;
    return rows;
}

} // namespace wrn::jpeg
