/*
 * Decodes movie frames into one of two picture buffers and turns the newest into RGBA. decode sets
 * the scale and the bit position first, then runs macroblock over the picture from left to right
 * and top to bottom. Each of a macroblock's six blocks is either predicted from the reference
 * buffer or decoded by codedBlock; both put samples into samples_, and store writes them out once
 * all six are ready. The bit position, motion vector and scale are shared state, so the steps must
 * run in decode's order. Fine and plain modes read the same bit stream and differ in storage,
 * prediction and colour conversion.
 */
#include "audio/movie/movie.h"
#include "audio/movie/video_codes.h"

#include <algorithm>
#include <cmath>

namespace wrn::movie {

namespace {

constexpr std::size_t kVideoHeader = 16;
constexpr std::size_t kOverrunBits = 4096;
// Coded blocks and both kinds of prediction share this scale, so store needn't know where a block
// came from.
constexpr std::int32_t kOne = 32768; // one 8-bit step in the macroblock samples
constexpr int kChromaCb = 256;       // the chroma blocks' places in the macroblock samples
constexpr int kChromaCr = 320;

// The MPEG-1 zig-zag order with rows and columns swapped.
constexpr std::array<std::uint8_t, 64> kScan{
    0,  8,  1,  2,  9,  16, 24, 17, 10, 3,  4,  11, 18, 25, 32, 40, 33, 26, 19, 12, 5,  6,
    13, 20, 27, 34, 41, 48, 56, 49, 42, 35, 28, 21, 14, 7,  15, 22, 29, 36, 43, 50, 57, 58,
    51, 44, 37, 30, 23, 31, 38, 45, 52, 59, 60, 53, 46, 39, 47, 54, 61, 62, 55, 63,
};

// The default intra quantiser matrix of MPEG-1, row-major.
constexpr std::array<std::uint8_t, 64> kIntraMatrix{
    8,  16, 19, 22, 26, 27, 29, 34, 16, 16, 22, 24, 27, 29, 34, 37, 19, 22, 26, 27, 29, 34,
    34, 38, 22, 22, 26, 27, 29, 34, 37, 40, 22, 26, 27, 29, 32, 35, 40, 48, 26, 27, 29, 32,
    35, 40, 48, 58, 26, 27, 29, 34, 38, 46, 56, 69, 27, 29, 35, 38, 46, 56, 69, 83,
};

// The transform's scale factors, folded into the dequantisation so it needs five multiplications a row.
const std::array<std::int64_t, 64>& transformScales() {
    // Computed on the first call and kept. Position 0 holds 8192 and position 1 holds 8192 /
    // 1.38704, rounded to 5906.
    static const std::array<std::int64_t, 64> scales = [] {
        std::array<double, 8> s{};
        const double pi = std::acos(-1.0);
        s[0] = 1;
        for (int k = 1; k < 8; ++k)
            s[k] = std::sqrt(2.0) * std::cos(k * pi / 16);
        std::array<std::int64_t, 64> table{};
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j)
                table[8 * i + j] = std::llround(8192 / (s[i] * s[j]));
        return table;
    }();
    return scales;
}

// Products in double precision, truncated toward zero. Sums run in 64 bits and wrap to 32 at the end, so damaged
// streams give garbage samples rather than undefined behaviour.
std::int64_t times(std::int64_t value, double factor) { return static_cast<std::int64_t>(value * factor); }

// One 8-point pass: x is read as a contiguous row and the results are written `stride` apart. The
// even inputs form one half and the odd inputs the other, and outputs k and 7 - k are their sum
// and difference. With only x[0] set, all eight outputs equal it, so a block with nothing but its
// first coefficient comes out flat.
void transform(const std::int32_t* x, std::int32_t* y, int stride) {
    const std::int64_t x0 = x[0], x1 = x[1], x2 = x[2], x3 = x[3], x4 = x[4], x5 = x[5], x6 = x[6], x7 = x[7];
    const std::int64_t v = times(x5 + x1 - x3 - x7, 0.3826904296875);
    const std::int64_t p = v + times(x1 - x7, -1.3065643310546875);
    const std::int64_t w = times(x2 - x6, 0.7071075439453125);
    const std::int64_t xs = x5 + x3 + x1 + x7 - p;
    const std::int64_t ys = times(x1 + x7 - x5 - x3, 0.7071075439453125);
    const std::int64_t r = times(x5 - x3, -0.54119873046875);
    const std::int64_t e = x2 + x6 + w, o = x0 + x4, z = o + e, f = x0 - x4 + w, g = x0 - x4 - w;
    const std::int64_t d = ys - p, y2 = ys + v - r, v2 = v - r;
    const std::array<std::int64_t, 8> out{z + xs, f + d, g + y2, o + v2 - e, o - e - v2, g - y2, f - d, z - xs};
    for (int k = 0; k < 8; ++k)
        y[k * stride] = static_cast<std::int32_t>(out[static_cast<std::size_t>(k)]);
}

// Rounds down for negative values too: 3 gives 1, -3 gives -2. Plain division would turn -1 into 0
// and shift chroma differently for leftward and rightward motion.
int floorHalf(int value) { return value >= 0 ? value / 2 : -((-value + 1) / 2); }

unsigned char clampByte(std::int64_t value) {
    return static_cast<unsigned char>(std::clamp<std::int64_t>(value, 0, 255));
}

} // namespace

