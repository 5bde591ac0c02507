/*
 * Checks the JPEG decoder and encoder against stb, against pinned checksums and against files
 * built or damaged by hand, then the alpha plane carried in an APP0 segment. Small helpers find,
 * read and replace header segments, so that a refused file can differ from a good one in a single
 * detail. GreyBuilder writes whole files bit by bit where a test needs to know the exact blocks.
 * The alpha tests let stb decode the colours and then apply the segment to its result.
 */
#include "formats/picture/jpeg_alpha.h"
#include "formats/picture/jpeg_decoder.h"
#include "formats/picture/jpeg_encoder.h"
#include "formats/picture/jpeg_scans.h"

#include "formats/hash.h"

#include "support/photo.h"
#include "support/stb_pictures.h"

#include <gtest/gtest.h>

#include <vector>

namespace wrn::jpeg {
namespace {

using Bytes = std::vector<std::uint8_t>;
// Above the 8193 of the too-large picture below, so that case is refused for its pixel count and
// not for its width.
constexpr std::uint32_t kAnySide = 16384;

// Where the segment of `marker` starts (its 0xFF), searching the headers only.
std::size_t segmentAt(const Bytes& jpeg, std::uint8_t marker) {
    // Starts behind the two-byte start marker and hops from segment to segment. A stored length
    // counts its own two bytes but not the marker's, hence the extra 2. The marker must be
    // present: a miss also returns a position, near the end of the data or within the scan.
    std::size_t pos = 2;
    while (pos + 4 <= jpeg.size() && jpeg[pos + 1] != marker)
        pos += 2 + (jpeg[pos + 2] << 8 | jpeg[pos + 3]);
    return pos;
}

// The file with the first segment of `marker` given new content.
Bytes replaceSegment(const Bytes& jpeg, std::uint8_t marker, const Bytes& content) {
    std::size_t at = segmentAt(jpeg, marker);
    std::size_t oldEnd = at + 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
    Bytes out(jpeg.begin(), jpeg.begin() + at);
    // The length includes its own two bytes: the six bytes of a one-component scan header are
    // stored with length 8.
    std::size_t length = content.size() + 2;
    out.insert(out.end(), {0xFF, marker, std::uint8_t(length >> 8), std::uint8_t(length)});
    out.insert(out.end(), content.begin(), content.end());
    out.insert(out.end(), jpeg.begin() + oldEnd, jpeg.end());
    return out;
}

Bytes contentOf(const Bytes& jpeg, std::uint8_t marker) {
    std::size_t at = segmentAt(jpeg, marker);
    return Bytes(jpeg.begin() + at + 4, jpeg.begin() + at + 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]));
}

Bytes ourJpeg(std::uint32_t width, std::uint32_t height, int quality = 90) {
    return encode(test::gradient(width, height), quality, {});
}

// The bound is the largest difference allowed in a colour channel. An ASSERT leaves just this
// function, so a test that calls it several times goes on to its next picture.
void expectCloseToStb(const Bytes& jpeg, std::uint32_t width, std::uint32_t height, int bound) {
    auto ours = decode(jpeg, kAnySide);
    auto reference = test::stbDecode(jpeg);
    ASSERT_TRUE(ours && reference);
    EXPECT_EQ(ours->width, width);
    EXPECT_EQ(ours->height, height);
    ASSERT_EQ(ours->rgba.size(), reference->rgba.size());
    EXPECT_LE(test::largestColourDifference(*ours, *reference), bound);
    for (std::size_t i = 3; i < ours->rgba.size(); i += 4)
        ASSERT_EQ(ours->rgba[i], 255);
}

