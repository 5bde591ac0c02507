/*
 * Computes the 8 × 8 inverse DCT in two passes: rows first, through multiply tables that already
 * hold a factor for the row, then columns, which also round, add 128 and clamp to bytes. The
 * scalar, SSE2 and AVX2 versions follow the same steps with the same rounding and saturation, so a
 * change to one must be made in all. inverseDctPair tries two blocks at once and falls back to
 * inverseDct, which in turn leaves coefficients too large for 32-bit sums to inverseDctScalar. The
 * tables are filled during static initialisation and only read after that.
 */
#include "formats/picture/jpeg_idct.h"

#include <algorithm>
#include <array>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace wrn::jpeg {
namespace {

// Row coefficients of the inverse DCT: four tables, one per row factor.
using RowTable = std::array<std::int32_t, 32>;

// Entries are √2·cos(kπ/16)·rowFactor in units of 1/16384: for k = 1 that is 22725 in table 0 and
// 31521 in table 1. The latter is the largest entry, so all of them also fit the 16-bit weights of
// the vector versions.
std::array<RowTable, 4> makeRowTables() {
    const double pi = std::acos(-1.0);
    std::array<RowTable, 4> tables{};
    // Each entry names its cosine (1..7) and sign.
    constexpr int kPattern[32] = {4, 2, 4, 6,  4, 6, -4, -2, 4, -6, 4, -2, -4, 2, 4, -6,
                                  1, 3, 3, -7, 5, 7, -1, -5, 5, -1, 7, -5, 7,  3, 3, -1};
    for (int r = 0; r < 4; ++r) {
        // The column pass works with tangents, so the cosines they were divided by are multiplied
        // in here.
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

// Must stay above kRowWeights, which is computed from it: within one file such objects are
// initialised in order of definition.
const std::array<RowTable, 4> kRowTables = makeRowTables();
// Rows r and 8 − r are combined through the same tangent and so share a factor. Row 4 uses table
// 0, as √2·cos(4π/16) = 1.
constexpr int kRowTableOf[8] = {0, 1, 2, 3, 0, 3, 2, 1};

// The column pass's constants: tan(π/16), tan(2π/16), tan(3π/16) − 1 and cos(π/4) − 1 as 16-bit fractions.
constexpr std::int16_t kT1 = 13036, kT2 = 27146, kT3 = -21746, kC4 = -19195;

std::int16_t sat(std::int64_t x) { return static_cast<std::int16_t>(std::clamp<std::int64_t>(x, -32768, 32767)); }

// The high half of the 32-bit product, as pmulhw gives it. The shift rounds down, so −1 times
// 13036 gives −1, not 0.
std::int16_t mulh(std::int16_t x, std::int32_t c) { return static_cast<std::int16_t>((x * c) >> 16); }

// Transforms one row in place. The sums are 64-bit because products of 16-bit values and weights
// up to 31521 can add up past 2^31. The table is read in groups of four, two weights for each of
// two sums, which is why the indices jump from 1 to 4.
void rowTransform(std::int16_t* row, const RowTable& t) {
    std::int64_t x[8];
    for (int i = 0; i < 8; ++i)
        x[i] = row[i];
    // 2048 is half of the 4096 that the shift by 12 divides by. It is added to the even sums
    // alone, as each of them goes into both e + o and e − o. A lone coefficient of 8 at the start
    // of row 0 gives 8 · 16384 + 2048 = 133120, and 133120 >> 12 = 32 in all eight places.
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

// Takes the output of the row pass and writes eight bytes to each of eight rows that lie stride
// bytes apart. Saturation makes the order of additions matter, so a sum must not be regrouped here
// without the same change in the vector versions.
void columnTransform(const std::int16_t* in, std::uint8_t* out, std::size_t stride) {
    for (int col = 0; col < 8; ++col) {
        auto y = [&](int row) { return in[row * 8 + col]; };
        // tan(3π/16) is about 0.668, too large for a signed 16-bit fraction, so the constant holds
        // it minus 1 and x is added back: 1000 gives 1000 − 332 = 668.
        auto byT3 = [](std::int16_t x) { return sat(x + mulh(x, kT3)); };
        auto byC4 = [](std::int16_t x) { return sat(x + mulh(x, kC4)); };
        std::int16_t a = sat(y(3) + byT3(y(5)));
        std::int16_t b = sat(y(5) - byT3(y(3)));
        std::int16_t c = sat(y(1) + mulh(y(7), kT1));
        std::int16_t d = sat(mulh(y(1), kT1) - y(7));
        std::int16_t e = sat(y(2) + mulh(y(6), kT2));
        std::int16_t f = sat(mulh(y(2), kT2) - y(6));
        // The 1 added here and in j, the low bit forced on in k and l, and the 16 and 15 below are
        // rounding terms. They can change the last bit of a sample, so all three versions must
        // keep them alike.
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
            // The row pass scales by 4 and this shift divides by 32, which together make the DCT's
            // division by 8. The 32 from a lone coefficient of 8 becomes (32 + 16 + 1) >> 5 = 1 in
            // row 0 and, with 128 added, a sample of 129.
            out[row * stride + col] = static_cast<std::uint8_t>(std::clamp((results[row] >> 5) + 128, 0, 255));
        }
    }
}

#if defined(__SSE2__)

// Each row table rearranged for pmaddwd: the weights of (x0, x2), (x4, x6), (x1, x3) and (x5, x7) for the
// four even sums, then for the four odd sums.
struct alignas(16) RowWeights {
    std::int16_t values[32];
};

// Moves the table's entries 8 to 11 in front of 4 to 7, and likewise in the odd half, so that one
// vector holds the weights of one input pair for all four sums.
std::array<RowWeights, 4> makeRowWeights() {
    constexpr int kOrder[32] = {0,  1,  2,  3,  8,  9,  10, 11, 4,  5,  6,  7,  12, 13, 14, 15,
                                16, 17, 18, 19, 24, 25, 26, 27, 20, 21, 22, 23, 28, 29, 30, 31};
    std::array<RowWeights, 4> weights{};
    for (int r = 0; r < 4; ++r) {
        for (int i = 0; i < 32; ++i)
            weights[r].values[i] = static_cast<std::int16_t>(kRowTables[r][kOrder[i]]);
    }
    return weights;
}

const std::array<RowWeights, 4> kRowWeights = makeRowWeights();

// Eight products of coefficients within ±8191 and weights below 2^15 sum without overflowing 32 bits.
constexpr std::int16_t kLargestExactCoefficient = 8191;

// Same result as rowTransform while the coefficients stay within ±8191; beyond that the 32-bit
// sums may wrap, which the caller detects and discards.
__m128i rowTransformVector(__m128i row, const RowWeights& weights) {
    const __m128i* w = reinterpret_cast<const __m128i*>(weights.values);
    __m128i paired = _mm_shufflehi_epi16(_mm_shufflelo_epi16(row, 0xD8), 0xD8); // x0 x2 x1 x3 x4 x6 x5 x7
    // Each shuffle repeats one input pair across the register, and pmaddwd multiplies it by the
    // weights of the four sums and adds the two products.
    __m128i even = _mm_add_epi32(_mm_madd_epi16(_mm_shuffle_epi32(paired, 0x00), _mm_load_si128(w)),
                                 _mm_madd_epi16(_mm_shuffle_epi32(paired, 0xAA), _mm_load_si128(w + 1)));
    __m128i odd = _mm_add_epi32(_mm_madd_epi16(_mm_shuffle_epi32(paired, 0x55), _mm_load_si128(w + 2)),
                                _mm_madd_epi16(_mm_shuffle_epi32(paired, 0xFF), _mm_load_si128(w + 3)));
    even = _mm_add_epi32(even, _mm_set1_epi32(2048));
    __m128i front = _mm_srai_epi32(_mm_add_epi32(even, odd), 12);
    // 0x1B reverses the four differences, because outputs 4 to 7 use e3 − o3 down to e0 − o0.
    __m128i back = _mm_srai_epi32(_mm_shuffle_epi32(_mm_sub_epi32(even, odd), 0x1B), 12);
    return _mm_packs_epi32(front, back);
}

// columnTransform step by step, with the same letters, on eight columns at once; y[r] is row r
// after the row pass.
void columnTransformVector(const __m128i* y, std::uint8_t* out, std::size_t stride) {
    const __m128i one = _mm_set1_epi16(1);
    auto byT3 = [](__m128i x) { return _mm_adds_epi16(x, _mm_mulhi_epi16(x, _mm_set1_epi16(kT3))); };
    auto byC4 = [](__m128i x) { return _mm_adds_epi16(x, _mm_mulhi_epi16(x, _mm_set1_epi16(kC4))); };
    __m128i a = _mm_adds_epi16(y[3], byT3(y[5]));
    __m128i b = _mm_subs_epi16(y[5], byT3(y[3]));
    __m128i c = _mm_adds_epi16(y[1], _mm_mulhi_epi16(y[7], _mm_set1_epi16(kT1)));
    __m128i d = _mm_subs_epi16(_mm_mulhi_epi16(y[1], _mm_set1_epi16(kT1)), y[7]);
    __m128i e = _mm_adds_epi16(y[2], _mm_mulhi_epi16(y[6], _mm_set1_epi16(kT2)));
    __m128i f = _mm_subs_epi16(_mm_mulhi_epi16(y[2], _mm_set1_epi16(kT2)), y[6]);
    __m128i g = _mm_adds_epi16(_mm_adds_epi16(a, c), one);
    __m128i h = _mm_subs_epi16(c, a);
    __m128i i = _mm_adds_epi16(d, b);
    __m128i j = _mm_adds_epi16(_mm_subs_epi16(d, b), one);
    __m128i k = _mm_or_si128(byC4(_mm_adds_epi16(h, j)), one);
    __m128i l = _mm_or_si128(byC4(_mm_subs_epi16(h, j)), one);
    __m128i m = _mm_adds_epi16(y[0], y[4]);
    __m128i n = _mm_subs_epi16(y[0], y[4]);
    __m128i s0 = _mm_adds_epi16(_mm_adds_epi16(m, e), _mm_set1_epi16(16));
    __m128i s3 = _mm_adds_epi16(_mm_subs_epi16(m, e), _mm_set1_epi16(15));
    __m128i s1 = _mm_adds_epi16(_mm_adds_epi16(n, f), _mm_set1_epi16(16));
    __m128i s2 = _mm_adds_epi16(_mm_subs_epi16(n, f), _mm_set1_epi16(15));
    __m128i results[8] = {_mm_adds_epi16(s0, g), _mm_adds_epi16(s1, k), _mm_adds_epi16(s2, l), _mm_adds_epi16(s3, i),
                          _mm_subs_epi16(s3, i), _mm_subs_epi16(s2, l), _mm_subs_epi16(s1, k), _mm_subs_epi16(s0, g)};
    for (int row = 0; row < 8; ++row) {
        // After the shift the values lie within −1024..1023, so adding 128 cannot wrap, and packus
        // does the clamp to 0..255.
        __m128i samples = _mm_add_epi16(_mm_srai_epi16(results[row], 5), _mm_set1_epi16(128));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + row * stride), _mm_packus_epi16(samples, samples));
    }
}

#endif

#if defined(__x86_64__)
#define WRN_JPEG_PAIRS 1

// Two blocks in the two halves of the AVX2 registers, every step the SSE2 one applied to each half.
[[gnu::target("avx2")]] inline __m256i bothHalves(const __m128i* weights) {
    return _mm256_broadcastsi128_si256(_mm_load_si128(weights));
}

[[gnu::target("avx2")]] inline __m256i timesT3(__m256i x) {
    return _mm256_adds_epi16(x, _mm256_mulhi_epi16(x, _mm256_set1_epi16(kT3)));
}

[[gnu::target("avx2")]] inline __m256i timesC4(__m256i x) {
    return _mm256_adds_epi16(x, _mm256_mulhi_epi16(x, _mm256_set1_epi16(kC4)));
}

// The shuffles, pmaddwd and the pack work within each 128-bit half, so the two blocks never mix
// and each half equals rowTransformVector of its own row.
[[gnu::target("avx2")]] __m256i rowTransformPair(__m256i row, const RowWeights& weights) {
    const __m128i* w = reinterpret_cast<const __m128i*>(weights.values);
    __m256i paired = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(row, 0xD8), 0xD8);
    __m256i even = _mm256_add_epi32(_mm256_madd_epi16(_mm256_shuffle_epi32(paired, 0x00), bothHalves(w)),
                                    _mm256_madd_epi16(_mm256_shuffle_epi32(paired, 0xAA), bothHalves(w + 1)));
    __m256i odd = _mm256_add_epi32(_mm256_madd_epi16(_mm256_shuffle_epi32(paired, 0x55), bothHalves(w + 2)),
                                   _mm256_madd_epi16(_mm256_shuffle_epi32(paired, 0xFF), bothHalves(w + 3)));
    even = _mm256_add_epi32(even, _mm256_set1_epi32(2048));
    __m256i front = _mm256_srai_epi32(_mm256_add_epi32(even, odd), 12);
    __m256i back = _mm256_srai_epi32(_mm256_shuffle_epi32(_mm256_sub_epi32(even, odd), 0x1B), 12);
    return _mm256_packs_epi32(front, back);
}