// Only the view is kept, so the bytes must outlive the reads that follow.
void VideoDecoder::startBits(std::span<const unsigned char> data) {
    data_ = data;
    position_ = 0;
}

unsigned int VideoDecoder::word(std::size_t index) const {
    const std::size_t at = 2 * index;
    const unsigned int low = at < data_.size() ? data_[at] : 0;
    const unsigned int high = at + 1 < data_.size() ? data_[at + 1] : 0;
    return low | high << 8;
}

// Looks ahead without moving. The three words fill the low 48 bits of the window; the left shift
// drops the 16 empty bits and those already used, and the right shift leaves the wanted ones.
// Bytes 34 12 form the word 0x1234, and at position 4 peek(8) gives 0x23. At least 33 bits remain
// in the window at any position, enough for requests of up to 32.
std::uint32_t VideoDecoder::peek(int bits) const {
    // A shift by 64 would be undefined, so zero bits are answered here.
    if (bits <= 0) return 0;
    const std::size_t first = position_ >> 4;
    const std::uint64_t window = static_cast<std::uint64_t>(word(first)) << 32 |
                                 static_cast<std::uint64_t>(word(first + 1)) << 16 | word(first + 2);
    return static_cast<std::uint32_t>((window << (16 + (position_ & 15))) >> (64 - bits));
}

// Since bits past the end read as 0, reading itself never fails; this check is what stops decode
// on a stream that ran out.
bool VideoDecoder::pastData() const { return position_ > 8 * data_.size() + kOverrunBits; }

// A single 0 bit means 0. Otherwise six bits are used, and the low five give 1 to 16 or -16 to -1,
// never 0: 100000 is 1, 101111 is 16, 110000 is -16 and 111111 is -1. Besides vectors, macroblock
// reads the brightness offset of predicted blocks with it.
int VideoDecoder::motion() {
    const std::uint32_t bits = peek(6);
    if ((bits & 0x20) == 0) {
        skip(1);
        return 0;
    }
    skip(6);
    const int v = static_cast<int>(bits & 0x1F);
    return v < 16 ? v + 1 : v - 32;
}

