#include "formats/picture/picture.h"

#include "fuzz_target.h"
#include "picture_limits.h"

// Any picture by its first bytes: BMP and PNG through stb, JPEG through ours or stb, TGA.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes = wrn::fuzz::bytesOf(data, size);
    std::optional<wrn::tga::Pixels> picture = wrn::image::decode(bytes, wrn::fuzz::kPictureMaxSide);
    if (picture) {
        wrn::fuzz::require(picture->width <= wrn::fuzz::kPictureMaxSide &&
                               picture->height <= wrn::fuzz::kPictureMaxSide,
                           "a decoded picture is larger than allowed");
        wrn::fuzz::require(picture->rgba.size() == std::size_t(picture->width) * picture->height * 4,
                           "a decoded picture's pixels don't fill its size");
    }
    return 0;
}