TEST(JpegDecoder, decodesBaselinePicturesCloseToStb) {
    // Chroma is upsampled by nearest sample here and smoothly by stb, hence the looser bound for 4:2:0
    // pictures whose colour changes from pixel to pixel.
    expectCloseToStb(test::stbJpeg(test::gradient(24, 16), 95), 24, 16, 3);  // 4:4:4
    // The quality also picks stb's layout: 95 gives 4:4:4, while 80 gives 4:2:0.
    expectCloseToStb(test::stbJpeg(test::gradient(40, 24), 80), 40, 24, 16); // 4:2:0
    expectCloseToStb(ourJpeg(17, 17), 17, 17, 16);
    expectCloseToStb(ourJpeg(1, 1), 1, 1, 3);
    expectCloseToStb(ourJpeg(33, 7, 100), 33, 7, 16);
    // With even chroma the two upsamplings agree, so 4:2:0 luminance must match as closely as 4:4:4.
    tga::Pixels grey = test::gradient(33, 17);
    // Equal channels leave the chroma even, so what remains is the difference in luminance.
    for (std::size_t i = 0; i < grey.rgba.size(); i += 4)
        grey.rgba[i + 1] = grey.rgba[i + 2] = grey.rgba[i];
    expectCloseToStb(encode(grey, 90, {}), 33, 17, 3);
}

std::uint32_t digestOf(const tga::Pixels& pixels) {
    return hash::crc32(std::string_view(reinterpret_cast<const char*>(pixels.rgba.data()), pixels.rgba.size()));
}

// Relabels the layout without touching the entropy data. The same blocks are then shared out
// differently among the components, which scrambles the picture, but a checksum needs it only to
// come out the same each time. Offset 11 passes the marker (2), length (2), precision (1), height
// (2), width (2), component count (1) and component id (1).
Bytes withSampling(Bytes jpeg, std::uint8_t sampling) {
    jpeg[segmentAt(jpeg, 0xC0) + 11] = sampling; // the first component's factors
    return jpeg;
}

// The decoder's output, pinned byte for byte (by checksum) over the sampling layouts, odd sides, sparse blocks
// and damaged data, so that making it faster can't change a single pixel.
TEST(JpegDecoder, outputStaysByteForByteWhatItWas) {
    Bytes subsampled = test::stbJpeg(test::detailedPhoto(77, 53, 1), 90);
    Bytes damaged = encode(test::detailedPhoto(130, 66, 3), 92, {});
    // The scan header of three components takes 14 bytes, so the damage starts six bytes into the
    // entropy data and stops before the end marker. Flipping with 0x24 turns 0xDB into 0xFF and
    // back, so it can make or break markers too.
    for (std::size_t i = segmentAt(damaged, 0xDA) + 20; i + 2 < damaged.size(); i += 41)
        damaged[i] ^= 0x24;
    struct Case {
        const char* name;
        Bytes file;
        std::uint32_t digest;
    };
    // The digests depend on the test photos and on both encoders as well as on the decoder, so a
    // change in any of these moves them.
    std::vector<Case> cases = {
        {"stb 4:2:0", subsampled, 3828939875u},
        {"stb 4:4:4", test::stbJpeg(test::detailedPhoto(77, 53, 2), 95), 3648604762u},
        {"ours 4:2:0", encode(test::detailedPhoto(130, 66, 3), 92, {}), 2054882777u},
        {"stb 4:2:0 of low quality", test::stbJpeg(test::detailedPhoto(64, 40, 4), 30), 2420919164u},
        {"relabelled 4:2:2", withSampling(subsampled, 0x21), 231638885u},
        {"relabelled 4:4:0", withSampling(subsampled, 0x12), 545146754u},
        {"damaged", damaged, 818214558u},
    };
    for (const Case& c : cases) {
        auto pixels = decode(c.file, kAnySide);
        ASSERT_TRUE(pixels) << c.name;
        EXPECT_EQ(digestOf(*pixels), c.digest) << c.name;
    }
}

TEST(JpegDecoder, oddSizedPictureHasPaddedPlanesButExactOutput) {
    // At 4:2:0 a 17 x 17 picture is coded in units of 16 x 16, so its planes cover 32 x 32. None
    // of that padding may reach the output.
    auto pixels = decode(ourJpeg(17, 17), kAnySide);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->rgba.size(), 17u * 17 * 4);
}