// Must run before codedBlock, which multiplies by q_. At scale 8, position 4 gets 26 * 8192 * 8 /
// 16 = 106496, or 3.25 steps. rgbaFine later uses the kept scale to choose the filter strength.
void VideoDecoder::setScale(int scale) {
    scale_ = scale;
    const std::array<std::int64_t, 64>& scales = transformScales();
    // The first coefficient counts whole 8-bit steps whatever the scale.
    q_[0] = kOne;
    for (std::size_t k = 1; k < 64; ++k)
        q_[k] = static_cast<std::int32_t>(kIntraMatrix[k] * scales[k] * scale / 16);
}

// Clears both buffers, so a predicted frame that comes first has defined bytes to read. In fine
// mode luma 0 with chroma 128 is black, and the planes take 1.5 bytes a pixel; plain mode takes 2.
void VideoDecoder::resize(int width, int height) {
    width_ = width;
    height_ = height;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::vector<unsigned char>& buffer : buffers_) {
        if (mode_ == SampleMode::fine) {
            buffer.assign(pixels + pixels / 2, 128);
            std::fill(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(pixels), 0);
        } else {
            buffer.assign(2 * pixels, 0);
        }
    }
}

bool VideoDecoder::decode(std::span<const unsigned char> file, const Movie& movie, const VideoFrame& frame) {
    // The offset is tested first so that the subtraction can't wrap. The last test makes sure that
    // the scale byte and the start of the bit stream lie inside the body.
    if (frame.offset > file.size() || frame.size > file.size() - frame.offset || frame.size < kVideoHeader)
        return false;
    if (movie.width % 16 != 0 || movie.height % 16 != 0 || movie.width > kMaxPictureSide ||
        movie.height > kMaxPictureSide)
        return false;
    if (movie.width != width_ || movie.height != height_ || buffers_[0].empty()) resize(movie.width, movie.height);
    const std::span<const unsigned char> body = file.subspan(frame.offset, frame.size);
    setScale(body[13]);
    // Prediction applies to both other kinds; they differ only in which buffer comes next.
    predicted_ = frame.kind != FrameKind::key;
    startBits(body.subspan(kVideoHeader));
    vector_ = {0, 0};
    bool whole = true;
    // Stops at the first damaged macroblock. The ones after it keep what the buffer held from an
    // earlier picture.
    for (int y = 0; whole && y < height_ / 16; ++y)
        for (int x = 0; whole && x < width_ / 16; ++x)
            whole = macroblock(x, y) && !pastData();
    // Runs after damage too. From written_ 0, a key frame fills buffer 0 and sets written_ to 1
    // and newest_ to 0; a MADm then predicts from 0 and fills 1. A MADe after that fills 0 and
    // leaves written_ alone, so the next frame overwrites it and still predicts from 1.
    if (frame.kind != FrameKind::shown) written_ = 1 - written_;
    newest_ = frame.kind == FrameKind::shown ? written_ : 1 - written_;
    return whole;
}

// In predicted frames a prefix tells which blocks are predicted: 1 means all six, 01 is followed
// by a six-bit map, and 00 means none. 01001111 predicts the four luma blocks and leaves both
// chroma blocks coded. Key frames have no prefix.
bool VideoDecoder::macroblock(int x, int y) {
    unsigned int map = 0;
    if (predicted_) {
        const std::uint32_t bits = peek(8);
        if (bits & 0x80) {
            skip(1);
            map = 0x3F;
        } else if (bits & 0x40) {
            skip(8);
            map = bits & 0x3F;
        } else {
            skip(2);
        }
        // The vector is read only when the prefix allows prediction, and it replaces the old one
        // rather than adding to it. Each part lies between -16 and 16 pixels.
        if (bits & 0xC0) {
            vector_[0] = motion();
            vector_[1] = motion();
        }
    }
    for (int block = 0; block < 6; ++block) {
        if (map & (1u << block)) {
            // Each predicted block has its own offset, which must be read even if it is 0 to keep
            // the bit position right.
            const int add = motion();
            if (mode_ == SampleMode::fine)
                predictFine(x, y, block, add);
            else if (block < 4)
                predictLuma(x, y, block, add);
            else
                predictChroma(x, y, block, add);
            continue;
        }
        // Luma blocks lie in a 16-wide square: block 3 starts at 128 + 8 = 136, row 8 and column
        // 8. Chroma blocks are 8 wide and stored on their own.
        std::int32_t* out = block < 4 ? &samples_[static_cast<std::size_t>(128 * (block / 2) + 8 * (block % 2))]
                                      : &samples_[block == 4 ? kChromaCb : kChromaCr];
        // Leaving here skips store, so a macroblock with one damaged block is not written at all.
        if (!codedBlock(out, block < 4 ? 16 : 8)) return false;
    }
    store(x, y);
    return true;
}

