#include "formats/picture/texture.h"
#include "formats/picture/texture_float.h"

#include "fuzz_target.h"

#include <algorithm>
#include <stdexcept>

// A texture record and a kept-apart level, each level decoded as drawing and shrinking do. The float reader's
// uncompressed formats must write back to the very bytes they read.
namespace {

using namespace wrn::scenegraph;
// Named outright: a batch may hold targets that use the scene's namespace, whose Image is another.
using wrn::scenegraph::Image;

void decodeLevel(std::span<const std::uint8_t> bytes, std::uint32_t width, std::uint32_t height, std::uint32_t format) {
    try {
        decodeRgba(bytes, width, height, format);
    } catch (const std::runtime_error&) {
    }
    std::vector<float> floats = wrn::texfloat::readImage(bytes, width, height, format);
    bool exact = format == kFormatBgra || format == kFormatBgr || format == kFormatAlpha || format == kFormatGrey;
    if (floats.empty() || !exact) return;
    std::vector<std::uint8_t> written = wrn::texfloat::writeImage(floats, width, height, format);
    wrn::fuzz::require(written.size() <= bytes.size() && std::equal(written.begin(), written.end(), bytes.begin()),
                       "an uncompressed level does not write back as it was read");
}

// Levels come smallest first; the last is full size.
void decodeLevels(const Image& image) {
    std::size_t count = image.levels.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t shift = std::min<std::size_t>(count - 1 - i, 31);
        std::uint32_t width = std::max<std::uint32_t>(1, image.width >> shift);
        std::uint32_t height = std::max<std::uint32_t>(1, image.height >> shift);
        decodeLevel(image.levels[i].bytes, width, height, image.format);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes = wrn::fuzz::bytesOf(data, size);
    try {
        decodeLevels(parseImage(bytes));
    } catch (const std::runtime_error&) {
    }
    try {
        LevelInfo info = parseLevelInfo(bytes);
        // A kept-apart level carries no format of its own: it takes its record's, so try each.
        for (std::uint32_t format = kFormatBgra; format <= kFormatBgrOld; ++format)
            decodeLevel(info.bytes, info.width, info.height, format);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