// A grey picture of DC-only blocks with quantisation 1: the luminance DC table of the standard and an AC
// table whose only code, "0", ends the block.
struct GreyBuilder {
    Bytes entropy;
    std::uint32_t pending = 0;
    int count = 0;

    // Appends the low n bits of value, most significant first. Bits short of a byte wait in
    // pending until later calls or pad() complete it, and a finished 0xFF gets a zero after it so
    // that it can't be read as a marker.
    void bits(std::uint32_t value, int n) {
        for (int i = n - 1; i >= 0; --i) {
            pending = pending << 1 | (value >> i & 1);
            if (++count == 8) {
                entropy.push_back(std::uint8_t(pending));
                if (pending == 0xFF) entropy.push_back(0);
                pending = count = 0;
            }
        }
    }
    // Fills the last byte with ones, as the format asks before a marker, and does nothing on a
    // byte boundary. One blockOfDc64 is 13 bits long, so five are pending and three ones follow:
    // the bytes are 0xF4, 0x07.
    void pad() {
        if (count) bits((1u << (8 - count)) - 1, 8 - count);
    }
    // DC difference of +64: category 7 ("11110"), then its seven bits, then the end of the block.
    void blockOfDc64() {
        bits(0b11110, 5);
        // Category 7 holds the differences from 64 to 127 in size, and a positive one is stored as
        // itself.
        bits(64, 7);
        bits(0, 1);
    }

    // Wraps the collected entropy data in headers for one component. Call pad() first, because
    // bits still pending are left out. The interval is written as one byte, so it must stay below
    // 256, and 0 leaves its segment out. The builder is unchanged, so the same data can be written
    // again under other headers.
    Bytes file(std::uint32_t width, std::uint32_t height, std::uint32_t restartInterval,
               std::uint8_t sampling = 0x11) const {
        Bytes out = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
        out.insert(out.end(), 64, 1);
        out.insert(out.end(), {0xFF, 0xC0, 0x00, 0x0B, 0x08, std::uint8_t(height >> 8), std::uint8_t(height),
                               std::uint8_t(width >> 8), std::uint8_t(width), 0x01, 0x01, sampling, 0x00});
        // The counts give one code of 2 bits, five of 3 and one each of 4 to 9. Numbered in order,
        // category 0 is 00, categories 1 to 5 are 010 to 110, 6 is 1110 and 7 is 11110, the code
        // blockOfDc64 writes.
        out.insert(out.end(), {0xFF, 0xC4, 0x00, 0x1F, 0x00, 0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0});
        for (std::uint8_t v = 0; v < 12; ++v)
            out.push_back(v);
        out.insert(out.end(), {0xFF, 0xC4, 0x00, 0x14, 0x10, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00});
        if (restartInterval) out.insert(out.end(), {0xFF, 0xDD, 0x00, 0x04, 0x00, std::uint8_t(restartInterval)});
        out.insert(out.end(), {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00});
        out.insert(out.end(), entropy.begin(), entropy.end());
        out.insert(out.end(), {0xFF, 0xD9});
        return out;
    }
};

int greyAt(const tga::Pixels& pixels, std::uint32_t x, std::uint32_t y) {
    return pixels.rgba[(y * pixels.width + x) * 4];
}

TEST(JpegDecoder, restartMarkersResetThePredictors) {
    GreyBuilder grey;
    grey.blockOfDc64();
    grey.pad();
    grey.entropy.insert(grey.entropy.end(), {0xFF, 0xD0});
    grey.blockOfDc64();
    grey.pad();
    Bytes jpeg = grey.file(16, 8, 1);
    auto pixels = decode(jpeg, kAnySide);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(greyAt(*pixels, 0, 0), 136); // 128 + 64 / 8
    // A predictor carried over the marker would reach 128 in the second block and give 128 + 128 /
    // 8 = 144.
    EXPECT_EQ(greyAt(*pixels, 15, 7), 136);
    expectCloseToStb(jpeg, 16, 8, 1);
}