// Reads one block's coefficients, then transforms them into `out`, whose rows are `stride` apart.
// On damage it returns before the transform, leaving `out` as it was.
bool VideoDecoder::codedBlock(std::int32_t* out, int stride) {
    const VideoCodes& codes = videoCodes();
    coefficients_.fill(0);
    // The first coefficient is a plain signed byte, not a difference from the previous block. A
    // byte of -3 alone makes all samples -3 steps, which fine mode stores as 125.
    coefficients_[0] = static_cast<std::int8_t>(peek(8)) * q_[0];
    skip(8);
    for (int n = 1;;) {
        // One lookup by the next 16 bits finds the code whatever its length; the real length is
        // skipped afterwards.
        const VideoCode& code = codes.entries[codes.index[peek(16)]];
        int level = code.level;
        int run = code.run;
        if (code.kind == VideoCode::Kind::none) return false;
        if (code.kind == VideoCode::Kind::end) {
            skip(2);
            break;
        }
        // An escape spells out a pair that has no code: six bits of prefix, ten of signed level,
        // then six of run. Level bits 1111111101 read as 1021 and become -3.
        if (code.kind == VideoCode::Kind::escape) {
            skip(6);
            level = static_cast<int>(peek(10));
            level = level >= 512 ? level - 1024 : level;
            skip(10);
            run = static_cast<int>(peek(6));
            skip(6);
        } else {
            skip(code.length);
            // One bit after the code holds the sign, and 1 makes the level negative.
            if (peek(1)) level = -level;
            skip(1);
        }
        // The run counts zero coefficients to pass over. With n at 1 and a run of 2 the level goes
        // to scan place 3, position 2, and n moves on to 4. The range test must come before kScan
        // is indexed; as n grows each time round, it also ends the loop.
        n += run;
        if (n > 63) return false;
        const std::size_t z = kScan[static_cast<std::size_t>(n)];
        // The product is formed in 64 bits, since an escaped level of up to 512 times a large q_
        // doesn't fit in 32.
        coefficients_[z] = static_cast<std::int32_t>(static_cast<std::int64_t>(level) * q_[z]);
        ++n;
    }
    // The first pass writes row r's results down column r, so the second can read contiguous rows
    // again. This swaps rows and columns once, which cancels the swap in kScan.
    std::array<std::int32_t, 64> middle{};
    for (int r = 0; r < 8; ++r)
        transform(&coefficients_[static_cast<std::size_t>(8 * r)], &middle[static_cast<std::size_t>(r)], 8);
    for (int j = 0; j < 8; ++j)
        transform(&middle[static_cast<std::size_t>(8 * j)], out + static_cast<std::ptrdiff_t>(j) * stride, 1);
    return true;
}

