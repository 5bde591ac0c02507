/*
 * Indexes a movie held in memory and provides the filter that softens block edges in decoded
 * planes. Reader walks the chunks once, in file order, recording where video and audio bodies lie
 * without copying them, so the offsets are useful only with the same file bytes. The first video
 * frame it takes fixes the picture size, and the first usable audio header fixes the sound format.
 * AudioHeaderParser reads that header's tagged values. smoothBlockEdges stands apart from the
 * parsing and works on any 8-bit plane whose rows follow each other without gaps.
 */
#include "audio/movie/movie.h"

#include "formats/binary_reader.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace wrn::movie {

namespace {

constexpr std::size_t kChunkHeader = 8;
constexpr std::size_t kVideoHeader = 16;

[[noreturn]] void fail(const std::string& reason) { throw std::runtime_error("movie: " + reason); }

// Reads four bytes unchecked, so `chunk` must hold at least that many; Reader passes whole chunks
// of 8 bytes or more.
bool tagIs(std::span<const unsigned char> chunk, std::string_view tag) {
    for (std::size_t i = 0; i < 4; ++i)
        if (chunk[i] != static_cast<unsigned char>(tag[i])) return false;
    return true;
}

std::optional<FrameKind> videoKind(std::span<const unsigned char> chunk) {
    if (tagIs(chunk, "MADk")) return FrameKind::key;
    if (tagIs(chunk, "MADm")) return FrameKind::predicted;
    if (tagIs(chunk, "MADe")) return FrameKind::shown;
    return std::nullopt;
}

// The initial values stand when a header leaves an item out: mono at 22050 Hz. The revision has no
// such default and must be present for usable() to accept the header.
struct AudioHeader {
    bool hasRevision = false;
    std::uint32_t revision = 0;
    std::uint32_t channels = 1;
    bool compressed = false;
    std::uint32_t rate = 22050;
    std::uint32_t samples = 0;

    bool usable() const {
        return hasRevision && revision == 1 && (channels == 1 || channels == 2) && !compressed && rate >= 4000 &&
               rate <= 48000;
    }
};

// Tag bytes and length-prefixed values from offset 4; nothing for a malformed value.
class AudioHeaderParser {
public:
    explicit AudioHeaderParser(std::span<const unsigned char> body) : body_(body) {}

    // Works on two levels: outside a list, unknown tags are skipped with their values, and 0xFD
    // opens an item list. FD 80 01 01 82 01 02 84 02 56 22 8A FF gives revision 1, two channels
    // and rate 0x5622, or 22050. Running out of bytes where a tag is due ends the header normally;
    // running out inside a value makes it malformed.
    std::optional<AudioHeader> parse() {
        AudioHeader header;
        while (at_ < body_.size()) {
            const unsigned char tag = body_[at_++];
            if (tag == 0xFF) break;
            if (tag != 0xFD) {
                if (!value()) return std::nullopt;
                continue;
            }
            bool ended = false;
            if (!items(header, ended)) return std::nullopt;
            if (ended) break;
        }
        return header;
    }

private:
    // One item list; `ended` when it ends the whole header.
    bool items(AudioHeader& header, bool& ended) {
        for (;;) {
            if (at_ >= body_.size()) return true;
            const unsigned char tag = body_[at_++];
            if (tag == 0x8A) return true;
            if (tag == 0xFF) {
                ended = true;
                return true;
            }
            // The value is read before the tag is looked at, so unknown items are stepped over and
            // the position stays on a tag.
            const std::optional<std::uint32_t> item = value();
            if (!item) return false;
            if (tag == 0x80) {
                header.hasRevision = true;
                header.revision = *item;
            } else if (tag == 0x82) {
                header.channels = *item;
            } else if (tag == 0x83) {
                // The item's presence is what counts; even a value of 0 marks the sound as
                // compressed.
                header.compressed = true;
            } else if (tag == 0x84) {
                header.rate = *item;
            } else if (tag == 0x85) {
                header.samples = *item;
            }
        }
    }

