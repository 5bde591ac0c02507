/*
 * Writes RGBA pixels as a baseline JPEG with three components and chroma halved both ways; alpha
 * is dropped. encode() checks its input, prepares one Table for luma and one for chroma, writes
 * the headers and then sends 16x16 MCUs, left to right and top to bottom, through a single
 * BitWriter into the same vector. Each block goes through a forward DCT, quantisation and Huffman
 * coding. MCU order matters because a block's DC is coded against the previous block of its
 * component, and the writer has to be flushed before the end marker.
 */
#include "formats/picture/jpeg_encoder.h"

#include "formats/picture/jpeg_entropy.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace wrn::jpeg {
namespace {

// A segment's 16-bit length counts its own two bytes, which leaves 65535 - 2 for content.
constexpr std::size_t kMaxExtra = 65533;
constexpr std::uint32_t kMaxSide = 65535;
constexpr std::size_t kHeadersRoom = 1024; // more than all headers take, apart from the extra segment's content

// Zigzag position to natural index, shared with the decoder (whose table runs on past the last coefficient).
constexpr std::span<const std::uint8_t, 64> kZigzag(kNaturalOrder.data(), 64);

// The standard's example quantisation tables (luminance, chrominance), natural order.
constexpr std::array<int, 64> kLuminanceQuant = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                                 14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                                 18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                                 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr std::array<int, 64> kChrominanceQuant = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                                                   24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                                                   99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                                   99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// bits[i] is the number of codes that are i + 1 bits long, and values lists the symbols from
// shortest code to longest, so the counts must add up to values.size().
struct HuffmanSpec {
    std::array<std::uint8_t, 16> bits;
    std::vector<std::uint8_t> values;
};

std::vector<std::uint8_t> symbolRange(int count) {
    std::vector<std::uint8_t> values(count);
    for (int i = 0; i < count; ++i)
        values[i] = static_cast<std::uint8_t>(i);
    return values;
}

const HuffmanSpec kLuminanceDc{{0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}, symbolRange(12)};
const HuffmanSpec kChrominanceDc{{0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}, symbolRange(12)};
// An AC symbol holds the run of zeros before a coefficient in its high nibble and the
// coefficient's bit size in the low one. 0x00 ends the block and 0xF0 stands for 16 zeros.
const HuffmanSpec kLuminanceAc{
    {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D},
    {0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71,
     0x14, 0x32, 0x81, 0x91, 0xA1, 0x08, 0x23, 0x42, 0xB1, 0xC1, 0x15, 0x52, 0xD1, 0xF0, 0x24, 0x33, 0x62, 0x72,
     0x82, 0x09, 0x0A, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x34, 0x35, 0x36, 0x37,
     0x38, 0x39, 0x3A, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
     0x5A, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x83,
     0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0xA2, 0xA3,
     0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3,
     0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xE1, 0xE2,
     0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA}};
const HuffmanSpec kChrominanceAc{
    {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77},
    {0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13, 0x22,
     0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xA1, 0xB1, 0xC1, 0x09, 0x23, 0x33, 0x52, 0xF0, 0x15, 0x62, 0x72, 0xD1,
     0x0A, 0x16, 0x24, 0x34, 0xE1, 0x25, 0xF1, 0x17, 0x18, 0x19, 0x1A, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x35, 0x36,
     0x37, 0x38, 0x39, 0x3A, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58,
     0x59, 0x5A, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A,
     0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A,
     0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA,
     0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA,
     0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA}};

struct Code {
    std::uint16_t code = 0;
    std::uint8_t length = 0;
};

using Codes = std::array<Code, 256>;

struct Table {
    std::array<int, 64> divisors; // natural order
    Codes dc, ac;
};

// Hands out consecutive codes within a length and doubles the counter when the length grows, so no
// code is a prefix of another. For kLuminanceDc, symbol 0 gets 00, symbols 1 to 5 get 010 to 110,
// and symbol 6 gets 1110. Symbols not listed keep length 0.
Codes canonicalCodes(const HuffmanSpec& spec) {
    Codes codes{};
    std::uint16_t code = 0;
    std::size_t index = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int i = 0; i < spec.bits[length - 1]; ++i)
            codes[spec.values[index++]] = {code++, std::uint8_t(length)};
        code = static_cast<std::uint16_t>(code << 1);
    }
    return codes;
}

