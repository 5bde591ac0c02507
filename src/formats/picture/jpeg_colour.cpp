/*
 * Converts planes of grey or YCbCr samples into opaque RGBA rows, stretching subsampled planes by
 * repeating samples. toRgba picks one of two routes: the common chroma layouts compute their
 * chroma terms once and apply them to up to two rows, while the rest are converted row by row. On
 * both routes SSE2 code takes whole groups of sixteen pixels and returns how far it got, and
 * rowTail finishes from there. The vector and scalar arithmetic must therefore give identical
 * results, or a seam would show near the right edge.
 */
#include "formats/picture/jpeg_colour.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wrn::jpeg {
namespace {

void greyPixel(int luma, std::uint8_t* out) {
    out[0] = out[1] = out[2] = static_cast<std::uint8_t>(luma);
    out[3] = 255;
}

// Fixed-point YCbCr conversion in which the constants 179, 136 and 227 take out the chroma's
// offset of 128. For luma 100 and cr 200, (91904 * 200) >> 16 is 280, so red is 100 + 280 - 179 =
// 201. A change here has to be repeated in colourTerms and chromaTerms.
void colourPixel(int luma, int cb, int cr, std::uint8_t* out) {
    out[0] = static_cast<std::uint8_t>(std::clamp(luma + ((91904 * cr) >> 16) - 179, 0, 255));
    out[1] = static_cast<std::uint8_t>(std::clamp(luma + 136 - ((2928 * cr + 1408 * cb + 160) >> 12), 0, 255));
    out[2] = static_cast<std::uint8_t>(std::clamp(luma + ((116224 * cb) >> 16) - 227, 0, 255));
    out[3] = 255;
}

// Row y maps to the sample row covering it, so with rowRepeat 2 row 5 reads row 2. The clamp
// repeats the last row when the plane is short; rows and rowRepeat must be at least 1.
const std::uint8_t* sampleRow(const SamplePlane& plane, std::uint32_t y) {
    std::size_t row = std::min<std::size_t>(y / plane.rowRepeat, plane.rows - 1);
    return plane.samples + row * plane.stride;
}

#if defined(__SSE2__)

// Sixteen samples for the pixels from x on.
__m128i loadSamples(const std::uint8_t* row, std::uint32_t x, int columnShift) {
    // Handles shifts of 0 and 1 only. For 1, eight samples are read from x / 2 and each is doubled
    // to cover two pixels; x is a multiple of 16 here, so the halving is exact.
    if (columnShift == 0) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    __m128i half = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + (x >> 1)));
    return _mm_unpacklo_epi8(half, half);
}

// Interleaves bytes into RG and BA pairs, then the pairs into RGBA, and writes 64 bytes in pixel
// order. out needs no alignment.
void storeRgba(__m128i r, __m128i g, __m128i b, std::uint8_t* out) {
    const __m128i opaque = _mm_set1_epi8(-1);
    __m128i rgLow = _mm_unpacklo_epi8(r, g), rgHigh = _mm_unpackhi_epi8(r, g);
    __m128i baLow = _mm_unpacklo_epi8(b, opaque), baHigh = _mm_unpackhi_epi8(b, opaque);
    __m128i* to = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(to, _mm_unpacklo_epi16(rgLow, baLow));
    _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(rgLow, baLow));
    _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(rgHigh, baHigh));
    _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(rgHigh, baHigh));
}

// The green term (2928·Cr + 1408·Cb + 160) >> 12 of eight pixels, in 32-bit sums.
__m128i greenTerm(__m128i cb, __m128i cr) {
    // The multiply-add works on (cr, cb) pairs, so 2928 must sit in the low half and 1408 in the
    // high half. The sums reach 255 * 4336 + 160 = 1,105,840, too large for 16 bits; after the
    // shift they are at most 269, so the packing loses nothing.
    const __m128i weights = _mm_set1_epi32(1408 << 16 | 2928);
    const __m128i rounding = _mm_set1_epi32(160);
    __m128i low = _mm_madd_epi16(_mm_unpacklo_epi16(cr, cb), weights);
    __m128i high = _mm_madd_epi16(_mm_unpackhi_epi16(cr, cb), weights);
    return _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(low, rounding), 12),
                           _mm_srai_epi32(_mm_add_epi32(high, rounding), 12));
}