    // A length byte (at most 4) and that many big-endian bytes.
    std::optional<std::uint32_t> value() {
        if (at_ >= body_.size()) return std::nullopt;
        const std::size_t length = body_[at_++];
        // `at_` never passes the end, so the subtraction can't wrap. A length of 0 is accepted and
        // gives the value 0.
        if (length > 4 || length > body_.size() - at_) return std::nullopt;
        std::uint32_t result = 0;
        for (std::size_t i = 0; i < length; ++i)
            result = result << 8 | body_[at_++];
        return result;
    }

    std::span<const unsigned char> body_;
    std::size_t at_ = 4;
};

class Reader {
public:
    explicit Reader(std::span<const unsigned char> file) : file_(file) {}

    Movie read() {
        if (file_.size() > kMaxFileBytes) fail("file is too large");
        std::size_t at = 0;
        std::size_t chunks = 0;
        while (file_.size() - at >= kChunkHeader) {
            BinaryReader header{file_.subspan(at + 4, 4)};
            const std::size_t size = header.u32();
            // A chunk's size includes its 8-byte header, so a smaller one could stall the walk. A
            // bad size ends it quietly and keeps the chunks found so far, which lets a cut-off
            // file still play.
            if (size < kChunkHeader || size > file_.size() - at) break;
            if (++chunks > kMaxChunks) fail("too many chunks");
            chunk(at, size);
            at += size;
        }
        if (movie_.frames.empty()) fail("no video frames");
        // A member isn't moved implicitly on return. The Reader has given up its result after
        // this, so read() is for one call.
        return std::move(movie_);
    }

private:
    void chunk(std::size_t at, std::size_t size) {
        const std::span<const unsigned char> whole = file_.subspan(at, size);
        const std::span<const unsigned char> body = whole.subspan(kChunkHeader);
        // The file size limit of 64 MiB keeps each offset and size within 32 bits.
        const auto offset = static_cast<std::uint32_t>(at + kChunkHeader);
        if (const std::optional<FrameKind> kind = videoKind(whole)) {
            video(*kind, body, offset);
        } else if (tagIs(whole, "SCHl")) {
            // An unusable header leaves audioAccepted_ false, so a later one may still be taken.
            // Once one is accepted, further headers are ignored; sound data before it is dropped.
            if (!audioAccepted_) audioHeader(body);
        } else if (tagIs(whole, "SCDl")) {
            if (audioAccepted_) movie_.audioChunks.push_back({offset, static_cast<std::uint32_t>(body.size())});
        }
    }

    void video(FrameKind kind, std::span<const unsigned char> body, std::uint32_t offset) {
        if (body.size() < kVideoHeader) return;
        BinaryReader fields{body.subspan(6, 6)};
        const std::uint16_t duration = fields.u16();
        const std::uint16_t width = fields.u16();
        const std::uint16_t height = fields.u16();
        // The first frame that is long enough sets the size, and a bad size there refuses the
        // whole movie. Later frames of another size are merely left out, so the recorded frames
        // share one size.
        if (movie_.frames.empty()) {
            if (!goodSide(width) || !goodSide(height))
                fail("bad picture size " + std::to_string(width) + " x " + std::to_string(height));
            movie_.width = width;
            movie_.height = height;
            movie_.frameDuration = duration;
        } else if (width != movie_.width || height != movie_.height) {
            return;
        }
        movie_.frames.push_back({kind, offset, static_cast<std::uint32_t>(body.size())});
    }

    void audioHeader(std::span<const unsigned char> body) {
        if (body.size() < 5 || body[0] != 'P' || body[1] != 'T') return;
        const std::optional<AudioHeader> header = AudioHeaderParser(body).parse();
        if (!header || !header->usable()) return;
        audioAccepted_ = true;
        movie_.audioChannels = static_cast<std::uint16_t>(header->channels);
        movie_.audioRate = static_cast<std::int32_t>(header->rate);
        movie_.audioSamples = static_cast<std::int32_t>(header->samples);
    }