[[gnu::target("avx2")]] void columnTransformPair(const __m256i* y, std::uint8_t* firstOut, std::size_t firstStride,
                                                 std::uint8_t* secondOut, std::size_t secondStride) {
    const __m256i one = _mm256_set1_epi16(1);
    __m256i a = _mm256_adds_epi16(y[3], timesT3(y[5]));
    __m256i b = _mm256_subs_epi16(y[5], timesT3(y[3]));
    __m256i c = _mm256_adds_epi16(y[1], _mm256_mulhi_epi16(y[7], _mm256_set1_epi16(kT1)));
    __m256i d = _mm256_subs_epi16(_mm256_mulhi_epi16(y[1], _mm256_set1_epi16(kT1)), y[7]);
    __m256i e = _mm256_adds_epi16(y[2], _mm256_mulhi_epi16(y[6], _mm256_set1_epi16(kT2)));
    __m256i f = _mm256_subs_epi16(_mm256_mulhi_epi16(y[2], _mm256_set1_epi16(kT2)), y[6]);
    __m256i g = _mm256_adds_epi16(_mm256_adds_epi16(a, c), one);
    __m256i h = _mm256_subs_epi16(c, a);
    __m256i i = _mm256_adds_epi16(d, b);
    __m256i j = _mm256_adds_epi16(_mm256_subs_epi16(d, b), one);
    __m256i k = _mm256_or_si256(timesC4(_mm256_adds_epi16(h, j)), one);
    __m256i l = _mm256_or_si256(timesC4(_mm256_subs_epi16(h, j)), one);
    __m256i m = _mm256_adds_epi16(y[0], y[4]);
    __m256i n = _mm256_subs_epi16(y[0], y[4]);
    __m256i s0 = _mm256_adds_epi16(_mm256_adds_epi16(m, e), _mm256_set1_epi16(16));
    __m256i s3 = _mm256_adds_epi16(_mm256_subs_epi16(m, e), _mm256_set1_epi16(15));
    __m256i s1 = _mm256_adds_epi16(_mm256_adds_epi16(n, f), _mm256_set1_epi16(16));
    __m256i s2 = _mm256_adds_epi16(_mm256_subs_epi16(n, f), _mm256_set1_epi16(15));
    __m256i results[8] = {_mm256_adds_epi16(s0, g), _mm256_adds_epi16(s1, k), _mm256_adds_epi16(s2, l),
                          _mm256_adds_epi16(s3, i), _mm256_subs_epi16(s3, i), _mm256_subs_epi16(s2, l),
                          _mm256_subs_epi16(s1, k), _mm256_subs_epi16(s0, g)};
    for (int row = 0; row < 8; ++row) {
        __m256i samples = _mm256_add_epi16(_mm256_srai_epi16(results[row], 5), _mm256_set1_epi16(128));
        __m256i packed = _mm256_packus_epi16(samples, samples);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(firstOut + row * firstStride), _mm256_castsi256_si128(packed));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(secondOut + row * secondStride),
                         _mm256_extracti128_si256(packed, 1));
    }
}