// R, G and B of eight pixels in 16 bits, before clamping. 91904 and 116224 are 65536 plus a 16-bit fraction.
void colourTerms(__m128i luma, __m128i cb, __m128i cr, __m128i* rgb) {
    // 91904 * cr doesn't fit in 16 bits, so the whole part is added as cr itself and only the
    // fraction is multiplied: for cr 200, 200 + ((200 * 26368) >> 16) = 200 + 80 = 280, as in
    // colourPixel.
    __m128i redTerm = _mm_add_epi16(cr, _mm_mulhi_epu16(cr, _mm_set1_epi16(26368)));
    // 50688 is above the signed 16-bit range; the cast keeps its bits and the unsigned multiply
    // reads them back as 50688.
    __m128i blueTerm = _mm_add_epi16(cb, _mm_mulhi_epu16(cb, _mm_set1_epi16(static_cast<short>(50688))));
    rgb[0] = _mm_sub_epi16(_mm_add_epi16(luma, redTerm), _mm_set1_epi16(179));
    rgb[1] = _mm_sub_epi16(_mm_add_epi16(luma, _mm_set1_epi16(136)), greenTerm(cb, cr));
    rgb[2] = _mm_sub_epi16(_mm_add_epi16(luma, blueTerm), _mm_set1_epi16(227));
}

void colourVector(__m128i luma, __m128i cb, __m128i cr, std::uint8_t* out) {
    const __m128i zero = _mm_setzero_si128();
    __m128i low[3], high[3];
    colourTerms(_mm_unpacklo_epi8(luma, zero), _mm_unpacklo_epi8(cb, zero), _mm_unpacklo_epi8(cr, zero), low);
    colourTerms(_mm_unpackhi_epi8(luma, zero), _mm_unpackhi_epi8(cb, zero), _mm_unpackhi_epi8(cr, zero), high);
    // The saturating pack does the clamping to 0..255 that colourPixel does with std::clamp.
    storeRgba(_mm_packus_epi16(low[0], high[0]), _mm_packus_epi16(low[1], high[1]), _mm_packus_epi16(low[2], high[2]),
              out);
}

// What Cb and Cr add to the luma of sixteen pixels for red, green and blue, eight pixels to a vector. Each term
// depends on the chroma alone, so one sample's terms serve every pixel it covers, in both rows of a pair.
struct ChromaTerms {
    __m128i red[2], green[2], blue[2];
};

// Takes the constants into the terms, so applyTerms has only luma to add. The terms stay unclamped
// and may be negative; clamping them before luma is added would change the colours.
ChromaTerms chromaTerms(const std::uint8_t* cbRow, const std::uint8_t* crRow, std::uint32_t x, int columnShift) {
    const __m128i zero = _mm_setzero_si128();
    auto terms = [](__m128i cb, __m128i cr, int half, ChromaTerms& out) {
        __m128i redTerm = _mm_add_epi16(cr, _mm_mulhi_epu16(cr, _mm_set1_epi16(26368)));
        __m128i blueTerm = _mm_add_epi16(cb, _mm_mulhi_epu16(cb, _mm_set1_epi16(static_cast<short>(50688))));
        out.red[half] = _mm_sub_epi16(redTerm, _mm_set1_epi16(179));
        out.green[half] = _mm_sub_epi16(_mm_set1_epi16(136), greenTerm(cb, cr));
        out.blue[half] = _mm_sub_epi16(blueTerm, _mm_set1_epi16(227));
    };
    ChromaTerms out;
    if (columnShift == 0) {
        __m128i cb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cbRow + x));
        __m128i cr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(crRow + x));
        terms(_mm_unpacklo_epi8(cb, zero), _mm_unpacklo_epi8(cr, zero), 0, out);
        terms(_mm_unpackhi_epi8(cb, zero), _mm_unpackhi_epi8(cr, zero), 1, out);
        return out;
    }
    __m128i cb = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cbRow + (x >> 1))), zero);
    __m128i cr = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(crRow + (x >> 1))), zero);
    // Eight chroma samples cover all sixteen pixels, so only half 0 is filled and read.
    ChromaTerms samples;
    terms(cb, cr, 0, samples);
    for (int half = 0; half < 2; ++half) {
        // Doubles each 16-bit term: samples 0 to 3 serve pixels 0 to 7, and samples 4 to 7 serve
        // pixels 8 to 15.
        auto spread = [half](__m128i t) { return half ? _mm_unpackhi_epi16(t, t) : _mm_unpacklo_epi16(t, t); };
        out.red[half] = spread(samples.red[0]);
        out.green[half] = spread(samples.green[0]);
        out.blue[half] = spread(samples.blue[0]);
    }
    return out;
}

