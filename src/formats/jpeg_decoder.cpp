/*
 * Decodes a Huffman-coded sequential JPEG with 8-bit samples and one or three components into RGBA
 * pixels. decode walks the marker segments and lets Decoder collect the frame, tables and restart
 * interval; the first scan header checks that everything it needs has arrived and hands over to
 * decodeScan. There each block passes through decodeBlock and inverseDct into its component's
 * plane, and toRgba merges the finished planes. Bad headers give an empty result, while damaged
 * entropy data still gives a picture, because missing bits read as 0 and unknown codes are
 * tolerated.
 */
#include "formats/jpeg_decoder.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <vector>

namespace wrn::jpeg {
namespace {

// Equal to 8192 * 8192, which holds the RGBA output to 256 MiB whatever maxSide allows.
constexpr std::uint64_t kMaxPixels = 0x4000000;
constexpr int kFastBits = 9;

// Zigzag position to natural index; the 16 extra entries catch runs that overshoot the last coefficient.
constexpr std::array<std::uint8_t, 80> kNaturalOrder = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13,
    6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31,
    39, 46, 53, 60, 61, 54, 47, 55, 62, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63};

// Row coefficients of the fixed-point inverse DCT: four tables, one per row factor.
using RowTable = std::array<std::int32_t, 32>;

// Scales each cosine by 16384 and by a row factor, which supplies the scaling that columnTransform
// leaves out. For k = 4, sqrt(2) * cos(pi / 4) is exactly 1, so 16384 is written directly instead
// of relying on floating point. In table 0, k = 1 gives 22725.
std::array<RowTable, 4> makeRowTables() {
    const double pi = std::acos(-1.0);
    std::array<RowTable, 4> tables{};
    // Each entry names its cosine (1..7) and sign.
    constexpr int kPattern[32] = {4, 2, 4, 6, 4, 6, -4, -2, 4, -6, 4, -2, -4, 2, 4, -6,
                                  1, 3, 3, -7, 5, 7, -1, -5, 5, -1, 7, -5, 7, 3, 3, -1};
    for (int r = 0; r < 4; ++r) {
        double rowFactor = r == 0 ? 1.0 : std::sqrt(2.0) * std::cos(r * pi / 16);
        for (int i = 0; i < 32; ++i) {
            int k = std::abs(kPattern[i]);
            double ck = k == 4 ? 16384.0 : 16384.0 * std::sqrt(2.0) * std::cos(k * pi / 16);
            double value = std::round(ck * rowFactor);
            tables[r][i] = static_cast<std::int32_t>(kPattern[i] < 0 ? -value : value);
        }
    }
    return tables;
}

const std::array<RowTable, 4> kRowTables = makeRowTables();
// The column pass joins rows 1 and 7, 2 and 6, and 3 and 5 through tangents, so each pair shares
// one row factor. Rows 0 and 4 both have factor 1.
constexpr int kRowTableOf[8] = {0, 1, 2, 3, 0, 3, 2, 1};

struct Huffman {
    bool built = false;
    // Codes of up to kFastBits bits: length << 8 | symbol, indexed by the next kFastBits bits; 0 = longer.
    std::array<std::uint16_t, 1 << kFastBits> fast{};
    std::array<std::int32_t, 18> maxCode{};     // by length; -1 when none
    std::array<std::int32_t, 17> valueOffset{}; // first value index minus first code, by length
    std::vector<std::uint8_t> values;
};

// Assigns canonical codes: consecutive within a length, then doubled for the next. The caller must
// pass at least as many values as the 16 counts add up to, since they are indexed here without a
// check.
bool build(Huffman& table, const std::uint8_t* counts, std::vector<std::uint8_t> values) {
    std::int32_t code = 0;
    std::int32_t index = 0;
    table.fast.fill(0);
    for (int length = 1; length <= 16; ++length) {
        int count = counts[length - 1];
        // Also keeps the slots below inside the fast table, as no code can then exceed its length.
        if (code + count > (1 << length)) return false; // over-subscribed
        // With no 1-bit code, one 2-bit code and two 3-bit codes, the 3-bit codes start at 2 while
        // their values start at index 1. The offset is -1, so code 3 finds value 2.
        table.valueOffset[length] = index - code;
        // A short code owns every slot that begins with it. The 3-bit code 010 fills slots 128 to
        // 191 of 512, so whatever bits follow it, one lookup finds it.
        for (int i = 0; i < count && length <= kFastBits; ++i) {
            int first = (code + i) << (kFastBits - length);
            int last = (code + i + 1) << (kFastBits - length);
            for (int slot = first; slot < last; ++slot) {
                table.fast[slot] = static_cast<std::uint16_t>(length << 8 | values[index + i]);
            }
        }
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

// The entropy-data reader. Bits come most significant first from a 64-bit buffer; a marker stops the
// filling, after which, and past the end, every bit reads as 0.
struct Bits {
    const std::uint8_t* pos;
    const std::uint8_t* end;
    std::uint64_t buffer = 0;
    int count = 0;
    bool hitMarker = false;

    // Tops the buffer up to at least 57 bits. Zero bytes are counted like real ones once the data
    // stops, so callers can't run short or loop forever. On a marker, pos stays at its 0xFF, which
    // lets restart find it.
    void fill() {
        while (count <= 56) {
            std::uint64_t byte = 0;
            if (!hitMarker && pos < end) {
                if (*pos != 0xFF) {
                    byte = *pos++;
                } else if (end - pos >= 2 && pos[1] == 0x00) {
                    // In entropy data a real 0xFF byte is followed by a stuffed 0x00, which is
                    // dropped here.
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

    // The caller must have at least n bits buffered, or count goes negative.
    void consume(int n) {
        buffer <<= n;
        count -= n;
    }

    int take(int n) {
        // Without this, the shift below would be by 64 bits, which is undefined.
        if (n == 0) return 0;
        if (count < n) fill();
        int value = static_cast<int>(buffer >> (64 - n));
        consume(n);
        return value;
    }

    // Drops the leftover bits and moves just past the next restart marker, whatever its number
    // from 0xD0 to 0xD7. Since fill never reads past a marker, the search can't miss one. If there
    // is none, the rest of the picture decodes from zero bits.
    void restart() {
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
};

// The next symbol, or -1 when no code matches within 16 bits.
int decodeSymbol(Bits& bits, const Huffman& table) {
    if (bits.count < 16) bits.fill();
    std::uint16_t fast = table.fast[bits.buffer >> (64 - kFastBits)];
    if (fast) {
        bits.consume(fast >> 8);
        return fast & 0xFF;
    }
    // Reaching this point means no code of up to kFastBits bits matched, so the search starts one
    // bit longer. Codes of one length are consecutive, so comparing with the largest is enough; a
    // length without codes holds -1 and can't match.
    std::int32_t code16 = static_cast<std::int32_t>(bits.buffer >> 48);
    for (int length = kFastBits + 1; length <= 16; ++length) {
        std::int32_t code = code16 >> (16 - length);
        if (code <= table.maxCode[length]) {
            bits.consume(length);
            std::size_t index = static_cast<std::size_t>(code + table.valueOffset[length]);
            return index < table.values.size() ? table.values[index] : -1;
        }
    }
    // Skipping 16 bits makes sure that damaged data still moves forward.
    bits.consume(16);
    return -1;
}

// Maps n raw bits to a signed value: a leading 0 bit means negative. With n = 3, 5 stays 5, while
// 2 becomes 2 - 7 = -5. n must be at least 1, so callers handle size 0 themselves.
int extend(int value, int n) {
    return value < (1 << (n - 1)) ? value - ((1 << n) - 1) : value;
}

struct Component {
    int id = 0;
    int h = 1, v = 1;
    int quant = 0;
    int dcTable = 0, acTable = 0;
    std::uint32_t dcPredictor = 0; // only its low 16 bits reach the coefficient; unsigned so it wraps
    // In samples, rounded up to whole MCUs, so edge blocks can be written in full without
    // clipping.
    std::size_t stride = 0, rows = 0;
    std::vector<std::uint8_t> plane;
};

struct QuantTable {
    bool defined = false;
    std::array<std::uint16_t, 64> values{}; // natural order
};

// Coefficients come out dequantised, in 16-bit arithmetic.
void decodeBlock(Bits& bits, Component& component, const Huffman& dc, const Huffman& ac, const QuantTable& quant,
                 std::int16_t* coefficients) {
    std::fill_n(coefficients, 64, 0);
    int symbol = decodeSymbol(bits, dc);
    // An unreadable symbol counts as a difference of 0, so the block keeps the previous DC value.
    int bitCount = symbol < 0 ? 0 : symbol & 15;
    int difference = bitCount ? extend(bits.take(bitCount), bitCount) : 0;
    component.dcPredictor += static_cast<std::uint32_t>(difference);
    coefficients[0] = static_cast<std::int16_t>(static_cast<std::int16_t>(component.dcPredictor) * quant.values[0]);
    for (int k = 1; k < 64;) {
        symbol = decodeSymbol(bits, ac);
        if (symbol < 0) break;
        int size = symbol & 15;
        if (size) {
            // The high four bits are the zeros to skip. k is at most 63 here and a run adds at
            // most 15, so the furthest index is 78, within the 80 entries of kNaturalOrder.
            k += symbol >> 4;
            int natural = kNaturalOrder[k];
            coefficients[natural] = static_cast<std::int16_t>(extend(bits.take(size), size) * quant.values[natural]);
            ++k;
        } else if (symbol == 0xF0) {
            // 0xF0 stands for sixteen zeros with no coefficient after them.
            k += 16;
        } else {
            // Any other symbol of size 0 ends the block, and the remaining coefficients keep the
            // zeros they were filled with.
            break;
        }
    }
}

std::int16_t sat(std::int64_t x) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(x, -32768, 32767));
}

// The high half of the product, x * c / 65536 rounded down: mulh(1000, 27146) is 414.
std::int16_t mulh(std::int16_t x, std::int32_t c) {
    return static_cast<std::int16_t>((x * c) >> 16);
}

void rowTransform(std::int16_t* row, const RowTable& t) {
    std::int64_t x[8];
    bool zero = true;
    for (int i = 0; i < 8; ++i) {
        x[i] = row[i];
        zero = zero && row[i] == 0;
    }
    // Only a shortcut: the rounding term alone shifts down to 0, so the full sums would give zeros
    // too.
    if (zero) return;
    // The 2048 is half of the 4096 that the final shift divides by. It sits only in the even sums
    // because each output uses exactly one of them, once plus and once minus its odd partner.
    std::int64_t e0 = t[0] * x[0] + t[1] * x[2] + t[4] * x[4] + t[5] * x[6] + 2048;
    std::int64_t e1 = t[2] * x[0] + t[3] * x[2] + t[6] * x[4] + t[7] * x[6] + 2048;
    std::int64_t e2 = t[8] * x[0] + t[9] * x[2] + t[12] * x[4] + t[13] * x[6] + 2048;
    std::int64_t e3 = t[10] * x[0] + t[11] * x[2] + t[14] * x[4] + t[15] * x[6] + 2048;
    std::int64_t o0 = t[16] * x[1] + t[17] * x[3] + t[20] * x[5] + t[21] * x[7];
    std::int64_t o1 = t[18] * x[1] + t[19] * x[3] + t[22] * x[5] + t[23] * x[7];
    std::int64_t o2 = t[24] * x[1] + t[25] * x[3] + t[28] * x[5] + t[29] * x[7];
    std::int64_t o3 = t[26] * x[1] + t[27] * x[3] + t[30] * x[5] + t[31] * x[7];
    auto out = [](std::int64_t v) { return sat(v >> 12); };
    row[0] = out(e0 + o0);
    row[1] = out(e1 + o1);
    row[2] = out(e2 + o2);
    row[3] = out(e3 + o3);
    row[4] = out(e3 - o3);
    row[5] = out(e2 - o2);
    row[6] = out(e1 - o1);
    row[7] = out(e0 - o0);
}

// The column pass works on all eight columns at once, lane by lane, so the compiler can keep it in vectors.
void columnTransform(const std::int16_t* in, std::uint8_t* out, std::size_t stride) {
    // Fractions of 65536: the tangents of pi/16, 2pi/16 and 3pi/16, and the cosine of pi/4. The
    // last two exceed 32767, so they are stored less 65536 and byT3 and byC4 add x back:
    // byT3(1000) is 1000 - 332 = 668.
    constexpr std::int32_t t1 = 13036, t2 = 27146, t3 = -21746, c4 = -19195;
    for (int col = 0; col < 8; ++col) {
        auto y = [&](int row) { return in[row * 8 + col]; };
        auto byT3 = [](std::int16_t x) { return sat(x + mulh(x, t3)); };
        auto byC4 = [](std::int16_t x) { return sat(x + mulh(x, c4)); };
        std::int16_t a = sat(y(3) + byT3(y(5)));
        std::int16_t b = sat(y(5) - byT3(y(3)));
        std::int16_t c = sat(y(1) + mulh(y(7), t1));
        std::int16_t d = sat(mulh(y(1), t1) - y(7));
        std::int16_t e = sat(y(2) + mulh(y(6), t2));
        std::int16_t f = sat(mulh(y(2), t2) - y(6));
        // The sums saturate one by one, and the small offsets here and below steer the rounding of
        // the final shift by 5. Regrouping them can change pixel values.
        std::int16_t g = sat(sat(a + c) + 1);
        std::int16_t h = sat(c - a);
        std::int16_t i = sat(d + b);
        std::int16_t j = sat(sat(d - b) + 1);
        std::int16_t k = static_cast<std::int16_t>(byC4(sat(h + j)) | 1);
        std::int16_t l = static_cast<std::int16_t>(byC4(sat(h - j)) | 1);
        std::int16_t m = sat(y(0) + y(4));
        std::int16_t n = sat(y(0) - y(4));
        std::int16_t s0 = sat(sat(m + e) + 16);
        std::int16_t s3 = sat(sat(m - e) + 15);
        std::int16_t s1 = sat(sat(n + f) + 16);
        std::int16_t s2 = sat(sat(n - f) + 15);
        std::int16_t results[8] = {sat(s0 + g), sat(s1 + k), sat(s2 + l), sat(s3 + i),
                                   sat(s3 - i), sat(s2 - l), sat(s1 - k), sat(s0 - g)};
        for (int row = 0; row < 8; ++row) {
            out[row * stride + col] = static_cast<std::uint8_t>(std::clamp((results[row] >> 5) + 128, 0, 255));
        }
    }
}

// Works in place, so the coefficients are overwritten. A block holding only a DC of 80 becomes a
// first row of 320s, and the column pass turns every sample into (about 320 >> 5) + 128 = 138.
void inverseDct(std::int16_t* coefficients, std::uint8_t* out, std::size_t stride) {
    for (int row = 0; row < 8; ++row) rowTransform(coefficients + row * 8, kRowTables[kRowTableOf[row]]);
    columnTransform(coefficients, out, stride);
}

struct Decoder {
    std::span<const std::uint8_t> data;
    std::uint32_t maxSide = 0;
    std::uint32_t width = 0, height = 0;
    std::vector<Component> components;
    std::array<Huffman, 4> dcTables, acTables;
    std::array<QuantTable, 4> quant;
    std::uint32_t restartInterval = 0;

    bool readFrame(std::span<const std::uint8_t> content);
    bool readHuffman(std::span<const std::uint8_t> content);
    bool readQuant(std::span<const std::uint8_t> content);
    bool readScanHeader(std::span<const std::uint8_t> content);
    std::optional<tga::Pixels> decodeScan(std::size_t start);
};

std::uint32_t be16(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 8 | p[1];
}

bool Decoder::readFrame(std::span<const std::uint8_t> content) {
    if (content.size() <= 5 || content[0] != 8) return false;
    height = be16(&content[1]);
    width = be16(&content[3]);
    if (width == 0 || height == 0 || width > maxSide || height > maxSide) return false;
    // Widened to 64 bits, since the product of two 32-bit sides could wrap and slip under the
    // limit.
    if (std::uint64_t(width) * height > kMaxPixels) return false;
    std::size_t count = content[5];
    if ((count != 1 && count != 3) || content.size() < 6 + 3 * count) return false;
    components.assign(count, {});
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = &content[6 + 3 * i];
        Component& component = components[i];
        component.id = p[0];
        component.h = p[1] >> 4;
        component.v = p[1] & 15;
        component.quant = p[2];
        // With factors of only 1 or 2, the ratios in toRgba are always exactly 1 or 2. The quant
        // limit keeps the index inside the four tables.
        if (component.h < 1 || component.h > 2 || component.v < 1 || component.v > 2 || component.quant > 3) {
            return false;
        }
    }
    return true;
}

// One segment may hold several tables, each with a class and number byte, 16 counts and then the
// values. A later table with the same number replaces the earlier one.
bool Decoder::readHuffman(std::span<const std::uint8_t> content) {
    while (!content.empty()) {
        if (content.size() < 17) return false;
        int tableClass = content[0] >> 4;
        int number = content[0] & 15;
        if (tableClass > 1 || number > 3) return false;
        std::size_t total = 0;
        for (int i = 1; i <= 16; ++i) total += content[i];
        if (total > 256 || content.size() < 17 + total) return false;
        std::vector<std::uint8_t> values(content.begin() + 17, content.begin() + 17 + total);
        Huffman& table = tableClass == 0 ? dcTables[number] : acTables[number];
        if (!build(table, &content[1], std::move(values))) return false;
        content = content.subspan(17 + total);
    }
    return true;
}

bool Decoder::readQuant(std::span<const std::uint8_t> content) {
    while (!content.empty()) {
        if (content.size() < 65 || content[0] >> 4 != 0 || (content[0] & 15) > 3) return false;
        QuantTable& table = quant[content[0] & 15];
        // The file lists the factors in zigzag order; they are stored in natural order because
        // decodeBlock looks them up by natural index.
        for (int i = 0; i < 64; ++i) table.values[kNaturalOrder[i]] = content[1 + i];
        table.defined = true;
        content = content.subspan(65);
    }
    return true;
}

bool Decoder::readScanHeader(std::span<const std::uint8_t> content) {
    // The scan must carry all components of the frame at once, which also means the frame header
    // has to come first.
    if (content.empty() || components.empty() || content[0] != components.size()) return false;
    std::size_t count = content[0];
    if (content.size() < 1 + 2 * count + 3) return false;
    for (std::size_t i = 0; i < count; ++i) {
        int selector = content[1 + 2 * i];
        auto named = std::find_if(components.begin(), components.end(), [&](auto& c) { return c.id == selector; });
        if (named == components.end()) return false;
        int tables = content[2 + 2 * i];
        named->dcTable = tables >> 4;
        named->acTable = tables & 15;
        if (named->dcTable > 3 || named->acTable > 3) return false;
    }
    const std::uint8_t* spectral = &content[1 + 2 * count];
    // Accepts only a scan with the full range of coefficients, 0 to 63, at full precision.
    if (spectral[0] != 0 || spectral[1] != 63 || spectral[2] != 0) return false;
    // Checked only now because tables may arrive before or after the frame header.
    return std::all_of(components.begin(), components.end(), [&](const Component& c) {
        return quant[c.quant].defined && dcTables[c.dcTable].built && acTables[c.acTable].built;
    });
}

void toRgba(const std::vector<Component>& components, int hMax, int vMax, tga::Pixels& pixels) {
    std::uint8_t* out = pixels.rgba.data();
    auto sampleRow = [&](const Component& c, std::uint32_t y) {
        // Repeats subsampled rows without blending: with vMax 2 and c.v 1, picture rows 6 and 7
        // both read plane row 3.
        std::size_t row = std::min<std::size_t>(y / (vMax / c.v), c.rows - 1);
        return c.plane.data() + row * c.stride;
    };
    for (std::uint32_t y = 0; y < pixels.height; ++y) {
        if (components.size() == 1) {
            const std::uint8_t* grey = sampleRow(components[0], y);
            for (std::uint32_t x = 0; x < pixels.width; ++x, out += 4) {
                out[0] = out[1] = out[2] = grey[x];
                out[3] = 255;
            }
            continue;
        }
        const std::uint8_t* rows[3];
        int shift[3];
        for (int i = 0; i < 3; ++i) {
            rows[i] = sampleRow(components[i], y);
            shift[i] = hMax / components[i].h == 2 ? 1 : 0;
        }
        for (std::uint32_t x = 0; x < pixels.width; ++x, out += 4) {
            int luma = rows[0][x >> shift[0]];
            int cb = rows[1][x >> shift[1]];
            int cr = rows[2][x >> shift[2]];
            // Fixed-point YCbCr conversion with the offset for the centre value 128 folded into
            // the constant. cr = 200 gives 280 - 179 = 101 above luma, and cr = 128 gives 179 -
            // 179 = 0.
            out[0] = static_cast<std::uint8_t>(std::clamp(luma + ((91904 * cr) >> 16) - 179, 0, 255));
            out[1] = static_cast<std::uint8_t>(std::clamp(luma + 136 - ((2928 * cr + 1408 * cb + 160) >> 12), 0, 255));
            out[2] = static_cast<std::uint8_t>(std::clamp(luma + ((116224 * cb) >> 16) - 227, 0, 255));
            out[3] = 255;
        }
    }
}

std::optional<tga::Pixels> Decoder::decodeScan(std::size_t start) {
    bool single = components.size() == 1;
    int hMax = 1, vMax = 1;
    for (const Component& c : components) {
        hMax = std::max(hMax, c.h);
        vMax = std::max(vMax, c.v);
    }
    // A lone component is stored block by block whatever sampling factors it declares, so its MCU
    // is a single 8 by 8 block.
    std::uint32_t mcuWidth = single ? 8 : 8 * hMax;
    std::uint32_t mcuHeight = single ? 8 : 8 * vMax;
    // Rounds up, so a width of 100 with 16-pixel MCUs gives 115 / 16 = 7 across. Luma with h = 2
    // then gets a stride of 112, and chroma with h = 1 gets 56.
    std::uint64_t across = (width + mcuWidth - 1) / mcuWidth;
    std::uint64_t down = (height + mcuHeight - 1) / mcuHeight;
    std::uint64_t blocksPerMcu = 0;
    for (const Component& c : components) blocksPerMcu += single ? 1 : c.h * c.v;
    // Every block takes at least two bits, so a small file can't make us decode a huge picture.
    if (4 * std::uint64_t(data.size() - start) < blocksPerMcu * across * down) return std::nullopt;

    for (Component& c : components) {
        if (single) c.h = c.v = 1;
        c.stride = c.h * across * 8;
        c.rows = c.v * down * 8;
        c.plane.assign(c.stride * c.rows, 0);
    }
    // Has to match the factors reset above, or toRgba would read a grey picture's rows twice.
    if (single) hMax = vMax = 1;
    Bits bits{data.data() + start, data.data() + data.size()};
    alignas(16) std::int16_t coefficients[64];
    std::uint64_t mcu = 0;
    for (std::uint64_t my = 0; my < down; ++my) {
        for (std::uint64_t mx = 0; mx < across; ++mx, ++mcu) {
            // An interval of 0 means no restarts. DC values are coded as differences, and after a
            // restart they count from 0 again, so the predictors must be cleared together with the
            // bit buffer.
            if (restartInterval && mcu > 0 && mcu % restartInterval == 0) {
                bits.restart();
                for (Component& c : components) c.dcPredictor = 0;
            }
            for (Component& c : components) {
                for (int by = 0; by < c.v; ++by) {
                    for (int bx = 0; bx < c.h; ++bx) {
                        decodeBlock(bits, c, dcTables[c.dcTable], acTables[c.acTable], quant[c.quant], coefficients);
                        std::size_t x0 = (mx * c.h + bx) * 8;
                        std::size_t y0 = (my * c.v + by) * 8;
                        inverseDct(coefficients, c.plane.data() + y0 * c.stride + x0, c.stride);
                    }
                }
            }
        }
    }
    tga::Pixels pixels{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    toRgba(components, hMax, vMax, pixels);
    return pixels;
}

} // namespace

std::optional<tga::Pixels> decode(std::span<const std::uint8_t> bytes, std::uint32_t maxSide) {
    if (bytes.size() < 6 || bytes[0] != 0xFF || bytes[1] != 0xD8) return std::nullopt;
    Decoder decoder;
    decoder.data = bytes;
    decoder.maxSide = maxSide;
    std::size_t pos = 2;
    while (true) {
        if (pos + 2 > bytes.size() || bytes[pos] != 0xFF) return std::nullopt;
        std::uint8_t marker = bytes[pos + 1];
        // Extra 0xFF bytes may pad the space before a marker, so step one byte and look again.
        if (marker == 0xFF) {
            ++pos;
            continue;
        }
        if (marker == 0xD9 || pos + 4 > bytes.size()) return std::nullopt;
        // The stored length counts its own two bytes but not the marker, hence length - 2 bytes of
        // content starting at pos + 4.
        std::size_t length = be16(&bytes[pos + 2]);
        if (length < 2 || pos + 2 + length > bytes.size()) return std::nullopt;
        auto content = bytes.subspan(pos + 4, length - 2);
        std::size_t next = pos + 2 + length;
        bool ok = true;
        switch (marker) {
        case 0xC0:
        case 0xC1: ok = decoder.readFrame(content); break;
        // Frame types this decoder can't handle, such as progressive and arithmetic-coded ones.
        // 0xC4 falls in the same range but carries Huffman tables.
        case 0xC2: case 0xC3: case 0xC5: case 0xC6: case 0xC7:
        case 0xC9: case 0xCA: case 0xCB: case 0xCD: case 0xCE: case 0xCF: return std::nullopt;
        case 0xC4: ok = decoder.readHuffman(content); break;
        case 0xDB: ok = decoder.readQuant(content); break;
        case 0xDD:
            ok = content.size() >= 2;
            if (ok) decoder.restartInterval = be16(content.data());
            break;
        case 0xDA:
            if (!decoder.readScanHeader(content)) return std::nullopt;
            // The first scan ends the walk, so any tables it uses must come before it.
            return decoder.decodeScan(next);
        // Other segments, such as comments and application data, are skipped by their length.
        default: break;
        }
        if (!ok || next + 4 > bytes.size()) return std::nullopt;
        pos = next;
    }
}

} // namespace wrn::jpeg