TEST(JpegDecoder, missingRestartMarkerLeavesTheRestToZeroBits) {
    GreyBuilder grey;
    grey.blockOfDc64();
    grey.pad();
    grey.blockOfDc64();
    grey.pad();
    auto pixels = decode(grey.file(16, 8, 1), kAnySide);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(greyAt(*pixels, 0, 0), 136);
    // Zero bits read as DC category 0 ("00") and end of block ("0"). With the predictor reset as
    // well, the block is flat at the middle level, 128.
    EXPECT_EQ(greyAt(*pixels, 8, 0), 128);
}

// stb leaves a scan when a restart interval ends without a restart marker, so the blocks after it are never
// written; with the markers in place every block is.
TEST(JpegScans, followRestartIntervalsTheWayStbDoes) {
    GreyBuilder grey;
    for (int block = 0; block < 3; ++block) {
        grey.blockOfDc64();
        grey.pad();
        // Markers stand between the three blocks and not after the last, where the end of the
        // image follows.
        if (block < 2) grey.entropy.insert(grey.entropy.end(), {0xFF, std::uint8_t(0xD0 + block)});
    }
    EXPECT_TRUE(scansAreWhole(grey.file(24, 8, 1)));
    EXPECT_FALSE(scansAreWhole(grey.file(24, 8, 2))) << "a restart marker inside an interval ends its data";
    GreyBuilder unmarked;
    unmarked.blockOfDc64();
    unmarked.blockOfDc64();
    unmarked.pad();
    EXPECT_TRUE(scansAreWhole(unmarked.file(16, 8, 0)));
    // The same bytes as in the line above; just the interval in the header now asks for a marker
    // after the first block.
    EXPECT_FALSE(scansAreWhole(unmarked.file(16, 8, 1)));
}

TEST(JpegDecoder, greyWithDoubleSamplingUsesSingleBlockMcus) {
    // A scan of a single component has one block to an MCU whatever its sampling factors say, so
    // 16 x 8 pixels need exactly these two blocks.
    GreyBuilder grey;
    grey.blockOfDc64();
    grey.blockOfDc64(); // difference 0 from the first would be 128 + 8; +64 again gives 144
    grey.pad();
    auto pixels = decode(grey.file(16, 8, 0, 0x22), kAnySide);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(greyAt(*pixels, 0, 0), 136);
    EXPECT_EQ(greyAt(*pixels, 8, 0), 144);
}

TEST(JpegDecoder, damagedEntropyDataStillDecodes) {
    Bytes jpeg = ourJpeg(32, 32);
    std::size_t scan = segmentAt(jpeg, 0xDA) + 14;
    for (std::size_t i = scan; i < jpeg.size() - 2; i += 7)
        jpeg[i] ^= 0x5A;
    EXPECT_TRUE(decode(jpeg, kAnySide));
    // At 4:2:0 the picture has four MCUs of six blocks. A quarter byte for each of the 24 blocks
    // makes 6 bytes, and 10 are left.
    jpeg.resize(scan + 10); // cut inside the entropy data, still more than a quarter byte per block
    EXPECT_TRUE(decode(jpeg, kAnySide));
}

