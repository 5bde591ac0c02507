/*
 * Packs a picture's alpha plane into a tagged segment for the JPEG encoder and puts such a plane
 * back onto decoded pixels. A control byte below 128 announces control + 1 literal bytes; one from
 * 128 up announces 257 - control copies of the next byte. packAlpha and unpack must agree on this.
 */
#include "formats/picture/jpeg_alpha.h"

#include "formats/picture/jpeg_encoder.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace wrn::image {
namespace {

// The limits follow from the control byte: 127 + 1 literals, and 257 - 128 = 129 copies.
constexpr std::size_t kMaxLiteral = 128;
constexpr std::size_t kMaxRun = 129;
// A segment's 16-bit length counts its own two bytes, leaving 65535 - 2 for content.
constexpr std::size_t kMaxExtra = 65533;
constexpr int kQuality = 75;
constexpr std::uint8_t kSos = 0xDA;
constexpr std::uint8_t kApp0 = 0xE0;

void putLiterals(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) {
    for (std::size_t start = 0; start < bytes.size(); start += kMaxLiteral) {
        std::size_t size = std::min(kMaxLiteral, bytes.size() - start);
        out.push_back(static_cast<std::uint8_t>(size - 1));
        out.insert(out.end(), bytes.begin() + start, bytes.begin() + start + size);
    }
}

// Stops early on truncated packets and may overshoot wanted, since a packet is added whole; the
// caller has to compare the size.
std::vector<std::uint8_t> unpack(std::span<const std::uint8_t> packets, std::size_t wanted) {
    std::vector<std::uint8_t> plane;
    std::size_t pos = 0;
    while (plane.size() < wanted && pos < packets.size()) {
        std::uint8_t control = packets[pos++];
        if (control < 128) {
            std::size_t size = std::min<std::size_t>(control + 1, packets.size() - pos);
            plane.insert(plane.end(), packets.begin() + pos, packets.begin() + pos + size);
            pos += size;
        } else {
            if (pos == packets.size()) break;
            plane.insert(plane.end(), 257 - control, packets[pos++]);
        }
    }
    return plane;
}

// The content of the first APP0 segment tagged "ALFA" before the scan, if there is one.
std::optional<std::span<const std::uint8_t>> findAlphaSegment(std::span<const std::uint8_t> jpeg) {
    if (jpeg.size() < 6) return std::nullopt;
    // Starts after the two-byte start-of-image marker.
    std::size_t pos = 2;
    while (pos + 4 <= jpeg.size()) {
        std::uint8_t marker = jpeg[pos + 1];
        if (jpeg[pos] != 0xFF || marker == kSos) return std::nullopt;
        std::size_t length = std::size_t(jpeg[pos + 2]) << 8 | jpeg[pos + 3];
        if (length < 2 || pos + 2 + length > jpeg.size()) return std::nullopt;
        auto content = jpeg.subspan(pos + 4, length - 2);
        if (marker == kApp0 && content.size() > 3 && std::memcmp(content.data(), "ALFA", 4) == 0) return content;
        // The length leaves out the two marker bytes, hence the extra 2.
        pos += 2 + length;
    }
    return std::nullopt;
}

} // namespace

// done marks the first byte not yet written, and bytes between done and i wait as literals until a
// run or the end flushes them. The input 5 5 5 7 8 becomes 254 5 (three copies), then 1 7 8 (two
// literals).
std::vector<std::uint8_t> packAlpha(std::span<const std::uint8_t> alpha) {
    std::vector<std::uint8_t> out;
    std::size_t done = 0;
    std::size_t i = 0;
    while (i < alpha.size()) {
        if (i == alpha.size() - 1) {
            ++i;
            continue;
        }
        std::size_t run = 1;
        while (run < kMaxRun && i + run < alpha.size() && alpha[i + run] == alpha[i])
            ++run;
        if (run == 1) {
            ++i;
            continue;
        }
        putLiterals(out, alpha.subspan(done, i - done));
        out.push_back(static_cast<std::uint8_t>(257 - run));
        out.push_back(alpha[i]);
        i += run;
        done = i;
    }
    putLiterals(out, alpha.subspan(done));
    return out;
}

std::vector<std::uint8_t> encodeJpegWithAlpha(const tga::Pixels& pixels) {
    std::size_t count = std::size_t(pixels.width) * pixels.height;
    if (pixels.rgba.size() / 4 < count) return {};
    std::vector<std::uint8_t> plane(count);
    for (std::size_t i = 0; i < count; ++i)
        plane[i] = pixels.rgba[4 * i + 3];
    std::vector<std::uint8_t> extra = {'A', 'L', 'F', 'A'};
    std::vector<std::uint8_t> packed = packAlpha(plane);
    extra.insert(extra.end(), packed.begin(), packed.end());
    // A plane that packs too large for one segment is refused, not split or cut.
    if (extra.size() > kMaxExtra) return {};
    return jpeg::encode(pixels, kQuality, extra);
}

void applyAlphaSegment(std::span<const std::uint8_t> jpeg, tga::Pixels& pixels) {
    auto content = findAlphaSegment(jpeg);
    if (!content || content->size() < 5) return;
    std::size_t count = std::size_t(pixels.width) * pixels.height;
    std::vector<std::uint8_t> plane = unpack(content->subspan(4), count);
    // Pixels are touched only after these checks, so a bad segment can't leave the alpha half
    // replaced.
    if (plane.size() != count || pixels.rgba.size() / 4 < count) return;
    for (std::size_t i = 0; i < count; ++i)
        pixels.rgba[4 * i + 3] = plane[i];
}

} // namespace wrn::image