// Copies an 8 × 8 area of the reference, moved by the vector in whole pixels; chroma moves by
// half, rounded down. The first luma block at x 0 with a vector of -3 reads columns 0 0 0 0 1 2 3
// 4, as places outside the plane repeat its border.
void VideoDecoder::predictFine(int x, int y, int block, int add) {
    const std::vector<unsigned char>& reference = buffers_[static_cast<std::size_t>(1 - written_)];
    const bool luma = block < 4;
    const int planeWidth = luma ? width_ : width_ / 2;
    const int planeHeight = luma ? height_ : height_ / 2;
    const std::size_t pixels = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    const unsigned char* plane = reference.data() + (luma ? 0 : block == 4 ? pixels : pixels + pixels / 4);
    const int left = luma ? 16 * x + 8 * (block % 2) + vector_[0] : 8 * x + floorHalf(vector_[0]);
    const int top = luma ? 16 * y + 8 * (block / 2) + vector_[1] : 8 * y + floorHalf(vector_[1]);
    std::int32_t* out = luma ? &samples_[static_cast<std::size_t>(128 * (block / 2) + 8 * (block % 2))]
                             : &samples_[block == 4 ? kChromaCb : kChromaCr];
    const int stride = luma ? 16 : 8;
    for (int r = 0; r < 8; ++r) {
        const int row = std::clamp(top + r, 0, planeHeight - 1);
        for (int c = 0; c < 8; ++c) {
            const int column = std::clamp(left + c, 0, planeWidth - 1);
            // The offset counts double in 8-bit steps: a sample of 200 with `add` 40 would reach
            // 280 and is held at 255.
            const int sample =
                std::clamp(plane[static_cast<std::ptrdiff_t>(row) * planeWidth + column] + 2 * add, 0, 255);
            out[r * stride + c] = (sample - 128) * kOne;
        }
    }
}

// The sign is tested before the conversion to an unsigned size, so offsets on either side of the
// buffer give 0.
unsigned char VideoDecoder::refByte(long offset) const {
    const std::vector<unsigned char>& reference = buffers_[static_cast<std::size_t>(1 - written_)];
    return offset >= 0 && static_cast<std::size_t>(offset) < reference.size()
               ? reference[static_cast<std::size_t>(offset)]
               : 0;
}

// Plain pictures keep two pixels in four bytes: Cr, Cb, the right pixel's luma, the left pixel's
// luma. Only the buffer as a whole bounds the offset, so column -1 reads the last pixel of the row
// above rather than repeating the border.
void VideoDecoder::predictLuma(int x, int y, int block, int add) {
    const long rowBytes = 2L * width_;
    std::int32_t* out = &samples_[static_cast<std::size_t>(128 * (block / 2) + 8 * (block % 2))];
    for (int r = 0; r < 8; ++r) {
        const long row = 16L * y + 8 * (block / 2) + r + vector_[1];
        for (int c = 0; c < 8; ++c) {
            const long column = 16L * x + 8 * (block % 2) + c + vector_[0];
            const long pair = column >= 0 ? column / 2 : -((-column + 1) / 2);
            const long offset = row * rowBytes + 4 * pair + (column - 2 * pair == 0 ? 3 : 2);
            // Takes off the centre of 64 and puts the signed byte in bits 16 to 23, where store's
            // plain lambda looks for it. A stored 70 with `add` 3 becomes 9 << 16 and is stored
            // again as 73.
            out[r * 16 + c] = static_cast<std::int32_t>((refByte(offset) + add - 64) & 0xFF) << 16;
        }
    }
}

void VideoDecoder::predictChroma(int x, int y, int block, int add) {
    const long rowBytes = 2L * width_;
    const int which = block == 4 ? 1 : 0; // Cb, then Cr, in each pixel pair
    std::int32_t* out = &samples_[block == 4 ? kChromaCb : kChromaCr];
    for (int r = 0; r < 8; ++r) {
        // Each chroma row is stored in two picture rows, so the vertical vector applies unhalved;
        // only the horizontal one is halved, because a pair spans two pixels.
        const long row = 2L * (8 * y + r) + vector_[1];
        for (int c = 0; c < 8; ++c) {
            const long pair = 8L * x + c + floorHalf(vector_[0]);
            out[r * 8 + c] = static_cast<std::int32_t>((refByte(row * rowBytes + 4 * pair + which) + add - 64) & 0xFF)
                             << 16;
        }
    }
}

