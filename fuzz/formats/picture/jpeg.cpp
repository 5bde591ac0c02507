#include "formats/picture/jpeg_alpha.h"
#include "formats/picture/jpeg_decoder.h"
#include "formats/picture/jpeg_encoder.h"

#include "fuzz_target.h"
#include "picture_limits.h"

// The own JPEG decoder and the alpha segment. A small decoded picture is written again with its alpha, and must
// decode to its size with that alpha unchanged: the alpha segment is lossless.
namespace {

using namespace wrn;

constexpr std::uint64_t kRoundTripPixels = 64 * 64;

void roundTrip(const tga::Pixels& picture) {
    std::vector<std::uint8_t> written = image::encodeJpegWithAlpha(picture);
    wrn::fuzz::require(!written.empty(), "a decoded picture can't be written again");
    std::optional<tga::Pixels> again = jpeg::decode(written, wrn::fuzz::kPictureMaxSide);
    wrn::fuzz::require(again && again->width == picture.width && again->height == picture.height,
                       "a written JPEG does not decode to its size");
    image::applyAlphaSegment(written, *again);
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4)
        wrn::fuzz::require(again->rgba[i] == picture.rgba[i], "a written alpha segment does not read back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes = wrn::fuzz::bytesOf(data, size);
    std::optional<tga::Pixels> picture = jpeg::decode(bytes, wrn::fuzz::kPictureMaxSide);
    if (!picture) return 0;
    wrn::fuzz::require(picture->rgba.size() == std::size_t(picture->width) * picture->height * 4,
                       "a decoded picture's pixels don't fill its size");
    image::applyAlphaSegment(bytes, *picture);
    if (std::uint64_t(picture->width) * picture->height <= kRoundTripPixels) roundTrip(*picture);
    return 0;
}