// False when a coefficient needs the exact wide sums; nothing is written then.
[[gnu::target("avx2")]] bool inverseDctPairAvx2(const std::int16_t* first, const std::int16_t* second, unsigned rows,
                                                std::uint8_t* firstOut, std::size_t firstStride,
                                                std::uint8_t* secondOut, std::size_t secondStride) {
    const __m256i largest = _mm256_set1_epi16(kLargestExactCoefficient);
    const __m256i smallest = _mm256_set1_epi16(-kLargestExactCoefficient);
    __m256i tooLarge = _mm256_setzero_si256();
    __m256i y[8];
    for (int row = 0; row < 8; ++row) {
        // A zero row transforms to zero, as (0 + 2048) >> 12 is 0, so nothing is loaded for it.
        if (!(rows >> row & 1)) {
            y[row] = _mm256_setzero_si256();
            continue;
        }
        __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + row * 8));
        __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(second + row * 8));
        __m256i x = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
        tooLarge =
            _mm256_or_si256(tooLarge, _mm256_or_si256(_mm256_cmpgt_epi16(x, largest), _mm256_cmpgt_epi16(smallest, x)));
        y[row] = rowTransformPair(x, kRowWeights[kRowTableOf[row]]);
    }
    if (!_mm256_testz_si256(tooLarge, tooLarge)) return false;
    columnTransformPair(y, firstOut, firstStride, secondOut, secondStride);
    return true;
}