// out is the start of the row, not of the current group; x is applied to both luma and output
// here.
void applyTerms(const ChromaTerms& t, const std::uint8_t* lumaRow, std::uint32_t x, std::uint8_t* out) {
    const __m128i zero = _mm_setzero_si128();
    __m128i luma = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lumaRow + x));
    __m128i low = _mm_unpacklo_epi8(luma, zero), high = _mm_unpackhi_epi8(luma, zero);
    storeRgba(_mm_packus_epi16(_mm_add_epi16(low, t.red[0]), _mm_add_epi16(high, t.red[1])),
              _mm_packus_epi16(_mm_add_epi16(low, t.green[0]), _mm_add_epi16(high, t.green[1])),
              _mm_packus_epi16(_mm_add_epi16(low, t.blue[0]), _mm_add_epi16(high, t.blue[1])), out + 4 * x);
}

// Two picture rows that share their chroma rows, sixteen pixels at a time; the second luma row may be null.
// Returns how many pixels of each row it converted.
std::uint32_t rowPairVectors(const SamplePlane& chroma, const std::uint8_t* const* rows, const std::uint8_t* secondLuma,
                             std::uint32_t width, std::uint8_t* out, std::uint8_t* secondOut) {
    constexpr std::uint32_t kVectorPixels = 16;
    // Rounds down to whole groups so that no load or store passes the row's width: a width of 50
    // gives 48 and leaves two pixels to rowTail.
    std::uint32_t end = width / kVectorPixels * kVectorPixels;
    for (std::uint32_t x = 0; x < end; x += kVectorPixels) {
        ChromaTerms terms = chromaTerms(rows[1], rows[2], x, chroma.columnShift);
        applyTerms(terms, rows[0], x, out);
        if (secondLuma) applyTerms(terms, secondLuma, x, secondOut);
    }
    return end;
}

// Converts the pixels of one picture row sixteen at a time; returns how many it converted.
std::uint32_t rowVectors(std::span<const SamplePlane> planes, const std::uint8_t* const* rows, std::uint32_t width,
                         std::uint8_t* out) {
    constexpr std::uint32_t kVectorPixels = 16;
    std::uint32_t end = width / kVectorPixels * kVectorPixels;
    for (std::uint32_t x = 0; x < end; x += kVectorPixels) {
        __m128i luma = loadSamples(rows[0], x, planes[0].columnShift);
        if (planes.size() == 1) {
            storeRgba(luma, luma, luma, out + 4 * x);
        } else {
            colourVector(luma, loadSamples(rows[1], x, planes[1].columnShift),
                         loadSamples(rows[2], x, planes[2].columnShift), out + 4 * x);
        }
    }
    return end;
}

#else

// Without SSE2 nothing is converted here, and a result of 0 makes rowTail do the whole row.
std::uint32_t rowVectors(std::span<const SamplePlane>, const std::uint8_t* const*, std::uint32_t, std::uint8_t*) {
    return 0;
}