    // Sides must be multiples of 16 because the decoder works in whole 16 × 16 macroblocks.
    static bool goodSide(int side) { return side >= 16 && side <= kMaxPictureSide && side % 16 == 0; }

    std::span<const unsigned char> file_;
    Movie movie_;
    bool audioAccepted_ = false;
};

} // namespace

Movie read(std::span<const unsigned char> file) { return Reader(file).read(); }

// Compares samples across each 8-pixel boundary: steps of `alpha` or more are kept as picture
// detail, and `beta` limits the variation allowed on each side. `limit` caps the change made by
// the weaker filter. An alpha or beta of 0 leaves the plane untouched.
void smoothBlockEdges(unsigned char* bytes, int width, int height, int alpha, int beta, int limit) {
    auto clampByte = [](int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); };
    auto absolute = [](int v) { return v < 0 ? -v : v; };
    // The eight samples across one edge, `step` apart, the first of q at `edge`.
    auto filter = [&](unsigned char* edge, std::ptrdiff_t step) {
        // All eight are read before any is written, so the formulas work on the unfiltered values.
        const int p0 = edge[-step], p1 = edge[-2 * step], p2 = edge[-3 * step], p3 = edge[-4 * step];
        const int q0 = edge[0], q1 = edge[step], q2 = edge[2 * step], q3 = edge[3 * step];
        if (absolute(p0 - q0) >= alpha || absolute(p1 - p0) >= beta || absolute(q1 - q0) >= beta) return;
        // Both sides are flat, so three samples on each side are rebuilt as a ramp. Four samples
        // of 100 against four of 104 become 100 101 101 102 | 103 103 104 104.
        if (absolute(p2 - p0) < beta && absolute(q2 - q0) < beta) {
            edge[-3 * step] = static_cast<unsigned char>((2 * p3 + 3 * p2 + p1 + p0 + q0 + 4) >> 3);
            edge[-2 * step] = static_cast<unsigned char>((p2 + p1 + p0 + q0 + 2) >> 2);
            edge[-step] = static_cast<unsigned char>((p2 + 2 * p1 + 2 * p0 + 2 * q0 + q1 + 4) >> 3);
            edge[0] = static_cast<unsigned char>((p1 + 2 * p0 + 2 * q0 + 2 * q1 + q2 + 4) >> 3);
            edge[step] = static_cast<unsigned char>((p0 + q0 + q1 + q2 + 2) >> 2);
            edge[2 * step] = static_cast<unsigned char>((p0 + q0 + q1 + 3 * q2 + 2 * q3 + 4) >> 3);
            return;
        }
        // Otherwise only the two samples at the edge move towards each other. With p1 and p0 at
        // 100 and q0 and q1 at 110, d is 34 >> 3 = 4; a limit of 3 makes them 103 and 107.
        int d = (4 * (q0 - p0) + p1 - q1 + 4) >> 3;
        d = d < -limit ? -limit : (d > limit ? limit : d);
        edge[-step] = static_cast<unsigned char>(clampByte(p0 + d));
        edge[0] = static_cast<unsigned char>(clampByte(q0 - d));
    };
    // Decoded planes are whole blocks wide and high; the bound only keeps other sizes inside the plane.
    for (int y = 0; y < height; ++y)
        for (int x = 8; x + 4 <= width; x += 8)
            filter(bytes + static_cast<std::ptrdiff_t>(y) * width + x, 1);
    // The second pass reads what the first one wrote, so swapping the two would change the
    // picture. Within a pass the edges are independent: each touches four samples on either side
    // and they lie 8 apart.
    for (int y = 8; y + 4 <= height; y += 8)
        for (int x = 0; x < width; ++x)
            filter(bytes + static_cast<std::ptrdiff_t>(y) * width + x, width);
}

} // namespace wrn::movie