std::array<int, 64> scaledQuant(const std::array<int, 64>& base, int quality) {
    // Quality 50 gives 100 percent, so the base table is unchanged; 25 gives 200 and 75 gives 50,
    // turning a base of 16 into 32 and 8. Quality must not be 0 because of the division; encode()
    // checks that.
    int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    std::array<int, 64> divisors;
    // The lower bound keeps encodeBlock() from dividing by 0, as at quality 100 where scale is 0;
    // the upper one lets each divisor fit the single byte it gets in the file.
    for (int i = 0; i < 64; ++i)
        divisors[i] = std::clamp((base[i] * scale + 50) / 100, 1, 255);
    return divisors;
}

using CosineTable = std::array<std::array<double, 8>, 8>;

// Built on the first call and shared afterwards. The first index is the frequency, the second the
// sample position, and both DCT passes use the same table.
const CosineTable& cosines() {
    static const CosineTable table = [] {
        const double pi = std::acos(-1.0);
        CosineTable c;
        for (int u = 0; u < 8; ++u) {
            for (int x = 0; x < 8; ++x)
                c[u][x] = std::cos((2 * x + 1) * u * pi / 16);
        }
        return c;
    }();
    return table;
}

// Packs bits into bytes, highest bit first. Nothing else may append to out while bits are pending,
// or those bytes would land ahead of them.
struct BitWriter {
    std::vector<std::uint8_t>& out;
    std::uint32_t pending = 0;
    int count = 0;

    void put(std::uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            pending = pending << 1 | (value >> i & 1);
            if (++count == 8) {
                out.push_back(static_cast<std::uint8_t>(pending));
                // In entropy data 0xFF would read as the start of a marker, so a zero byte follows
                // it.
                if (pending == 0xFF) out.push_back(0x00);
                pending = 0;
                count = 0;
            }
        }
    }

    // Fills the last byte with ones: after 3 pending bits it puts 5 more, 11111. Going through
    // put() means the zero after a 0xFF is added here too. On a byte boundary it does nothing.
    void flush() {
        if (count) put((1u << (8 - count)) - 1, 8 - count);
    }
};

// The number of bits in the magnitude: 0 gives 0, -1 gives 1, and 5 or -5 gives 3.
int category(int value) {
    int magnitude = std::abs(value);
    int bits = 0;
    while (magnitude) {
        ++bits;
        magnitude >>= 1;
    }
    return bits;
}

// bits must be category(value). Negative values are shifted so that their first bit is 0: in 3
// bits, 5 is 101 and -5 becomes -5 + 8 - 1 = 2, or 010.
void putValue(BitWriter& writer, int value, int bits) {
    writer.put(static_cast<std::uint32_t>(value < 0 ? value + (1 << bits) - 1 : value), bits);
}

using Samples = std::array<double, 64>; // row-major, already centred on 0