void VideoDecoder::store(int x, int y) {
    std::vector<unsigned char>& target = buffers_[static_cast<std::size_t>(written_)];
    const std::size_t w = static_cast<std::size_t>(width_);
    const std::size_t pixels = w * static_cast<std::size_t>(height_);
    const std::size_t bx = static_cast<std::size_t>(x);
    const std::size_t by = static_cast<std::size_t>(y);
    if (mode_ == SampleMode::fine) {
        auto fine = [](std::int32_t v) {
            // Rounds to the nearest step before clamping: 118304 plus 16384 is 4.1 steps, giving 4
            // and a stored 132.
            const std::int64_t steps = (static_cast<std::int64_t>(v) + kOne / 2) >> 15;
            return static_cast<unsigned char>(std::clamp<std::int64_t>(steps, -128, 127) + 128);
        };
        for (std::size_t r = 0; r < 16; ++r)
            for (std::size_t c = 0; c < 16; ++c)
                target[(16 * by + r) * w + 16 * bx + c] = fine(samples_[16 * r + c]);
        for (std::size_t r = 0; r < 8; ++r)
            for (std::size_t c = 0; c < 8; ++c) {
                const std::size_t at = pixels + (8 * by + r) * (w / 2) + 8 * bx + c;
                target[at] = fine(samples_[kChromaCb + 8 * r + c]);
                target[at + pixels / 4] = fine(samples_[kChromaCr + 8 * r + c]);
            }
        return;
    }
    auto plain = [](std::int32_t v) {
        // One 7-bit step is 65536, two 8-bit ones. The signed byte is clamped to -64..63 and moved
        // to 0..127, except that exactly 127 is stored as 0.
        const int byte = static_cast<std::int8_t>(static_cast<std::uint32_t>(v) >> 16 & 0xFF);
        return static_cast<unsigned char>(byte == 127 ? 0 : std::clamp(byte, -64, 63) + 64);
    };
    const std::size_t rowBytes = 2 * w;
    for (std::size_t r = 0; r < 16; ++r)
        for (std::size_t c = 0; c < 16; ++c) {
            const std::size_t column = 16 * bx + c;
            target[(16 * by + r) * rowBytes + 4 * (column / 2) + (column % 2 == 0 ? 3 : 2)] =
                plain(samples_[16 * r + c]);
        }
    for (std::size_t r = 0; r < 8; ++r)
        for (std::size_t c = 0; c < 8; ++c) {
            const std::size_t pair = 8 * bx + c;
            // Writes the chroma into both picture rows that it covers, so rgbaPlain can convert
            // each four-byte group by itself.
            for (std::size_t half = 0; half < 2; ++half) {
                const std::size_t at = (2 * (8 * by + r) + half) * rowBytes + 4 * pair;
                target[at] = plain(samples_[kChromaCr + 8 * r + c]);
                target[at + 1] = plain(samples_[kChromaCb + 8 * r + c]);
            }
        }
}

void VideoDecoder::rgba(std::vector<unsigned char>& out) const {
    if (mode_ == SampleMode::fine)
        rgbaFine(out);
    else
        rgbaPlain(out);
}