std::uint32_t rowPairVectors(const SamplePlane&, const std::uint8_t* const*, const std::uint8_t*, std::uint32_t,
                             std::uint8_t*, std::uint8_t*) {
    return 0;
}

#endif

// The pixels of one picture row from `first` on, one at a time.
void rowTail(std::span<const SamplePlane> planes, const std::uint8_t* const* rows, std::uint32_t first,
             std::uint32_t width, std::uint8_t* out) {
    for (std::uint32_t x = first; x < width; ++x) {
        // The shift finds the sample that covers a pixel: with columnShift 1, pixels 48 and 49
        // both read sample 24.
        int luma = rows[0][x >> planes[0].columnShift];
        if (planes.size() == 1) {
            greyPixel(luma, out + 4 * x);
        } else {
            colourPixel(luma, rows[1][x >> planes[1].columnShift], rows[2][x >> planes[2].columnShift], out + 4 * x);
        }
    }
}

// Full-width luma and two chroma planes laid out alike, the common case, go through the shared chroma terms.
bool chromaShared(std::span<const SamplePlane> planes) {
    // A rowRepeat above 2 is left to the general route because sharedChromaToRgba writes at most
    // two rows per pass.
    return planes.size() == 3 && planes[0].columnShift == 0 && planes[0].rowRepeat == 1 &&
           planes[1].columnShift == planes[2].columnShift && planes[1].rowRepeat == planes[2].rowRepeat &&
           planes[1].rowRepeat <= 2;
}

void sharedChromaToRgba(std::span<const SamplePlane> planes, std::uint32_t width, std::uint32_t rowCount,
                        std::uint8_t* out) {
    const std::size_t rowBytes = std::size_t(width) * 4;
    for (std::uint32_t y = 0; y < rowCount; y += planes[1].rowRepeat, out += rowBytes * planes[1].rowRepeat) {
        const std::uint8_t* rows[3] = {sampleRow(planes[0], y), sampleRow(planes[1], y), sampleRow(planes[2], y)};
        // An odd last row has no partner: with five rows, y = 4 passes a null second luma row, and
        // nothing is written past the picture.
        bool pair = planes[1].rowRepeat == 2 && y + 1 < rowCount;
        const std::uint8_t* secondLuma = pair ? sampleRow(planes[0], y + 1) : nullptr;
        std::uint32_t done = rowPairVectors(planes[1], rows, secondLuma, width, out, out + rowBytes);
        rowTail(planes, rows, done, width, out);
        if (pair) {
            // y is even here, so y and y + 1 fall on the same chroma row and the pointers can be
            // reused.
            const std::uint8_t* second[3] = {secondLuma, rows[1], rows[2]};
            rowTail(planes, second, done, width, out + rowBytes);
        }
    }
}

} // namespace

// pixels.rgba must already hold width * height * 4 bytes, as nothing here resizes it.
void toRgba(std::span<const SamplePlane> planes, tga::Pixels& pixels) {
    toRgba(planes, pixels.width, pixels.height, pixels.rgba.data());
}

// Expects one plane for grey or three for luma, Cb and Cr, in that order. out receives rowCount
// tightly packed rows, so a caller can convert a picture in bands.
void toRgba(std::span<const SamplePlane> planes, std::uint32_t width, std::uint32_t rowCount, std::uint8_t* out) {
    if (chromaShared(planes)) return sharedChromaToRgba(planes, width, rowCount, out);
    for (std::uint32_t y = 0; y < rowCount; ++y, out += std::size_t(width) * 4) {
        const std::uint8_t* rows[3] = {};
        for (std::size_t i = 0; i < planes.size(); ++i)
            rows[i] = sampleRow(planes[i], y);
        rowTail(planes, rows, rowVectors(planes, rows, width, out), width, out);
    }
}

} // namespace wrn::jpeg