// The DCT runs over rows first and then over columns of that result, which needs far fewer
// products than one sum over 64 samples per coefficient. A flat block of 100 gives a DC of 800
// and, with divisor 16, a quantised 50.
void encodeBlock(BitWriter& writer, const Samples& samples, const Table& table, int& previousDc) {
    const CosineTable& c = cosines();
    double rows[8][8];
    for (int y = 0; y < 8; ++y) {
        for (int u = 0; u < 8; ++u) {
            double sum = 0;
            for (int x = 0; x < 8; ++x)
                sum += samples[y * 8 + x] * c[u][x];
            rows[y][u] = sum;
        }
    }
    const double inverseRoot2 = 1.0 / std::sqrt(2.0);
    std::array<int, 64> quantised;
    for (int v = 0; v < 8; ++v) {
        for (int u = 0; u < 8; ++u) {
            double sum = 0;
            for (int y = 0; y < 8; ++y)
                sum += rows[y][u] * c[v][y];
            double f = 0.25 * (u ? 1.0 : inverseRoot2) * (v ? 1.0 : inverseRoot2) * sum;
            quantised[v * 8 + u] = static_cast<int>(std::round(f / table.divisors[v * 8 + u]));
        }
    }

    // The quantised value is kept as the predictor, since that is what a decoder rebuilds by
    // adding up the differences.
    int difference = quantised[0] - previousDc;
    previousDc = quantised[0];
    int dcBits = category(difference);
    writer.put(table.dc[dcBits].code, table.dc[dcBits].length);
    if (dcBits) putValue(writer, difference, dcBits);

    int run = 0;
    for (int k = 1; k < 64; ++k) {
        int value = quantised[kZigzag[k]];
        if (value == 0) {
            ++run;
            continue;
        }
        // One symbol can express at most 15 zeros before a value. A run of 35 is sent as two 0xF0
        // codes, leaving 3 for the symbol below.
        for (; run >= 16; run -= 16)
            writer.put(table.ac[0xF0].code, table.ac[0xF0].length);
        int bits = category(value);
        const Code& code = table.ac[run * 16 + bits];
        writer.put(code.code, code.length);
        putValue(writer, value, bits);
        run = 0;
    }
    // Trailing zeros collapse into one end-of-block code. If coefficient 63 is not zero, run is 0
    // and the block ends without it.
    if (run) writer.put(table.ac[0x00].code, table.ac[0x00].length);
}

void putSegmentHead(std::vector<std::uint8_t>& out, std::uint8_t marker, std::size_t contentSize) {
    std::size_t length = contentSize + 2;
    out.insert(out.end(), {0xFF, marker, std::uint8_t(length >> 8), std::uint8_t(length)});
}

void putHuffmanSegment(std::vector<std::uint8_t>& out, std::uint8_t classAndNumber, const HuffmanSpec& spec) {
    putSegmentHead(out, 0xC4, 1 + 16 + spec.values.size());
    out.push_back(classAndNumber);
    out.insert(out.end(), spec.bits.begin(), spec.bits.end());
    out.insert(out.end(), spec.values.begin(), spec.values.end());
}

void putHeaders(std::vector<std::uint8_t>& out, const tga::Pixels& pixels, std::span<const std::uint8_t> extra,
                const Table& luma, const Table& chroma) {
    out.insert(out.end(), {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J',  'F',  'I',  'F',
                           0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00});
    // The caller's bytes become a second APP0 segment, after the JFIF one that has to come first.
    if (!extra.empty()) {
        putSegmentHead(out, 0xE0, extra.size());
        out.insert(out.end(), extra.begin(), extra.end());
    }
    for (std::uint8_t number : {0, 1}) {
        putSegmentHead(out, 0xDB, 65);
        out.push_back(number);
        const Table& table = number == 0 ? luma : chroma;
        for (std::uint8_t natural : kZigzag)
            out.push_back(static_cast<std::uint8_t>(table.divisors[natural]));
    }
    putSegmentHead(out, 0xC0, 15);
    // Height precedes width. Component 1 has factors 2x2 and quantisation table 0; components 2
    // and 3 have 1x1 and table 1. encodeMcu() depends on this layout.
    out.insert(out.end(),
               {0x08, std::uint8_t(pixels.height >> 8), std::uint8_t(pixels.height), std::uint8_t(pixels.width >> 8),
                std::uint8_t(pixels.width), 0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01});
    putHuffmanSegment(out, 0x00, kLuminanceDc);
    putHuffmanSegment(out, 0x10, kLuminanceAc);
    putHuffmanSegment(out, 0x01, kChrominanceDc);
    putHuffmanSegment(out, 0x11, kChrominanceAc);
    // Component 1 uses DC and AC tables 0, the other two use tables 1, matching the numbers given
    // to the four segments above.
    out.insert(out.end(), {0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0x00});
}