TEST(JpegDecoder, refusesWhatIsNotBaseline) {
    Bytes good = ourJpeg(16, 16);
    Bytes frame = contentOf(good, 0xC0);
    // In the frame's content c[0] is the sample precision, c[1] and c[2] the height, c[3] and c[4]
    // the width and c[5] the component count. Three bytes for each component follow, so c[7] holds
    // the first one's sampling factors and c[8] its quantisation table.
    auto frameWith = [&](auto change) {
        Bytes content = frame;
        change(content);
        return replaceSegment(good, 0xC0, content);
    };
    auto withMarker = [&](std::uint8_t marker) {
        Bytes jpeg = good;
        jpeg[segmentAt(good, 0xC0) + 1] = marker;
        return jpeg;
    };
    Bytes dht = contentOf(good, 0xC4);
    auto huffmanWith = [&](Bytes content) { return replaceSegment(good, 0xC4, content); };
    Bytes oneComponentScan = {0x01, 0x01, 0x00, 0x00, 0x3F, 0x00};
    Bytes partialSpectrum = contentOf(good, 0xDA);
    // After the component count and three pairs of bytes, index 7 is the first coefficient of the
    // scan and index 8 the last. Baseline needs 0 and 63.
    partialSpectrum[8] = 5;
    Bytes wideQuant = contentOf(good, 0xDB);
    // The high half of this byte is the precision, where 1 means 16-bit entries.
    wideQuant[0] = 0x10;
    Bytes early = {0xFF, 0xD8, 0xFF, 0xD9, 0x00, 0x00};
    // Three codes of one bit, where there is room for two.
    Bytes overSubscribed = {0x00, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2};
    Bytes tooManyCodes = {0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255};
    // Two codes of 15 bits and 255 of 16 make 257. They fit the code space and their values are
    // all there, so the number of codes is the one thing wrong.
    tooManyCodes.resize(17 + 257, 0);
    tooManyCodes[15] = 2;
    struct Case {
        const char* name;
        Bytes jpeg;
        std::uint32_t maxSide = kAnySide;
    };
    std::vector<Case> cases = {
        {"five bytes", {0xFF, 0xD8, 0xFF, 0xE0, 0x00}},
        {"no start marker", Bytes(good.begin() + 2, good.end())},
        {"end before the scan", early},
        {"progressive", withMarker(0xC2)},
        {"lossless", withMarker(0xC3)},
        {"arithmetic", withMarker(0xC9)},
        {"12-bit", frameWith([](Bytes& c) { c[0] = 12; })},
        {"two components", frameWith([](Bytes& c) { c[5] = 2; })},
        {"CMYK", frameWith([](Bytes& c) {
             // The fourth component's bytes go in with the count, so the segment's length still
             // agrees with it.
             c[5] = 4;
             c.insert(c.end(), {0x04, 0x11, 0x01});
         })},
        {"sampling 3 x 1", frameWith([](Bytes& c) { c[7] = 0x31; })},
        {"quantisation table 4", frameWith([](Bytes& c) { c[8] = 4; })},
        {"zero width", frameWith([](Bytes& c) { c[3] = c[4] = 0; })},
        {"wider than allowed", good, 15},
        {"more than 0x4000000 pixels", frameWith([](Bytes& c) {
             // 8192 x 8192 is exactly 0x4000000 pixels, so this is one column too many.
             c[1] = 0x20, c[2] = 0x00; // 8192 high
             c[3] = 0x20, c[4] = 0x01; // 8193 wide
         })},
        {"header claims more blocks than the data holds", frameWith([](Bytes& c) { c[1] = c[3] = 0x10; })},
        {"scan of one of three components", replaceSegment(good, 0xDA, oneComponentScan)},
        {"partial spectrum", replaceSegment(good, 0xDA, partialSpectrum)},
        {"16-bit quantisation", replaceSegment(good, 0xDB, wideQuant)},
        {"over-subscribed Huffman codes", huffmanWith(overSubscribed)},
        {"Huffman class 2", huffmanWith([&] {
             Bytes c = dht;
             // The high half of the byte is the table's class, 0 for DC and 1 for AC; the low
             // half, changed in the next case, is its number, 0 to 3.
             c[0] = 0x20;
             return c;
         }())},
        {"Huffman table 4", huffmanWith([&] {
             Bytes c = dht;
             c[0] = 0x04;
             return c;
         }())},
        {"more than 256 Huffman codes", huffmanWith(tooManyCodes)},
        {"Huffman values missing", huffmanWith(Bytes(dht.begin(), dht.end() - 1))},
        {"segment past the end", Bytes(good.begin(), good.begin() + segmentAt(good, 0xC4) + 10)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(decode(c.jpeg, c.maxSide)) << c.name;
    // The untouched file decodes, so the cases made from it fail through their change alone. Its
    // side equals the limit, which is therefore inclusive.
    EXPECT_TRUE(decode(good, 16));
    EXPECT_TRUE(decode(huffmanWith({0x00, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}), kAnySide))
        << "two one-bit codes, the all-ones one included, are allowed";
}

TEST(JpegDecoder, truncationsNeverCrash) {
    // The extra APP0 content makes the cuts and flips fall into such a segment too.
    Bytes jpeg = encode(test::gradient(20, 12), 75, std::vector<std::uint8_t>{'A', 'L', 'F', 'A', 0x00, 0x07});
    for (std::size_t size = 0; size < jpeg.size(); ++size)
        decode(std::span(jpeg).first(size), kAnySide);
    for (std::size_t i = 0; i < jpeg.size(); ++i) {
        Bytes flipped = jpeg;
        // Flipping all eight bits turns 0xFF into 0x00 and back, which removes markers and undoes
        // stuffing. Some of these files may still decode, so the result isn't checked.
        flipped[i] ^= 0xFF;
        decode(flipped, kAnySide);
    }
    SUCCEED() << "every cut and flipped byte returned without a fault";
}

// The quantisation table `number` as stored, in zigzag order.
Bytes storedQuant(const Bytes& jpeg, std::uint8_t number) {
    std::size_t at = segmentAt(jpeg, 0xDB);
    // Each table has its own segment: 2 bytes of marker and 0x43 of length, number and entries.
    // The second one follows directly.
    if (number == 1) at += 2 + 0x43;
    // The five bytes skipped are the marker, the length and the byte with the table's number.
    return Bytes(jpeg.begin() + at + 5, jpeg.begin() + at + 5 + 64);
}

TEST(JpegEncoder, scalesTheStandardTablesByQuality) {
    Bytes q75 = ourJpeg(8, 8, 75);
    Bytes luma = storedQuant(q75, 0);
    Bytes chroma = storedQuant(q75, 1);
    // These agree with the usual percentage of 200 - 2 * quality, here 50: the standard table's
    // first entry, 16, becomes (16 * 50 + 50) / 100 = 8. At quality 100 the percentage is 0 and
    // entries stop at 1; at quality 1 they stop at 255.
    EXPECT_EQ(Bytes(luma.begin(), luma.begin() + 8), (Bytes{8, 6, 6, 7, 6, 5, 8, 7}));
    EXPECT_EQ(luma[63], 50);
    EXPECT_EQ(Bytes(chroma.begin(), chroma.begin() + 8), (Bytes{9, 9, 9, 12, 11, 12, 24, 13}));
    EXPECT_EQ(chroma[63], 50);
    EXPECT_EQ(storedQuant(ourJpeg(8, 8, 100), 0), Bytes(64, 1));
    Bytes q1 = storedQuant(ourJpeg(8, 8, 1), 1);
    EXPECT_EQ(std::count(q1.begin(), q1.end(), 255), 64);
    EXPECT_EQ(storedQuant(ourJpeg(8, 8, 1), 0)[0], 255);
}

TEST(JpegEncoder, refusesWhatItCannotWrite) {
    tga::Pixels pixels = test::gradient(4, 4);
    EXPECT_TRUE(encode(pixels, 0, {}).empty());
    EXPECT_TRUE(encode(pixels, 101, {}).empty());
    EXPECT_TRUE(encode(tga::Pixels{0, 4, {}}, 75, {}).empty());
    // One byte short of the 64 that 4 x 4 pixels need.
    EXPECT_TRUE(encode(tga::Pixels{4, 4, Bytes(63)}, 75, {}).empty());
    // The buffer has the right size, but a side must fit the header's 16 bits.
    EXPECT_TRUE(encode(tga::Pixels{65536, 1, Bytes(65536 * 4)}, 75, {}).empty());
    // With the two bytes of the length itself this comes to 65536, one more than the field can
    // hold. The 65533 bytes below fill it exactly, hence 0xFF, 0xFF.
    EXPECT_TRUE(encode(pixels, 75, Bytes(65534, 1)).empty());
    Bytes largest = encode(pixels, 75, Bytes(65533, 1));
    ASSERT_FALSE(largest.empty());
    // The start marker (2 bytes) and the JFIF segment (18) come first, so the extra segment begins
    // at 20.
    EXPECT_EQ(Bytes(largest.begin() + 20, largest.begin() + 24), (Bytes{0xFF, 0xE0, 0xFF, 0xFF}));
}

TEST(JpegEncoder, writesAFileStbReads) {
    Bytes one = encode(tga::Pixels{1, 1, {200, 40, 90, 255}}, 75, {});
    auto decoded = test::stbDecode(one);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 1u);
    EXPECT_LE(test::largestColourDifference(*decoded, tga::Pixels{1, 1, {200, 40, 90, 255}}), 6);
    tga::Pixels picture = test::gradient(37, 21);
    auto back = test::stbDecode(encode(picture, 90, {}));
    ASSERT_TRUE(back);
    EXPECT_LE(test::largestColourDifference(*back, picture), 12);
}

TEST(JpegEncoder, stuffsEveryFfByteOfTheEntropyData) {
    Bytes jpeg = encode(test::gradient(64, 64), 100, {});
    std::size_t scan = segmentAt(jpeg, 0xDA) + 14;
    int stuffed = 0;
    // Stops before the end marker, whose own 0xFF has no zero after it.
    for (std::size_t i = scan; i + 2 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF) {
            ASSERT_EQ(jpeg[i + 1], 0x00) << "at " << i;
            ++stuffed;
        }
    }
    EXPECT_EQ(Bytes(jpeg.end() - 2, jpeg.end()), (Bytes{0xFF, 0xD9}));
    (void)stuffed;
}

} // namespace
} // namespace wrn::jpeg