void VideoDecoder::rgbaFine(std::vector<unsigned char>& out) const {
    const int w = width_;
    const int h = height_;
    const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    out.resize(4 * pixels);
    if (pixels == 0) return;
    // Smoothing works on a copy, because the newest buffer may be the reference for the next frame
    // and must keep its decoded samples. As scratch_ is shared, two calls on one decoder must not
    // overlap.
    scratch_ = buffers_[static_cast<std::size_t>(newest_)];
    // Coarser quantisation gets stronger smoothing. Scale 16 gives alpha 36, beta 10 and limit 6;
    // scale 64 reaches 80, 24 and 16. Scale 0 counts as 1.
    const int t = std::clamp(scale_, 1, 64);
    const int alpha = std::min(2 * t + 4, 80);
    const int beta = std::min(t / 2, 22) + 2;
    const int limit = std::min(t * 86 / 256, 15) + 1;
    unsigned char* luma = scratch_.data();
    unsigned char* cb = luma + pixels;
    unsigned char* cr = cb + pixels / 4;
    smoothBlockEdges(luma, w, h, alpha, beta, limit);
    smoothBlockEdges(cb, w / 2, h / 2, alpha, beta, limit);
    smoothBlockEdges(cr, w / 2, h / 2, alpha, beta, limit);
    const int cw = w / 2;
    const int ch = h / 2;
    // Picks the second-nearest chroma sample: the one before for an even pixel, the one after for
    // an odd one. Pixel 4 mixes samples 2 and 1, pixel 5 mixes 2 and 3, and at the borders the
    // clamp uses the same sample twice.
    auto near = [](int index, int whole, int last) {
        return std::clamp(whole % 2 == 0 ? index - 1 : index + 1, 0, last);
    };
    unsigned char* pixel = out.data();
    for (int i = 0; i < h; ++i) {
        const int a = i / 2;
        const int b = near(a, i, ch - 1);
        for (int u = 0; u < w; ++u) {
            const int c = u / 2;
            const int d = near(c, u, cw - 1);
            auto upsample = [&](const unsigned char* plane) {
                // Weights of 3/4 and 1/4 in each direction make 9, 3, 3 and 1 sixteenths. The 8
                // rounds the sum, and 128 comes off last so that the division works on a positive
                // number.
                return (9 * plane[a * cw + c] + 3 * plane[a * cw + d] + 3 * plane[b * cw + c] + plane[b * cw + d] + 8) /
                           16 -
                       128;
            };
            const int blue = upsample(cb);
            const int red = upsample(cr);
            const int y = luma[static_cast<std::ptrdiff_t>(i) * w + u];
            // The colour factors are in 1/65536 and 32768 rounds to nearest. A red difference of
            // 10 gives 951578 >> 16 = 14.
            pixel[0] = clampByte(y + ((91881 * red + 32768) >> 16));
            pixel[1] = clampByte(y + ((32768 - 22551 * blue - 46799 * red) >> 16));
            pixel[2] = clampByte(y + ((116130 * blue + 32768) >> 16));
            pixel[3] = 255;
            pixel += 4;
        }
    }
}

void VideoDecoder::rgbaPlain(std::vector<unsigned char>& out) const {
    const std::size_t pixels = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    out.resize(4 * pixels);
    const std::vector<unsigned char>& picture = buffers_[static_cast<std::size_t>(newest_)];
    // Chroma here is 7-bit, centred on 63.5. The product is truncated before it is doubled, so the
    // result is even: 1.402 with 100 gives 51.17, then 51, then 102.
    auto term = [](double factor, int value) { return 2 * static_cast<int>(factor * (value - 63.5)); };
    unsigned char* pixel = out.data();
    for (std::size_t at = 0; at + 4 <= picture.size(); at += 4) {
        const int cr = picture[at];
        const int cb = picture[at + 1];
        const int red = term(1.402, cr);
        const int green = -term(0.34414, cb) - term(0.71414, cr);
        const int blue = term(1.772, cb);
        // The left pixel's luma is in byte 3 and the right one's in byte 2, so they are taken in
        // that order.
        for (const std::size_t offset : {std::size_t{3}, std::size_t{2}}) {
            // Spreads 0..127 over the odd values 1..255.
            const int y = 2 * picture[at + offset] + 1;
            pixel[0] = clampByte(y + red);
            pixel[1] = clampByte(y + green);
            pixel[2] = clampByte(y + blue);
            pixel[3] = 255;
            pixel += 4;
        }
    }
}

} // namespace wrn::movie