struct Rgb {
    double r, g, b;
};

// Edge MCUs repeat the last column and row.
Rgb pixelAt(const tga::Pixels& pixels, std::uint32_t x, std::uint32_t y) {
    x = std::min(x, pixels.width - 1);
    y = std::min(y, pixels.height - 1);
    const std::uint8_t* p = &pixels.rgba[(std::size_t(y) * pixels.width + x) * 4];
    return {double(p[0]), double(p[1]), double(p[2])};
}

// Emits four luma blocks in reading order, then one Cb and one Cr, the order that the frame
// header's factors prescribe. Each component has its own predictor.
void encodeMcu(BitWriter& writer, const tga::Pixels& pixels, std::uint32_t x0, std::uint32_t y0, const Table& luma,
               const Table& chroma, std::array<int, 3>& predictors) {
    for (int quarter = 0; quarter < 4; ++quarter) {
        Samples y;
        std::uint32_t qx = x0 + (quarter % 2) * 8;
        std::uint32_t qy = y0 + (quarter / 2) * 8;
        for (int i = 0; i < 64; ++i) {
            Rgb p = pixelAt(pixels, qx + i % 8, qy + i / 8);
            y[i] = 0.299 * p.r + 0.587 * p.g + 0.114 * p.b - 128;
        }
        encodeBlock(writer, y, luma, predictors[0]);
    }
    Samples cb, cr;
    for (int i = 0; i < 64; ++i) {
        double sumCb = 0, sumCr = 0;
        // Averages a 2x2 square of pixels per chroma sample: i = 10 is column 2, row 1, so it
        // covers columns 4 and 5 and rows 2 and 3 of the MCU.
        for (int k = 0; k < 4; ++k) {
            Rgb p = pixelAt(pixels, x0 + 2 * (i % 8) + k % 2, y0 + 2 * (i / 8) + k / 2);
            sumCb += -0.168736 * p.r - 0.331264 * p.g + 0.5 * p.b + 128;
            sumCr += 0.5 * p.r - 0.418688 * p.g - 0.081312 * p.b + 128;
        }
        cb[i] = sumCb / 4 - 128;
        cr[i] = sumCr / 4 - 128;
    }
    encodeBlock(writer, cb, chroma, predictors[1]);
    encodeBlock(writer, cr, chroma, predictors[2]);
}

} // namespace

std::vector<std::uint8_t> encode(const tga::Pixels& pixels, int quality, std::span<const std::uint8_t> extra) {
    if (pixels.width == 0 || pixels.height == 0 || pixels.width > kMaxSide || pixels.height > kMaxSide) return {};
    // Dividing the buffer size, instead of multiplying the sides, cannot overflow. A buffer longer
    // than needed is accepted.
    if (pixels.rgba.size() / 4 / pixels.width < pixels.height) return {};
    if (quality < 1 || quality > 100 || extra.size() > kMaxExtra) return {};

    Table luma{scaledQuant(kLuminanceQuant, quality), canonicalCodes(kLuminanceDc), canonicalCodes(kLuminanceAc)};
    Table chroma{scaledQuant(kChrominanceQuant, quality), canonicalCodes(kChrominanceDc),
                 canonicalCodes(kChrominanceAc)};
    std::vector<std::uint8_t> out;
    // Room for all the headers up front, so none of their appends has to move the buffer.
    out.reserve(kHeadersRoom + extra.size());
    putHeaders(out, pixels, extra, luma, chroma);
    BitWriter writer{out};
    std::array<int, 3> predictors{};
    for (std::uint32_t y = 0; y < pixels.height; y += 16) {
        for (std::uint32_t x = 0; x < pixels.width; x += 16)
            encodeMcu(writer, pixels, x, y, luma, chroma, predictors);
    }
    // Without this the last few bits, still short of a byte, would be missing before the end
    // marker.
    writer.flush();
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

} // namespace wrn::jpeg
