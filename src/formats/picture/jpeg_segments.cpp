#include "formats/picture/jpeg_segments.h"

#include <cstddef>

namespace wrn::jpeg {
namespace {

constexpr std::uint8_t kHuffmanMarker = 0xC4;
constexpr std::uint8_t kScanMarker = 0xDA;
constexpr std::uint8_t kEndMarker = 0xD9;

// Markers that carry no length: TEM, the restarts and a repeated start of image.
bool standsAlone(std::uint8_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8); }

bool isRestart(std::uint8_t marker) { return marker >= 0xD0 && marker <= 0xD7; }

bool tablesAreSound(std::span<const std::uint8_t> content) {
    while (!content.empty()) {
        if (content.size() < 17) return false;
        std::uint32_t code = 0; // the first code of the current length
        std::size_t symbols = 0;
        for (int length = 1; length <= 16; ++length) {
            std::uint32_t count = content[std::size_t(length)];
            if (code + count > (1u << length)) return false;
            code = (code + count) << 1;
            symbols += count;
        }
        if (symbols > 256 || content.size() < 17 + symbols) return false;
        content = content.subspan(17 + symbols);
    }
    return true;
}

// Where the entropy data starting at `pos` ends: at the first marker that is neither a stuffed 0xFF nor a restart.
std::size_t endOfEntropyData(std::span<const std::uint8_t> bytes, std::size_t pos) {
    while (pos + 1 < bytes.size() && !(bytes[pos] == 0xFF && bytes[pos + 1] != 0x00 && !isRestart(bytes[pos + 1])))
        ++pos;
    return pos;
}

} // namespace

bool segmentsAreSound(std::span<const std::uint8_t> bytes) {
    std::size_t pos = 2;
    while (pos + 1 < bytes.size()) {
        // stb skips stray bytes and fill bytes between segments, so every byte that could start one is looked at.
        if (bytes[pos] != 0xFF || bytes[pos + 1] == 0xFF) {
            ++pos;
            continue;
        }
        std::uint8_t marker = bytes[pos + 1];
        if (marker == kEndMarker) return true;
        if (standsAlone(marker)) {
            pos += 2;
            continue;
        }
        if (pos + 4 > bytes.size()) return false;
        std::size_t length = std::size_t(bytes[pos + 2]) << 8 | bytes[pos + 3];
        if (length < 2 || length > bytes.size() - pos - 2) return false;
        if (marker == kHuffmanMarker && !tablesAreSound(bytes.subspan(pos + 4, length - 2))) return false;
        pos += 2 + length;
        if (marker == kScanMarker) pos = endOfEntropyData(bytes, pos);
    }
    return true;
}

} // namespace wrn::jpeg