// Asked once during static initialisation. The functions marked avx2 may only be called when this
// is true, as their instructions fault on processors without them.
const bool kHasAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();

#endif

} // namespace

// The reference for the other versions and their fallback for large coefficients. It works on a
// zeroed copy, so the caller's coefficients stay as they are and skipped rows are already zero.
void inverseDctScalar(const std::int16_t* coefficients, unsigned rows, std::uint8_t* out, std::size_t stride) {
    std::int16_t block[64] = {};
    for (int row = 0; row < 8; ++row) {
        // An all-zero row stays zero, which is the common case after quantisation.
        if (!(rows >> row & 1) ||
            std::all_of(coefficients + row * 8, coefficients + row * 8 + 8, [](std::int16_t x) { return x == 0; })) {
            continue;
        }
        std::copy_n(coefficients + row * 8, 8, block + row * 8);
        rowTransform(block + row * 8, kRowTables[kRowTableOf[row]]);
    }
    columnTransform(block, out, stride);
}

#if defined(__SSE2__)

// The row pass runs before the range check is complete, but samples are only written after it, so
// the scalar version can start afresh.
void inverseDct(const std::int16_t* coefficients, unsigned rows, std::uint8_t* out, std::size_t stride) {
    const __m128i largest = _mm_set1_epi16(kLargestExactCoefficient);
    const __m128i smallest = _mm_set1_epi16(-kLargestExactCoefficient);
    __m128i tooLarge = _mm_setzero_si128();
    __m128i y[8];
    for (int row = 0; row < 8; ++row) {
        if (!(rows >> row & 1)) {
            y[row] = _mm_setzero_si128();
            continue;
        }
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients + row * 8));
        tooLarge = _mm_or_si128(tooLarge, _mm_or_si128(_mm_cmpgt_epi16(x, largest), _mm_cmplt_epi16(x, smallest)));
        y[row] = rowTransformVector(x, kRowWeights[kRowTableOf[row]]);
    }
    // Only damaged data or odd quantisation tables come this far; the exact sums need the wide path.
    if (_mm_movemask_epi8(tooLarge)) return inverseDctScalar(coefficients, rows, out, stride);
    columnTransformVector(y, out, stride);
}

#else

void inverseDct(const std::int16_t* coefficients, unsigned rows, std::uint8_t* out, std::size_t stride) {
    inverseDctScalar(coefficients, rows, out, stride);
}

#endif

// If the pair is refused, each block is done alone with its own row mask, so one block with large
// coefficients does not push the other onto the scalar path.
void inverseDctPair(const std::int16_t* first, unsigned firstRows, std::uint8_t* firstOut, std::size_t firstStride,
                    const std::int16_t* second, unsigned secondRows, std::uint8_t* secondOut,
                    std::size_t secondStride) {
#if defined(WRN_JPEG_PAIRS)
    // A row flagged in one block only is zero in the other, so loading both is exact.
    if (kHasAvx2 &&
        inverseDctPairAvx2(first, second, firstRows | secondRows, firstOut, firstStride, secondOut, secondStride)) {
        return;
    }
#endif
    inverseDct(first, firstRows, firstOut, firstStride);
    inverseDct(second, secondRows, secondOut, secondStride);
}

} // namespace wrn::jpeg