namespace wrn::image {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(JpegAlpha, packsRunsAndLiterals) {
    struct Case {
        const char* name;
        Bytes plane;
        Bytes packed;
    };
    // Neighbours differ by 7 modulo 256, so there is no run to find, and the plane must split into
    // literals of 128, 128 and 44 bytes.
    Bytes distinct(300);
    for (std::size_t i = 0; i < distinct.size(); ++i)
        distinct[i] = std::uint8_t(i * 7);
    Bytes longLiterals;
    for (std::size_t start : {0, 128, 256}) {
        std::size_t size = start == 256 ? 44 : 128;
        longLiterals.push_back(std::uint8_t(size - 1));
        longLiterals.insert(longLiterals.end(), distinct.begin() + start, distinct.begin() + start + size);
    }
    Bytes runThenOne(128, 9);
    runThenOne.push_back(1);
    // A header below 0x80 is followed by that many plus one literal bytes. From 0x80 up it repeats
    // the next byte 257 - header times, at most 129. So 200 equal bytes become a run of 129 (0x80)
    // and one of 71 (0xBA), and 130 become a run of 129 and a single literal.
    std::vector<Case> cases = {
        {"200 of 255", Bytes(200, 255), {0x80, 0xFF, 0xBA, 0xFF}},
        {"130 of 9", Bytes(130, 9), {0x80, 0x09, 0x00, 0x09}},
        {"128 of 9 then 1", runThenOne, {0x81, 0x09, 0x00, 0x01}},
        {"1 2 2 3", {1, 2, 2, 3}, {0x00, 0x01, 0xFF, 0x02, 0x00, 0x03}},
        {"one byte", {7}, {0x00, 0x07}},
        {"nothing", {}, {}},
        {"300 distinct", distinct, longLiterals},
    };
    for (const Case& c : cases)
        EXPECT_EQ(packAlpha(c.plane), c.packed) << c.name;
}

tga::Pixels decodedFromStb(const Bytes& jpeg) {
    auto pixels = test::stbDecode(jpeg);
    return pixels ? *pixels : tga::Pixels{};
}

TEST(JpegAlpha, writesAndReadsTheAlphaPlane) {
    tga::Pixels picture = test::gradient(9, 6);
    Bytes jpeg = encodeJpegWithAlpha(picture);
    ASSERT_FALSE(jpeg.empty());
    EXPECT_EQ(Bytes(jpeg.begin() + 20, jpeg.begin() + 22), (Bytes{0xFF, 0xE0}));
    EXPECT_EQ(std::string(jpeg.begin() + 24, jpeg.begin() + 28), "ALFA");
    tga::Pixels decoded = decodedFromStb(jpeg);
    // stb leaves the picture opaque; this call fills in the alphas. They must match exactly, since
    // the segment stores them without loss, unlike the colours.
    applyAlphaSegment(jpeg, decoded);
    for (std::size_t i = 3; i < decoded.rgba.size(); i += 4)
        ASSERT_EQ(decoded.rgba[i], picture.rgba[i]) << i;
    EXPECT_TRUE(encodeJpegWithAlpha(tga::Pixels{2, 2, Bytes(15)}).empty());
}

// A JPEG of `picture` whose APP0 segments after JFIF are the given contents.
Bytes withSegments(const tga::Pixels& picture, const std::vector<Bytes>& contents) {
    // The variable doesn't hide the namespace, because a name before :: is looked up among
    // namespaces and types only.
    Bytes jpeg = jpeg::encode(picture, 75, {});
    Bytes segments;
    for (const Bytes& content : contents) {
        std::size_t length = content.size() + 2;
        segments.insert(segments.end(), {0xFF, 0xE0, std::uint8_t(length >> 8), std::uint8_t(length)});
        segments.insert(segments.end(), content.begin(), content.end());
    }
    jpeg.insert(jpeg.begin() + 20, segments.begin(), segments.end());
    return jpeg;
}

Bytes alfa(const Bytes& packed) {
    Bytes content = {'A', 'L', 'F', 'A'};
    content.insert(content.end(), packed.begin(), packed.end());
    return content;
}

// A failed decode gives an empty list here, which can't equal the four alphas expected below.
Bytes alphasOf(const tga::Pixels& pixels) {
    Bytes alphas;
    for (std::size_t i = 3; i < pixels.rgba.size(); i += 4)
        alphas.push_back(pixels.rgba[i]);
    return alphas;
}

TEST(JpegAlpha, onlyTheFirstSegmentOfTheRightSizeCounts) {
    tga::Pixels picture = test::gradient(2, 2);
    auto alphaAfter = [&](const std::vector<Bytes>& contents) {
        Bytes jpeg = withSegments(picture, contents);
        tga::Pixels decoded = decodedFromStb(jpeg);
        applyAlphaSegment(jpeg, decoded);
        return alphasOf(decoded);
    };
    // 0xFD repeats its value 257 - 253 = 4 times, just enough for 2 x 2 pixels.
    EXPECT_EQ(alphaAfter({alfa({0xFD, 0x10}), alfa({0xFD, 0x20})}), Bytes(4, 0x10));
    // 0xFE gives three values. The first ALFA segment settles the matter even when it doesn't fit:
    // the good one after it isn't tried, and the picture stays opaque.
    EXPECT_EQ(alphaAfter({alfa({0xFE, 0x10}), alfa({0xFD, 0x20})}), Bytes(4, 255)) << "one value fewer";
    EXPECT_EQ(alphaAfter({alfa({0x03, 1, 2, 3, 4})}), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(alphaAfter({alfa({0x03, 1, 2})}), Bytes(4, 255)) << "a literal cut short";
    EXPECT_EQ(alphaAfter({{'J', 'F', 'X', 'X'}, alfa({0xFD, 0x30})}), Bytes(4, 0x30)) << "other APP0 skipped";
    EXPECT_EQ(alphaAfter({{'A', 'L', 'F', 'A'}}), Bytes(4, 255));
}

} // namespace
} // namespace wrn::image
