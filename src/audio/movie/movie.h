#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

// The game's MAD movies: a chunked file of intra-coded key frames and motion-compensated frames in 16 × 16
// macroblocks, read from memory and decoded frame by frame into RGBA pictures for the lot's TV channels.
namespace wrn::movie {

inline constexpr std::size_t kMaxFileBytes = 67108864;
inline constexpr std::size_t kMaxChunks = 262144;
inline constexpr int kMaxPictureSide = 1024;

enum class FrameKind : std::uint8_t {
    key = 0,       // "MADk"
    predicted = 1, // "MADm"
    shown = 2,     // "MADe": predicted, but never a reference
};

struct VideoFrame {
    FrameKind kind = FrameKind::key;
    std::uint32_t offset = 0; // of the chunk's body in the file
    std::uint32_t size = 0;   // of the body
};

struct AudioChunk {
    std::uint32_t offset = 0; // of the "SCDl" body in the file
    std::uint32_t size = 0;

    friend bool operator==(const AudioChunk&, const AudioChunk&) = default;
};

struct Movie {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint16_t frameDuration = 0; // milliseconds
    std::vector<VideoFrame> frames;
    std::uint16_t audioChannels = 0; // 0 when there is no usable audio
    std::int32_t audioRate = 0;
    std::int32_t audioSamples = 0;
    std::vector<AudioChunk> audioChunks;
};

// Throws std::runtime_error "movie: …" for a file it refuses; chunks it can't use are skipped.
Movie read(std::span<const unsigned char> file);

// The block-edge filter of one 8-bit plane, in place.
void smoothBlockEdges(unsigned char* bytes, int width, int height, int alpha, int beta, int limit);

// Fine: planar 8-bit samples, edge-clamped prediction, deblocked output. Plain: packed 7-bit samples.
enum class SampleMode : std::uint8_t { fine, plain };

// Decodes one movie's frames in file order from a key frame on. One thread at a time.
class VideoDecoder {
public:
    explicit VideoDecoder(SampleMode mode = SampleMode::fine) : mode_(mode) {}

    // False for a frame outside the file, a bad size or a damaged bit stream; what was decoded before the damage
    // stays, and the frame still becomes the reference unless it is "MADe".
    bool decode(std::span<const unsigned char> file, const Movie& movie, const VideoFrame& frame);
    // The newest picture, 4 bytes a pixel, rows from the top.
    void rgba(std::vector<unsigned char>& out) const;

    int width() const { return width_; }
    int height() const { return height_; }
    // The newest picture's buffer as stored: fine, the Y, Cb and Cr planes; plain, packed pixel pairs.
    std::span<const unsigned char> picture() const { return buffers_[newest_]; }
    const std::array<std::int32_t, 64>& dequantisation() const { return q_; }
    // The coefficients of the block decoded last, before the inverse transform.
    const std::array<std::int32_t, 64>& coefficients() const { return coefficients_; }

    // The steps of decode. The bit stream is 16-bit little-endian words read from the top bit down; bytes past
    // its end read as 0.
    void startBits(std::span<const unsigned char> data);
    std::uint32_t peek(int bits) const;
    void skip(int bits) { position_ += static_cast<std::size_t>(bits); }
    bool pastData() const; // more than 4096 bits beyond the data
    int motion();
    void setScale(int scale);
    bool macroblock(int x, int y);
    bool codedBlock(std::int32_t* out, int stride);
    void predictFine(int x, int y, int block, int add);
    void predictLuma(int x, int y, int block, int add);
    void predictChroma(int x, int y, int block, int add);
    void store(int x, int y);
    void rgbaFine(std::vector<unsigned char>& out) const;

private:
    void resize(int width, int height);
    unsigned char refByte(long offset) const;
    unsigned int word(std::size_t index) const;
    void rgbaPlain(std::vector<unsigned char>& out) const;

    SampleMode mode_;
    int width_ = 0;
    int height_ = 0;
    int scale_ = 0;
    std::array<std::vector<unsigned char>, 2> buffers_{};
    int written_ = 0; // the other buffer is the reference
    int newest_ = 0;
    std::array<std::int32_t, 64> q_{};
    bool predicted_ = false;
    std::array<int, 2> vector_{}; // pixels
    std::span<const unsigned char> data_{};
    std::size_t position_ = 0; // bits
    // 16 × 16 luma, then 8 × 8 Cb and Cr, in 1/32768 of an 8-bit step (centred on 128 in fine mode).
    std::array<std::int32_t, 384> samples_{};
    std::array<std::int32_t, 64> coefficients_{};
    mutable std::vector<unsigned char> scratch_;
};

} // namespace wrn::movie
